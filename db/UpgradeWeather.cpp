// Upgrade of the weather-observation and station tables, and the recomputation of the
// observation hour and the daily-record mark over every observation.
#include "db/DayRain.h"
#include "db/Upgrade.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include <sqlite3.h>

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/SchemaSql.h"
#include "db/WxDerive.h"
#include "db/WxSet.h"
#include "platform/Platform.h"

namespace upgrade
{

namespace
{

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True (SQL) when a date column holds no valid date-time: NULL, or text that is not a date.
std::string InvalidDateSql(const std::string& column)
{
    return "(" + column + " IS NULL OR (typeof(" + column + ")='text' AND julianday(" + column +
           ") IS NULL))";
}

// Throws schema_sql::Error when the master cannot be read: the step is not done in part.
void CopyStationsFromMaster(CDatabase& db, UpgradeFlags& flags, platform::Working* working,
                            const std::filesystem::path& master, bool wrccMissing,
                            bool regSchedMissing, bool nesdisMissing)
{
    std::unique_ptr<CDatabase> mdb = schema_sql::OpenReadOnly(master);

    // The columns both tables have; a new station takes every one of them except the three
    // that the copy leaves to the user.
    std::set<std::string> local;
    for (const auto& c : schema_sql::Columns(db, "WxStation"))
        local.insert(Lower(c.name));
    std::vector<std::string> cols;
    for (const auto& c : schema_sql::Columns(*mdb, "WxStation"))
    {
        const std::string l = Lower(c.name);
        if (local.count(l) && l != "usestick" && l != "usedormant" && l != "dormantjulian")
            cols.push_back(c.name);
    }
    std::string select = "SELECT ";
    std::string insert = "INSERT INTO [WxStation] (";
    std::string marks;
    std::size_t idIndex = 0;
    for (std::size_t i = 0; i < cols.size(); ++i)
    {
        select += (i ? ",[" : "[") + cols[i] + "]";
        insert += (i ? ",[" : "[") + cols[i] + "]";
        marks += i ? ",?" : "?";
        if (Lower(cols[i]) == "stationid")
            idIndex = i;
    }
    select += " FROM [WxStation] ORDER BY [StationID]";
    insert += ") VALUES (" + marks + ")";
    auto indexOf = [&](const char* name) -> long
    {
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (Lower(cols[i]) == Lower(name))
                return static_cast<long>(i);
        return -1;
    };

    if (working)
        working->SetMessage("Copying station list from master DB to working DB...");
    const auto rows = schema_sql::Query(*mdb, select);
    const long n = static_cast<long>(rows.size());
    const long step = std::max(1L, n / 25);

    const bool hasObservations = db.TableExists("WXObs");
    schema_sql::Transaction tx(db);
    long i = 0;
    long count = 0;
    int percent = 0;
    for (const auto& row : rows)
    {
        ++i;
        const schema_sql::Value& id = row[idIndex];
        if (working)
        {
            if (i % 10 == 0)
                working->SetCount(count += 10);
            if (i % step == 0)
                working->SetProgress(++percent);
        }
        const bool exists = schema_sql::QueryValue(
                                db, "SELECT 1 FROM [WxStation] WHERE [StationID]=? LIMIT 1", {id})
                                .has_value();
        if (!exists)
        {
            schema_sql::ExecuteBound(db, insert, row);
            if (hasObservations &&
                schema_sql::QueryValue(db, "SELECT 1 FROM [WXObs] WHERE [StationID]=? LIMIT 1",
                                       {id})
                    .has_value())
                flags.stationsPlaced.push_back(schema_sql::AsText(id));
        }
        else
        {
            const std::pair<const char*, bool> fill[] = {{"WRCC_ID", wrccMissing},
                                                         {"RegSchedObs", regSchedMissing},
                                                         {"NESDIS_ID", nesdisMissing}};
            for (const auto& [name, missing] : fill)
            {
                const long k = indexOf(name);
                if (missing && k >= 0)
                    schema_sql::ExecuteBound(db,
                                             std::string("UPDATE [WxStation] SET [") + name +
                                                 "]=? WHERE [StationID]=?",
                                             {row[static_cast<std::size_t>(k)], id});
            }
            for (const char* date : {"GreenJulian", "FreezeJulian"})
                if (local.count(Lower(date)))
                    schema_sql::ExecuteBound(db,
                                             std::string("UPDATE [WxStation] SET [") + date +
                                                 "]=NULL WHERE [StationID]=? AND [" + date +
                                                 "] IS NOT NULL AND " +
                                                 InvalidDateSql(std::string("[") + date + "]"),
                                             {id});
        }
        PumpRefusingCancel(working);
    }
    tx.Commit();
}

} // namespace

void UpgradeWxObsTable(CDatabase& db, UpgradeFlags& flags)
{
    struct Def
    {
        const char* name;
        const char* type;
        int flag; // 0 none, 1 needsUpgrade, 2 weatherRecalc
    };
    static const Def defs[] = {
        {"SolarRadiation", "INTEGER", 1}, {"WetFlag", "INTEGER", 1},   {"GustDir", "INTEGER", 1},
        {"GustSpd", "INTEGER", 1},        {"HourlyPrecip", "REAL", 1}, {"SR_SOW", "INTEGER", 0},
        {"SR_WetFlag", "INTEGER", 0},     {"SnowFlag", "INTEGER", 0},  {"Hour", "INTEGER", 2},
        {"DailyObs", "SHORT", 2},         {"PrecipTotal", "REAL", 1},
    };
    std::vector<std::string> names;
    for (const Def& d : defs)
        names.emplace_back(d.name);
    const auto present = DetectColumns(db, "WxObs", names);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (present[i])
            continue;
        const bool added = TryExecute(db, std::string("ALTER TABLE [WxObs] ADD [") + defs[i].name +
                                              "] " + defs[i].type);
        // Derived columns that came in empty are filled for every station later in the open.
        if (added && names[i] == "HourlyPrecip")
            flags.hourlyPrecipAdded = true;
        if (added && (names[i] == "SR_SOW" || names[i] == "SR_WetFlag"))
            flags.stateOfWeatherAdded = true;
        if (added && names[i] == "PrecipTotal")
            flags.dayRainRecounted = true;
        if (names[i] == "DailyObs")
            TryExecute(db, "CREATE INDEX [DailyObs] ON WxObs([DailyObs] ASC)");
        if (defs[i].flag == 1)
            flags.needsUpgrade = true;
        else if (defs[i].flag == 2)
            flags.weatherRecalc = true;
    }
    // Unguarded probe: no observation marked as a daily record asks for the recomputation.
    if (!schema_sql::QueryValue(db, "SELECT 1 FROM [WXObs] WHERE [DailyObs]=1 LIMIT 1"))
        flags.weatherRecalc = true;
}

void UpgradeWxStationTable(CDatabase& db, UpgradeFlags& flags, platform::Working* working,
                           const std::filesystem::path& master)
{
    bool latDouble = true;
    bool lonDouble = true;
    for (const CatalogColumn& c : ReadCatalog(db, "WxStation"))
    {
        const std::string l = Lower(c.name);
        if (l == "latdegrees" && c.dataType != 8)
            latDouble = false;
        if (l == "londegrees" && c.dataType != 8)
            lonDouble = false;
    }
    const auto present = DetectColumns(
        db, "WxStation",
        {"UseStick", "UseDormant", "DormantJulian", "RegSchedObs", "NESDIS_ID", "WRCC_ID"});
    if (!latDouble)
    {
        TryExecute(db, "ALTER TABLE [WxStation] ALTER COLUMN [LatDegrees] DOUBLE");
        flags.needsUpgrade = true;
    }
    if (!lonDouble)
    {
        TryExecute(db, "ALTER TABLE [WxStation] ALTER COLUMN [LonDegrees] DOUBLE");
        flags.needsUpgrade = true;
    }
    static const char* const adds[] = {
        "ALTER TABLE [WxStation] ADD [UseStick] INTEGER",
        "ALTER TABLE [WxStation] ADD [UseDormant] INTEGER",
        "ALTER TABLE [WxStation] ADD [DormantJulian] DATETIME",
        "ALTER TABLE [WxStation] ADD [RegSchedObs] INTEGER",
        "ALTER TABLE [WxStation] ADD [NESDIS_ID] CHAR(8)",
        "ALTER TABLE [WxStation] ADD [WRCC_ID] CHAR(4)",
    };
    for (std::size_t i = 0; i < 6; ++i)
        if (!present[i])
        {
            TryExecute(db, adds[i]);
            flags.needsUpgrade = true;
        }

    const bool regSchedMissing = !present[3];
    const bool nesdisMissing = !present[4];
    const bool wrccMissing = !present[5];
    if (wrccMissing || regSchedMissing || nesdisMissing)
    {
        if (working)
            working->SetMessage("Initializing master database...");
        platform::BusyCursor busy;
        // Without the master the added columns would stay empty for good (the next open finds
        // them there): the step, and with it the open, ends.
        std::error_code ec;
        if (!std::filesystem::exists(master, ec))
            throw schema_sql::Error("Error: Master Database does not exist:\n" + master.string());
        CopyStationsFromMaster(db, flags, working, master, wrccMissing, regSchedMissing,
                               nesdisMissing);
    }

    // Station defaults, at every open.
    schema_sql::Transaction tx(db);
    db.ExecuteSQL("UPDATE [WxStation] SET [GreenJulian]='2008-01-01 13:00:00' WHERE " +
                  InvalidDateSql("[GreenJulian]"));
    db.ExecuteSQL("UPDATE [WxStation] SET [FreezeJulian]='2008-12-31 13:00:00' WHERE " +
                  InvalidDateSql("[FreezeJulian]"));
    db.ExecuteSQL("UPDATE [WxStation] SET [RegSchedObs]=13 WHERE [RegSchedObs] IS NULL");
    tx.Commit();
}

namespace
{

// The hour of an ObsDate value as the observation record set reads it: a stored date-time text
// (in the stored form or another form of date and time), or an OLE date number; -1 when it holds
// no valid date.
int ObsHour(sqlite3_value* v)
{
    switch (sqlite3_value_type(v))
    {
    case SQLITE_TEXT:
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const auto length = static_cast<std::size_t>(sqlite3_value_bytes(v));
        COleDateTime d = COleDateTime::FromIsoText(text, length);
        if (!d.IsValid())
            d.ParseDateTime(std::string(text, length));
        return d.IsValid() ? d.GetHour() : -1;
    }
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
    {
        const COleDateTime d(sqlite3_value_double(v));
        return d.GetHour();
    }
    default:
        return -1;
    }
}

// corvath_obs_hour(ObsDate)
void ObsHourFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, ObsHour(argv[0]));
}

// corvath_daily_mark(ObsType, hour, SOW, regular hour): the daily-record rule of the record set.
void DailyMarkFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const char* type = sqlite3_value_type(argv[0]) == SQLITE_NULL
                           ? nullptr
                           : reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (sqlite3_value_type(argv[3]) == SQLITE_NULL)
    {
        // No regular hour: only daily observations count.
        sqlite3_result_int(ctx, wxderive::DailyObsValue(type, std::nullopt, false, 0));
        return;
    }
    const std::optional<long> hour =
        sqlite3_value_type(argv[1]) == SQLITE_NULL
            ? std::nullopt
            : std::optional<long>(static_cast<long>(sqlite3_value_int64(argv[1])));
    sqlite3_result_int(
        ctx, wxderive::DailyObsValue(type, hour, sqlite3_value_type(argv[2]) != SQLITE_NULL,
                                     static_cast<long>(sqlite3_value_int64(argv[3]))));
}

void RegisterPassFunctions(CDatabase& db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db.Handle(), "corvath_obs_hour", 1, flags, nullptr, ObsHourFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db.Handle(), "corvath_daily_mark", 4, flags, nullptr,
                               DailyMarkFunction, nullptr, nullptr, nullptr);
}

void BindRegularHour(CStatement& st, const schema_sql::Value& regSchedObs)
{
    if (schema_sql::IsNull(regSchedObs))
        st.BindNull(1);
    else
        st.Bind(1, static_cast<std::int64_t>(schema_sql::AsInt(regSchedObs)));
}

} // namespace

long FillHoursAndDailyObs(CDatabase& db, platform::Working* working)
{
    if (working)
    {
        working->Reset();
        working->SetMessage("Checking WxObs table...");
    }
    platform::BusyCursor busy;
    auto count = schema_sql::QueryValue(db, "SELECT COUNT(*) FROM [WXObs]");
    const long n = count ? static_cast<long>(schema_sql::AsInt(*count)) : 0;
    if (n == 0)
        return 0;

    RegisterPassFunctions(db);
    const auto stations = schema_sql::Query(
        db, "SELECT [StationID], [RegSchedObs] FROM [WxStation] ORDER BY [StationID]");
    const std::string hour = "corvath_obs_hour(ObsDate)";
    const std::string mark = "corvath_daily_mark(ObsType, " + hour + ", SOW, ?1)";
    // Rows of an upgraded table are all written; otherwise only those whose values change.
    const bool bulk =
        schema_sql::QueryValue(db, "SELECT 1 FROM WXObs WHERE Hour IS NULL OR DailyObs IS NULL "
                                   "LIMIT 1")
            .has_value();
    // One pass writes each station's rows once: the hour and the mark that reads it.
    CStatement both = db.Prepare(
        "UPDATE WXObs SET Hour = " + hour + ", DailyObs = " + mark + " WHERE StationID = ?2" +
        (bulk ? std::string() : " AND (Hour IS NOT " + hour + " OR DailyObs IS NOT " + mark + ")"));
    schema_sql::Transaction tx(db);
    // When the pass rewrites a large table (an upgrade: the new columns are empty), the indexes
    // on the two columns are dropped and built again afterwards, which is several times faster
    // than moving every row within them.
    std::vector<std::string> rebuild;
    if (n >= 100000 && bulk)
    {
        const auto indexes = schema_sql::Query(
            db, "SELECT DISTINCT m.name, m.sql FROM sqlite_master m, pragma_index_info(m.name) i "
                "WHERE m.type = 'index' AND m.tbl_name = 'WXObs' COLLATE NOCASE AND m.sql IS NOT "
                "NULL AND "
                "i.name IN ('Hour', 'DailyObs')");
        for (const auto& ix : indexes)
        {
            std::string name = schema_sql::AsText(ix[0]);
            for (std::size_t q = name.find('"'); q != std::string::npos; q = name.find('"', q + 2))
                name.insert(q, 1, '"');
            db.ExecuteDirect("DROP INDEX \"" + name + "\"");
            rebuild.push_back(schema_sql::AsText(ix[1]));
        }
    }
    long done = 0;
    const long total = static_cast<long>(stations.size());
    if (working)
        working->SetMessage("CVR v4.2: Updating DailyObs field for Wx records.");
    // The pass runs whole: a station left without its marks would have no daily records, and
    // nothing would mark them later.
    for (const auto& s : stations)
    {
        PumpRefusingCancel(working);
        both.Reset();
        BindRegularHour(both, s[1]);
        both.Bind(2, schema_sql::AsText(s[0]));
        both.Step();
        ++done;
        if (working && total > 0)
            working->SetProgress(static_cast<int>(done * 100 / total));
    }
    // Every row has its hour, also the rows of stations that are not in the station table.
    db.ExecuteDirect("UPDATE WXObs SET Hour = " + hour + " WHERE Hour IS NOT " + hour +
                     " AND (StationID IS NULL OR StationID NOT IN (SELECT StationID FROM "
                     "WxStation))");
    for (const std::string& sql : rebuild)
        db.ExecuteDirect(sql);
    tx.Commit();
    if (working)
        working->SetCount(n);
    return n;
}

void ForEveryStation(CDatabase& db, platform::Working* working, const std::string& message,
                     const std::function<void(const std::string& stationId)>& derive)
{
    const auto stations =
        schema_sql::Query(db, "SELECT [StationID] FROM [WxStation] ORDER BY [StationID]");
    if (working)
    {
        working->Reset();
        working->SetMessage(message);
    }
    platform::BusyCursor busy;
    schema_sql::Transaction tx(db);
    long done = 0;
    for (const auto& s : stations)
    {
        PumpRefusingCancel(working);
        if (!schema_sql::IsNull(s[0]))
            derive(schema_sql::AsText(s[0]));
        ++done;
        if (working)
            working->SetProgress(static_cast<int>(done * 100 / static_cast<long>(stations.size())));
    }
    tx.Commit();
}

void RecountDayRain(CDatabase& db, platform::Working* working)
{
    if (working)
    {
        working->Reset();
        working->SetMessage("Counting the rain of 24 hours from the hourly rain...");
    }
    platform::BusyCursor busy;
    schema_sql::Transaction tx(db);
    PumpRefusingCancel(working);
    dayrain::ApplyAll(db);
    PumpRefusingCancel(working);
    tx.Commit();
}

void NoteDayRain(CDatabase& db, ValueChanges& changes)
{
    if (ReadCatalog(db, "WXObs").empty() || DetectColumns(db, "WXObs", {"PrecipTotal"})[0] ||
        !DetectColumns(db, "WXObs", {"HourlyPrecip"})[0])
        return;
    const auto hourly =
        schema_sql::QueryValue(db, "SELECT count(*) FROM [WXObs] WHERE [HourlyPrecip] IS NOT NULL");
    if (!hourly || schema_sql::AsInt(*hourly) == 0)
        return;
    changes.push_back(
        "The precipitation amount and duration of the observations of stations that read hourly "
        "(" +
        std::to_string(schema_sql::AsInt(*hourly)) +
        " rows with an hourly precipitation) become the rain and wet hours of the 24 hours "
        "ending at each, counted from the hourly precipitation; a gauge's running totals stored "
        "as amounts are not kept.");
}

void FillHourlyPrecip(CDatabase& db, platform::Working* working, bool totalsInAmounts)
{
    // A table of the release that kept the gauge's running totals as the hourly readings'
    // amounts: those readings' totals are kept as such first (a reading with another row of its
    // station within half a day; a daily archive's "R" reading holds the rain of its day).
    if (totalsInAmounts)
        db.ExecuteDirect(
            "UPDATE [WXObs] SET [PrecipTotal] = [PPTAMT] WHERE [PPTAMT] IS NOT NULL AND "
            "upper(substr([ObsType], 1, 1)) = 'R' AND EXISTS (SELECT 1 FROM [WXObs] AS [n] WHERE "
            "[n].[StationID] = [WXObs].[StationID] AND [n].[ObsDate] > strftime('%Y-%m-%d "
            "%H:%M:%S', [WXObs].[ObsDate], '-12 hours') AND [n].[ObsDate] < strftime('%Y-%m-%d "
            "%H:%M:%S', [WXObs].[ObsDate], '+12 hours') AND [n].rowid <> [WXObs].rowid)");
    ForEveryStation(db, working, "Calculating hourly precipitation...",
                    [&db](const std::string& station)
                    {
                        CWxSet set(&db);
                        set.m_strFilter = "[StationID] = " + SqlQuote(station);
                        set.m_strSort = "[ObsDate]";
                        set.Open();
                        // Only the column the open added is filled: a row that holds an
                        // hourly rain keeps it.
                        COleDateTime start;
                        set.ComputeHourlyPrecip(start, {}, true);
                        set.Close();
                    });
}

void RecalcDailyObs(CDatabase& db, platform::Working* working)
{
    const auto stations = schema_sql::Query(
        db, "SELECT [StationID], [RegSchedObs] FROM [WxStation] ORDER BY [StationID]");
    if (working)
    {
        working->Reset();
        working->SetMessage("CVR v4.2: Updating DailyObs field for Wx records.");
    }
    RegisterPassFunctions(db);
    const std::string mark = "corvath_daily_mark(ObsType, Hour, SOW, ?1)";
    CStatement update = db.Prepare("UPDATE WXObs SET DailyObs = " + mark +
                                   " WHERE StationID = ?2 AND DailyObs IS NOT " + mark);
    schema_sql::Transaction tx(db);
    long done = 0;
    const long total = static_cast<long>(stations.size());
    for (const auto& s : stations)
    {
        PumpRefusingCancel(working);
        update.Reset();
        BindRegularHour(update, s[1]);
        update.Bind(2, schema_sql::AsText(s[0]));
        update.Step();
        ++done;
        if (working && total > 0)
            working->SetProgress(static_cast<int>(done * 100 / total));
    }
    tx.Commit();
}

} // namespace upgrade
