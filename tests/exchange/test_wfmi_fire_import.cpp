// The WFMI fire reader against small files written from the '|'-separated layout: the stored
// fields, each malformed field, the fire-type choice, unit codes the database lacks, repeats of
// stored fires and cancel.
#include "ExchangeFixture.h"

#include "exchange/WfmiFireImport.h"

#include <map>
#include <vector>

using namespace exchange_test;

namespace
{

const char* const kHeader = "Export Name|PCHA Fire Reports|x|Unit|Name|Number|y|Type|Protection\n";

// A good record of unit code CAPSD (BLM, region 24, unit 3001); changes by field number (from 1).
std::string Line(const std::map<int, std::string>& changes = {})
{
    std::map<int, std::string> f = {{1, "101"},
                                    {2, "BLM"},
                                    {3, "x"},
                                    {4, "USCAPSD"},
                                    {5, "  Dry Creek  "},
                                    {6, "F0101"},
                                    {7, ""},
                                    {8, "1"},
                                    {9, "1"},
                                    {10, "07/04/2003 14:30"},
                                    {11, "07/04/2003 15:05"},
                                    {12, "07/06/2003 10:00"},
                                    {13, "12.5"},
                                    {14, "1"},
                                    {15, ""},
                                    {16, "45.5"},
                                    {17, "-120.25"},
                                    {18, "3"},
                                    {19, "2"},
                                    {20, "N"},
                                    {21, "C"},
                                    {22, "rest of the line"}};
    for (const auto& [field, text] : changes)
        f[field] = text;
    std::string line;
    for (const auto& [field, text] : f)
        line += (field > 1 ? "|" : "") + text;
    return line + "\r\n";
}

std::string Totals(long processed, long skipped, long appended, long rejected)
{
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Processed %ld fire records\n\tSkipped %ld fire records due to Fire Type "
                  "filter.\n\tAppended %ld fire records.\n\tRejected %ld fire records.\n",
                  processed, skipped, appended, rejected);
    return buf;
}

class WfmiImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(3001, 24, 'CA Palm Springs'), (3002, 23, 'AZ Phoenix')");
        db->ExecuteDirect("INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, "
                          "SubunitID) VALUES ('CAPSD', 3, 24, 3001, 0), ('AZPHD', 3, 23, 3002, 0)");
    }

    long Import(const std::string& text, const FireTypeFilter& filter = FireTypeFilter::All())
    {
        const auto file = folder / "fires.txt";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        std::FILE* log = std::fopen(logFile.string().c_str(), "w");
        const long r = ReadWfmiFile(*db, file, log, filter);
        std::fclose(log);
        logText = ReadText(logFile);
        return r;
    }

    bool Logged(const std::string& line) const { return logText.find(line) != std::string::npos; }

    std::string logText;
};

TEST_F(WfmiImportTest, RecordsAreStoredFieldByField)
{
    // Lines before the header are ignored; after it only lines that begin with a fire id count.
    const std::string text =
        "WFMI fire report\n" + std::string(kHeader) + Line() + "0|not a fire\nTotals|2\n" +
        Line({{1, "102"},
              {5, ""},
              {6, ""},
              {11, "02/30/2003 10:00"},
              {12, "1"},
              {16, ""},
              {17, ""},
              {18, "12"},
              {21, ""}}) +
        Line({{1, "103"}, {4, "AZPHD"}, {6, "F0101"}}); // same number, another unit
    EXPECT_EQ(0, Import(text));
    EXPECT_TRUE(Logged("**************************************************\nImport File Name: "));
    EXPECT_TRUE(Logged(Totals(3, 0, 3, 0))) << logText;

    // Fires are numbered from 2 in an empty table, in the order of unit, year and number.
    EXPECT_EQ("2|102\n3|F0101\n4|F0101", Rows(*db, "SELECT FireID, FireNumber FROM Fire"));
    EXPECT_EQ("3|2003|3|24|3001|0|F0101|-|-|12.5|-|Dry Creek|1|-|1|-|-|-|-|-|-|45|30|0|-120|15|0|-|"
              "-|-|-|2003-07-04 14:30:00|2003-07-04 15:05:00|-|-|-|2003-07-06 10:00:00|-|3|2|N|C|1",
              Rows(*db, "SELECT * FROM Fire WHERE FireID = 3"));
    // No fire number: the fire id; no name, no position; a date that is not one and classes
    // of more or less than one character are left null.
    EXPECT_EQ("102|-|-|-|-|-|-|-",
              Rows(*db, "SELECT FireNumber, FireName, LatDD, LonDD, FirstAttack, StrategyMet, "
                        "Slope, FuelModel FROM Fire WHERE FireNumber = '102'"));
    EXPECT_EQ("3002|23", Rows(*db, "SELECT UnitID, RegionID FROM Fire WHERE UnitID = 3002"));
}

// A first attack or strategy met on a day before the start is left out of its fire, named by the
// record; the fire is stored.
TEST_F(WfmiImportTest, DatesBeforeTheStartAreLeftOutByRecord)
{
    EXPECT_EQ(0, Import(kHeader + Line({{11, "07/01/2003 15:05"}, {12, "06/30/2003 10:00"}})));
    EXPECT_TRUE(Logged("\tRecord Number 1, first attack date 07/01/2003 is before the discovery "
                       "date 07/04/2003: not stored\n\tRecord Number 1, strategy met date "
                       "06/30/2003 is before the discovery date 07/04/2003: not stored\n"))
        << logText;
    EXPECT_TRUE(Logged(Totals(1, 0, 1, 0))) << logText;
    EXPECT_EQ("F0101|2003-07-04 14:30:00|-|-",
              Rows(*db, "SELECT FireNumber, Discovery, FirstAttack, StrategyMet FROM Fire"));
}

// A unit code that the table gives to two units (as a unit-code file of an earlier release
// could store it) is not resolved by picking one: the fire is refused by its record.
TEST_F(WfmiImportTest, ACodeOfTwoUnitsRefusesItsFire)
{
    db->ExecuteDirect("INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, SubunitID) "
                      "VALUES ('CAPSD', 3, 23, 3002, 0), ('AZPHD', 3, 23, 3002, 0)");
    EXPECT_EQ(1, Import(kHeader + Line() + Line({{1, "102"}, {4, "AZPHD"}, {6, "F02"}})));
    EXPECT_TRUE(Logged("\tRecord Number 1, UnitCode: CAPSD stands for more than one unit in "
                       "refDOIUnits, not imported:  7/4/2003\n"))
        << logText;
    // A code given twice for the same unit is that unit.
    EXPECT_EQ("F02|3002", Rows(*db, "SELECT FireNumber, UnitID FROM Fire"));
}

TEST_F(WfmiImportTest, MalformedFieldsAreLoggedAndCounted)
{
    struct Case
    {
        std::map<int, std::string> changes;
        const char* line; // the log line; null when the record is skipped silently
    };
    const std::vector<Case> cases = {
        {{{8, "3"}, {9, "12"}}, "\tRecord Number 1, Invalid FireType  or ProtectionType (3 12)\n"},
        {{{8, "2"}, {9, "4"}}, nullptr}, // code 24 is not importable
        {{{9, ""}}, nullptr},
        {{{10, "1"}}, "\tRecord Number 4, no StartTime\n"},
        {{{10, "02/30/2003 10:00"}}, "\tRecord Number 5, Invalid date: 2/30/2003\n"},
        {{{10, "07/04/1899 10:00"}}, "\tRecord Number 6, Invalid date: 7/4/1899\n"},
        {{{10, "01/02/2024 10:00"}}, "\tRecord Number 7, Invalid date: 1/2/2024\n"}, // future
        {{{4, "US"}}, "\tRecord Number 8, No WFMI UnitCode: 7/4/2003\n"},
        {{{4, "ZZZZZ"}, {2, "Nobody"}},
         "\tRecord Number 9, UnitCode: ZZZZZ has no match in refDOIUnits, COULDN'T ADD (no "
         "agency):  7/4/2003\n"},
        {{{14, "12"}}, "\tRecord Number 10, invalid statistical cause: 12\n"},
        {{{14, ""}}, "\tRecord Number 11, invalid statistical cause: \n"},
        {{}, nullptr}, // the good record
        {{{5, "Again"}},
         "\tRecord Number 13 (line 14), FireNumber F0101  Duplicate record:  7/4/2003 (a repeat "
         "of Record Number 12 (line 13))\n"},
        // A number is all its field's text: nothing is read by its leading digits.
        {{{1, "12ab"}}, "\tRecord Number 14, invalid FireID: 12ab\n"},
        {{{8, "1x"}}, "\tRecord Number 15, Invalid FireType  or ProtectionType (1x 1)\n"},
        {{{10, "07/0x/2003 14:30"}}, "\tRecord Number 16, Invalid date: '07/0x/2003 14:30'\n"},
        {{{14, "3x"}, {6, "F03"}}, "\tRecord Number 17, invalid statistical cause: 3x\n"},
        {{{13, "12abc"}, {6, "F04"}},
         "\tRecord Number 18, invalid TOTALACRES: 12abc is not a number\n"},
        {{{13, "0x10"}, {6, "F05"}},
         "\tRecord Number 19, invalid TOTALACRES: 0x10 is not a number\n"},
        {{{16, "45N"}, {6, "F06"}}, "\tRecord Number 20, invalid LATITUDE: 45N is not a number\n"},
        {{{11, "07/04/2003 1x:05"}, {6, "F07"}},
         "\tRecord Number 21, invalid first attack date: '07/04/2003 1x:05'\n"},
    };
    std::string text = kHeader;
    for (const Case& c : cases)
        text += Line(c.changes);
    EXPECT_EQ(18, Import(text));
    for (const Case& c : cases)
        if (c.line)
        {
            EXPECT_TRUE(Logged(c.line)) << c.line << "\n---\n" << logText;
        }
    EXPECT_TRUE(Logged(Totals(21, 2, 1, 18))) << logText;
    EXPECT_EQ("Dry Creek", Rows(*db, "SELECT FireName FROM Fire"));
}

// One small file per kind of bad file, with the log line it gives and what it stores.
TEST_F(WfmiImportTest, BadFilesAreLoggedAndStoreOnlyTheirGoodRecords)
{
    const std::string good = Line({{1, "900"}, {6, "G1"}});
    auto with = [&](const std::string& lines) { return kHeader + lines + good; };
    struct Case
    {
        const char* name;
        std::string file;
        long errors;
        std::string log;
        const char* stored; // FireNumber|TotalAcres|LatDD|LonDD of Fire
    };
    const Case cases[] = {
        {"empty", "", 1, "No Export Name|PCHA header encountered.\n", ""},
        {"binary", Binary(), 1, "No Export Name|PCHA header encountered.\n", ""},
        {"UTF-16", Utf16(with(Line())), 1, "No Export Name|PCHA header encountered.\n", ""},
        {"CR alone ends lines", CrOnly(with(Line())), 0, Totals(2, 0, 2, 0),
         "F0101|12.5|45|-120\nG1|12.5|45|-120"},
        {"over-long line", with("7|" + std::string(5000, 'x') + "\n"), 1,
         "\tError: Line Number 2 is longer than 4095 characters: it was not read.\n",
         "G1|12.5|45|-120"},
        {"latitude 1e308", with(Line({{16, "1e308"}})), 1,
         "\tRecord Number 1, invalid LATITUDE: 1e308 is not a number\n", "G1|12.5|45|-120"},
        {"longitude 2147483648", with(Line({{17, "2147483648"}})), 1,
         "\tRecord Number 1, invalid LONGITUDE: 2147483648 is outside -180 to 180 degrees\n",
         "G1|12.5|45|-120"},
        {"acres -1e308", with(Line({{13, "-1e308"}})), 1,
         "\tRecord Number 1, invalid TOTALACRES: -1e308 is not a number\n", "G1|12.5|45|-120"},
        {"acres 1e92", with(Line({{13, "1e92"}})), 1,
         "\tRecord Number 1, invalid TOTALACRES: 1e92 is not a number\n", "G1|12.5|45|-120"},
        {"acres -5", with(Line({{13, "-5"}})), 1,
         "\tRecord Number 1, invalid TOTALACRES: -5 is outside 0 to 99999999.9 acres\n",
         "G1|12.5|45|-120"},
        {"NUL in the fire number", with(Line({{6, std::string("F\0", 2)}})), 1,
         "\tRecord Number 1, field 6 holds the control byte NUL.\n", "G1|12.5|45|-120"},
        {"control byte in the unit code", with(Line({{4, "CAP\x7fSD"}})), 1,
         "\tRecord Number 1, field 4 holds the control byte 0x7F.\n", "G1|12.5|45|-120"},
        {"in-file repeats F1, F1, f1",
         with(Line({{6, "F1"}}) + Line({{1, "102"}, {6, "F1"}, {13, "7"}}) +
              Line({{1, "103"}, {6, "f1"}})),
         2,
         "\tRecord Number 3 (line 4), FireNumber f1  Duplicate record:  7/4/2003 (a repeat of "
         "Record Number 1 (line 2))\n",
         "F1|12.5|45|-120\nG1|12.5|45|-120"},
        // A line after the header that is no fire record is named, and the totals count it.
        {"a line that is no record", with("Total fires: 1\n"), 0,
         "\tLine Number 2, no fire record (no fire id of 1 or more at its start): not read\n" +
             Totals(1, 0, 1, 0) + "\tPassed over 1 lines that are no fire records.\n",
         "G1|12.5|45|-120"},
        // The end of a file cut within a record, before its fire type: named, not counted as a
        // fire type the user left out.
        {"a record cut before its fire type", kHeader + good + Line().substr(0, 30), 1,
         "\tRecord Number 2, the record ends before its protection type (field 9): a fragment "
         "of a record cut short, not read\n" +
             Totals(2, 0, 1, 1),
         "G1|12.5|45|-120"},
    };
    for (const Case& c : cases)
    {
        db->ExecuteDirect("DELETE FROM Fire");
        EXPECT_EQ(c.errors, Import(c.file)) << c.name << "\n" << logText;
        EXPECT_TRUE(Logged(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ(c.stored, Rows(*db, "SELECT FireNumber, TotalAcres, LatDD, LonDD FROM Fire "
                                      "ORDER BY FireNumber"))
            << c.name;
    }
}

TEST_F(WfmiImportTest, OnlyTheChosenFireTypesAreRead)
{
    FireTypeFilter filter; // 12 and 48 chosen
    filter.selected[1] = true;
    filter.selected[13] = true;
    const std::string text = kHeader + Line({{1, "1"}, {6, ""}, {9, "2"}}) +
                             Line({{1, "2"}, {6, ""}, {8, "4"}, {9, "8"}}) +
                             Line({{1, "3"}, {6, ""}}) +
                             Line({{1, "4"}, {6, ""}, {8, "4"}, {9, "9"}});
    EXPECT_EQ(0, Import(text, filter));
    EXPECT_TRUE(Logged(Totals(4, 2, 2, 0))) << logText;
    EXPECT_EQ("1|1\n4|2", Rows(*db, "SELECT FireType, FireNumber FROM Fire ORDER BY FireID"));
}

TEST_F(WfmiImportTest, RepeatsOfStoredFiresAreRejected)
{
    const std::string text = kHeader + Line() + Line({{6, "F0102"}});
    EXPECT_EQ(0, Import(text));
    EXPECT_EQ(2, Import(text));
    EXPECT_TRUE(
        Logged("\tRecord Number 1 (line 2), FireNumber F0101  Duplicate record:  7/4/2003 (a "
               "fire stored before)\n"));
    EXPECT_TRUE(Logged(Totals(2, 0, 0, 2))) << logText;
    EXPECT_EQ("2", Rows(*db, "SELECT COUNT(*) FROM Fire"));

    // A stored fire of the unit filed under another region is left out when writing: it is
    // not counted as appended.
    db->ExecuteDirect("UPDATE Fire SET RegionID = 99 WHERE FireNumber = 'F0101'");
    EXPECT_EQ(2, Import(text));
    EXPECT_TRUE(Logged(Totals(2, 0, 0, 2))) << logText;
    EXPECT_EQ("2", Rows(*db, "SELECT COUNT(*) FROM Fire"));

    // A fire number of more than 12 characters is stored whole and found again.
    const std::string longNumber = kHeader + Line({{6, "ABCDEFGHIJKLMNOP"}});
    EXPECT_EQ(0, Import(longNumber));
    EXPECT_EQ(1, Import(longNumber));
    EXPECT_EQ("ABCDEFGHIJKLMNOP", Rows(*db, "SELECT FireNumber FROM Fire WHERE FireID = 4"));
}

TEST_F(WfmiImportTest, NewUnitCodesAreAddedAndListedOnce)
{
    // A record of region 23 comes first: the new unit must not take its region.
    const std::string text = kHeader + Line({{4, "AZPHD"}}) + Line({{4, "USNVELD"}, {6, "N1"}}) +
                             Line({{4, "NVELD"}, {6, "N2"}});
    const std::string unit = NextUnitId();
    EXPECT_EQ(0, Import(text));
    EXPECT_TRUE(Logged("\tRecord Number 2, UnitCode: NVELD has no match in refDOIUnits, ADDED:  "
                       "7/4/2003\n"));
    EXPECT_FALSE(Logged("Record Number 3, UnitCode"));
    EXPECT_EQ(unit + "|0|NVELD", Rows(*db, "SELECT * FROM FireUnits WHERE UnitID >= " + unit));
    EXPECT_EQ("NVELD|3|0|" + unit + "|0",
              Rows(*db, "SELECT WFMIcode, AgencyID, RegionID, UnitID, SubunitID FROM refDOIUnits "
                        "WHERE UnitID = " +
                            unit));
    EXPECT_EQ("N1|3|0|" + unit + "|0\nN2|3|0|" + unit + "|0",
              Rows(*db, "SELECT FireNumber, AgencyID, RegionID, UnitID, SubunitID FROM Fire "
                        "WHERE UnitID = " +
                            unit + " ORDER BY FireNumber"));
    ASSERT_EQ(1u, headless.services.Messages().size());
    EXPECT_EQ("The WFMI import file included new units, which have been added to this "
              "database.\n\nThe following new units have been added:\n\nAgency: BLM\tRegion: "
              "N/A\tUnit: NVELD\n",
              headless.services.Messages()[0].text);
}

TEST_F(WfmiImportTest, CancelKeepsNewUnitsForTheNextSummary)
{
    const std::string text =
        kHeader + Line({{4, "ORMED"}, {6, "M1"}}) + Line({{6, "M2"}}) + Line({{6, "M3"}});
    headless.services.CancelAfterPumps(3); // the header, the first record, then Cancel
    EXPECT_EQ(-1, Import(text));
    EXPECT_TRUE(Logged("Import Cancelled by User."));
    EXPECT_FALSE(Logged("Processed"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
    EXPECT_EQ("-999", Rows(*db, "SELECT SubunitID FROM refDOIUnits WHERE WFMIcode = 'ORMED'"));
    EXPECT_TRUE(headless.services.Messages().empty());

    headless.services.CancelAfterPumps(-1);
    EXPECT_EQ(0, Import(kHeader + Line({{6, "M9"}})));
    ASSERT_EQ(1u, headless.services.Messages().size());
    EXPECT_NE(std::string::npos, headless.services.Messages()[0].text.find("\tUnit: ORMED\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT SubunitID FROM refDOIUnits WHERE WFMIcode = 'ORMED'"));
}

TEST_F(WfmiImportTest, AFileWithoutHeaderIsOneError)
{
    EXPECT_EQ(1, Import(Line() + "Export Name|Other\n"));
    EXPECT_TRUE(Logged("No Export Name|PCHA header encountered.\n"));
    EXPECT_EQ("0", Rows(*db, "SELECT COUNT(*) FROM Fire"));
}

} // namespace
