// The table creators checked against the layouts and default rows that the program's tables are
// specified with: every column in order with its type, and every default row in order.
#include "db/AccessSql.h"
#include "db/Schema.h"
#include "platform/Headless.h"
#include "support_schema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

using namespace schema_test;

namespace
{

// Runs each table creator on a new, empty database and compares the table it makes with a layout
// written down as text. Expected() holds one entry per creator; the first test walks that list,
// splits the column and row strings with Split, and checks them through DeclaredType and
// SameValue. The other tests cover what the list can't express: the cvrOpts row filled from an
// option source, a creator that fails, the order of SchemaTables(), and the keys of the import
// work tables. The SchemaCreators fixture gives each test its own folder, database and message
// collector, but the option source lives outside it and has to be reset by the test that sets it.
struct ExpectedTable
{
    const char* table;
    // A plain function pointer, so an entry can only name a free function with this signature.
    // False means the table was not made.
    bool (*create)(CDatabase&);
    // "name TYPE" entries separated by "|", as the table is written down.
    const char* columns;
    // Default rows: values separated by "|", "NULL" for an empty column.
    std::vector<const char*> rows;
};

// Built on getline, so an empty piece in the middle is kept ("a||b" gives three parts) but one
// after a final separator is lost ("a|" gives one). An empty text gives no parts at all. That is
// why an empty column in a default row has to be spelled NULL: a bare trailing separator would
// leave the row one value short.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The declared type the database reports for a column written with an Access type: the
// dialect's mapping, without its collation.
std::string DeclaredType(const std::string& accessType)
{
    // Put into upper case first, so the search for " COLLATE" works whatever case the mapping
    // uses. The database's reported type is therefore expected in upper case too.
    std::string mapped = Upper(accesssql::MapColumnType(accessType));
    const auto collate = mapped.find(" COLLATE");
    // Most mappings need no cut when they carry no collation; erasing at npos would throw, so the
    // cut happens only when the word was found.
    if (collate != std::string::npos)
        mapped.erase(collate);
    return mapped;
}

// Compares one stored value with its written form. The checks run in a fixed order: NULL first,
// then numbers, then exact text, so that the later conversions only ever see a value that is
// present.
bool SameValue(const schema_sql::Value& actual, const std::string& expected)
{
    // The word NULL is reserved for an empty column, so a default row can't use this notation to
    // expect the four-letter text itself.
    if (expected == "NULL")
        return schema_sql::IsNull(actual);
    // An empty column never matches a written value, not even 0 or an empty text.
    if (schema_sql::IsNull(actual))
        return false;
    char* end = nullptr;
    const double number = std::strtod(expected.c_str(), &end);
    // Counts as a number only if strtod read something and stopped at the very end of the text. So
    // "2.0" matches a stored 2 or 2.0, while "######" goes on to the text comparison. A value
    // stored as text is also compared as text, even when it looks like a number. The small
    // tolerance absorbs rounding in values such as 0.1.
    if (end != expected.c_str() && *end == '\0' && !std::holds_alternative<std::string>(actual))
        return std::fabs(schema_sql::AsDouble(actual) - number) < 1e-9;
    return schema_sql::AsText(actual) == expected;
}

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<ExpectedTable>& Expected()
{
    // cvrOpts is not in this list because its row depends on the application's options; it has its
    // own test below. The zero rows of cvrOverlays and cvrMerges hold only while no option source
    // is set, since both creators take values from it when there is one.
    static const std::vector<ExpectedTable> tables = {
        {"cvrFxOpts",
         &CreateFxOptsTable,
         "AddType INTEGER|TempPct DOUBLE|RHPct DOUBLE|WindPct DOUBLE|LineColor INTEGER|"
         "LineWidth INTEGER|LineStyle INTEGER",
         {"0|0.9|0.1|0.9|0|1|1"}},
        {"cvrFxVars", &CreateFxVarsTable, "VarID INTEGER", {}},
        {"cvrOverlays",
         &CreateOverlaysTable,
         "runID INTEGER|Year INTEGER|Color INTEGER|Width INTEGER|Style INTEGER",
         {"0|0|0|1|0", "0|0|0|1|0", "0|0|0|1|0"}},
        {"cvrMerges",
         &CreateMergesTable,
         "runID INTEGER|Color INTEGER|Width INTEGER|Style INTEGER",
         {"0|0|1|0", "0|0|1|0", "0|0|1|0"}},
        {"cvrDailyEvents",
         &CreateDailyEventsTable,
         "SIG_Station CHAR(20)|Row INTEGER|Category INTEGER|RowOp INTEGER|ValOp INTEGER|"
         "ValType INTEGER|Value DOUBLE|VarID INTEGER|VarString CHAR(30)",
         {"######|0|1|2|2|0|2.0|8|Precipitation Amount"}},
        {"cvrHourlyEvents",
         &CreateHourlyEventsTable,
         "SIG_Station CHAR(20)|Row INTEGER|Category INTEGER|RowOp INTEGER|ValOp INTEGER|"
         "ValType INTEGER|Value DOUBLE|VarID INTEGER|VarString CHAR(30)",
         {"######|0|4|2|2|0|1.0|8|Precipitation Amount"}},
        {"cvrSowOptions",
         &CreateSowOptionsTable,
         "SIG_Station CHAR(20)|SOW_Usage INTEGER|WetFlag_Usage INTEGER",
         {}},
        {"cvrSowThresholds",
         &CreateSowThresholdsTable,
         "SIG_Station CHAR(20)|PCNT_Clear INTEGER|PCNT_Scattered INTEGER|PCNT_Broken INTEGER|"
         "1HR_Drizzle DOUBLE|1HR_Rain DOUBLE|1HR_Showers DOUBLE|3HR_DUR_WetFlag INTEGER|"
         "3HR_AMT_WetFlag DOUBLE|24HR_DUR_WetFlag INTEGER|24HR_AMT_WetFlag DOUBLE",
         {"######|85|75|50|0.05|0.1|0.25|3|0.5|12|1.0"}},
        {"cvrTerm",
         &CreateTermTable,
         "TermID INTEGER|Name CHAR(40)|SIG_Station CHAR(20)|StartDate DATETIME|Comment MEMO|"
         "Coeff1 DOUBLE|Coeff2 DOUBLE|Coeff3 DOUBLE",
         {}},
        {"cvrTermDates",
         &CreateTermDatesTable,
         "TermID INTEGER|Year INTEGER|Date DATETIME|Comment CHAR(150)",
         {}},
        {"cvrTermPercentiles",
         &CreateTermPercentilesTable,
         "TermID INTEGER|Percentile DOUBLE",
         {"-1|0.25", "-1|0.5", "-1|0.75", "-1|0.9", "-1|0.99"}},
        {"cvrGenericFireImports",
         &CreateGenericFireImportsTable,
         "AgencyID INTEGER|Delimiter INTEGER|DateFormat INTEGER|TimeFormat INTEGER|"
         "UseRegion INTEGER|DefaultRegionID INTEGER|UseUnit INTEGER|DefaultUnitID INTEGER|"
         "UseSubunit INTEGER|DefaultSubunitID INTEGER|DupHandling INTEGER",
         {}},
        {"cvrGenericFireFields",
         &CreateGenericFireFieldsTable,
         "AgencyID INTEGER|FieldNum INTEGER|Rank INTEGER",
         {}},
        {"cvrGenericWxImports",
         &CreateGenericWxImportsTable,
         "UseStation INTEGER|DefStation CHAR(6)|UseObsType INTEGER|DefObsType INTEGER|"
         "UseObsTime INTEGER|DefObsTime DATETIME|Delimiter INTEGER|DateFormat INTEGER|"
         "TimeFormat INTEGER|DupHandling INTEGER",
         {}},
        {"cvrGenericWxFields", &CreateGenericWxFieldsTable, "FieldNum INTEGER|Rank INTEGER", {}},
        {"cvrUserVars",
         &CreateUserVarsTable,
         "VarID INTEGER|UserVarID INTEGER|Variable Name CHAR(30)|Abbrev CHAR(5)|Decimals INTEGER",
         {}},
        {"cvrUserVals", &CreateUserValsTable, "StationID CHAR(6)|ObsDate DATETIME", {}},
        {"cvrCandidates",
         &CreateCandidatesTable,
         "SIG_Station CHAR(20)|MODEL CHAR(10)|VarName CHAR(10)|StartYear INTEGER|EndYear INTEGER|"
         "StartMonth CHAR(12)|EndMonth CHAR(12)|StartDay INTEGER|EndDay INTEGER|"
         "GreenJulian DATETIME|FreezeJulian DATETIME|FD_Type CHAR(10)|FD_R2 DOUBLE|"
         "FD_Chi2 DOUBLE|FD_PVal DOUBLE|FD_PMin DOUBLE|FD_PMax DOUBLE|FD_Beta0 DOUBLE|"
         "FD_Beta1 DOUBLE|LFD_Acres CHAR(20)|LFD_R2 DOUBLE|LFD_Chi2 DOUBLE|LFD_PVal DOUBLE|"
         "LFD_PMin DOUBLE|LFD_PMax DOUBLE|LFD_Beta0 DOUBLE|LFD_Beta1 DOUBLE|"
         "MFD_NumFires CHAR(20)|MFD_R2 DOUBLE|MFD_Chi2 DOUBLE|MFD_PVal DOUBLE|MFD_PMin DOUBLE|"
         "MFD_PMax DOUBLE|MFD_Beta0 DOUBLE|MFD_Beta1 DOUBLE|Comment CHAR(80)",
         {}},
        {"cvrRuns",
         &CreateRunsTable,
         "runID INTEGER|CreatedOn CHAR(20)|LastRun CHAR(20)|Description CHAR(120)|BatchInc INTEGER",
         {}},
        {"cvrRunDescription",
         &CreateRunDescriptionTable,
         "runID INTEGER|Description CHAR(100)|SIG_Station CHAR(20)|StartYear INTEGER|"
         "EndYear INTEGER|StartMonth CHAR(12)|EndMonth CHAR(12)|StartDay INTEGER|EndDay INTEGER|"
         "PeriodLength CHAR(20)|Use78 YESNO NOT NULL|Use88 YESNO NOT NULL|"
         "UseCanadian YESNO NOT NULL",
         {}},
        {"cvrRunClimateOptions",
         &CreateRunClimateOptionsTable,
         "runID INTEGER|Variable Name CHAR(30)|ShortName CHAR(20)|VarID INTEGER|BinSize INTEGER|"
         "OptionType INTEGER|Stats Table YESNO NOT NULL|Stats Graph YESNO NOT NULL|"
         "Daily Freqs YESNO NOT NULL|Period Mins YESNO NOT NULL|Period Maxs YESNO NOT NULL|"
         "Data Count YESNO NOT NULL|CriticalPercentile INTEGER|CriticalPercentile2 INTEGER|"
         "Daily list INTEGER",
         {}},
        {"cvrRunFireAssociations",
         &CreateRunFireAssociationsTable,
         "runID INTEGER|SIG_Station CHAR(20)|AgencyID INTEGER|RegionID INTEGER|UnitID INTEGER|"
         "SubunitID INTEGER",
         {}},
        {"cvrRunFireOptions",
         &CreateRunFireOptionsTable,
         "runID INTEGER|SIG_Station CHAR(20)|Lightning YESNO NOT NULL|Human YESNO NOT NULL|"
         "All YESNO NOT NULL|Cumulative YESNO NOT NULL|Probability YESNO NOT NULL|"
         "Both YESNO NOT NULL|LFAcres INTEGER|MFDFires INTEGER|CauseFlag INTEGER|VarID INTEGER",
         {}},
        {"cvrRunWxStation",
         &CreateRunWxStationTable,
         "runID INTEGER|StationID CHAR(6)|Name CHAR(20)|NFDRSFM CHAR(1)|Use88 INTEGER|"
         "LatDegrees DOUBLE|LongDegrees DOUBLE|Elevation INTEGER|ClimateCls INTEGER|"
         "SlopeCls INTEGER|HerbAnnual INTEGER|GreenJulian DATETIME|FreezeJulian DATETIME|"
         "StartGreenHerb INTEGER|StartGreenShrub INTEGER|StartKBDI INTEGER|Deciduous INTEGER|"
         "AvgPrecip REAL|Start1000 REAL|FM1Eq10 INTEGER|Aspect CHAR(1)|PsnOnSlope CHAR(1)|"
         "StnType INTEGER|Site INTEGER|State CHAR(2)|County INTEGER|ObsAgy INTEGER|"
         "ObsUnit CHAR(20)|QVRegion INTEGER|WRCC_ID CHAR(4)",
         {}},
        {"cvrRunOptions",
         &CreateRunOptionsTable,
         "runID INTEGER|reportID INTEGER|row INTEGER|Variable CHAR(30)|Value CHAR(30)",
         {}},
        {"cvrRunPocketCard",
         &CreateRunPocketCardTable,
         "runID INTEGER|varID INTEGER|FireDangerArea CHAR(30)|AreaBitmap CHAR(255)|"
         "Index CHAR(50)|FuelModelName CHAR(30)|Year1 INTEGER|Year2 INTEGER|Fire1 CHAR(25)|"
         "Fire2 CHAR(25)|Fire3 CHAR(25)|Fire1Value INTEGER|Fire2Value INTEGER|"
         "Fire3Value INTEGER|Fire1Date DATETIME|Fire2Date DATETIME|Fire3Date DATETIME|"
         "Line1 CHAR(25)|Line2 CHAR(25)|Line3 CHAR(25)|WindSpeed INTEGER|RH INTEGER|"
         "Temp INTEGER|LiveFM INTEGER|PastExperience MEMO|SIG/Station CHAR(20)|pcRyVal INTEGER|"
         "pcGyVal INTEGER|pcYVal INTEGER|ExtraVar CHAR(30)|CP INTEGER|RespAgency CHAR(35)|"
         "NWCGStd YESNO NOT NULL",
         {}},
        {"cvrBatch",
         &CreateBatchTable,
         "batchID INTEGER|CreatedOn CHAR(20)|LastRun CHAR(20)|Description CHAR(100)",
         {}},
        {"cvrBatchRuns", &CreateBatchRunsTable, "batchID INTEGER|runID INTEGER", {}},
        {"cvrBatchOptions",
         &CreateBatchOptionsTable,
         "maintScheme INTEGER|maintValue INTEGER|runDesc CHAR(80)|PromptDesc INTEGER",
         {"2|500|NULL|0"}},
        {"cvrReports",
         &CreateReportsTable,
         "reportID INTEGER|reportName CHAR(50)",
         {"0|Weather/Climatology", "1|Weather/Event Locator", "2|Weather/Fire Danger",
          "3|Weather/Hourly Listings", "4|Weather/Diurnal Graphs", "5|Weather/VANTREK Exports",
          "6|Weather/Pocket Card", "7|Weather/Persistence Probability", "8|Weather/Severity List",
          "9|Weather/Severity Summary", "10|Weather/Probability Analysis",
          "11|Weather/Daily Listing", "12|Weather/Percentile Weather", "13|Weather/Winds",
          "14|Fires/Summary", "15|Fires/Analysis"}},
        {"cvrReportOptions",
         &CreateReportOptionsTable,
         "WorkingSet YESNO NOT NULL|AnnualFilter YESNO NOT NULL|SIGStation YESNO NOT NULL|"
         "Addtl YESNO NOT NULL|Delimiter INTEGER",
         {"1|1|1|1|0"}},
        {"cvrLFI",
         &CreateLFITable,
         "LFIdaysAvg INTEGER|TminMin DOUBLE|TminMax DOUBLE|VPDMin DOUBLE|VPDMax DOUBLE|"
         "DaylenMin DOUBLE|DaylenMax DOUBLE|UseVPDAvg YESNO NOT NULL",
         {}},
        {"cvrFireRisk",
         &CreateFireRiskTable,
         "StartYear INTEGER|StartMonth INTEGER|StartDay INTEGER|StartHour INTEGER|"
         "StartMin INTEGER|EndYear INTEGER|EndMonth INTEGER|EndDay INTEGER|EndHour INTEGER|"
         "EndMin INTEGER|WindType INTEGER",
         {}},
        {"cvrInit",
         &CreateInitTable,
         "SIG_Station CHAR(20)|Year INTEGER|GreenJulian DATETIME|StartKBDI INTEGER|"
         "Start1000 REAL|FFMC REAL|DMC REAL|DC REAL|Enabled YESNO NOT NULL|StartUpDay DATETIME",
         {}},
        {"refDOIUnits",
         &CreateDOIUnitsTable,
         "WFMIcode CHAR(6)|AgencyID INTEGER|RegionID INTEGER|UnitID INTEGER|SubunitID INTEGER",
         {}},
        {"refDOICause",
         &CreateDOICauseTable,
         "GeneralCause INTEGER|SpecificCause INTEGER|GeneralDescription CHAR(15)|"
         "SpecificDescription CHAR(35)|Abbr CHAR(4)",
         {}},
        {"cvrTempWx",
         &CreateTempWxTable,
         "StationID CHAR(6)|ObsDate DATETIME NOT NULL|ObsType CHAR(1)|UserWX INTEGER|SOW INTEGER|"
         "Temp INTEGER|RH INTEGER|WDir INTEGER|WS INTEGER|OMC10 REAL|OMCWood REAL|"
         "OMCWoodDate DATETIME|TmpMax INTEGER|TmpMin INTEGER|RHMax INTEGER|RHMin INTEGER|"
         "PPTDUR INTEGER|PPTAMT REAL|Season INTEGER|GreenHerb INTEGER|GreenShrub INTEGER|"
         "MC1 REAL|MC10 REAL|MC100 REAL|MC1000 REAL|X1000 REAL|MCHerb REAL|MCWood REAL|"
         "GREN INTEGER|HStage INTEGER|ROS REAL|ERC REAL|BI INTEGER|FIL INTEGER|CORCT2 INTEGER|"
         "SolarRadiation INTEGER|WetFlag INTEGER|GustDir INTEGER|GustSpd INTEGER|"
         "HourlyPrecip REAL|SR_SOW INTEGER|SR_WetFlag INTEGER|SnowFlag INTEGER|Hour INTEGER|"
         "DailyObs INTEGER|PrecipTotal REAL",
         {}},
        {"cvrTempFire",
         &CreateTempFireTable,
         "FireID INTEGER|Year CHAR(4)|AgencyID INTEGER|RegionID INTEGER|UnitID INTEGER|"
         "SubunitID INTEGER|FireNumber CHAR(12)|State CHAR(2)|County INTEGER|TotalAcres DOUBLE|"
         "SizeClass CHAR(1)|FireName CHAR(25)|StatisticalCause INTEGER|SpecificCause INTEGER|"
         "GeneralCause INTEGER|ClassPeople INTEGER|CauseNarr CHAR(50)|Township CHAR(5)|"
         "Range CHAR(5)|Section INTEGER|SubSection CHAR(4)|LatDD INTEGER|LatMM INTEGER|"
         "LatSS INTEGER|LonDD INTEGER|LonMM INTEGER|LonSS INTEGER|Other CHAR(50)|"
         "WildNum INTEGER|Notes CHAR(50)|Ignition DATETIME|Discovery DATETIME|"
         "FirstAttack DATETIME|Reinforcement DATETIME|DeclareWildlandFire DATETIME|"
         "Contain DATETIME|StrategyMet DATETIME|FireOut DATETIME|Slope CHAR(1)|"
         "Elevation CHAR(1)|Aspect CHAR(1)|FuelModel CHAR(1)|FireType CHAR(1)",
         {}},
    };
    return tables;
}

// Members are built from top to bottom and destroyed in reverse, so their order matters: the
// database needs the folder to exist first, and it is closed before the folder object goes away.
// GoogleTest makes a new fixture for each test, so no table or message carries over from one to
// the next.
class SchemaCreators : public ::testing::Test
{
protected:
    // Collects the messages that the schema code would show, so tests can count them and read
    // their text. It comes first so that it is already in place while the database is being
    // created.
    platform::ScopedHeadless headless;
    ScratchFolder folder;
    std::unique_ptr<CDatabase> db = NewDatabase(folder, "user.cvr");
};

} // namespace

// Every creator makes its table with the columns, types and default rows it is specified with.
TEST_F(SchemaCreators, EachCreatorMatchesItsLayoutAndDefaultRows)
{
    // All creators run in the same database, one after the other. A failed ASSERT ends the whole
    // test at that table, while a failed EXPECT lets the remaining columns and tables still be
    // checked.
    for (const ExpectedTable& t : Expected())
    {
        // Adds the table's name to any failure below; without it a wrong column count would not
        // say which table it belongs to.
        SCOPED_TRACE(t.table);
        ASSERT_TRUE(t.create(*db));
        const auto columns = schema_sql::Columns(*db, t.table);
        const auto expected = Split(t.columns, '|');
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(columns.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            std::string spec = expected[i];
            // " NOT NULL" is nine characters long. The size test comes first because the
            // subtraction is unsigned: for "DC REAL", with seven characters, it would wrap round
            // and substr would throw.
            const bool notNull = spec.size() > 9 && spec.substr(spec.size() - 9) == " NOT NULL";
            if (notNull)
                spec.erase(spec.size() - 9);
            // The last space is the divider, because names may contain spaces while the types have
            // none: "Variable Name CHAR(30)" gives "Variable Name" and "CHAR(30)". This works only
            // after NOT NULL has been cut off; "Use78 YESNO NOT NULL" is first reduced to "Use78
            // YESNO".
            const auto space = spec.rfind(' ');
            const std::string name = spec.substr(0, space);
            const std::string type = spec.substr(space + 1);
            // Compared position by position, so two swapped columns fail even though both exist.
            EXPECT_EQ(columns[i].name, name);
            EXPECT_EQ(columns[i].type, DeclaredType(type)) << name;
            // Checked in both directions: a column that is NOT NULL in the database but not in the
            // layout fails as well.
            EXPECT_EQ(columns[i].notNull, notNull) << name;
        }
        // SQL promises no row order without ORDER BY, and the default rows are compared by
        // position. The brackets let the query take any table name, whatever characters it holds
        // apart from a closing bracket.
        const auto rows =
            schema_sql::Query(*db, std::string("SELECT * FROM [") + t.table + "] ORDER BY rowid");
        // For an entry with no rows this demands an empty table, so a creator that starts adding
        // defaults has to have them listed in Expected().
        ASSERT_EQ(rows.size(), t.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const auto values = Split(t.rows[r], '|');
            // Guards the indexing below and also catches a row string with a value missing or one
            // too many, as for a column added to the layout but not to its rows.
            ASSERT_EQ(values.size(), rows[r].size()) << "row " << r;
            for (std::size_t c = 0; c < values.size(); ++c)
                EXPECT_TRUE(SameValue(rows[r][c], values[c]))
                    << "row " << r << " column " << columns[c].name << ": expected " << values[c]
                    << ", found " << schema_sql::AsText(rows[r][c]);
        }
    }
    // Checked once after the loop, so it covers every creator: success has to be silent.
    EXPECT_TRUE(headless.services.Messages().empty());
}

// cvrOpts: the ten first columns, the 27 later ones added at once, and one row taken from the
// application's current options with RunSaveOn 0, EventHours and EventDays 1 and the later
// columns left empty.
TEST_F(SchemaCreators, OptsTableTakesTheApplicationsCurrentOptions)
{
    // Must be set before the creators run, since they read the options while filling their tables.
    // The single numbers are all different, so a value written to the wrong column shows up.
    SetSchemaOptionSource(
        []
        {
            SchemaOptionValues o;
            o.CP1 = 3;
            o.CP1Color = 255;
            o.CP2 = 7;
            o.CP2Color = 65280;
            o.PctWxVarID = 14;
            o.MaxMissingWx = 9;
            o.ImageType = 2;
            o.OverlayYear = {1994, 2002, 2015};
            // Four colours against three overlay years: the extra entry shows that the number of
            // cvrMerges rows does not follow the length of this list.
            o.MergeColor = {11, 12, 13, 14};
            return o;
        });
    // The result is kept in a variable instead of being asserted at once, so that the source can
    // be reset first. The && stops at the first creator that fails.
    const bool created = CreateOptsTable(*db) && CreateOverlaysTable(*db) && CreateMergesTable(*db);
    // The source is not part of the fixture and would outlive this test. It is cleared before the
    // ASSERT, which may leave the test early; otherwise later tests in the same process would find
    // these years and colours where Expected() lists zeros.
    SetSchemaOptionSource(nullptr);
    ASSERT_TRUE(created);

    const auto columns = schema_sql::Columns(*db, "cvrOpts");
    // Ten first columns plus 27 later ones. Indexes 9 and 10 below are the two sides of that seam,
    // and 36 is the last column, so a column inserted or dropped in either part shifts at least
    // one of them.
    ASSERT_EQ(columns.size(), 37u);
    EXPECT_EQ(columns[9].name, "EventDays");
    EXPECT_EQ(columns[10].name, "OverlayYear1");
    EXPECT_EQ(columns[36].name, "DL_Export");
    // Some option fields have other names than their columns: MaxMissingWx (9) is read back from
    // MaxMissWx, and ImageType (2) from LastGfxFmt.
    const auto rows = schema_sql::Query(
        *db, "SELECT [CP1],[CP1Color],[CP2],[CP2Color],[RunSaveOn],[PctWxVarID],[MaxMissWx],"
             "[LastGfxFmt],[EventHours],[EventDays],[OverlayYear1],[VarSortOrder],[DL_Export] "
             "FROM [cvrOpts]");
    ASSERT_EQ(rows.size(), 1u);
    // One entry for each column of the SELECT above, in the same order; a column added there needs
    // its value here at the same position.
    const std::vector<std::string> expected = {"3", "255", "7", "65280", "0",    "14",  "9",
                                               "2", "1",   "1", "NULL",  "NULL", "NULL"};
    for (std::size_t c = 0; c < expected.size(); ++c)
        EXPECT_TRUE(SameValue(rows[0][c], expected[c])) << c;

    // The overlay years become rows of cvrOverlays, one per year, while OverlayYear1 in cvrOpts
    // was just found to be NULL.
    EXPECT_EQ(Text(*db, "SELECT group_concat([Year], ',') FROM [cvrOverlays]"), "1994,2002,2015");
    // Three merge rows from the first three of the four entries.
    EXPECT_EQ(Text(*db, "SELECT group_concat([Color], ',') FROM [cvrMerges]"), "11,12,13");
}

// A creator on a table that exists shows the driver's message and fails; the open's wrapper
// adds the table's own message and lets the caller go on.
TEST_F(SchemaCreators, CreatorOnExistingTableFailsWithTheDriversAndTheTablesMessage)
{
    // Makes the table, so that the second attempt below runs into an existing one.
    ASSERT_TRUE(CreateOptsTable(*db));
    // Looked up in upper case on purpose: the table is listed as cvrOpts, and the search ignores
    // case.
    const SchemaTable* opts = FindSchemaTable("CVROPTS");
    ASSERT_NE(opts, nullptr);
    // Runs the creator again through the entry found above and returns its failure to the caller
    // instead of throwing.
    EXPECT_FALSE(CreateTableReported(*db, *opts));
    const auto& messages = headless.services.Messages();
    // Exactly two messages, and their order counts: the driver's comes first, from inside the
    // creator, then the table's own from the wrapper.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].icon, platform::Icon::Warning);
    // Only the table's name is looked for here, since the rest of the wording comes from the
    // driver; the second message is compared in full.
    EXPECT_NE(messages[0].text.find("cvrOpts"), std::string::npos) << messages[0].text;
    EXPECT_EQ(messages[1].text, "Error: Could not create cvrOpts table.");
    // The failed attempt must neither replace the table nor add its default row a second time.
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM [cvrOpts]"), 1);
}

// The list of tables: the 36 probed tables in the open's order with their creators and
// messages, then the template's tables and the work tables; no name twice.
TEST_F(SchemaCreators, ListGivesTheProbedTablesInOrderWithTheirCreators)
{
    // Entry i is expected at index i of SchemaTables() with a probeOrder of i + 1: cvrSowOptions
    // is index 0 and probe 1, cvrDailyEvents index 35 and probe 36. A table added to the probes
    // needs a line here and a change to each 36 below.
    const char* probeOrder[] = {"cvrSowOptions",
                                "cvrSowThresholds",
                                "cvrTermPercentiles",
                                "cvrTermDates",
                                "cvrTerm",
                                "cvrFxOpts",
                                "cvrFxVars",
                                "cvrUserVars",
                                "cvrRunDescription",
                                "cvrRunClimateOptions",
                                "cvrRunFireAssociations",
                                "cvrRunFireOptions",
                                "cvrRunWxStation",
                                "cvrRuns",
                                "cvrLFI",
                                "cvrReports",
                                "cvrRunOptions",
                                "cvrReportOptions",
                                "cvrBatchRuns",
                                "cvrBatch",
                                "cvrBatchOptions",
                                "refDOIUnits",
                                "refDOICause",
                                "cvrCandidates",
                                "cvrFireRisk",
                                "cvrInit",
                                "cvrRunPocketCard",
                                "cvrGenericFireImports",
                                "cvrGenericFireFields",
                                "cvrGenericWxImports",
                                "cvrGenericWxFields",
                                "cvrOpts",
                                "cvrOverlays",
                                "cvrMerges",
                                "cvrHourlyEvents",
                                "cvrDailyEvents"};
    const auto& tables = SchemaTables();
    // Without this a list that is too short would pass, because the loop only visits the entries
    // that exist. It also demands at least one table beyond the probed ones.
    ASSERT_GT(tables.size(), 36u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        // insert reports false for a name already in the set. Names are put into upper case
        // because the lookup ignores case, so two that differ only in case would clash.
        EXPECT_TRUE(names.insert(Upper(tables[i].name)).second) << tables[i].name;
        // Holds for every entry, the template and work tables included, not just for the probed
        // ones.
        ASSERT_NE(tables[i].create, nullptr);
        // The bound has to equal the length of the array above, which is read with the same index.
        if (i < 36)
        {
            EXPECT_STREQ(tables[i].name, probeOrder[i]);
            EXPECT_EQ(tables[i].probeOrder, static_cast<int>(i) + 1);
            // Needed for the probed tables, whose message is shown when their creation fails; the
            // others are not held to it here.
            ASSERT_NE(tables[i].failureMessage, nullptr);
        }
        else
            EXPECT_EQ(tables[i].probeOrder, 0) << tables[i].name;
    }
    // The listed creator name is separate text and differs from CreateDOIUnitsTable, the function
    // that Expected() calls for the same table.
    EXPECT_STREQ(FindSchemaTable("refDOIUnits")->creatorName, "CopyDOIUnitsFromMaster");
    // The message writes RefDOIUnits with a capital R, unlike the table's name, and the comparison
    // is exact, so the text can't be put together from the name.
    EXPECT_STREQ(FindSchemaTable("refDOIUnits")->failureMessage,
                 "Error: Could not create RefDOIUnits table.");
    // In the probe order cvrCandidates stands between refDOICause and cvrFireRisk. Checking all
    // three shows that QuietUpgrade applies to it and not to its neighbours.
    EXPECT_EQ(FindSchemaTable("cvrCandidates")->group, SchemaGroup::QuietUpgrade);
    EXPECT_EQ(FindSchemaTable("refDOICause")->group, SchemaGroup::Plain);
    EXPECT_EQ(FindSchemaTable("cvrFireRisk")->group, SchemaGroup::Plain);
    EXPECT_EQ(FindSchemaTable("Fire")->group, SchemaGroup::Template);
    // An unknown name gives a null pointer rather than an exception, so a caller with a name that
    // may be missing has to test the result.
    EXPECT_EQ(FindSchemaTable("nonesuch"), nullptr);
}

// Import work tables: a leftover table is found, and the tables keep their keys.
TEST_F(SchemaCreators, WorkTablesAreFoundAndKeepTheirKeys)
{
    // Asked before the tables are made as well as after, so a function that simply returned true
    // would fail.
    EXPECT_FALSE(TempWxTableExists(*db));
    EXPECT_FALSE(TempFireTableExists(*db));
    ASSERT_TRUE(CreateTempWxTable(*db));
    ASSERT_TRUE(CreateTempFireTable(*db));
    EXPECT_TRUE(TempWxTableExists(*db));
    EXPECT_TRUE(TempFireTableExists(*db));
    // Looking for a missing table must be silent too: the two checks that answered false have left
    // no message either.
    EXPECT_TRUE(headless.services.Messages().empty());

    // The insert leaves out ObsDate, which the layout of cvrTempWx marks NOT NULL, so the database
    // has to refuse the row.
    EXPECT_THROW(
        schema_sql::Execute(*db, "INSERT INTO [cvrTempWx] ([StationID]) VALUES ('452701')"),
        schema_sql::Error);
    // This first row must go in, as an exception here fails the test. It also shows that the
    // remaining columns may stay empty. The second row repeats FireID 1 with another FireName and
    // has to be refused, so the FireID alone makes it a duplicate.
    schema_sql::Execute(*db, "INSERT INTO [cvrTempFire] ([FireID],[FireName]) VALUES (1,'A')");
    EXPECT_THROW(
        schema_sql::Execute(*db, "INSERT INTO [cvrTempFire] ([FireID],[FireName]) VALUES (1,'B')"),
        schema_sql::Error);
}
