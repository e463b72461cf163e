// The daily event locator: the window search against a plain brute-force search on made-up
// runs, the percentile thresholds, the report, the grid checks and the stored criteria.
#include "reports/EventLocator.h"

#include "tests/reports/support_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

namespace
{
using reports::EventCriterion;
using reports::EventSeries;

// A run made by hand: ids 0 (temperature) and 8 (precipitation) over the years and window of
// the working set, with a fixed pseudo-random fill and about one day in twelve missing.
std::unique_ptr<CClimAnalysis> MadeRun(const ClimWorkingSet& ws, unsigned seed)
{
    auto run = std::make_unique<CClimAnalysis>(nullptr);
    run->PrepareResults({0, 8, 20}, ws);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> temp(40.0, 100.0), rain(0.0, 1.0), u(0.0, 1.0);
    for (int y = run->GetFirstYear(); y <= run->GetLastYear(); ++y)
        for (int p = 0; p < run->GetPeriodCount(); ++p)
        {
            if (u(random) > 0.08)
                run->AddResultValue(0, p, y, std::round(temp(random)));
            if (u(random) > 0.08)
                run->AddResultValue(8, p, y,
                                    u(random) < 0.6 ? 0.0 : std::round(rain(random) * 100) / 100);
            if (u(random) > 0.02)
                run->AddResultValue(20, p, y, std::round(temp(random) / 2));
        }
    run->CloseResults();
    return run;
}

ClimWorkingSet Window(const char* startMonth, int startDay, const char* endMonth, int endDay)
{
    ClimWorkingSet ws;
    ws.key = "TEST01";
    ws.startYear = 1990;
    ws.endYear = 1994;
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
    std::vector<std::pair<int, int>> hits;
    std::vector<std::vector<double>> shown;
    long windows = 0, rejects = 0;
};

// Reads every day straight from the bins and judges each window the obvious way.
Found BruteForce(const CClimAnalysis& run, const std::vector<EventCriterion>& rows,
                 const std::vector<double>& thresholds, int n)
{
    Found f;
    const int periods = run.GetPeriodCount();
    const int years = run.Bins(rows[0].varID)[0].GetYears();
    auto cmp = [](double x, int op, double t) {
        return op == 0 ? x == t : op == 1 ? x <= t : op == 2 ? x >= t : op == 3 ? x < t : x > t;
    };
    for (int y = 0; y < years; ++y)
        for (int s = 0; s + n <= periods;)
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
                    double m = 0;
                    if (run.Bins(rows[i].varID)[static_cast<std::size_t>(s + j)].YearMean(y, m))
                        days.push_back(m);
                    else
                        gap = true;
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
                f.hits.push_back({y, s});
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

TEST(EventSearch, MatchesBruteForce)
{
    const ClimWorkingSet summer = Window("June", 1, "September", 30);
    const ClimWorkingSet winter = Window("November", 15, "February", 28);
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
    };
    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto run = MadeRun(c.window, 7u + static_cast<unsigned>(c.days));
        std::vector<EventSeries> series;
        std::vector<const EventSeries*> pointers;
        std::vector<double> thresholds;
        for (const EventCriterion& r : c.rows)
            series.push_back(reports::SeriesFromRun(*run, r.varID));
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            pointers.push_back(&series[i]);
            thresholds.push_back(c.rows[i].valueType == 1
                                     ? NthObserved(*run, c.rows[i].varID, c.rows[i].value)
                                     : c.rows[i].value);
        }
        const auto got = reports::SearchEventWindows(pointers, c.rows, thresholds, c.days);
        const Found want = BruteForce(*run, c.rows, thresholds, c.days);
        ASSERT_EQ(got.hits.size(), want.hits.size());
        EXPECT_GT(want.hits.size(), 0u);
        for (std::size_t h = 0; h < want.hits.size(); ++h)
        {
            EXPECT_EQ(got.hits[h].year, want.hits[h].first);
            EXPECT_EQ(got.hits[h].period, want.hits[h].second);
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

// Hand-made series of one year: the small cases the rules name.
EventSeries Line(std::vector<double> v)
{
    EventSeries s;
    s.years = 1;
    s.periods = static_cast<int>(v.size());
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
        EXPECT_EQ(r.hits[0].period, 4);
        EXPECT_EQ(r.hits[1].period, 7);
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
        SCOPED_TRACE("a year shorter than the window gives no windows");
        const EventSeries s = Line({1, 2});
        const auto r = reports::SearchEventWindows({&s}, {Row(0, 0, 1, 2, 0)}, {0}, 3);
        EXPECT_EQ(r.windows, 0);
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

} // namespace
