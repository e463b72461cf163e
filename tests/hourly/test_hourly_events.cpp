// The hourly event search against a plain scan of every position, and the event engine on a
// hand-made station.
#include "hourly/HourlyEvents.h"
#include "platform/Headless.h"
#include "tests/hourly/hourly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using hourly::EventCriterion;

namespace
{
// Stands for an hour without a reading. NaN equals nothing, itself included, so gaps have to be
// tested with std::isnan and never with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The search written as the scan it describes: for every position, each row's N values in turn.
hourly::EventSearchResult BruteForce(const std::vector<const std::vector<double>*>& series,
                                     const std::vector<EventCriterion>& criteria,
                                     const std::vector<double>& thresholds, int n,
                                     const hourly::EventWindow& window)
{
    hourly::EventSearchResult r;
    // The series are taken to be of equal length, so the first one's size gives the positions for
    // all of them.
    const long positions = static_cast<long>(series[0]->size());
    for (long t = 0; t < positions; ++t)
    {
        // missingFlag covers the whole position: one row with a gap sets it, even when another row
        // still makes the position a hit.
        bool missingFlag = false;
        bool result = false;
        std::vector<double> shown(criteria.size());
        for (std::size_t k = 0; k < criteria.size(); ++k)
        {
            const EventCriterion& c = criteria[k];
            bool holds = true;
            bool missing = false;
            double acc = 0.0;
            double last = 0.0;
            for (int i = 0; i < n; ++i)
            {
                // A period that starts near the end of the series reaches past it. The hours
                // beyond count as missing, so the last n - 1 positions have a gap in every row.
                const long p = t + i;
                const double v = p < positions ? (*series[k])[p] : kNaN;
                if (std::isnan(v))
                {
                    missing = true;
                    break;
                }
                // For the Hourly category each hour must pass by itself. The loop goes on after a
                // failed hour because a later gap still has to be noticed, and because the value
                // shown is that of the period's last hour.
                last = v;
                if (c.category == EventCriterion::Avg || c.category == EventCriterion::Sum)
                    acc += v;
                else if (c.category == EventCriterion::Max)
                    acc = i == 0 ? v : std::max(acc, v);
                else if (c.category == EventCriterion::Min)
                    acc = i == 0 ? v : std::min(acc, v);
                else if (!hourly::CompareEvent(v, c.valueOp, thresholds[k]))
                    holds = false;
            }
            if (missing)
            {
                // A gap voids the row's whole period: the row fails and shows NaN, whatever the
                // hours before the gap added up to.
                missingFlag = true;
                holds = false;
                shown[k] = kNaN;
            }
            else if (c.category == EventCriterion::Hourly)
                shown[k] = last;
            else
            {
                if (c.category == EventCriterion::Avg)
                    acc /= n;
                // The other categories compare once, on the finished figure. With n = 2, readings
                // of -12 and -8 give an average of -10, and that is what meets the threshold.
                holds = hourly::CompareEvent(acc, c.valueOp, thresholds[k]);
                shown[k] = acc;
            }
            // Rows combine strictly from first to last with no precedence: A, AND B, OR C is (A
            // and B) or C. The first row's rowOp is ignored, 1 means OR, and other values act as
            // AND.
            result = k == 0 ? holds : (c.rowOp == 1 ? (result || holds) : (result && holds));
        }
        // A year takes kHoursPerYear positions, so the remainder divided by 24 is the day's index
        // within its year, counted from 0 for 1 January.
        const bool in = window.Contains(static_cast<int>((t % hourly::kHoursPerYear) / 24));
        r.rows = criteria.size();
        if (result)
        {
            // Hits are recorded whether or not the day lies in the window; the window limits just
            // the two counts, rejects and total. A position with a gap can still be a hit through
            // an OR row, and then it is no reject.
            r.hits.push_back(t);
            // The shown values are stored flat, one per criterion for each hit, in step with the
            // hits.
            r.shown.insert(r.shown.end(), shown.begin(), shown.end());
        }
        else if (missingFlag && in)
            ++r.rejects;
        if (in)
            ++r.total;
    }
    return r;
}

EventCriterion Row(int rowOp, int category, int op, double value)
{
    // The name and variable index are left for the caller to fill in. Searches that are handed
    // their thresholds separately pass 0 as the value here.
    EventCriterion c;
    c.rowOp = rowOp;
    c.category = category;
    c.valueOp = op;
    c.value = value;
    return c;
}

void ExpectSame(const hourly::EventSearchResult& a, const hourly::EventSearchResult& b)
{
    // The sizes must agree before the loop indexes both results. A failed ASSERT leaves just this
    // helper, so the calling test goes on to its next case.
    ASSERT_EQ(a.hits.size(), b.hits.size());
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.rejects, b.rejects);
    for (std::size_t i = 0; i < a.hits.size(); ++i)
    {
        ASSERT_EQ(a.hits[i], b.hits[i]);
        for (std::size_t k = 0; k < b.rows; ++k)
        {
            const double x = a.Shown(i, k);
            const double y = b.Shown(i, k);
            // NaN never compares equal, so a gap in the expected result is matched by asking for a
            // gap in the other one.
            if (std::isnan(y))
                EXPECT_TRUE(std::isnan(x));
            else
                EXPECT_DOUBLE_EQ(x, y);
        }
    }
}
} // namespace

// Two years of random hourly values with gaps, negative values and repeated levels (so that
// "=" and the extremes have ties), searched under a table of definitions.
TEST(HourlyEventSearch, MatchesAPlainScanOfEveryPosition)
{
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may give other numbers elsewhere, which does no harm, as both searches read the same data.
    std::mt19937 random(20260101);
    const long positions = 2L * hourly::kHoursPerYear;
    std::vector<double> a(static_cast<std::size_t>(positions));
    std::vector<double> b(a.size());
    std::uniform_int_distribution<int> level(-10, 30);
    std::uniform_real_distribution<double> rain(0.0, 1.0);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // About one hour in 23 is a gap. Whole numbers from -10 to 30 recur often and compare
        // exactly, which the Equal cases need.
        a[i] = (random() % 23 == 0) ? kNaN : level(random);
        const double r = rain(random);
        // About 70 percent of the readings are 0.0 and the others lie between 0.70 and 1.00, so
        // long dry runs alternate with sums that pass their thresholds.
        b[i] = (random() % 31 == 0) ? kNaN : (r < 0.7 ? 0.0 : std::round(r * 100) / 100);
    }
    // This window runs from 1 November to 31 January, so its end comes before its start in the
    // calendar and it has to wrap around the new year.
    hourly::EventWindow cross;
    cross.startMonth = 11, cross.startDay = 1, cross.endMonth = 1, cross.endDay = 31;
    const hourly::EventWindow all;

    struct Case
    {
        // The thresholds run parallel to the rows, one each, and are what the search compares
        // with; the rows' own values stay 0. The window points at one of the two locals above.
        std::vector<EventCriterion> rows;
        std::vector<double> thresholds;
        int hours;
        const hourly::EventWindow* window;
    };
    using E = EventCriterion;
    const Case cases[] = {
        {{Row(0, E::Avg, E::Greater, 0)}, {12.0}, 1, &all},
        {{Row(0, E::Sum, E::GreaterEqual, 0)}, {0.5}, 6, &all},
        {{Row(0, E::Max, E::Greater, 0), Row(0, E::Sum, E::GreaterEqual, 0)}, {25, 0.3}, 6, &all},
        {{Row(0, E::Min, E::Less, 0), Row(1, E::Hourly, E::Equal, 0)}, {-5, 0.0}, 3, &cross},
        {{Row(0, E::Hourly, E::GreaterEqual, 0)}, {0.0}, 24, &cross},
        {{Row(0, E::Avg, E::LessEqual, 0), Row(0, E::Max, E::Equal, 0),
          Row(1, E::Sum, E::Greater, 0)},
         {5, 20, 1.5},
         12,
         &all},
        {{Row(0, E::Min, E::Equal, 0)}, {-10}, 2, &cross},
    };
    for (const Case& c : cases)
    {
        // Rows alternate between the two variables, so definitions of several rows mix series
        // whose gaps fall at different hours.
        std::vector<const std::vector<double>*> series;
        for (std::size_t k = 0; k < c.rows.size(); ++k)
            series.push_back(k % 2 == 0 ? &a : &b);
        // Row 1 of the three-row case reads the first variable again.
        if (c.rows.size() == 3)
            series[1] = &a;
        const auto fast = hourly::SearchEvents(series, c.rows, c.thresholds, c.hours, *c.window);
        const auto slow = BruteForce(series, c.rows, c.thresholds, c.hours, *c.window);
        SCOPED_TRACE(::testing::Message() << c.rows.size() << " rows, " << c.hours << " hours");
        // Guards against a window that covers no position, where two empty results would agree
        // without proving anything.
        EXPECT_GT(slow.total, 0);
        ExpectSame(fast, slow);
    }
}

TEST(HourlyEventSearch, SubZeroValuesAreDataNotGaps)
{
    // One year with two readings in it. Position 100 alone has both its hours; 99 and 101 each
    // touch one reading and one gap, so every other position is a reject.
    std::vector<double> t(hourly::kHoursPerYear, kNaN);
    t[100] = -12.0;
    t[101] = -8.0;
    const auto r =
        hourly::SearchEvents({&t}, {Row(0, EventCriterion::Avg, EventCriterion::Less, 0)}, {-5.0},
                             2, hourly::EventWindow());
    ASSERT_EQ(r.hits.size(), 1u);
    EXPECT_EQ(r.hits[0], 100);
    EXPECT_DOUBLE_EQ(r.Shown(0, 0), -10.0);
    EXPECT_EQ(r.total, hourly::kHoursPerYear);
    EXPECT_EQ(r.rejects, hourly::kHoursPerYear - 1);
}

TEST(HourlyEventSearch, PercentileThresholdUsesTheTruncatedIndex)
{
    std::vector<double> values;
    for (int i = 1000; i >= 1; --i)
        values.push_back(i - 500); // -499 .. 500, negatives included
    // The gap must not count as a value: the 100th percentile below is still the largest reading,
    // 500.
    values.push_back(kNaN);
    // The 90th percentile of 1000 values is the 901st smallest.
    EXPECT_DOUBLE_EQ(hourly::PercentileThreshold(values, 90), 401.0);
    // At 100 percent the truncated index would be 1000, one past the last of the 1000 sorted
    // values, so the result has to stay at the last one. A series of nothing but gaps gives 0.
    EXPECT_DOUBLE_EQ(hourly::PercentileThreshold(values, 100), 500.0);
    EXPECT_DOUBLE_EQ(hourly::PercentileThreshold({kNaN}, 50), 0.0);
}

TEST(HourlyEventSearch, PositionsAreDatedOnTheYearsOwnCalendar)
{
    // Every year takes 366 days of positions, leap year or not. Index 59 is kept for 29 February,
    // so 1 March has index 60 in 2019 as well, and 2020 starts at kHoursPerYear.
    struct Case
    {
        long position;
        int year, month, day, hour;
    } cases[] = {
        {58 * 24 + 5, 2019, 2, 28, 5},                         // 28 February 05:00 of a common year
        {60 * 24, 2019, 3, 1, 0},                              // index 60 is 1 March
        {hourly::kHoursPerYear + 59 * 24 + 3, 2020, 2, 29, 3}, // leap year's own 29 February
        {hourly::kHoursPerYear + 365 * 24 + 23, 2020, 12, 31, 23},
    };
    for (const Case& c : cases)
    {
        int y = 0, m = 0, d = 0, h = 0;
        hourly::PositionDate(c.position, 2019, y, m, d, h);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(h, c.hour);
    }
}

// A database of the running test's own with station 100001, under a fixed clock.
class HourlyEventEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is set before anything else runs, so nothing that asks for the time depends on
        // when the test is run.
        headless.services.SetNow(1700000000);
        folder = climfixture::FreshFolder(
            std::string("hourly_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The report names its database after this file: "Events" in the expected text comes from
        // here.
        db.Open(folder / "Events.cvr");
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "100001", "HAND STATION");
    }
    void TearDown() override
    {
        // The database is closed before its folder goes, since Windows refuses to delete a file
        // that is still open.
        db.Close();
        std::filesystem::remove_all(folder);
    }

    // Declared first, so it is set up before the database and destroyed after it.
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
};

// The engine on a station: the cube, the report's definition, hits with NA and the counts.
TEST_F(HourlyEventEngine, ReportOfAStation)
{
    {
        CStatement s = hourlyfixture::PrepareInsert(db);
        for (int h = 0; h < 24; ++h)
        {
            // The wind speed equals the hour, so the maximum of a period is simply its last hour,
            // which makes the expected column easy to check.
            hourlyfixture::Reading r;
            r.y = 2019, r.m = 2, r.d = 28, r.h = h, r.temp = h - 5, r.rh = 50, r.ws = h;
            r.hourlyPrecip = h < 3 ? std::optional<double>() : std::optional<double>(0.25);
            hourlyfixture::Add(s, "100001", r);
        }
        ClimWorkingSet ws;
        ws.key = "100001";
        ws.startYear = ws.endYear = 2019;
        hourly::CDiurnalAnalysis2 engine;
        // The variables loaded here are the ones the criteria below refer to through varIndex.
        ASSERT_EQ(engine.Run(db, ws, {41, 10}), 0);
        EXPECT_EQ(engine.m_nFirstYear, 2019);
        EXPECT_EQ(engine.m_nYears, 1);

        // Four times 0.25 is exactly 1.0 in binary, so the >= comparison does not hang on
        // rounding.
        EventCriterion rain = Row(0, EventCriterion::Sum, EventCriterion::GreaterEqual, 1.0);
        rain.name = "Hourly Precipitation";
        rain.varIndex = 41;
        EventCriterion wind = Row(1, EventCriterion::Max, EventCriterion::Greater, 20);
        // The trailing blanks are deliberate: the definition in the report must read "Max(Wind
        // Speed)" without them.
        wind.name = "Wind Speed  ";
        wind.varIndex = 10;
        std::array<std::string, kVariableSlots> users;
        const std::string text =
            engine.FormatEventReport({rain, wind}, 4, db.GetDatabaseName(), users);
        EXPECT_NE(text.find("Corvath Event Locator Report\n   Listing of Selected Events\n   "
                            "using database: Events\n\n\nEvent Definition:\n    Sum(Hourly "
                            "Precipitation) >= 1.00\n    OR Max(Wind Speed) > 20.00\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\n         4-Hour Periods\n\nDATE             HrRa   Wind\n"),
                  std::string::npos)
            << text;
        // Hours 0..2 miss their rain, so windows from 00:00 to 02:00 cannot hit by rain; from
        // 03:00 to 20:00 four readings of 0.25 make 1.00.
        EXPECT_EQ(text.find("02/28/2019:0200"), std::string::npos);
        // The period from 03:00 covers hours 3 to 6: rain 4 x 0.25 and a highest wind of 6.
        EXPECT_NE(text.find("02/28/2019:0300   1.00   6.00\n"), std::string::npos) << text;
        // The blank line after this row shows that 20:00 is the last hit listed.
        EXPECT_NE(text.find("02/28/2019:2000   1.00  23.00\n\n"), std::string::npos) << text;
        // 21:00 reaches into 1 March, where both variables are missing: a reject.
        EXPECT_EQ(text.find("02/28/2019:2100"), std::string::npos);
        // Starts from 03:00 to 20:00 make 18 hits. The total is 366 x 24 = 8784 although 2019 is a
        // common year, and the other 8766 positions each miss a reading in some row.
        EXPECT_NE(text.find("\n18 hits out of 8784\n"), std::string::npos) << text;
        EXPECT_NE(text.find("8766 rejects for no/missing observations\n"), std::string::npos);
    }
}

// The rain of an hourly search is each hour's rain: at a station whose rows also hold a large
// 24-hour or gauge amount (PPTAMT), a search for more than 0.05 in an hour finds the wet hours
// only, and the duration counts them.
TEST_F(HourlyEventEngine, RainIsTheHoursRain)
{
    {
        CStatement s = hourlyfixture::PrepareInsert(db);
        // The running amount starts at 5.0 and ends near 5.3, above the 0.05 threshold at all 48
        // hours. A search that read it as the hour's rain would find far more than three hits.
        double total = 5.0;
        for (int k = 0; k < 48; ++k)
        {
            hourlyfixture::Reading r;
            r.y = 2019, r.m = 7, r.d = 1 + k / 24, r.h = k % 24, r.temp = 70, r.rh = 50, r.ws = 3;
            const bool wet = k >= 10 && k <= 12;
            r.hourlyPrecip = wet ? 0.10 : 0.0;
            total += *r.hourlyPrecip;
            r.pptamt = total;
            hourlyfixture::Add(s, "100001", r);
        }
        ClimWorkingSet ws;
        ws.key = "100001";
        ws.startYear = ws.endYear = 2019;
        hourly::CDiurnalAnalysis2 engine;
        ASSERT_EQ(engine.Run(db, ws, {8, 9}), 0);
        EventCriterion rain = Row(0, EventCriterion::Sum, EventCriterion::Greater, 0.05);
        rain.name = "Precipitation Amount";
        rain.varIndex = 8;
        // The test sets no duration in its readings, yet a wet hour is expected to show 1.00 for
        // it.
        EventCriterion hours = Row(2, EventCriterion::Sum, EventCriterion::GreaterEqual, 1.0);
        hours.name = "Precipitation Duration";
        hours.varIndex = 9;
        std::array<std::string, kVariableSlots> users;
        const std::string text =
            engine.FormatEventReport({rain, hours}, 1, db.GetDatabaseName(), users);
        EXPECT_NE(text.find("07/01/2019:1000   0.10   1.00\n"), std::string::npos) << text;
        // The newline in front of the count keeps 13 or 43 hits from passing as 3.
        EXPECT_NE(text.find("\n3 hits out of"), std::string::npos) << text;
    }
}
