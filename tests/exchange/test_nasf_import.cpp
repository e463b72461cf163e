// The NASF fire-report reader against a copy of the template database, whose NASF agency has a
// region per state and a unit per county.
#include "ExchangeFixture.h"

#include "db/CorvathDoc.h"
#include "exchange/NasfImport.h"

#include <cstdio>
#include <cstring>

using namespace exchange_test;

namespace
{

// Drives ReadNasfFile from text held in the test: Import writes the text to a file, runs the
// reader on it and keeps what it logged. The base class supplies db, folder and headless. Tests
// then judge three things together: the returned count, the log text and the rows in Fire.
class NasfImportTest : public DatabaseTest
{
protected:
    // Returns what the reader returns: the count of bad records and file errors, or -1 when the
    // import was cancelled. Both files are written anew on each call, so a test that imports twice
    // sees the log of the later run alone.
    long Import(const std::string& text)
    {
        const auto file = folder / "nasf.csv";
        WriteText(file, text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long r = ReadNasfFile(*db, file, log);
        // Closed before it is read back: stdio buffers its output, so text still in the buffer
        // would be lacking from logText.
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return r;
    }

    // The whole log of the latest Import call. A test that calls ReadNasfFile itself must read its
    // own log file.
    std::string logText;
};

// Fifteen columns, and the records in the tests below are laid out to this order, so a column
// moved here shifts the meaning of every such line. In "A,07/04/2019,,N,OR,3,,,1,1,,,,,U1" the 3
// is the county FIPS, the first 1 the statistical cause and the second the acres. It ends with its
// own line break, so records are appended directly.
const char* const kHeader =
    "Local Incident ID,Fire Discovery Date,Fire Discovery Time,Incident Name,State,County FIPS,"
    "County,General Cause Code,Statistical Cause Code,Total Acres Burned,Latitude,Longitude,"
    "Fire Containment Date,Fire Containment Time,Fire Reporting Agency Unit ID\n";

// Follows two records from text to stored columns. Latitude 45.5 becomes 45 degrees 30 minutes
// (0.5 x 60), and longitude -120.25 becomes -120 and 15, the sign staying on the degrees. "930" is
// read as 09:30, and an empty discovery time is stored as 13:00. The second fire has a county name
// and no FIPS, so its unit is found while its County column stays empty.
TEST_F(NasfImportTest, ReadsColumnsByNameAndResolvesRegionAndCounty)
{
    // A byte-order mark, a quoted comma, "14:30" with a colon, a county found by name only,
    // and a line break at the end of the file.
    const std::string file = std::string("\xEF\xBB\xBF") + kHeader +
                             "OR-123456789012345,07/04/2019,14:30,\"Oak, Hill\",OR,003,Benton,"
                             "4,1,12.5,45.5,-120.25,07/05/2019,930,ORS\n"
                             "OR-2,7/6/2019,,Second,OR,,Jackson,,9,0,,,,,ORS\n";
    // Zero means that no record was refused. In the expected rows below, "-" stands where a column
    // has no value, which keeps an acreage given as 0 ("0.0") apart from a missing one.
    EXPECT_EQ(0, Import(file)) << logText;
    // The Local Incident ID is kept whole, all 18 characters of it.
    EXPECT_EQ(
        "OR-123456789012345|2019|6|OR Oregon|3 Benton|-1|OR|3|12.5|1|\"Oak, Hill\"|45|30|0|-120|"
        "15|0|2019-07-04 14:30:00|2019-07-05 09:30:00\n"
        "OR-2|2019|6|OR Oregon|29 Jackson|-1|OR|-|0.0|9|Second|-|-|-|-|-|-|2019-07-06 "
        "13:00:00|-",
        Rows(*db, "SELECT FireNumber, Year, f.AgencyID, r.Name, u.Name, SubunitID, State, "
                  "County, TotalAcres, StatisticalCause, FireName, LatDD, LatMM, LatSS, "
                  "LonDD, LonMM, LonSS, Discovery, Contain FROM Fire f JOIN FireRegions r ON "
                  "r.RegionID = f.RegionID JOIN FireUnits u ON u.UnitID = f.UnitID AND "
                  "u.RegionID = f.RegionID ORDER BY FireID"));
    EXPECT_NE(std::string::npos,
              logText.find("Processed 2 fire records :\n\tAppended 2 records.\n\tUpdated 0 "
                           "existing records.\n\tRejected 0 records for bad data.\n"));

    // The same file again stores nothing (the stored fires hold its values) and keeps the ids.
    EXPECT_EQ(0, Import(file));
    // Duplicates have a total of their own and do not count as errors: both records are turned
    // away here, yet Import returned 0.
    EXPECT_NE(std::string::npos, logText.find("\tAppended 0 records.\n\tUpdated 0 existing"));
    EXPECT_NE(std::string::npos, logText.find("\tRejected 2 duplicate records"));
    EXPECT_EQ("1\n2", Rows(*db, "SELECT FireID FROM Fire ORDER BY FireID"));
}

// Each record has one thing wrong and must give exactly one error with its own message. A date in
// the future is one past the test clock, which reads noon of 1 January 2024, so 01/02/2024 is
// refused.
TEST_F(NasfImportTest, BadRecordsAreRejectedWithTheirLogLine)
{
    // A record and the message expected for it, without the "Record Number" prefix, which the loop
    // below adds from the position in the table.
    struct Case
    {
        const char* line;
        const char* log;
    };
    // Some rows also show that no other column stands in for a bad one: "7z" is refused although
    // the county name Benton beside it is valid, and cause 10 is refused although the general
    // cause is 5. A FIPS of 000 with no county name counts as missing. Messages print dates
    // without leading zeros, so 02/30/2019 appears as 2/30/2019.
    const Case cases[] = {
        {",07/04/2019,,N,OR,3,,,1,1,,,,,U1", "no FireNumber"},
        {"A,,,N,OR,3,,,1,1,,,,,U1", "no Discovery date"},
        {"A,7/4/05,,N,OR,3,,,1,1,,,,,U1", "Discovery date is not valid."},
        {"A,07/04/2101,,N,OR,3,,,1,1,,,,,U1", "Discovery date is not valid (bad year)."},
        {"A,02/30/2019,,N,OR,3,,,1,1,,,,,U1", "Discovery Date/Time is not valid: 2/30/2019"},
        {"A,01/02/2024,,N,OR,3,,,1,1,,,,,U1",
         "Discovery Date/Time is not valid (future): 1/2/2024"},
        {"A,07/04/2019,,N,OR,000,,,1,1,,,,,U1", "Missing County or FIPS"},
        {"A,07/04/2019,,N,,3,,,1,1,,,,,U1", "Invalid state"},
        {"A,07/04/2019,,N,California,3,,,1,1,,,,,U1", "Invalid Region for state: California"},
        {"A,07/04/2019,,N,OR,77,,,1,1,,,,,U1", "Invalid County or FIPS for 'U1'"},
        {"A,07/04/2019,,N,OR,3,,,1,,,,,,U1", "Missing required field: Total Acres."},
        {"A,07/04/2019,,N,OR,3,,,,1,,,,,U1", "Missing required field: Statistical Cause."},
        {"A,07/04/2019,,N,OR,3,,5,10,1,,,,,U1", "Statistical Cause '10' is outside 1 to 9."},
        {"A,07/04/2019,,N,OR,3,,,1,1,,,13/01/2019,,U1", "Contain date is not valid (bad month)."},
        {"A,07/04/2019,,N,OR,3,,,1,1,,,1/5/2030,,U1",
         "Contain Date/Time is not valid (future): 1/5/2030"},
        // A number is all its field's text: nothing is read by its leading digits or as 0.
        {"A,07/04/2019,,N,OR,3,,,1,n/a,,,,,U1", "Invalid field: Total Acres 'n/a'."},
        {"A,07/04/2019,,N,OR,3,,,1,nan,,,,,U1", "Invalid field: Total Acres 'nan'."},
        {"A,07/04/2019,,N,OR,3,,,1,12abc,,,,,U1", "Invalid field: Total Acres '12abc'."},
        {"A,07/04/2019,,N,OR,3,,,1,0x10,,,,,U1", "Invalid field: Total Acres '0x10'."},
        {"A,07/04/2019,,N,OR,3,,,1,5 acres,,,,,U1", "Invalid field: Total Acres '5 acres'."},
        {"A,07/04/2019,,N,OR,3,,,3x,1,,,,,U1", "Invalid field: Statistical Cause '3x'."},
        {"A,07/04/2019,,N,OR,7z,Benton,,1,1,,,,,U1", "Invalid field: County FIPS '7z'."},
        {"A,07/04/2019,,N,OR,3,,,1,1,45N,,,,U1", "Invalid field: Latitude '45N'."},
        {"A,07/04/2019,1x30,N,OR,3,,,1,1,,,,,U1", "Discovery Date/Time is not valid: 7/4/2019"},
        {"A,07/04/2019,,N,OR,3,,,1,1,,,07/05/2019,ab,U1",
         "Contain Date/Time is not valid: 7/5/2019"},
    };
    // All the cases go into one file, so the test also shows that a refused record does not stop
    // the reading of those after it.
    std::string file = kHeader;
    for (const Case& c : cases)
        file += std::string(c.line) + "\n";
    // The return value equals the number of cases, so a record that logged two errors, or none,
    // would show here.
    EXPECT_EQ(static_cast<long>(std::size(cases)), Import(file));
    // Record numbers count from 1 and leave out the header line, hence i + 1. The line break at
    // the end of the searched text makes the match cover the message to its end, so extra words
    // after it would fail.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(std::string::npos, logText.find("\tRecord Number " + std::to_string(i + 1) +
                                                  ", " + cases[i].log + "\n"))
            << cases[i].line << "\n"
            << logText;
    EXPECT_NE(std::string::npos, logText.find("\tNo valid fires to import!\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
}

// One small file per kind of bad file, with the log line it gives and what it stores.
TEST_F(NasfImportTest, BadFilesAreLoggedAndStoreOnlyTheirGoodRecords)
{
    // The valid fire that follows the bad line in most cases. Its 2 acres and 45.5, -120.25 are
    // the "G|2.0|45|-120" expected as stored, which shows that the reader went on past the bad
    // line.
    const std::string good = "G,07/05/2019,,Good,OR,3,,,1,2,45.5,-120.25,,,U1\n";
    // Puts the given line between the header and the good record. The line must bring its own line
    // break, or it would run into the good one; an empty string gives a plain valid file.
    auto with = [&](const std::string& line) { return std::string(kHeader) + line + good; };
    struct Case
    {
        const char* name;
        // A std::string and not a const char*, because one case holds a NUL byte, at which a C
        // string would end.
        std::string file;
        // The expected return value. A file refused as a whole counts as one error, however many
        // records it holds.
        long errors;
        // A part of the log that must appear; some cases give it with the closing line break,
        // others as a fragment.
        const char* log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
    // A message about an unread line gives the line number, which counts the header (the
    // 5000-character line is Line Number 2), while a message about a record gives the record
    // number, which does not. Numbers such as 1e308 are well formed and pass as numbers, so it is
    // the range check that must refuse them.
    const Case cases[] = {
        {"empty", "", 1, "is not a NASF fire file: it is empty.\n", ""},
        {"binary", Binary(), 1,
         "is not a NASF fire file: its first line names none of the NASF "
         "columns.\n",
         ""},
        {"UTF-16", Utf16(with("")), 1, "its first line names none of the NASF columns", ""},
        {"CR alone ends lines", CrOnly(with("A,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n")), 0,
         "\tAppended 2 records.", "A|1.0|-|-\nG|2.0|45|-120"},
        {"over-long line", with(std::string(5000, 'x') + "\n"), 1,
         "\tError: Line Number 2 is longer than 4095 characters: it was not read.\n",
         "G|2.0|45|-120"},
        {"latitude 1e308", with("A,07/04/2019,,N,OR,3,,,1,1,1e308,,,,U1\n"), 1,
         "\tRecord Number 1, Latitude '1e308' is outside -90 to 90 degrees.\n", "G|2.0|45|-120"},
        {"longitude 2147483648", with("A,07/04/2019,,N,OR,3,,,1,1,45,2147483648,,,U1\n"), 1,
         "\tRecord Number 1, Longitude '2147483648' is outside -180 to 180 degrees.\n",
         "G|2.0|45|-120"},
        {"acres -1e308", with("A,07/04/2019,,N,OR,3,,,1,-1e308,,,,,U1\n"), 1,
         "\tRecord Number 1, Total Acres '-1e308' is outside 0 to 99999999.9 acres.\n",
         "G|2.0|45|-120"},
        {"acres 1e92", with("A,07/04/2019,,N,OR,3,,,1,1e92,,,,,U1\n"), 1,
         "\tRecord Number 1, Total Acres '1e92' is outside 0 to 99999999.9 acres.\n",
         "G|2.0|45|-120"},
        {"acres -5", with("A,07/04/2019,,N,OR,3,,,1,-5,,,,,U1\n"), 1,
         "\tRecord Number 1, Total Acres '-5' is outside 0 to 99999999.9 acres.\n",
         "G|2.0|45|-120"},
        {"NUL in the fire number",
         with(std::string("A") + '\0' + ",07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"), 1,
         "\tRecord Number 1, Local Incident ID holds the control byte NUL.\n", "G|2.0|45|-120"},
        {"control byte in the name", with("A,07/04/2019,,N\x1b,OR,3,,,1,1,,,,,U1\n"), 1,
         "\tRecord Number 1, Incident Name holds the control byte 0x1B.\n", "G|2.0|45|-120"},
    };
    for (const Case& c : cases)
    {
        // The cases share one database. Without this the good record G would be a duplicate from
        // its second appearance on, and the fires of earlier cases would show among the stored
        // rows.
        db->ExecuteDirect("DELETE FROM Fire");
        EXPECT_EQ(c.errors, Import(c.file)) << c.name << "\n" << logText;
        EXPECT_NE(std::string::npos, logText.find(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireID"))
            << c.name;
    }
}

// The header here has fewer columns, and acres come under "Final Fire Acre". Acres are required,
// so the fire being stored shows that this name is accepted too, and that columns such as the
// name, the times and the coordinates may be absent.
TEST_F(NasfImportTest, OnlyTheStatisticalCauseColumnFeedsTheCause)
{
    // The general cause (7) stands right of the statistical one (2): it is not taken.
    Import("Local Incident ID,Fire Discovery Date,State,County FIPS,Statistical Cause Code,"
           "General Cause Code,Final Fire Acre\nA,07/04/2019,OR,29,2,7,1\n");
    EXPECT_EQ("2|29 Jackson", Rows(*db, "SELECT StatisticalCause, u.Name FROM Fire f JOIN "
                                        "FireUnits u ON u.UnitID = f.UnitID"));
}

// A record without a time is stored as 13:00, which on the current day may lie ahead of the clock.
// Such a record must be accepted, while a time given in the file, 1400 here, is held to the clock
// and refused.
TEST_F(NasfImportTest, RecordOfTodayWithoutTimeIsNotFuture)
{
    // The clock reads noon of 1 January 2024.
    EXPECT_EQ(1, Import(std::string(kHeader) + "A,01/01/2024,,N,OR,3,,,1,1,,,,,U1\n"
                                               "B,01/01/2024,1400,N,OR,3,,,1,1,,,,,U1\n"));
    // The stored 13:00 is one hour past the clock's noon, so the default time was not compared
    // with it.
    EXPECT_EQ("A|2024-01-01 13:00:00", Rows(*db, "SELECT FireNumber, Discovery FROM Fire"));
    EXPECT_NE(
        std::string::npos,
        logText.find("\tRecord Number 2, Discovery Date/Time is not valid (future): 1/1/2024"));
}

TEST_F(NasfImportTest, HeaderOnlyFileAndMissingFile)
{
    // Cuts the last character, the line break, so that the header is an unended last line. A file
    // with a header and no records is not an error and returns 0, unlike an empty file, which
    // returns 1.
    EXPECT_EQ(0, Import(std::string(kHeader).substr(0, std::strlen(kHeader) - 1)));
    EXPECT_NE(std::string::npos, logText.find("\tNo valid fires to import!\n"));
    EXPECT_NE(std::string::npos, logText.find("Processed 0 fire records"));

    // Import always creates its file, so the missing one is tried by calling the reader directly,
    // with a log of its own.
    std::FILE* log = std::fopen((folder / "log2.txt").string().c_str(), "w");
    EXPECT_EQ(1, ReadNasfFile(*db, folder / "missing.csv", log));
    std::fclose(log);
    EXPECT_NE(std::string::npos, ReadText(folder / "log2.txt").find("cannot be opened"));
}

// A cancelled import is all or nothing: it returns -1, which no error count can be, stores no
// record and writes no totals.
TEST_F(NasfImportTest, CancelLeavesNothing)
{
    // Must be set before Import, which runs to its end within the one call.
    headless.services.CancelAfterPumps(2);
    EXPECT_EQ(-1, Import(std::string(kHeader) + "A,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"
                                                "B,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"
                                                "C,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    EXPECT_EQ(std::string::npos, logText.find("Processed"));
}

// Files as the state forestry agencies write them (the state's code, the county's FIPS code with
// its zeros, the county's name), on a new database: each fire lies in its state's region and its
// county's unit. Adams (001) is a county of Colorado and of Ohio, "Virginia" is part of "West
// Virginia", Alaska's Aleutians East (013) is listed by its code only.
TEST_F(NasfImportTest, FiresOfANewDatabaseAreFiledUnderTheirStateAndCounty)
{
    // A shorter header in another order. State, FIPS and county stand side by side so that a case
    // can supply all three as one piece of text, followed by cause 1 and 2 acres.
    const char* const header = "Local Incident ID,Fire Discovery Date,State,County FIPS,County,"
                               "Statistical Cause Code,Total Acres Burned\n";
    struct Case
    {
        const char* record; // state, FIPS, county
        const char* filed;  // region|unit
    };
    // Unit names are the county number without zeros, a space and the county name. Aleutians East
    // has no name in the list, so its unit is "13 " with the space left at the end, and the name
    // in the file does not fill it in.
    const Case cases[] = {
        {"OR,003,Benton", "OR Oregon|3 Benton"},
        {"CA,037,Los Angeles", "CA California|37 Los Angeles"},
        {"CO,001,Adams", "CO Colorado|1 Adams"},
        {"OH,001,Adams", "OH Ohio|1 Adams"},
        {"VA,001,Accomack", "VA Virginia|1 Accomack"},
        {"WV,001,Barbour", "WV West Virginia|1 Barbour"},
        {"WV,,Barbour", "WV West Virginia|1 Barbour"},
        {"AK,013,Aleutians East", "AK Alaska|13 "},
    };
    std::string file = header;
    int n = 0;
    // Each fire gets a number of its own, F1, F2 and so on, so none is taken for a duplicate. The
    // file's order is also the FireID order in which the rows are compared.
    for (const Case& c : cases)
        file += "F" + std::to_string(++n) + ",07/04/2019," + c.record + ",1,2\n";
    EXPECT_EQ(0, Import(file)) << logText;
    std::string expected;
    for (const Case& c : cases)
        expected += (expected.empty() ? "" : "\n") + std::string(c.filed);
    EXPECT_EQ(expected, Rows(*db, "SELECT r.Name, u.Name FROM Fire f JOIN FireRegions r ON "
                                  "r.RegionID = f.RegionID AND r.AgencyID = 6 JOIN FireUnits u ON "
                                  "u.UnitID = f.UnitID AND u.RegionID = f.RegionID ORDER BY "
                                  "f.FireID"));

    // Every county of the county list, one fire each: none is refused, none lies elsewhere.
    std::string all = header;
    // Serves both as the number in each fire's ID and as the total that the final query must
    // reach.
    long counties = 0;
    // The coalesce matters for counties without a name: SQLite hands back a null pointer for a
    // NULL column, and a std::string cannot be built from one.
    CStatement st = db->Prepare("SELECT s.State, c.CountyID, coalesce(c.CountyName, '') FROM "
                                "refCounty c JOIN refState s ON s.StateCode = c.StateCode");
    while (st.Step())
    {
        char fips[16];
        // Writes the code with its zeros, as the agencies do: county 1 becomes "001".
        std::snprintf(fips, sizeof fips, "%03d", sqlite3_column_int(st.get(), 1));
        // The text is copied into the file at once, since SQLite's column pointers last no longer
        // than the next step.
        all += "C" + std::to_string(++counties) + ",07/05/2019," +
               reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)) + "," + fips + "," +
               reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)) + ",1,2\n";
    }
    st.Reset();
    // Guards the checks below: with an empty county list they would compare 0 with 0 and pass.
    ASSERT_GT(counties, 3000);
    // The log is cut to 4000 characters because a failure could otherwise print a line for each of
    // thousands of records.
    EXPECT_EQ(0, Import(all)) << logText.substr(0, 4000);
    // The inner joins drop a fire whose state, county, region or unit is not found, and the name
    // conditions drop one filed under the wrong place, so the count falls short by one for each.
    // LIKE 'C%' leaves out the F fires imported above.
    EXPECT_EQ(std::to_string(counties),
              Rows(*db, "SELECT COUNT(*) FROM Fire f JOIN refState s ON s.State = f.State JOIN "
                        "refCounty c ON c.StateCode = s.StateCode AND c.CountyID = f.County JOIN "
                        "FireRegions r ON r.RegionID = f.RegionID JOIN FireUnits u ON u.UnitID = "
                        "f.UnitID AND u.RegionID = r.RegionID WHERE f.FireNumber LIKE 'C%' AND "
                        "r.AgencyID = 6 AND r.Name = s.State || ' ' || s.StateName AND "
                        "u.Name = c.CountyID || ' ' || coalesce(c.CountyName, '')"));
}

// Databases made from an earlier template: one whose NASF agency had three regional groupings
// and a unit per state, and one whose agency 6 is an agency of its own (it lacks the NASF agency).
// The file is refused whole until the database is opened, which adds the NASF agency with its
// regions and counties (moving the agency of its own to 206); then it is read. Further opens add
// nothing.
TEST_F(NasfImportTest, EarlierTemplateDatabaseReadsTheFileOnceOpened)
{
    struct Case
    {
        const char* name;
        const char* earlier; // makes the template's database an earlier template's
    };
    // In both cases units are deleted before regions, because the units are found through the
    // regions' rows. The case with an agency of its own must stay last: the check after the loop
    // reads the database that the last case leaves behind.
    const Case cases[] = {
        {"regional groupings",
         "DELETE FROM FireUnits WHERE RegionID IN (SELECT RegionID FROM FireRegions WHERE "
         "AgencyID = 6 AND RegionID > 55); DELETE FROM FireRegions WHERE AgencyID = 6 AND "
         "RegionID > 55"},
        {"agency 6 of its own",
         "DELETE FROM FireUnits WHERE RegionID IN (SELECT RegionID FROM FireRegions WHERE "
         "AgencyID = 6); DELETE FROM FireRegions WHERE AgencyID = 6; UPDATE FireAgency SET Name "
         "= 'Tribal Lands' WHERE AgencyID = 6; INSERT INTO FireRegions (RegionID, AgencyID, Name) "
         "VALUES (60, 6, 'North'); INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (1300, "
         "60, 'Lake')"},
    };
    const std::string file = std::string(kHeader) + "A,07/04/2019,,N,OR,003,Benton,,1,1,,,,,U1\n"
                                                    "B,07/04/2019,,N,CA,037,Los Angeles,,1,1,,,,,"
                                                    "U2\n";
    // Sums up the hierarchy in one line: the agencies with their ids, the number of regions and
    // the number of units. Comparing it between two opens shows whether the second one added
    // anything.
    const std::string hierarchy =
        "SELECT (SELECT group_concat(AgencyID || ' ' || Name) FROM FireAgency) || '/' || (SELECT "
        "count(*) FROM FireRegions) || '/' || (SELECT count(*) FROM FireUnits)";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Closes the database before its file is removed and replaced; an open file cannot be
        // deleted on every platform.
        db.reset();
        std::filesystem::remove(folder / "Test.cvr");
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   folder / "Test.cvr");
        // Opened as a bare CDatabase, which leaves the earlier hierarchy as it is. The missing
        // regions come with the opening as a document further down.
        db = std::make_unique<CDatabase>();
        db->Open(folder / "Test.cvr");
        // user_version is the integer that SQLite keeps in the database file for the application's
        // own use; it is set back to 0 together with the rows.
        db->ExecuteDirect(std::string(c.earlier) + "; PRAGMA user_version = 0");
        // Both records are refused, one error each, since neither OR nor CA has a region yet.
        EXPECT_EQ(2, Import(file));
        EXPECT_NE(std::string::npos,
                  logText.find("\tRecord Number 1, Invalid Region for state: OR\n"));

        // The test's own connection is given up before the document opens the same file.
        db.reset();
        headless.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
        std::string added;
        // The first pass records the hierarchy after the regions and counties were added; the
        // second must find it unchanged.
        for (int open = 1; open <= 2; ++open)
        {
            CCorvathDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(folder / "Test.cvr"));
            // Closed before the file is read through a separate connection, so the comparison sees
            // what was stored in the file and not the document's state.
            doc.OnCloseDocument();
            CDatabase opened;
            opened.Open(folder / "Test.cvr");
            if (open == 1)
                added = Rows(opened, hierarchy);
            else
                EXPECT_EQ(Rows(opened, hierarchy), added);
        }
        // Import and the checks work on the fixture's db, so it must be opened again on the
        // changed file.
        db = std::make_unique<CDatabase>();
        db->Open(folder / "Test.cvr");
        EXPECT_EQ(0, Import(file)) << logText;
        EXPECT_EQ("A|6|OR Oregon|3 Benton\nB|6|CA California|37 Los Angeles",
                  Rows(*db, "SELECT FireNumber, f.AgencyID, r.Name, u.Name FROM Fire f JOIN "
                            "FireRegions r ON r.RegionID = f.RegionID JOIN FireUnits u ON "
                            "u.UnitID = f.UnitID ORDER BY FireID"));
        db->ExecuteDirect("DELETE FROM Fire");
    }
    // The agency of its own keeps its region and unit under 206.
    EXPECT_EQ("206|North|Lake", Rows(*db, "SELECT r.AgencyID, r.Name, u.Name FROM FireRegions r "
                                          "JOIN FireUnits u ON u.RegionID = r.RegionID WHERE "
                                          "r.AgencyID = 206"));
}

// A full disk (the database may grow by a few pages): the log names the database error, nothing
// of the file is stored, and the totals count as bad only the record that is.
TEST_F(NasfImportTest, FullDiskTotalsCallNoGoodRecordBad)
{
    // Record X has no discovery date and is the one bad record; the valid ones follow it.
    std::string file = std::string(kHeader) + "X,,,N,OR,3,,,1,1,,,,,U1\n";
    // Far more fires than four extra pages can hold, so the limit is met in the middle of the
    // import.
    for (int i = 0; i < 3000; ++i)
        file += "F" + std::to_string(i) + ",07/04/2019,,Fire " + std::to_string(i) +
                ",OR,3,,,1,1,45.5,-120.25,,,U1\n";
    const std::string pages = Rows(*db, "PRAGMA page_count");
    // The limit is the present size plus four pages. SQLite keeps max_page_count for the
    // connection and not in the file, so it has to be set on the same db that Import uses.
    db->ExecuteDirect("PRAGMA max_page_count=" + std::to_string(std::stol(pages) + 4));
    EXPECT_EQ(2, Import(file)); // the bad record and the database error
    EXPECT_NE(std::string::npos,
              logText.find("\tError: database error, nothing of this file was imported: "
                           "database or disk is full"))
        << logText;
    // The totals do not add up to the 3001 records read, and must not: the 3000 valid ones were
    // neither stored nor at fault, so they appear under no heading.
    EXPECT_NE(std::string::npos,
              logText.find("Processed 3001 fire records :\n\tAppended 0 records.\n\tUpdated 0 "
                           "existing records.\n\tRejected 1 records for bad data.\n"))
        << logText;
    // Fires written before the limit was met must be gone as well. The query itself needs no new
    // pages, so it works on the full database.
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
}

} // namespace
