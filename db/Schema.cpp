// The table creators and the list of every table of a user database.
#include "db/Schema.h"

#include "db/SchemaMaster.h"
#include "db/SchemaSql.h"
#include "platform/Platform.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{

// One table's statement and the inserts of its default rows, in the order they are stored.
struct TableSpec
{
    const char* createSql;
    std::vector<std::string> rows;
};

// Runs the CREATE statement, then each insert. A database error shows the driver's message and
// ends the creator with false; rows stored before it stay.
bool RunCreator(CDatabase& db, const char* createSql, const std::vector<std::string>& rows = {})
{
    try
    {
        schema_sql::Execute(db, createSql);
        for (const std::string& row : rows)
            schema_sql::Execute(db, row);
        return true;
    }
    catch (const schema_sql::Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}

bool RunCreator(CDatabase& db, const TableSpec& spec)
{
    return RunCreator(db, spec.createSql, spec.rows);
}

SchemaOptionValues StartOptionValues()
{
    return SchemaOptionValues{};
}

SchemaOptionSource g_optionSource = &StartOptionValues;

std::string Int(int v)
{
    return std::to_string(v);
}

// ---------------------------------------------------------------------------------------------
// Options, events, terms and import layouts.

constexpr const char* kOptsCreate =
    "CREATE TABLE [cvrOpts] ([CP1] INTEGER,[CP1Color] INTEGER,[CP2] INTEGER,[CP2Color] INTEGER,"
    "[RunSaveOn] INTEGER,[PctWxVarID] INTEGER,[MaxMissWx] INTEGER,[LastGfxFmt] INTEGER,"
    "[EventHours] INTEGER,[EventDays] INTEGER)";

// The later option columns, in the order the option-table upgrade adds them.
constexpr const char* kOptsLaterColumns[] = {
    "OverlayYear1",  "OverlayYear2",  "OverlayYear3",  "OverlayColor1", "OverlayColor2",
    "OverlayColor3", "OverlayWidth1", "OverlayWidth2", "OverlayWidth3", "OverlayStyle1",
    "OverlayStyle2", "OverlayStyle3", "MergeColor1",   "MergeColor2",   "MergeColor3",
    "MergeColor4",   "MergeStyle1",   "MergeStyle2",   "MergeStyle3",   "MergeStyle4",
    "MergeWidth1",   "MergeWidth2",   "MergeWidth3",   "MergeWidth4",   "EnableFuture",
    "VarSortOrder",  "DL_Export",
};

// The option-table upgrade as run on a new cvrOpts: every later column is added by a statement
// of its own whose error is discarded, then DL_Export is set where VarSortOrder is not negative.
void AddLaterOptsColumns(CDatabase& db)
{
    for (const char* column : kOptsLaterColumns)
    {
        try
        {
            schema_sql::Execute(db,
                                std::string("ALTER TABLE [cvrOpts] ADD [") + column + "] INTEGER");
        }
        catch (const schema_sql::Error&)
        {
        }
    }
    try
    {
        schema_sql::Execute(db, "UPDATE [cvrOpts] SET [DL_Export]=0 WHERE [VarSortOrder] >= 0");
    }
    catch (const schema_sql::Error&)
    {
    }
}

const TableSpec kFxOpts{
    "CREATE TABLE [cvrFxOpts] ([AddType] INTEGER,[TempPct] DOUBLE,[RHPct] DOUBLE,[WindPct] DOUBLE,"
    "[LineColor] INTEGER,[LineWidth] INTEGER,[LineStyle] INTEGER)",
    {"INSERT INTO [cvrFxOpts] ([AddType],[TempPct],[RHPct],[WindPct],[LineColor],[LineWidth],"
     "[LineStyle]) VALUES (0,0.9,0.1,0.9,0,1,1)"}};

const TableSpec kFxVars{"CREATE TABLE [cvrFxVars] ([VarID] INTEGER)", {}};

constexpr const char* kOverlaysCreate =
    "CREATE TABLE [cvrOverlays] ([runID] INTEGER,[Year] INTEGER,[Color] INTEGER,[Width] INTEGER,"
    "[Style] INTEGER)";

constexpr const char* kMergesCreate =
    "CREATE TABLE [cvrMerges] ([runID] INTEGER,[Color] INTEGER,[Width] INTEGER,[Style] INTEGER)";

std::string EventsCreate(const char* table)
{
    return std::string("CREATE TABLE [") + table +
           "] ([SIG_Station] CHAR(20),[Row] INTEGER,[Category] INTEGER,[RowOp] INTEGER,"
           "[ValOp] INTEGER,[ValType] INTEGER,[Value] DOUBLE,[VarID] INTEGER,[VarString] CHAR(30))";
}

std::string EventsRow(const char* table, int category, const char* value)
{
    return std::string("INSERT INTO [") + table +
           "] ([SIG_Station],[Row],[Category],[RowOp],[ValOp],[ValType],[Value],[VarID],"
           "[VarString]) VALUES ('######',0," +
           Int(category) + ",2,2,0," + value + ",8,'Precipitation Amount')";
}

const TableSpec kSowOptions{
    "CREATE TABLE [cvrSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,"
    "[WetFlag_Usage] INTEGER)",
    {}};

const TableSpec kSowThresholds{
    "CREATE TABLE [cvrSowThresholds] ([SIG_Station] CHAR(20),[PCNT_Clear] INTEGER,"
    "[PCNT_Scattered] INTEGER,[PCNT_Broken] INTEGER,[1HR_Drizzle] DOUBLE,[1HR_Rain] DOUBLE,"
    "[1HR_Showers] DOUBLE,[3HR_DUR_WetFlag] INTEGER,[3HR_AMT_WetFlag] DOUBLE,"
    "[24HR_DUR_WetFlag] INTEGER,[24HR_AMT_WetFlag] DOUBLE)",
    {"INSERT INTO [cvrSowThresholds] ([SIG_Station],[PCNT_Clear],[PCNT_Scattered],[PCNT_Broken],"
     "[1HR_Drizzle],[1HR_Rain],[1HR_Showers],[3HR_DUR_WetFlag],[3HR_AMT_WetFlag],"
     "[24HR_DUR_WetFlag],[24HR_AMT_WetFlag]) VALUES "
     "('######',85,75,50,0.05,0.1,0.25,3,0.5,12,1.0)"}};

const TableSpec kTerm{
    "CREATE TABLE [cvrTerm] ([TermID] INTEGER,[Name] CHAR(40),[SIG_Station] CHAR(20),"
    "[StartDate] DATETIME,[Comment] MEMO,[Coeff1] DOUBLE,[Coeff2] DOUBLE,[Coeff3] DOUBLE)",
    {}};

const TableSpec kTermDates{
    "CREATE TABLE [cvrTermDates] ([TermID] INTEGER,[Year] INTEGER,[Date] DATETIME,"
    "[Comment] CHAR(150))",
    {}};

const TableSpec kTermPercentiles{
    "CREATE TABLE [cvrTermPercentiles] ([TermID] INTEGER,[Percentile] DOUBLE)",
    {"INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (-1,0.25)",
     "INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (-1,0.5)",
     "INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (-1,0.75)",
     "INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (-1,0.9)",
     "INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (-1,0.99)"}};

const TableSpec kGenericFireImports{
    "CREATE TABLE [cvrGenericFireImports] ([AgencyID] INTEGER,[Delimiter] INTEGER,"
    "[DateFormat] INTEGER,[TimeFormat] INTEGER,[UseRegion] INTEGER,[DefaultRegionID] INTEGER,"
    "[UseUnit] INTEGER,[DefaultUnitID] INTEGER,[UseSubunit] INTEGER,[DefaultSubunitID] INTEGER,"
    "[DupHandling] INTEGER)",
    {}};

const TableSpec kGenericFireFields{
    "CREATE TABLE [cvrGenericFireFields] ([AgencyID] INTEGER,[FieldNum] INTEGER,[Rank] INTEGER)",
    {}};

const TableSpec kGenericWxImports{
    "CREATE TABLE [cvrGenericWxImports] ([UseStation] INTEGER,[DefStation] CHAR(6),"
    "[UseObsType] INTEGER,[DefObsType] INTEGER,[UseObsTime] INTEGER,[DefObsTime] DATETIME,"
    "[Delimiter] INTEGER,[DateFormat] INTEGER,[TimeFormat] INTEGER,[DupHandling] INTEGER)",
    {}};

const TableSpec kGenericWxFields{
    "CREATE TABLE [cvrGenericWxFields] ([FieldNum] INTEGER,[Rank] INTEGER)", {}};

const TableSpec kUserVars{
    "CREATE TABLE [cvrUserVars] ([VarID] INTEGER,[UserVarID] INTEGER,[Variable Name] CHAR(30),"
    "[Abbrev] CHAR(5),[Decimals] INTEGER)",
    {}};

const TableSpec kUserVals{"CREATE TABLE [cvrUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)",
                          {}};

const TableSpec kCandidates{
    "CREATE TABLE [cvrCandidates] ([SIG_Station] CHAR(20),[MODEL] CHAR(10),[VarName] CHAR(10),"
    "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),"
    "[StartDay] INTEGER,[EndDay] INTEGER,[GreenJulian] DATETIME,[FreezeJulian] DATETIME,"
    "[FD_Type] CHAR(10),[FD_R2] DOUBLE,[FD_Chi2] DOUBLE,[FD_PVal] DOUBLE,[FD_PMin] DOUBLE,"
    "[FD_PMax] DOUBLE,[FD_Beta0] DOUBLE,[FD_Beta1] DOUBLE,[LFD_Acres] CHAR(20),[LFD_R2] DOUBLE,"
    "[LFD_Chi2] DOUBLE,[LFD_PVal] DOUBLE,[LFD_PMin] DOUBLE,[LFD_PMax] DOUBLE,[LFD_Beta0] DOUBLE,"
    "[LFD_Beta1] DOUBLE,[MFD_NumFires] CHAR(20),[MFD_R2] DOUBLE,[MFD_Chi2] DOUBLE,"
    "[MFD_PVal] DOUBLE,[MFD_PMin] DOUBLE,[MFD_PMax] DOUBLE,[MFD_Beta0] DOUBLE,[MFD_Beta1] DOUBLE,"
    "[Comment] CHAR(80))",
    {}};

// ---------------------------------------------------------------------------------------------
// Saved runs, batches, reports and others.

const TableSpec kRuns{
    "CREATE TABLE [cvrRuns] ([runID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
    "[Description] CHAR(120),[BatchInc] INTEGER)",
    {}};

const TableSpec kRunDescription{
    "CREATE TABLE [cvrRunDescription] ([runID] INTEGER,[Description] CHAR(100),"
    "[SIG_Station] CHAR(20),[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),"
    "[EndMonth] CHAR(12),[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),"
    "[Use78] YESNO NOT NULL,[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL)",
    {}};

const TableSpec kRunClimateOptions{
    "CREATE TABLE [cvrRunClimateOptions] ([runID] INTEGER,[Variable Name] CHAR(30),"
    "[ShortName] CHAR(20),[VarID] INTEGER,[BinSize] INTEGER,[OptionType] INTEGER,"
    "[Stats Table] YESNO NOT NULL,[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,"
    "[Period Mins] YESNO NOT NULL,[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,"
    "[CriticalPercentile] INTEGER,[CriticalPercentile2] INTEGER,[Daily list] INTEGER)",
    {}};

const TableSpec kRunFireAssociations{
    "CREATE TABLE [cvrRunFireAssociations] ([runID] INTEGER,[SIG_Station] CHAR(20),"
    "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)",
    {}};

const TableSpec kRunFireOptions{
    "CREATE TABLE [cvrRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),"
    "[Lightning] YESNO NOT NULL,[Human] YESNO NOT NULL,[All] YESNO NOT NULL,"
    "[Cumulative] YESNO NOT NULL,[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,"
    "[LFAcres] INTEGER,[MFDFires] INTEGER,[CauseFlag] INTEGER,[VarID] INTEGER)",
    {}};

const TableSpec kRunWxStation{
    "CREATE TABLE [cvrRunWxStation] ([runID] INTEGER,[StationID] CHAR(6),[Name] CHAR(20),"
    "[NFDRSFM] CHAR(1),[Use88] INTEGER,[LatDegrees] DOUBLE,[LongDegrees] DOUBLE,"
    "[Elevation] INTEGER,[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,"
    "[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,"
    "[StartGreenShrub] INTEGER,[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,"
    "[Start1000] REAL,[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,"
    "[Site] INTEGER,[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),"
    "[QVRegion] INTEGER,[WRCC_ID] CHAR(4))",
    {}};

const TableSpec kRunOptions{
    "CREATE TABLE [cvrRunOptions] ([runID] INTEGER,[reportID] INTEGER,[row] INTEGER,"
    "[Variable] CHAR(30),[Value] CHAR(30))",
    {}};

const TableSpec kRunPocketCard{
    "CREATE TABLE [cvrRunPocketCard] ([runID] INTEGER,[varID] INTEGER,[FireDangerArea] CHAR(30),"
    "[AreaBitmap] CHAR(255),[Index] CHAR(50),[FuelModelName] CHAR(30),[Year1] INTEGER,"
    "[Year2] INTEGER,[Fire1] CHAR(25),[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] INTEGER,"
    "[Fire2Value] INTEGER,[Fire3Value] INTEGER,[Fire1Date] DATETIME,[Fire2Date] DATETIME,"
    "[Fire3Date] DATETIME,[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),"
    "[WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,[PastExperience] MEMO,"
    "[SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,[pcYVal] INTEGER,"
    "[ExtraVar] CHAR(30),[CP] INTEGER,[RespAgency] CHAR(35),[NWCGStd] YESNO NOT NULL)",
    {}};

const TableSpec kBatch{
    "CREATE TABLE [cvrBatch] ([batchID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
    "[Description] CHAR(100))",
    {}};

const TableSpec kBatchRuns{"CREATE TABLE [cvrBatchRuns] ([batchID] INTEGER,[runID] INTEGER)", {}};

const TableSpec kBatchOptions{
    "CREATE TABLE [cvrBatchOptions] ([maintScheme] INTEGER,[maintValue] INTEGER,"
    "[runDesc] CHAR(80),[PromptDesc] INTEGER )",
    {"INSERT INTO [cvrBatchOptions] ([maintScheme],[maintValue],[PromptDesc]) VALUES (2,500,0)"}};

constexpr const char* kReportNames[16] = {
    "Weather/Climatology",
    "Weather/Event Locator",
    "Weather/Fire Danger",
    "Weather/Hourly Listings",
    "Weather/Diurnal Graphs",
    "Weather/VANTREK Exports",
    "Weather/Pocket Card",
    "Weather/Persistence Probability",
    "Weather/Severity List",
    "Weather/Severity Summary",
    "Weather/Probability Analysis",
    "Weather/Daily Listing",
    "Weather/Percentile Weather",
    "Weather/Winds",
    "Fires/Summary",
    "Fires/Analysis",
};

std::vector<std::string> ReportRows()
{
    std::vector<std::string> rows;
    for (int id = 0; id < 16; ++id)
        rows.push_back("INSERT INTO [cvrReports] ([reportID],[reportName]) VALUES (" + Int(id) +
                       ",'" + kReportNames[id] + "')");
    return rows;
}

const TableSpec kReports{"CREATE TABLE [cvrReports] ([reportID] INTEGER,[reportName] CHAR(50))",
                         ReportRows()};

const TableSpec kReportOptions{
    "CREATE TABLE [cvrReportOptions] ([WorkingSet] YESNO NOT NULL,[AnnualFilter] YESNO NOT NULL,"
    "[SIGStation] YESNO NOT NULL,[Addtl] YESNO NOT NULL,[Delimiter] INTEGER)",
    {"INSERT INTO [cvrReportOptions] ([WorkingSet],[AnnualFilter],[SIGStation],[Addtl],"
     "[Delimiter]) VALUES (1,1,1,1,0)"}};

const TableSpec kLFI{
    "CREATE TABLE [cvrLFI] ([LFIdaysAvg] INTEGER,[TminMin] DOUBLE,[TminMax] DOUBLE,"
    "[VPDMin] DOUBLE,[VPDMax] DOUBLE,[DaylenMin] DOUBLE,[DaylenMax] DOUBLE,"
    "[UseVPDAvg] YESNO NOT NULL)",
    {}};

const TableSpec kFireRisk{
    "CREATE TABLE [cvrFireRisk] ([StartYear] INTEGER,[StartMonth] INTEGER,[StartDay] INTEGER,"
    "[StartHour] INTEGER,[StartMin] INTEGER,[EndYear] INTEGER,[EndMonth] INTEGER,"
    "[EndDay] INTEGER,[EndHour] INTEGER,[EndMin] INTEGER,[WindType] INTEGER)",
    {}};

const TableSpec kInit{
    "CREATE TABLE [cvrInit] ([SIG_Station] CHAR(20),[Year] INTEGER,[GreenJulian] DATETIME,"
    "[StartKBDI] INTEGER,[Start1000] REAL,[FFMC] REAL,[DMC] REAL,[DC] REAL,"
    "[Enabled] YESNO NOT NULL,[StartUpDay] DATETIME)",
    {}};

// ---------------------------------------------------------------------------------------------
// Reference tables filled from the template database.

const TableSpec kDOIUnits{
    "CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(6),[AgencyID] INTEGER,[RegionID] INTEGER,"
    "[UnitID] INTEGER,[SubunitID] INTEGER)",
    {}};

const TableSpec kDOICause{
    "CREATE TABLE [refDOICause] ([GeneralCause] INTEGER,[SpecificCause] INTEGER,"
    "[GeneralDescription] CHAR(15),[SpecificDescription] CHAR(35),[Abbr] CHAR(4))",
    {}};

// ---------------------------------------------------------------------------------------------
// Import work tables.

const TableSpec kTempWx{
    "CREATE TABLE [cvrTempWx] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,[ObsType] CHAR(1),"
    "[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,"
    "[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,[TmpMin] INTEGER,"
    "[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,[Season] INTEGER,"
    "[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,[MC100] REAL,"
    "[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,[HStage] INTEGER,"
    "[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER,[SolarRadiation] INTEGER,"
    "[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,[HourlyPrecip] REAL,[SR_SOW] INTEGER,"
    "[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,[Hour] INTEGER,[DailyObs] INTEGER,[PrecipTotal] REAL)",
    {}};

// The 43 fire columns, shared by the work table and the fire table.
constexpr const char* kFireColumns =
    "[FireID] INTEGER,[Year] CHAR(4),[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,"
    "[SubunitID] INTEGER,[FireNumber] CHAR(12),[State] CHAR(2),[County] INTEGER,"
    "[TotalAcres] DOUBLE,[SizeClass] CHAR(1),[FireName] CHAR(25),[StatisticalCause] INTEGER,"
    "[SpecificCause] INTEGER,[GeneralCause] INTEGER,[ClassPeople] INTEGER,[CauseNarr] CHAR(50),"
    "[Township] CHAR(5),[Range] CHAR(5),[Section] INTEGER,[SubSection] CHAR(4),[LatDD] INTEGER,"
    "[LatMM] INTEGER,[LatSS] INTEGER,[LonDD] INTEGER,[LonMM] INTEGER,[LonSS] INTEGER,"
    "[Other] CHAR(50),[WildNum] INTEGER,[Notes] CHAR(50),[Ignition] DATETIME,"
    "[Discovery] DATETIME,[FirstAttack] DATETIME,[Reinforcement] DATETIME,"
    "[DeclareWildlandFire] DATETIME,[Contain] DATETIME,[StrategyMet] DATETIME,"
    "[FireOut] DATETIME,[Slope] CHAR(1),[Elevation] CHAR(1),[Aspect] CHAR(1),"
    "[FuelModel] CHAR(1),[FireType] CHAR(1)";

// ---------------------------------------------------------------------------------------------
// Tables that come with the template database. Their SQL types follow the types with which the
// program writes the same columns elsewhere (work tables, saved-run copies, upgrades); a yes/no
// column that a row is added without reads as false.

const TableSpec kWxObs{
    "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,[ObsType] CHAR(1),"
    "[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,"
    "[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,[TmpMin] INTEGER,"
    "[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,[Season] INTEGER,"
    "[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,[MC100] REAL,"
    "[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,[HStage] INTEGER,"
    "[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER,[SolarRadiation] INTEGER,"
    "[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,[HourlyPrecip] REAL,[SR_SOW] INTEGER,"
    "[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,[Hour] INTEGER,[DailyObs] SHORT,[PrecipTotal] REAL)",
    {"CREATE INDEX [DailyObs] ON [WXObs] ([DailyObs])",
     "CREATE INDEX [iStationObsDate] ON [WXObs] ([StationID],[ObsDate])"}};

const TableSpec kWxStation{
    "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),"
    "[Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,"
    "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,"
    "[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,"
    "[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,"
    "[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,"
    "[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[QVRegion] INTEGER,"
    "[WRCC_ID] CHAR(4),[UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,"
    "[RegSchedObs] INTEGER,[NESDIS_ID] CHAR(8))",
    {}};

const TableSpec kSIGS{"CREATE TABLE [cvrSIGS] ([SIG] CHAR(20),[DESCRIPTION] CHAR(50),[WEIGHTED] "
                      "YESNO NOT NULL DEFAULT 0)",
                      {}};

const TableSpec kSIGCatalog{
    "CREATE TABLE [cvrSIGCatalog] ([SIG] CHAR(20),[StationID] CHAR(6),[NFDRSFMPriority] REAL,"
    "[WeightFactor] DOUBLE)",
    {}};

const TableSpec kDescription{
    "CREATE TABLE [cvrDescription] ([Description] CHAR(100),[SIG/Station] CHAR(20),"
    "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),"
    "[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),[Use78] YESNO NOT NULL DEFAULT 0,"
    "[Use88] YESNO NOT NULL DEFAULT 0,[UseCanadian] YESNO NOT NULL DEFAULT 0)",
    {}};

const TableSpec kFireAgency{"CREATE TABLE [FireAgency] ([AgencyID] INTEGER,[Name] "
                            "CHAR(50),[Permanent] YESNO NOT NULL DEFAULT 0)",
                            {}};

const TableSpec kFireRegions{
    "CREATE TABLE [FireRegions] ([RegionID] INTEGER,[AgencyID] INTEGER,[Name] CHAR(40))", {}};

const TableSpec kFireUnits{
    "CREATE TABLE [FireUnits] ([UnitID] INTEGER,[RegionID] INTEGER,[Name] CHAR(40))", {}};

const TableSpec kFireSubunits{
    "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(40))", {}};

const TableSpec kFireAssociations{
    "CREATE TABLE [cvrFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,"
    "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)",
    {}};

const TableSpec kFireOptions{
    "CREATE TABLE [cvrFireOptions] ([SIG/Station] CHAR(20),[Lightning] YESNO NOT NULL DEFAULT 0,"
    "[Human] YESNO NOT NULL DEFAULT 0,[All] YESNO NOT NULL DEFAULT 0,[Cumulative] YESNO NOT NULL "
    "DEFAULT 0,"
    "[Probability] YESNO NOT NULL DEFAULT 0,[Both] YESNO NOT NULL DEFAULT 0,[LFAcres] "
    "INTEGER,[MFDFires] INTEGER,"
    "[VarID] BYTE,[Conditional] YESNO NOT NULL DEFAULT 0,[CauseFlag] INTEGER)",
    {}};

const TableSpec kCustomFire{
    "CREATE TABLE [cvrCustomFire] ([AgencyID] INTEGER,[FRegion] INTEGER,[LRegion] INTEGER,"
    "[FUnit] INTEGER,[LUnit] INTEGER,[FSubunit] INTEGER,[LSubunit] INTEGER,"
    "[UseRegion] YESNO NOT NULL DEFAULT 0,[Region] CHAR(40),[UseUnit] YESNO NOT NULL DEFAULT "
    "0,[Unit] CHAR(40),"
    "[UseSubunit] YESNO NOT NULL DEFAULT 0,[Subunit] CHAR(40),[Year] INTEGER,[Month] INTEGER,[Day] "
    "INTEGER,"
    "[FFireNum] INTEGER,[LFireNum] INTEGER,[FAcres] INTEGER,[LAcres] INTEGER,[Cause] INTEGER,"
    "[Duplicates] INTEGER,[FName] INTEGER,[LName] INTEGER)",
    {}};

const TableSpec kState{
    "CREATE TABLE [refState] ([State] CHAR(2),[StateName] CHAR(30),[StateCode] INTEGER,"
    "[AFFState] INTEGER,[MinElev] INTEGER,[MaxElev] INTEGER,[LatDDN] INTEGER,[LatMMN] INTEGER,"
    "[LatSSN] INTEGER,[LatDDS] INTEGER,[LatMMS] INTEGER,[LatSSS] INTEGER,[LonDDE] INTEGER,"
    "[LonMME] INTEGER,[LonSSE] INTEGER,[LonDDW] INTEGER,[LonMMW] INTEGER,[LonSSW] INTEGER,"
    "[PLSS] CHAR(10))",
    {}};

const TableSpec kCounty{
    "CREATE TABLE [refCounty] ([State] CHAR(2),[CountyID] INTEGER,[CountyName] CHAR(40),"
    "[StateCode] INTEGER)",
    {}};

const TableSpec kWxStnType{"CREATE TABLE [refWxStnType] ([StnType] INTEGER,[TypeDescr] CHAR(50))",
                           {}};

const TableSpec kWxObsAgy{"CREATE TABLE [refWxObsAgy] ([WxAgy] INTEGER,[AgencyDescr] CHAR(50))",
                          {}};

const TableSpec kStatisticalCause{
    "CREATE TABLE [refFStatisticalCause] ([StatisticalCause] INTEGER,[Abbr] CHAR(4),"
    "[Descr] CHAR(15),[Description] CHAR(35))",
    {}};

const TableSpec kDOIFires{
    "CREATE TABLE [refDOIFires] ([FireType] INTEGER,[ProtectionType] INTEGER,[AgencyID] INTEGER,"
    "[FireTypeDef] CHAR(50),[ProtectionTypeDef] CHAR(50))",
    {}};

const TableSpec kClimateOptions{
    "CREATE TABLE [cvrClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),"
    "[VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL DEFAULT 0,"
    "[Stats Graph] YESNO NOT NULL DEFAULT 0,[Daily Freqs] YESNO NOT NULL DEFAULT 0,[Period Mins] "
    "YESNO NOT NULL DEFAULT 0,"
    "[Period Maxs] YESNO NOT NULL DEFAULT 0,[Data Count] YESNO NOT NULL DEFAULT "
    "0,[CriticalPercentile] INTEGER,"
    "[CriticalPercentile2] INTEGER,[Daily List] INTEGER)",
    {}};

const TableSpec kSeasonBins{
    "CREATE TABLE [cvrSeasonBins] ([VarID] BYTE,[Bin1Max] DOUBLE,[Bin2Max] DOUBLE,"
    "[Bin3Max] DOUBLE,[Bin4Max] DOUBLE,[Bin5Max] DOUBLE,[Bin6Max] DOUBLE,[Bin1Min] DOUBLE,"
    "[Bin2Min] DOUBLE,[Bin3Min] DOUBLE,[Bin4Min] DOUBLE,[Bin5Min] DOUBLE,[Bin6Min] DOUBLE)",
    {}};

const TableSpec kGraphOptions{
    "CREATE TABLE [cvrGraphOptions] ([Horizontal Lines] YESNO NOT NULL DEFAULT 0,"
    "[Vertical Lines] YESNO NOT NULL DEFAULT 0,[Range Tics] YESNO NOT NULL DEFAULT 0,[CP Tics] "
    "YESNO NOT NULL DEFAULT 0,"
    "[Line Width] INTEGER,[Horizontal Line Style] CHAR(20),[Vertical Line Style] CHAR(20),"
    "[LineColor] INTEGER,[InitBargraph] YESNO NOT NULL DEFAULT 0,[Mins] YESNO NOT NULL DEFAULT "
    "0,[MinsColor] INTEGER,"
    "[MinsWidth] INTEGER,[Maxs] YESNO NOT NULL DEFAULT 0,[MaxsColor] INTEGER,[MaxsWidth] INTEGER,"
    "[CP1] YESNO NOT NULL DEFAULT 0,[CP1Color] INTEGER,[CP1Width] INTEGER,[CP2] YESNO NOT NULL "
    "DEFAULT 0,"
    "[CP2Color] INTEGER,[CP2Width] INTEGER,[Cause] INTEGER,[FD] YESNO NOT NULL DEFAULT 0,"
    "[LFD] YESNO NOT NULL DEFAULT 0,[MFD] YESNO NOT NULL DEFAULT 0,[LFDAcres] INTEGER,[MFDFires] "
    "INTEGER,"
    "[AutoSave] YESNO NOT NULL DEFAULT 0,[AutoSaveWidth] INTEGER,[AutoSaveHeight] INTEGER,"
    "[AutoSaveFileType] INTEGER,[AutoSaveLocation] CHAR(255))",
    {}};

const TableSpec kPocketCard{
    "CREATE TABLE [cvrPocketCard] ([FireDangerArea] CHAR(30),[AreaBitmap] CHAR(255),"
    "[Index] CHAR(50),[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,"
    "[Fire1] CHAR(25),[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] INTEGER,"
    "[Fire2Value] INTEGER,[Fire3Value] INTEGER,[Fire1Date] DATETIME,[Fire2Date] DATETIME,"
    "[Fire3Date] DATETIME,[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),"
    "[WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,[PastExperience] MEMO,"
    "[SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,[pcYVal] INTEGER,"
    "[ExtraVar] CHAR(30),[CP] INTEGER,[NWCGStd] YESNO NOT NULL DEFAULT 0,[RespAgency] CHAR(35))",
    {}};

bool CopyDOIUnitsCreator(CDatabase& db)
{
    return CopyDOIUnitsFromMaster(db);
}
bool CopyDOICauseCreator(CDatabase& db)
{
    return CopyDOICauseFromMaster(db);
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

void SetSchemaOptionSource(SchemaOptionSource source)
{
    g_optionSource = source ? source : &StartOptionValues;
}

SchemaOptionValues CurrentSchemaOptionValues()
{
    return g_optionSource();
}

bool SchemaTableExists(CDatabase& db, const std::string& table)
{
    return schema_sql::TableExists(db, table);
}

// cvrOpts: the ten first columns, the later columns at once, then the row of the application's
// current option values with RunSaveOn 0 and EventHours and EventDays 1.
bool CreateOptsTable(CDatabase& db)
{
    try
    {
        schema_sql::Execute(db, kOptsCreate);
        AddLaterOptsColumns(db);
        const SchemaOptionValues o = CurrentSchemaOptionValues();
        schema_sql::Execute(
            db, "INSERT INTO [cvrOpts] ([CP1],[CP1Color],[CP2],[CP2Color],[RunSaveOn],[PctWxVarID],"
                "[MaxMissWx],[LastGfxFmt],[EventHours],[EventDays]) VALUES (" +
                    Int(o.CP1) + "," + Int(o.CP1Color) + "," + Int(o.CP2) + "," + Int(o.CP2Color) +
                    ",0," + Int(o.PctWxVarID) + "," + Int(o.MaxMissingWx) + "," + Int(o.ImageType) +
                    ",1,1)");
        return true;
    }
    catch (const schema_sql::Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}

bool CreateFxOptsTable(CDatabase& db)
{
    return RunCreator(db, kFxOpts);
}
bool CreateFxVarsTable(CDatabase& db)
{
    return RunCreator(db, kFxVars);
}

// Three rows of run 0, one per overlay entry of the application's options.
bool CreateOverlaysTable(CDatabase& db)
{
    const SchemaOptionValues o = CurrentSchemaOptionValues();
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(
            "INSERT INTO [cvrOverlays] ([runID],[Year],[Color],[Width],[Style]) VALUES (0," +
            Int(o.OverlayYear[i]) + "," + Int(o.OverlayColor[i]) + "," + Int(o.OverlayWidth[i]) +
            "," + Int(o.OverlayStyle[i]) + ")");
    return RunCreator(db, kOverlaysCreate, rows);
}

// Three rows of run 0 from the first three of the four merge entries.
bool CreateMergesTable(CDatabase& db)
{
    const SchemaOptionValues o = CurrentSchemaOptionValues();
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back("INSERT INTO [cvrMerges] ([runID],[Color],[Width],[Style]) VALUES (0," +
                       Int(o.MergeColor[i]) + "," + Int(o.MergeWidth[i]) + "," +
                       Int(o.MergeStyle[i]) + ")");
    return RunCreator(db, kMergesCreate, rows);
}

bool CreateDailyEventsTable(CDatabase& db)
{
    return RunCreator(db, EventsCreate("cvrDailyEvents").c_str(),
                      {EventsRow("cvrDailyEvents", 1, "2.0")});
}

bool CreateHourlyEventsTable(CDatabase& db)
{
    return RunCreator(db, EventsCreate("cvrHourlyEvents").c_str(),
                      {EventsRow("cvrHourlyEvents", 4, "1.0")});
}

bool CreateSowOptionsTable(CDatabase& db)
{
    return RunCreator(db, kSowOptions);
}
bool CreateSowThresholdsTable(CDatabase& db)
{
    return RunCreator(db, kSowThresholds);
}
bool CreateTermTable(CDatabase& db)
{
    return RunCreator(db, kTerm);
}
bool CreateTermDatesTable(CDatabase& db)
{
    return RunCreator(db, kTermDates);
}
bool CreateTermPercentilesTable(CDatabase& db)
{
    return RunCreator(db, kTermPercentiles);
}
bool CreateGenericFireImportsTable(CDatabase& db)
{
    return RunCreator(db, kGenericFireImports);
}
bool CreateGenericFireFieldsTable(CDatabase& db)
{
    return RunCreator(db, kGenericFireFields);
}
bool CreateGenericWxImportsTable(CDatabase& db)
{
    return RunCreator(db, kGenericWxImports);
}
bool CreateGenericWxFieldsTable(CDatabase& db)
{
    return RunCreator(db, kGenericWxFields);
}
bool CreateUserVarsTable(CDatabase& db)
{
    return RunCreator(db, kUserVars);
}
bool CreateUserValsTable(CDatabase& db)
{
    return RunCreator(db, kUserVals);
}
bool CreateCandidatesTable(CDatabase& db)
{
    return RunCreator(db, kCandidates);
}

bool CreateRunsTable(CDatabase& db)
{
    return RunCreator(db, kRuns);
}
bool CreateRunDescriptionTable(CDatabase& db)
{
    return RunCreator(db, kRunDescription);
}
bool CreateRunClimateOptionsTable(CDatabase& db)
{
    return RunCreator(db, kRunClimateOptions);
}
bool CreateRunFireAssociationsTable(CDatabase& db)
{
    return RunCreator(db, kRunFireAssociations);
}
bool CreateRunFireOptionsTable(CDatabase& db)
{
    return RunCreator(db, kRunFireOptions);
}
bool CreateRunWxStationTable(CDatabase& db)
{
    return RunCreator(db, kRunWxStation);
}
bool CreateRunOptionsTable(CDatabase& db)
{
    return RunCreator(db, kRunOptions);
}
bool CreateRunPocketCardTable(CDatabase& db)
{
    return RunCreator(db, kRunPocketCard);
}
bool CreateBatchTable(CDatabase& db)
{
    return RunCreator(db, kBatch);
}
bool CreateBatchRunsTable(CDatabase& db)
{
    return RunCreator(db, kBatchRuns);
}
bool CreateBatchOptionsTable(CDatabase& db)
{
    return RunCreator(db, kBatchOptions);
}
bool CreateReportsTable(CDatabase& db)
{
    return RunCreator(db, kReports);
}
bool CreateReportOptionsTable(CDatabase& db)
{
    return RunCreator(db, kReportOptions);
}
bool CreateLFITable(CDatabase& db)
{
    return RunCreator(db, kLFI);
}
bool CreateFireRiskTable(CDatabase& db)
{
    return RunCreator(db, kFireRisk);
}
bool CreateInitTable(CDatabase& db)
{
    return RunCreator(db, kInit);
}

bool CreateDOIUnitsTable(CDatabase& db)
{
    return RunCreator(db, kDOIUnits);
}
bool CreateDOICauseTable(CDatabase& db)
{
    return RunCreator(db, kDOICause);
}

bool CreateTempWxTable(CDatabase& db)
{
    return RunCreator(db, kTempWx);
}

bool CreateTempFireTable(CDatabase& db)
{
    const std::string sql = std::string("CREATE TABLE [cvrTempFire] (") + kFireColumns +
                            ",CONSTRAINT PrimaryKey PRIMARY KEY ([FireID]))";
    return RunCreator(db, sql.c_str());
}

bool TempWxTableExists(CDatabase& db)
{
    return schema_sql::TableExists(db, "cvrTempWx");
}
bool TempFireTableExists(CDatabase& db)
{
    return schema_sql::TableExists(db, "cvrTempFire");
}

bool CreateWxObsTable(CDatabase& db)
{
    return RunCreator(db, kWxObs);
}
bool CreateWxStationTable(CDatabase& db)
{
    return RunCreator(db, kWxStation);
}
bool CreateSIGSTable(CDatabase& db)
{
    return RunCreator(db, kSIGS);
}
bool CreateSIGCatalogTable(CDatabase& db)
{
    return RunCreator(db, kSIGCatalog);
}
bool CreateDescriptionTable(CDatabase& db)
{
    return RunCreator(db, kDescription);
}

// The fire table with FireID as its key and the three indexes that an upgraded database gets.
bool CreateFireTable(CDatabase& db)
{
    const std::string sql = std::string("CREATE TABLE [Fire] (") + kFireColumns +
                            ",CONSTRAINT PrimaryKey PRIMARY KEY ([FireID]))";
    return RunCreator(db, sql.c_str(),
                      {"CREATE INDEX iyear ON Fire (Year)",
                       "CREATE INDEX iFireNumber ON Fire (FireNumber)",
                       "CREATE INDEX iStatisticalCause ON Fire (StatisticalCause)"});
}

bool CreateFireAgencyTable(CDatabase& db)
{
    return RunCreator(db, kFireAgency);
}
bool CreateFireRegionsTable(CDatabase& db)
{
    return RunCreator(db, kFireRegions);
}
bool CreateFireUnitsTable(CDatabase& db)
{
    return RunCreator(db, kFireUnits);
}
bool CreateFireSubunitsTable(CDatabase& db)
{
    return RunCreator(db, kFireSubunits);
}
bool CreateFireAssociationsTable(CDatabase& db)
{
    return RunCreator(db, kFireAssociations);
}
bool CreateFireOptionsTable(CDatabase& db)
{
    return RunCreator(db, kFireOptions);
}
bool CreateCustomFireTable(CDatabase& db)
{
    return RunCreator(db, kCustomFire);
}
bool CreateStateTable(CDatabase& db)
{
    return RunCreator(db, kState);
}
bool CreateCountyTable(CDatabase& db)
{
    return RunCreator(db, kCounty);
}
bool CreateWxStnTypeTable(CDatabase& db)
{
    return RunCreator(db, kWxStnType);
}
bool CreateWxObsAgyTable(CDatabase& db)
{
    return RunCreator(db, kWxObsAgy);
}
bool CreateStatisticalCauseTable(CDatabase& db)
{
    return RunCreator(db, kStatisticalCause);
}
bool CreateDOIFiresTable(CDatabase& db)
{
    return RunCreator(db, kDOIFires);
}
bool CreateClimateOptionsTable(CDatabase& db)
{
    return RunCreator(db, kClimateOptions);
}
bool CreateSeasonBinsTable(CDatabase& db)
{
    return RunCreator(db, kSeasonBins);
}
bool CreateGraphOptionsTable(CDatabase& db)
{
    return RunCreator(db, kGraphOptions);
}
bool CreatePocketCardTable(CDatabase& db)
{
    return RunCreator(db, kPocketCard);
}

const std::vector<SchemaTable>& SchemaTables()
{
    using G = SchemaGroup;
    static const std::vector<SchemaTable> tables = {
        // The 36 tables probed at open, in probe order.
        {"cvrSowOptions", &CreateSowOptionsTable, "CreateSowOptionsTable",
         "Error: Could not create SowOptions table.", G::Quiet, 1},
        {"cvrSowThresholds", &CreateSowThresholdsTable, "CreateSowThresholdsTable",
         "Error: Could not create SowThresholds table.", G::Quiet, 2},
        {"cvrTermPercentiles", &CreateTermPercentilesTable, "CreateTermPercentilesTable",
         "Error: Could not create Term table.", G::Quiet, 3},
        {"cvrTermDates", &CreateTermDatesTable, "CreateTermDatesTable",
         "Error: Could not create Term table.", G::Quiet, 4},
        {"cvrTerm", &CreateTermTable, "CreateTermTable", "Error: Could not create Term table.",
         G::Quiet, 5},
        {"cvrFxOpts", &CreateFxOptsTable, "CreateFxOptsTable",
         "Error: Could not create cvrFxOpts table.", G::Quiet, 6},
        {"cvrFxVars", &CreateFxVarsTable, "CreateFxVarsTable",
         "Error: Could not create cvrFxVars table.", G::Quiet, 7},
        {"cvrUserVars", &CreateUserVarsTable, "CreateUserVarsTable",
         "Error: Could not create User Variable table.", G::Quiet, 8},
        {"cvrRunDescription", &CreateRunDescriptionTable, "CreateRunDescriptionTable",
         "Error: Could not create batch run Description table.", G::Upgrade, 9},
        {"cvrRunClimateOptions", &CreateRunClimateOptionsTable, "CreateRunClimateOptionsTable",
         "Error: Could not create batch run Climate Options table.", G::Upgrade, 10},
        {"cvrRunFireAssociations", &CreateRunFireAssociationsTable,
         "CreateRunFireAssociationsTable",
         "Error: Could not create batch run Fire Associations table.", G::Upgrade, 11},
        {"cvrRunFireOptions", &CreateRunFireOptionsTable, "CreateRunFireOptionsTable",
         "Error: Could not create batch run Fire Options table.", G::Upgrade, 12},
        {"cvrRunWxStation", &CreateRunWxStationTable, "CreateRunWxStationTable",
         "Error: Could not create batch run Wx Station table.", G::Upgrade, 13},
        {"cvrRuns", &CreateRunsTable, "CreateRunsTable",
         "Error: Could not create batch run Runs table.", G::Upgrade, 14},
        {"cvrLFI", &CreateLFITable, "CreateLFITable", "Error: Could not create cvrLFI table.",
         G::Upgrade, 15},
        {"cvrReports", &CreateReportsTable, "CreateReportsTable",
         "Error: Could not create Reports table.", G::Upgrade, 16},
        {"cvrRunOptions", &CreateRunOptionsTable, "CreateRunOptionsTable",
         "Error: Could not create batch run Run Options table.", G::Upgrade, 17},
        {"cvrReportOptions", &CreateReportOptionsTable, "CreateReportOptionsTable",
         "Error: Could not create batch run Report Options table.", G::Upgrade, 18},
        {"cvrBatchRuns", &CreateBatchRunsTable, "CreateBatchRunsTable",
         "Error: Could not create batch run BatchRuns table.", G::Upgrade, 19},
        {"cvrBatch", &CreateBatchTable, "CreateBatchTable",
         "Error: Could not create batch run Batch table.", G::Upgrade, 20},
        {"cvrBatchOptions", &CreateBatchOptionsTable, "CreateBatchOptionsTable",
         "Error: Could not create batch run BatchOptions table.", G::Upgrade, 21},
        {"refDOIUnits", &CopyDOIUnitsCreator, "CopyDOIUnitsFromMaster",
         "Error: Could not create RefDOIUnits table.", G::Upgrade, 22},
        {"refDOICause", &CopyDOICauseCreator, "CopyDOICauseFromMaster",
         "Error: Could not create RefDOICause table.", G::Plain, 23},
        {"cvrCandidates", &CreateCandidatesTable, "CreateCandidatesTable",
         "Error: Could not create cvrCandidates table.", G::QuietUpgrade, 24},
        {"cvrFireRisk", &CreateFireRiskTable, "CreateFireRiskTable",
         "Error: Could not create cvrFireRisk table.", G::Plain, 25},
        {"cvrInit", &CreateInitTable, "CreateInitTable", "Error: Could not create cvrInit table.",
         G::Upgrade, 26},
        {"cvrRunPocketCard", &CreateRunPocketCardTable, "CreateRunPocketCardTable",
         "Error: Could not create cvrRunPocketCard table.", G::Upgrade, 27},
        {"cvrGenericFireImports", &CreateGenericFireImportsTable, "CreateGenericFireImportsTable",
         "Error: Could not create GenericFireImports table.", G::Quiet, 28},
        {"cvrGenericFireFields", &CreateGenericFireFieldsTable, "CreateGenericFireFieldsTable",
         "Error: Could not create GenericFireFields table.", G::Quiet, 29},
        {"cvrGenericWxImports", &CreateGenericWxImportsTable, "CreateGenericWxImportsTable",
         "Error: Could not create GenericWxImports table.", G::Quiet, 30},
        {"cvrGenericWxFields", &CreateGenericWxFieldsTable, "CreateGenericWxFieldsTable",
         "Error: Could not create GenericWxFields table.", G::Quiet, 31},
        {"cvrOpts", &CreateOptsTable, "CreateOptsTable", "Error: Could not create cvrOpts table.",
         G::Quiet, 32},
        {"cvrOverlays", &CreateOverlaysTable, "CreateOverlaysTable",
         "Error: Could not create cvrOverlays table.", G::Quiet, 33},
        {"cvrMerges", &CreateMergesTable, "CreateMergesTable",
         "Error: Could not create cvrMerges table.", G::Quiet, 34},
        {"cvrHourlyEvents", &CreateHourlyEventsTable, "CreateHourlyEventsTable",
         "Error: Could not create cvrHourlyEvents table.", G::Quiet, 35},
        {"cvrDailyEvents", &CreateDailyEventsTable, "CreateDailyEventsTable",
         "Error: Could not create cvrDailyEvents table.", G::Quiet, 36},
        // Created on demand by Manage User Variables; it comes with the template database.
        {"cvrUserVals", &CreateUserValsTable, "CreateUserValsTable",
         "Error: Could not create User Values table.", G::Template, 0},
        // Tables that come with the template database.
        {"WXObs", &CreateWxObsTable, "CreateWxObsTable", nullptr, G::Template, 0},
        {"WxStation", &CreateWxStationTable, "CreateWxStationTable", nullptr, G::Template, 0},
        {"cvrSIGS", &CreateSIGSTable, "CreateSIGSTable", nullptr, G::Template, 0},
        {"cvrSIGCatalog", &CreateSIGCatalogTable, "CreateSIGCatalogTable", nullptr, G::Template, 0},
        {"cvrDescription", &CreateDescriptionTable, "CreateDescriptionTable", nullptr, G::Template,
         0},
        {"Fire", &CreateFireTable, "CreateFireTable", nullptr, G::Template, 0},
        {"FireAgency", &CreateFireAgencyTable, "CreateFireAgencyTable", nullptr, G::Template, 0},
        {"FireRegions", &CreateFireRegionsTable, "CreateFireRegionsTable", nullptr, G::Template, 0},
        {"FireUnits", &CreateFireUnitsTable, "CreateFireUnitsTable", nullptr, G::Template, 0},
        {"FireSubunits", &CreateFireSubunitsTable, "CreateFireSubunitsTable", nullptr, G::Template,
         0},
        {"cvrFireAssociations", &CreateFireAssociationsTable, "CreateFireAssociationsTable",
         nullptr, G::Template, 0},
        {"cvrFireOptions", &CreateFireOptionsTable, "CreateFireOptionsTable", nullptr, G::Template,
         0},
        {"cvrCustomFire", &CreateCustomFireTable, "CreateCustomFireTable", nullptr, G::Template, 0},
        {"refState", &CreateStateTable, "CreateStateTable", nullptr, G::Template, 0},
        {"refCounty", &CreateCountyTable, "CreateCountyTable", nullptr, G::Template, 0},
        {"refWxStnType", &CreateWxStnTypeTable, "CreateWxStnTypeTable", nullptr, G::Template, 0},
        {"refWxObsAgy", &CreateWxObsAgyTable, "CreateWxObsAgyTable", nullptr, G::Template, 0},
        {"refFStatisticalCause", &CreateStatisticalCauseTable, "CreateStatisticalCauseTable",
         nullptr, G::Template, 0},
        {"refDOIFires", &CreateDOIFiresTable, "CreateDOIFiresTable", nullptr, G::Template, 0},
        {"cvrClimateOptions", &CreateClimateOptionsTable, "CreateClimateOptionsTable", nullptr,
         G::Template, 0},
        {"cvrSeasonBins", &CreateSeasonBinsTable, "CreateSeasonBinsTable", nullptr, G::Template, 0},
        {"cvrGraphOptions", &CreateGraphOptionsTable, "CreateGraphOptionsTable", nullptr,
         G::Template, 0},
        {"cvrPocketCard", &CreatePocketCardTable, "CreatePocketCardTable", nullptr, G::Template, 0},
        // Import work tables.
        {"cvrTempWx", &CreateTempWxTable, "CreateTempWxTable", nullptr, G::Work, 0},
        {"cvrTempFire", &CreateTempFireTable, "CreateTempFireTable", nullptr, G::Work, 0},
    };
    return tables;
}

const SchemaTable* FindSchemaTable(std::string_view name)
{
    for (const SchemaTable& t : SchemaTables())
        if (EqualNoCase(t.name, name))
            return &t;
    return nullptr;
}

bool CreateTableReported(CDatabase& db, const SchemaTable& table)
{
    if (table.create(db))
        return true;
    if (table.failureMessage)
        platform::Get().Message(table.failureMessage, "Corvath", platform::Buttons::Ok,
                                platform::Icon::None);
    return false;
}

bool CreateAllTables(CDatabase& db)
{
    bool all = true;
    for (const SchemaTable& t : SchemaTables())
    {
        if (t.group == SchemaGroup::Work)
            continue;
        bool ok;
        if (EqualNoCase(t.name, "refDOIUnits"))
            ok = CreateDOIUnitsTable(db);
        else if (EqualNoCase(t.name, "refDOICause"))
            ok = CreateDOICauseTable(db);
        else
            ok = t.create(db);
        all = all && ok;
    }
    return all;
}
