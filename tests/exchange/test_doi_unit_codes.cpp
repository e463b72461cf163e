// The DOI unit-code reader: the names under which a unit is sought, the rows it builds in
// refDOIUnits from a small file, several files in one run, and cancel.
#include "ExchangeFixture.h"

#include "exchange/DoiUnitCodeImport.h"

#include <vector>

using namespace exchange_test;

namespace
{

TEST(DoiSearchNames, NameRules)
{
    struct Case
    {
        const char* name;
        const char* search;
        const char* alternative; // null: none
    };
    const std::vector<Case> cases = {
        {"Angeles National Forest", "Angeles NF", "Angeles N.F."},
        {"Big Bear Ranger District", "Big Bear RD", nullptr},
        {"White MTN RD", "White MTN RD", "White  MTN. RD"},
        {"Desert National Wildlife Refuge", "Desert NWR", "Desert "},
        {"National Wildlife Refuge Complex", "NWR", ""},
        {"Sawtooth Wilderness Area", "Sawtooth Wilder", nullptr},
        {"O'Leary's Station", "OLeary's Statio", nullptr},
    };
    for (const Case& c : cases)
    {
        const DoiUnitNames n = DoiSearchNames(c.name);
        EXPECT_EQ(c.search, n.search) << c.name;
        EXPECT_EQ(c.alternative != nullptr, n.hasAlternative) << c.name;
        if (c.alternative)
        {
            EXPECT_EQ(c.alternative, n.alternative) << c.name;
        }
    }
}

class DoiUnitCodeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Regions of BLM (agency 3): 23 AZ, 24 CA, the latter with double blanks to tidy.
        db->ExecuteDirect("UPDATE FireRegions SET Name = 'CA  California' WHERE RegionID = 24");
        db->ExecuteDirect("UPDATE FireRegions SET Name = 'AZ    Arizona  ' WHERE RegionID = 23");
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(4001, 24, 'Angeles N.F. Headquarters'), (4002, 23, 'Big Bear Unit'), "
                          "(4003, 24, 'Old White  MTN. RD Station'), (4004, 23, 'Desert NWR'), "
                          "(4005, 24, 'Sawtooth Wilderness'), (4006, 999, 'O''Leary''s Station "
                          "Unit')");
        db->ExecuteDirect("INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES "
                          "(501, 4002, 'Big Bear RD South'), (500, 4002, 'Big Bear RD North')");
        db->ExecuteDirect("INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, "
                          "SubunitID) VALUES ('OLD', 1, 1, 1, 0)");
    }

    long Import(const std::vector<std::string>& texts, DoiUnitCodeRun& run)
    {
        const auto logFile = folder / "log.txt";
        std::FILE* log = std::fopen(logFile.string().c_str(), "w");
        long total = 0;
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            const auto file = folder / ("units" + std::to_string(i) + ".txt");
            WriteText(file, texts[i]);
            const long r = ReadDoiUnitCodeFile(*db, file, log, run);
            if (r < 0)
            {
                total = r;
                break;
            }
            total += r;
        }
        std::fclose(log);
        logText = ReadText(logFile);
        return total;
    }

    bool Logged(const std::string& line) const { return logText.find(line) != std::string::npos; }

    std::string logText;
};

TEST_F(DoiUnitCodeTest, NamesAreMatchedToSubunitsAndUnits)
{
    const std::string text = "CAANF|BLM|x|Angeles National Forest|rest\n"
                             "AZBBD| BIA |x| Big Bear Ranger District \r\n"
                             "CAWMD|NPS|x|White MTN RD\n"
                             "AZDNR|FWS|x|Desert National Wildlife Refuge\n"
                             "CASAW|QV|x|Sawtooth Wilderness Area\n"
                             "XXOLS|BLM|x|O'Leary's Station\n"
                             "FSUNT|USFS|x|Angeles National Forest\n" // not a DOI agency
                             "ZZNOW|BLM|x|Nowhere Place\n"
                             "ZZLMC|BLM|x|Lost MTN Camp\n"
                             "ZZEMP|BLM|x|\n";
    DoiUnitCodeRun run;
    EXPECT_EQ(3, Import({text}, run));
    EXPECT_TRUE(Logged("**************************************************\nImport File Name: "));
    EXPECT_TRUE(Logged("Checking: ZZNOW  (Nowhere Place) - not found\n"));
    EXPECT_TRUE(Logged("Checking: ZZLMC  (Lost MTN Camp)(Lost  MTN. Camp) - not found\n"));
    EXPECT_TRUE(Logged("Checking: ZZEMP  () - not found\n")); // an empty name matches nothing
    EXPECT_TRUE(Logged("Processed 10  records\n\tAdded 6  records to database.\n\tRejected 3 "
                       "records for bad data.\n"))
        << logText;
    // The table holds this file's codes only; a subunit match gives the first in name order; a
    // unit whose region is unknown gives agency and region 0.
    EXPECT_EQ("AZBBD|3|23|4002|500\n"
              "AZDNR|3|23|4004|0\n"
              "CAANF|3|24|4001|0\n"
              "CASAW|3|24|4005|0\n"
              "CAWMD|3|24|4003|0\n"
              "XXOLS|0|999|4006|0",
              Rows(*db, "SELECT WFMIcode, AgencyID, RegionID, UnitID, SubunitID FROM refDOIUnits "
                        "ORDER BY WFMIcode"));
    // Each pair of blanks in a region name became one, from the left: four blanks became two.
    EXPECT_EQ("AZ  Arizona \nCA California",
              Rows(*db, "SELECT Name FROM FireRegions WHERE RegionID IN (23, 24) ORDER BY "
                        "RegionID"));
}

TEST_F(DoiUnitCodeTest, EveryFileOfARunIsKept)
{
    DoiUnitCodeRun run;
    EXPECT_EQ(0, Import({"CAANF|BLM|x|Angeles National Forest\n", "CASAW|BLM|x|Sawtooth\n"}, run));
    EXPECT_EQ("CAANF\nCASAW", Rows(*db, "SELECT WFMIcode FROM refDOIUnits ORDER BY WFMIcode"));

    // A new run rebuilds the table.
    DoiUnitCodeRun next;
    EXPECT_EQ(0, Import({"AZDNR|FWS|x|Desert NWR\n"}, next));
    EXPECT_EQ("AZDNR", Rows(*db, "SELECT WFMIcode FROM refDOIUnits"));
}

// A code stands for one unit: given again for another unit, in the same file or a later one of
// the run, it is refused by its line; given again for the same unit it is stored once.
TEST_F(DoiUnitCodeTest, ACodeGivenTwiceStandsForOneUnit)
{
    DoiUnitCodeRun run;
    EXPECT_EQ(2, Import({"CAANF|BLM|x|Angeles National Forest\n"
                         "CAANF|BLM|x|Sawtooth Wilderness Area\n"
                         "CAANF|NPS|x|Angeles National Forest\n",
                         "caanf|BLM|x|Desert NWR\n"},
                        run));
    EXPECT_TRUE(Logged("\tRecord Number 2, unit code CAANF was given to another unit before "
                       "(UnitID 4001, SubunitID 0), here to 'Sawtooth Wilderness Area' (UnitID "
                       "4005, SubunitID 0): not stored\n"))
        << logText;
    EXPECT_TRUE(Logged("\tRecord Number 3, unit code CAANF repeats a code given before for the "
                       "same unit: stored once\n"))
        << logText;
    EXPECT_TRUE(Logged("Processed 3  records\n\tAdded 1  records to database.\n\tRejected 1 "
                       "records for bad data.\n"))
        << logText;
    // Codes are one code whatever the case of their letters, as the fire import finds them.
    EXPECT_TRUE(Logged("\tRecord Number 1, unit code caanf was given to another unit before"))
        << logText;
    EXPECT_EQ("CAANF|4001", Rows(*db, "SELECT WFMIcode, UnitID FROM refDOIUnits"));
}

TEST_F(DoiUnitCodeTest, CancelKeepsTheCodesTheTableHad)
{
    headless.services.CancelAfterPumps(2);
    DoiUnitCodeRun run;
    EXPECT_EQ(-1, Import({"CAANF|BLM|x|Angeles National Forest\nCASAW|BLM|x|Sawtooth\n"}, run));
    EXPECT_TRUE(Logged("Import Cancelled by User."));
    EXPECT_FALSE(Logged("Processed"));
    EXPECT_EQ("OLD", Rows(*db, "SELECT WFMIcode FROM refDOIUnits"));
}

// One small file per kind of bad file: none of them gives a code, so the table keeps the codes
// it had and the log says so; a good file then replaces them.
TEST_F(DoiUnitCodeTest, AFileWithoutCodesKeepsTheTable)
{
    const std::string good = "CAANF|BLM|x|Angeles National Forest\n";
    struct Case
    {
        const char* name;
        std::string file;
        long errors;
        const char* log;
    };
    const Case cases[] = {
        {"empty", "", 1,
         "is not a DOI unit-code file: none of its 0 lines gives a unit code of "
         "this database; the unit codes are left as they were.\n"},
        {"binary", Binary(), 1, "is not a DOI unit-code file: none of its"},
        {"UTF-16", Utf16(good), 1, "is not a DOI unit-code file: none of its 2 lines"},
        {"no name matches", "ZZNOW|BLM|x|Nowhere Place\n", 2,
         "Checking: ZZNOW  (Nowhere Place) - not found\n"},
        {"over-long line", std::string(5000, 'x') + "\n", 2,
         "\tError: Line Number 1 is longer than 4095 characters: it was not read.\n"},
        {"control byte in the code", "CA\x02NF|BLM|x|Angeles National Forest\n", 2,
         "\tRecord Number 1, the unit code holds the control byte 0x02.\n"},
        {"NUL in the name", std::string("CAANF|BLM|x|Angeles") + '\0' + " National Forest\n", 2,
         "\tRecord Number 1, the unit name holds the control byte NUL.\n"},
        {"a code too long to take whole", std::string(250, 'C') + "|BLM|x|Angeles National Forest\n",
         2, "\tRecord Number 1, the unit code is longer than 249 characters: the record is not read.\n"},
        {"tab in the code", "CA\tNF|BLM|x|Angeles National Forest\n", 2,
         "\tRecord Number 1, the unit code holds the control byte TAB.\n"},
    };
    for (const Case& c : cases)
    {
        DoiUnitCodeRun run;
        EXPECT_EQ(c.errors, Import({c.file}, run)) << c.name << "\n" << logText;
        EXPECT_TRUE(Logged(c.log)) << c.name << "\n" << logText;
        EXPECT_EQ("OLD", Rows(*db, "SELECT WFMIcode FROM refDOIUnits")) << c.name;
    }

    // An agency code spoiled by a control byte is named in a file that gives codes.
    {
        DoiUnitCodeRun run;
        EXPECT_EQ(1, Import({good + std::string("CASAW|BL") + '\0' + "M|x|Sawtooth\n"}, run))
            << logText;
        EXPECT_TRUE(Logged("\tRecord Number 2, the agency code holds the control byte NUL.\n"))
            << logText;
        EXPECT_EQ("CAANF", Rows(*db, "SELECT WFMIcode FROM refDOIUnits"));
    }

    // A file whose lines end in a carriage return alone gives its codes.
    DoiUnitCodeRun run;
    EXPECT_EQ(0, Import({CrOnly(good + "CASAW|BLM|x|Sawtooth\n")}, run));
    EXPECT_EQ("CAANF\nCASAW", Rows(*db, "SELECT WFMIcode FROM refDOIUnits ORDER BY WFMIcode"));
}

} // namespace
