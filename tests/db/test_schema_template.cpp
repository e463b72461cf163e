// The template database: built from the creators and the reference-row CSV files, copied to a
// new database as File > New does; the CSV reader's handling of bad files.
#include "db/Schema.h"
#include "db/SchemaMaster.h"
#include "db/TemplateData.h"
#include "platform/Headless.h"
#include "support_schema.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace schema_test;

namespace
{

const std::filesystem::path kCsvFolder =
    std::filesystem::path(CORVATH_SOURCE_DIR) / "data" / "template";

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Every table present and the reference rows in place.
void ExpectCompleteDatabase(CDatabase& db)
{
    for (const SchemaTable& t : SchemaTables())
    {
        if (t.group == SchemaGroup::Work)
            EXPECT_FALSE(SchemaTableExists(db, t.name)) << t.name;
        else
            EXPECT_TRUE(SchemaTableExists(db, t.name)) << t.name;
    }
    EXPECT_EQ(Text(db, "SELECT Name FROM FireAgency WHERE AgencyID = 6"), "NASF");
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM FireAgency"), 6);
    EXPECT_EQ(Int(db, "SELECT StateCode FROM refState WHERE State = 'OR'"), 41);
    // The NASF agency: a region per state, in it a unit per county (Benton, Oregon, FIPS 41003).
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM FireRegions WHERE AgencyID = 6 AND Name LIKE '__ %' "
                      "AND RegionID > 1000"),
              Int(db, "SELECT COUNT(*) FROM refState"));
    EXPECT_EQ(Text(db, "SELECT r.RegionID || ' ' || u.UnitID || ' ' || u.Name FROM FireUnits u "
                       "JOIN FireRegions r ON r.RegionID = u.RegionID WHERE r.AgencyID = 6 AND "
                       "r.Name = 'OR Oregon' AND u.Name LIKE '3 %'"),
              "1041 141003 3 Benton");
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM FireUnits u JOIN FireRegions r ON r.RegionID = "
                      "u.RegionID WHERE r.AgencyID = 6 AND r.RegionID > 1000"),
              Int(db, "SELECT COUNT(*) FROM refCounty"));
    EXPECT_EQ(Text(db, "SELECT StateName FROM refState WHERE StateCode = 53"), "Washington");
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM refState WHERE StateCode <= 56"), 51);
    EXPECT_EQ(Text(db,
                   "SELECT group_concat(Descr, ',') FROM (SELECT Descr FROM refFStatisticalCause "
                   "ORDER BY StatisticalCause)"),
              "Lightning,Equipment Use,Smoking,Campfire,Debris Burning,Railroad,Arson,Children,"
              "Miscellaneous");
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrClimateOptions"), 45);
    EXPECT_EQ(Text(db, "SELECT [Variable Name] FROM cvrClimateOptions WHERE VarID = 45"),
              "Fosberg FWI");
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrSeasonBins"), 45);
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrGraphOptions"), 1);
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrDescription"), 1);
    // The program tables with their default rows.
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrReports"), 16);
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrOpts"), 1);
    EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM cvrTermPercentiles WHERE TermID = -1"), 5);
}

} // namespace

// The reference rows keep to the id ranges: the template's own regions up to 49, units up to
// 1230, subunits up to 660, the newer agencies (6 on) in regions 53 and above, every region's
// agency and every unit's region present.
TEST(SchemaTemplate, ReferenceRowsKeepToTheIdRanges)
{
    platform::ScopedHeadless headless;
    ScratchFolder folder;
    BuildTemplateDatabase(folder / "corvath4.cvr", kCsvFolder);
    auto db = schema_sql::Open(folder / "corvath4.cvr");
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireRegions WHERE AgencyID < 6 AND RegionID > 49"), 0);
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireRegions WHERE AgencyID >= 6 AND RegionID < 53"),
              0);
    // Units above 1230 are the NASF counties, in the regions of the states.
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireUnits u JOIN FireRegions r ON r.RegionID = "
                       "u.RegionID WHERE u.UnitID > 1230 AND (r.AgencyID <> 6 OR r.RegionID < "
                       "1000)"),
              0);
    EXPECT_EQ(Int(*db, "SELECT COUNT(DISTINCT UnitID) FROM FireUnits"),
              Int(*db, "SELECT COUNT(*) FROM FireUnits"));
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireSubunits WHERE SubunitID > 660"), 0);
    EXPECT_GT(Int(*db, "SELECT COUNT(*) FROM FireUnits WHERE RegionID >= 53"), 0);
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireRegions r WHERE NOT EXISTS "
                       "(SELECT 1 FROM FireAgency a WHERE a.AgencyID = r.AgencyID)"),
              0);
    EXPECT_EQ(Int(*db, "SELECT COUNT(*) FROM FireUnits u WHERE NOT EXISTS "
                       "(SELECT 1 FROM FireRegions r WHERE r.RegionID = u.RegionID)"),
              0);
    EXPECT_EQ(Int(*db, "SELECT COUNT(DISTINCT RegionID) FROM FireRegions"),
              Int(*db, "SELECT COUNT(*) FROM FireRegions"));
    EXPECT_TRUE(headless.services.Messages().empty());
}

// File > New copies the template: the copy has every table and the reference rows, and its
// open needs no master for the newer agencies (it has units in regions 53 and above).
TEST(SchemaTemplate, NewDatabaseFromTheTemplateIsComplete)
{
    platform::ScopedHeadless headless;
    ScratchFolder folder;
    headless.services.SetProgramFolder(folder.path()); // no master there
    BuildTemplateDatabase(folder / "template.cvr", kCsvFolder);
    std::filesystem::copy_file(folder / "template.cvr", folder / "New.cvr");
    auto db = schema_sql::Open(folder / "New.cvr");
    ExpectCompleteDatabase(*db);
    EXPECT_TRUE(MoveAgencySix(*db));
    EXPECT_TRUE(AppendMasterAgencies(*db));
    EXPECT_TRUE(headless.services.Messages().empty());
}

// The template that the build placed in the program folder, when it is there.
TEST(SchemaTemplate, BuiltTemplateInTheProgramFolderIsComplete)
{
    const std::filesystem::path built = std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr";
    if (!std::filesystem::exists(built))
        GTEST_SKIP() << "the template target has not been built";
    platform::ScopedHeadless headless;
    ScratchFolder folder;
    std::filesystem::copy_file(built, folder / "New.cvr");
    auto db = schema_sql::Open(folder / "New.cvr");
    ExpectCompleteDatabase(*db);
}

TEST(SchemaTemplate, CsvFieldsQuotesAndNulls)
{
    const CsvTable t = ParseCsv("A,B,C\r\n1,\"x, \"\"y\"\"\",\n2,\"\",z\n\n", "t.csv");
    ASSERT_EQ(t.columns, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][1], "x, \"y\"");
    EXPECT_FALSE(t.present[0][2]); // unquoted empty: NULL
    EXPECT_TRUE(t.present[1][1]);  // "" : an empty text
    EXPECT_EQ(t.rows[1][1], "");
    EXPECT_EQ(t.rows[1][2], "z");
}

// A malformed file names itself and the line; nothing is left behind at the output path.
TEST(SchemaTemplate, BadCsvIsReportedWithItsLineAndLeavesNoTemplate)
{
    EXPECT_THROW(
        {
            try
            {
                ParseCsv("A,B\n1,2\n3\n", "refState.csv");
            }
            catch (const TemplateDataError& e)
            {
                EXPECT_STREQ(e.what(), "refState.csv:3: 1 fields, the header has 2");
                throw;
            }
        },
        TemplateDataError);
    EXPECT_THROW(ParseCsv("A\n\"open\n", "x.csv"), TemplateDataError);

    platform::ScopedHeadless headless;
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "csv");
    WriteFile(folder / "csv" / "refState.csv", "State,Nonesuch\nOR,1\n");
    try
    {
        BuildTemplateDatabase(folder / "out.cvr", folder / "csv");
        ADD_FAILURE() << "a column the table lacks was accepted";
    }
    catch (const TemplateDataError& e)
    {
        EXPECT_STREQ(e.what(), "refState.csv: table refState has no column Nonesuch");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.cvr"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.cvr.tmp"));

    // Values are bound, so a quote in a name is stored as written.
    WriteFile(folder / "csv" / "refState.csv",
              "State,StateName\nXX,\"O'Hara; DROP TABLE refState\"\n");
    BuildTemplateDatabase(folder / "out.cvr", folder / "csv");
    auto db = schema_sql::Open(folder / "out.cvr");
    EXPECT_EQ(Text(*db, "SELECT StateName FROM refState"), "O'Hara; DROP TABLE refState");
}
