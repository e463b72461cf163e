// The rows the demo database is built with (data/demo/make_demo.cpp) pass the checks of the
// editors that keep them: each station through the station editor's, each group through the SIG
// editor's as if it were typed anew (a name of at most 14 characters) and its weights through
// the weights grid's, each agency, region and unit through its editor's and its boxes' limits,
// and the working set's description within its box. The demo once held the group "Washington
// RAWS", 15 characters, which no one can type into the SIG editor.
#include "db/Database.h"
#include "platform/TextCoding.h"
#include "refdata/AgencyEditor.h"
#include "refdata/SigEditor.h"
#include "refdata/StationEditor.h"
#include "tests/support/demo_database.h"

#include <gtest/gtest.h>

namespace
{

class DemoRows : public wxtest::DemoDatabaseTest
{
protected:
    DemoRows() : DemoDatabaseTest("corvath_demo_rows_") {}

    std::vector<std::string> Texts(const std::string& sql)
    {
        std::vector<std::string> out;
        CStatement s = db.Prepare(sql);
        while (s.Step())
            out.push_back(sqlite3_column_text(s.get(), 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))
                              : "");
        return out;
    }
};

TEST_F(DemoRows, StationsPassTheStationEditor)
{
    const std::vector<std::string> ids = Texts("SELECT [StationID] FROM [WxStation]");
    ASSERT_EQ(ids.size(), 3u);
    for (const std::string& id : ids)
    {
        refdata::StationValues v;
        ASSERT_TRUE(refdata::LoadStation(db, id, v)) << id;
        EXPECT_EQ(refdata::CheckStation(db, v, false), "") << id;
    }
}

TEST_F(DemoRows, GroupsPassTheSigEditorAndTheWeightsGrid)
{
    const std::vector<refdata::SigRow> sigs = refdata::SigRows(db);
    ASSERT_FALSE(sigs.empty());
    for (const refdata::SigRow& sig : sigs)
    {
        std::vector<std::string> members, cells;
        for (const refdata::MemberWeight& m : refdata::SigWeights(db, sig.name))
        {
            members.push_back(m.stationId);
            cells.push_back(refdata::WeightText(m));
        }
        EXPECT_EQ(refdata::CheckWeights(cells, members), "") << sig.name;
        // Checked as the editor checks a new group: the group's own row goes first, so that
        // its name is not refused as taken.
        CStatement drop = db.Prepare("DELETE FROM [cvrSIGS] WHERE [SIG] = ?1");
        drop.Bind(1, sig.name);
        drop.Step();
        EXPECT_EQ(refdata::CheckSig(db, true, sig.name, sig.description, members), "")
            << sig.name;
    }
}

TEST_F(DemoRows, AgenciesRegionsAndUnitsPassTheirEditors)
{
    const auto agencies = refdata::AgencyLevelEntries(db, AgencyLevel::Agency, 0);
    ASSERT_FALSE(agencies.empty());
    for (const refdata::AgencyEntry& agency : agencies)
    {
        EXPECT_EQ(refdata::CheckAgencyName(db, agency.name, false, agency.id), "") << agency.name;
        EXPECT_LE(textcoding::Characters(agency.name), 50u) << agency.name; // the name box
        for (const auto& region : refdata::AgencyLevelEntries(db, AgencyLevel::Region, agency.id))
        {
            std::vector<refdata::AgencyEntry> entries = {region};
            for (const auto& unit : refdata::AgencyLevelEntries(db, AgencyLevel::Unit, region.id))
                entries.push_back(unit);
            for (const refdata::AgencyEntry& entry : entries)
            {
                std::string code, name;
                refdata::SplitCodeName(entry.name, code, name);
                EXPECT_EQ(refdata::CheckCodeName(code, name), "") << entry.name;
                // The code and name boxes of the region and unit editors.
                EXPECT_LE(textcoding::Characters(code), 39u) << entry.name;
                EXPECT_LE(textcoding::Characters(name), 39u) << entry.name;
            }
        }
    }
}

TEST_F(DemoRows, WorkingSetDescriptionFitsItsBox)
{
    for (const std::string& description : Texts("SELECT [Description] FROM [cvrDescription]"))
        EXPECT_LE(textcoding::Characters(description), 100u) << description;
}

} // namespace
