#include "db/WxSet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "db/AccessSql.h"
#include "db/HourlyRain.h"
#include "db/WxDerive.h"
#include "platform/Platform.h"

// ---- WorkingProgress ----

void WorkingProgress::AddToCount(long n)
{
    count += n;
    if (dialog)
        dialog->SetCount(count);
}

void WorkingProgress::StepProgress()
{
    if (percent < 100)
        ++percent;
    if (dialog)
        dialog->SetProgress(percent);
}

// ---- CWxSet ----

CWxSet::CWxSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 45;
    m_nDefaultType = dynaset;
}

CWxSet::~CWxSet() = default;

void CWxSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[StationID]", m_StationID);
    RFX_Date(pFX, "[ObsDate]", m_ObsDate);
    RFX_Text(pFX, "[ObsType]", m_ObsType);
    RFX_Long(pFX, "[UserWX]", m_UserWX);
    RFX_Long(pFX, "[SOW]", m_SOW);
    RFX_Long(pFX, "[Temp]", m_Temp);
    RFX_Long(pFX, "[RH]", m_RH);
    RFX_Long(pFX, "[WDir]", m_WDir);
    RFX_Long(pFX, "[WS]", m_WS);
    RFX_Single(pFX, "[OMC10]", m_OMC10);
    RFX_Single(pFX, "[OMCWood]", m_OMCWood);
    RFX_Date(pFX, "[OMCWoodDate]", m_OMCWoodDate);
    RFX_Long(pFX, "[TmpMax]", m_TmpMax);
    RFX_Long(pFX, "[TmpMin]", m_TmpMin);
    RFX_Long(pFX, "[RHMax]", m_RHMax);
    RFX_Long(pFX, "[RHMin]", m_RHMin);
    RFX_Long(pFX, "[PPTDUR]", m_PPTDUR);
    RFX_Single(pFX, "[PPTAMT]", m_PPTAMT);
    RFX_Long(pFX, "[Season]", m_Season);
    RFX_Long(pFX, "[GreenHerb]", m_GreenHerb);
    RFX_Long(pFX, "[GreenShrub]", m_GreenShrub);
    RFX_Single(pFX, "[MC1]", m_MC1);
    RFX_Single(pFX, "[MC10]", m_MC10);
    RFX_Single(pFX, "[MC100]", m_MC100);
    RFX_Single(pFX, "[MC1000]", m_MC1000);
    RFX_Single(pFX, "[X1000]", m_X1000);
    RFX_Single(pFX, "[MCHerb]", m_MCHerb);
    RFX_Single(pFX, "[MCWood]", m_MCWood);
    RFX_Long(pFX, "[GREN]", m_GREN);
    RFX_Long(pFX, "[HStage]", m_HStage);
    RFX_Single(pFX, "[ROS]", m_ROS);
    RFX_Single(pFX, "[ERC]", m_ERC);
    RFX_Long(pFX, "[BI]", m_BI);
    RFX_Long(pFX, "[FIL]", m_FIL);
    RFX_Long(pFX, "[CORCT2]", m_CORCT2);
    RFX_Long(pFX, "[SolarRadiation]", m_SolarRadiation);
    RFX_Long(pFX, "[WetFlag]", m_WetFlag);
    RFX_Long(pFX, "[GustDir]", m_GustDir);
    RFX_Long(pFX, "[GustSpd]", m_GustSpd);
    RFX_Single(pFX, "[HourlyPrecip]", m_HourlyPrecip);
    RFX_Long(pFX, "[SR_SOW]", m_SR_SOW);
    RFX_Long(pFX, "[SR_WetFlag]", m_SR_WetFlag);
    RFX_Long(pFX, "[SnowFlag]", m_SnowFlag);
    RFX_Long(pFX, "[Hour]", m_Hour);
    RFX_Long(pFX, "[DailyObs]", m_DailyObs);
}

void CWxSet::MoveNextDay()
{
    MoveNext();
    if (IsEOF() || m_ObsType == "O")
        return;
    const int year = m_ObsDate.GetYear();
    const int dayOfYear = m_ObsDate.GetDayOfYear();
    MoveNext();
    if (!IsEOF() && m_ObsDate.GetYear() == year && m_ObsDate.GetDayOfYear() == dayOfYear)
        return;
    MovePrev();
}

namespace
{

// Holds a transaction over a derivation's writes unless the caller already has one. A walk that
// ends with an error keeps what it wrote, as row-by-row writes would; the walk's own error is
// what reaches the caller then.
class WriteTransaction
{
public:
    explicit WriteTransaction(CDatabase* db) : m_scope(*db) {}
    ~WriteTransaction()
    {
        try
        {
            m_scope.Commit();
        }
        catch (const CDBException&)
        {
            // The commit has been taken back; the connection reports it on its next statement.
        }
    }
    void Commit() { m_scope.Commit(); }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    CTransactionScope m_scope;
};

// The table name as the record set keeps it ("[WXObs]" or "cvrTempWx"), in brackets.
std::string BracketedTable(const std::string& name)
{
    if (!name.empty() && name.front() == '[')
        return name;
    return SqlBracket(name);
}

// Column values of a derivation's own query, by result column. Each takes the column once and
// reads it through the value, the cheapest way through the library's column calls.
std::optional<long> LongAt(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<long>(static_cast<std::int32_t>(sqlite3_value_int64(v)));
}

std::optional<double> SingleAt(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    // The record set holds these columns in single precision.
    return static_cast<double>(static_cast<float>(sqlite3_value_double(v)));
}

// The day count of a date-time column (ISO text as stored, or a day count); 0 when null.
double DateAt(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return 0.0;
    if (type != SQLITE_TEXT)
        return sqlite3_value_double(v);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(v));
    COleDateTime d = COleDateTime::FromIsoText(text, length);
    if (!d.IsValid())
        d.ParseDateTime(std::string(text, length));
    return d.m_dt;
}

char FirstCharAt(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_value_text(sqlite3_column_value(stmt, column));
    return text ? static_cast<char>(text[0]) : '\0';
}

// Writes derived fields by row id with one prepared statement. An empty value keeps the stored
// one: the derivations never clear a field.
class DerivedFieldWriter
{
public:
    static constexpr std::size_t kMaxColumns = 8;

    struct Cell
    {
        bool present = false;
        bool integer = false;
        std::int64_t i = 0;
        double d = 0.0;
    };

    DerivedFieldWriter(CDatabase& db, const std::string& table,
                       std::initializer_list<const char*> columns)
        : m_columns(columns.size())
    {
        std::string set;
        int k = 1;
        for (const char* column : columns)
        {
            const std::string name = SqlBracket(column);
            set +=
                (k == 1 ? "" : ", ") + name + " = IFNULL(?" + std::to_string(k) + ", " + name + ")";
            ++k;
        }
        m_update =
            db.Prepare("UPDATE " + table + " SET " + set + " WHERE rowid = ?" + std::to_string(k));
    }

    void Write(std::int64_t rowid, std::initializer_list<Cell> cells)
    {
        int index = 1;
        for (const Cell& cell : cells)
        {
            if (!cell.present)
                m_update.BindNull(index);
            else if (cell.integer)
                m_update.Bind(index, cell.i);
            else
                m_update.Bind(index, cell.d);
            ++index;
        }
        m_update.Bind(static_cast<int>(m_columns) + 1, rowid);
        try
        {
            m_update.Step();
        }
        catch (const CDBException&)
        {
            m_update.Reset(); // ready for the next row
            throw;
        }
        // Every parameter is bound again for the next row: no need to clear them.
        sqlite3_reset(m_update.get());
    }

private:
    std::size_t m_columns;
    CStatement m_update;
};

DerivedFieldWriter::Cell LongCell(const std::optional<long>& value)
{
    DerivedFieldWriter::Cell cell;
    if (value.has_value())
    {
        cell.present = true;
        cell.integer = true;
        cell.i = value.value_or(0);
    }
    return cell;
}

DerivedFieldWriter::Cell SingleCell(const std::optional<double>& value)
{
    DerivedFieldWriter::Cell cell;
    if (value.has_value())
    {
        cell.present = true;
        // Stored in single precision, as the record set stores these columns.
        cell.d = static_cast<double>(static_cast<float>(value.value_or(0.0)));
    }
    return cell;
}

// The cell of an hour's rain: stored as counted, a whole number of thousandths of an inch
// (hourlyrain::kRainStep), never with the residue of single precision.
DerivedFieldWriter::Cell RainCell(const std::optional<double>& value)
{
    DerivedFieldWriter::Cell cell;
    if (value.has_value())
    {
        cell.present = true;
        cell.d = value.value_or(0.0);
    }
    return cell;
}

// The cell for a derived value, empty when the value is missing or equals the stored one.
DerivedFieldWriter::Cell ChangedLongCell(const std::optional<long>& stored,
                                         const std::optional<long>& value)
{
    if (!value || (stored && *stored == *value))
        return {};
    return LongCell(value);
}

DerivedFieldWriter::Cell ChangedSingleCell(const std::optional<double>& stored,
                                           const std::optional<double>& value)
{
    if (!value || (stored && static_cast<float>(*stored) == static_cast<float>(*value)))
        return {};
    return SingleCell(value);
}

// Writes the derived fields of many rows with one statement over a range of row ids: the values
// come from the rows held here, handed to the statement as a bound pointer, through two
// functions of the connection. One statement per batch spares the per-statement cost of a write per
// row, which on the wide observation table is about as much as the write itself. A batch whose rows
// are scattered over a wide range of ids, or whose statement fails, is written row by row instead,
// so that the outcome (and the row that fails) is the one of row-by-row writes.
class DerivedBatchWriter
{
public:
    static constexpr int kColumns = 7;
    struct Row
    {
        std::int64_t rowid = 0;
        std::array<DerivedFieldWriter::Cell, kColumns> cells;
    };

    DerivedBatchWriter(CDatabase& db, const std::string& table,
                       const std::array<const char*, kColumns>& columns)
        : m_single(
              db, table,
              {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6]})
    {
        EnsureFunctions(db);
        std::string set;
        for (int k = 0; k < kColumns; ++k)
        {
            const std::string name = SqlBracket(columns[static_cast<std::size_t>(k)]);
            set += (k == 0 ? "" : ", ") + name + " = IFNULL(" + kValueFunction + "(?3, rowid, " +
                   std::to_string(k) + "), " + name + ")";
        }
        m_update = db.Prepare("UPDATE " + table + " SET " + set +
                              " WHERE rowid BETWEEN ?1 AND ?2 AND " + kHasFunction + "(?3, rowid)");
    }
    DerivedBatchWriter(const DerivedBatchWriter&) = delete;
    DerivedBatchWriter& operator=(const DerivedBatchWriter&) = delete;

    // Writes the rows (any order; each row id once).
    void Write(std::vector<Row>& rows)
    {
        if (rows.empty())
            return;
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
        const std::int64_t low = rows.front().rowid;
        const std::int64_t high = rows.back().rowid;
        // Ids in the range that are no rows of the batch are visited too: keep that bounded.
        const bool compact = static_cast<std::uint64_t>(high - low) <=
                             2 * static_cast<std::uint64_t>(rows.size()) + 64;
        if (compact)
        {
            m_rows = &rows;
            m_at = 0;
            m_update.Bind(1, low);
            m_update.Bind(2, high);
            sqlite3_bind_pointer(m_update.get(), 3, this, kPointerType, nullptr);
            const int rc = sqlite3_step(m_update.get());
            sqlite3_reset(m_update.get());
            sqlite3_clear_bindings(m_update.get());
            m_rows = nullptr;
            if (rc == SQLITE_DONE)
                return;
            // The statement changed nothing: write row by row to meet the failure where it is.
        }
        for (const Row& row : rows)
            m_single.Write(row.rowid, {row.cells[0], row.cells[1], row.cells[2], row.cells[3],
                                       row.cells[4], row.cells[5], row.cells[6]});
    }

private:
    static constexpr const char* kHasFunction = "corvath_derived_row";
    static constexpr const char* kValueFunction = "corvath_derived_value";
    static constexpr const char* kPointerType = "corvath_derived_batch";

    // The two functions stay on the connection once made (a function cannot be dropped while
    // other statements run). Called with anything but a batch writer they give NULL and 0.
    static void EnsureFunctions(CDatabase& db)
    {
        sqlite3* h = db.Handle();
        sqlite3_stmt* probe = nullptr;
        const std::string sql =
            std::string("SELECT ") + kHasFunction + "(NULL, 0), " + kValueFunction + "(NULL, 0, 0)";
        const int rc = sqlite3_prepare_v2(h, sql.c_str(), -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc == SQLITE_OK)
            return;
        const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
        if (sqlite3_create_function_v2(h, kHasFunction, 2, flags, nullptr, &Has, nullptr, nullptr,
                                       nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(h, kValueFunction, 3, flags, nullptr, &Value, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            db.ThrowError(sqlite3_errcode(h), sql);
    }

    static DerivedBatchWriter* WriterOf(sqlite3_value* v)
    {
        return static_cast<DerivedBatchWriter*>(sqlite3_value_pointer(v, kPointerType));
    }

    // The batch row with this id, or nullptr. Ids come in rising order in a scan of the range;
    // any other order is found by search.
    const Row* Find(std::int64_t rowid)
    {
        if (!m_rows)
            return nullptr;
        const std::vector<Row>& rows = *m_rows;
        if (m_at < rows.size() && rows[m_at].rowid == rowid)
            return &rows[m_at];
        if (m_at + 1 < rows.size() && rows[m_at + 1].rowid == rowid)
            return &rows[++m_at];
        const auto it =
            std::lower_bound(rows.begin(), rows.end(), rowid,
                             [](const Row& r, std::int64_t id) { return r.rowid < id; });
        if (it == rows.end() || it->rowid != rowid)
            return nullptr;
        m_at = static_cast<std::size_t>(it - rows.begin());
        return &*it;
    }

    static void Has(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        DerivedBatchWriter* self = WriterOf(argv[0]);
        sqlite3_result_int(ctx,
                           self && self->Find(sqlite3_value_int64(argv[1])) != nullptr ? 1 : 0);
    }

    static void Value(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        DerivedBatchWriter* self = WriterOf(argv[0]);
        const Row* row = self ? self->Find(sqlite3_value_int64(argv[1])) : nullptr;
        const int k = sqlite3_value_int(argv[2]);
        if (!row || k < 0 || k >= kColumns)
        {
            sqlite3_result_null(ctx);
            return;
        }
        const DerivedFieldWriter::Cell& cell = row->cells[static_cast<std::size_t>(k)];
        if (!cell.present)
            sqlite3_result_null(ctx);
        else if (cell.integer)
            sqlite3_result_int64(ctx, cell.i);
        else
            sqlite3_result_double(ctx, cell.d);
    }

    DerivedFieldWriter m_single;
    CStatement m_update;
    std::vector<Row>* m_rows = nullptr;
    std::size_t m_at = 0;
};

} // namespace

CStatement CWxSet::PrepareDerivationQuery(std::array<int, kDerivationColumns>& index)
{
    // The members the passes read, in the order of DerivationColumn.
    const void* const members[kDerivationColumns] = {
        nullptr,   &m_ObsDate, &m_ObsType,  &m_Temp,   &m_RH,     &m_TmpMin,
        &m_TmpMax, &m_RHMin,   &m_RHMax,    &m_PPTDUR, &m_PPTAMT, &m_HourlyPrecip,
        &m_Hour,   &m_SOW,     &m_DailyObs, nullptr};
    if (!m_bHasRowId || GetTableName().empty())
        throw CDBException("The observations of this query cannot be updated.");

    const std::string open = m_strOpenSQL;
    std::size_t first = open.find_first_not_of(" \t\r\n");
    const bool tableName = first == std::string::npos || open.size() - first < 6 ||
                           sqlite3_strnicmp(open.c_str() + first, "SELECT", 6) != 0;
    if (tableName)
    {
        // Opened on a table: the same rows and order with only the columns needed, and the
        // gauge's own totals where the table keeps them.
        bool totals = false;
        {
            CStatement info = m_pDatabase->Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE "
                                                   "lower(name) = 'preciptotal'");
            std::string table = GetTableName();
            if (table.size() > 1 && table.front() == '[' && table.back() == ']')
                table = table.substr(1, table.size() - 2);
            info.Bind(1, table);
            totals = info.Step();
        }
        const auto q = accesssql::ComposeRecordsetQuery(
            open,
            std::string("[ObsDate], [ObsType], [Temp], [RH], [TmpMin], [TmpMax], [RHMin], "
                        "[RHMax], [PPTDUR], [PPTAMT], [HourlyPrecip], [Hour], [SOW], [DailyObs]") +
                (totals ? ", [PrecipTotal]" : ""),
            m_strFilter, m_strSort);
        for (int k = 0; k < kDerivationColumns; ++k)
            index[k] = k; // the row id first, then the list above
        if (!totals)
            index[PrecipTotalColumn] = -1;
        return m_pDatabase->Prepare(q.sql);
    }

    // Opened with a statement of its own: run it again and read the bound columns by position.
    index[0] = 0;
    const auto& fields = Fields();
    for (int k = 1; k < PrecipTotalColumn; ++k)
    {
        index[k] = -1;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].value == members[k])
                index[k] = m_columnOffset + static_cast<int>(i);
    }
    CStatement statement = m_pDatabase->Prepare(GetSQL());
    const int columns = sqlite3_column_count(statement.get());
    index[PrecipTotalColumn] = -1;
    for (int k = 1; k < PrecipTotalColumn; ++k)
        if (index[k] < 0 || index[k] >= columns)
            throw CDBException("The observation query lacks a column the derivation needs.");
    return statement;
}

void CWxSet::MarkDailyObs(long regularHour, WorkingProgress* progress, long step)
{
    if (!IsOpen() || IsEOF())
        return;
    MoveFirst();
    if (IsEOF())
        return;

    long failed = 0;
    std::string firstError;
    auto fail = [&](const CDBException& e)
    {
        if (failed++ == 0)
            firstError = e.m_strError;
    };

    // First the rows whose mark changes, then their writes: the marks are written while no
    // read of the same rows is under way.
    std::vector<std::pair<std::int64_t, long>> changes;
    try
    {
        std::array<int, kDerivationColumns> c{};
        CStatement rows = PrepareDerivationQuery(c);
        long n = 0;
        while (rows.Step())
        {
            ++n;
            if (progress)
            {
                if (n % 100 == 0)
                    progress->AddToCount(100);
                if (step > 0 && n % step == 0)
                    progress->StepProgress();
            }
            sqlite3_stmt* row = rows.get();
            const unsigned char* type = sqlite3_column_text(row, c[ObsTypeColumn]);
            const long mark = wxderive::DailyObsValue(
                type ? reinterpret_cast<const char*>(type) : "", LongAt(row, c[HourColumn]),
                sqlite3_column_type(row, c[SOWColumn]) != SQLITE_NULL, regularHour);
            const std::optional<long> stored = LongAt(row, c[DailyObsColumn]);
            if (!stored || *stored != mark)
                changes.emplace_back(sqlite3_column_int64(row, c[RowIdColumn]), mark);
        }
    }
    catch (const CDBException& e)
    {
        // The rows cannot be read on: the pass marks those it has.
        fail(e);
    }

    {
        WriteTransaction transaction(m_pDatabase);
        DerivedFieldWriter write(*m_pDatabase, BracketedTable(GetTableName()), {"DailyObs"});
        for (const auto& [rowid, mark] : changes)
        {
            try
            {
                write.Write(rowid, {LongCell(mark)});
            }
            catch (const CDBException& e)
            {
                // The row keeps its mark; the pass goes on with the next one.
                fail(e);
            }
        }
        transaction.Commit();
    }
    Requery();

    if (failed > 0)
    {
        std::string text = firstError;
        if (failed > 1)
            text += "\n\n(" + std::to_string(failed) + " observations were not marked.)";
        platform::ShowWarning(text);
    }
}

namespace
{
// What the hourly-precipitation passes return: the rows whose rain is not known, and the time of
// the first whose rain is.
class RainTally
{
public:
    // False when the row's rain is not known.
    bool Count(double time, const std::optional<double>& rain)
    {
        if (!rain)
        {
            ++m_missing;
            return false;
        }
        if (!m_known)
        {
            m_known = true;
            m_first = time;
        }
        return true;
    }
    // -1 when no row's rain is known; otherwise the count, and start takes the first time.
    long Result(COleDateTime& start) const
    {
        if (!m_known)
            return -1;
        start = COleDateTime(m_first);
        return m_missing;
    }

private:
    long m_missing = 0;
    bool m_known = false;
    double m_first = 0.0;
};
} // namespace

long CWxSet::ComputeHourlyPrecip(COleDateTime& start, const HourlyRainVisitor& onRow,
                                 bool keepStored)
{
    if (!IsOpen() || IsEOF())
        return -1;
    MoveFirst();
    if (IsEOF())
        return -1;

    std::array<int, kDerivationColumns> c{};
    CStatement rows = PrepareDerivationQuery(c);
    DerivedFieldWriter write(*m_pDatabase, BracketedTable(GetTableName()), {"HourlyPrecip"});
    hourlyrain::RainFromTotals rain;
    RainTally tally;
    {
        WriteTransaction transaction(m_pDatabase);
        while (rows.Step())
        {
            sqlite3_stmt* row = rows.get();
            // Hourly rows hold the gauge's running total, daily rows the rain of their 24 hours.
            const int type =
                std::toupper(static_cast<unsigned char>(FirstCharAt(row, c[ObsTypeColumn])));
            if (type != 'R' && type != 'O')
                continue;
            hourlyrain::Reading reading;
            reading.time = DateAt(row, c[ObsDateColumn]);
            // The totals are the gauge's own, where the table keeps them apart (an older table
            // kept them as the hourly rows' amounts).
            reading.total =
                SingleAt(row, c[PrecipTotalColumn] >= 0 && type == 'R' ? c[PrecipTotalColumn]
                                                                       : c[PPTAMTColumn]);
            const hourlyrain::RowRain counted =
                type == 'R' ? rain.Row(reading) : rain.Daily(reading.time, reading.total);
            if (onRow)
                onRow(reading.time, counted);
            // A rain that cannot be known leaves the row as it is.
            if (!tally.Count(reading.time, counted.rain))
                continue;
            const std::optional<double> stored = SingleAt(row, c[HourlyPrecipColumn]);
            if (keepStored && stored)
                continue;
            const DerivedFieldWriter::Cell cell =
                stored && counted.rain &&
                        static_cast<float>(*stored) == static_cast<float>(*counted.rain)
                    ? DerivedFieldWriter::Cell{}
                    : RainCell(counted.rain);
            if (cell.present)
                write.Write(sqlite3_column_int64(row, c[RowIdColumn]), {cell});
        }
        rows.reset();
        transaction.Commit();
    }
    // The set shows the rows as they are now.
    Requery();
    return tally.Result(start);
}

long CWxSet::CountImportRain(const std::vector<ImportReading>& given, COleDateTime& start,
                             const HourlyRainVisitor& onRow)
{
    if (!IsOpen() || IsEOF())
        return -1;
    MoveFirst();
    if (IsEOF())
        return -1;

    std::array<int, kDerivationColumns> c{};
    CStatement rows = PrepareDerivationQuery(c);
    DerivedFieldWriter write(*m_pDatabase, BracketedTable(GetTableName()), {"HourlyPrecip"});
    hourlyrain::ImportRain rain;
    std::vector<hourlyrain::ImportRain::Result> ready;
    RainTally tally;
    // The rows the file gave, once settled: told, and written where their rain changes.
    const auto settle = [&]()
    {
        for (const hourlyrain::ImportRain::Result& result : ready)
        {
            if (onRow)
                onRow(result.time, result.counted);
            if (tally.Count(result.time, result.counted.rain) && result.write)
                write.Write(result.id, {RainCell(result.counted.rain)});
        }
        ready.clear();
    };
    {
        WriteTransaction transaction(m_pDatabase);
        std::size_t next = 0; // the next reading of the import
        while (rows.Step())
        {
            sqlite3_stmt* row = rows.get();
            const int type =
                std::toupper(static_cast<unsigned char>(FirstCharAt(row, c[ObsTypeColumn])));
            const double time = DateAt(row, c[ObsDateColumn]);
            while (next < given.size() && given[next].time < time - wxderive::kHalfSecond)
                ++next;
            hourlyrain::ImportRain::Row r;
            r.id = sqlite3_column_int64(row, c[RowIdColumn]);
            r.time = time;
            r.stored = SingleAt(row, c[HourlyPrecipColumn]);
            r.gauge = c[PrecipTotalColumn] < 0 || SingleAt(row, c[PrecipTotalColumn]).has_value();
            if (next < given.size() && given[next].time - time <= wxderive::kHalfSecond)
            {
                const ImportReading& reading = given[next++];
                r.source = reading.type == 'O' ? hourlyrain::ImportRain::Source::Daily
                                               : hourlyrain::ImportRain::Source::Total;
                if (reading.value)
                    r.value = static_cast<double>(static_cast<float>(*reading.value));
                r.holds = reading.holds;
                r.added = reading.added;
                r.gauge = reading.gauge;
            }
            else if (type != 'R' && type != 'O')
                continue; // no observation whose rain counts
            else if (c[PrecipTotalColumn] >= 0 && !given.empty() &&
                     time < given.front().time - wxderive::kHalfSecond)
            {
                // A stored reading of the gauge before the file's first: the file's totals count
                // on from it (a season in several files). Among the file's own totals, theirs
                // count: a stored total there may be another gauge's or another scale's.
                if (const auto total = SingleAt(row, c[PrecipTotalColumn]))
                {
                    r.source = hourlyrain::ImportRain::Source::StoredTotal;
                    r.value = total;
                }
            }
            rain.Add(r, ready);
            settle();
        }
        rows.reset();
        rain.Finish(ready);
        settle();
        transaction.Commit();
    }
    // The set shows the rows as they are now.
    Requery();
    return tally.Result(start);
}

void CWxSet::Compute24HourSummaries(bool rainFromTotals, const std::vector<WrittenRow>* written)
{
    if (!IsOpen() || IsEOF())
        return;
    MoveFirst();
    if (IsEOF())
        return;

    std::array<int, kDerivationColumns> c{};
    CStatement rows = PrepareDerivationQuery(c);
    DerivedBatchWriter write(
        *m_pDatabase, BracketedTable(GetTableName()),
        {"TmpMin", "TmpMax", "RHMin", "RHMax", "HourlyPrecip", "PPTAMT", "PPTDUR"});
    wxderive::Summary24Walker walker(rainFromTotals);
    // Writes go in chunks, so that the read goes on undisturbed between them.
    constexpr std::size_t kChunk = 4096;
    std::vector<DerivedBatchWriter::Row> pending;
    pending.reserve(kChunk);
    auto flush = [&]()
    {
        write.Write(pending);
        pending.clear();
    };
    std::size_t next = 0; // the next written row
    {
        WriteTransaction transaction(m_pDatabase);
        while (rows.Step())
        {
            sqlite3_stmt* r = rows.get();
            wxderive::Summary24Walker::Row row;
            row.obsDate = DateAt(r, c[ObsDateColumn]);
            row.firstType = FirstCharAt(r, c[ObsTypeColumn]);
            row.temp = LongAt(r, c[TempColumn]);
            row.rh = LongAt(r, c[RHColumn]);
            row.tmpMin = LongAt(r, c[TmpMinColumn]);
            row.tmpMax = LongAt(r, c[TmpMaxColumn]);
            row.rhMin = LongAt(r, c[RHMinColumn]);
            row.rhMax = LongAt(r, c[RHMaxColumn]);
            row.pptDur = LongAt(r, c[PPTDURColumn]);
            row.pptAmt = SingleAt(r, c[PPTAMTColumn]);
            row.hourlyPrecip = SingleAt(r, c[HourlyPrecipColumn]);
            auto result = walker.Next(row);
            // A stored row the import merged into keeps its values: only the extremes it lacks
            // are filled.
            bool merged = false;
            if (written)
            {
                while (next < written->size() &&
                       (*written)[next].time < row.obsDate - wxderive::kHalfSecond)
                    ++next;
                if (next == written->size() ||
                    (*written)[next].time - row.obsDate > wxderive::kHalfSecond)
                    continue; // a row the import did not store
                merged = !(*written)[next].added;
            }
            if (!result.write)
                continue;
            const auto extreme = [merged](const std::optional<long>& stored,
                                          const std::optional<long>& value) {
                return merged && stored ? DerivedFieldWriter::Cell{}
                                        : ChangedLongCell(stored, value);
            };
            // A value equal to the stored one is not written again.
            const std::array<DerivedFieldWriter::Cell, DerivedBatchWriter::kColumns> cells = {
                extreme(row.tmpMin, result.tmpMin), extreme(row.tmpMax, result.tmpMax),
                extreme(row.rhMin, result.rhMin), extreme(row.rhMax, result.rhMax),
                merged ? DerivedFieldWriter::Cell{}
                       : ChangedSingleCell(row.hourlyPrecip, result.hourlyPrecip),
                // The day's rain of an hourly row is dayrain's (db/DayRain.h): one place.
                DerivedFieldWriter::Cell{}, DerivedFieldWriter::Cell{}};
            if (std::none_of(cells.begin(), cells.end(),
                             [](const DerivedFieldWriter::Cell& cell) { return cell.present; }))
                continue;
            pending.push_back({sqlite3_column_int64(r, c[RowIdColumn]), cells});
            if (pending.size() == kChunk)
                flush();
        }
        rows.reset();
        flush();
        transaction.Commit();
    }
    Requery();
}

// ---- WxSetOR ----

WxSetOR::~WxSetOR() = default;

// ---- CWxStationSet ----

CWxStationSet::CWxStationSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 1;
    m_nDefaultType = dynaset;
}

CWxStationSet::~CWxStationSet() = default;

void CWxStationSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[StationID]", m_StationID);
}

// ---- indexes ----

namespace
{
// True when the table already has an index whose leading columns are these, in this order (an
// index of the schema under another name serves the same queries; a second copy only slows
// every insert).
bool HasIndexOn(CDatabase& db, const std::string& table, const std::vector<std::string>& columns)
{
    CStatement list = db.Prepare("SELECT name FROM pragma_index_list(?1)");
    list.Bind(1, table);
    std::vector<std::string> names;
    while (list.Step())
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
    for (const std::string& name : names)
    {
        CStatement info = db.Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        info.Bind(1, name);
        size_t matched = 0;
        while (info.Step() && matched < columns.size())
        {
            const unsigned char* column = sqlite3_column_text(info.get(), 0);
            if (!column || sqlite3_stricmp(reinterpret_cast<const char*>(column),
                                           columns[matched].c_str()) != 0)
                break;
            ++matched;
        }
        if (matched == columns.size())
            return true;
    }
    return false;
}
} // namespace

void EnsureIndexes(CDatabase& db)
{
    struct Index
    {
        const char* table;
        std::vector<std::string> columns;
        const char* statement;
    };
    static const Index kIndexes[] = {
        {"WXObs",
         {"StationID", "ObsDate"},
         "CREATE INDEX IF NOT EXISTS [idxWXObsStationDate] ON [WXObs] ([StationID], "
         "[ObsDate])"},
        {"WxStation",
         {"StationID"},
         "CREATE INDEX IF NOT EXISTS [idxWxStationStation] ON [WxStation] ([StationID])"},
    };
    for (const Index& index : kIndexes)
        if (db.TableExists(index.table) && !HasIndexOn(db, index.table, index.columns))
            db.ExecuteDirect(index.statement);
}
