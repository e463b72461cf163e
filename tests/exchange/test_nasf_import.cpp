// The NASF fire-report reader against a copy of the template database with an Oregon region of
// the NASF agency and two of its counties.
#include "ExchangeFixture.h"

#include "exchange/NasfImport.h"

#include <cstring>

using namespace exchange_test;

namespace
{

class NasfImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                          "(900, 6, 'OR Oregon Department of Forestry')");
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(9001, 900, '3 Benton'), (9002, 900, '29 Jackson')");
    }

    long Import(const std::string& text)
    {
        const auto file = folder / "nasf.csv";
        WriteText(file, text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long r = ReadNasfFile(*db, file, log);
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return r;
    }

    std::string logText;
};

const char* const kHeader =
    "Local Incident ID,Fire Discovery Date,Fire Discovery Time,Incident Name,State,County FIPS,"
    "County,General Cause Code,Statistical Cause Code,Total Acres Burned,Latitude,Longitude,"
    "Fire Containment Date,Fire Containment Time,Fire Reporting Agency Unit ID\n";

TEST_F(NasfImportTest, ReadsColumnsByNameAndResolvesRegionAndCounty)
{
    // A byte-order mark, a quoted comma, "14:30" with a colon, a county found by name only,
    // and a line break at the end of the file.
    const std::string file = std::string("\xEF\xBB\xBF") + kHeader +
                             "OR-123456789012345,07/04/2019,14:30,\"Oak, Hill\",OR,003,Benton,"
                             "4,1,12.5,45.5,-120.25,07/05/2019,930,ORS\n"
                             "OR-2,7/6/2019,,Second,OR,,Jackson,,9,0,,,,,ORS\n";
    EXPECT_EQ(0, Import(file)) << logText;
    EXPECT_EQ("OR-123456789|2019|6|900|9001|-1|OR|3|12.5|1|\"Oak, Hill\"|45|30|0|-120|15|0|"
              "2019-07-04 14:30:00|2019-07-05 09:30:00\n"
              "OR-2|2019|6|900|9002|-1|OR|-|0.0|9|Second|-|-|-|-|-|-|2019-07-06 13:00:00|-",
              Rows(*db, "SELECT FireNumber, Year, AgencyID, RegionID, UnitID, SubunitID, State, "
                        "County, TotalAcres, StatisticalCause, FireName, LatDD, LatMM, LatSS, "
                        "LonDD, LonMM, LonSS, Discovery, Contain FROM Fire ORDER BY FireID"));
    EXPECT_NE(std::string::npos,
              logText.find("Processed 2 fire records :\n\tAppended 2 records.\n\tUpdated 0 "
                           "existing records.\n\tRejected 0 records for bad data.\n"));

    // The same file again updates both fires and keeps their ids.
    EXPECT_EQ(0, Import(file));
    EXPECT_NE(std::string::npos, logText.find("\tAppended 0 records.\n\tUpdated 2 existing"));
    EXPECT_EQ("1\n2", Rows(*db, "SELECT FireID FROM Fire ORDER BY FireID"));
}

TEST_F(NasfImportTest, BadRecordsAreRejectedWithTheirLogLine)
{
    struct Case
    {
        const char* line;
        const char* log;
    };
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
        {"A,07/04/2019,,N,OR,3,,5,10,1,,,,,U1", "Invalid field: Statistical Cause '10'."},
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
    std::string file = kHeader;
    for (const Case& c : cases)
        file += std::string(c.line) + "\n";
    EXPECT_EQ(static_cast<long>(std::size(cases)), Import(file));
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
    const std::string good = "G,07/05/2019,,Good,OR,3,,,1,2,45.5,-120.25,,,U1\n";
    auto with = [&](const std::string& line) { return std::string(kHeader) + line + good; };
    struct Case
    {
        const char* name;
        std::string file;
        long errors;
        const char* log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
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
         "\tRecord Number 1, Invalid field: Latitude '1e308'.\n", "G|2.0|45|-120"},
        {"longitude 2147483648", with("A,07/04/2019,,N,OR,3,,,1,1,45,2147483648,,,U1\n"), 1,
         "\tRecord Number 1, Invalid field: Longitude '2147483648'.\n", "G|2.0|45|-120"},
        {"acres -1e308", with("A,07/04/2019,,N,OR,3,,,1,-1e308,,,,,U1\n"), 1,
         "\tRecord Number 1, Invalid field: Total Acres '-1e308'.\n", "G|2.0|45|-120"},
        {"acres 1e92", with("A,07/04/2019,,N,OR,3,,,1,1e92,,,,,U1\n"), 1,
         "\tRecord Number 1, Invalid field: Total Acres '1e92'.\n", "G|2.0|45|-120"},
        {"acres -5", with("A,07/04/2019,,N,OR,3,,,1,-5,,,,,U1\n"), 1,
         "\tRecord Number 1, Invalid field: Total Acres '-5'.\n", "G|2.0|45|-120"},
        {"NUL in the fire number",
         with(std::string("A") + '\0' + ",07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"), 1,
         "\tRecord Number 1, Local Incident ID holds the control byte NUL.\n", "G|2.0|45|-120"},
        {"control byte in the name", with("A,07/04/2019,,N\x1b,OR,3,,,1,1,,,,,U1\n"), 1,
         "\tRecord Number 1, Incident Name holds the control byte 0x1B.\n", "G|2.0|45|-120"},
    };
    for (const Case& c : cases)
    {
        db->ExecuteDirect("DELETE FROM Fire");
        EXPECT_EQ(c.errors, Import(c.file)) << c.name << "\n" << logText;
        EXPECT_NE(std::string::npos, logText.find(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireID"))
            << c.name;
    }
}

TEST_F(NasfImportTest, OnlyTheStatisticalCauseColumnFeedsTheCause)
{
    // The general cause (7) stands right of the statistical one (2): it is not taken.
    Import("Local Incident ID,Fire Discovery Date,State,County FIPS,Statistical Cause Code,"
           "General Cause Code,Final Fire Acre\nA,07/04/2019,OR,29,2,7,1\n");
    EXPECT_EQ("2|9002", Rows(*db, "SELECT StatisticalCause, UnitID FROM Fire"));
}

TEST_F(NasfImportTest, RecordOfTodayWithoutTimeIsNotFuture)
{
    // The clock reads noon of 1 January 2024.
    EXPECT_EQ(1, Import(std::string(kHeader) + "A,01/01/2024,,N,OR,3,,,1,1,,,,,U1\n"
                                               "B,01/01/2024,1400,N,OR,3,,,1,1,,,,,U1\n"));
    EXPECT_EQ("A|2024-01-01 13:00:00", Rows(*db, "SELECT FireNumber, Discovery FROM Fire"));
    EXPECT_NE(
        std::string::npos,
        logText.find("\tRecord Number 2, Discovery Date/Time is not valid (future): 1/1/2024"));
}

TEST_F(NasfImportTest, HeaderOnlyFileAndMissingFile)
{
    EXPECT_EQ(0, Import(std::string(kHeader).substr(0, std::strlen(kHeader) - 1)));
    EXPECT_NE(std::string::npos, logText.find("\tNo valid fires to import!\n"));
    EXPECT_NE(std::string::npos, logText.find("Processed 0 fire records"));

    std::FILE* log = std::fopen((folder / "log2.txt").string().c_str(), "w");
    EXPECT_EQ(1, ReadNasfFile(*db, folder / "missing.csv", log));
    std::fclose(log);
    EXPECT_NE(std::string::npos, ReadText(folder / "log2.txt").find("cannot be opened"));
}

TEST_F(NasfImportTest, CancelLeavesNothing)
{
    headless.services.CancelAfterPumps(2);
    EXPECT_EQ(-1, Import(std::string(kHeader) + "A,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"
                                                "B,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"
                                                "C,07/04/2019,,N,OR,3,,,1,1,,,,,U1\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    EXPECT_EQ(std::string::npos, logText.find("Processed"));
}

} // namespace
