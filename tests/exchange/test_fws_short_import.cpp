// The FWS short fire reader against small files written from the '~'-separated layout: stored
// fields, each malformed field, the fire-type choice, repeats of stored fires, the header.
#include "ExchangeFixture.h"

#include "exchange/FwsShortImport.h"

#include <map>
#include <vector>

using namespace exchange_test;

namespace
{

// A good record of unit 21234 (region 20000); changes by field number (from 0).
std::string Line(const std::map<int, std::string>& changes = {}, const char* end = "\r\n")
{
    // The keys are field positions, and std::map walks them in ascending order, so the joined line
    // follows the layout whatever order the changes are given in. The blanks around the fire name
    // are deliberate: the first test expects it stored without them.
    std::map<int, std::string> f = {
        {0, "21234"}, {1, "NM-BDR"},           {2, " Bosque Fire "}, {3, "FN001"},   {4, "11"},
        {5, "1"},     {6, "07/04/2003 14:30"}, {7, "34.5"},          {8, "-120.25"}, {9, "12.5"}};
    // An empty text keeps its field: {{0, ""}} gives a line that starts with '~', so the fields
    // after it stay in their places. A key above 9 would add a field.
    for (const auto& [field, text] : changes)
        f[field] = text;
    std::string line;
    for (const auto& [field, text] : f)
        line += (field > 0 ? "~" : "") + text;
    return line + end;
}

// The four lines must stand together in the log in this order. Records of unselected types have a
// line of their own, which a caller appends, so the four numbers add up only when no record was
// left out by type.
std::string Totals(long processed, long appended, long duplicates, long bad)
{
    char buf[256];
    // The fixed text is under 130 characters and a 64-bit long prints at most 20, so 256 bytes
    // hold the whole block.
    std::snprintf(buf, sizeof buf,
                  "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected %ld "
                  "duplicate fire records.\n\tRejected %ld records for bad data.\n",
                  processed, appended, duplicates, bad);
    return buf;
}

// A test sets filter and confirm, calls Import, then checks the returned count, the log text and
// the rows in the database. The database lives through the whole test, so a second Import meets
// the fires of the first.
class FwsShortTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below go through db.
        DatabaseTest::SetUp();
        // A region is found by the code its name starts with: units 21234 and 21299 both belong to
        // '20000 Southwest' (61), while 91234 asks for '90000', which is not here and is refused.
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                          "(60, 5, '10000 Pacific'), (61, 5, '20000 Southwest')");
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(5001, 61, '21234 Bosque del Apache')");
        filter = FireTypeFilter::All();
    }

    // Returns the reader's own result: the number of records or files refused as bad, or
    // kImportDeclined. Repeats and unselected fire types do not add to it. Pass withHeader as
    // false when the body is already the whole file.
    long Import(const std::string& body, bool withHeader = true)
    {
        const auto file = folder / "fws.txt";
        WriteText(file, (withHeader ? std::string(kFwsShortHeader) + "\r\n" : "") + body);
        const auto logFile = folder / "log.txt";
        // Mode "w" empties the log, so logText holds the last Import only.
        std::FILE* log = std::fopen(logFile.string().c_str(), "w");
        const long r = ReadFwsShortFile(
            *db, file, log,
            [this](FireTypeFilter& f)
            {
                f = filter;
                return confirm;
            },
            counts);
        // Closing flushes the buffered log. Read back before this, the text could be incomplete.
        std::fclose(log);
        logText = ReadText(logFile);
        return r;
    }

    // This is a plain substring search. The tabs and line ends in the expected texts tie a message
    // to its place in a line; without them it could match inside a longer one.
    bool Logged(const std::string& line) const { return logText.find(line) != std::string::npos; }

    FireTypeFilter filter;
    bool confirm = true;
    FireRunCounts counts;
    std::string logText;
};

TEST_F(FwsShortTest, RecordsAreStoredFieldByField)
{
    // A new unit, a cause of blanks, and a last record without a line end.
    const std::string body = Line() + Line({{0, "21299"}, {3, "FN002"}, {2, ""}}) +
                             Line({{3, "FN003"}, {5, "   "}, {7, "0"}, {9, "0"}}, "");
    // Read before the import, which uses up this ID for the new unit 21299.
    const std::string added = NextUnitId();
    EXPECT_EQ(0, Import(body));
    EXPECT_TRUE(Logged("\n**********************************************\nImport File Name: "));
    EXPECT_TRUE(Logged("\n FWS Short Format\n"));
    EXPECT_TRUE(Logged("\tRecord Number 2, Added New Unit: '21299 Unknown'\n"));
    EXPECT_TRUE(Logged(Totals(3, 3, 0, 0))) << logText;
    EXPECT_FALSE(Logged("unselected"));
    EXPECT_EQ(1, counts.newUnits);
    EXPECT_EQ(added + "|61|21299 Unknown",
              Rows(*db, "SELECT * FROM FireUnits WHERE UnitID >= " + added));

    // Rows writes a missing value as "-". Degrees are split into whole degrees, minutes and
    // seconds, with the sign on the degrees: -120.25 gives -120, 0.25 * 60 = 15 and 0.
    EXPECT_EQ("2|2003|5|61|5001|-|FN001|-|-|12.5|-|Bosque Fire|1|-|-|-|-|-|-|-|-|34|30|0|-120|15|"
              "0|-|-|-|-|2003-07-04 14:30:00|-|-|-|-|-|-|-|-|-|-|-",
              Rows(*db, "SELECT * FROM Fire WHERE FireNumber = 'FN001'"));
    // FN003 shows that a cause of blanks is stored as cause 1, unlike an empty cause, which
    // MalformedFieldsAreLoggedAndCounted expects to be refused.
    EXPECT_EQ("FN002|" + added + "|-|1\nFN003|5001|Bosque Fire|1",
              Rows(*db, "SELECT FireNumber, UnitID, FireName, StatisticalCause FROM Fire WHERE "
                        "FireNumber <> 'FN001' ORDER BY FireNumber"));
    // A written 0 is a value and is stored as one, in contrast to the blank position of the next
    // test.
    EXPECT_EQ("0|0|0|0.0", Rows(*db, "SELECT LatDD, LatMM, LatSS, TotalAcres FROM Fire WHERE "
                                     "FireNumber = 'FN003'"));
}

// A blank latitude or longitude is missing, not the point 0 degrees 0' 0" off Africa.
TEST_F(FwsShortTest, ABlankPositionIsStoredAsMissingNotAsZero)
{
    // An empty field and one of blanks count alike as missing. Neither refuses the record, and the
    // other coordinate is kept.
    EXPECT_EQ(0, Import(Line({{7, ""}}) + Line({{3, "FN002"}, {8, " "}})));
    EXPECT_EQ("FN001|-|-|-|-120|15|0\nFN002|34|30|0|-|-|-",
              Rows(*db, "SELECT FireNumber, LatDD, LatMM, LatSS, LonDD, LonMM, LonSS FROM Fire "
                        "ORDER BY FireNumber"));
}

TEST_F(FwsShortTest, MalformedFieldsAreLoggedAndCounted)
{
    filter = FireTypeFilter(); // only 11 and 48 chosen
    filter.selected[0] = true;
    filter.selected[13] = true;
    struct Case
    {
        std::map<int, std::string> changes;
        const char* line; // null: read, or counted as an unselected type
    };
    // A message's record number is its case's place in this table, so a case added in the middle
    // renumbers those after it. The 2024 record is refused only while the reader's clock stands
    // before that date.
    const std::vector<Case> cases = {
        {{{0, ""}}, "\tRecord Number 1, could not read UNIT\n"},
        {{{3, ""}}, "\tRecord Number 2, could not read FIRENUM\n"},
        {{{5, ""}}, "\tRecord Number 3, could not read IGNITIONCAUSE\n"},
        {{{6, ""}}, "\tRecord Number 4, could not read DISCOVERYDATETIME\n"},
        {{{6, "13/45/2003 10:00"}}, "\tRecord Number 5, invalid date\n"},
        {{{6, "01/02/2024 08:00"}}, "\tRecord Number 6, Date is in the furure!\n"},
        {{{7, "91"}},
         "\tRecord Number 7, invalid LATITUDE: 91.000000 is outside -90 to 90 degrees\n"},
        {{{8, "-361"}},
         "\tRecord Number 8, invalid LONGITUDE: -361.000000 is outside -360 to 360 degrees\n"},
        {{{9, "-1"}},
         "\tRecord Number 9, invalid TOTALACRES: -1.000000 is outside 0 to 99999999.9 acres\n"},
        {{{0, "91234"}}, "\tRecord Number 10, Unrecognized Region ID: '90000'\n"},
        {{{5, "12"}}, "\tRecord Number 11, invalid statistical cause: 12\n"},
        {{{4, "12"}}, nullptr}, // not chosen
        {{{4, ""}}, nullptr},
        {{{4, "24"}}, nullptr}, // not importable
        {{{4, "48"}, {3, "FN048"}}, nullptr},
        {{}, nullptr},
    };
    std::string body;
    // All cases go into one file. Most share FN001, yet the last record is stored and no repeat is
    // counted: a refused or unselected record does not claim its fire number.
    for (const Case& c : cases)
        body += Line(c.changes);
    // Bad dates are rejections like the others.
    EXPECT_EQ(11, Import(body));
    for (const Case& c : cases)
    {
        if (c.line)
        {
            EXPECT_TRUE(Logged(c.line)) << c.line << "\n---\n" << logText;
        }
    }
    // 16 records are 2 stored, 11 bad and 3 unselected. An empty fire type and the type 24 count
    // as unselected, not as bad data.
    EXPECT_TRUE(Logged(Totals(16, 2, 0, 11) + "\tRejected 3 records for unselected record type.\n"))
        << logText;
    // The 11 is a constant of the query; the check is on which fire numbers were stored.
    EXPECT_EQ("FN001|11\nFN048|11",
              Rows(*db, "SELECT FireNumber, 11 FROM Fire ORDER BY FireNumber"));
}

TEST_F(FwsShortTest, RepeatsOfStoredFiresAreLeftOut)
{
    const std::string body = Line() + Line({{3, "FN002"}});
    EXPECT_EQ(0, Import(body));
    EXPECT_EQ(0, Import(body + Line({{3, "FN003"}})));
    // Both repeats are counted and named.
    EXPECT_TRUE(Logged(Totals(3, 1, 2, 0))) << logText;
    // "A fire stored before" marks a match in the database; a match within the same file names the
    // earlier record instead. The date is printed without leading zeros.
    EXPECT_TRUE(Logged("\tRecord Number 1 (line 2), Duplicate record rejected  Date: 7/4/2003 "
                       "FireNumber: FN001 (a fire stored before)\n\tRecord Number 2 (line 3), "
                       "Duplicate record rejected  Date: 7/4/2003 FireNumber: FN002 (a fire "
                       "stored before)\n"))
        << logText;
    EXPECT_EQ("FN001\nFN002\nFN003", Rows(*db, "SELECT FireNumber FROM Fire ORDER BY FireID"));
}

// A fire number is compared without the blanks around it: one fire given as "FN001", "FN001  "
// and " FN001" is stored once, and so is a fire an earlier release stored with blanks.
TEST_F(FwsShortTest, FireNumbersAreComparedWithoutTheirBlanks)
{
    EXPECT_EQ(0, Import(Line() + Line({{3, "FN001  "}}) + Line({{3, " FN001"}})));
    EXPECT_EQ("FN001", Rows(*db, "SELECT FireNumber FROM Fire"));
    EXPECT_TRUE(Logged(Totals(3, 1, 2, 0))) << logText;
    // The third record is traced to the first, which was stored, and not to the second, itself a
    // repeat. The number is printed without its blanks.
    EXPECT_TRUE(Logged("\tRecord Number 3 (line 4), Duplicate record rejected  Date: 7/4/2003 "
                       "FireNumber: FN001 (a repeat of Record Number 1 (line 2))\n"))
        << logText;

    // Puts blanks into the stored number directly, since the reader would trim them. The
    // comparison must trim the database side too.
    db->ExecuteDirect("UPDATE Fire SET FireNumber = ' FN001 '");
    EXPECT_EQ(0, Import(Line({{3, "FN001"}})));
    EXPECT_TRUE(Logged(Totals(1, 0, 1, 0))) << logText;
    EXPECT_EQ("1", Rows(*db, "SELECT COUNT(*) FROM Fire"));
}

// A fire name is stored whole: one longer than the 25 characters its column holds refuses its
// record by its number, never cut.
TEST_F(FwsShortTest, AFireNameIsStoredWholeOrRefused)
{
    const std::string name25 = "Twenty-five characters ok";
    // Stops the test if the literal is edited, as the next lines need a name exactly at the limit
    // and one character past it.
    ASSERT_EQ(name25.size(), 25u);
    EXPECT_EQ(1, Import(Line({{2, name25}}) + Line({{2, name25 + "!"}, {3, "FN002"}})));
    EXPECT_TRUE(Logged("\tRecord Number 2, fire name 'Twenty-five characters ok!' is longer than "
                       "25 characters\n"))
        << logText;
    EXPECT_EQ("FN001|" + name25, Rows(*db, "SELECT FireNumber, FireName FROM Fire"));
    EXPECT_TRUE(Logged(Totals(2, 1, 0, 1))) << logText;
}

// One small file per kind of bad file, with the log line it gives and what it stores.
TEST_F(FwsShortTest, BadFilesAreLoggedAndStoreOnlyTheirGoodRecords)
{
    // Taken before any case runs, so that a unit added by a refused record would show as a higher
    // ID.
    const std::string largest = LargestUnitId();
    const std::string header = std::string(kFwsShortHeader) + "\r\n";
    const std::string good = Line({{3, "G1"}});
    struct Case
    {
        const char* name;
        std::string file; // the whole file, header included
        long errors;
        std::string log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
    // G1 follows most bad records to show that reading goes on after a refusal. The NUL case gives
    // its length, 5, because a plain literal would end at the NUL, and splits the literal so that
    // the 4 does not join the octal escape. The cut record is the first 30 characters of Line(),
    // which end in "~FN0", before the fire type.
    const Case cases[] = {
        {"empty", "", 1, "is not an FWS short fire file: it is empty.\n", ""},
        {"binary", Binary(), 1, "\nError. Incorrect Header for FWS Short format.\n", ""},
        {"UTF-16", Utf16(header + good), 1, "\nError. Incorrect Header for FWS Short format.\n",
         ""},
        {"CR alone ends lines", CrOnly(header + Line() + good), 0, Totals(2, 2, 0, 0),
         "FN001|12.5|34|-120\nG1|12.5|34|-120"},
        {"over-long line", header + Line({{2, std::string(200, 'x')}}) + good, 1,
         "\tError: Line Number 2 is longer than 157 characters: it was not read.\n",
         "G1|12.5|34|-120"},
        {"latitude 1e308", header + Line({{7, "1e308"}}) + good, 1,
         "\tRecord Number 1, invalid LATITUDE: 1e308 is not a number\n", "G1|12.5|34|-120"},
        {"longitude 2147483648", header + Line({{8, "2147483648"}}) + good, 1,
         "\tRecord Number 1, invalid LONGITUDE: 2147483648.000000 is outside -360 to 360 degrees\n",
         "G1|12.5|34|-120"},
        {"latitude 1e999", header + Line({{7, "1e999"}}) + good, 1,
         "\tRecord Number 1, invalid LATITUDE: 1e999 is not a number\n", "G1|12.5|34|-120"},
        {"acres -1e308", header + Line({{9, "-1e308"}}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: -1e308 is not a number\n", "G1|12.5|34|-120"},
        {"acres 1e92", header + Line({{9, "1e92"}}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: ", "G1|12.5|34|-120"},
        {"acres -5", header + Line({{9, "-5"}}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: -5.000000 is outside 0 to 99999999.9 acres\n",
         "G1|12.5|34|-120"},
        // A number is all its field's text: nothing is read by its leading digits or as 0.
        {"latitude 34N", header + Line({{7, "34N"}}) + good, 1,
         "\tRecord Number 1, invalid LATITUDE: 34N is not a number\n", "G1|12.5|34|-120"},
        {"acres 12abc", header + Line({{9, "12abc"}}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: 12abc is not a number\n", "G1|12.5|34|-120"},
        {"acres n/a", header + Line({{9, "n/a"}}) + good, 1,
         "\tRecord Number 1, invalid TOTALACRES: n/a is not a number\n", "G1|12.5|34|-120"},
        {"cause 3x", header + Line({{5, "3x"}}) + good, 1,
         "\tRecord Number 1, invalid statistical cause: 3x\n", "G1|12.5|34|-120"},
        {"fire type 1x", header + Line({{4, "1x"}}) + good, 1,
         "\tRecord Number 1, invalid FIRESUBTYPE: 1x\n", "G1|12.5|34|-120"},
        {"control byte in the fire number", header + Line({{3, "F\x01"}}) + good, 1,
         "\tRecord Number 1, FIRENUM holds the control byte 0x01.\n", "G1|12.5|34|-120"},
        {"NUL in the unit code",
         header +
             Line({{0, std::string("212\0"
                                   "4",
                                   5)}}) +
             good,
         1, "\tRecord Number 1, ORGCODE holds the control byte NUL.\n", "G1|12.5|34|-120"},
        {"in-file repeats F1, F1, f1",
         header + Line({{3, "F1"}}) + Line({{3, "F1"}, {9, "7"}}) + Line({{3, "f1"}}) + good, 0,
         "\tRecord Number 2 (line 3), Duplicate record rejected  Date: 7/4/2003 FireNumber: F1 "
         "(a repeat of Record Number 1 (line 2))\n"
         "\tRecord Number 3 (line 4), Duplicate record rejected  Date: 7/4/2003 FireNumber: f1 "
         "(a repeat of Record Number 1 (line 2))\n",
         "F1|12.5|34|-120\nG1|12.5|34|-120"},
        // The end of a file cut within a record, at its fire type: named, not counted as a fire
        // type the user left out.
        {"a record cut at its fire type", header + good + Line().substr(0, 30), 1,
         "\tRecord Number 2, the record ends at or before its fire type (FIRESUBTYPE): a "
         "fragment of a record cut short, not read\n",
         "G1|12.5|34|-120"},
    };
    for (const Case& c : cases)
    {
        // Without this, G1 from the case before would be rejected as a repeat.
        db->ExecuteDirect("DELETE FROM Fire");
        EXPECT_EQ(c.errors, Import(c.file, false)) << c.name << "\n" << logText;
        EXPECT_TRUE(Logged(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireNumber"))
            << c.name;
        // No unit was added for a refused code.
        EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM FireUnits WHERE UnitID > " + largest))
            << c.name;
    }
    // logText still belongs to the last case run, so the cut record has to stay at the end of the
    // table.
    EXPECT_TRUE(Logged(Totals(2, 1, 0, 1))) << logText; // the cut record, the last file
}

TEST_F(FwsShortTest, WrongHeaderOrNoFireTypesReadsNothing)
{
    // Ten names separated by '~' are not enough: the header must be the one the reader expects, or
    // the good record under it is not read.
    const std::string header =
        "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUMBER~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~"
        "LATITUDE~LONGITUDE~TOTALACRES\n";
    EXPECT_EQ(1, Import(header + Line(), false));
    EXPECT_TRUE(Logged("\nError. Incorrect Header for FWS Short format.\n"));
    EXPECT_TRUE(headless.services.HasMessageContaining("Incorrect Header for FWS Short format."));

    confirm = false;
    EXPECT_EQ(kImportDeclined, Import(Line()));
    // The empty log shows that the fire types are asked for before anything is written to it.
    EXPECT_EQ("", logText);
    // Covers both imports of this test, as the table is not cleared between them.
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
}

} // namespace
