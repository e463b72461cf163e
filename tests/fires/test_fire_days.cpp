// Fire-day counting and the day arrays over a hand-made one-day run: short gaps filled and
// interpolated, longer gaps and the ends of a year discarded with their fires listed, the cause
// choice, the large-fire and multiple-fire thresholds and the conditional arrays.
#include "engine/ClimAnalysis.h"
#include "engine/WeatherFunctions.h"
#include "fires/FireDays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace
{

// The process id in the name keeps test processes running at the same time apart. An existing
// folder is reused with its contents, so each test that asks for it removes it at the end.
std::filesystem::path FreshFolder()
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvath_firedays_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that can't be opened gives an empty string, so a missing list shows up as a failed
// comparison rather than an exception.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A run of June (30 one-day periods) over 2000-2001 for one variable.
class OneDayRun
{
public:
    explicit OneDayRun(int id, int years = 1) : m_id(id), m_run(nullptr)
    {
        ClimWorkingSet ws;
        ws.key = "241513";
        ws.startYear = 2000;
        // The year count includes the start year: 1 gives 2000 to 2000, 2 gives 2000 to 2001.
        ws.endYear = 2000 + years - 1;
        ws.startMonth = "June";
        ws.endMonth = "June";
        ws.startDay = 1;
        ws.endDay = 30;
        ws.periodLength = "1";
        m_run.PrepareResults({id}, ws);
    }
    // Day 1..30 of June in a year index.
    OneDayRun& Value(int day, double v, int yearIndex = 0)
    {
        // The period is passed from zero but the year as a calendar year, so June 7 of year index
        // 1 goes in as period 6 of 2001. Fire() below passes the year index itself.
        m_run.AddResultValue(m_id, day - 1, 2000 + yearIndex, v);
        return *this;
    }
    // Hands out the day's own record, so a test sets only the counts and sizes it needs and the
    // rest keep their defaults.
    CFireDay& Fire(int day, int yearIndex = 0)
    {
        return m_run.MutableFireDays().At(yearIndex, day - 1);
    }
    // Call it once, after the last Value() and Fire(). The reference points into this object,
    // which must outlive every use of the run.
    const CClimAnalysis& Close()
    {
        m_run.CloseResults();
        return m_run;
    }

private:
    int m_id;
    CClimAnalysis m_run;
};

// Baseline for the tests: both causes together, a large fire from 10 acres, a multiple-fire day
// from 3 fires, no conditional arrays.
FireDayOptions AllCauses()
{
    FireDayOptions o;
    o.all = true;
    o.lfAcres = 10;
    o.mfdFires = 3;
    o.conditional = false;
    return o;
}

} // namespace

TEST(FireDays, ShortGapsAreFilledAndLongerOnesDiscarded)
{
    const auto folder = FreshFolder();
    OneDayRun r(0); // temperature
    // Gap of five (the limit) between days 1 and 7; gap of six between days 7 and 14.
    r.Value(1, 60).Value(7, 72).Value(14, 80).Value(15, 81);
    r.Fire(3).humanCount = 1;      // in the filled gap: a fire day
    r.Fire(10).lightningCount = 2; // in the long gap: discarded
    r.Fire(10).humanCount = 1;
    const CClimAnalysis& run = r.Close();
    bool listed = false;
    const FireDayCounts c =
        CountFireDays(run, AllCauses(), 0, 5, folder / "discards.dat", "Temp", &listed);
    EXPECT_TRUE(listed);
    EXPECT_EQ(c.nFilled, 5);
    // Four entered values and five filled days. Days 8 to 13 and 16 to 30 have no value and don't
    // count.
    EXPECT_EQ(c.nDays, 9);
    EXPECT_EQ(c.nFireDays, 1);
    // Counts fires, not days: one human and two lightning fires, all on day 10.
    EXPECT_EQ(c.nDiscarded, 3);

    // Takes the counts from CountFireDays, so it is called with the same run, options and gap
    // limit.
    const FireDayArrays a = FillFireDayArrays(run, AllCauses(), 0, 5, c);
    // Days 2 to 6 rise by (72 - 60) / 6 = 2 a day. Day 14 follows day 7 directly, as the long gap
    // leaves no entries.
    EXPECT_EQ(a.values, (std::vector<double>{60, 62, 64, 66, 68, 70, 72, 80, 81}));
    // The flags run parallel to the values; the third entry is day 3, a filled day with a fire.
    EXPECT_EQ(a.fireFlags, (std::vector<double>{0, 0, 1, 0, 0, 0, 0, 0, 0}));

    // Each cause has its own line, human before lightning, and the day is padded to two
    // characters.
    EXPECT_EQ(ReadAll(folder / "discards.dat"),
              "Discards for Station: 241513\n"
              "(Fire records with no corresponding weather record)\nVariable: Temp\n"
              "Data Years: 2000 - 2000\n"
              "Time Frame: 6/1 - 6/30\n"
              " 6/10/2000\t1 human caused fires\n"
              " 6/10/2000\t2 lightning caused fires\n");
    std::filesystem::remove_all(folder);
}

TEST(FireDays, FiresBeforeTheFirstAndAfterTheLastValueOfAYearAreDiscarded)
{
    const auto folder = FreshFolder();
    OneDayRun r(0, 2);
    r.Value(5, 70).Value(6, 71);
    r.Fire(2).humanCount = 1;         // before the year's first value
    r.Fire(20).humanCount = 4;        // after its last value
    r.Fire(12, 1).lightningCount = 1; // a year without any weather
    const CClimAnalysis& run = r.Close();
    const FireDayCounts c = CountFireDays(run, AllCauses(), 0, 5, folder / "discards.dat", "Temp");
    EXPECT_EQ(c.nDays, 2);
    EXPECT_EQ(c.nFilled, 0);
    // 1 + 4 fires in 2000 and 1 in 2001.
    EXPECT_EQ(c.nDiscarded, 6);
    const std::string text = ReadAll(folder / "discards.dat");
    EXPECT_NE(text.find(" 6/ 2/2000\t1 human caused fires\n"), std::string::npos);
    EXPECT_NE(text.find(" 6/20/2000\t4 human caused fires\n"), std::string::npos);
    EXPECT_NE(text.find(" 6/12/2001\t1 lightning caused fires\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(FireDays, FilledValuesByVariable)
{
    struct Case
    {
        const char* name;
        int id;
        double before;
        double after;
        std::vector<double> expected;
    };
    // Day 2 is the only gap, so the middle expected value shows the fill rule: the rounded mean
    // for temperature, zero for both precipitation variables, the day before for wind speed.
    const std::vector<Case> cases = {
        {"temperature interpolates", 0, 60, 70, {60, 65, 70}},
        {"half up", 0, 62, 63, {62, 63, 63}},          // 62.5 -> 63
        {"negative half up", 0, -3, -2, {-3, -2, -2}}, // -2.5 -> -2
        {"precipitation amount keeps decimals", 8, 0.37, 0.12, {0.37, 0.0, 0.12}},
        {"precipitation duration", 9, 4, 6, {4, 0, 6}},
        {"wind speed repeats", 10, 8, 14, {8, 8, 14}},
    };
    const auto folder = FreshFolder();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OneDayRun r(c.id);
        r.Value(1, c.before).Value(3, c.after);
        const CClimAnalysis& run = r.Close();
        const FireDayCounts counts =
            CountFireDays(run, AllCauses(), 0, 5, folder / "discards.dat", "V");
        EXPECT_EQ(FillFireDayArrays(run, AllCauses(), 0, 5, counts).values, c.expected);
    }
    EXPECT_EQ(RoundHalfUp(62.5), 63.0);
    // Halves go towards positive infinity, unlike std::round, which would give -3 here.
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    std::filesystem::remove_all(folder);
}

TEST(FireDays, CauseChoiceAndThresholds)
{
    const auto folder = FreshFolder();
    OneDayRun r(0);
    for (int d = 1; d <= 6; ++d)
        r.Value(d, 50 + d);
    r.Fire(1).humanCount = 1;     // human only
    r.Fire(2).lightningCount = 3; // exactly the multiple-fire threshold
    r.Fire(3).lightningCount = 1;
    r.Fire(3).lightningSize = 10.0; // exactly the large-fire threshold
    r.Fire(4).lightningCount = 2;
    r.Fire(4).humanCount = 1;
    r.Fire(4).humanSize = 9.9;
    r.Fire(5).humanCount = 2; // no weather on day 8, human: never discarded under Lightning
    r.Fire(8).humanCount = 2;
    const CClimAnalysis& run = r.Close();

    struct Case
    {
        const char* name;
        bool lightning, human, all;
        int days, fire, large, multi, discarded;
    };
    // Lightning alone sees fires on days 2, 3 and 4, but day 4 then has only 2, below the
    // threshold of 3. Human alone sees days 1, 4 and 5, with 9.9 acres just under the large-fire
    // limit. The last column is the two human fires of day 8.
    const Case cases[] = {
        {"all", false, false, true, 6, 5, 1, 2, 2}, // day 4 has 3 fires in all
        {"lightning", true, false, false, 6, 3, 1, 1, 0},
        {"human", false, true, false, 6, 3, 0, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FireDayOptions o = AllCauses();
        o.lightning = c.lightning;
        o.human = c.human;
        // Must be overwritten too, since AllCauses() switches it on.
        o.all = c.all;
        const FireDayCounts n = CountFireDays(run, o, 0, 5, folder / "discards.dat", "T");
        EXPECT_EQ(n.nDays, c.days);
        EXPECT_EQ(n.nFireDays, c.fire);
        EXPECT_EQ(n.nLargeFireDays, c.large);
        EXPECT_EQ(n.nMultiFireDays, c.multi);
        EXPECT_EQ(n.nDiscarded, c.discarded);
    }
    std::filesystem::remove_all(folder);
}

TEST(FireDays, ConditionalArraysHoldOnlyFireDays)
{
    const auto folder = FreshFolder();
    OneDayRun r(0);
    for (int d = 1; d <= 5; ++d)
        r.Value(d, 40 + d);
    r.Fire(2).lightningCount = 4;
    r.Fire(4).lightningCount = 1;
    r.Fire(4).lightningSize = 50;
    const CClimAnalysis& run = r.Close();
    FireDayOptions o = AllCauses();
    o.conditional = true;
    const FireDayCounts n = CountFireDays(run, o, 0, 5, folder / "discards.dat", "T");
    const FireDayArrays a = FillFireDayArrays(run, o, 0, 5, n);
    // The ordinary arrays still hold every weather day; only the conditional ones shrink to the
    // two fire days.
    EXPECT_EQ(a.Days(), 5);
    // Days 2 and 4, from 40 + d. The flags below run parallel: day 4 is large by its 50 acres, day
    // 2 multiple by its 4 fires.
    EXPECT_EQ(a.lfdValues, (std::vector<double>{42, 44}));
    EXPECT_EQ(a.lfdFlags, (std::vector<double>{0, 1}));
    EXPECT_EQ(a.mfdFlags, (std::vector<double>{1, 0}));

    // Conditional without any fire day: zero arrays of every day's length.
    OneDayRun quiet(0);
    quiet.Value(1, 3).Value(2, 4);
    const CClimAnalysis& q = quiet.Close();
    const FireDayCounts none = CountFireDays(q, o, 0, 5, folder / "discards.dat", "T");
    const FireDayArrays z = FillFireDayArrays(q, o, 0, 5, none);
    // Two entries for the two weather days, holding zeros and not the values 3 and 4.
    EXPECT_EQ(z.lfdValues, (std::vector<double>{0, 0}));
    EXPECT_EQ(z.mfdFlags, (std::vector<double>{0, 0}));
    std::filesystem::remove_all(folder);
}

TEST(FireDays, UnwritableListStillCounts)
{
    OneDayRun r(0);
    r.Value(2, 50);
    r.Fire(1).humanCount = 1;
    const CClimAnalysis& run = r.Close();
    // Starts as true so that the false expected below can only come from the call.
    bool listed = true;
    const FireDayCounts c =
        CountFireDays(run, AllCauses(), 0, 5, "/nonexistent-folder/discards.dat", "T", &listed);
    EXPECT_FALSE(listed);
    EXPECT_EQ(c.nDays, 1);
    // The fire on day 1 comes before the first value on day 2, and it is counted even though its
    // line could not be written.
    EXPECT_EQ(c.nDiscarded, 1);
}
