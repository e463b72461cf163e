// A small weather database for the climatology engine's tests and benchmarks: the tables the
// run reads, with the columns and types of the program's schema, and helpers that add stations,
// daily observations, SIG members, fire associations and fires through bound parameters.
#pragma once

#include "db/Database.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace climfixture
{

inline void CreateTables(CDatabase& db)
{
    db.ExecuteSQL(
        "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,[ObsType] CHAR(1),"
        "[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,[OMC10] REAL,"
        "[TmpMax] INTEGER,[TmpMin] INTEGER,[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,"
        "[PPTAMT] REAL,[Season] INTEGER,[GreenHerb] INTEGER,[GreenShrub] INTEGER,[CORCT2] INTEGER,"
        "[SolarRadiation] INTEGER,[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,"
        "[HourlyPrecip] REAL,[SR_SOW] INTEGER,[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,"
        "[Hour] INTEGER,[DailyObs] SHORT)");
    db.ExecuteSQL("CREATE INDEX [iStationObsDate] ON [WXObs] ([StationID],[ObsDate])");
    db.ExecuteSQL(
        "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),"
        "[Use88] INTEGER,[LatDegrees] DOUBLE,[ClimateCls] INTEGER,[SlopeCls] INTEGER,"
        "[HerbAnnual] INTEGER,[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[StartKBDI] INTEGER,"
        "[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,[FM1Eq10] INTEGER,"
        "[UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,[RegSchedObs] INTEGER)");
    db.ExecuteSQL("CREATE TABLE [cvrInit] ([SIG_Station] CHAR(20),[Year] INTEGER,"
                  "[GreenJulian] DATETIME,[StartKBDI] INTEGER,[Start1000] REAL,[FFMC] REAL,"
                  "[DMC] REAL,[DC] REAL,[Enabled] YESNO NOT NULL,[StartUpDay] DATETIME)");
    db.ExecuteSQL("CREATE TABLE [cvrSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,"
                  "[WetFlag_Usage] INTEGER)");
    db.ExecuteSQL("CREATE TABLE [cvrSIGCatalog] ([SIG] CHAR(20),[StationID] CHAR(6),"
                  "[NFDRSFMPriority] REAL,[WeightFactor] DOUBLE)");
    db.ExecuteSQL("CREATE TABLE [cvrFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,"
                  "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)");
    db.ExecuteSQL("CREATE TABLE [Fire] ([FireID] INTEGER,[AgencyID] INTEGER,[RegionID] INTEGER,"
                  "[UnitID] INTEGER,[SubunitID] INTEGER,[TotalAcres] DOUBLE,"
                  "[StatisticalCause] INTEGER,[Discovery] DATETIME)");
    db.ExecuteSQL(
        "CREATE TABLE [cvrClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),"
        "[VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,"
        "[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,"
        "[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,"
        "[CriticalPercentile2] INTEGER,[Daily List] INTEGER)");
    db.ExecuteSQL("CREATE TABLE [cvrUserVars] ([VarID] INTEGER,[UserVarID] INTEGER,"
                  "[Variable Name] CHAR(30),[Abbrev] CHAR(5),[Decimals] INTEGER)");
    db.ExecuteSQL("CREATE TABLE [cvrUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)");
}

inline std::string Iso(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    char text[80]; // room for any int in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
    return text;
}

inline void AddStation(CDatabase& db, const std::string& id, const std::string& name,
                       char fuelModel = 'G', double latitude = 45.0)
{
    CStatement s = db.Prepare(
        "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
        "[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],"
        "[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[UseStick],[UseDormant]) "
        "VALUES (?1,?2,?3,0,?4,2,1,0,'2000-04-15 00:00:00','2000-10-15 00:00:00',100,1,20.0,"
        "20.0,0,NULL,0)");
    s.Bind(1, id);
    s.Bind(2, name);
    s.Bind(3, std::string(1, fuelModel));
    s.Bind(4, latitude);
    s.Step();
}

// One daily observation; unset fields are stored as NULL.
struct Obs
{
    int hour = 13;
    std::optional<int> temp, rh, tmax, tmin, rhmax, rhmin, ws, wdir, sow, pptdur;
    std::optional<double> pptamt;
};

inline void AddObs(CDatabase& db, const std::string& id, int y, int m, int d, const Obs& o)
{
    CStatement s = db.Prepare(
        "INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[TmpMax],[TmpMin],"
        "[RHMax],[RHMin],[WS],[WDir],[SOW],[PPTDUR],[PPTAMT],[DailyObs]) "
        "VALUES (?1,?2,'O',?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,1)");
    s.Bind(1, id);
    s.Bind(2, Iso(y, m, d, o.hour));
    auto bindInt = [&s](int index, const std::optional<int>& v)
    {
        if (v)
            s.Bind(index, static_cast<std::int64_t>(*v));
        else
            s.BindNull(index);
    };
    bindInt(3, o.temp);
    bindInt(4, o.rh);
    bindInt(5, o.tmax);
    bindInt(6, o.tmin);
    bindInt(7, o.rhmax);
    bindInt(8, o.rhmin);
    bindInt(9, o.ws);
    bindInt(10, o.wdir);
    bindInt(11, o.sow);
    bindInt(12, o.pptdur);
    if (o.pptamt)
        s.Bind(13, *o.pptamt);
    else
        s.BindNull(13);
    s.Step();
}

inline void AddMember(CDatabase& db, const std::string& sig, const std::string& id, double weight)
{
    CStatement s = db.Prepare("INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[WeightFactor]) "
                              "VALUES (?1,?2,?3)");
    s.Bind(1, sig);
    s.Bind(2, id);
    s.Bind(3, weight);
    s.Step();
}

inline void AddAssociation(CDatabase& db, const std::string& key, long region)
{
    CStatement s = db.Prepare("INSERT INTO [cvrFireAssociations] ([SIG/Station],[AgencyID],"
                              "[RegionID]) VALUES (?1,1,?2)");
    s.Bind(1, key);
    s.Bind(2, static_cast<std::int64_t>(region));
    s.Step();
}

inline void AddFire(CDatabase& db, long region, int agency, int cause, double acres,
                    const std::string& discovery)
{
    CStatement s = db.Prepare("INSERT INTO [Fire] ([AgencyID],[RegionID],[TotalAcres],"
                              "[StatisticalCause],[Discovery]) VALUES (?1,?2,?3,?4,?5)");
    s.Bind(1, static_cast<std::int64_t>(agency));
    s.Bind(2, static_cast<std::int64_t>(region));
    s.Bind(3, acres);
    s.Bind(4, static_cast<std::int64_t>(cause));
    s.Bind(5, discovery);
    s.Step();
}

// A fresh folder for one database file.
// A folder of its own for the calling process: CTest runs each test in a process of its own and
// several at once, so tests of one suite that share a name must not share (and clear) a folder.
inline std::filesystem::path FreshFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvath_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace climfixture
