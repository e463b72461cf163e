// The whole fire analysis on the demo database: TANBARK 1986-2019 with the fires of the
// Angeles National Forest, ERC as the variable. Checks what the run must keep (the working set's
// own period length), the options row it adds, and that the fitted fire-day model rises with
// the ERC as fire occurrence does.
#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "fires/FireAnalysisRun.h"
#include "fires/FireGraphs.h"
#include "fires/FireOptions.h"
#include "graphs/RecordingCanvas.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "tests/support/folder_swapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class DemoFireAnalysis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("corvath_fire_demo_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
        ASSERT_TRUE(fs::exists(demo)) << demo;
        fs::copy_file(demo, folder / "Demo.cvr");
        db.Open(folder / "Demo.cvr");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        ASSERT_FALSE(workingSet->IsEOF());
        workingSet->Edit();
        workingSet->m_PeriodLength = "7 (Weekly)";
        workingSet->Update();
    }
    void TearDown() override
    {
        workingSet.reset();
        db.Close();
        fs::remove_all(folder);
    }

    FireAnalysisSettings Settings() const
    {
        FireAnalysisSettings s;
        s.days.all = true;
        s.days.varId = 13; // ERC
        s.days.lfAcres = 100;
        s.days.mfdFires = 2;
        s.days.conditional = true;
        s.folder = folder;
        return s;
    }

    fs::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    platform::ScopedHeadless headless;
};

} // namespace

TEST_F(DemoFireAnalysis, TanbarkErcWithAngelesFires)
{
    FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, Settings());
    ASSERT_EQ(r.status, FireAnalysisStatus::Done);
    // 34 seasons of daily ERC; most days have weather.
    EXPECT_GT(r.counts.nDays, 34 * 330);
    EXPECT_LE(r.counts.nDays, 34 * 366);
    EXPECT_GT(r.counts.nFireDays, 50);
    EXPECT_GT(r.counts.nLargeFireDays, 0);
    EXPECT_EQ(r.fitStatus[0], 0);
    ASSERT_TRUE(r.probability && r.cumulative);
    const CFireStats& s = *r.probability;
    EXPECT_GT(s.fdSlope, 0.0);      // fire days are likelier at high ERC
    EXPECT_LT(s.fdIntercept, -3.0); // and rare at low ERC
    EXPECT_EQ(s.siteName.rfind("045421-", 0), 0u);
    EXPECT_EQ(s.fdGroupCount, 10);
    EXPECT_EQ(static_cast<int>(s.allValues.size()), r.counts.nDays);
    EXPECT_EQ(r.cumulative->fdSlope, 0.0);
    EXPECT_TRUE(fs::exists(r.discardsFile));

    // The stored working set keeps its own period length.
    CCorvathSet again(&db);
    again.Open();
    EXPECT_EQ(again.m_PeriodLength, "7 (Weekly)");
    EXPECT_EQ(workingSet->m_PeriodLength, "7 (Weekly)");

    const std::string report = s.AnalysisReportText(false, false);
    EXPECT_NE(report.find("Variable: ERC\n"), std::string::npos);
    EXPECT_NE(report.find("Chi-Squared Goodness of Fit Tests for Fire-Day\n"), std::string::npos);
    EXPECT_NE(report.find("Large-Fire-Day: (Conditional on Fire-Day)"), std::string::npos);
}

// A multiple-fire day of 30000 fires never happened in the Angeles: that model cannot be fitted.
// The report says so and why where its equation would stand (its zero coefficients would read
// as P = 1 / (1 + exp(0)) = 0.5), and the probability graph draws the other two curves only.
TEST_F(DemoFireAnalysis, AnUnfittedModelIsNamedInTheReportAndDrawsNoCurve)
{
    FireAnalysisSettings settings = Settings();
    settings.days.mfdFires = 30000;
    FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, settings);
    ASSERT_EQ(r.status, FireAnalysisStatus::Done);
    ASSERT_EQ(r.counts.nMultiFireDays, 0);
    ASSERT_TRUE(r.probability);
    const CFireStats& s = *r.probability;
    EXPECT_TRUE(s.ModelFitted(1));
    EXPECT_TRUE(s.ModelFitted(2));
    EXPECT_FALSE(s.ModelFitted(3));
    const std::string report = s.AnalysisReportText(false, false);
    EXPECT_NE(report.find("\nMultiple-Fire-Day: (Conditional on Fire-Day)\n    The model could not "
                          "be fitted: no Multiple-Fire-Days among the " +
                          std::to_string(r.counts.nFireDays) + " Fire-Days.\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("P(Multiple-Fire-Day)"), std::string::npos);
    EXPECT_NE(report.find("P(Fire-Day) = 1 / (1 + exp("), std::string::npos);

    graphs::RecordingCanvas canvas({640, 480});
    fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, s);
    int curves = 0;
    for (const graphs::DrawOp& op : canvas.OpsOf(graphs::DrawOp::Kind::StrokePath))
        if (op.path.figures.size() == 1 && op.path.figures[0].points.size() > 100)
            ++curves;
    EXPECT_EQ(curves, 2);
}

// Human fires with no cause of the codes dialog stored (a mask of 0, as in an options row the
// interactive batch made, or 1, or a negative one): the fire query takes every human cause, and
// the analysis counts them all, as with all nine boxes (the Angeles fires carry codes 2 to 9).
// It counted none: no fire day at all, and "Cause = " with no cause named.
TEST_F(DemoFireAnalysis, HumanWithoutChosenCausesCountsEveryHumanCause)
{
    FireAnalysisSettings all = Settings();
    all.days.all = false;
    all.days.human = true;
    all.causeMask = 1022;
    const FireAnalysisResult nine = RunFireAnalysis(&db, *workingSet, all);
    ASSERT_EQ(nine.status, FireAnalysisStatus::Done);
    ASSERT_GT(nine.counts.nFireDays, 50);
    for (int mask : {0, 1, -1})
    {
        SCOPED_TRACE(mask);
        FireAnalysisSettings none = all;
        none.causeMask = mask;
        const FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, none);
        ASSERT_EQ(r.status, FireAnalysisStatus::Done);
        EXPECT_EQ(r.counts.nFireDays, nine.counts.nFireDays);
        EXPECT_EQ(r.counts.nLargeFireDays, nine.counts.nLargeFireDays);
        EXPECT_EQ(r.largeFireHistogram, nine.largeFireHistogram);
        ASSERT_TRUE(r.probability);
        EXPECT_NE(r.probability->AnalysisReportText(false, false).find(" Cause = Human\n"),
                  std::string::npos);
    }
}

TEST_F(DemoFireAnalysis, OptionsRowWithDefaultsAndNoFires)
{
    CFireOptionsSet options(&db);
    fireopts::OpenOrAdd(options, "045421");
    EXPECT_TRUE(options.m_All);
    EXPECT_TRUE(options.m_Both);
    EXPECT_EQ(options.m_LFAcres, 10);
    EXPECT_EQ(options.m_MFDFires, 5);
    EXPECT_EQ(options.m_CauseFlag, 1022);
    EXPECT_EQ(options.m_VarID, 1);
    EXPECT_TRUE(options.m_Conditional);
    options.Close();
    CFireOptionsSet reopened(&db);
    fireopts::OpenOrAdd(reopened, "045421");
    reopened.MoveNext();
    EXPECT_TRUE(reopened.IsEOF()); // one row, not two

    // A station without fire associations: "No fires found".
    workingSet->Edit();
    workingSet->m_SIGStation = "452701";
    workingSet->Update();
    EXPECT_EQ(RunFireAnalysis(&db, *workingSet, Settings()).status, FireAnalysisStatus::NoFires);
}

TEST(FireOptions, CauseMaskBoxes)
{
    EXPECT_EQ(fireopts::CauseBoxes(1022), (std::array<bool, 9>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(fireopts::CauseBoxes(-5), (std::array<bool, 9>{}));
    EXPECT_EQ(fireopts::CauseBoxes(2 | 16), (std::array<bool, 9>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fireopts::CauseMask({1, 0, 0, 1, 0, 0, 0, 0, 0}), 2 | 16);
    EXPECT_EQ(fireopts::CauseMask({}), 0);
}

TEST(FireAnalysisRun, LargeFireHistogram)
{
    // Three large fires on one day, one on another, a small one; the last day is counted too.
    const std::vector<LargeFireRecord> fires = {
        {2000, 150, 50}, {2000, 150, 20}, {2000, 150, 12}, {2000, 151, 5}, {2001, 10, 300},
    };
    EXPECT_EQ(LargeFireHistogram(fires, 10), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(LargeFireHistogram({}, 10).empty());
    // Over the large-fire days of a model only: a large fire on another day (one without weather)
    // is in neither the model nor the distribution.
    const std::vector<std::pair<int, int>> modelDays = {{2000, 150}};
    EXPECT_EQ(LargeFireHistogram(fires, 10, &modelDays), (std::vector<int>{0, 0, 1}));
}

// The day values can come from elsewhere (the stick model): the analysis counts the days of the
// rows it is given, every real day of 34 seasons when each has a value, with the same fires; a
// source that gives nothing ends the analysis.
TEST_F(DemoFireAnalysis, DaysFromAnotherSource)
{
    FireAnalysisSettings s = Settings();
    int asked = 0;
    s.stickDays = [&asked](CCorvathSet& ws, int varId) -> std::optional<FireDayRows>
    {
        ++asked;
        EXPECT_EQ(varId, 13);
        FireDayRows rows(ws.m_SIGStation, static_cast<int>(ws.m_StartYear),
                         static_cast<int>(ws.m_EndYear), 1, 1, 12, 31);
        for (int r = 0; r < rows.Years(); ++r)
            for (int p = 0; p < rows.Days(); ++p)
                rows.Set(r, p, static_cast<float>(p % 50));
        return rows;
    };
    FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, s);
    ASSERT_EQ(r.status, FireAnalysisStatus::Done);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.counts.nDays, 34 * 365 + 8); // 1988 ... 2016 are leap years
    EXPECT_EQ(r.counts.nFilled, 0);
    EXPECT_GT(r.counts.nFireDays, 50);
    EXPECT_EQ(workingSet->m_PeriodLength, "7 (Weekly)");

    s.stickDays = [](CCorvathSet&, int) -> std::optional<FireDayRows> { return std::nullopt; };
    EXPECT_EQ(RunFireAnalysis(&db, *workingSet, s).status, FireAnalysisStatus::EngineEnded);
}

// "discards.dat" is written only as the program's own list: a link of that name to the open
// database, a hard link to it, or a link to a file of the user's is refused by name, the
// analysis runs without its list, and the database and the user's file stay whole.
TEST_F(DemoFireAnalysis, ADiscardsNameTakenByALinkIsNotWrittenThrough)
{
    FireAnalysisSettings s = Settings();
    s.stickDays = [](CCorvathSet& ws, int) -> std::optional<FireDayRows>
    {
        // Values in the first half of each year only: the later fires are discarded.
        FireDayRows rows(ws.m_SIGStation, static_cast<int>(ws.m_StartYear),
                         static_cast<int>(ws.m_EndYear), 1, 1, 12, 31);
        for (int r = 0; r < rows.Years(); ++r)
            for (int p = 0; p < rows.Days() / 2; ++p)
                rows.Set(r, p, static_cast<float>(p % 50));
        return rows;
    };
    const fs::path database = folder / "Demo.cvr";
    const fs::path mine = folder / "fire notes.txt";
    std::ofstream(mine) << "the user's notes";
    const fs::path discards = folder / "discards.dat";
    const struct
    {
        std::function<void()> plant;
        std::string why;
    } cases[] = {
        {[&] { fs::create_symlink(database, discards); }, "It is the database"},
        {[&] { fs::create_hard_link(database, discards); }, "It is the database"},
        {[&] { fs::create_symlink(mine, discards); }, "did not write there"},
        {[&] { std::ofstream(discards) << "someone's list"; }, "did not write there"},
    };
    const platform::FileStamp before = platform::StampOf(database);
    for (const auto& c : cases)
    {
        fs::remove(discards);
        c.plant();
        FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, s);
        ASSERT_EQ(r.status, FireAnalysisStatus::Done);
        EXPECT_GT(r.counts.nDiscarded, 0);
        const std::string& problem = r.counts.discardsProblem;
        EXPECT_EQ(problem.rfind("The list of discarded fires was not written to " +
                                    discards.string() + ".\nCannot write to\n" + discards.string(),
                                0),
                  0u)
            << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        EXPECT_TRUE(r.discardsFile.empty());
    }
    EXPECT_EQ(platform::StampOf(database).inode, before.inode);
    std::string check;
    ASSERT_TRUE(db.QueryScalar("PRAGMA quick_check", check));
    EXPECT_EQ(check, "ok");
    std::ifstream in(mine);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's notes");

    // Its own list it replaces, run after run.
    fs::remove(discards);
    for (int run = 0; run < 2; ++run)
    {
        FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, s);
        EXPECT_EQ(r.counts.discardsProblem, "");
        EXPECT_EQ(r.discardsFile, discards);
    }
}

namespace
{

// The folder of the run's list of discarded fires swapped back and forth, while the list is
// written and handed to the fire analysis window (which closes at once), with a folder that
// holds a list of the user's under the same name: only the list the run wrote is renamed, owned
// and removed; the user's stays as it was, under its own name.
TEST(DiscardsList, AFolderSwappedMeanwhileNeverCostsTheUserTheirList)
{
    const fs::path dir =
        fs::temp_directory_path() / ("corvath_discards_swap_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path own = dir / "own", users = dir / "users", place = dir / "place";
    fs::create_directories(own);
    fs::create_directories(users);
    std::ofstream(users / "discards.dat") << "the user's list";
    const auto intact = [&]
    {
        std::ifstream in(users / "discards.dat");
        bool renamed = false;
        for (const auto& entry : fs::directory_iterator(users))
            renamed = renamed || entry.path().filename().string().rfind("CVR", 0) == 0;
        return !renamed && std::string(std::istreambuf_iterator<char>(in), {}) == "the user's list";
    };
    {
        testsupport::FolderSwapper swapper(place, own, users);
        for (int i = 0; i < 5000 && intact(); ++i)
        {
            platform::OutputFile list(place / "discards.dat", platform::Replace::OwnFileOnly);
            if (!list.IsOpen() || !list.Write("the run's discarded fires\n") || list.Commit() != 0)
                continue;
            const KeptDiscards kept = KeepDiscardsList(place / "discards.dat");
            if (!kept.path.empty())
                platform::ReleaseOwned(kept.path, kept.stamp);
        }
    }
    EXPECT_TRUE(intact());
    fs::remove_all(dir);
}

} // namespace
