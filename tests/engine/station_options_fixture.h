// The tables the per-station option dialogs edit, as a database document leaves them after its
// upgrades (cvrLFI with the herbaceous, woody and key columns), on top of the climatology fixture.
#pragma once

#include "db/Database.h"
#include "tests/engine/clim_fixture.h"

#include <string>

namespace stationfixture
{

// The LFI defaults table as the database document creates it, with the columns its upgrade adds.
inline void CreateLFITable(CDatabase& db)
{
    db.ExecuteSQL("CREATE TABLE [cvrLFI] ([LFIdaysAvg] INTEGER,[TminMin] DOUBLE,[TminMax] DOUBLE,"
                  "[VPDMin] DOUBLE,[VPDMax] DOUBLE,[DaylenMin] DOUBLE,[DaylenMax] DOUBLE,"
                  "[UseVPDAvg] YESNO NOT NULL)");
    for (const char* c : {"HerbDaysAvg", "WoodyDaysAvg"})
        db.ExecuteSQL(std::string("ALTER TABLE [cvrLFI] ADD COLUMN [") + c + "] INTEGER");
    for (const char* c : {"HerbUseVPDAvg", "WoodyUseVPDAvg"})
        db.ExecuteSQL(std::string("ALTER TABLE [cvrLFI] ADD COLUMN [") + c + "] YESNO");
    for (const char* c :
         {"HerbMaxGSI",   "HerbGreenup",  "HerbMax",     "HerbMin",        "HerbTMinMax",
          "HerbTMinMin",  "HerbVPDMax",   "HerbVPDMin",  "HerbDaylenMax",  "HerbDaylenMin",
          "WoodyMaxGSI",  "WoodyGreenup", "WoodyMax",    "WoodyMin",       "WoodyTMinMax",
          "WoodyTMinMin", "WoodyVPDMax",  "WoodyVPDMin", "WoodyDaylenMax", "WoodyDaylenMin"})
        db.ExecuteSQL(std::string("ALTER TABLE [cvrLFI] ADD COLUMN [") + c + "] DOUBLE");
    db.ExecuteSQL("ALTER TABLE [cvrLFI] ADD COLUMN [SIG_Station] CHAR(20)");
}

inline void CreateOptionTables(CDatabase& db)
{
    climfixture::CreateTables(db); // WXObs, WxStation, cvrInit, cvrSowOptions and the rest
    // The weather columns the weather record set reads beyond those of the climatology run.
    for (const char* c : {"UserWX", "GREN", "HStage", "BI", "FIL"})
        db.ExecuteSQL(std::string("ALTER TABLE [WXObs] ADD COLUMN [") + c + "] INTEGER");
    for (const char* c :
         {"OMCWood", "MC1", "MC10", "MC100", "MC1000", "X1000", "MCHerb", "MCWood", "ROS", "ERC"})
        db.ExecuteSQL(std::string("ALTER TABLE [WXObs] ADD COLUMN [") + c + "] REAL");
    db.ExecuteSQL("ALTER TABLE [WXObs] ADD COLUMN [OMCWoodDate] DATETIME");
    CreateLFITable(db);
    db.ExecuteSQL("CREATE TABLE [cvrSowThresholds] ([SIG_Station] CHAR(20),[PCNT_Clear] INTEGER,"
                  "[PCNT_Scattered] INTEGER,[PCNT_Broken] INTEGER,[1HR_Drizzle] DOUBLE,"
                  "[1HR_Rain] DOUBLE,[1HR_Showers] DOUBLE,[3HR_DUR_WetFlag] INTEGER,"
                  "[3HR_AMT_WetFlag] DOUBLE,[24HR_DUR_WetFlag] INTEGER,[24HR_AMT_WetFlag] DOUBLE)");
}

inline std::string Scalar(CDatabase& db, const std::string& sql)
{
    std::string v;
    return db.QueryScalar(sql, v) ? v : "NULL";
}

} // namespace stationfixture
