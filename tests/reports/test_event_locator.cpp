// The daily event locator: the window search against a plain brute-force search on made-up
// runs, the percentile thresholds, the report, the grid checks and the stored criteria.
#include "reports/EventLocator.h"

#include "engine/WeatherFunctions.h"
#include "reports/SqlText.h"
#include "reports/TermAnalysis.h"
#include "reports/TermDates.h"
#include "tests/reports/support_reports.h"
#include "tests/support/demo_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <sstream>

namespace
{
using reports::EventCriterion;
using reports::EventSeries;

// A calendar date: year, month, day.
using Day = std::array<int, 3>;

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

Day NextDay(Day d)
{
    static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = d[1] == 2 && IsLeap(d[0]) ? 29 : length[d[1] - 1];
    if (++d[2] > last)
    {
        d[2] = 1;
        if (++d[1] > 12)
        {
            d[1] = 1;
            ++d[0];
        }
    }
    return d;
}

// The daily values of ids 0 (temperature), 8 (precipitation) and 20 by calendar date over the
// working set's years, with about one day in twelve missing.
using Truth = std::map<int, std::map<Day, double>>;

// A run made by hand from the daily values, filled as the daily pass fills it: each date's value
// goes to the period of its month and day in its own calendar year.
std::unique_ptr<CClimAnalysis> MadeRun(const ClimWorkingSet& ws, unsigned seed, Truth& truth)
{
    auto run = std::make_unique<CClimAnalysis>(nullptr);
    run->PrepareResults({0, 8, 20}, ws);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> temp(40.0, 100.0), rain(0.0, 1.0), u(0.0, 1.0);
    truth.clear();
    for (Day d{ws.startYear, 1, 1}; d[0] <= ws.endYear; d = NextDay(d))
    {
        const int p = run->GetPeriodIndex(d[1], d[2]);
        auto add = [&](int id, double value)
        {
            truth[id][d] = value;
            if (p >= 0)
                run->AddResultValue(id, p, d[0], value);
        };
        if (u(random) > 0.08)
            add(0, std::round(temp(random)));
        if (u(random) > 0.08)
            add(8, u(random) < 0.6 ? 0.0 : std::round(rain(random) * 100) / 100);
        if (u(random) > 0.02)
            add(20, std::round(temp(random) / 2));
    }
    run->CloseResults();
    return run;
}

ClimWorkingSet Window(const char* startMonth, int startDay, const char* endMonth, int endDay)
{
    ClimWorkingSet ws;
    ws.key = "TEST01";
    ws.startYear = 1995; // 1996 and 2000 are leap years
    ws.endYear = 2000;
    ws.startMonth = startMonth;
    ws.startDay = startDay;
    ws.endMonth = endMonth;
    ws.endDay = endDay;
    ws.periodLength = "1";
    return ws;
}

EventCriterion Row(int rowOp, int id, int category, int op, double value, int type = 0)
{
    EventCriterion c;
    c.name = id == 0 ? "Temperature" : "Precipitation Amount";
    c.rowOp = rowOp;
    c.varID = id;
    c.category = category;
    c.valueOp = op;
    c.value = value;
    c.valueType = type;
    return c;
}

struct Found
{
    std::vector<Day> hits;
    std::vector<std::vector<double>> shown;
    long windows = 0, rejects = 0;
};

// The seasons of the working set as runs of calendar dates, walked one real day after another
// from the window's first day to its last (into the next year when the window runs across the
// new year), keeping the days of the working set's years. 29 February is no day of its own: the
// one-day periods lie on a 365-day calendar, so its value joins 28 February's.
std::vector<std::vector<Day>> Seasons(const ClimWorkingSet& ws)
{
    const int sm = MonthFromName(ws.startMonth), em = MonthFromName(ws.endMonth);
    const bool acrossNewYear = em * 100 + ws.endDay < sm * 100 + ws.startDay;
    std::vector<std::vector<Day>> seasons;
    for (int y = acrossNewYear ? ws.startYear - 1 : ws.startYear; y <= ws.endYear; ++y)
    {
        std::vector<Day> days;
        const Day last{acrossNewYear ? y + 1 : y, em, ws.endDay};
        for (Day d{y, sm, ws.startDay}; d <= last; d = NextDay(d))
            if (d[0] >= ws.startYear && d[0] <= ws.endYear && !(d[1] == 2 && d[2] == 29))
                days.push_back(d);
        if (!days.empty())
            seasons.push_back(days);
    }
    return seasons;
}

// The value of a variable on a day of the seasons (NaN when it has none).
double ValueOn(const Truth& truth, int id, const Day& d)
{
    const auto& values = truth.at(id);
    double sum = 0;
    int n = 0;
    for (const Day& x : {d, Day{d[0], 2, 29}})
    {
        if (x != d && !(d[1] == 2 && d[2] == 28))
            continue;
        if (const auto it = values.find(x); it != values.end())
        {
            sum += it->second;
            ++n;
        }
    }
    return n > 0 ? sum / n : std::numeric_limits<double>::quiet_NaN();
}

// Judges every window of every season the obvious way.
Found BruteForce(const Truth& truth, const ClimWorkingSet& ws,
                 const std::vector<EventCriterion>& rows, const std::vector<double>& thresholds,
                 int n)
{
    Found f;
    auto cmp = [](double x, int op, double t) {
        return op == 0 ? x == t : op == 1 ? x <= t : op == 2 ? x >= t : op == 3 ? x < t : x > t;
    };
    for (const std::vector<Day>& season : Seasons(ws))
        for (std::size_t s = 0; s + n <= season.size();)
        {
            std::vector<bool> pass;
            std::vector<double> shown;
            bool missing = false;
            for (std::size_t i = 0; i < rows.size(); ++i)
            {
                std::vector<double> days;
                bool gap = false;
                for (int j = 0; j < n && !gap; ++j)
                {
                    const double v = ValueOn(truth, rows[i].varID, season[s + j]);
                    if (std::isnan(v))
                        gap = true;
                    else
                        days.push_back(v);
                }
                missing = missing || gap;
                double p = 0;
                switch (rows[i].category)
                {
                case 0:
                case 1:
                    for (double d : days)
                        p += d;
                    break;
                case 2:
                    p = days.empty() ? 0 : *std::max_element(days.begin(), days.end());
                    break;
                case 3:
                    p = days.empty() ? 0 : *std::min_element(days.begin(), days.end());
                    break;
                default:
                    p = days.empty() ? 0 : days.back();
                }
                bool ok = !gap;
                if (ok && rows[i].category == 4)
                    for (double d : days)
                        ok = ok && cmp(d, rows[i].valueOp, thresholds[i]);
                else if (ok)
                {
                    if (rows[i].category == 0)
                        p /= n;
                    ok = cmp(p, rows[i].valueOp, thresholds[i]);
                }
                pass.push_back(ok);
                shown.push_back(p);
            }
            bool hit = pass[0];
            for (std::size_t i = 1; i < rows.size(); ++i)
                hit = rows[i].rowOp == 1 ? (hit || pass[i]) : (hit && pass[i]);
            ++f.windows;
            if (hit)
            {
                f.hits.push_back(season[s]);
                f.shown.push_back(shown);
                s += n;
            }
            else
            {
                f.rejects += missing ? 1 : 0;
                ++s;
            }
        }
    return f;
}

// The value at a percentile of every day's value in the seasons.
double NthOfSeasons(const Truth& truth, const ClimWorkingSet& ws, int id, double percentile)
{
    std::vector<double> all;
    for (const auto& season : Seasons(ws))
        for (const Day& d : season)
            if (const double v = ValueOn(truth, id, d); !std::isnan(v))
                all.push_back(v);
    std::sort(all.begin(), all.end());
    const auto k = static_cast<std::size_t>(percentile / 100.0 * static_cast<double>(all.size()));
    return all[std::min(k, all.size() - 1)];
}

// The k-th smallest observed value, counted independently of the search code.
double NthObserved(const CClimAnalysis& run, int id, double percentile)
{
    std::vector<double> all;
    for (const CPeriodBin& bin : run.Bins(id))
        for (int y = 0; y < bin.GetYears(); ++y)
        {
            double m = 0;
            if (bin.YearMean(y, m))
                all.push_back(m);
        }
    std::sort(all.begin(), all.end());
    const auto k = static_cast<std::size_t>(percentile / 100.0 * static_cast<double>(all.size()));
    return all[std::min(k, all.size() - 1)];
}

struct SearchCase
{
    const char* what;
    ClimWorkingSet window;
    std::vector<EventCriterion> rows;
    int days;
};

TEST(EventSearch, MatchesASearchOverCalendarDates)
{
    const ClimWorkingSet summer = Window("June", 1, "September", 30);
    const ClimWorkingSet winter = Window("November", 15, "February", 28);
    const ClimWorkingSet yearEnd = Window("December", 20, "January", 10);
    const std::vector<SearchCase> cases = {
        {"one day max", summer, {Row(0, 0, 2, 2, 90)}, 1},
        {"3-day sum of rain", summer, {Row(0, 8, 1, 2, 1.0)}, 3},
        {"AND then OR, left to right",
         summer,
         {Row(0, 0, 0, 4, 70), Row(0, 8, 1, 1, 0.2), Row(1, 0, 3, 2, 60)},
         4},
        {"daily above", summer, {Row(0, 0, 4, 4, 55)}, 3},
        {"percentiles, 10 days",
         summer,
         {Row(0, 0, 2, 2, 90, 1), Row(0, 8, 1, 3, 50, 1), Row(1, 20, 0, 2, 40)},
         10},
        {"across the year end", winter, {Row(0, 0, 0, 1, 75), Row(1, 8, 2, 2, 0.8)}, 5},
        {"equal to a value", winter, {Row(0, 8, 3, 0, 0.0)}, 2},
        {"percentile across the year end", winter, {Row(0, 0, 2, 2, 85, 1)}, 3},
        {"a short window over the new year", yearEnd, {Row(0, 0, 0, 2, 68)}, 4},
    };
    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Truth truth;
        const auto run = MadeRun(c.window, 7u + static_cast<unsigned>(c.days), truth);
        std::vector<EventSeries> series;
        std::vector<const EventSeries*> pointers;
        std::vector<double> thresholds;
        for (const EventCriterion& r : c.rows)
            series.push_back(reports::SeriesFromRun(*run, r.varID));
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            pointers.push_back(&series[i]);
            thresholds.push_back(
                c.rows[i].valueType == 1
                    ? NthOfSeasons(truth, c.window, c.rows[i].varID, c.rows[i].value)
                    : c.rows[i].value);
        }
        const auto got = reports::SearchEventWindows(pointers, c.rows, thresholds, c.days);
        const Found want = BruteForce(truth, c.window, c.rows, thresholds, c.days);
        ASSERT_EQ(got.hits.size(), want.hits.size());
        EXPECT_GT(want.hits.size(), 0u);
        for (std::size_t h = 0; h < want.hits.size(); ++h)
        {
            const reports::EventDate& date = series[0].dates[got.hits[h].day];
            EXPECT_EQ((Day{date.year, date.month, date.day}), want.hits[h]) << "hit " << h;
            for (std::size_t i = 0; i < c.rows.size(); ++i)
            {
                if (c.rows[i].category != 4) // Daily shows the last day read
                {
                    EXPECT_NEAR(got.hits[h].shown[i], want.shown[h][i], 1e-9);
                }
            }
        }
        EXPECT_EQ(got.windows, want.windows);
        EXPECT_EQ(got.rejects, want.rejects);
    }
}

// Hand-made series of one season: the small cases the rules name.
EventSeries Line(std::vector<double> v)
{
    EventSeries s;
    s.dates.resize(v.size());
    s.seasonStarts = {0};
    s.values = std::move(v);
    return s;
}

TEST(EventSearch, HandCases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        SCOPED_TRACE("a hit skips its window: a 3-day hit on period 4 resumes on period 7");
        const EventSeries s = Line({0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 0});
        const auto r = reports::SearchEventWindows({&s}, {Row(0, 0, 3, 2, 5)}, {5}, 3);
        ASSERT_EQ(r.hits.size(), 2u);
        EXPECT_EQ(r.hits[0].day, 4u);
        EXPECT_EQ(r.hits[1].day, 7u);
        EXPECT_EQ(r.windows, 4 + 1 + 1); // starts 0..3, 4 and 7; 10 has no room
    }
    {
        SCOPED_TRACE("an OR row stopped by a missing day does not spoil a hit");
        const EventSeries a = Line({10, 10, 10});
        const EventSeries b = Line({1, nan, 3});
        const auto r = reports::SearchEventWindows(
            {&a, &b}, {Row(0, 0, 1, 2, 30), Row(1, 8, 1, 2, 0)}, {30, 0}, 3);
        ASSERT_EQ(r.hits.size(), 1u);
        EXPECT_EQ(r.hits[0].shown[1], 1.0); // the partial sum reached
        EXPECT_EQ(r.rejects, 0);
    }
    {
        SCOPED_TRACE("a season shorter than the window gives no windows");
        const EventSeries s = Line({1, 2});
        const auto r = reports::SearchEventWindows({&s}, {Row(0, 0, 1, 2, 0)}, {0}, 3);
        EXPECT_EQ(r.windows, 0);
    }
    {
        SCOPED_TRACE("no window reaches from one season into the next");
        EventSeries s = Line({5, 5, 5, 5, 5});
        s.seasonStarts = {0, 2};
        const auto r = reports::SearchEventWindows({&s}, {Row(0, 0, 3, 2, 5)}, {5}, 3);
        ASSERT_EQ(r.hits.size(), 1u);
        EXPECT_EQ(r.hits[0].day, 2u);
        EXPECT_EQ(r.windows, 1);
    }
}

TEST(EventSearch, PercentileIndex)
{
    std::vector<double> values;
    for (int i = 200; i >= 1; --i)
        values.push_back(i);
    EXPECT_EQ(reports::EventPercentile(values, 90), 181.0); // index 180
    EXPECT_EQ(reports::EventPercentile(values, 100), 200.0);
    EXPECT_EQ(reports::EventPercentile(values, -5), 1.0);
    std::vector<double> none;
    EXPECT_EQ(reports::EventPercentile(none, 50), 0.0);
}

TEST(EventRows, Validation)
{
    const std::vector<reports::EventVariable> vars = {{0, "Temperature", "Temp"},
                                                      {8, "Precipitation Amount", "Rain"}};
    const reports::EventRowText good{"", "Temperature", "Max", ">=", "90", "Value"};
    struct Case
    {
        std::vector<reports::EventRowText> rows;
        int days;
        std::string message;
    };
    auto with = [&](auto change)
    {
        reports::EventRowText r = good;
        change(r);
        return r;
    };
    const std::vector<Case> cases = {
        {{}, 1, "Error: No filter specified."},
        {{good, with([](auto& r) { r.op = ""; })},
         1,
         "ERROR: Row 2 requires an AND or OR operator."},
        {{with([](auto& r) { r.variable = ""; })}, 1, "Error: Line 1, no variable selected."},
        {{with([](auto& r) { r.variable = "Wind"; })},
         1,
         "Error: Line 1, unrecognized variable name."},
        {{with([](auto& r) { r.category = ""; })},
         3,
         "Error: Line 1, no category selected.\n(Only necessary for multiple day periods.)"},
        {{with([](auto& r) { r.category = "max"; })}, 1, "Error: Line 1, unrecognized category."},
        {{with([](auto& r) { r.valueOp = ""; })},
         1,
         "Error: Line 1, no variable operator selected."},
        {{with([](auto& r) { r.valueOp = "=>"; })},
         1,
         "Error: Line 1, unrecognized variable operator."},
        {{with([](auto& r) { r.valueType = ""; })}, 1, "Error: Line 1, no value type selected."},
        {{with([](auto& r) { r.valueType = "Pct"; })},
         1,
         "Error: Line 1, unrecognized value type."},
        {{good, with([](auto& r) { r.op = "AND", r.value = "12abc"; })},
         1,
         "Error: Line 2, Value \"12abc\" is not a number."},
        // A percentile is one from 0 to 100 (150 made the threshold the largest value).
        {{with([](auto& r) { r.value = "150", r.valueType = "Percentile"; })},
         1,
         "Error: Line 1, Value 150 is outside 0 to 100. A percentile is a number from 0 to 100."},
        {{with([](auto& r) { r.value = "-0.5", r.valueType = "Percentile"; })},
         1,
         "Error: Line 1, Value -0.5 is outside 0 to 100. A percentile is a number from 0 to 100."},
    };
    for (const Case& c : cases)
    {
        std::vector<EventCriterion> built;
        EXPECT_EQ(reports::ValidateEventRows(c.rows, c.days, vars, built), c.message);
        EXPECT_TRUE(built.empty());
    }
    std::vector<EventCriterion> built;
    const std::vector<reports::EventRowText> rows = {
        with([](auto& r) { r.category = ""; }),
        {"OR", "Precipitation Amount", "Sum", "<", "0.5", "Percentile"}};
    ASSERT_EQ(reports::ValidateEventRows(rows, 1, vars, built), "");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].category, EventCriterion::Avg); // empty on a one-day period
    EXPECT_EQ(built[1].rowOp, 1);
    EXPECT_EQ(built[1].varID, 8);
    EXPECT_EQ(built[1].category, EventCriterion::Sum);
    EXPECT_EQ(built[1].valueOp, EventCriterion::Less);
    EXPECT_EQ(built[1].valueType, 1);
    EXPECT_EQ(reports::EventRunDescription(built, vars), "Event Loc.: Temp, Rain");
    const auto options = reports::EventReportOptions(built);
    ASSERT_EQ(options.size(), 12u);
    EXPECT_EQ(options[0].value, " ");
    EXPECT_EQ(options[2].value, "Avg");
    EXPECT_EQ(options[6].value, "OR");
    EXPECT_EQ(options[10].value, "    0.50");
}

// A Value cell is read as a whole: text that is no finite number is refused (by OK and by Set As
// Default alike), an empty cell too (never 0), and a stored value left as its cell shows it stays
// exact.
TEST(EventRows, ValuesAreReadWholeAndAStoredValueLeftAsShownStaysExact)
{
    reports::EventRowText stored{"", "Temperature", "Max", ">=", "0.13", "Value"};
    stored.shownValue = "0.13";
    stored.storedValue = 0.125;
    struct Case
    {
        std::string typed;
        bool taken;
        double value;
    };
    const Case cases[] = {{"0.13", true, 0.125}, {" 0.5 ", true, 0.5}, {"", false, 0},
                          {"12abc", false, 0},   {"0x10", false, 0},   {"1e400", false, 0},
                          {"NaN", false, 0},     {"abc", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        reports::EventRowText row = stored;
        row.value = c.typed;
        double value = -1;
        EXPECT_EQ(reports::ReadCriteriaValue(row, value), c.taken);
        if (c.taken)
        {
            EXPECT_EQ(value, c.value);
        }
        const std::string problem = reports::CheckCriteriaValues({stored, row});
        EXPECT_EQ(problem, c.taken            ? ""
                           : c.typed.empty() ? "Error: Line 2, Value is empty. Enter a number."
                                             : "Error: Line 2, Value \"" + c.typed +
                                                   "\" is not a number.");
    }
}

// Set As Default refuses a percentile beyond 0 to 100 as OK does; 0 and 100 are percentiles.
TEST(EventRows, DefaultsTakeNoPercentileBeyondAHundred)
{
    reports::EventRowText row{"", "Temperature", "Max", ">=", "100", "Percentile"};
    EXPECT_EQ(reports::CheckCriteriaValues({row}), "");
    row.value = "0";
    EXPECT_EQ(reports::CheckCriteriaValues({row}), "");
    row.value = "100.5";
    EXPECT_EQ(reports::CheckCriteriaValues({row}), "Error: Line 1, Value 100.5 is outside 0 to "
                                                   "100. A percentile is a number from 0 to 100.");
    row.valueType = "Value";
    EXPECT_EQ(reports::CheckCriteriaValues({row}), "");
}

using EventStore = reportfixture::ReportDatabase;

TEST_F(EventStore, SavedRowsAndDefaults)
{
    // The created table holds the one default row.
    int days = 0;
    auto defaults = reports::LoadEventRows(db, "######", days);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(days, 2);
    EXPECT_EQ(defaults[0].variable, "Precipitation Amount");
    EXPECT_EQ(defaults[0].category, "Sum");
    EXPECT_EQ(defaults[0].valueOp, ">=");
    EXPECT_EQ(defaults[0].valueType, "Value");

    const auto vars = reports::LoadEventVariables(db, 0);
    std::vector<EventCriterion> rows = {Row(0, 0, 4, 4, 80), Row(1, 8, 1, 2, 1.5, 1)};
    const std::string key = "SIG - O'Neil group"; // a quote in the key is data
    reports::SaveEventCriteria(db, key, rows, 7);
    reports::SaveEventCriteria(db, key, rows, 7); // replaces, never appends
    days = 0;
    const auto back = reports::LoadEventRows(db, key, days);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(days, 7);
    EXPECT_EQ(back[0].category, "Daily");
    EXPECT_EQ(back[1].op, "OR");
    EXPECT_EQ(back[1].valueType, "Percentile");
    std::vector<EventCriterion> again;
    ASSERT_EQ(reports::ValidateEventRows(back, days, vars, again), "");
    EXPECT_EQ(again[1].value, 1.5);

    // Defaults keep what was typed; an empty category comes back as Daily.
    auto typed = back;
    typed[0].category = "";
    reports::SaveDefaultEventRows(db, typed, 3, vars);
    defaults = reports::LoadEventRows(db, "######", days);
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(days, 3);
    EXPECT_EQ(defaults[0].category, "Daily");
    EXPECT_EQ(reports::LoadEventRows(db, key, days).size(), 2u); // the station's rows stay
}

TEST_F(EventStore, ReportOfARun)
{
    db.ExecuteSQL("UPDATE [cvrDescription] SET [PeriodLength] = '1'");
    RunIds({0, 8});
    std::vector<EventCriterion> rows = {Row(0, 0, 2, 2, 90, 1), Row(0, 8, 1, 1, 0.5)};
    const std::string path = reports::LocateEvents(*analysis, rows, 3);
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Events");
    const std::string text = reportfixture::ReadAll(path);
    EXPECT_EQ(text.rfind("Corvath Event Locator Report\n   Listing of Selected Events\n", 0), 0u);
    const double p90 = NthObserved(*analysis, 0, 90);
    EXPECT_NE(text.find(reports::Format("    Max(Temperature) >= 90.00 Percentile (%.2f)\n", p90)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    AND Sum(Precipitation Amount) <= 0.50\n"), std::string::npos);
    EXPECT_NE(text.find("\n         3-Day Periods\n\nDATE         Temp   Rain\n"
                        "--------------------------\n"),
              std::string::npos)
        << text;
    // Every hit line is a date of the window followed by the two window values.
    std::istringstream lines(text.substr(text.find("\nDATE ") + 1));
    const std::regex hitLine(R"(\d\d/\d\d/200[1-3]  [ \d]{3}\.\d\d [ \d]{3}\.\d\d)");
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    int hits = 0;
    while (std::getline(lines, line) && !line.empty())
    {
        EXPECT_TRUE(std::regex_match(line, hitLine)) << line;
        ++hits;
    }
    EXPECT_GT(hits, 0);
    EXPECT_NE(text.find(reports::Format("\n%d hits out of ", hits)), std::string::npos);
    EXPECT_NE(text.find(" hits out of "), std::string::npos);
    EXPECT_NE(text.find(" rejects for no/missing observations\n"), std::string::npos);
    std::filesystem::remove(path);
}

// The demo's TANBARK over the winters of 2000-2010 (1 November to 28 February): 3-day windows
// with Sum(Precipitation Amount) >= 2.00 OR Max(ERC) >= its 90th percentile. Every event line
// shows the values of its own three calendar days, read by date from the run: a window that
// starts on 31 December holds 1 and 2 January of the next year (the window of 31 December 2001,
// with 0.02 of rain and the ERC of those days, is no event). The events come in date order, and
// Add to Term files the first event of each season, whose waiting days the term then counts.
TEST(EventSearchDemo, TanbarkWintersFollowTheCalendar)
{
    platform::ScopedHeadless headless;
    const auto folder = wxtest::CopyDemoDatabase("corvath_events_demo_");
    ASSERT_FALSE(folder.empty());
    CDatabase db;
    db.Open(folder / "Demo.cvr");
    ClimWorkingSet ws = Window("November", 1, "February", 28);
    ws.key = "045421";
    ws.startYear = 2000;
    ws.endYear = 2010;
    CClimAnalysis run(&db);
    run.m_bReadFires = false;
    ASSERT_EQ(run.Run({8, 12}, ws), kClimDone);

    EventCriterion rain = Row(0, 8, EventCriterion::Sum, EventCriterion::GreaterEqual, 2.0);
    EventCriterion erc = Row(1, 12, EventCriterion::Max, EventCriterion::GreaterEqual, 90, 1);
    erc.name = "Energy Release Component";
    const std::string body = reports::FormatEventBody(run, {rain, erc}, 3);
    double threshold = 0;
    ASSERT_EQ(std::sscanf(body.c_str() + body.find("Percentile (") + 12, "%lf", &threshold), 1);

    // The values of a 3-day window from its first day on, straight from the run's bins by date
    // (29 February is taken with 28 February); NaN for a variable with a day missing.
    auto window = [&run](Day d, double& rainSum, double& ercMax)
    {
        rainSum = 0;
        ercMax = -1;
        for (int k = 0; k < 3; ++k, d = NextDay(d))
        {
            if (d[1] == 2 && d[2] == 29)
                d = NextDay(d);
            double v = 0;
            const int y = d[0] - run.GetFirstYear();
            const int p = run.GetPeriodIndex(d[1], d[2]);
            rainSum = run.GetBin(8, p)->YearMean(y, v) ? rainSum + v : NAN;
            ercMax = run.GetBin(12, p)->YearMean(y, v) ? std::max(ercMax, v) : NAN;
        }
    };

    std::istringstream lines(body.substr(body.find("\nDATE ") + 1));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::vector<Day> hits;
    while (std::getline(lines, line) && !line.empty())
    {
        Day d{};
        double shownRain = 0, shownErc = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d/%d/%d %lf %lf", &d[1], &d[2], &d[0], &shownRain,
                              &shownErc),
                  5)
            << line;
        if (!hits.empty())
        {
            EXPECT_LT(hits.back(), d) << line;
        }
        hits.push_back(d);
        double rainSum = 0, ercMax = 0;
        window(d, rainSum, ercMax);
        EXPECT_TRUE(rainSum >= 2.0 || ercMax >= threshold) << line;
        if (!std::isnan(rainSum))
        {
            EXPECT_NEAR(shownRain, rainSum, 0.005) << line;
        }
        if (!std::isnan(ercMax))
        {
            EXPECT_NEAR(shownErc, ercMax, 0.005) << line;
        }
    }
    EXPECT_GT(hits.size(), 50u);
    double rainSum = 0, ercMax = 0;
    window({2001, 12, 31}, rainSum, ercMax);
    EXPECT_NEAR(rainSum, 0.02, 1e-6);
    EXPECT_LT(ercMax, threshold);
    EXPECT_EQ(body.find("\n12/31/2001 "), std::string::npos) << body;

    // Add to Term files each season's first event, as Add to New Term does from the report's
    // window. The expected dates come from walking the report's dates by season: a date belongs
    // to the season of its year when it is on or after 1 November, else to the previous year's.
    // The season that began in November 1999 was searched only from 1 January 2000 and is left
    // out.
    const auto report = folder / "events.txt";
    std::ofstream(report) << body;
    const long id = reports::CreateEventTerm(db, ws.key, 2000, 11, 1, 2000, 2010);
    std::map<int, Day> first; // the earliest event of each season
    for (const Day& d : hits)
    {
        const int season = d[1] >= 11 ? d[0] : d[0] - 1;
        if (season < 2000)
            continue;
        if (const auto [it, added] = first.emplace(season, d); !added && d < it->second)
            it->second = d;
    }
    // What the demo shows on its face: the 2000 season begins with 17 November 2000 and the
    // 2001 season with 6 December 2001, although January 2000 and 2001 hold events.
    ASSERT_TRUE(first.count(2000) && first.count(2001));
    EXPECT_EQ(first[2000], (Day{2000, 11, 17}));
    EXPECT_EQ(first[2001], (Day{2001, 12, 6}));
    EXPECT_EQ(reports::ImportEventDates(db, id, report.string(), {11, 1, 2000}),
              static_cast<long>(first.size()));
    auto storedDate = [&db, id](int year)
    {
        CStatement s =
            db.Prepare("SELECT [Date] FROM [cvrTermDates] WHERE [TermID] = ?1 AND [Year] = ?2");
        s.Bind(1, static_cast<std::int64_t>(id));
        s.Bind(2, static_cast<std::int64_t>(year));
        return s.Step() ? reports::ColumnText(s.get(), 0) : std::string("no row");
    };
    for (int year = 1999; year <= 2010; ++year)
    {
        std::string expected = year < 2000 ? "no row" : "";
        if (const auto found = first.find(year); found != first.end())
        {
            const Day& d = found->second;
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", d[0], d[1], d[2]);
            expected = text;
        }
        EXPECT_EQ(storedDate(year), expected) << year;
    }

    // The waiting days of the fit: the event's day on the calendar of a common year minus that
    // of 1 November (305, although the term was stored with the leap year 2000), plus 365 when
    // negative; the leap years' events count as the same dates of any other year.
    reports::CTermAnalysis analysis;
    ASSERT_TRUE(analysis.Load(db, id));
    ASSERT_EQ(analysis.m_years.size(), first.size());
    for (std::size_t i = 0; i < analysis.m_years.size(); ++i)
    {
        const int season = analysis.m_years[i];
        const Day event = first[season];
        const Day onCommonYear{2001, event[1], event[1] == 2 && event[2] == 29 ? 28 : event[2]};
        int dayOfYear = 1;
        for (Day d{2001, 1, 1}; d != onCommonYear; d = NextDay(d))
            ++dayOfYear;
        const int days = dayOfYear - 305 < 0 ? dayOfYear - 305 + 365 : dayOfYear - 305;
        EXPECT_EQ(analysis.m_waits[i], days) << season;
    }
    db.Close();
    std::filesystem::remove_all(folder);
}

} // namespace
