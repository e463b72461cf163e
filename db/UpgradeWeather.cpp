// Upgrade of the weather-observation and station tables, and the recomputation of the
// observation hour and the daily-record mark over every observation.
#include "db/Upgrade.h"

#include <cctype>
#include <algorithm>
#include <memory>
#include <set>

#include "db/Database.h"
#include "db/SchemaSql.h"
#include "platform/Platform.h"

namespace upgrade
{

namespace
{

const char* const kIntegrityMessage =
    "To ensure the integrity of this database, the CVR4 upgrade routine needs to run completely.";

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

// Lets the window breathe; a Cancel is answered with the integrity message and cleared.
void PumpIgnoringCancel(platform::Working* working)
{
    if (!working)
        return;
    working->Pump();
    if (working->Cancelled())
    {
        platform::Get().Message(kIntegrityMessage, "Corvath", platform::Buttons::Ok,
                                platform::Icon::None);
        working->Reset();
    }
}

// Returns false when the master could not be connected (the driver's message was shown).
bool CopyStationsFromMaster(CDatabase& db, platform::Working* working,
                            const std::filesystem::path& master, bool wrccMissing,
                            bool regSchedMissing, bool nesdisMissing)
{
    std::unique_ptr<CDatabase> mdb;
    try
    {
        mdb = schema_sql::OpenReadOnly(master);
    }
    catch (const schema_sql::Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }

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
    auto indexOf = [&](const char* name) -> long {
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
        }
        else
        {
            const std::pair<const char*, bool> fill[] = {
                {"WRCC_ID", wrccMissing}, {"RegSchedObs", regSchedMissing},
                {"NESDIS_ID", nesdisMissing}};
            for (const auto& [name, missing] : fill)
            {
                const long k = indexOf(name);
                if (missing && k >= 0)
                    schema_sql::ExecuteBound(
                        db, std::string("UPDATE [WxStation] SET [") + name + "]=? WHERE [StationID]=?",
                        {row[static_cast<std::size_t>(k)], id});
            }
            for (const char* date : {"GreenJulian", "FreezeJulian"})
                if (local.count(Lower(date)))
                    schema_sql::ExecuteBound(
                        db,
                        std::string("UPDATE [WxStation] SET [") + date +
                            "]=NULL WHERE [StationID]=? AND [" + date + "] IS NOT NULL AND " +
                            InvalidDateSql(std::string("[") + date + "]"),
                        {id});
        }
        PumpIgnoringCancel(working);
    }
    tx.Commit();
    return true;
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
        {"DailyObs", "SHORT", 2},
    };
    std::vector<std::string> names;
    for (const Def& d : defs)
        names.emplace_back(d.name);
    const auto present = DetectColumns(db, "WxObs", names);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (present[i])
            continue;
        TryExecute(db, std::string("ALTER TABLE [WxObs] ADD [") + defs[i].name + "] " + defs[i].type);
        if (i + 1 == names.size())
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
    const auto present =
        DetectColumns(db, "WxStation",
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
        std::error_code ec;
        if (!std::filesystem::exists(master, ec))
        {
            platform::Get().Message("Error: Master Database does not exist:\n" + master.string(),
                                    "Corvath", platform::Buttons::Ok, platform::Icon::None);
            return;
        }
        // A master that could not be connected was reported; the defaults then wait too.
        if (!CopyStationsFromMaster(db, working, master, wrccMissing, regSchedMissing,
                                    nesdisMissing))
            return;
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

long FillObservationHours(CDatabase& db, platform::Working* working)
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
    // The hour of a stored date-time text, or of an OLE date number's fraction of a day; -1 for
    // anything that is not a date. Only rows whose hour changes are written.
    const std::string hourExpr =
        "CASE typeof([ObsDate]) "
        "WHEN 'text' THEN coalesce(CAST(strftime('%H', [ObsDate]) AS INTEGER), -1) "
        "WHEN 'real' THEN CAST((abs([ObsDate]) - CAST(abs([ObsDate]) AS INTEGER)) * 24.0 + "
        "0.5 / 3600.0 AS INTEGER) % 24 "
        "WHEN 'integer' THEN 0 ELSE -1 END";
    schema_sql::Transaction tx(db);
    db.ExecuteDirect("UPDATE WXObs SET Hour = " + hourExpr + " WHERE Hour IS NOT (" + hourExpr + ")");
    tx.Commit();
    if (working)
    {
        working->SetCount(n);
        working->SetProgress(100);
        working->Pump();
    }
    return n;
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
    // The daily-record rule: an "O" row, or an "R" row at the station's regular hour that
    // carries a state of weather (a type padded with blanks counts as its letter).
    const std::string markExpr =
        "CASE WHEN upper(rtrim(ObsType, ' ')) = 'O' THEN 1 "
        "WHEN upper(rtrim(ObsType, ' ')) = 'R' AND Hour IS NOT NULL AND ?1 IS NOT NULL AND "
        "Hour = ?1 AND SOW IS NOT NULL THEN 1 ELSE 0 END";
    CStatement update = db.Prepare("UPDATE WXObs SET DailyObs = " + markExpr +
                                   " WHERE StationID = ?2 AND DailyObs IS NOT (" + markExpr + ")");
    schema_sql::Transaction tx(db);
    long done = 0;
    const long total = static_cast<long>(stations.size());
    for (const auto& s : stations)
    {
        if (working)
        {
            working->Pump();
            if (working->Cancelled())
                break;
        }
        update.Reset();
        if (schema_sql::IsNull(s[1]))
            update.BindNull(1);
        else
            update.Bind(1, static_cast<std::int64_t>(schema_sql::AsInt(s[1])));
        update.Bind(2, schema_sql::AsText(s[0]));
        update.Step();
        ++done;
        if (working && total > 0)
            working->SetProgress(static_cast<int>(done * 100 / total));
    }
    tx.Commit();
}

} // namespace upgrade
