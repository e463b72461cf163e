// A fresh database file per test with the core tables, declared with plain statements that
// follow the tables' documented columns (the program's own table creators are not used here).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "db/Database.h"
#include "platform/Headless.h"

namespace recordsets_test
{

inline const char* const kCoreTables[] = {
    "CREATE TABLE [cvrDescription] ([Description] TEXT(100), [SIG/Station] CHAR(30), "
    "[StartYear] INTEGER, [EndYear] INTEGER, [StartMonth] CHAR(10), [EndMonth] CHAR(10), "
    "[StartDay] INTEGER, [EndDay] INTEGER, [PeriodLength] CHAR(15), [Use78] YESNO NOT NULL, "
    "[Use88] YESNO NOT NULL, [UseCanadian] YESNO NOT NULL, [Version] CHAR(20))",

    "CREATE TABLE [WXObs] ([StationID] CHAR(6), [ObsDate] DATETIME NOT NULL, [ObsType] CHAR(1), "
    "[UserWX] INTEGER, [SOW] INTEGER, [Temp] INTEGER, [RH] INTEGER, [WDir] INTEGER, [WS] INTEGER, "
    "[OMC10] REAL, [OMCWood] REAL, [OMCWoodDate] DATETIME, [TmpMax] INTEGER, [TmpMin] INTEGER, "
    "[RHMax] INTEGER, [RHMin] INTEGER, [PPTDUR] INTEGER, [PPTAMT] REAL, [Season] INTEGER, "
    "[GreenHerb] INTEGER, [GreenShrub] INTEGER, [MC1] REAL, [MC10] REAL, [MC100] REAL, "
    "[MC1000] REAL, [X1000] REAL, [MCHerb] REAL, [MCWood] REAL, [GREN] INTEGER, [HStage] INTEGER, "
    "[ROS] REAL, [ERC] REAL, [BI] INTEGER, [FIL] INTEGER, [CORCT2] INTEGER, "
    "[SolarRadiation] INTEGER, [WetFlag] INTEGER, [GustDir] INTEGER, [GustSpd] INTEGER, "
    "[HourlyPrecip] REAL, [SR_SOW] INTEGER, [SR_WetFlag] INTEGER, [SnowFlag] INTEGER, "
    "[Hour] INTEGER, [DailyObs] SHORT)",

    "CREATE TABLE [WxStation] ([StationID] CHAR(6), [Name] CHAR(20), [NFDRSFM] CHAR(1), "
    "[Use88] INTEGER, [LatDegrees] DOUBLE, [LonDegrees] DOUBLE, [Elevation] INTEGER, "
    "[ClimateCls] INTEGER, [SlopeCls] INTEGER, [HerbAnnual] INTEGER, [GreenJulian] DATETIME, "
    "[FreezeJulian] DATETIME, [StartGreenHerb] INTEGER, [StartGreenShrub] INTEGER, "
    "[StartKBDI] INTEGER, [Deciduous] INTEGER, [AvgPrecip] REAL, [Start1000] REAL, "
    "[FM1Eq10] INTEGER, [Aspect] CHAR(1), [PsnOnSlope] CHAR(1), [StnType] INTEGER, [Site] INTEGER, "
    "[State] CHAR(2), [County] INTEGER, [ObsAgy] INTEGER, [ObsUnit] CHAR(20), [QVRegion] INTEGER, "
    "[WRCC_ID] CHAR(4), [UseStick] INTEGER, [UseDormant] INTEGER, [DormantJulian] DATETIME, "
    "[RegSchedObs] INTEGER, [NESDIS_ID] CHAR(8))",

    "CREATE TABLE [cvrSIGCatalog] ([SIG] CHAR(20), [StationID] CHAR(6), [NFDRSFMPriority] REAL, "
    "[WeightFactor] DOUBLE)",
    "CREATE TABLE [cvrSIGS] ([SIG] CHAR(20), [DESCRIPTION] CHAR(50), [WEIGHTED] YESNO NOT NULL)",

    "CREATE TABLE [Fire] ([FireID] INTEGER, [Year] CHAR(4), [AgencyID] INTEGER, [RegionID] "
    "INTEGER, "
    "[UnitID] INTEGER, [SubunitID] INTEGER, [FireNumber] CHAR(12), [State] CHAR(2), "
    "[County] INTEGER, [TotalAcres] DOUBLE, [SizeClass] CHAR(1), [FireName] CHAR(25), "
    "[StatisticalCause] INTEGER, [SpecificCause] INTEGER, [GeneralCause] INTEGER, "
    "[ClassPeople] INTEGER, [CauseNarr] CHAR(50), [Township] CHAR(5), [Range] CHAR(5), "
    "[Section] INTEGER, [SubSection] CHAR(4), [LatDD] INTEGER, [LatMM] INTEGER, [LatSS] INTEGER, "
    "[LonDD] INTEGER, [LonMM] INTEGER, [LonSS] INTEGER, [Other] CHAR(50), [WildNum] INTEGER, "
    "[Notes] CHAR(50), [Ignition] DATETIME, [Discovery] DATETIME, [FirstAttack] DATETIME, "
    "[Reinforcement] DATETIME, [DeclareWildlandFire] DATETIME, [Contain] DATETIME, "
    "[StrategyMet] DATETIME, [FireOut] DATETIME, [Slope] CHAR(1), [Elevation] CHAR(1), "
    "[Aspect] CHAR(1), [FuelModel] CHAR(1), [FireType] CHAR(1))",

    "CREATE TABLE [cvrFireAssociations] ([SIG/Station] CHAR(20), [AgencyID] INTEGER, "
    "[RegionID] INTEGER, [UnitID] INTEGER, [SubunitID] INTEGER)",
    "CREATE TABLE [cvrFireOptions] ([SIG/Station] CHAR(20), [Lightning] YESNO NOT NULL, "
    "[Human] YESNO NOT NULL, [All] YESNO NOT NULL, [Cumulative] YESNO NOT NULL, "
    "[Probability] YESNO NOT NULL, [Both] YESNO NOT NULL, [LFAcres] INTEGER, [MFDFires] INTEGER, "
    "[VarID] BYTE, [Conditional] YESNO NOT NULL, [CauseFlag] INTEGER)",
    "CREATE TABLE [cvrCustomFire] ([AgencyID] INTEGER, [FRegion] INTEGER, [LRegion] INTEGER, "
    "[FUnit] INTEGER, [LUnit] INTEGER, [FSubunit] INTEGER, [LSubunit] INTEGER, "
    "[UseRegion] YESNO NOT NULL, [Region] CHAR(50), [UseUnit] YESNO NOT NULL, [Unit] CHAR(50), "
    "[UseSubunit] YESNO NOT NULL, [Subunit] CHAR(50), [Year] INTEGER, [Month] INTEGER, "
    "[Day] INTEGER, [FFireNum] INTEGER, [LFireNum] INTEGER, [FAcres] INTEGER, [LAcres] INTEGER, "
    "[Cause] INTEGER, [Duplicates] INTEGER, [FName] INTEGER, [LName] INTEGER)",

    "CREATE TABLE [FireAgency] ([AgencyID] INTEGER, [Name] CHAR(50), [Permanent] YESNO NOT NULL)",
    "CREATE TABLE [FireRegions] ([RegionID] INTEGER, [AgencyID] INTEGER, [Name] CHAR(50))",
    "CREATE TABLE [FireUnits] ([UnitID] INTEGER, [RegionID] INTEGER, [Name] CHAR(50))",
    "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER, [UnitID] INTEGER, [Name] CHAR(50))",

    "CREATE TABLE [refDOICause] ([GeneralCause] INTEGER, [SpecificCause] INTEGER, "
    "[GeneralDescription] CHAR(50), [SpecificDescription] CHAR(50), [Abbr] CHAR(10))",
    "CREATE TABLE [refDOIFires] ([FireType] INTEGER, [ProtectionType] INTEGER, [AgencyID] INTEGER, "
    "[FireTypeDef] CHAR(50), [ProtectionTypeDef] CHAR(50))",
    "CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(10), [AgencyID] INTEGER, [RegionID] INTEGER, "
    "[UnitID] INTEGER, [SubunitID] INTEGER)",
    "CREATE TABLE [refCounty] ([State] CHAR(2), [CountyID] INTEGER, [CountyName] CHAR(30), "
    "[StateCode] INTEGER)",
    "CREATE TABLE [refState] ([State] CHAR(2), [StateName] CHAR(30), [StateCode] INTEGER, "
    "[AFFState] INTEGER, [MinElev] INTEGER, [MaxElev] INTEGER, [LatDDN] INTEGER, [LatMMN] INTEGER, "
    "[LatSSN] INTEGER, [LatDDS] INTEGER, [LatMMS] INTEGER, [LatSSS] INTEGER, [LonDDE] INTEGER, "
    "[LonMME] INTEGER, [LonSSE] INTEGER, [LonDDW] INTEGER, [LonMMW] INTEGER, [LonSSW] INTEGER, "
    "[PLSS] CHAR(10))",
    "CREATE TABLE [refWxStnType] ([StnType] INTEGER, [TypeDescr] CHAR(50))",
    "CREATE TABLE [refWxObsAgy] ([WxAgy] INTEGER, [AgencyDescr] CHAR(50))",

    "CREATE TABLE [cvrInit] ([SIG_Station] CHAR(20), [Year] INTEGER, [GreenJulian] DATETIME, "
    "[StartKBDI] INTEGER, [Start1000] REAL, [FFMC] REAL, [DMC] REAL, [DC] REAL, "
    "[Enabled] YESNO NOT NULL, [StartUpDay] DATETIME)",
    "CREATE TABLE [cvrRunOptions] ([runID] INTEGER, [reportID] INTEGER, [OptionName] CHAR(50))",
};

// A database file of its own for every test (tests may run in parallel processes).
class RecordsetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("corvath_rs_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                  std::to_string(::getpid()) + ".cvr");
        std::filesystem::remove(m_path);
        db.Open(m_path);
        for (const char* statement : kCoreTables)
            db.ExecuteSQL(statement);
    }

    void TearDown() override
    {
        db.Close();
        std::filesystem::remove(m_path);
        std::filesystem::remove(m_path.string() + "-wal");
        std::filesystem::remove(m_path.string() + "-shm");
    }

    // The first column of the first row of a query, as text ("NULL" for a null value).
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        if (!db.QueryScalar(sql, out))
            return "NULL";
        return out;
    }

    platform::ScopedHeadless headless;
    CDatabase db;
    std::filesystem::path m_path;
};

} // namespace recordsets_test
