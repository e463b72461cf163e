#include "exchange/FireStaging.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "db/StoreGate.h"
#include "exchange/StagedValues.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string Placeholders(int first, int n)
{
    std::string p;
    for (int i = 0; i < n; ++i)
    {
        if (i)
            p += ",";
        p += "?" + std::to_string(first + i);
    }
    return p;
}

using staged::BindValue;
using staged::ReadValue;

bool Pump(platform::Working* working)
{
    return !working || (working->Pump() && !working->Cancelled());
}

std::string Text(const WxValue& v)
{
    if (v.kind == WxValue::Text)
        return v.s;
    if (v.kind == WxValue::Integer)
        return std::to_string(v.i);
    return {};
}

// Values of two staged rows compared as the database compares them (null equals null here).
bool SameValue(const WxValue& a, const WxValue& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind)
    {
    case WxValue::Null:
        return true;
    case WxValue::Integer:
        return a.i == b.i;
    case WxValue::Text:
        return a.s == b.s;
    default:
        return a.d == b.d;
    }
}

// Moves the value into last (the old last value goes to value, to be read over).
void Keep(WxValue& last, WxValue& value)
{
    std::swap(last.kind, value.kind);
    std::swap(last.i, value.i);
    std::swap(last.d, value.d);
    last.s.swap(value.s);
}

// Binds the value to parameter index without a copy of its text: the value must stay as it is
// until the statement has been stepped.
void BindInPlace(sqlite3_stmt* st, int index, const WxValue& value)
{
    switch (value.kind)
    {
    case WxValue::Null:
        sqlite3_bind_null(st, index);
        break;
    case WxValue::Integer:
        sqlite3_bind_int64(st, index, value.i);
        break;
    case WxValue::Real:
        sqlite3_bind_double(st, index, value.d);
        break;
    case WxValue::Text:
        sqlite3_bind_text(st, index, value.s.data(), static_cast<int>(value.s.size()),
                          SQLITE_STATIC);
        break;
    }
}

// Binds column `column` of the current row of `from` to parameter index of `to` without a copy
// of its text: `to` must be stepped before `from` moves on.
void BindColumnInPlace(sqlite3_stmt* to, int index, sqlite3_stmt* from, int column)
{
    switch (sqlite3_column_type(from, column))
    {
    case SQLITE_NULL:
        sqlite3_bind_null(to, index);
        break;
    case SQLITE_INTEGER:
        sqlite3_bind_int64(to, index, sqlite3_column_int64(from, column));
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(to, index, sqlite3_column_double(from, column));
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(to, index, sqlite3_column_blob(from, column),
                          sqlite3_column_bytes(from, column), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_text(to, index,
                          reinterpret_cast<const char*>(sqlite3_column_text(from, column)),
                          sqlite3_column_bytes(from, column), SQLITE_STATIC);
        break;
    }
}

// Fire numbers that differ only in the case of their letters name one fire.
// The year, month and day of a stored date ("YYYY-MM-DD ..."); all 0 when it holds none.
void StoredDay(const unsigned char* when, int& y, int& m, int& d)
{
    y = m = d = 0;
    int end = -1;
    if (!when ||
        std::sscanf(reinterpret_cast<const char*>(when), "%d-%d-%d%n", &y, &m, &d, &end) != 3 ||
        end < 0)
        y = m = d = 0;
}

bool SameFireNumber(const WxValue& a, const WxValue& b)
{
    if (a.kind != WxValue::Text || b.kind != WxValue::Text)
        return SameValue(a, b);
    return a.s.size() == b.s.size() &&
           sqlite3_strnicmp(a.s.data(), b.s.data(), static_cast<int>(a.s.size())) == 0;
}
} // namespace

namespace
{
bool ReadPragma(CDatabase& db, const char* name, long long& value)
{
    CStatement st = db.Prepare(std::string("PRAGMA ") + name);
    if (!st.Step())
        return false;
    value = sqlite3_column_int64(st.get(), 0);
    return true;
}

long long TempObjects(CDatabase& db)
{
    CStatement st = db.Prepare("SELECT count(*) FROM temp.sqlite_master");
    return st.Step() ? sqlite3_column_int64(st.get(), 0) : -1;
}

bool NoTempObjects(CDatabase& db)
{
    return TempObjects(db) == 0;
}

bool TableExistsIn(CDatabase& db, const char* schema, const char* table)
{
    CStatement st = db.Prepare(std::string("SELECT 1 FROM ") + schema +
                               ".sqlite_master WHERE type='table' AND name=?1");
    st.Bind(1, std::string(table));
    return st.Step();
}
} // namespace

FireImportPragmas::FireImportPragmas(CDatabase& db) : m_db(db)
{
    try
    {
        m_haveCache = ReadPragma(db, "cache_size", m_cacheSize);
        db.ExecuteDirect("PRAGMA cache_size=-65536");
        // Changing the temporary store drops the connection's temporary tables: only done
        // when there are none.
        if (NoTempObjects(db) && ReadPragma(db, "temp_store", m_tempStore))
            db.ExecuteDirect("PRAGMA temp_store=MEMORY");
        else
            m_tempStore = -1;
    }
    catch (const CDBException&)
    {
    }
}

FireImportPragmas::~FireImportPragmas()
{
    try
    {
        if (m_haveCache)
            m_db.ExecuteDirect("PRAGMA cache_size=" + std::to_string(m_cacheSize));
        if (m_tempStore >= 0 && NoTempObjects(m_db))
            m_db.ExecuteDirect("PRAGMA temp_store=" + std::to_string(m_tempStore));
    }
    catch (const CDBException&)
    {
    }
}

void BeginFireStaging(CDatabase& db)
{
    EndFireStaging(db);
    // Columns without a declared type keep every value as the reader gives it; FireID is the
    // row key.
    std::string sql = "CREATE TEMP TABLE [cvrTempFire] ([FireID] INTEGER PRIMARY KEY";
    for (int c = 1; c < kFireColumnCount; ++c)
        sql += std::string(",[") + kFireColumnNames[static_cast<std::size_t>(c)] + "]";
    // The number of the record each row comes from and its line in the file, by which the log
    // names a row left out.
    sql += ",[cvrRecordNo] INTEGER,[cvrLineNo] INTEGER)";
    db.ExecuteDirect(sql);
}

void EndFireStaging(CDatabase& db)
{
    try
    {
        if (TempObjects(db) == 1 && !db.InTransaction() && TableExistsIn(db, "temp", "cvrTempFire"))
        {
            // The staging table is the only temporary object: switching the temporary store
            // and back closes the temporary database, which frees a large table at once where
            // dropping it would free its pages one by one.
            long long store = 0;
            if (ReadPragma(db, "temp_store", store))
            {
                db.ExecuteDirect(store == 1 ? "PRAGMA temp_store=MEMORY"
                                            : "PRAGMA temp_store=FILE");
                db.ExecuteDirect("PRAGMA temp_store=" + std::to_string(store));
            }
        }
        db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrTempFire]");
        // A staging table left in the file by an earlier release.
        if (TempFireTableExists(db))
            db.ExecuteSQL("DROP TABLE [cvrTempFire]");
    }
    catch (const CDBException&)
    {
    }
}

bool FireStagingHasRows(CDatabase& db)
{
    CStatement st = db.Prepare("SELECT 1 FROM temp.[cvrTempFire] LIMIT 1");
    return st.Step();
}

struct FireStager::Impl
{
    CStatement insert;
    std::FILE* log = nullptr;
};

FireStager::FireStager(CDatabase& db, std::FILE* log) : m_impl(new Impl)
{
    m_impl->log = log;
    m_impl->insert = db.Prepare("INSERT INTO temp.[cvrTempFire] (" + FireColumnList() +
                                ",[cvrRecordNo],[cvrLineNo]) VALUES (" +
                                Placeholders(1, kFireColumnCount + 2) + ")");
}

FireStager::~FireStager()
{
    delete m_impl;
}

std::string FireOutOfBounds(const FireRow& row)
{
    static const auto ranges = []
    {
        std::array<const rules::Range*, kFireColumnCount> r{};
        for (int c = 0; c < kFireColumnCount; ++c)
            r[static_cast<std::size_t>(c)] =
                rules::FireRange(kFireColumnNames[static_cast<std::size_t>(c)]);
        return r;
    }();
    for (int c = 0; c < kFireColumnCount; ++c)
    {
        const WxValue& value = row[static_cast<std::size_t>(c)];
        // A text is stored whole or not at all: one longer than its column is refused, never
        // cut.
        if (value.kind == WxValue::Text)
            if (std::string tooLong =
                    rules::FireTextTooLong(kFireColumnNames[static_cast<std::size_t>(c)], value.s);
                !tooLong.empty())
                return tooLong;
        const rules::Range* range = ranges[static_cast<std::size_t>(c)];
        if (range && !value.IsNull())
            if (std::string outside = rules::Outside(kFireColumnNames[static_cast<std::size_t>(c)],
                                                     value.AsDouble(), *range);
                !outside.empty())
                return outside;
    }
    return {};
}

namespace
{
// The calendar day of a stored date-time text ("YYYY-MM-DD ..."): yyyymmdd, or 0 when the value
// is no such text.
long StoredDayNumber(const WxValue& value)
{
    if (value.kind != WxValue::Text)
        return 0;
    const COleDateTime when = COleDateTime::FromIsoText(value.s);
    if (!when.IsValid())
        return 0;
    return (when.GetYear() * 100L + when.GetMonth()) * 100L + when.GetDay();
}

std::string DayText(long day)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02ld/%02ld/%04ld", day / 100 % 100, day % 100, day / 10000);
    return text;
}
} // namespace

std::vector<std::pair<FireColumn, std::string>> DatesAgainstDiscovery(const FireRow& row)
{
    std::vector<std::pair<FireColumn, std::string>> found;
    const long discovery = StoredDayNumber(row[kFireDiscovery]);
    if (discovery == 0)
        return found;
    // By the calendar day: a time a file does not give is stored as some hour of its day.
    struct Event
    {
        FireColumn column;
        const char* name;
        bool before; // the event comes before the discovery (else after it)
    };
    static const Event kEvents[] = {
        {kFireIgnition, "ignition", true},
        {kFireFirstAttack, "first attack", false},
        {kFireReinforcement, "reinforcement", false},
        {kFireDeclareWildlandFire, "declared wildland fire", false},
        {kFireContain, "containment", false},
        {kFireStrategyMet, "strategy met", false},
        {kFireFireOut, "fire out", false},
    };
    for (const Event& e : kEvents)
    {
        const long day = StoredDayNumber(row[e.column]);
        if (day == 0 || (e.before ? day <= discovery : day >= discovery))
            continue;
        found.emplace_back(e.column, std::string(e.name) + " date " + DayText(day) + " is " +
                                         (e.before ? "after" : "before") + " the discovery date " +
                                         DayText(discovery) + ": not stored");
    }
    return found;
}

std::string FireStager::Stage(const FireRow& given, long recordNo, long lineNo)
{
    if (std::string outside = FireOutOfBounds(given); !outside.empty())
        return outside;
    // A date that contradicts the discovery is left out of the fire, with its reason, as an
    // editor leaves a value it refuses; the rest of the fire is stored.
    FireRow checked;
    const FireRow* staged = &given;
    if (const auto against = DatesAgainstDiscovery(given); !against.empty())
    {
        checked = given;
        for (const auto& [column, why] : against)
        {
            checked[column].Clear();
            if (m_impl->log)
                std::fprintf(m_impl->log, "\tRecord Number %ld, %s\n", recordNo, why.c_str());
        }
        staged = &checked;
    }
    const FireRow& row = *staged;
    CStatement& st = m_impl->insert;
    // Every parameter is bound anew; the texts stay in the row until the step is done.
    sqlite3_reset(st.get());
    for (int c = 0; c < kFireColumnCount; ++c)
        BindInPlace(st.get(), c + 1, row[static_cast<std::size_t>(c)]);
    sqlite3_bind_int64(st.get(), kFireColumnCount + 1, recordNo);
    if (lineNo > 0)
        sqlite3_bind_int64(st.get(), kFireColumnCount + 2, lineNo);
    else
        sqlite3_bind_null(st.get(), kFireColumnCount + 2);
    st.Step();
    return {};
}

namespace
{
// " (line 7)" of a record's line, empty when it is not known.
std::string LineOf(long line)
{
    return line > 0 ? " (line " + std::to_string(line) + ")" : std::string();
}

// How a log line names a staged row's record: "Record Number 5 (line 7)".
std::string RecordOf(long record, long line)
{
    return "Record Number " + std::to_string(record) + LineOf(line);
}

// The log line of a staged row left out as a repeat: its record, discovery day and fire number.
// The row's record number is column 6 of the staged rows the writer reads, its line column 7,
// its discovery column 5.
void LogRepeat(std::FILE* log, sqlite3_stmt* row, const WxValue& number, const std::string& why)
{
    if (!log)
        return;
    int y = 0, m = 0, d = 0;
    StoredDay(sqlite3_column_text(row, 5), y, m, d);
    std::fprintf(log, "\t%s, Duplicate record rejected  Date: %d/%d/%d FireNumber: %s%s\n",
                 RecordOf(static_cast<long>(sqlite3_column_int64(row, 6)),
                          static_cast<long>(sqlite3_column_int64(row, 7)))
                     .c_str(),
                 m, d, y, Text(number).c_str(), why.c_str());
}
} // namespace

bool StoredNumbersWithBlanks(CDatabase& db)
{
    CStatement st = db.Prepare("SELECT 1 FROM main.[Fire] WHERE [FireNumber] <> "
                               "trim([FireNumber]) LIMIT 1");
    return st.Step();
}

long LastFireId(CDatabase& db)
{
    CStatement st = db.Prepare("SELECT MAX([FireID]) FROM main.[Fire]");
    if (!st.Step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return 0;
    return static_cast<long>(sqlite3_column_int64(st.get(), 0));
}

long WriteStagedFires(CDatabase& db, platform::Working* working, long agency, std::FILE* log,
                      bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (working)
    {
        working->Reset();
        working->SetMessage("Writing Records...");
    }
    if (!FireStagingHasRows(db))
        return 0;

    // The last FireID counts an empty table as 1, so that its first fire gets 2.
    long lastId = LastFireId(db);
    if (lastId == 0)
        lastId = 1;
    const long storedUpTo = lastId; // fires added below are never repeats of later rows

    const std::string columns = FireColumnList();
    // Rows of one fire (fire numbers equal but for the case of their letters) follow each other,
    // the first of the file first; each row whole after its key.
    CStatement staged = db.Prepare(
        "SELECT [FireID],[AgencyID],[UnitID],[Year],[FireNumber],[Discovery],[cvrRecordNo],"
        "[cvrLineNo]," +
        columns +
        " FROM temp.[cvrTempFire] ORDER BY [AgencyID],[UnitID],[Year],[FireNumber] COLLATE "
        "NOCASE,[FireID]");
    // The unary plus keeps the planner on the fire-number index, the most selective one.
    CStatement repeat =
        db.Prepare("SELECT 1 FROM main.[Fire] WHERE [FireNumber] IS ?1 AND +[Year] IS ?2 AND "
                   "+[AgencyID] IS ?3 AND +[UnitID] IS ?4 AND +[FireID] <= ?5 LIMIT 1");
    // Numbers an earlier release stored with blanks around them, found trimmed.
    CStatement repeatTrimmed;
    if (StoredNumbersWithBlanks(db))
        repeatTrimmed = db.Prepare(
            "SELECT 1 FROM main.[Fire] WHERE trim([FireNumber]) = ?1 COLLATE NOCASE AND [Year] "
            "IS ?2 AND [AgencyID] IS ?3 AND [UnitID] IS ?4 AND [FireID] <= ?5 LIMIT 1");
    // A new fire takes the staged row's values under the next FireID, bound from the row where
    // they lie: the insert is stepped before the staged rows move on.
    constexpr int kWhole = 8; // the first column of the whole row
    CStatement insert = db.Prepare("INSERT INTO main.[Fire] (" + columns + ") VALUES (" +
                                   Placeholders(1, kFireColumnCount) + ")");

    CTransactionScope transaction(db);
    long duplicates = 0;
    bool stopped = false;
    WxValue agencyValue, unit, year, number;
    WxValue lastAgency, lastUnit, lastYear, lastNumber;
    bool haveLast = false;
    std::string lastRecord; // " (a repeat of Record Number ...)" of the fire's first record
    long count = 0;
    while (staged.Step())
    {
        if (!Pump(working))
        {
            stopped = true;
            break;
        }
        ReadValue(staged.get(), 1, agencyValue);
        ReadValue(staged.get(), 2, unit);
        ReadValue(staged.get(), 3, year);
        ReadValue(staged.get(), 4, number);
        if (working)
            working->SetCount(++count);

        // A fire that an earlier record of the file gave already.
        if (haveLast && SameValue(agencyValue, lastAgency) && SameValue(unit, lastUnit) &&
            SameValue(year, lastYear) && SameFireNumber(number, lastNumber))
        {
            LogRepeat(log, staged.get(), number, lastRecord);
            ++duplicates;
            continue;
        }
        haveLast = true;
        lastRecord = " (a repeat of " +
                     RecordOf(static_cast<long>(sqlite3_column_int64(staged.get(), 6)),
                              static_cast<long>(sqlite3_column_int64(staged.get(), 7))) +
                     ")";
        // The row's values become the last ones; the next row reads over the old ones.
        Keep(lastAgency, agencyValue);
        Keep(lastUnit, unit);
        Keep(lastYear, year);
        Keep(lastNumber, number);

        auto stored = [&](CStatement& find)
        {
            find.Reset();
            BindValue(find, 1, lastNumber);
            if (lastYear.kind == WxValue::Null)
                find.BindNull(2);
            else
                find.Bind(2, Text(lastYear));
            if (agency != 0)
                find.Bind(3, static_cast<std::int64_t>(agency));
            else
                BindValue(find, 3, lastAgency);
            BindValue(find, 4, lastUnit);
            find.Bind(5, static_cast<std::int64_t>(storedUpTo));
            const bool found = find.Step();
            find.Reset();
            return found;
        };
        if (stored(repeat) || (repeatTrimmed && stored(repeatTrimmed)))
        {
            LogRepeat(log, staged.get(), lastNumber, " (a fire stored before)");
            ++duplicates;
            continue;
        }
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, ++lastId);
        for (int c = 1; c < kFireColumnCount; ++c)
            BindColumnInPlace(insert.get(), c + 1, staged.get(), kWhole + c);
        insert.Step();
    }
    staged.reset();
    repeat.reset();
    repeatTrimmed.reset();
    insert.reset();
    if (!stopped && !Pump(working))
        stopped = true;
    if (!stopped)
        transaction.Commit();
    if (cancelled)
        *cancelled = stopped;
    return stopped ? 0 : duplicates;
}

bool MoveStagedFires(CDatabase& db, platform::Working* working, bool rejectDuplicates,
                     std::FILE* log, FireMoveCounts& counts, bool showCount)
{
    const std::string columns = FireColumnList();
    // Each staged row whole, in the order of the file: its values go into Fire as parameters,
    // its texts taken where they lie (each statement below is stepped before the staged row
    // moves on, and every parameter is bound anew for each row).
    CStatement staged = db.Prepare("SELECT " + columns +
                                   ",[cvrRecordNo],[cvrLineNo] FROM temp.[cvrTempFire] ORDER BY "
                                   "[FireID]");
    const int kRecordColumn = kFireColumnCount;
    const int kLineColumn = kFireColumnCount + 1;
    // The unary plus keeps the planner on the fire-number index, the most selective one.
    CStatement find = db.Prepare(
        "SELECT [FireID] FROM main.[Fire] WHERE [FireNumber] IS ?1 AND +[Year] IS ?2 AND "
        "+[AgencyID] IS ?3 AND +[RegionID] IS ?4 AND (?5 IS NULL OR +[UnitID] = ?5) "
        "ORDER BY [FireID] LIMIT 1");
    // Numbers an earlier release stored with blanks around them, found trimmed.
    CStatement findTrimmed;
    if (StoredNumbersWithBlanks(db))
        findTrimmed = db.Prepare(
            "SELECT [FireID] FROM main.[Fire] WHERE trim([FireNumber]) = ?1 COLLATE NOCASE AND "
            "[Year] IS ?2 AND [AgencyID] IS ?3 AND [RegionID] IS ?4 AND (?5 IS NULL OR "
            "[UnitID] = ?5) ORDER BY [FireID] LIMIT 1");
    CStatement insert = db.Prepare("INSERT INTO main.[Fire] (" + columns + ") VALUES (" +
                                   Placeholders(1, kFireColumnCount) + ")");
    // An update writes every non-null value of the row and keeps the stored one elsewhere; a
    // stored fire that holds every value of the row already is not written (a duplicate).
    std::string set, differs;
    for (int c = 1; c < kFireColumnCount; ++c)
    {
        const std::string name =
            std::string("[") + kFireColumnNames[static_cast<std::size_t>(c)] + "]";
        const std::string value = "COALESCE(?" + std::to_string(c + 1) + "," + name + ")";
        if (!set.empty())
        {
            set += ",";
            differs += " OR ";
        }
        set += name + "=" + value;
        differs += name + " IS NOT " + value;
    }
    CStatement update = db.Prepare("UPDATE main.[Fire] SET " + set +
                                   " WHERE [FireID] = ?1 AND (" + differs + ")");
    // A stored fire as it was before the import's first change of it.
    CStatement keep, unkeep;
    if (counts.keepBefore)
    {
        keep = db.Prepare("INSERT INTO temp.[cvrFireBefore] (" + columns + ") SELECT " + columns +
                          " FROM main.[Fire] WHERE [FireID] = ?1");
        unkeep = db.Prepare("DELETE FROM temp.[cvrFireBefore] WHERE [FireID] = ?1");
    }

    sqlite3_stmt* row = staged.get();
    const int findColumns[] = {kFireNumber, kFireYear, kFireAgencyID, kFireRegionID, kFireUnitID};
    // The record of the row and the fire number and day it names, as a log line gives them.
    auto recordText = [row]
    {
        return RecordOf(static_cast<long>(sqlite3_column_int64(row, kRecordColumn)),
                        static_cast<long>(sqlite3_column_int64(row, kLineColumn)));
    };
    auto dayAndNumber = [row]
    {
        int y = 0, m = 0, d = 0;
        StoredDay(sqlite3_column_text(row, kFireDiscovery), y, m, d);
        const unsigned char* number = sqlite3_column_text(row, kFireNumber);
        char text[64];
        std::snprintf(text, sizeof text, "Date: %d/%d/%d FireNumber: ", m, d, y);
        return text + std::string(number ? reinterpret_cast<const char*>(number) : "");
    };
    // " (a repeat of Record Number 2 (line 3))" for a fire an earlier record of the import
    // added or changed; empty for another fire.
    auto repeatOf = [&counts](std::int64_t id)
    {
        const auto it = counts.touched.find(id);
        if (it == counts.touched.end())
            return std::string();
        return " (a repeat of " + RecordOf(it->second.record, it->second.line) + ")";
    };
    long count = 0;
    while (staged.Step())
    {
        if (!Pump(working))
            return false;
        if (working && showCount)
            working->SetCount(++count);
        auto look = [&](CStatement& st)
        {
            sqlite3_reset(st.get());
            for (int i = 0; i < 5; ++i)
                BindColumnInPlace(st.get(), i + 1, row, findColumns[i]);
            return st.Step();
        };
        CStatement* found = look(find) ? &find : nullptr;
        if (!found && findTrimmed && look(findTrimmed))
            found = &findTrimmed;
        const long record = static_cast<long>(sqlite3_column_int64(row, kRecordColumn));
        const long line = static_cast<long>(sqlite3_column_int64(row, kLineColumn));
        if (!found)
        {
            sqlite3_reset(insert.get());
            for (int c = 0; c < kFireColumnCount; ++c)
                BindColumnInPlace(insert.get(), c + 1, row, c);
            insert.Step();
            ++counts.appended;
            counts.touched[sqlite3_column_int64(row, kFireID)] = FireTouch{record, line, 1, false};
            continue;
        }
        const std::int64_t storedId = sqlite3_column_int64(found->get(), 0);
        sqlite3_reset(found->get());
        const std::string repeat = repeatOf(storedId);
        if (rejectDuplicates)
        {
            if (log)
                std::fprintf(log, "\t%s, Duplicate record rejected  %s%s\n", recordText().c_str(),
                             dayAndNumber().c_str(), repeat.c_str());
            ++counts.duplicates;
            continue;
        }
        const bool firstChange = counts.touched.find(storedId) == counts.touched.end();
        if (firstChange && keep)
        {
            keep.Reset();
            keep.Bind(1, storedId);
            keep.Step();
        }
        sqlite3_reset(update.get());
        update.Bind(1, storedId);
        for (int c = 1; c < kFireColumnCount; ++c)
            BindColumnInPlace(update.get(), c + 1, row, c);
        update.Step();
        if (db.GetChanges() > 0)
        {
            // A fire is counted once: as added, or as updated the first time a record changes
            // it; a later record that changes it again repeats that record, and is named.
            if (firstChange)
            {
                counts.touched[storedId] = FireTouch{record, line, 1, true};
                ++counts.updated;
            }
            else
            {
                ++counts.touched[storedId].changes;
                ++counts.merged;
                if (log)
                    std::fprintf(log,
                                 "\t%s, %s%s: its values were written over those of that "
                                 "record\n",
                                 recordText().c_str(), dayAndNumber().c_str(), repeat.c_str());
            }
            continue;
        }
        if (firstChange && keep)
        {
            // Nothing changed: the fire needs no keeping.
            unkeep.Reset();
            unkeep.Bind(1, storedId);
            unkeep.Step();
        }
        if (log)
            std::fprintf(log, "\t%s, Duplicate record: the stored fire holds its values  %s%s\n",
                         recordText().c_str(), dayAndNumber().c_str(), repeat.c_str());
        ++counts.unchanged;
    }
    return true;
}

namespace
{
// The stored fires that the import's records changed and changed back count as unchanged.
void SettleStoredFires(CDatabase& db, std::FILE* log, FireMoveCounts& counts)
{
    if (!counts.keepBefore)
        return;
    std::string same = "SELECT f.[FireNumber] FROM main.[Fire] f, temp.[cvrFireBefore] b WHERE "
                       "f.[FireID] = ?1 AND b.[FireID] = ?1";
    for (int c = 1; c < kFireColumnCount; ++c)
    {
        const std::string name = kFireColumnNames[static_cast<std::size_t>(c)];
        same += " AND f.[" + name + "] IS b.[" + name + "]";
    }
    CStatement holds = db.Prepare(same);
    for (const auto& [id, touch] : counts.touched)
    {
        // One change of a stored fire cannot leave it as it was.
        if (!touch.stored || touch.changes < 2)
            continue;
        holds.Reset();
        holds.Bind(1, id);
        if (!holds.Step())
            continue;
        const std::string number = staged::ColumnText(holds.get(), 0);
        if (log)
            std::fprintf(log,
                         "\t%s and the %ld records after it that repeat its fire (FireNumber: "
                         "%s) leave the stored fire as it was: counted as duplicate records\n",
                         RecordOf(touch.record, touch.line).c_str(), touch.changes - 1,
                         number.c_str());
        --counts.updated;
        counts.merged -= touch.changes - 1;
        counts.unchanged += touch.changes;
    }
    holds.Reset();
}
} // namespace

void LogUnchangedFires(std::FILE* log, long unchanged, long merged)
{
    if (log && unchanged > 0)
        std::fprintf(log,
                     "\tRejected %ld duplicate records: the stored fires hold every value they "
                     "give.\n",
                     unchanged);
    if (log && merged > 0)
        std::fprintf(log,
                     "\tMerged %ld records into fires an earlier record of the import added or "
                     "updated.\n",
                     merged);
}

FireMoveStager::FireMoveStager(CDatabase& db, bool rejectDuplicates, std::FILE* log)
    : m_db(db), m_stager(db, log), m_clear(db.Prepare("DELETE FROM temp.[cvrTempFire]")),
      m_rejectDuplicates(rejectDuplicates), m_log(log)
{
    if (!rejectDuplicates)
    {
        const std::string columns = FireColumnList();
        db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrFireBefore]");
        db.ExecuteDirect("CREATE TEMP TABLE [cvrFireBefore] AS SELECT " + columns +
                         " FROM main.[Fire] WHERE 0");
        m_counts.keepBefore = true;
    }
}

FireMoveStager::~FireMoveStager()
{
    if (!m_counts.keepBefore)
        return;
    try
    {
        m_db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrFireBefore]");
    }
    catch (const CDBException&)
    {
    }
}

bool FireMoveStager::Stage(const FireRow& row, long recordNo, platform::Working* working,
                           std::string& refused, long lineNo)
{
    refused = m_stager.Stage(row, recordNo, lineNo);
    if (!refused.empty())
        return true;
    ++m_staged;
    if (++m_waiting < kBatch)
        return true;
    return MoveWaiting(working, false);
}

bool FireMoveStager::Finish(platform::Working* working)
{
    if (m_waiting != 0 && !MoveWaiting(working, true))
        return false;
    SettleStoredFires(m_db, m_log, m_counts);
    return true;
}

bool FireMoveStager::MoveWaiting(platform::Working* working, bool showCount)
{
    if (!MoveStagedFires(m_db, working, m_rejectDuplicates, m_log, m_counts, showCount))
        return false;
    m_clear.Reset();
    m_clear.Step();
    m_waiting = 0;
    return true;
}
