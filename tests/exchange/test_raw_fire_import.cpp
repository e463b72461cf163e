// The RAW fire-record reader against small files written from the record layout: both record
// forms, each malformed field, repeats of stored fires, cancel.
#include "ExchangeFixture.h"

#include "exchange/RawFireImport.h"

#include <map>
#include <vector>

using namespace exchange_test;

namespace
{

// A good record of region 01, unit 05: each entry is a first column and its text.
std::string Record(const std::map<std::size_t, std::string>& changes = {})
{
    // The key is the first column of a field, counted from 1. Values that fill their field keep
    // its blanks: the acres take nine columns, 16 to 24, so "     12.5" is right-aligned and ends
    // in column 24. The blank subunit in column 8 is meant: the base record names no subunit.
    std::map<std::size_t, std::string> fields = {{1, "01"},
                                                 {3, "05"},
                                                 {5, "001"},
                                                 {8, "  "},
                                                 {10, "1"},
                                                 {11, "2"},
                                                 {12, "03"},
                                                 {14, "4"},
                                                 {15, "B"},
                                                 {16, "     12.5"},
                                                 {71, "45"},
                                                 {73, "45"},
                                                 {75, "30"},
                                                 {77, "105"},
                                                 {80, "07"},
                                                 {82, "15"},
                                                 {84, "T12N "},
                                                 {89, "R05W "},
                                                 {94, "14"},
                                                 {96, "NE  "},
                                                 {111, "MT"},
                                                 {113, "049"},
                                                 {132, "201907041200"},
                                                 {144, "201907041330"},
                                                 {156, "201907041400"},
                                                 {216, "201907051800"},
                                                 {228, "  Alder Creek"},
                                                 {260, "007"}};
    // A change under a known first column replaces the default text; one under a new column, such
    // as the containment date at 192, adds a field. The key must therefore be a field's first
    // column, or both texts are laid into the record and overlap.
    for (const auto& [column, text] : changes)
        fields[column] = text;
    // The record is 262 columns because the last field, the wildfire number, starts at 260 and
    // takes three. Columns no field sets stay blank.
    std::string record(262, ' ');
    for (const auto& [column, text] : fields)
        record.replace(column - 1, text.size(), text);
    // Each replace puts in as many characters as it takes out, so the record is still 262 long.
    // Both form builders below rely on that length when they cut it into lines.
    return record;
}

// Each record as four lines of 80 columns (the last one padded with blanks).
std::string Eighty(const std::vector<std::string>& records, const char* end = "\r\n")
{
    // With the default line end each line is 82 bytes, so a record takes 328. Tests that cut a
    // file short count in these bytes.
    std::string out;
    for (const std::string& r : records)
    {
        // A record must not be longer than 320 columns: the subtraction is unsigned and would wrap
        // to a huge count of blanks. At 262 columns it adds 58, which end the fourth line.
        const std::string padded = r + std::string(320 - r.size(), ' ');
        for (std::size_t i = 0; i < 320; i += 80)
            out += padded.substr(i, 80) + end;
    }
    return out;
}

// Each record as three lines: columns 1-100, 101-200, 201-262.
std::string ThreeLine(const std::vector<std::string>& records)
{
    std::string out;
    for (const std::string& r : records)
        out += r.substr(0, 100) + "\n" + r.substr(100, 100) + "\n" + r.substr(200) + "\n";
    return out;
}

// Runs the reader on text a test hands it and keeps the log and the counts of the run for the
// checks. Tables are filled once for each test, so fires of an earlier import in the same test
// remain unless the test deletes them.
class RawImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the statements after it already use the
        // database.
        DatabaseTest::SetUp();
        // The base record's unit code 05 has to lead to this row, and only the name carries it:
        // the ID 5000 is unlike the code on purpose, so a stored 5000 shows that the row was
        // looked up.
        db->ExecuteDirect(
            "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (5000, 1, '05 Lolo')");
        // No record here uses subunit 01 of this unit. The row fixes the highest subunit ID at
        // 700, so the first one a reader adds is 701.
        db->ExecuteDirect(
            "INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (700, 5000, '01 North')");
    }

    // Writes the text as a file, reads it and returns the reader's result: 0 for a run without
    // errors, a positive count of errors, or -1 when cancelled. Duplicates and dates left out do
    // not count as errors.
    long Import(const std::string& text, long agency = 1)
    {
        const auto file = folder / "fires.raw";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        // Mode "w" empties the log, so after a second import logText holds that run alone. Checks
        // that a message is absent depend on this.
        std::FILE* log = std::fopen(logFile.string().c_str(), "w");
        const long r = ReadRawFile(*db, file, log, agency, counts);
        // The log is closed before it is read back; text still in the stream's buffer would
        // otherwise be missing from logText.
        std::fclose(log);
        logText = ReadText(logFile);
        return r;
    }

    // Builds the whole closing block of the log, so one search checks all four counts together.
    // Processed is the sum of the other three: 4 records with 2 repeats give 4, 2, 2, 0.
    std::string Totals(long processed, long appended, long duplicates, long bad) const
    {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected %ld "
                      "duplicate fire records.\n\tRejected %ld fire records for bad data.\n",
                      processed, appended, duplicates, bad);
        return buf;
    }

    FireRunCounts counts;
    std::string logText;
};

TEST_F(RawImportTest, EightyColumnRecordsAreStoredFieldByField)
{
    // Blank lines before the first record; the last record has no line end.
    std::string text = "\r\n   \t\r\n" + Eighty({Record(), Record({{5, "002"}, {8, " 5"}})});
    // Three lines of 80 columns with CR LF make 3 * 82 = 246 bytes, and 22 more columns reach 240
    // + 22 = 262, the end of the wildfire number. The record is complete although its fourth line
    // is short, so it has to be stored. Its latitude has blank degrees but still has minutes and
    // seconds.
    text += Eighty({Record({{5, "003"}, {8, "5 "}, {10, " "}, {16, "        0"}, {71, "  "}})})
                .substr(0, 3 * 82 + 22); // the record ends at column 262, no line end
    EXPECT_EQ(0, Import(text));
    EXPECT_NE(std::string::npos,
              logText.find("**************************************************\nImport File "
                           "Name: "));
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 2, Added New SubUnit: '05 Unknown'\n"));
    EXPECT_EQ(std::string::npos, logText.find("Record Number 3, Added")); // 05 found again
    EXPECT_NE(std::string::npos, logText.find(Totals(3, 3, 0, 0)));
    EXPECT_EQ(0, counts.newUnits);
    // Two records name subunit 5, but one row is added: the second record writes the code "05" and
    // the third finds it.
    EXPECT_EQ(1, counts.newSubunits);
    EXPECT_EQ("701|5000|05 Unknown", Rows(*db, "SELECT * FROM FireSubunits WHERE SubunitID > 700"));

    // A dash stands for NULL, as for the blank subunit. The row also shows what changes on the way
    // in: county "049" becomes 49, the blanks before "Alder Creek" go, and longitude degrees 105
    // are stored as -105, while minutes and seconds stay positive.
    EXPECT_EQ(
        "2|2019|1|1|5000|-|001|MT|49|12.5|B|Alder Creek|1|3|2|4|-|T12N|R05W|14|NE|45|45|30|-105|7|"
        "15|-|7|-|2019-07-04 12:00:00|2019-07-04 13:30:00|2019-07-04 14:00:00|-|-|-|-|2019-07-05 "
        "18:00:00|-|-|-|-|-",
        Rows(*db, "SELECT * FROM Fire WHERE FireID = 2"));
    // Subunit 5 written in either column is 05; blank cause and latitude; acres of 0.
    EXPECT_EQ("3|002|701|1|12.5|45\n4|003|701|-|0.0|-",
              Rows(*db, "SELECT FireID, FireNumber, SubunitID, StatisticalCause, TotalAcres, "
                        "LatDD FROM Fire WHERE FireID > 2 ORDER BY FireID"));
}

// Each case changes one field of a good record, or two where the change needs it, so the result
// can be put down to that field. Three outcomes are told apart: refused with a log line, stored
// with NULL and no line, and stored as written.
TEST_F(RawImportTest, EachMalformedFieldIsRejectedOrStoredAsNull)
{
    struct Case
    {
        const char* what;
        std::map<std::size_t, std::string> changes;
        const char* logLine; // empty: no line
        const char* stored;  // FireNumber, Ignition, Discovery; empty: rejected
    };
    // 1900 and 1901 lie on either side of the earliest year taken. The 1901 case blanks the
    // ignition, since the default one of 2019 would be after the discovery and add a log line. An
    // ignition of digits that form no date, such as month 13, becomes NULL silently, whereas one
    // with a letter refuses the record. The future case holds only while the reader's current time
    // is before 2 January 2024, 12:00.
    const Case cases[] = {
        {"unknown region", {{1, "99"}}, "\tRecord Number 1, Unrecognized Region ID: '99'\n", ""},
        {"year 1900", {{144, "190007041330"}}, "\tRecord Number 1, Invalid date: 7/4/1900\n", ""},
        {"year 1901",
         {{144, "190107041330"}, {132, "            "}},
         "",
         "001|-|1901-07-04 13:30:00"},
        {"31 February",
         {{144, "201902311330"}},
         "\tRecord Number 1, Invalid date: 2/31/2019\n",
         ""},
        {"blank discovery",
         {{144, "            "}},
         "\tRecord Number 1, Invalid date: 0/0/0000\n",
         ""},
        {"hour 25", {{144, "201907042530"}}, "\tRecord Number 1, Invalid date: 7/4/2019\n", ""},
        {"in the future",
         {{144, "202401021200"}},
         "\tRecord Number 1, Invalid date: 1/2/2024\n",
         ""},
        {"ignition month 13", {{132, "201913041200"}}, "", "001|-|2019-07-04 13:30:00"},
        {"ignition 30 February", {{132, "201902301200"}}, "", "001|-|2019-07-04 13:30:00"},
        {"undefined cause", {{10, "0"}}, "\tRecord Number 1, invalid statistical cause: 0\n", ""},
        {"cause letter", {{10, "X"}}, "\tRecord Number 1, invalid statistical cause: X\n", ""},
        {"quote in codes", {{1, "0'"}}, "\tRecord Number 1, Unrecognized Region ID: '0''\n", ""},
        // A number is all its field's text: nothing is read by its leading digits.
        {"acres 12abc",
         {{16, "    12abc"}},
         "\tRecord Number 1, invalid TOTALACRES: 12abc is not a number\n",
         ""},
        {"acres 0x10",
         {{16, "     0x10"}},
         "\tRecord Number 1, invalid TOTALACRES: 0x10 is not a number\n",
         ""},
        {"acres 9e9",
         {{16, "      9e9"}},
         "\tRecord Number 1, invalid TOTALACRES: 9e9 is not a number\n",
         ""},
        {"latitude 4N",
         {{71, "4N"}},
         "\tRecord Number 1, invalid LATITUDE: 4N4530: degrees '4N' are not a number\n",
         ""},
        {"specific cause 3x", {{12, "3x"}}, "\tRecord Number 1, invalid specific cause: 3x\n", ""},
        {"county 7z", {{113, "7z "}}, "\tRecord Number 1, invalid county: 7z\n", ""},
        {"wildfire number 0x7",
         {{260, "0x7"}},
         "\tRecord Number 1, invalid wildfire number: 0x7\n",
         ""},
        {"discovery with a letter",
         {{144, "2019O7041330"}},
         "\tRecord Number 1, Invalid date: '2019O7041330'\n",
         ""},
        {"ignition with a letter",
         {{132, "201907041x00"}},
         "\tRecord Number 1, invalid ignition date: '201907041x00'\n",
         ""},
    };
    for (const Case& c : cases)
    {
        // The cases share a database and mostly the fire number 001, so a fire left by one case
        // could make the next a duplicate or appear in its rows.
        db->ExecuteDirect("DELETE FROM Fire");
        // An empty expected row means the record is refused; the return value and the totals
        // expected below both follow from it.
        const bool rejected = std::string(c.stored).empty();
        EXPECT_EQ(rejected ? 1 : 0, Import(ThreeLine({Record(c.changes)}))) << c.what;
        // For a case without a message, the absence of any record line is checked instead, so a
        // value dropped silently stays silent.
        if (*c.logLine)
            EXPECT_NE(std::string::npos, logText.find(c.logLine)) << c.what << "\n" << logText;
        else
            EXPECT_EQ(std::string::npos, logText.find("\tRecord Number")) << c.what;
        EXPECT_NE(std::string::npos, logText.find(Totals(1, rejected ? 0 : 1, 0, rejected ? 1 : 0)))
            << c.what;
        // A refused record leaves the table empty, and no rows read as an empty string, so the
        // same comparison serves both outcomes.
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, Ignition, Discovery FROM Fire"))
            << c.what;
    }
}

// A date that contradicts the discovery is left out of its fire, named by the record; the rest of
// the fire is stored. Days are compared: a containment earlier on the day of discovery stays.
TEST_F(RawImportTest, DatesAgainstTheDiscoveryAreLeftOutByRecord)
{
    // The discovery is 07/04 13:30 in both records. In the first, the ignition is a day late and
    // the containment three days early. In the second, the containment at 10:00 is earlier by the
    // clock but on the same day, so it is kept. The result is 0: a date left out is not an error.
    EXPECT_EQ(0, Import(ThreeLine({Record({{132, "201907051200"}, {192, "201907011200"}}),
                                   Record({{5, "002"}, {192, "201907041000"}})})));
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 1, ignition date 07/05/2019 is after the discovery "
                           "date 07/04/2019: not stored\n\tRecord Number 1, containment date "
                           "07/01/2019 is before the discovery date 07/04/2019: not stored\n"))
        << logText;
    EXPECT_NE(std::string::npos, logText.find(Totals(2, 2, 0, 0))) << logText;
    EXPECT_EQ("001|-|-|2019-07-05 18:00:00\n"
              "002|2019-07-04 12:00:00|2019-07-04 10:00:00|2019-07-05 18:00:00",
              Rows(*db, "SELECT FireNumber, Ignition, Contain, FireOut FROM Fire ORDER BY 1"));
}

// A byte that is not printable text refuses its record with its line and column, in either
// form; it is never dropped from a name or allowed to shift the fields after it, and the next
// record is read where it begins.
TEST_F(RawImportTest, ControlBytesRefuseTheirRecordInEitherForm)
{
    // The good record comes second in each file. If the bad byte were dropped or ended the text
    // early, its fields would shift or it would be lost.
    const std::string record = Record(), good = Record({{5, "G01"}});
    const std::size_t d = 231; // the "d" of "Alder Creek" (column 232)
    // The byte overwrites a letter and adds none, so the lines keep their lengths and the form is
    // still recognised. Column 232 is column 32 of the third line in the three-line form (232 -
    // 200) and column 72 in the 80-column form (232 - 160).
    std::string nul = record, tab = record, high = record;
    nul[d] = '\0';
    tab[d] = '\t';
    high[d] = '\xE9';
    const struct
    {
        const char* name;
        std::string file;
        const char* log;
    } cases[] = {
        {"NUL, three lines", ThreeLine({nul, good}),
         "\tRecord Number 1, Line Number 3 holds the byte NUL in column 32: a record is printable "
         "text.\n"},
        {"NUL, 80 columns", Eighty({nul, good}),
         "\tRecord Number 1, Line Number 3 holds the byte NUL in column 72: a record is printable "
         "text.\n"},
        {"tab, three lines", ThreeLine({tab, good}),
         "\tRecord Number 1, Line Number 3 holds the byte TAB in column 32: a record is "
         "printable text.\n"},
        {"byte above 127, 80 columns", Eighty({high, good}),
         "\tRecord Number 1, Line Number 3 holds the byte 0xE9 in column 72: a record is "
         "printable text.\n"},
    };
    for (const auto& c : cases)
    {
        db->ExecuteDirect("DELETE FROM Fire");
        EXPECT_EQ(1, Import(c.file)) << c.name;
        EXPECT_NE(std::string::npos, logText.find(c.log)) << c.name << "\n" << logText;
        EXPECT_NE(std::string::npos, logText.find(Totals(2, 1, 0, 1))) << c.name;
        // Fields from the middle and the end of the record are compared, since a shift by one
        // column would show there first.
        EXPECT_EQ("G01|Alder Creek|12.5|-105|2019-07-05 18:00:00",
                  Rows(*db, "SELECT FireNumber, FireName, TotalAcres, LonDD, FireOut FROM Fire"))
            << c.name;
    }
}

TEST_F(RawImportTest, UnitsAddedForARejectedRecordStay)
{
    // Asked for before the import, because adding the unit uses this ID up.
    const std::string unit = NextUnitId();
    // Cause 0 is refused only after the unit and subunit codes have been looked up, so both rows
    // exist by then. They are kept although the fire is not, and the order of the log lines below
    // shows the sequence.
    EXPECT_EQ(1, Import(ThreeLine({Record({{3, "77"}, {8, "03"}, {10, "0"}})})));
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 1, Added New Unit: '77 Unknown'\n"
                                              "\tRecord Number 1, Added New SubUnit: '03 Unknown'\n"
                                              "\tRecord Number 1, invalid statistical cause: 0\n"));
    EXPECT_EQ(unit + "|1|77 Unknown", Rows(*db, "SELECT * FROM FireUnits WHERE UnitID >= " + unit));
    EXPECT_EQ("701|" + unit + "|03 Unknown",
              Rows(*db, "SELECT * FROM FireSubunits WHERE SubunitID > 700"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    // A later record with the same codes finds them.
    EXPECT_EQ(0, Import(ThreeLine({Record({{3, "77"}, {8, "03"}})})));
    EXPECT_EQ(std::string::npos, logText.find("Added New"));
    // The fire now points to the rows the refused record left behind; no second pair was made.
    EXPECT_EQ(unit + "|701", Rows(*db, "SELECT UnitID, SubunitID FROM Fire"));
}

TEST_F(RawImportTest, RepeatsOfStoredFiresAreLeftOutAndCounted)
{
    // Repeats within one file, also with fire numbers that differ in case, are left out too.
    const std::string file = ThreeLine(
        {Record({{5, "F01"}}), Record({{5, "F01"}}), Record({{5, "f01"}}), Record({{5, "002"}})});
    // Repeats give a result of 0: they are counted as duplicates, not as errors.
    EXPECT_EQ(0, Import(file));
    EXPECT_NE(std::string::npos, logText.find(Totals(4, 2, 2, 0)));
    EXPECT_NE(std::string::npos,
              logText.find("\tRecord Number 2 (line 4), Duplicate record rejected  Date: "
                           "7/4/2019 FireNumber: F01 (a repeat of Record Number 1 (line 1))\n"
                           "\tRecord Number 3 (line 7), Duplicate record rejected  Date: "
                           "7/4/2019 FireNumber: f01 (a repeat of Record Number 1 (line 1))\n"))
        << logText;
    EXPECT_EQ(2, counts.added);
    // The four records of the first file are now all repeats, and the two new ones are stored,
    // which makes 6, 2, 4, 0. The record of 2018 keeps its 2019 ignition text, which is after its
    // discovery; that date is left out and the fire is still appended.
    EXPECT_EQ(0, Import(file + ThreeLine({Record({{5, "003"}}), Record({{144, "201807041330"}})})));
    EXPECT_NE(std::string::npos, logText.find(Totals(6, 2, 4, 0)));
    // FireIDs do not follow the order in the file: 002 came last in the first file and has ID 2,
    // before F01 with 3. Code that matches IDs to record numbers would go wrong here.
    EXPECT_EQ("2|002|2019\n3|F01|2019\n4|001|2018\n5|003|2019",
              Rows(*db, "SELECT FireID, FireNumber, Year FROM Fire ORDER BY FireID"));
}

// One small file per kind of bad file, with the log line it gives and what it stores.
TEST_F(RawImportTest, BadFilesAreLoggedAndStoreOnlyTheirGoodRecords)
{
    // Placed after a bad record in most cases, this one shows that the reader finds the start of
    // the next record again.
    const std::string good = ThreeLine({Record({{5, "G01"}})});
    struct Case
    {
        const char* name;
        std::string file;
        long errors;
        std::string log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
    // The over-long case puts 20 characters before the first line's end, making 120 against a
    // limit of 108. The acres texts each fill all nine columns, so no neighbouring field is
    // touched. 1e92 is refused for its form, while -5 is a plain number and is refused for its
    // range, with a different message.
    const Case cases[] = {
        {"empty", "", 1, "is not a RAW fire-record file: it holds no record.\n", ""},
        {"blank lines only", "\r\n  \n\t\n", 1, "it holds no record", ""},
        {"blank lines between records", ThreeLine({Record()}) + "\r\n  \n\t\n" + good, 0,
         Totals(2, 2, 0, 0), "001|12.5|45|-105\nG01|12.5|45|-105"},
        {"CR alone ends lines", CrOnly(ThreeLine({Record()}) + good), 0, Totals(2, 2, 0, 0),
         "001|12.5|45|-105\nG01|12.5|45|-105"},
        {"over-long line", ThreeLine({Record()}).insert(100, std::string(20, 'x')) + good, 1,
         "\tError: Line Number 1 is longer than 108 characters: it was not read.\n",
         "G01|12.5|45|-105"},
        {"acres -1e308", ThreeLine({Record({{16, "  -1e308 "}})}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: -1e308 is not a number\n", "G01|12.5|45|-105"},
        {"acres 1e92", ThreeLine({Record({{16, "     1e92"}})}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: 1e92 is not a number\n", "G01|12.5|45|-105"},
        {"acres -5", ThreeLine({Record({{16, "       -5"}})}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: -5 is outside 0 to 99999999.9 acres\n",
         "G01|12.5|45|-105"},
        {"latitude 95", ThreeLine({Record({{71, "95"}})}) + good, 1,
         "\tRecord Number 1, invalid LATITUDE: 954530: the position is outside 0 to 90 degrees\n",
         "G01|12.5|45|-105"},
        {"longitude minutes 75", ThreeLine({Record({{80, "75"}})}) + good, 1,
         "\tRecord Number 1, invalid LONGITUDE: 1057515: minutes 75 are 60 or more\n",
         "G01|12.5|45|-105"},
        {"binary", Binary(), 0, "is not a RAW fire-record file: none of its", ""},
        // Every line twice as long as its form allows: each record is refused with its line.
        {"UTF-16", Utf16(good), 2,
         "\tError: Line Number 1 is longer than 108 characters: it was not read.\n", ""},
    };
    for (const Case& c : cases)
    {
        // Several cases store G01 again, so without this they would be counted as repeats.
        db->ExecuteDirect("DELETE FROM Fire");
        const long errors = Import(c.file);
        if (std::string(c.name) != "binary") // every binary record is refused, each an error
        {
            EXPECT_EQ(c.errors, errors) << c.name << "\n" << logText;
        }
        EXPECT_NE(std::string::npos, logText.find(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireNumber"))
            << c.name;
    }
}

TEST_F(RawImportTest, RecordFormAndFileEnds)
{
    // Lines of 79 or 81 columns are not the 80-column form: read as three-line records, the
    // record's columns no longer fall where they belong and its discovery date is not valid.
    for (const std::size_t width : {79u, 81u})
    {
        // Blanks are added so that the last piece is also full width. Width 79 gives five lines
        // and width 81 four; either way three lines make the first record and the rest an
        // incomplete second one. That accounts for the two errors.
        const std::string record = Record();
        std::string text;
        for (std::size_t i = 0; i < 320; i += width)
            text += (record + std::string(320, ' ')).substr(i, width) + "\n";
        EXPECT_EQ(2, Import(text)) << width;
        EXPECT_NE(std::string::npos, logText.find("\tRecord Number 1, Invalid date: ")) << width;
        EXPECT_NE(std::string::npos,
                  logText.find("\tRecord Number 2 (line 4), the file ends before the record is "
                               "complete: not read\n"))
            << width;
    }
    // A partial record at the end is not parsed: it is named with its first line and counted.
    const std::string eighty = Eighty({Record(), Record({{5, "002"}})});
    EXPECT_EQ(1, Import(eighty.substr(0, eighty.size() - 100)));
    EXPECT_NE(std::string::npos, logText.find(Totals(2, 1, 0, 1))) << logText;
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 2 (line 5), the file ends before "
                                              "the record is complete: not read\n"))
        << logText;
    const std::string three = ThreeLine({Record({{5, "004"}}), Record({{5, "005"}})});
    // Here 70 bytes are the last line (63) and 7 of the line before it, so the second record ends
    // at column 194.
    EXPECT_EQ(1, Import(three.substr(0, three.size() - 70)));
    EXPECT_NE(std::string::npos, logText.find(Totals(2, 1, 0, 1))) << logText;
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 2 (line 4), the file ends before "
                                              "the record is complete: not read\n"))
        << logText;
    // Another agency reads no record; a missing file says so.
    EXPECT_EQ(0, Import(ThreeLine({Record({{5, "009"}})}), 5));
    EXPECT_NE(std::string::npos, logText.find(Totals(0, 0, 0, 0)));
    std::FILE* log = std::fopen((folder / "log2.txt").string().c_str(), "w");
    // The reader is called directly because Import would first create the file. The result is 1
    // although every total is 0: a file that cannot be opened is an error of the run, not a
    // refused record.
    EXPECT_EQ(1, ReadRawFile(*db, folder / "none.raw", log, 1, counts));
    std::fclose(log);
    EXPECT_NE(
        std::string::npos,
        ReadText(folder / "log2.txt")
            .find("\tThe file cannot be opened: No such file or directory\n" + Totals(0, 0, 0, 0)));
    // The table is not emptied in this test, so this one check covers all its imports: only the
    // complete first record of each shortened file was stored.
    EXPECT_EQ("001\n004", Rows(*db, "SELECT FireNumber FROM Fire ORDER BY FireID"));
}

TEST_F(RawImportTest, CancelStoresNothingOfTheFile)
{
    headless.services.CancelAfterPumps(2);
    // Taken before the import, so that the last check sees only units the cancelled run added.
    const std::string largest = LargestUnitId();
    // All three records are good and would be stored in a full run; the empty table is due to the
    // cancel alone. The result -1 keeps it apart from a count of errors.
    EXPECT_EQ(-1,
              Import(ThreeLine({Record({{3, "77"}}), Record({{5, "002"}}), Record({{5, "003"}})})));
    EXPECT_NE(std::string::npos, logText.find("Import Cancelled by User."));
    EXPECT_EQ(std::string::npos, logText.find("Processed"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    // The cancel takes back fires but not units: 77, added for the first record, stays, just as it
    // does for a refused record.
    EXPECT_EQ("77 Unknown", Rows(*db, "SELECT Name FROM FireUnits WHERE UnitID > " + largest));
}

} // namespace
