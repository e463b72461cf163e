// Which fires a cause choice counts, in every analysis that counts fire days. One fixture holds a
// fire of every kind the choice reads differently (lightning; a human cause recorded under the
// codes of agency 1, of the agencies 2 to 5, of NASF (6) and of an imported layout (above 6);
// code 99; a fire without an agency; a fire without a cause), each on a day of its own with
// weather and once more on a day without weather. Every counter must find, for each choice, the
// fires that the cause table of the fire query selects: the climatology's fire days, the fire
// analysis (its days, large-fire distribution and discards), its stick-model form and the
// interactive batch's fire statistics.
#include "tests/support/demo_database.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "fires/FireAnalysisRun.h"
#include "fires/FireStats.h"
#include "platform/Headless.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

// TANBARK's fires are those of unit 172154; every fixture fire is of that unit, whatever agency
// it names.
struct FixtureFire
{
    int id;                     // the fire's July day with weather; on day 15 + id without
    std::optional<long> agency; // none: no agency recorded
    std::optional<long> cause;  // none: no cause recorded
};
const FixtureFire kFires[] = {
    {1, 1, 1},             // lightning, agency 1
    {2, 3, 1},             // lightning, a DOI agency
    {3, 1, 2},             // Equipment, agency 1
    {4, 2, 6},             // Equipment under the DOI codes
    {5, 3, 2},             // Campfire under the DOI codes (code 2 is Equipment for agency 1)
    {6, 6, 2},             // Equipment, NASF (the codes of agency 1)
    {7, 9, 6},             // Railroad, an imported layout's agency (the codes of agency 1)
    {8, 4, 3},             // Smoking, which the DOI codes share
    {9, 1, 99},            // code 99 of every agency
    {10, 5, 99},           //
    {11, 7, 99},           //
    {12, std::nullopt, 2}, // no agency
    {13, 0, 99},           // an agency number below 1
    {14, 1, std::nullopt}, // no cause
    {15, 1, 0},            // cause 0
};

struct Choice
{
    const char* name;
    bool lightning, human, all;
    long mask;
    std::set<int> fires; // the fires of kFires the choice takes, by the cause table
};
const Choice kChoices[] = {
    {"All", false, false, true, 1022, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"Lightning", true, false, false, 1022, {1, 2}},
    // Every box ticked: the codes of every box by agency, and 99; not the fires without an agency.
    {"Human, every box", false, true, false, 1022, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
    // No box stored (a mask of 1 or less): every cause above 1, whatever the agency.
    {"Human, no box", false, true, false, 0, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    // Equipment: code 2 of agencies 1, 6 and 9, code 6 of agencies 2 to 5, and 99 of every
    // agency; neither the DOI Campfire nor the fires without an agency.
    {"Human, Equipment", false, true, false, 1 << 1, {3, 4, 6, 9, 10, 11}},
    {"Human, Equipment, Smoking, Railroad",
     false,
     true,
     false,
     (1 << 1) | (1 << 2) | (1 << 5),
     {3, 4, 6, 7, 8, 9, 10, 11}},
    {"None chosen", false, false, false, 1022, {}},
};

class FireCauseChoice : public wxtest::DemoDatabaseTest
{
protected:
    FireCauseChoice() : DemoDatabaseTest("corvath_fire_cause_choice_") {}

    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        // TANBARK, July and August 2000 in one-day periods; no weather from 16 to 31 July, a gap
        // too long to fill.
        db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2000, [EndYear] = 2000, "
                      "[StartMonth] = 'July', [StartDay] = 1, [EndMonth] = 'August', "
                      "[EndDay] = 31, [PeriodLength] = '1' WHERE [SIG/Station] = '045421'");
        db.ExecuteSQL("DELETE FROM [WXObs] WHERE [StationID] = '045421' AND [ObsDate] >= "
                      "'2000-07-16' AND [ObsDate] < '2000-08-01'");
        db.ExecuteSQL("DELETE FROM [Fire]");
        for (const FixtureFire& f : kFires)
            for (int day : {f.id, 15 + f.id})
            {
                CStatement s =
                    db.Prepare("INSERT INTO [Fire] ([AgencyID],[RegionID],[UnitID],[TotalAcres],"
                               "[StatisticalCause],[Discovery]) VALUES (?1,1079,172154,200,?2,?3)");
                if (f.agency)
                    s.Bind(1, static_cast<std::int64_t>(*f.agency));
                if (f.cause)
                    s.Bind(2, static_cast<std::int64_t>(*f.cause));
                char when[32];
                std::snprintf(when, sizeof when, "2000-07-%02d 14:00:00", day);
                s.Bind(3, std::string(when));
                s.Step();
            }
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->m_strFilter = "[SIG/Station] = '045421'";
        workingSet->Open();
        ASSERT_FALSE(workingSet->IsEOF());
    }
    void TearDown() override
    {
        workingSet.reset();
        DemoDatabaseTest::TearDown();
    }

    FireAnalysisSettings Settings(const Choice& c) const
    {
        FireAnalysisSettings s;
        s.days.lightning = c.lightning;
        s.days.human = c.human;
        s.days.all = c.all;
        s.days.varId = 1; // temperature
        s.days.lfAcres = 100;
        s.days.mfdFires = 2;
        s.days.conditional = true;
        s.causeMask = static_cast<int>(c.mask);
        s.folder = folder;
        return s;
    }

    // The discards list's fires: the sum of the counts of its lines.
    long ListedFires(const std::filesystem::path& file) const
    {
        std::ifstream in(file);
        long total = 0;
        for (std::string line; std::getline(in, line);)
            if (const auto tab = line.find('\t'); tab != std::string::npos)
                total += std::stol(line.substr(tab + 1));
        return total;
    }

    std::unique_ptr<CCorvathSet> workingSet;
    platform::ScopedHeadless headless;
};

} // namespace

TEST_F(FireCauseChoice, EveryFireAnalysisCountsTheFiresOfTheCauseTable)
{
    for (const Choice& c : kChoices)
    {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.fires.size());

        // The fire analysis over the climatology run, and over day values of its own.
        FireAnalysisSettings engine = Settings(c);
        FireAnalysisSettings sticks = Settings(c);
        sticks.stickDays = [](CCorvathSet& ws, int) -> std::optional<FireDayRows>
        {
            FireDayRows rows(ws.m_SIGStation, 2000, 2000, 7, 1, 8, 31);
            for (int month : {7, 8})
                for (int day = 1; day <= 31; ++day)
                {
                    int r = 0, p = 0;
                    if ((month == 8 || day <= 15) && rows.Position(2000, month, day, r, p))
                        rows.Set(r, p, 70.0f + static_cast<float>(day % 9));
                }
            return rows;
        };
        for (FireAnalysisSettings* s : {&engine, &sticks})
        {
            SCOPED_TRACE(s == &engine ? "climatology run" : "day values of its own");
            const FireAnalysisResult r = RunFireAnalysis(&db, *workingSet, *s);
            ASSERT_EQ(r.status, FireAnalysisStatus::Done);
            EXPECT_EQ(r.counts.nDays, 15 + 31);
            EXPECT_EQ(r.counts.nFireDays, n);
            EXPECT_EQ(r.counts.nLargeFireDays, n); // every fire has 200 acres
            EXPECT_EQ(r.counts.nDiscarded, n);
            EXPECT_EQ(ListedFires(r.discardsFile), n);
            // One large fire on each large-fire day.
            EXPECT_EQ(r.largeFireHistogram, n ? std::vector<int>{n} : std::vector<int>{});
            ASSERT_TRUE(r.probability && r.cumulative);
            EXPECT_EQ(r.probability->nFireDays, n);
            EXPECT_EQ(r.cumulative->nFireDays, n);
        }

        // The interactive batch's fire statistics of the options row of the same choice.
        db.ExecuteSQL("DELETE FROM [cvrFireOptions] WHERE [SIG/Station] = '045421'");
        CStatement row = db.Prepare(
            "INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],[Cumulative],"
            "[Probability],[Both],[LFAcres],[MFDFires],[CauseFlag],[VarID],[Conditional]) VALUES "
            "('045421',?1,?2,?3,0,0,1,100,2,?4,1,1)");
        row.Bind(1, static_cast<std::int64_t>(c.lightning));
        row.Bind(2, static_cast<std::int64_t>(c.human));
        row.Bind(3, static_cast<std::int64_t>(c.all));
        row.Bind(4, static_cast<std::int64_t>(c.mask));
        row.Step();
        ClimWorkingSet window = ClimWorkingSet::FromRow(*workingSet);
        CQuickBatch batch(&db, window);
        batch.m_selection = {"045421"};
        ASSERT_TRUE(batch.CompileAll(nullptr));
        ASSERT_EQ(batch.m_dataSets.size(), 1u);
        batch.SelectDataSet(batch.m_dataSets[0].get(), 0);
        const CFireStats* stats = batch.FireStats();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->nDays, 15 + 31);
        EXPECT_EQ(stats->nFireDays, n);
        EXPECT_EQ(stats->nLargeFireDays, n);
        EXPECT_EQ(stats->firesDiscarded, n);
    }
}

// A run that reads every fire (the climatology, its statistics graph's markers) splits them as
// the three cause choices without a mask take them.
TEST_F(FireCauseChoice, TheClimatologyFireDaysSplitAsTheChoicesDo)
{
    CClimAnalysis run(&db);
    ASSERT_EQ(run.Run({0}, ClimWorkingSet::FromRow(*workingSet)), kClimDone);
    const FireDayTable& days = run.FireDays();
    for (const Choice& c : kChoices)
    {
        if ((c.human && c.mask > 1) || !(c.all || c.lightning || c.human))
            continue;
        SCOPED_TRACE(c.name);
        const int choice = c.all ? 0 : c.lightning ? 1 : 2;
        std::set<int> found;
        for (int p = 0; p < days.Periods(); ++p)
            if (days.At(0, p).Count(choice) > 0 && p < 15) // 1 to 15 July
                found.insert(p + 1);
        EXPECT_EQ(found, c.fires);
    }
}
