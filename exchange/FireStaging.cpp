#include "exchange/FireStaging.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <string>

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

void BindValue(CStatement& st, int i, const WxValue& v)
{
    switch (v.kind)
    {
    case WxValue::Null:
        st.BindNull(i);
        break;
    case WxValue::Integer:
        st.Bind(i, v.i);
        break;
    case WxValue::Real:
        st.Bind(i, v.d);
        break;
    case WxValue::Text:
        st.Bind(i, v.s);
        break;
    }
}

void ReadValue(sqlite3_stmt* st, int i, WxValue& v)
{
    switch (sqlite3_column_type(st, i))
    {
    case SQLITE_NULL:
        v.Clear();
        break;
    case SQLITE_INTEGER:
        v.SetInt(sqlite3_column_int64(st, i));
        break;
    case SQLITE_FLOAT:
        v.SetReal(sqlite3_column_double(st, i));
        break;
    default:
    {
        const unsigned char* t = sqlite3_column_text(st, i);
        v.kind = WxValue::Text;
        v.s.assign(t ? reinterpret_cast<const char*>(t) : "",
                   static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        break;
    }
    }
}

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
} // namespace

void BeginFireStaging(CDatabase& db)
{
    EndFireStaging(db);
    // Columns without a declared type keep every value as the reader gives it; FireID is the
    // row key.
    std::string sql = "CREATE TEMP TABLE [cvrTempFire] ([FireID] INTEGER PRIMARY KEY";
    for (int c = 1; c < kFireColumnCount; ++c)
        sql += std::string(",[") + kFireColumnNames[static_cast<std::size_t>(c)] + "]";
    sql += ")";
    db.ExecuteDirect(sql);
}

void EndFireStaging(CDatabase& db)
{
    try
    {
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
};

FireStager::FireStager(CDatabase& db) : m_impl(new Impl)
{
    m_impl->insert = db.Prepare("INSERT INTO temp.[cvrTempFire] (" + FireColumnList() +
                                ") VALUES (" + Placeholders(1, kFireColumnCount) + ")");
}

FireStager::~FireStager()
{
    delete m_impl;
}

void FireStager::Stage(const FireRow& row)
{
    CStatement& st = m_impl->insert;
    st.Reset();
    for (int c = 0; c < kFireColumnCount; ++c)
        BindValue(st, c + 1, row[static_cast<std::size_t>(c)]);
    st.Step();
}

long LastFireId(CDatabase& db)
{
    CStatement st = db.Prepare("SELECT MAX([FireID]) FROM main.[Fire]");
    if (!st.Step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return 0;
    return static_cast<long>(sqlite3_column_int64(st.get(), 0));
}

long WriteStagedFires(CDatabase& db, platform::Working* working, long agency, bool* cancelled)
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

    std::string columns = FireColumnList();
    std::string select = "?1,[Year],[AgencyID]";
    for (int c = kFireRegionID; c < kFireColumnCount; ++c)
        select += std::string(",[") + kFireColumnNames[static_cast<std::size_t>(c)] + "]";
    CStatement staged = db.Prepare("SELECT [FireID],[AgencyID],[UnitID],[Year],[FireNumber] FROM "
                                   "temp.[cvrTempFire] ORDER BY [UnitID],[Year],[FireNumber]");
    // The unary plus keeps the planner on the fire-number index, the most selective one.
    CStatement repeat =
        db.Prepare("SELECT 1 FROM main.[Fire] WHERE [FireNumber] IS ?1 AND +[Year] IS ?2 AND "
                   "+[AgencyID] IS ?3 AND +[UnitID] IS ?4 AND +[FireID] <= ?5 LIMIT 1");
    CStatement insert = db.Prepare("INSERT INTO main.[Fire] (" + columns + ") SELECT " + select +
                                   " FROM temp.[cvrTempFire] WHERE [FireID] = ?2");

    const bool ownTransaction = !db.InTransaction();
    if (ownTransaction)
        db.BeginTrans();
    long duplicates = 0;
    bool stopped = false;
    try
    {
        WxValue agencyValue, unit, year, number;
        long count = 0;
        while (staged.Step())
        {
            if (!Pump(working))
            {
                stopped = true;
                break;
            }
            const std::int64_t key = sqlite3_column_int64(staged.get(), 0);
            ReadValue(staged.get(), 1, agencyValue);
            ReadValue(staged.get(), 2, unit);
            ReadValue(staged.get(), 3, year);
            ReadValue(staged.get(), 4, number);
            if (working)
                working->SetCount(++count);

            repeat.Reset();
            BindValue(repeat, 1, number);
            if (year.kind == WxValue::Null)
                repeat.BindNull(2);
            else
                repeat.Bind(2, Text(year));
            if (agency != 0)
                repeat.Bind(3, static_cast<std::int64_t>(agency));
            else
                BindValue(repeat, 3, agencyValue);
            BindValue(repeat, 4, unit);
            repeat.Bind(5, static_cast<std::int64_t>(storedUpTo));
            if (repeat.Step())
            {
                ++duplicates;
                continue;
            }
            insert.Reset();
            insert.Bind(1, static_cast<std::int64_t>(++lastId));
            insert.Bind(2, key);
            insert.Step();
        }
        staged.reset();
        repeat.reset();
        insert.reset();
        if (!stopped && !Pump(working))
            stopped = true;
        if (ownTransaction)
        {
            if (stopped)
                db.Rollback();
            else
                db.CommitTrans();
        }
    }
    catch (...)
    {
        if (ownTransaction && db.InTransaction())
            db.Rollback();
        throw;
    }
    if (cancelled)
        *cancelled = stopped;
    return stopped ? 0 : duplicates;
}

bool MoveStagedFires(CDatabase& db, platform::Working* working, bool rejectDuplicates,
                     std::FILE* log, FireMoveCounts& counts)
{
    const std::string columns = FireColumnList();
    CStatement staged =
        db.Prepare("SELECT " + columns + " FROM temp.[cvrTempFire] ORDER BY [FireID],[FireNumber]");
    CStatement find = db.Prepare(
        "SELECT [FireID] FROM main.[Fire] WHERE [FireNumber] IS ?1 AND +[Year] IS ?2 AND "
        "+[AgencyID] IS ?3 AND +[RegionID] IS ?4 AND (?5 IS NULL OR +[UnitID] = ?5) "
        "ORDER BY [FireID] LIMIT 1");
    CStatement insert = db.Prepare("INSERT INTO main.[Fire] (" + columns + ") VALUES (" +
                                   Placeholders(1, kFireColumnCount) + ")");
    // An update writes every non-null value of the row and keeps the stored one elsewhere.
    std::string set;
    for (int c = 1; c < kFireColumnCount; ++c)
    {
        const std::string name =
            std::string("[") + kFireColumnNames[static_cast<std::size_t>(c)] + "]";
        if (!set.empty())
            set += ",";
        set += name + "=COALESCE(?" + std::to_string(c + 1) + "," + name + ")";
    }
    CStatement update = db.Prepare("UPDATE main.[Fire] SET " + set + " WHERE [FireID] = ?1");

    FireRow row;
    long count = 0;
    while (staged.Step())
    {
        if (!Pump(working))
            return false;
        for (int c = 0; c < kFireColumnCount; ++c)
            ReadValue(staged.get(), c, row[static_cast<std::size_t>(c)]);
        if (working)
            working->SetCount(++count);

        find.Reset();
        BindValue(find, 1, row[kFireNumber]);
        BindValue(find, 2, row[kFireYear]);
        BindValue(find, 3, row[kFireAgencyID]);
        BindValue(find, 4, row[kFireRegionID]);
        BindValue(find, 5, row[kFireUnitID]);
        if (!find.Step())
        {
            insert.Reset();
            for (int c = 0; c < kFireColumnCount; ++c)
                BindValue(insert, c + 1, row[static_cast<std::size_t>(c)]);
            insert.Step();
            ++counts.appended;
            continue;
        }
        const std::int64_t storedId = sqlite3_column_int64(find.get(), 0);
        find.Reset();
        if (rejectDuplicates)
        {
            int y = 0, m = 0, d = 0;
            if (row[kFireDiscovery].kind == WxValue::Text)
                std::sscanf(row[kFireDiscovery].s.c_str(), "%d-%d-%d", &y, &m, &d);
            if (log)
                std::fprintf(log, "\tDuplicate record rejected  Date: %d/%d/%d FireNumber: %s\n", m,
                             d, y, Text(row[kFireNumber]).c_str());
            ++counts.duplicates;
            continue;
        }
        update.Reset();
        update.Bind(1, storedId);
        for (int c = 1; c < kFireColumnCount; ++c)
            BindValue(update, c + 1, row[static_cast<std::size_t>(c)]);
        update.Step();
        ++counts.updated;
    }
    return true;
}
