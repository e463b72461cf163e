#include "support_open.h"

#include <gtest/gtest.h>

namespace open_test
{

std::filesystem::path TemplatePath()
{
    return std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr";
}

std::filesystem::path NewUserDatabase(const schema_test::ScratchFolder& folder,
                                      const std::string& name)
{
    const auto target = folder / name;
    std::filesystem::copy_file(TemplatePath(), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

std::unique_ptr<CDatabase> Connect(const std::filesystem::path& file)
{
    return schema_sql::Open(file, false);
}

void MakeOlderLayout(const std::filesystem::path& file)
{
    auto db = Connect(file);
    auto direct = [&](const std::string& sql) { db->ExecuteDirect(sql); };
    auto access = [&](const std::string& sql) { db->ExecuteSQL(sql); };

    for (const char* t :
         {"cvrRuns", "cvrRunDescription", "cvrRunClimateOptions", "cvrRunFireAssociations",
          "cvrRunFireOptions", "cvrRunWxStation", "cvrLFI", "cvrReports", "cvrRunOptions",
          "cvrReportOptions", "cvrBatch", "cvrBatchRuns", "cvrBatchOptions", "cvrRunPocketCard",
          "cvrCandidates", "cvrFireRisk", "cvrSowOptions"})
        direct(std::string("DROP TABLE IF EXISTS ") + t);

    // cvrInit of the older layout: no StartUpDay, FFMC, DMC, DC.
    direct("DROP TABLE IF EXISTS cvrInit");
    access("CREATE TABLE [cvrInit] ([SIG_Station] CHAR(20),[Year] INTEGER,[GreenJulian] DATETIME,"
           "[StartKBDI] INTEGER,[Start1000] REAL,[Enabled] YESNO NOT NULL)");
    direct("INSERT INTO cvrInit (SIG_Station, Year, GreenJulian, Enabled) VALUES "
           "('AAAAAA', 2001, '2001-04-15 13:00:00', 1)");

    // Weather observations without the eleven newer columns.
    direct("DROP INDEX IF EXISTS WXObs_DailyObs");
    for (const char* c : {"SolarRadiation", "WetFlag", "GustDir", "GustSpd", "HourlyPrecip",
                          "SR_SOW", "SR_WetFlag", "SnowFlag", "Hour", "DailyObs", "PrecipTotal"})
        direct(std::string("ALTER TABLE WXObs DROP COLUMN ") + c);
    direct("INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW, Temp) VALUES "
           "('100101', '2001-06-01 13:00:00', 'O', 0, 80),"
           "('100101', '2001-06-01 14:00:00', 'R', 1, 82),"
           "('100202', '2001-06-01 13:00:00', 'R', 2, 70),"
           "('100202', '2001-06-01 13:30:00', 'R', NULL, 71),"
           "('100202', 'not a date', 'R', 2, 60)");

    // Stations: single-precision coordinates, no newer columns.
    for (const char* c :
         {"WRCC_ID", "UseStick", "UseDormant", "DormantJulian", "RegSchedObs", "NESDIS_ID"})
        direct(std::string("ALTER TABLE WxStation DROP COLUMN ") + c);
    access("ALTER TABLE [WxStation] ALTER COLUMN [LatDegrees] SINGLE");
    direct("INSERT INTO WxStation (StationID, Name, LatDegrees, GreenJulian) VALUES "
           "('100101', 'First', 45.5, NULL), ('100202', 'Second', 46.25, 'garbage')");

    // Fires: no site columns, a ten-character FireNumber holding padded numbers, no indexes.
    for (const char* i : {"Fire_iyear", "Fire_iFireNumber", "Fire_iStatisticalCause"})
        direct(std::string("DROP INDEX IF EXISTS ") + i);
    for (const char* c : {"Slope", "Elevation", "Aspect", "FuelModel", "FireType"})
        direct(std::string("ALTER TABLE Fire DROP COLUMN ") + c);
    access("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(10)");
    direct("INSERT INTO Fire (FireID, FireNumber, GeneralCause, StatisticalCause) VALUES "
           "(1, '  A17 ', 5, 2), (2, 'B2', 0, 9), (3, ' C3', 4, 4)");

    // Option tables of the older layout.
    for (const char* c :
         {"AutoSave", "AutoSaveWidth", "AutoSaveHeight", "AutoSaveFileType", "AutoSaveLocation"})
        direct(std::string("ALTER TABLE cvrGraphOptions DROP COLUMN ") + c);
    for (const char* c : {"Conditional", "CauseFlag"})
        direct(std::string("ALTER TABLE cvrFireOptions DROP COLUMN ") + c);
    direct("DROP TABLE cvrOpts");
    access("CREATE TABLE [cvrOpts] ([CP1] INTEGER,[CP1Color] INTEGER,[CP2] INTEGER,"
           "[CP2Color] INTEGER,[RunSaveOn] INTEGER,[PctWxVarID] INTEGER,[MaxMissWx] INTEGER,"
           "[LastGfxFmt] INTEGER,[EventHours] INTEGER,[EventDays] INTEGER)");
    direct("INSERT INTO cvrOpts VALUES (85, 3, 95, 4, 1, 7, 9, 2, 0, 0)");

    // The pocket-card settings keyed by station.
    direct("DROP TABLE cvrPocketCard");
    access("CREATE TABLE [cvrPocketCard] ([StationID] CHAR(6),[FireDangerArea] CHAR(30),"
           "CONSTRAINT PrimaryKey PRIMARY KEY ([StationID]))");
    direct("INSERT INTO cvrPocketCard VALUES ('100101', 'North Slope')");

    // A narrow working-set description.
    access("ALTER TABLE [cvrDescription] ALTER COLUMN [Description] CHAR(50)");
    direct("INSERT INTO cvrDescription (Description, [SIG/Station]) VALUES ('My set', '100101')");

    // An older release records no template level.
    direct("PRAGMA user_version = 0");
}

std::string Picture(const std::filesystem::path& file)
{
    auto db = Connect(file);
    std::string out;
    const auto objects =
        schema_sql::Query(*db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    for (const auto& o : objects)
    {
        out += schema_sql::AsText(o[0]) + " " + schema_sql::AsText(o[1]) + ": " +
               schema_sql::AsText(o[2]) + "\n";
        if (schema_sql::AsText(o[0]) != "table")
            continue;
        for (const auto& row : schema_sql::Query(*db, "SELECT * FROM [" + schema_sql::AsText(o[1]) +
                                                          "] ORDER BY rowid"))
        {
            for (const auto& v : row)
                out += (schema_sql::IsNull(v) ? std::string("NULL") : schema_sql::AsText(v)) + "|";
            out += "\n";
        }
    }
    return out;
}

} // namespace open_test
