// The group editor: its checks, the members it lists (every one, also those without
// observations), what OK writes, the weights grid's check and the delete of a group.
#include "refdata/SigEditor.h"

#include "tests/refdata/refdata_fixture.h"

#include <gtest/gtest.h>

using namespace refdata;

namespace
{
class SigEditor : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        TemplateDb::SetUp();
        Station("000001", "Alpha");
        Station("000002", "Beta");
        Station("000003", "Gamma");
        Obs("000001", "2020-01-01 13:00:00", "O", 13, 0, 1);
        Obs("000002", "2020-01-01 13:00:00", "O", 13, 0, 1);
        Exec("INSERT INTO cvrSIGS (SIG, DESCRIPTION) VALUES ('North', 'Northern stations')");
        // Gamma has no observations; Beta carries a weight of its own.
        Exec("INSERT INTO cvrSIGCatalog (SIG, StationID, WeightFactor) VALUES "
             "('North', '000002', 2.5), ('North', '000003', 1.0)");
    }

    std::string Members(const std::string& sig)
    {
        CStatement s = db.Prepare("SELECT group_concat(StationID || '=' || WeightFactor, ' ') "
                                  "FROM (SELECT StationID, WeightFactor FROM cvrSIGCatalog "
                                  "WHERE SIG = ?1 ORDER BY StationID)");
        s.Bind(1, sig);
        s.Step();
        const unsigned char* text = sqlite3_column_text(s.get(), 0);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
};
} // namespace

TEST_F(SigEditor, ChecksOfOK)
{
    const std::vector<std::string> one = {"000001 - Alpha"};
    struct Case
    {
        bool adding;
        const char* name;
        std::vector<std::string> included;
        const char* message;
    };
    const Case cases[] = {
        {true, "   ", one, "ERROR: SIG Name can not be blank.\n"},
        {true, "A name too long", one, "ERROR: SIG Name can not exceed 14 characters.\n"},
        {true, "North", one, "ERROR: SIG North already exists.\nSIG Name must be unique.\n"},
        {true, "  North  ", one, "ERROR: SIG North already exists.\nSIG Name must be unique.\n"},
        {true, "South", {}, "ERROR: At least one station must be selected.\n"},
        {false, "North", {}, "ERROR: At least one station must be selected.\n"},
        {true, "South", one, ""},
        {true, "O'Brien's", one, ""},
        {true, "So\tuth", one, "ERROR: SIG Name holds a control character (TAB).\n"},
        {true, "So\x01uth", one, "ERROR: SIG Name holds a control character (0x01).\n"},
        // Fourteen letters fit, whatever bytes they take; fifteen do not.
        {true, "Ca\xC3\xB1on Ca\xC3\xB1on ab", one, ""},
        {true, "Ca\xC3\xB1on Ca\xC3\xB1on abc", one,
         "ERROR: SIG Name can not exceed 14 characters.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSig(db, c.adding, c.name, "", c.included), c.message) << c.name;

    // The description: fifty characters, no control byte (a tab in it is no key's).
    const std::string fifty = std::string(48, 'd') + "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(CheckSig(db, true, "South", fifty, one), "");
    EXPECT_EQ(CheckSig(db, true, "South", fifty + "d", one), "Enter no more than 50 characters.");
    EXPECT_EQ(CheckSig(db, false, "North", "Two\x01stations", one),
              "ERROR: Description holds a control character (0x01).\n");
}

TEST_F(SigEditor, EveryMemberIsListedAndKeptOnOK)
{
    const SigStations lists = SigEditorStations(db, "North");
    EXPECT_EQ(lists.included, (std::vector<std::string>{"000002 - Beta", "000003 - Gamma"}));
    EXPECT_EQ(lists.available, (std::vector<std::string>{"000001 - Alpha"}));

    // OK with the lists as shown changes nothing.
    SaveSig(db, false, "North", "Northern stations", lists.included);
    EXPECT_EQ(Members("North"), "000002=2.5 000003=1.0");

    // Beta moves out, Alpha in: Beta's row goes, Gamma keeps its weight, Alpha starts at 1.0.
    SaveSig(db, false, "North", "Changed", {"000001 - Alpha", "000003 - Gamma"});
    EXPECT_EQ(Members("North"), "000001=1.0 000003=1.0");
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM cvrSIGS WHERE SIG = 'North'"), "Changed");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGS"), 1);
}

TEST_F(SigEditor, NewGroupIsStoredTrimmedWithItsMembers)
{
    EXPECT_EQ(SigEditorStations(db, "").available,
              (std::vector<std::string>{"000001 - Alpha", "000002 - Beta"}));
    SaveSig(db, true, "  O'Brien's  ", "Quote test", {"000001 - Alpha", "000002 - Beta"});
    EXPECT_EQ(Text("SELECT SIG FROM cvrSIGS WHERE DESCRIPTION = 'Quote test'"), "O'Brien's");
    EXPECT_EQ(Members("O'Brien's"), "000001=1.0 000002=1.0");
    EXPECT_EQ(Text("SELECT WEIGHTED FROM cvrSIGS WHERE SIG = 'O''Brien''s'"), "0");
    EXPECT_EQ(SigEditorStations(db, "O'Brien's").included.size(), 2u);
}

// A SIG name refuses every character no window shows (a C1 control, a separator, a zero-width
// or other invisible format character) as it refuses a tab; a name typed with a decomposed letter
// counts and is stored as its composed twin.
TEST_F(SigEditor, InvisibleCharactersAndDecomposedLetters)
{
    const std::vector<std::string> one = {"000001 - Alpha"};
    const struct
    {
        const char* character;
        const char* name;
    } refused[] = {{"\xC2\x85", "U+0085"},     {"\xC2\xAD", "U+00AD"},
                   {"\xE2\x80\x8B", "U+200B"}, {"\xE2\x80\xA8", "U+2028"},
                   {"\xE2\x80\xAE", "U+202E"}, {"\xE2\x81\xA0", "U+2060"},
                   {"\xEF\xBB\xBF", "U+FEFF"}};
    for (const auto& r : refused)
        EXPECT_EQ(CheckSig(db, true, std::string("So") + r.character + "uth", "", one),
                  std::string("ERROR: SIG Name holds a control character (") + r.name + ").\n");

    // "Canon" with N + U+0303: fourteen characters, as its composed twin.
    const std::string decomposed = "Can\xCC\x83on Can\xCC\x83on ab";
    EXPECT_EQ(CheckSig(db, true, decomposed, "", one), "");
    SaveSig(db, true, decomposed, "Decomposed", one);
    EXPECT_EQ(Text("SELECT SIG FROM cvrSIGS WHERE DESCRIPTION = 'Decomposed'"),
              "Ca\xC3\xB1on Ca\xC3\xB1on ab");
    EXPECT_EQ(CheckSig(db, true, "Ca\xC3\xB1on Ca\xC3\xB1on ab", "", one),
              "ERROR: SIG Ca\xC3\xB1on Ca\xC3\xB1on ab already exists.\nSIG Name must be unique.\n");
}

TEST_F(SigEditor, WeightsMustAllBeGreaterThanZero)
{
    // Every refusal names the station of the weight's row. A text that is no number is quoted;
    // a comma is neither a decimal point nor a thousands separator; a blank is no weight.
    const std::string rule = " All weights must be greater than zero!";
    const auto noNumber = [&](const char* station, const std::string& text)
    { return "ERROR: Weight of station " + std::string(station) + ": \"" + text +
             "\" is not a number." + rule; };
    const auto notAbove = [&](const char* station, const std::string& text)
    { return "ERROR: Weight of station " + std::string(station) + ": " + text +
             " is not greater than zero." + rule; };
    const auto empty = [&](const char* station)
    { return "ERROR: Weight of station " + std::string(station) + " is empty." + rule; };
    struct Case
    {
        std::vector<std::string> cells;
        std::string message;
    };
    const Case cases[] = {
        {{"0.25", "0.25"}, ""},
        {{"1", "2.5"}, ""},
        {{"0.25", "0"}, notAbove("000002", "0")},
        {{"-1", "1"}, notAbove("000001", "-1")},
        {{"1", ""}, empty("000002")},
        {{"1", "  "}, empty("000002")},
        {{"abc", "1"}, noNumber("000001", "abc")},
        {{"0.001", "1e3"}, ""},
        {{"inf", "1"}, noNumber("000001", "inf")},
        {{}, ""},
        {{"0x10", "1"}, noNumber("000001", "0x10")},
        {{"2abc", "1"}, noNumber("000001", "2abc")},
        {{"1e400", "1"}, "ERROR: Weight of station 000001: 1e400 is too large." + rule},
        {{"NaN", "1"}, noNumber("000001", "NaN")},
        {{"1", "1,5"}, noNumber("000002", "1,5")},
        {{"1,000", "1"}, noNumber("000001", "1,000")},
    };
    for (const Case& c : cases)
    {
        std::string shown;
        for (const auto& cell : c.cells)
            shown += "[" + cell + "]";
        EXPECT_EQ(CheckWeights(c.cells, {"000001", "000002"}), c.message) << shown;
    }
}

TEST_F(SigEditor, WeightsAreWrittenPerMemberRow)
{
    std::vector<MemberWeight> weights = SigWeights(db, "North");
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].stationId, "000002");
    EXPECT_DOUBLE_EQ(weights[0].weight, 2.5);
    weights[0].weight = 0.25;
    weights[1].weight = 0.75;
    SaveWeights(db, weights);
    EXPECT_EQ(Members("North"), "000002=0.25 000003=0.75");
}

TEST_F(SigEditor, DeleteRemovesTheGroupAndItsMembersOnly)
{
    Exec("INSERT INTO cvrSIGS (SIG) VALUES ('South')");
    Exec("INSERT INTO cvrSIGCatalog (SIG, StationID, WeightFactor) VALUES ('South', '000002', 1)");
    EXPECT_EQ(DeleteSigQuestion("North"), "Delete SIG North from database?.\n");
    DeleteSig(db, "North");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGS WHERE SIG = 'North'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGCatalog WHERE SIG = 'North'"), 0);
    EXPECT_EQ(Members("South"), "000002=1.0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WxStation"), 3);
}
