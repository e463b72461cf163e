// The record sets of the core tables: binding order and kinds, defaults, nulls, partial writes
// of the fire edit set, the statements their users open them with, the day-by-day step of the
// daily walks and the indexes of the observation queries.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RecordsetsFixture.h"
#include "db/AgencySets.h"
#include "db/CustomInitSet.h"
#include "db/Filters.h"
#include "db/FireSets.h"
#include "db/RefSets.h"
#include "db/RunReportSets.h"
#include "db/StationSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"

using recordsets_test::RecordsetsTest;

namespace
{

// "Name:k, Name:k ..." with k one of T L B Y S D W (text, long, bool, byte, single, double,
// date-time), as the tables of the record sets list them.
std::string Describe(const CRecordset& set)
{
    static const char kKinds[] = {'T', 'L', 'B', 'Y', 'S', 'D', 'W'};
    std::string out;
    for (const auto& f : set.Fields())
    {
        if (!out.empty())
            out += ", ";
        out += f.name.substr(1, f.name.size() - 2) + ":" + kKinds[static_cast<int>(f.kind)];
        if (f.kind == FieldKind::Text)
        {
            EXPECT_EQ(f.maxLength, 255) << f.name;
        }
    }
    return out;
}

struct Binding
{
    const char* table;
    std::function<std::unique_ptr<CRecordset>(CDatabase*)> make;
    const char* columns;
};

template <class Set> std::function<std::unique_ptr<CRecordset>(CDatabase*)> Make()
{
    return [](CDatabase* db) { return std::make_unique<Set>(db); };
}

const char* const kFire38 =
    "FireID:L, Year:T, AgencyID:L, RegionID:L, UnitID:L, SubunitID:L, FireNumber:T, State:T, "
    "County:L, TotalAcres:D, SizeClass:T, FireName:T, StatisticalCause:L, SpecificCause:L, "
    "GeneralCause:L, ClassPeople:L, CauseNarr:T, Township:T, Range:T, Section:L, SubSection:T, "
    "LatDD:L, LatMM:L, LatSS:L, LonDD:L, LonMM:L, LonSS:L, Other:T, WildNum:L, Notes:T, "
    "Ignition:W, Discovery:W, FirstAttack:W, Reinforcement:W, DeclareWildlandFire:W, Contain:W, "
    "StrategyMet:W, FireOut:W";

} // namespace

TEST_F(RecordsetsTest, BindingOrderKindsAndDefaultStatement)
{
    const std::string fire43 =
        std::string(kFire38) + ", Slope:T, Elevation:T, Aspect:T, FuelModel:T, FireType:T";
    const Binding bindings[] = {
        {"cvrDescription", Make<CCorvathSet>(),
         "Description:T, SIG/Station:T, StartYear:L, EndYear:L, StartMonth:T, EndMonth:T, "
         "StartDay:L, EndDay:L, PeriodLength:T, Use78:B, Use88:B, UseCanadian:B"},
        {"Fire", Make<CFireEditSet>(), kFire38},
        {"Fire", Make<CFireSumSet>(), kFire38},
        {"Fire", Make<CFireSet>(), fire43.c_str()},
        {"cvrFireAssociations", Make<CFireAssocSet>(),
         "SIG/Station:T, AgencyID:L, RegionID:L, UnitID:L, SubunitID:L"},
        {"cvrFireOptions", Make<CFireOptionsSet>(),
         "SIG/Station:T, Lightning:B, Human:B, All:B, Cumulative:B, Probability:B, Both:B, "
         "LFAcres:L, MFDFires:L, CauseFlag:L, VarID:Y, Conditional:B"},
        {"cvrCustomFire", Make<CCustomFireSet>(),
         "AgencyID:L, FRegion:L, LRegion:L, FUnit:L, LUnit:L, FSubunit:L, LSubunit:L, "
         "UseRegion:B, Region:T, UseUnit:B, Unit:T, UseSubunit:B, Subunit:T, Year:L, Month:L, "
         "Day:L, FFireNum:L, LFireNum:L, FAcres:L, LAcres:L, Cause:L, Duplicates:L, FName:L, "
         "LName:L"},
        {"FireAgency", Make<CFireAgencySet>(), "AgencyID:L, Name:T, Permanent:B"},
        {"FireRegions", Make<CFireRegionSet>(), "RegionID:L, AgencyID:L, Name:T"},
        {"FireUnits", Make<CFireUnitSet>(), "UnitID:L, RegionID:L, Name:T"},
        {"FireSubunits", Make<CFireSubunitSet>(), "SubunitID:L, UnitID:L, Name:T"},
        {"refDOICause", Make<CDOICauseSet>(),
         "GeneralCause:L, SpecificCause:L, Abbr:T, GeneralDescription:T, SpecificDescription:T"},
        {"refDOIFires", Make<CDOIFireSet>(),
         "FireType:L, ProtectionType:L, AgencyID:L, FireTypeDef:T, ProtectionTypeDef:T"},
        {"refDOIUnits", Make<CDOIUnitSet>(),
         "UnitID:L, RegionID:L, AgencyID:L, SubunitID:L, WFMIcode:T"},
        {"refCounty", Make<CCountySet>(), "State:T, CountyID:L, CountyName:T, StateCode:L"},
        {"refState", Make<CStateSet>(),
         "State:T, StateName:T, StateCode:L, AFFState:L, MinElev:L, MaxElev:L, LatDDN:L, "
         "LatMMN:L, LatSSN:L, LatDDS:L, LatMMS:L, LatSSS:L, LonDDE:L, LonMME:L, LonSSE:L, "
         "LonDDW:L, LonMMW:L, LonSSW:L, PLSS:T"},
        {"refWxStnType", Make<CStnTypeSet>(), "StnType:L, TypeDescr:T"},
        {"refWxObsAgy", Make<CObsAgySet>(), "WxAgy:L, AgencyDescr:T"},
        {"cvrInit", Make<CCustomInitSet>(),
         "SIG_Station:T, Year:L, GreenJulian:W, StartKBDI:L, Start1000:S, FFMC:S, DMC:S, DC:S, "
         "Enabled:B, StartUpDay:W"},
        {"cvrRunOptions", Make<CDistinctRunReportsSet>(), "reportID:L"},
        {"cvrRunOptions", Make<CDistinctRunsSet>(), "runID:L"},
        {"WxStation", Make<CSIGStationSet>(),
         "StationID:T, Name:T, NFDRSFM:T, Use88:L, LatDegrees:D, LonDegrees:D, Elevation:L, "
         "ClimateCls:L, SlopeCls:L, HerbAnnual:L, GreenJulian:W, FreezeJulian:W, "
         "StartGreenHerb:L, StartGreenShrub:L, StartKBDI:L, Deciduous:L, AvgPrecip:S, "
         "Start1000:S, FM1Eq10:L, Aspect:T, PsnOnSlope:T, StnType:L, Site:L, State:T, County:L, "
         "ObsAgy:L, ObsUnit:T, QVRegion:L, WRCC_ID:T, UseStick:L, UseDormant:L, "
         "DormantJulian:W, RegSchedObs:L, NESDIS_ID:T"},
        {"cvrSIGCatalog", Make<CStationInSIGSet>(),
         "SIG:T, StationID:T, NFDRSFMPriority:S, WeightFactor:D"},
        {"cvrSIGS", Make<CSIGSet>(), "SIG:T, DESCRIPTION:T, WEIGHTED:B"},
        {"WXObs", Make<CWxSet>(),
         "StationID:T, ObsDate:W, ObsType:T, UserWX:L, SOW:L, Temp:L, RH:L, WDir:L, WS:L, "
         "OMC10:S, OMCWood:S, OMCWoodDate:W, TmpMax:L, TmpMin:L, RHMax:L, RHMin:L, PPTDUR:L, "
         "PPTAMT:S, Season:L, GreenHerb:L, GreenShrub:L, MC1:S, MC10:S, MC100:S, MC1000:S, "
         "X1000:S, MCHerb:S, MCWood:S, GREN:L, HStage:L, ROS:S, ERC:S, BI:L, FIL:L, CORCT2:L, "
         "SolarRadiation:L, WetFlag:L, GustDir:L, GustSpd:L, HourlyPrecip:S, SR_SOW:L, "
         "SR_WetFlag:L, SnowFlag:L, Hour:L, DailyObs:L"},
        {"WXObs", Make<WxSetOR>(), nullptr},
        {"WXObs", Make<CWxStationSet>(), "StationID:T"},
    };
    std::string wxColumns;
    for (const Binding& b : bindings)
    {
        std::unique_ptr<CRecordset> set = b.make(&db);
        EXPECT_EQ(set->GetDefaultSQL(), "[" + std::string(b.table) + "]");
        EXPECT_EQ(set->GetDefaultConnect(), "");
        EXPECT_EQ(set->m_nDefaultType, static_cast<unsigned>(CRecordset::dynaset)) << b.table;
        EXPECT_EQ(set->m_nParams, 0u);
        set->Open(); // every bound column exists in the table
        EXPECT_TRUE(set->IsEOF()) << b.table;
        const std::string described = Describe(*set);
        if (b.columns == nullptr)
            EXPECT_EQ(described, wxColumns); // the same columns as CWxSet
        else
            EXPECT_EQ(described, b.columns) << b.table;
        if (std::string(b.table) == "WXObs" && wxColumns.empty())
            wxColumns = described;
        EXPECT_EQ(set->m_nFields, set->Fields().size()) << b.table;
    }
}

TEST_F(RecordsetsTest, ConstructorDefaults)
{
    CSIGStationSet station(&db);
    EXPECT_EQ(station.m_UseStick, 1);
    EXPECT_EQ(station.m_RegSchedObs, 13);
    EXPECT_EQ(station.m_UseDormant, 0);
    EXPECT_EQ(station.m_StationID, "");
    for (const COleDateTime* d :
         {&station.m_GreenJulian, &station.m_FreezeJulian, &station.m_DormantJulian})
    {
        EXPECT_EQ(d->m_dt, 0.0);
        EXPECT_EQ(d->GetStatus(), COleDateTime::valid);
    }
    CWxSet wx(&db);
    EXPECT_EQ(wx.m_StationID, "");
    EXPECT_EQ(wx.m_ObsType, "");
    EXPECT_EQ(wx.m_Temp, 0);
    EXPECT_EQ(wx.m_HourlyPrecip, 0.0f);
    EXPECT_EQ(wx.m_DailyObs, 0);
    EXPECT_TRUE(wx.m_ObsDate.IsValid());
    EXPECT_EQ(wx.m_OMCWoodDate.m_dt, 0.0);
    CFireSet fire(&db);
    EXPECT_EQ(fire.m_TotalAcres, 0.0);
    EXPECT_TRUE(fire.m_Discovery.IsValid());
    CCorvathSet ws(&db);
    EXPECT_EQ(ws.m_StartYear, 0);
    EXPECT_FALSE(ws.m_UseCanadian);
    CFireOptionsSet options(&db);
    EXPECT_EQ(options.m_VarID, 0);
}

TEST_F(RecordsetsTest, AddedRowsLeaveUnsetColumnsNullAndNullDatesReadNull)
{
    {
        CSIGStationSet station(&db);
        station.Open();
        station.AddNew();
        station.m_StationID = "020207";
        station.m_Name = "Sample Peak";
        station.Update();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WxStation WHERE UseStick IS NULL AND RegSchedObs IS "
                     "NULL AND GreenJulian IS NULL AND LatDegrees IS NULL"),
              "1");
    CSIGStationSet station(&db);
    station.m_strFilter = filters::EqualsText("StationID", filters::StationKey("020207 Sample"));
    station.Open();
    ASSERT_FALSE(station.IsEOF());
    EXPECT_EQ(station.m_Name, "Sample Peak");
    EXPECT_TRUE(station.m_GreenJulian.IsNull());
    EXPECT_TRUE(station.m_DormantJulian.IsNull());
    EXPECT_TRUE(station.IsFieldNull(&station.m_LonDegrees));

    // A date written and read back, and a null written through the null status.
    station.Edit();
    station.m_GreenJulian.SetDate(1993, 5, 1);
    station.Update();
    station.Requery();
    EXPECT_EQ(station.m_GreenJulian.Format("%m/%d"), "05/01");
    station.Edit();
    station.m_GreenJulian.SetStatus(COleDateTime::null);
    station.SetFieldNull(&station.m_GreenJulian);
    station.Update();
    EXPECT_EQ(Scalar("SELECT GreenJulian FROM WxStation"), "NULL");
}

TEST_F(RecordsetsTest, FireEditSetKeepsTheFiveLaterColumns)
{
    db.ExecuteSQL("INSERT INTO [Fire] ([FireID], [Year], [FireName], [Slope], [Elevation], "
                  "[Aspect], [FuelModel], [FireType]) VALUES (7, '1995', 'Old', '1', '2', 'N', "
                  "'C', 'W')");
    CFireEditSet edit(&db);
    edit.m_strFilter = "[FireID] = 7";
    edit.Open();
    ASSERT_FALSE(edit.IsEOF());
    edit.Edit();
    edit.m_FireName = "Renamed";
    edit.m_Discovery.SetDateTime(1995, 7, 1, 14, 30, 0);
    edit.Update();

    CFireSet full(&db);
    full.Open();
    ASSERT_FALSE(full.IsEOF());
    EXPECT_EQ(full.m_FireName, "Renamed");
    EXPECT_EQ(full.m_Discovery.Format("%Y-%m-%d %H:%M"), "1995-07-01 14:30");
    EXPECT_EQ(full.m_Slope + full.m_Elevation + full.m_Aspect + full.m_FuelModel + full.m_FireType,
              "12NCW");
}

TEST_F(RecordsetsTest, OptionByteAndInitRowsRoundTrip)
{
    CFireOptionsSet options(&db);
    options.Open();
    options.AddNew();
    options.m_SIGStation = "AB1234";
    options.m_VarID = 100; // variable 99 stored plus one
    options.m_CauseFlag = 1022;
    options.m_All = true;
    options.Update();
    options.m_strFilter = filters::EqualsText("SIG/Station", "AB1234");
    options.Requery();
    ASSERT_FALSE(options.IsEOF());
    EXPECT_EQ(options.m_VarID, 100);
    EXPECT_EQ(options.m_CauseFlag, 1022);
    EXPECT_TRUE(options.m_All);
    EXPECT_FALSE(options.m_Lightning);

    db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('AB1234', 1995, '1995-04-15 00:00:00', 100, "
                  "15.5, 85, 6, 15, 0, NULL)");
    db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('AB1234', 1995, '1995-05-01 00:00:00', 200, "
                  "20, 85, 6, 15, -1, NULL)");
    db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('AB1234', 1995, '1995-06-01 00:00:00', 300, "
                  "25, 85, 6, 15, 1, NULL)");
    CCustomInitSet init(&db);
    init.m_strFilter =
        "[SIG_Station]=" + SqlQuote("AB1234") + " AND [Year]=1995 AND [Enabled] <> 0";
    init.Open();
    ASSERT_FALSE(init.IsEOF()); // the first enabled row
    EXPECT_EQ(init.m_StartKBDI, 200);
    EXPECT_FLOAT_EQ(init.m_Start1000, 20.0f);
    EXPECT_EQ(init.m_GreenJulian.GetDayOfYear(), 121);
    EXPECT_TRUE(init.m_StartUpDay.IsNull());
    EXPECT_TRUE(init.m_Enabled);
}

TEST_F(RecordsetsTest, StatementsOfTheirUsers)
{
    db.ExecuteSQL("INSERT INTO [cvrDescription] VALUES ('Summer', 'SIG - North Zone', 1990, 2000, "
                  "'June', 'September', 1, 30, '28 (Monthly)', -1, 0, -1, 'v4.2')");
    CCorvathSet ws(&db);
    ws.Open(CRecordset::dynaset, "SELECT * FROM cvrDescription");
    ASSERT_FALSE(ws.IsEOF());
    EXPECT_EQ(ws.m_SIGStation, "SIG - North Zone");
    EXPECT_EQ(ws.m_EndMonth, "September");
    EXPECT_EQ(ws.m_EndDay, 30);
    EXPECT_EQ(ws.m_PeriodLength, "28 (Monthly)");
    EXPECT_TRUE(ws.m_Use78);
    EXPECT_FALSE(ws.m_Use88);
    EXPECT_TRUE(ws.m_UseCanadian);

    // Stations with observations, each once in ascending order, whether or not WxStation has them.
    for (const char* id : {"020207", "010101", "020207", "999999", "010101"})
        db.ExecuteSQL(std::string("INSERT INTO [WXObs] ([StationID], [ObsDate], [ObsType]) VALUES "
                                  "('") +
                      id + "', '1995-07-01 13:00:00', 'O')");
    CWxStationSet stations(&db);
    stations.Open(CRecordset::dynaset,
                  "SELECT DISTINCT WXObs.StationID FROM WXObs   ORDER BY WXObs.StationID;");
    std::vector<std::string> ids;
    for (; !stations.IsEOF(); stations.MoveNext())
        ids.push_back(stations.m_StationID);
    EXPECT_EQ(ids, (std::vector<std::string>{"010101", "020207", "999999"}));

    // A run whose options name a report several times lists it once.
    for (int report : {3, 5, 3, 3, 7})
        db.ExecuteSQL("INSERT INTO [cvrRunOptions] ([runID], [reportID]) VALUES (12, " +
                      std::to_string(report) + ")");
    db.ExecuteSQL("INSERT INTO [cvrRunOptions] ([runID], [reportID]) VALUES (13, 9)");
    CDistinctRunReportsSet reports(&db);
    reports.Open(CRecordset::dynaset, "SELECT DISTINCT cvrRunOptions.reportID FROM cvrRunOptions "
                                      "WHERE cvrRunOptions.runID = 12");
    std::multiset<long> found;
    for (; !reports.IsEOF(); reports.MoveNext())
        found.insert(reports.m_reportID);
    EXPECT_EQ(found, (std::multiset<long>{3, 5, 7}));
}

TEST_F(RecordsetsTest, SigMembersByCutName)
{
    db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('North Zone', '010101', 1, 1.0)");
    db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('North Zone', '020207', 2, 0.5)");
    db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('South Zone', '030303', 1, 1.0)");
    CStationInSIGSet members(&db);
    // The name as a 20-character SIG field carries it, padded with blanks.
    members.m_strFilter = filters::EqualsText("SIG", filters::SigKey("North Zone          "));
    members.Open();
    std::vector<std::string> ids;
    for (; !members.IsEOF(); members.MoveNext())
        ids.push_back(members.m_StationID);
    EXPECT_EQ(ids, (std::vector<std::string>{"010101", "020207"}));
}

namespace
{

struct ObsRow
{
    const char* date;
    const char* type;
};

void InsertObs(CDatabase& db, const char* station, const std::vector<ObsRow>& rows)
{
    for (const ObsRow& r : rows)
        db.ExecuteSQL(std::string("INSERT INTO [WXObs] ([StationID], [ObsDate], [ObsType]) VALUES "
                                  "(") +
                      SqlQuote(station) + ", '" + r.date + "', " + SqlQuote(r.type) + ")");
}

std::string Where(const CWxSet& wx)
{
    if (wx.IsEOF())
        return "EOF";
    return wx.m_ObsDate.Format("%d %H ") + wx.m_ObsType;
}

} // namespace

TEST_F(RecordsetsTest, MoveNextDayVisitsOneDailyRecordPerDay)
{
    InsertObs(db, "AB1234",
              {
                  {"1995-07-01 13:00:00", "O"},
                  {"1995-07-02 12:00:00", "R"}, // before its day's O row: passed over
                  {"1995-07-02 13:00:00", "O"},
                  {"1995-07-03 13:00:00", "O"}, // O before R of the same day: both visited
                  {"1995-07-03 14:00:00", "R"},
                  {"1995-07-04 12:00:00", "o"}, // lower case counts as an hourly row
                  {"1995-07-04 13:00:00", "R"},
                  {"1995-07-05 13:00:00", "O"},
                  {"1995-07-06 13:00:00", "R"}, // last row
              });
    WxSetOR wx(&db);
    wx.m_strFilter = filters::EqualsText("StationID", "AB1234");
    wx.m_strSort = "[ObsDate]";
    wx.Open();
    std::vector<std::string> visited{Where(wx)};
    while (!wx.IsEOF())
    {
        wx.MoveNextDay();
        visited.push_back(Where(wx));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"01 13 O", "02 13 O", "03 13 O", "03 14 R",
                                                 "04 13 R", "05 13 O", "06 13 R", "EOF"}));
}

TEST_F(RecordsetsTest, IndexesForTheObservationQueries)
{
    EnsureIndexes(db);
    EnsureIndexes(db); // nothing new the second time
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                     "tbl_name = 'WXObs'"),
              "1");
    std::string plan;
    {
        CStatement q = db.PrepareAccess("EXPLAIN QUERY PLAN SELECT [StationID], [ObsDate] FROM "
                                        "[WXObs] WHERE [StationID] = 'AB1234' ORDER BY [ObsDate]");
        while (q.Step())
            plan +=
                reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 3)) + std::string("\n");
    }
    EXPECT_NE(plan.find("idxWXObsStationDate"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan; // no sort step

    // Tables that are not there are passed over.
    db.ExecuteSQL("DROP TABLE [WxStation]");
    db.ExecuteSQL("DROP TABLE [WXObs]");
    EXPECT_NO_THROW(EnsureIndexes(db));
}

// A database made from the template already carries its own (StationID, ObsDate) index under
// another name; a second copy of it would only slow every insert of an import.
TEST_F(RecordsetsTest, NoSecondIndexWhereTheSchemaHasOne)
{
    db.ExecuteSQL("CREATE INDEX [iStationObsDate] ON [WXObs] ([StationID],[ObsDate])");
    EnsureIndexes(db);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                     "tbl_name = 'WXObs'"),
              "1");
    // An index that only starts with the station does not serve the date order: it is added.
    db.ExecuteSQL("DROP INDEX [iStationObsDate] ON [WXObs]");
    db.ExecuteSQL("CREATE INDEX [iStation] ON [WXObs] ([StationID])");
    EnsureIndexes(db);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                     "tbl_name = 'WXObs' AND name = 'idxWXObsStationDate'"),
              "1");
}
