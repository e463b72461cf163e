/*
 * Feeds a grid with WXObs rows and writes edited cells back. ReadKeys holds the rowids in the
 * set's filter and sort order, and a grid row number is an index into that list; FetchRow reads a
 * row by its key when a cell is first asked for and caches the text. SetCell checks a typed value,
 * stores it and updates the values that depend on it in one transaction. Sort and DeleteRange run
 * the set again and read the keys anew, so row numbers held from before no longer fit; RowOfKey
 * finds a row again by its key.
 */
#include "refdata/ObsDataSource.h"

#include "db/DayRain.h"

#include "db/Filters.h"
#include "db/OleDateTime.h"
#include "db/StationSets.h"
#include "db/ValueRules.h"
#include "db/WxSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace refdata
{

namespace
{

// One grid column: what it is called, where it is stored and how it is shown. The position in
// kSpecs is the column number used by the methods here.
struct ColumnSpec
{
    const char* heading;
    const char* column;
    // Decides how FetchRow turns a stored value into text and how SetCell binds a typed one.
    enum Kind
    {
        Text,
        Date,
        Integer,
        Single
    } kind;
    // Used for Single columns only: with 2 decimals, 0.1 is shown as 0.10.
    int decimals;
    double width;
};

// SelectList follows this order, so result column c of a fetched row belongs to entry c. SortOf
// relies on StationID being entry 0 and ObsDate entry 1. The entries must number kColumns: a
// missing one would leave null pointers for its heading and column.
constexpr ColumnSpec kSpecs[CWxDataSource::kColumns] = {
    {"StationID", "StationID", ColumnSpec::Text, 0, 3},
    {"ObsDate", "ObsDate", ColumnSpec::Date, 0, 4.5},
    {"Type", "ObsType", ColumnSpec::Text, 0, 1.8},
    {"SOW", "SOW", ColumnSpec::Integer, 0, 1.8},
    {"Temp(F)", "Temp", ColumnSpec::Integer, 0, 3},
    {"RH", "RH", ColumnSpec::Integer, 0, 2},
    {"24hr Precip", "PPTAMT", ColumnSpec::Single, 2, 3.7},
    {"Duration", "PPTDUR", ColumnSpec::Integer, 0, 3},
    {"Wind Speed", "WS", ColumnSpec::Integer, 0, 4.2},
    {"Direction", "WDir", ColumnSpec::Integer, 0, 4},
    {"Azimuth", "CORCT2", ColumnSpec::Integer, 0, 3},
    {"Max Temp", "TmpMax", ColumnSpec::Integer, 0, 4},
    {"Min Temp", "TmpMin", ColumnSpec::Integer, 0, 4},
    {"Max RH", "RHMax", ColumnSpec::Integer, 0, 3},
    {"Min RH", "RHMin", ColumnSpec::Integer, 0, 3},
    {"WetFlag", "WetFlag", ColumnSpec::Integer, 0, 2.8},
    {"SolarRad", "SolarRadiation", ColumnSpec::Integer, 0, 3.5},
    {"Gust Dir", "GustDir", ColumnSpec::Integer, 0, 5},
    {"Gust Speed", "GustSpd", ColumnSpec::Integer, 0, 5},
    {"Hourly Precip", "HourlyPrecip", ColumnSpec::Single, 2, 4},
    {"OMC 10", "OMC10", ColumnSpec::Single, 0, 3},
    {"Season", "Season", ColumnSpec::Integer, 0, 3},
    {"GreenHerb", "GreenHerb", ColumnSpec::Integer, 0, 4},
    {"GreenShrub", "GreenShrub", ColumnSpec::Integer, 0, 4},
    {"SR_SOW", "SR_SOW", ColumnSpec::Integer, 0, 2.8},
    {"SR_WetFlag", "SR_WetFlag", ColumnSpec::Integer, 0, 2.8},
    {"SnowFlag", "SnowFlag", ColumnSpec::Integer, 0, 2.8},
};

bool InRange(int col)
{
    return col >= 0 && col < CWxDataSource::kColumns;
}

// SQLite returns a null pointer for a NULL value, from which a std::string must not be built. The
// text is copied because SQLite's pointer lasts only until the statement moves on.
std::string ColumnText(sqlite3_stmt* stmt, int index)
{
    const unsigned char* text = sqlite3_column_text(stmt, index);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Text made of white space alone comes out empty. The casts are needed because isspace is
// undefined for negative char values.
std::string Trim(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

std::string SelectList()
{
    std::string list;
    for (const ColumnSpec& spec : kSpecs)
        list += std::string(list.empty() ? "" : ",") + "[" + spec.column + "]";
    return list;
}

} // namespace

const char* CWxDataSource::Heading(int col)
{
    return InRange(col) ? kSpecs[col].heading : "";
}

// Outside the range this gives null, where Heading gives an empty text, so callers have to test
// the result.
const char* CWxDataSource::ColumnName(int col)
{
    return InRange(col) ? kSpecs[col].column : nullptr;
}

int CWxDataSource::Decimals(int col)
{
    return InRange(col) ? kSpecs[col].decimals : 0;
}

double CWxDataSource::WidthUnits(int col)
{
    return InRange(col) ? kSpecs[col].width : 0;
}

// Date and station break ties, so rows with equal values keep a fixed order. Descending applies to
// the chosen column only: column 4 gives "[Temp] DESC,[ObsDate],[StationID]". A column out of
// range gives an empty text, which Sort takes as no change.
std::string CWxDataSource::SortOf(int col, bool descending)
{
    const std::string desc = descending ? " DESC" : "";
    if (!InRange(col))
        return {};
    if (col == 0)
        return "[StationID]" + desc + ",[ObsDate]";
    if (col == 1)
        return "[ObsDate]" + desc + ",[StationID]";
    return std::string("[") + kSpecs[col].column + "]" + desc + ",[ObsDate],[StationID]";
}

// Only the pointer is kept, so the set must stay alive while it is in use here. Passing null
// empties the grid.
void CWxDataSource::SetRecordset(CWxSet* set)
{
    m_pSet = set;
    ReadKeys();
}

// Searches the keys one by one and gives a row counted from 0, or -1 when the key is not among
// them, for example because the filter leaves its row out.
long CWxDataSource::RowOfKey(std::int64_t key) const
{
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    return found == m_keys.end() ? -1 : static_cast<long>(found - m_keys.begin());
}

// Keys and cache are dropped together, because the cache is indexed by row number and a number may
// mean another observation after a new read. Without an open set both stay empty.
void CWxDataSource::ReadKeys()
{
    m_keys.clear();
    m_cache.clear();
    m_fetches = 0;
    if (!m_pSet || !m_pSet->IsOpen() || !m_pSet->m_pDatabase)
        return;
    // The grid reads its rows by their keys. The set is walked to its end, where its statement
    // is done: a set standing inside its rows keeps a read open on the connection between the
    // window's events, and that open read makes a DROP TABLE of another command fail as locked.
    if (!m_pSet->IsEOF())
        m_pSet->MoveLast();
    // Filter and sort are taken from the set as SQL text, so both must be valid for WXObs.
    std::string sql = "SELECT rowid FROM [WXObs]";
    if (!m_pSet->m_strFilter.empty())
        sql += " WHERE (" + m_pSet->m_strFilter + ")";
    if (!m_pSet->m_strSort.empty())
        sql += " ORDER BY " + m_pSet->m_strSort;
    CStatement keys = m_pSet->m_pDatabase->Prepare(sql);
    while (keys.Step())
        m_keys.push_back(sqlite3_column_int64(keys.get(), 0));
    ++m_keyReads;
}

// The row must lie within the keys, which GetCell makes sure of. The reference points into the
// cache, so it should be used before the cache next changes.
const CWxDataSource::Row& CWxDataSource::FetchRow(long row)
{
    if (auto found = m_cache.find(row); found != m_cache.end())
        return found->second;
    // A window shows a few dozen rows; the cache holds a few screens of them.
    if (m_cache.size() >= 2048)
        m_cache.clear();
    // The entry is made only after the cache may have been emptied, since emptying it later would
    // destroy the row being filled. It starts blank.
    Row& out = m_cache[row];
    CStatement read =
        m_pSet->m_pDatabase->Prepare("SELECT " + SelectList() + " FROM [WXObs] WHERE rowid = ?1");
    read.Bind(1, m_keys[static_cast<std::size_t>(row)]);
    ++m_fetches;
    // When the key no longer exists, the blank row stays cached, so the query is not repeated for
    // each of its cells.
    if (!read.Step())
        return out;
    for (int c = 0; c < kColumns; ++c)
    {
        sqlite3_stmt* s = read.get();
        // A NULL leaves its text empty, which keeps a missing value apart from a stored 0.
        if (sqlite3_column_type(s, c) == SQLITE_NULL)
            continue;
        const ColumnSpec& spec = kSpecs[c];
        switch (spec.kind)
        {
        case ColumnSpec::Text:
            out.text[c] = ColumnText(s, c);
            break;
        case ColumnSpec::Date:
            out.text[c] = COleDateTime::FromIsoText(ColumnText(s, c)).Format("%m/%d/%y %H:%M");
            break;
        case ColumnSpec::Integer:
            out.text[c] = std::to_string(sqlite3_column_int64(s, c));
            break;
        case ColumnSpec::Single:
        {
            // The value passes through float, the same narrowing SetCell applies when it stores
            // one.
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", spec.decimals,
                          static_cast<double>(static_cast<float>(sqlite3_column_double(s, c))));
            out.text[c] = text;
            break;
        }
        }
    }
    return out;
}

std::string CWxDataSource::GetCell(long row, int col)
{
    if (!m_pSet || row < 0 || row >= Rows() || !InRange(col))
        return {};
    return FetchRow(row).text[static_cast<std::size_t>(col)];
}

// Returns true for a finite number and also for empty text, with empty telling the two apart. In
// the empty case, and when false is returned, value is left as it was.
bool ParseCellNumber(const std::string& text, double& value, bool& empty)
{
    double read = 0;
    const rules::Typed typed = rules::ReadNumber(text, read);
    empty = typed == rules::Typed::Empty;
    if (typed != rules::Typed::Number)
        return empty;
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

// Returns an empty text when the input is accepted, otherwise the message to show. Clearing a cell
// is accepted too, but then stored is not written, so the caller must detect the empty case
// itself, as SetCell does.
std::string CWxDataSource::CheckCell(int col, const std::string& text, double* stored)
{
    if (!InRange(col))
        return "Error: no such cell.";
    if (IsReadOnly(col))
        return "Error: this column cannot be edited.";
    const ColumnSpec& spec = kSpecs[col];
    // Every edited column has the bounds of its stored values.
    const rules::Range* range = rules::ObservationRange(spec.column);
    // A column without a range cannot be edited; the test also keeps range from being used as a
    // null pointer below.
    if (!range)
        return "Error: this column cannot be edited.";
    const std::string typed = rules::TrimBlanks(text);
    const std::string bounds = std::string(" (") + range->text + ")";
    double value = 0;
    switch (rules::ReadWithin(text, *range, value))
    {
    case rules::Checked::Empty:
        return {};
    case rules::Checked::NotANumber:
        return "Error: \"" + typed + "\" is not a number for " + spec.heading + bounds +
               ".\nEnter a number, or clear the cell to leave the value missing.";
    case rules::Checked::Outside:
        return "Error: " + std::string(spec.heading) + " " + typed + " is outside " + range->text +
               ".\nThe value was not changed.";
    case rules::Checked::Within:
        break;
    }
    // A whole-number column takes whole numbers: a fraction is named, not cut unseen.
    if (spec.kind == ColumnSpec::Integer && value != std::trunc(value))
        return "Error: " + std::string(spec.heading) + " " + typed + " is not a whole number" +
               bounds + ".\nThe value was not changed.";
    // Reached only by a number that passed every test; a caller that wants the check alone can
    // pass null.
    if (stored)
        *stored = value;
    return {};
}

// Returns 1 for a row that counts as the daily observation. Type O always does; type R does only
// at the station's regular hour and with a SOW present. With a regular hour of 13, an R row at 13
// gives 1 and one at 14 gives 0. Lower-case letters count as well, but a type of more than one
// letter gives 0.
int DailyObsOf(const std::string& obsType, long hour, bool sowIsNull, long regularHour)
{
    const char type = obsType.empty()
                          ? ' '
                          : static_cast<char>(std::toupper(static_cast<unsigned char>(obsType[0])));
    const bool single = Trim(obsType).size() == 1;
    if (single && type == 'O')
        return 1;
    return single && type == 'R' && hour == regularHour && !sowIsNull ? 1 : 0;
}

// A station that is not found is given hour 13.
long RegularHour(CDatabase& db, const std::string& stationId)
{
    CSIGStationSet station(&db);
    station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(stationId));
    station.Open();
    const long hour = station.IsEOF() ? 13 : station.m_RegSchedObs;
    station.Close();
    return hour;
}

// Returns an empty text when the value was stored, otherwise the reason it was not. The check runs
// before the transaction opens, so a refused value causes no write.
std::string CWxDataSource::SetCell(long row, int col, const std::string& text)
{
    if (!m_pSet || row < 0 || row >= Rows() || !InRange(col))
        return "Error: no such cell.";
    const ColumnSpec& spec = kSpecs[col];
    double value = 0;
    if (std::string refused = CheckCell(col, text, &value); !refused.empty())
        return refused;
    const bool empty = rules::TrimBlanks(text).empty();
    CDatabase& db = *m_pSet->m_pDatabase;
    const std::int64_t key = m_keys[static_cast<std::size_t>(row)];
    const std::string column = spec.column;
    try
    {
        CTransactionScope transaction(db);
        // The 24 hours' rain of a row of an hourly series is made from the hours' rain.
        if ((column == "PPTAMT" || column == "PPTDUR") && dayrain::InHourlySeries(db, key))
            return "Error: " + std::string(spec.heading) +
                   " of an hourly observation is the rain of the 24 hours ending at it, made "
                   "from the Hourly Precip of those hours.\nEdit the Hourly Precip of the hours; "
                   "the value was not changed.";
        // A column name cannot be a bound parameter; it comes from kSpecs, while the typed value
        // is bound.
        CStatement write = db.Prepare(std::string("UPDATE [WXObs] SET [") + spec.column +
                                      "] = ?1 WHERE rowid = ?2");
        // A cleared cell is stored as NULL, not as 0. The whole-number cast loses nothing, because
        // CheckCell has already refused fractions.
        if (empty)
            write.BindNull(1);
        else if (spec.kind == ColumnSpec::Integer)
            write.Bind(1, static_cast<std::int64_t>(value));
        else
            write.Bind(1, static_cast<double>(static_cast<float>(value)));
        write.Bind(2, key);
        write.Step();
        // SQLite counts a matched row as changed even when the value is the same, so 0 means that
        // the key is gone. The count belongs to the latest write, so it has to be read before
        // another statement runs.
        if (sqlite3_changes(db.Handle()) == 0)
        {
            m_cache.erase(row);
            return "Error: This observation has been deleted in another window; what was typed "
                   "was not stored.";
        }

        // Read after the update so that the mark below sees the new value: clearing SOW on an R
        // row turns its DailyObs to 0.
        CStatement read = db.Prepare(
            "SELECT [StationID],[ObsType],[Hour],[SOW],[ObsDate] FROM [WXObs] WHERE rowid = ?1");
        read.Bind(1, key);
        if (read.Step())
        {
            const std::string station = ColumnText(read.get(), 0);
            // An hour's rain is in the rain of the 24 hours ending at each row after it.
            if (column == "HourlyPrecip")
            {
                const COleDateTime when = COleDateTime::FromIsoText(ColumnText(read.get(), 4));
                // m_dt counts days, so adding 1.0 covers 24 hours: an edit at 06:00 passes the
                // span up to 06:00 the next day.
                if (when.IsValid())
                    dayrain::Apply(db, station, when.m_dt, when.m_dt + 1.0);
                m_cache.clear(); // the rows after it are read again as they are now
            }
            const std::string type = ColumnText(read.get(), 1);
            const long hour = static_cast<long>(sqlite3_column_int64(read.get(), 2));
            const bool sowNull = sqlite3_column_type(read.get(), 3) == SQLITE_NULL;
            const int daily = DailyObsOf(type, hour, sowNull, RegularHour(db, station));
            // The mark is worked out anew after each stored edit, whichever column was changed,
            // and commits together with it.
            CStatement mark = db.Prepare("UPDATE [WXObs] SET [DailyObs] = ?1 WHERE rowid = ?2");
            mark.Bind(1, static_cast<std::int64_t>(daily));
            mark.Bind(2, key);
            mark.Step();
        }
        transaction.Commit();
    }
    catch (const CDBException& e)
    {
        // The transaction object is already destroyed when this runs. Dropping the cached row
        // makes the next read show what the database holds.
        m_cache.erase(row);
        return e.GetErrorMessage();
    }
    m_cache.erase(row);
    return {};
}

// With a column out of range the former sort stays, but the set and the keys are still read again.
void CWxDataSource::Sort(int col, bool descending)
{
    if (!m_pSet)
        return;
    const std::string sort = SortOf(col, descending);
    if (!sort.empty())
        m_pSet->m_strSort = sort;
    m_pSet->Requery();
    ReadKeys();
}

// Rows count from 1 here, unlike in GetCell and SetCell, hence the r - 1 below. An end past the
// last row is cut back: with 10 rows, 8 to 20 deletes 8, 9 and 10 and returns 3. A start outside
// the rows deletes nothing.
long CWxDataSource::DeleteRange(long first, long last)
{
    if (!m_pSet || last < first || first < 1 || first > Rows())
        return 0;
    last = std::min(last, Rows());
    CDatabase& db = *m_pSet->m_pDatabase;
    {
        // The inner block ends the statement and the transaction before the set is queried again.
        CTransactionScope transaction(db);
        CStatement erase = db.Prepare("DELETE FROM [WXObs] WHERE rowid = ?1");
        for (long r = first; r <= last; ++r)
        {
            // SQLite accepts new bindings only on a statement that was reset after its last step.
            erase.Reset();
            erase.Bind(1, m_keys[static_cast<std::size_t>(r - 1)]);
            erase.Step();
        }
        transaction.Commit();
    }
    m_pSet->Requery();
    ReadKeys();
    return last - first + 1;
}

} // namespace refdata
