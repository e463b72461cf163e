// The overlay grid's rows without a window: the years a row may choose, New's rows and limit,
// and what Apply writes into the run's slots, the program options and cvrOverlays with run
// saving on and off.
#include "graphs/Overlays.h"
#include "tests/graphs/graph_fixture.h"
#include "tests/graphs/options_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace
{

using graphs::OverlayRow;

TEST(Overlays, YearChoicesSpanTheRunAndTheAuxiliaryRun)
{
    // The choices for variable 0 are the years 2001 to 2003. Variable 5 gets an empty list, not
    // the run's span of years.
    auto run = graphfixture::MakeRun();
    EXPECT_EQ(graphs::OverlayYearChoices(*run, 0), (std::vector<int>{2001, 2002, 2003}));
    EXPECT_TRUE(graphs::OverlayYearChoices(*run, 5).empty());

    // The auxiliary run covers 1998 to 1999 and holds a value for 1998 only, yet the expected list
    // also has 1999 and 2000. The choices are therefore an unbroken span across both runs, not
    // just the years with values.
    auto aux = std::make_shared<CClimAnalysis>(nullptr);
    aux->PrepareResults({0}, graphfixture::SummerWorkingSet(1998, 1999));
    aux->AddResultValue(0, 0, 1998, 12.0);
    aux->CloseResults();
    graphs::CGraphRun withAux(graphfixture::MakeAnalysis(), aux);
    EXPECT_EQ(graphs::OverlayYearChoices(withAux, 0),
              (std::vector<int>{1998, 1999, 2000, 2001, 2002, 2003}));
}

TEST(Overlays, NewAddsUpToThreeRowsInMagentaCyanAndGreen)
{
    auto run = graphfixture::MakeRun();
    std::vector<OverlayRow> rows;
    // Colours are COLORREF values with blue in the high byte and red in the low one, so 0x00FFFF00
    // is cyan, not yellow. The order matters: each new row takes the next colour.
    for (std::uint32_t colour : {0x00FF00FFu, 0x00FFFF00u, 0x0000FF00u})
    {
        ASSERT_TRUE(graphs::AddOverlayRow(rows, *run, 0));
        EXPECT_EQ(rows.back().colour, colour);
        EXPECT_EQ(rows.back().year, "2001");
        EXPECT_EQ(rows.back().width, "1");
        EXPECT_EQ(rows.back().style, "Solid");
    }
    // With three rows present a fourth call reports failure and must leave the vector as it was.
    EXPECT_FALSE(graphs::AddOverlayRow(rows, *run, 0));
    EXPECT_EQ(rows.size(), 3u);
}

class OverlayApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run ID ties the run in memory to its stored rows. The two seeded rows differ from
        // what the tests apply, so a test can tell kept rows from rewritten ones.
        run->Analysis().m_nRunID = 5;
        data.db.ExecuteDirect("INSERT INTO cvrOverlays VALUES (5, 2002, 1, 1, 0)");
        data.db.ExecuteDirect("INSERT INTO cvrOverlays VALUES (5, 2003, 2, 2, 1)");
    }
    void RunSaving(bool on)
    {
        data.db.ExecuteDirect(std::string("UPDATE cvrOpts SET RunSaveOn = ") + (on ? "1" : "0"));
    }
    // Returns the stored rows of one run as text, each as "year,colour,width,style;". Ordering by
    // rowid gives insertion order, so the tests also check that rows are written in slot order.
    std::string Rows(int runID)
    {
        std::string out;
        CStatement s =
            data.db.Prepare("SELECT Year, Color, Width, Style FROM cvrOverlays WHERE runID = " +
                            std::to_string(runID) + " ORDER BY rowid");
        while (s.Step())
            for (int c = 0; c < 4; ++c)
                out += std::to_string(sqlite3_column_int(s.get(), c)) + (c < 3 ? "," : ";");
        return out;
    }

    graphfixture::OptionsDatabase data{"overlays"};
    std::shared_ptr<graphs::CGraphRun> run = graphfixture::MakeRun();
    corvath::ProgramOptions program;
};

TEST_F(OverlayApply, AnEmptyGridEmptiesEverySlot)
{
    // The slot and the option start filled, so the zeros expected below can only come from
    // applying the empty grid.
    run->overlays[0] = {2002, 0xFF, 3, 2};
    program.OverlayYear[0] = 2002;
    RunSaving(true);
    graphs::ApplyOverlays({}, *run, &data.db, program);
    for (const graphs::OverlaySlot& slot : run->overlays)
        EXPECT_EQ(slot.year, 0);
    // The emptied slot keeps its line.
    EXPECT_EQ(run->overlays[0].width, 3);
    EXPECT_EQ(program.OverlayYear[0], 0);
    const std::string runZero = Rows(0);
    EXPECT_EQ(runZero.substr(0, 2), "0,");
    // Each row ends in one semicolon, so three of them mean one row per slot, empty slots
    // included.
    EXPECT_EQ(std::count(runZero.begin(), runZero.end(), ';'), 3);
    EXPECT_EQ(Rows(5), "0,0,0,0;0,0,0,0;0,0,0,0;");
}

TEST_F(OverlayApply, RunSavingOffKeepsTheRunsRowsButChangesRunZeroAndTheOptions)
{
    RunSaving(false);
    const std::vector<OverlayRow> rows = {{"2001", 0x0000FF, "4", "DashDot"}};
    graphs::ApplyOverlays(rows, *run, &data.db, program);
    // The seeded rows of run 5 survive unchanged, while the rows of run 0 are written even with
    // saving off.
    EXPECT_EQ(Rows(5), "2002,1,1,0;2003,2,2,1;");
    const std::string runZero = Rows(0);
    // Cuts out the first row only: 0x0000FF is stored as 255 and "DashDot" as style 3.
    EXPECT_EQ(runZero.substr(0, runZero.find(';') + 1), "2001,255,4,3;");
    EXPECT_EQ(program.OverlayYear[0], 2001);
    EXPECT_EQ(program.OverlayStyle[0], 3);
    EXPECT_EQ(run->overlays[0].year, 2001);
    EXPECT_EQ(run->overlays[1].year, 0);
}

TEST_F(OverlayApply, DeletingTheMiddleRowMovesTheThirdUp)
{
    RunSaving(true);
    std::vector<OverlayRow> rows = {
        {"2001", 1, "1", "Solid"}, {"2002", 2, "2", "Dash"}, {"2003", 3, "3", "Dot"}};
    // Slots are filled by grid position, so the 2003 row lands in slot 1 with its own line, and
    // slot 2 is left empty.
    rows.erase(rows.begin() + 1);
    graphs::ApplyOverlays(rows, *run, &data.db, program);
    EXPECT_EQ(run->overlays[1].year, 2003);
    EXPECT_EQ(run->overlays[1].style, 2);
    EXPECT_EQ(run->overlays[2].year, 0);
    EXPECT_EQ(Rows(5), "2001,1,1,0;2003,3,3,2;0,0,0,0;");
    // A year and a width the cell's check took ("1995.", "1e1") are the numbers it took.
    graphs::ApplyOverlays({{"2004.", 1, "1e1", "Solid"}, {" 2005 ", 2, "3.0", "Dash"}}, *run,
                          &data.db, program);
    EXPECT_EQ(run->overlays[0].year, 2004);
    // "1e1" must be read as a floating-point number: an integer parse would stop at the "e" and
    // give 1.
    EXPECT_EQ(run->overlays[0].width, 10);
    EXPECT_EQ(run->overlays[1].year, 2005);
    EXPECT_EQ(run->overlays[1].width, 3);
    // A year that is not a number empties its slot.
    graphs::ApplyOverlays({{"n/a", 1, "x", "Solid"}}, *run, &data.db, program);
    EXPECT_EQ(run->overlays[0].year, 0);
    // No rows come back, so slot 1, which held 2005 from the previous call, was emptied too.
    EXPECT_EQ(graphs::OverlayRowsOf(*run).size(), 0u);
}

} // namespace
