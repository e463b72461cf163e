// The user-defined fire import, the fire code lookups, the staging table and the fire record
// writer, against a copy of the template database.
#include "ExchangeFixture.h"

#include "db/AgencySets.h"
#include "exchange/FireCodes.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "exchange/GenericFireImport.h"

using namespace exchange_test;

namespace
{

// Fixture for whole-file imports. SetUp seeds one agency with two regions and one unit, Import()
// runs a text through GenericFireImport, and a test then checks three things: the returned counts,
// the log text and the rows in the database. Stored names begin with their code, so a file's N1
// finds 'N1 North' and AB finds 'AB Alder Basin'.
class FireImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below already use db.
        DatabaseTest::SetUp();
        db->ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'State "
                          "Forestry', 0)");
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                          "(100, 7, 'N1 North'), (101, 7, 'S1 South')");
        // Only region 100 gets a unit. A unit code given with S1 therefore has no stored match and
        // must be added by the import.
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(5000, 100, 'AB Alder Basin')");
    }

    // The standard layout of these tests: region, unit, subunit, fire number, discovery date and
    // time, acres, cause, name.
    GenericFireLayout Layout(int dup = 0) const
    {
        GenericFireLayout layout;
        layout.agency = 7;
        // 0 overwrites a fire that is already stored, 1 rejects the repeat. The delimiter and the
        // date and time formats keep their defaults, which read commas and
        // month/day/four-digit-year dates.
        layout.dupHandling = dup;
        // The order of this list is the column order of the file: the first value on a line is the
        // region, the ninth the fire name.
        layout.fields = {kGfRegion,        kGfUnit,          kGfSubunit,    kGfFireNumber,
                         kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres, kGfStatisticalCause,
                         kGfFireName};
        return layout;
    }

    // Writes the text as a file, imports it and returns the counts, leaving the log in logText. A
    // region id passed as defaultRegion serves layouts that have no region column; the database is
    // not reset, so a second call in one test meets the fires of the first.
    GenericFireResult Import(const std::string& text, const GenericFireLayout& layout,
                             long defaultRegion = -1)
    {
        const auto file = folder / "fires.csv";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        std::FILE* log = std::fopen(logFile.string().c_str(), "w");
        GenericFireImport import(*db, layout);
        import.m_defaultRegion = defaultRegion;
        const GenericFireResult r = import.ImportFile(file, log);
        // The log must be closed before it is read back, since lines still in the stream's buffer
        // would be missing from logText.
        std::fclose(log);
        logText = ReadText(logFile);
        return r;
    }

    // Log of the latest Import() call only: the log file is truncated and this string replaced on
    // each call, so check it before importing again.
    std::string logText;
};

TEST_F(FireImportTest, ImportsRecordsResolvesCodesAndAddsUnknownUnitsOnce)
{
    const std::string file = "# fires of 2019\n"
                             "N1,AB,,F-1,07/04/2019,14:30,12.5,1,\"Oak, Hill\"\n"
                             "\n"
                             "N1,X,,F-2,7/5/2019,0900,3,9,Second\n"
                             "N1,X,7,F-3,07/06/2019,,0.1,5,Third\n"
                             "S1,0512,,F-4,07/07/2019,15:05,0,3,Fourth\r\n";
    // Read before the import, because adding units moves the next id. Record 2 should take x for
    // unit X, and record 4 the id after it.
    const std::string x = NextUnitId(), y = std::to_string(std::stol(x) + 1);
    const GenericFireResult r = Import(file, Layout());
    EXPECT_EQ(4, r.records);
    EXPECT_EQ(0, r.rejected) << logText;
    EXPECT_EQ(4, r.appended);

    // The one-character unit code X is added once and found again by the next record; the
    // digit code 0512 becomes "0512 Unknown"; the digit subunit 7 becomes "7 Unknown".
    EXPECT_EQ("5000|100|AB Alder Basin\n" + x + "|100|X\n" + y + "|101|0512 Unknown",
              Rows(*db, "SELECT UnitID, RegionID, Name FROM FireUnits WHERE RegionID IN (100, "
                        "101) ORDER BY UnitID"));
    // Subunit 7 hangs under x, the unit that record 2 added, so a unit added during the import
    // must be usable by the records after it.
    EXPECT_EQ("1|" + x + "|7 Unknown",
              Rows(*db, "SELECT SubunitID, UnitID, Name FROM FireSubunits"));
    // The log names each added unit as it was stored.
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 2, Added New Unit: 'X'\n"));
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 4, Added New Unit: '0512 Unknown'\n"));
    // Record 3 reuses unit X, so it may log only a subunit. The colon matters: without it the
    // search text would also match the start of the "Added New Unit Subunit:" line.
    EXPECT_EQ(std::string::npos, logText.find("Record Number 3, Added New Unit:"));
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 3, Added New Unit Subunit: '7 Unknown'\n"));

    // Expected rows, with a dash for an empty unit or subunit. The time 0900 is read like 09:00,
    // and the empty time of F-3 becomes 13:00. The comma inside the quotes does not split the
    // name, and the quotes are stored with it.
    const std::string fires[] = {"1|2019|7|100|5000|-|F-1|2019-07-04 14:30:00|12.5|1|\"Oak, Hill\"",
                                 "2|2019|7|100|" + x + "|-|F-2|2019-07-05 09:00:00|3.0|9|Second",
                                 "3|2019|7|100|" + x + "|1|F-3|2019-07-06 13:00:00|0.1|5|Third",
                                 "4|2019|7|101|" + y + "|-|F-4|2019-07-07 15:05:00|0.0|3|Fourth"};
    EXPECT_EQ(fires[0] + "\n" + fires[1] + "\n" + fires[2] + "\n" + fires[3],
              Rows(*db, "SELECT FireID, Year, AgencyID, RegionID, UnitID, SubunitID, FireNumber, "
                        "Discovery, TotalAcres, StatisticalCause, FireName FROM Fire ORDER BY "
                        "FireID"));
    EXPECT_NE(std::string::npos,
              logText.find("Processed 4 fire records :\n\tAppended 4 records.\n\tUpdated 0 "
                           "existing records.\n\tRejected 0 records for bad data.\n"));
}

// One malformed field per record, with the line the log gets for it.
TEST_F(FireImportTest, MalformedRecordsAreRejectedWithTheirLogLine)
{
    // Required columns come first and optional ones last, so a case can stop after the field it
    // tests: columns missing at the end of a line count as empty.
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfRegion,      kGfFireNumber,       kGfDiscoveryDate,   kGfDiscoveryTime,
                     kGfTotalAcres,  kGfStatisticalCause, kGfFirstAttackDate, kGfFirstAttackTime,
                     kGfContainDate, kGfContainTime,      kGfStrategyMetDate, kGfFireOutDate,
                     kGfUnit,        kGfSubunit};
    struct Case
    {
        const char* line;
        const char* log;
    };
    // Checks run from form to range to calendar. 07/32/2019 fails the day range, while 02/30/2019
    // passes it, as 30 is a possible day, and fails only as a whole date, which is then logged
    // without leading zeros. In the same way 143 has no valid time format, but 2500 has one and
    // fails on hour 25. The fixed clock stands at 1 January 2024, so 01/02/2024 is already in the
    // future.
    const Case cases[] = {
        {"N1,,07/04/2019,,1,1", "no FireID or FireNumber"},
        {"N1,A,,,1,1", "no Discovery date"},
        {"N1,A,7/4/19,,1,1", "Discovery date is not valid."},
        {"N1,A,July 4 2019,,1,1", "Discovery date is not valid."},
        {"N1,A,07/04/1899,,1,1", "Discovery date is not valid (bad year)."},
        {"N1,A,13/04/2019,,1,1", "Discovery date is not valid (bad month)."},
        {"N1,A,07/32/2019,,1,1", "Discovery date is not valid (bad day)."},
        {"N1,A,07/04/2019,143,1,1", "DiscoveryTime is not valid (bad format)."},
        {"N1,A,07/04/2019,2500,1,1", "Discovery time is not valid (bad hour)."},
        {"N1,A,07/04/2019,12:61,1,1", "Discovery time is not valid (bad minute)."},
        {"N1,A,02/30/2019,,1,1", "Discovery Date/Time is not valid: 2/30/2019"},
        {"N1,A,01/02/2024,,1,1", "Discovery Date/Time is not valid (future): 1/2/2024"},
        {"N1,A,07/04/2019,,,1", "Missing required field: Total Acres."},
        {"N1,A,07/04/2019,,1,", "Missing required field: Statistical Cause."},
        {"N1,A,07/04/2019,,1,10", "Statistical Cause '10' is outside 1 to 9."},
        {"N1,A,07/04/2019,,1,0", "Statistical Cause '0' is outside 1 to 9."},
        {"N1,A,07/04/2019,,1,x", "Invalid field: Statistical Cause 'x'."},
        {"N1,A,07/04/2019,,1,1,07/04/2019,99", "FirstAttack time is not valid (bad hour)."},
        {"N1,A,07/04/2019,,1,1,02/29/2019", "FirstAttack Date/Time is not valid: 2/29/2019"},
        {"N1,A,07/04/2019,,1,1,,,7/4/1850", "Contain date is not valid (bad year)."},
        {"N1,A,07/04/2019,,1,1,,,7/4/2019,1:5", "ContainTime is not valid (bad format)."},
        {"N1,A,07/04/2019,,1,1,,,,,x", "StrategyMet date is not valid."},
        {"N1,A,07/04/2019,,1,1,,,,,,1/5/2030", "FireOut Date/Time is not valid (future): 1/5/2030"},
        {"ZZ,A,07/04/2019,,1,1", "Bad or Unknown region: ZZ"},
        {"N1,A,07/04/2019,,1,1,,,,,,,,S9", "Subunit without a Unit: S9"},
    };
    std::string file;
    // One file holds all the cases, so case i becomes record i + 1, and a rejected record must not
    // stop the ones after it.
    for (const Case& c : cases)
        file += std::string(c.line) + "\n";
    const GenericFireResult r = Import(file, layout);
    EXPECT_EQ(static_cast<long>(std::size(cases)), r.records);
    EXPECT_EQ(static_cast<long>(std::size(cases)), r.rejected);
    EXPECT_EQ(0, r.appended);
    // The searched text runs from the tab to the line feed, so a longer message cannot pass for a
    // shorter one, and the comma after the number keeps record 1 from matching record 11.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(std::string::npos, logText.find("\tRecord Number " + std::to_string(i + 1) +
                                                  ", " + cases[i].log + "\n"))
            << cases[i].line << "\n"
            << logText;
    EXPECT_NE(std::string::npos, logText.find("\tNo valid fires to import!\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    // No subunit was added under a missing unit.
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM FireSubunits"));
}

// A number is all its field's text, blanks around it aside: a field that is not one rejects its
// record with its line, and nothing is read by its leading digits or as 0.
TEST_F(FireImportTest, NumbersAreAllTheirFieldsText)
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfRegion,     kGfFireNumber,       kGfDiscoveryDate, kGfDiscoveryTime,
                     kGfTotalAcres, kGfStatisticalCause, kGfLatitude,      kGfLongitude,
                     kGfCounty,     kGfGeneralCause,     kGfSection};
    // Each line is valid but for one field. Some of the bad values are ones that C number parsing
    // would take in whole or in part: 12abc as 12, 0x10 as 16, inf and nan as special values. 2.5
    // is a number, but General Cause takes whole numbers only.
    const struct
    {
        const char* line;
        const char* log;
    } cases[] = {
        {"N1,A,07/04/2019,14:30,12abc,1,45,-120,7,2,14", "Invalid field: Total Acres '12abc'."},
        {"N1,A,07/04/2019,14:30,0x10,1,45,-120,7,2,14", "Invalid field: Total Acres '0x10'."},
        {"N1,A,07/04/2019,14:30,5 acres,1,45,-120,7,2,14", "Invalid field: Total Acres '5 acres'."},
        {"N1,A,07/04/2019,14:30,N/A,1,45,-120,7,2,14", "Invalid field: Total Acres 'N/A'."},
        {"N1,A,07/04/2019,14:30,1,3x,45,-120,7,2,14", "Invalid field: Statistical Cause '3x'."},
        {"N1,A,07/04/2019,14:30,1,1,45N,-120,7,2,14", "Invalid field: Latitude '45N'."},
        {"N1,A,07/04/2019,14:30,1,1,45,inf,7,2,14", "Invalid field: Longitude 'inf'."},
        {"N1,A,07/04/2019,14:30,1,1,45,-120,7z,2,14", "Invalid field: County '7z'."},
        {"N1,A,07/04/2019,14:30,1,1,45,-120,7,2.5,14", "Invalid field: General Cause '2.5'."},
        {"N1,A,07/04/2019,14:30,1,1,45,-120,7,2,nan", "Invalid field: Section 'nan'."},
        {"N1,A,07/04/2019,1x:30,1,1,45,-120,7,2,14", "DiscoveryTime is not valid (bad format)."},
        {"N1,A,07/04/2019,14:3x,1,1,45,-120,7,2,14", "DiscoveryTime is not valid (bad format)."},
    };
    std::string file;
    for (const auto& c : cases)
        file += std::string(c.line) + "\n";
    // Blanks around a number, a one-digit hour with its colon, an exponent.
    file += "N1,G, 07/04/2019 ,7:45, 2.5e1 , 1 , 45.5 , -120.25 , 7 , 2 , 14 \n";
    // The good record comes last, after every bad one, so it also shows that rejected records
    // leave no values behind in it.
    const GenericFireResult r = Import(file, layout);
    EXPECT_EQ(static_cast<long>(std::size(cases)), r.rejected) << logText;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(std::string::npos, logText.find("\tRecord Number " + std::to_string(i + 1) +
                                                  ", " + cases[i].log + "\n"))
            << cases[i].line << "\n"
            << logText;
    // 2.5e1 is stored as 25.0. Coordinates are split into degrees and minutes: 45.5 gives 45 and
    // 30, and -120.25 gives -120 and 15, with the sign on the degrees alone.
    EXPECT_EQ("G|2019-07-04 07:45:00|25.0|1|45|30|-120|15|7|2|14",
              Rows(*db, "SELECT FireNumber, Discovery, TotalAcres, StatisticalCause, LatDD, LatMM, "
                        "LonDD, LonMM, County, GeneralCause, Section FROM Fire"));
    EXPECT_NE(std::string::npos, logText.find("\tAppended 1 records.\n"));

    // Dates written digit by digit: a piece that is not a number is no date.
    layout.dateFormat = 2;
    // Format 2 is year, month, day without separators. 2019O704 has the right length, but its
    // month piece is O7 with a letter O, so the record is rejected and not read with some other
    // month.
    const GenericFireResult y =
        Import("N1,B,2019O704,,1,1,,,,,\nN1,C,20190704,,1,1,,,,,\n", layout);
    EXPECT_EQ(1, y.rejected);
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 1, Discovery date is not valid.\n"));
    // Fire G from the first import is still stored, so the query leaves it out. C has no time and
    // gets 13:00.
    EXPECT_EQ("C|2019-07-04 13:00:00",
              Rows(*db, "SELECT FireNumber, Discovery FROM Fire WHERE FireNumber <> 'G'"));
}

// One small file per kind of bad file, with the log line it gives and what it stores.
TEST_F(FireImportTest, BadFilesAreLoggedAndStoreOnlyTheirGoodRecords)
{
    GenericFireLayout layout = Layout();
    // No time and no subunit column here; the two coordinates come last, so good2 can leave them
    // empty and show up as dashes in the stored rows.
    layout.fields = {kGfRegion,        kGfUnit,       kGfFireNumber,
                     kGfDiscoveryDate, kGfTotalAcres, kGfStatisticalCause,
                     kGfFireName,      kGfLatitude,   kGfLongitude};
    // Known good records. Placed around a bad line or after it, they show that the import goes on
    // past the fault and stores what is valid.
    const std::string good1 = "N1,AB,G-1,07/04/2019,12.5,1,One,45.5,-120.25\n";
    const std::string good2 = "N1,AB,G-2,07/05/2019,3,9,Two,,\n";
    struct Case
    {
        const char* name;
        std::string file;
        // Compared with Result(), which counts more than rejected records: an empty file and an
        // over-long line each give 1, although neither is a rejected record.
        long errors;
        const char* log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
    // Out-of-range numbers come in two kinds. 1e308 still fits a double, so it is read and then
    // fails the range of -90 to 90; 1e999 overflows a double and is refused as no number at all.
    // The control byte literal is split in two because the digit 1 after \x01 would otherwise
    // become part of the escape. The NUL is appended as a character because a C string would end
    // there.
    const Case cases[] = {
        {"empty", "", 1, "is not a fire file of this layout: none of its 0 lines is a fire record",
         ""},
        {"CR alone ends lines", CrOnly(good1 + good2), 0, "Appended 2 records.",
         "G-1|12.5|45|-120\nG-2|3.0|-|-"},
        {"over-long line", good1 + std::string(5000, 'x') + "\n" + good2, 1,
         "\tError: Line Number 2 is longer than 4095 characters: it was not read.\n",
         "G-1|12.5|45|-120\nG-2|3.0|-|-"},
        {"binary", Binary(), 0, "holds the control byte", ""},
        // Two records: the text up to the line feed and the NUL after it.
        {"UTF-16", Utf16(good1), 2, "\tRecord Number 1, Region ID holds the control byte NUL.\n",
         ""},
        {"latitude 1e308", "N1,AB,B-1,07/04/2019,1,1,,1e308,-120\n" + good2, 1,
         "\tRecord Number 1, Latitude '1e308' is outside -90 to 90 degrees.\n", "G-2|3.0|-|-"},
        {"longitude 2147483648", "N1,AB,B-1,07/04/2019,1,1,,45,2147483648\n" + good2, 1,
         "\tRecord Number 1, Longitude '2147483648' is outside -180 to 180 degrees.\n",
         "G-2|3.0|-|-"},
        {"latitude 1e999", "N1,AB,B-1,07/04/2019,1,1,,1e999,\n" + good2, 1,
         "\tRecord Number 1, Invalid field: Latitude '1e999'.\n", "G-2|3.0|-|-"},
        {"acres -1e308", "N1,AB,B-1,07/04/2019,-1e308,1,,,\n" + good2, 1,
         "\tRecord Number 1, Total Acres '-1e308' is outside 0 to 99999999.9 acres.\n",
         "G-2|3.0|-|-"},
        {"acres 1e92", "N1,AB,B-1,07/04/2019,1e92,1,,,\n" + good2, 1,
         "\tRecord Number 1, Total Acres '1e92' is outside 0 to 99999999.9 acres.\n",
         "G-2|3.0|-|-"},
        {"acres -5", "N1,AB,B-1,07/04/2019,-5,1,,,\n" + good2, 1,
         "\tRecord Number 1, Total Acres '-5' is outside 0 to 99999999.9 acres.\n", "G-2|3.0|-|-"},
        {"control byte in the fire number",
         "N1,AB,B\x01"
         "1,07/04/2019,1,1,,,\n" +
             good2,
         1, "\tRecord Number 1, Fire Number holds the control byte 0x01.\n", "G-2|3.0|-|-"},
        {"NUL in the unit code", std::string("N1,A") + '\0' + "B,B-1,07/04/2019,1,1,,,\n" + good2,
         1, "\tRecord Number 1, Unit ID holds the control byte NUL.\n", "G-2|3.0|-|-"},
    };
    // The closing unit count looks for names that start with A and end in B. The seeded 'AB Alder
    // Basin' ends in n and is not counted, so 0 means that no such unit was added.
    for (const Case& c : cases)
    {
        // Imports add to what is stored, so Fire is emptied for each case and c.stored can list
        // the full content of the table.
        db->ExecuteDirect("DELETE FROM Fire");
        const GenericFireResult r = Import(c.file, layout);
        // How many records the binary text splits into depends on its bytes, so this case compares
        // Result() with the record count and not with c.errors.
        if (std::string(c.name) == "binary")
        {
            EXPECT_EQ(r.records, r.Result()) << c.name; // every record refused
        }
        else
        {
            EXPECT_EQ(c.errors, r.Result()) << c.name << "\n" << logText;
        }
        EXPECT_NE(std::string::npos, logText.find(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireID"))
            << c.name;
        // No unit was added for a refused code.
        EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM FireUnits WHERE Name LIKE 'A%B'")) << c.name;
    }

    // A file that cannot be opened is an error too.
    std::FILE* log = std::fopen((folder / "log2.txt").string().c_str(), "w");
    // Import() cannot serve here, because it writes its file first. This call names a file that
    // was never created and needs its own log.
    GenericFireImport import(*db, layout);
    EXPECT_EQ(1, import.ImportFile(folder / "none.csv", log).Result());
    std::fclose(log);
    EXPECT_NE(std::string::npos,
              ReadText(folder / "log2.txt").find("\tThe file cannot be opened: "));
}

TEST_F(FireImportTest, RecordOfTodayWithoutTimeIsNotFuture)
{
    // The clock reads noon of 1 January 2024: a time-less record of that day is stored at 13:00.
    const GenericFireResult r =
        Import("N1,,,T-1,01/01/2024,,1,1,\nN1,,,T-2,01/01/2024,1400,1,1,\n", Layout());
    // T-1 is accepted although its stored time, 13:00, lies an hour after the clock: without a
    // time in the file, the assumed one must not make today's fire a future one. T-2 states 14:00
    // itself and is rejected.
    EXPECT_EQ(1, r.appended);
    EXPECT_EQ(1, r.rejected);
    EXPECT_NE(
        std::string::npos,
        logText.find("\tRecord Number 2, Discovery Date/Time is not valid (future): 1/1/2024"));
    EXPECT_EQ("T-1|2024-01-01 13:00:00", Rows(*db, "SELECT FireNumber, Discovery FROM Fire"));
}

TEST_F(FireImportTest, DuplicatesAreOverwrittenOrRejected)
{
    // Becomes fire 1 in region 100, which the later imports of this test run into.
    const std::string first = "N1,AB,,D-1,07/04/2019,1000,5,1,Before\n";
    // The second and third lines differ only in region and name. Region is part of what makes a
    // fire the same, so the second updates fire 1 and the third is a new fire.
    const std::string again = "N1,AB,,D-1,07/05/2019,1100,50,,\n"
                              "N1,AB,,D-1,07/06/2019,1200,7,2,\n" // same fire again in the file
                              "S1,AB,,D-1,07/06/2019,1200,7,2,Other region\n";
    ASSERT_EQ(1, Import(first, Layout()).appended);

    // Overwrite: the stored fire takes the later values, keeps its id, and keeps what a record
    // leaves empty (the name). The missing cause rejects the first repeat.
    GenericFireResult r = Import(again, Layout(0));
    EXPECT_EQ(1, r.rejected);
    EXPECT_EQ(1, r.updated);
    EXPECT_EQ(1, r.appended);
    // Fire 1 keeps its id and the name Before. The new fire gets id 4 although the largest stored
    // id was 1, so code must not expect ids without gaps.
    EXPECT_EQ("1|100|2019-07-06 12:00:00|7.0|2|Before\n"
              "4|101|2019-07-06 12:00:00|7.0|2|Other region",
              Rows(*db, "SELECT FireID, RegionID, Discovery, TotalAcres, StatisticalCause, "
                        "FireName FROM Fire ORDER BY FireID"));

    // Reject: repeats are logged and counted with the rejected records; Fire does not change.
    r = Import("N1,AB,,D-1,07/09/2019,0800,1,1,X\nS1,AB,,D-1,07/06/2019,1200,9,9,\n", Layout(1));
    // The result and the log count differently. r.rejected includes the duplicates and is 2, while
    // the log's summary lists them on their own line and reports 0 records rejected for bad data.
    // The dates differ from the stored ones within the same year, which does not make a new fire.
    EXPECT_EQ(2, r.duplicates);
    EXPECT_EQ(2, r.rejected);
    EXPECT_EQ(0, r.appended);
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 1 (line 1), Duplicate record rejected  Date: "
                           "7/9/2019 FireNumber: D-1\n"));
    EXPECT_NE(std::string::npos,
              logText.find("Processed 2 fire records :\n\tAppended 0 records.\n\tRejected 2 "
                           "duplicate records.\n\tRejected 0 records for bad data.\n"));
    EXPECT_EQ("2", Rows(*db, "SELECT COUNT(*) FROM Fire"));

    // Overwrite: a new fire given twice in one file, the second time in other letters and
    // without a name, is added once and then takes the second record's values.
    r = Import("N1,AB,,N-1,07/10/2019,0800,1,1,New\nS1,AB,,N-1,07/10/2019,0800,5,1,Other\n"
               "N1,AB,,n-1,07/11/2019,0900,2,3,\n",
               Layout(0));
    // Three records give two fires: the first and second are added, one per region, and the third
    // merges into the first, so appended 2 plus merged 1 covers them all.
    EXPECT_EQ(2, r.appended);
    // Totals count fires: the fire the file added is not counted again as updated.
    EXPECT_EQ(0, r.updated);
    EXPECT_EQ(1, r.merged);
    EXPECT_NE(std::string::npos,
              logText.find("\tAppended 2 records.\n\tUpdated 0 existing records.\n\tRejected 0 "
                           "records for bad data.\n\tMerged 1 records into fires an earlier "
                           "record of the import added or updated.\n"))
        << logText;
    // LIKE ignores case here and finds both n-1 and N-1. The merged fire also takes the later
    // spelling of its number, but keeps the name New because the third record's name is empty.
    EXPECT_EQ("100|n-1|2019-07-11 09:00:00|2.0|3|New\n101|N-1|2019-07-10 08:00:00|5.0|1|Other",
              Rows(*db, "SELECT RegionID, FireNumber, Discovery, TotalAcres, StatisticalCause, "
                        "FireName FROM Fire WHERE FireNumber LIKE 'N-1' ORDER BY FireID"));
    // These fires are dated 10 and 11 July and would otherwise show up in the last query of this
    // test, which takes everything after 8 July.
    db->ExecuteDirect("DELETE FROM Fire WHERE FireNumber LIKE 'N-1'");

    // Reject: a fire repeated within the file, also with its fire number in other letters, is
    // a duplicate too; the first of the file is stored.
    r = Import("N1,AB,,F1,07/09/2019,0800,1,1,First\nN1,AB,,F1,07/09/2019,0900,2,1,Again\n"
               "N1,AB,,f1,07/09/2019,1000,3,1,Lower\n",
               Layout(1));
    EXPECT_EQ(2, r.duplicates);
    EXPECT_EQ(1, r.appended);
    // Both repeats point to record 1, the one that is kept, and not to the repeat just before
    // them. With overwriting the last record's values win; with rejecting the first record does.
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 2 (line 2), Duplicate record rejected  Date: "
                           "7/9/2019 FireNumber: F1 (a repeat of Record Number 1 (line 1))\n"
                           "\tRecord Number 3 (line 3), Duplicate record rejected  Date: "
                           "7/9/2019 FireNumber: f1 (a repeat of Record Number 1 (line 1))\n"))
        << logText;
    // The D-1 fires are dated 6 July and fall outside this filter, so only the F1 just imported
    // can appear.
    EXPECT_EQ("F1|1.0|First",
              Rows(*db, "SELECT FireNumber, TotalAcres, FireName FROM Fire WHERE Discovery > "
                        "'2019-07-08'"));
}

TEST_F(FireImportTest, DefaultRegionTabsSemicolonsAndFormats)
{
    GenericFireLayout layout;
    layout.agency = 7;
    // Delimiter 0 is the tab. Date format 2 reads 20180315, and time format 1 reads 0930.
    layout.delimiter = 0;
    layout.dateFormat = 2;
    layout.timeFormat = 1;
    layout.fields = {
        kGfFireNumber, kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres, kGfStatisticalCause,
        kGfLatitude,   kGfLongitude,     kGfFireName,      kGfState,      kGfCounty};
    // There is no region column, so the fire goes to default region 101. 45.99999 degrees is 45
    // degrees, 59 minutes and 59.96 seconds; the seconds round to 60, which must carry through to
    // 46, 0, 0 and not be stored as 60. The semicolon in the name is stored as a comma, the blank
    // after OR is dropped, and county 007 becomes 7.
    Import("A-1\t20180315\t0930\t2.5\t4\t45.99999\t-120.25\tWest; Ridge\tOR \t007\n", layout, 101);
    EXPECT_EQ("101|2018-03-15 09:30:00|46|0|0|-120|15|0|West, Ridge|OR|7",
              Rows(*db, "SELECT RegionID, Discovery, LatDD, LatMM, LatSS, LonDD, LonMM, LonSS, "
                        "FireName, State, County FROM Fire"));

    // Semicolon delimiter and MMDDYYYY: a quoted comma becomes a field break.
    layout.delimiter = 2;
    layout.dateFormat = 1;
    layout.fields = {kGfFireNumber,       kGfDiscoveryDate, kGfTotalAcres,
                     kGfStatisticalCause, kGfFireName,      kGfCauseNarrative};
    // Quotes do not protect a comma in this mode: the name ends up as "Big with its opening quote,
    // and the rest goes to the next column, the cause narrative, without its leading blank.
    Import("B-1;07042017;1;1;\"Big, Fire\"\n", layout, 100);
    EXPECT_EQ("\"Big|Fire\"", Rows(*db, "SELECT FireName, CauseNarr FROM Fire WHERE "
                                        "FireNumber = 'B-1'"));
}

TEST_F(FireImportTest, CancelRollsTheWholeFileBack)
{
    // Set before the import starts, so that the cancel arrives while the file is being worked on.
    headless.services.CancelAfterPumps(3);
    const GenericFireResult r =
        Import("N1,NEW,,C-1,07/04/2019,,1,1,\nN1,NEW,,C-2,07/04/2019,,1,1,\n"
               "N1,NEW,,C-3,07/04/2019,,1,1,\n",
               Layout());
    EXPECT_TRUE(r.cancelled);
    // -1 sets a cancel apart from the error counts, which are 0 or more.
    EXPECT_EQ(-1, r.Result());
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    // Unit NEW would be added on the way to storing these fires, so it must be rolled back
    // together with them.
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM FireUnits WHERE Name = 'NEW'"));
    EXPECT_EQ(std::string::npos, logText.find("Processed"));
}

TEST_F(FireImportTest, LayoutIsStoredPerAgency)
{
    GenericFireLayout layout = Layout(1);
    layout.delimiter = 2;
    layout.dateFormat = 2;
    layout.timeFormat = 1;
    layout.defaultRegionId = 100;
    layout.useRegion = true;
    SaveGenericFireLayout(*db, layout);
    // Only the field list changes between the two saves, and it gets shorter. If the second save
    // added to the first, or left some of its fields behind, the loaded list would not be exactly
    // these two.
    layout.fields = {kGfFireNumber, kGfDiscoveryDate};
    SaveGenericFireLayout(*db, layout); // replaces the first
    GenericFireLayout back;
    ASSERT_TRUE(LoadGenericFireLayout(*db, 7, back));
    EXPECT_EQ(2, back.delimiter);
    EXPECT_EQ(2, back.dateFormat);
    EXPECT_EQ(1, back.timeFormat);
    EXPECT_EQ(1, back.dupHandling);
    EXPECT_EQ(100, back.defaultRegionId);
    EXPECT_EQ((std::vector<int>{kGfFireNumber, kGfDiscoveryDate}), back.fields);
    EXPECT_EQ("1", Rows(*db, "SELECT COUNT(*) FROM cvrGenericFireImports"));
    GenericFireLayout none;
    // An agency without a stored layout gives false and no error, so callers must check the result
    // before they use the layout.
    EXPECT_FALSE(LoadGenericFireLayout(*db, 8, none));
}

TEST_F(FireImportTest, CodeLookupsFollowTheAgencyPrefixRules)
{
    db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                      "(200, 4, 'AB Region'), (201, 1, '07 Seven')");
    CFireRegionSet regions(db.get());
    // 0 means not found. The stored name has to begin with the code, so N1 matches 'N1 North', but
    // a code longer than the name does not match.
    EXPECT_EQ(100, FindFireRegionByCode(regions, 7, "N1"));
    EXPECT_EQ(0, FindFireRegionByCode(regions, 7, "N1 North and more"));
    EXPECT_EQ(200, FindFireRegionByCode(regions, 4, "ABC")); // agency 4 compares two characters
    // The quotes in the code are compared as plain text, so its OR does not turn into a condition
    // that matches every region.
    EXPECT_EQ(0, FindFireRegionByCode(regions, 7, "x' OR '1'='1"));

    CFireUnitSet units(db.get());
    EXPECT_EQ(0, FindFireUnitByCode(units, 1, 201, "123")); // agency 1 compares two characters
    const std::string next = NextUnitId();
    const long added = AddUnknownFireUnit(units, 1, 201, "5");
    EXPECT_EQ(std::stol(next), added); // the largest id plus 1
    EXPECT_EQ(" 5 Unknown", Rows(*db, "SELECT Name FROM FireUnits WHERE UnitID = " + next));
    // Only codes made of digits get the word Unknown; letters are stored as they are. Padding
    // depends on the agency: agency 1 puts a blank before a single character, agency 2 puts two
    // before 12, and agency 7 adds none.
    EXPECT_EQ("AB", UnknownFireUnitName(7, "AB"));
    EXPECT_EQ("Q", UnknownFireUnitName(7, "Q"));
    EXPECT_EQ(" Q", UnknownFireUnitName(1, "Q"));
    EXPECT_EQ("  12 Unknown", UnknownFireUnitName(2, "12"));
    // Names are cut at 40 characters: 33 digits leave room for 7 more, the blank and "Unknow".
    EXPECT_EQ(std::string(33, '9') + " Unknow", UnknownFireUnitName(7, std::string(33, '9')));
    EXPECT_EQ(" 7 Unknown", UnknownFireSubunitName(1, "7"));
    EXPECT_EQ("7 Unknown", UnknownFireSubunitName(7, "7"));

    // An empty table starts at 1.
    CFireSubunitSet subunits(db.get());
    EXPECT_EQ(1, AddUnknownFireSubunit(subunits, 7, 5000, "Z"));
    EXPECT_EQ(1, FindFireSubunitByCode(subunits, 7, 5000, "Z"));
}

// ---- the fire record writer ----

class FireWriterTest : public FireImportTest
{
protected:
    void Stage(long key, long agency, long unit, const char* year, const char* number)
    {
        FireRow row;
        // The key serves as the row's provisional fire id and as the record number in the log. The
        // id in Fire is a different one, given by the writer.
        row[kFireID].SetInt(key);
        // Text values need their kind set next to the string, while SetInt and SetReal are enough
        // for numbers. The year is staged as text.
        row[kFireYear].kind = WxValue::Text;
        row[kFireYear].s = year;
        row[kFireAgencyID].SetInt(agency);
        // The region is the same for every row, so rows differ only in agency, unit, year and fire
        // number.
        row[kFireRegionID].SetInt(100);
        row[kFireUnitID].SetInt(unit);
        row[kFireNumber].kind = WxValue::Text;
        row[kFireNumber].s = number;
        row[kFireTotalAcres].SetReal(1.5);
        // Stage returns an error text, and an empty one means the row was taken. The stager lives
        // for this call only; the writer later finds the rows through db alone.
        EXPECT_EQ(FireStager(*db).Stage(row, key), "");
    }
};

TEST_F(FireWriterTest, WritesNewFiresFromId2AndLeavesOutStoredRepeatsPerAgency)
{
    BeginFireStaging(*db);
    EXPECT_EQ(0, WriteStagedFires(*db, nullptr, 0, nullptr)); // nothing staged
    Stage(10, 7, 5000, "2019", "A");
    Stage(11, 7, 5000, "2019", "A"); // repeats a row staged before in the same file
    Stage(12, 8, 6000, "2019", "B");
    Stage(13, 7, 5000, "2019", "a"); // so does a fire number that differs only in case
    const auto logFile = folder / "writer.txt";
    std::FILE* log = std::fopen(logFile.string().c_str(), "w");
    // The return value counts the repeats left out, here rows 11 and 13, and not the fires
    // written. Rows 10 and 12 are written as fires 2 and 3.
    EXPECT_EQ(2, WriteStagedFires(*db, nullptr, 0, log));
    std::fclose(log);
    EXPECT_EQ("2|7|5000|A|1.5\n3|8|6000|B|1.5",
              Rows(*db, "SELECT FireID, AgencyID, UnitID, FireNumber, TotalAcres FROM Fire "
                        "ORDER BY FireID"));
    // The staged rows carry no discovery date, so the log shows 0/0/0. Row 13 is reported against
    // row 10, the first of its kind, and not against row 11.
    EXPECT_EQ("\tRecord Number 11, Duplicate record rejected  Date: 0/0/0 FireNumber: A (a "
              "repeat of Record Number 10)\n"
              "\tRecord Number 13, Duplicate record rejected  Date: 0/0/0 FireNumber: a (a "
              "repeat of Record Number 10)\n",
              ReadText(logFile));

    // A second file: stored fires of each staged row's own agency are repeats, whichever agency
    // sorts last; fire numbers compare as the database compares them, case aside.
    BeginFireStaging(*db);
    Stage(20, 7, 5000, "2019", "A");
    // Same agency, unit and number as stored fire 3 but another year, which makes it a new fire.
    Stage(22, 8, 6000, "2018", "B");
    Stage(23, 8, 6000, "2019", "b");
    // Rows 20 and 23 repeat stored fires 2 and 3 and make up this 2; only row 22 is written.
    EXPECT_EQ(2, WriteStagedFires(*db, nullptr, 0, nullptr));
    EXPECT_EQ("4|8|2018|B",
              Rows(*db, "SELECT FireID, AgencyID, Year, FireNumber FROM Fire WHERE FireID > 3 "
                        "ORDER BY FireID"));
    EndFireStaging(*db);
}

TEST_F(FireWriterTest, CancelWhileWritingLeavesNothing)
{
    BeginFireStaging(*db);
    // Five different fire numbers, so none is left out as a repeat and the writer still has rows
    // to go when the third pump cancels it.
    for (long k = 1; k <= 5; ++k)
        Stage(k, 7, 5000, "2019", ("N" + std::to_string(k)).c_str());
    headless.services.CancelAfterPumps(3);
    auto working = platform::Get().StartWorking("Working");
    bool cancelled = false;
    EXPECT_EQ(0, WriteStagedFires(*db, working.get(), 7, nullptr, &cancelled));
    // The flag is needed because a return value of 0 also means a full write without repeats.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    // A transaction left open would take in whatever the caller does next, so a cancel has to end
    // it as well as undo the rows.
    EXPECT_FALSE(db->InTransaction());
}

TEST(FireFields, DatesAndDegrees)
{
    using namespace firefield;
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(ParseDate("2014/06/05 00:04:59+00", y, m, d));
    // Folds the three parts into one number, 20140605, so that a single check covers them all. The
    // year may come first, and a time after the blank is passed over.
    EXPECT_EQ(2014 * 10000 + 6 * 100 + 5, y * 10000 + m * 100 + d);
    EXPECT_TRUE(ParseDate("7/4/05", y, m, d));
    // ParseDate completes a two-digit year, 05 to 2005, whereas the import above rejects 7/4/19.
    EXPECT_EQ(2005, y);
    EXPECT_TRUE(ParseDate("12-31-1999", y, m, d));
    EXPECT_EQ(12, m);
    // Both separators must be the same, a date without separators is not accepted here, and text
    // directly after the year spoils the date.
    EXPECT_FALSE(ParseDate("12/31-1999", y, m, d));
    EXPECT_FALSE(ParseDate("20190704", y, m, d));
    EXPECT_FALSE(ParseDate("7/4/2019x", y, m, d));
    int dd = 0, mm = 0, ss = 0;
    // The half degree becomes 30 minutes and 0 seconds, so the folded value is 453000.
    DecimalToDMS(45.5, dd, mm, ss);
    EXPECT_EQ(45 * 10000 + 30 * 100, dd * 10000 + mm * 100 + ss);
}

} // namespace
