// Upgrade of the climatology-variable rows and season bins: orphan bins removed, user variables
// moved out of the ids of the newer computed variables, definitions of variables 33 to 45.
#include "db/Upgrade.h"

#include "db/Database.h"
#include "db/SchemaSql.h"

namespace upgrade
{

namespace
{

struct VariableDef
{
    int varId;
    const char* name;
    const char* shortName;
    double binSize;
    int optionType;
    int cp1;
    int cp2;
};

constexpr VariableDef kDefs[] = {
    {33, "Gust Direction", "GustDir", 1.0, 0, 75, 90},
    {34, "Gust Speed", "GustSpd", 5.0, 0, 75, 90},
    {35, "Solar Radiation", "SolRad", 20.0, 0, 75, 90},
    {36, "Wet Flag", "WetFlag", 1.0, 0, 50, 50},
    {37, "Dew Point Temperature", "DPT", 1.0, 0, 90, 95},
    {38, "Vapor Pressure Deficit Max", "VPDmax", 100.0, 0, 90, 95},
    {39, "Vapor Pressure Deficit Avg", "VPDavg", 100.0, 0, 90, 95},
    {40, "Live Fuel Index", "LFI", 1.0, 0, 90, 95},
    {41, "Wind Azimuth", "WindAzi", 1.0, 0, 75, 90},
    {42, "Hourly Precip", "HourPcp", 1.0, 0, 75, 90},
    {43, "LFI HerbFM", "LFIH", 1.0, 1, 90, 95},
    {44, "LFI WoodyFM", "LFIW", 1.0, 1, 90, 95},
    {45, "Fosberg FWI", "FFWI", 1.0, 0, 90, 95},
};

std::vector<schema_sql::Value> DefValues(const VariableDef& d)
{
    return {std::string(d.name),        std::string(d.shortName), std::int64_t{d.varId}, d.binSize,
            std::int64_t{d.optionType}, std::int64_t{d.cp1},      std::int64_t{d.cp2}};
}

} // namespace

void PurgeSeasonBins(CDatabase& db)
{
    // A bins row whose VarID has no options row goes (a NULL VarID matches none).
    db.ExecuteSQL("DELETE FROM [cvrSeasonBins] WHERE NOT EXISTS (SELECT 1 FROM "
                  "[cvrClimateOptions] c WHERE c.[VarID] = [cvrSeasonBins].[VarID])");
}

void UpgradeClimateOptionsTable(CDatabase& db)
{
    using schema_sql::AsInt;
    schema_sql::Transaction tx(db);

    // Part one: user variables stored at 34..45 move to free ids from 46 up.
    std::int64_t next = 46;
    if (auto top = schema_sql::QueryValue(db, "SELECT MAX([VarID]) FROM [cvrUserVars]");
        top && !schema_sql::IsNull(*top) && AsInt(*top) > 45)
        next = AsInt(*top) + 1;
    const auto users = schema_sql::Query(
        db, "SELECT rowid, [VarID] FROM [cvrUserVars] WHERE [VarID] > 33 AND [VarID] <= 45 "
            "ORDER BY [VarID], rowid");
    for (const auto& u : users)
    {
        const std::int64_t d = AsInt(u[1]);
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrSeasonBins] SET [VarID]=? WHERE rowid=(SELECT rowid "
                                 "FROM [cvrSeasonBins] WHERE [VarID]=? ORDER BY rowid LIMIT 1)",
                                 {next, d});
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrClimateOptions] SET [VarID]=? WHERE rowid=(SELECT "
                                 "rowid FROM [cvrClimateOptions] WHERE [VarID]=? ORDER BY rowid "
                                 "LIMIT 1)",
                                 {next, d});
        schema_sql::ExecuteBound(db, "UPDATE [cvrUserVars] SET [VarID]=? WHERE rowid=?",
                                 {next, AsInt(u[0])});
        ++next;
    }

    // Part two: the definitions of the computed variables 33..45 and their bins rows.
    bool row37 = false;
    bool row41 = false;
    for (const VariableDef& def : kDefs)
    {
        const int k = def.varId;
        const auto rows = schema_sql::Query(
            db,
            "SELECT rowid, [Variable Name] FROM [cvrClimateOptions] WHERE [VarID]=? "
            "ORDER BY rowid LIMIT 1",
            {std::int64_t{k}});
        const bool skip = (k == 40 && row37) || (k == 42 && row41);
        if (rows.empty())
        {
            if (!skip)
                schema_sql::ExecuteBound(
                    db,
                    "INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                    "[BinSize],[OptionType],[CriticalPercentile],[CriticalPercentile2],"
                    "[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
                    "[Data Count],[Daily List]) VALUES (?,?,?,?,?,?,?,0,0,0,0,0,0,0)",
                    DefValues(def));
        }
        else if (schema_sql::AsText(rows[0][1]) == def.name) // exact, case counts
        {
            if (k == 37)
                row37 = true;
            if (k == 41)
                row41 = true;
        }
        else if (!skip)
        {
            auto values = DefValues(def);
            values.emplace_back(AsInt(rows[0][0]));
            schema_sql::ExecuteBound(
                db,
                "UPDATE [cvrClimateOptions] SET [Variable Name]=?,[ShortName]=?,[VarID]=?,"
                "[BinSize]=?,[OptionType]=?,[CriticalPercentile]=?,[CriticalPercentile2]=?,"
                "[Stats Table]=0,[Stats Graph]=0,[Daily Freqs]=0,[Period Mins]=0,"
                "[Period Maxs]=0,[Data Count]=0,[Daily List]=0 WHERE rowid=?",
                values);
        }
        if (!schema_sql::QueryValue(db, "SELECT 1 FROM [cvrSeasonBins] WHERE [VarID]=? LIMIT 1",
                                    {std::int64_t{k}}))
            schema_sql::ExecuteBound(db, "INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (?)",
                                     {std::int64_t{k}});
    }
    tx.Commit();
}

} // namespace upgrade
