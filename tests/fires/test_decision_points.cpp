// Decision-point classes: the default limits, the day counts per class (counted by hand on small
// fixtures, ordinary and reverse), the checks on typed limits, and the report's class lines.
#include "fires/DecisionPoints.h"
#include "fires/FireStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using fires::DecisionClasses;

namespace
{

CFireStats Stats(int varId, std::vector<double> all, std::vector<double> fire = {},
                 std::vector<double> large = {}, std::vector<double> multi = {})
{
    CFireStats s("ERC", static_cast<int>(all.size()), static_cast<int>(fire.size()),
                 static_cast<int>(large.size()), static_cast<int>(multi.size()), varId);
    s.allValues = std::move(all);
    s.fireDayValues = std::move(fire);
    s.lfdValues = std::move(large);
    s.mfdValues = std::move(multi);
    s.varId = varId;
    return s;
}

std::vector<double> Range(double first, double step, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(first + i * step);
    return v;
}

void ExpectCounts(const DecisionClasses& c, const std::vector<int>& days,
                  const std::vector<int>& fire, const std::vector<int>& large)
{
    ASSERT_EQ(c.classCount, static_cast<int>(days.size()));
    for (int k = 0; k < c.classCount; ++k)
    {
        EXPECT_EQ(c.classDays[k], days[k]) << "class " << k + 1;
        EXPECT_EQ(c.classFireDays[k], fire[k]) << "class " << k + 1;
        EXPECT_EQ(c.classLargeFireDays[k], large[k]) << "class " << k + 1;
    }
}

// The report line of class `k` (1-based) in a report text without header.
std::string ClassLine(const std::string& report, int k)
{
    size_t at = 0;
    for (int i = 1; i < k; ++i)
        at = report.find('\n', at) + 1;
    return report.substr(at, report.find('\n', at) - at);
}

} // namespace

TEST(DecisionClasses, OrdinaryDefaultsAndHandCountedTable)
{
    // Ten ERC days 1..10; fire days on 2, 4.5 (a limit), 9 (a limit) and 10; one large fire day.
    const CFireStats s = Stats(13, Range(1, 1, 10), {2, 4.5, 9, 10}, {9});
    DecisionClasses c;
    c.SetDefaultClasses(s);
    EXPECT_FALSE(c.reverse);
    // i(0.9) = trunc(10 * 0.9 - 1) = 8 and i(0.97) = 8: the 90th percentile is 9, twice.
    const std::vector<double> limits(c.limits.begin(), c.limits.begin() + 5);
    EXPECT_EQ(limits, (std::vector<double>{0, 2.25, 4.5, 9, 9}));
    // [0,2.25): 1 2 | [2.25,4.5): 3 4 | [4.5,9): 5 6 7 8 | [9,9): none | >= 9: 9 10.
    ExpectCounts(c, {2, 2, 4, 0, 2}, {1, 0, 1, 0, 2}, {0, 0, 0, 0, 1});
    EXPECT_EQ(c.totalDays, 10);
    EXPECT_EQ(c.totalFireDays, 4);
    EXPECT_EQ(c.totalLargeFireDays, 1);
    EXPECT_EQ(c.totalMultiFireDays, 0);

    // Limits above the smallest values: days below the first limit are in no class and not in
    // the totals, so the shares still add up to 100 %.
    c.classCount = 3;
    c.limits[0] = 3;
    c.limits[1] = 5;
    c.limits[2] = 8;
    c.CountClasses(s);
    ExpectCounts(c, {2, 3, 3}, {1, 0, 2}, {0, 0, 1});
    EXPECT_EQ(c.totalDays, 8);
    EXPECT_EQ(c.totalFireDays, 3);
}

TEST(DecisionClasses, ReverseDefaultsAndHandCountedTable)
{
    // Relative humidity (VarID 5): ten days 5..50; fire days at 5, 27.5 (a limit) and 50.
    const CFireStats s = Stats(5, Range(5, 5, 10), {5, 27.5, 50}, {5});
    DecisionClasses c;
    c.SetDefaultClasses(s);
    EXPECT_TRUE(c.reverse);
    // m = 50, p = v[i(0.1)] = v[0] = 5, c = 27.5, its midpoint with m 38.75, v[i(0.03)] = 5.
    const std::vector<double> limits(c.limits.begin(), c.limits.begin() + 5);
    EXPECT_EQ(limits, (std::vector<double>{50, 38.75, 27.5, 5, 5}));
    // (38.75,50]: 40 45 50 | (27.5,38.75]: 30 35 | (5,27.5]: 10 15 20 25 | (5,5]: none | <= 5: 5.
    ExpectCounts(c, {3, 2, 4, 0, 1}, {1, 0, 1, 0, 1}, {0, 0, 0, 0, 1});
    EXPECT_EQ(c.totalDays, 10);

    // Upper limits below the largest value: the days above the first limit are in no class.
    c.classCount = 3;
    c.limits[0] = 30;
    c.limits[1] = 20;
    c.limits[2] = 10;
    c.CountClasses(s);
    ExpectCounts(c, {2, 2, 2}, {1, 0, 1}, {0, 0, 1});
    EXPECT_EQ(c.totalDays, 6);
    EXPECT_EQ(c.totalFireDays, 2);

    // A first upper limit below the smallest value leaves every class empty.
    c.limits[0] = 4;
    c.limits[1] = 3;
    c.limits[2] = 2;
    c.CountClasses(s);
    ExpectCounts(c, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(c.totalDays, 0);
}

TEST(DecisionClasses, DefaultPercentileIndices)
{
    // n = 100: the 90th and 97th percentiles are v[89] and v[96]; reversed v[9] and v[2].
    DecisionClasses ordinary;
    ordinary.SetDefaultClasses(Stats(13, Range(1, 1, 100)));
    EXPECT_EQ(std::vector<double>(ordinary.limits.begin(), ordinary.limits.begin() + 5),
              (std::vector<double>{0, 22.5, 45, 90, 97}));
    DecisionClasses reverse;
    reverse.SetDefaultClasses(Stats(17, Range(1, 1, 100)));
    EXPECT_EQ(std::vector<double>(reverse.limits.begin(), reverse.limits.begin() + 5),
              (std::vector<double>{100, 77.5, 55, 10, 3}));

    // Four days give no classes at all.
    DecisionClasses few;
    few.SetDefaultClasses(Stats(5, Range(1, 1, 4)));
    EXPECT_EQ(few.classCount, 0);
    EXPECT_FALSE(few.reverse);
}

TEST(DecisionClasses, NegativeValuesGiveIncreasingDefaults)
{
    // A variable whose values lie below 0 (-10 .. -1): the 90th percentile is -2. Quarter and
    // half of it would lie above it; the classes start at the smallest value instead.
    const CFireStats s = Stats(46, Range(-10, 1, 10), {-1});
    DecisionClasses c;
    c.SetDefaultClasses(s);
    ASSERT_EQ(c.classCount, 5);
    EXPECT_EQ(std::vector<double>(c.limits.begin(), c.limits.begin() + 5),
              (std::vector<double>{-10, -8, -6, -2, -2}));
    EXPECT_TRUE(
        fires::CheckClassLimits({c.limits[0], c.limits[1], c.limits[2], c.limits[3]}, false, s)
            .empty());
    EXPECT_EQ(c.totalDays, 10);
    int sum = 0;
    for (int k = 0; k < 5; ++k)
        sum += c.classDays[k];
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(c.classFireDays[4], 1);
}

TEST(DecisionClasses, CheckedLimits)
{
    const CFireStats s = Stats(13, Range(1, 1, 10));
    struct Case
    {
        std::vector<double> values;
        bool reverse;
        std::string message;
    };
    const Case cases[] = {
        {{}, false, ""},
        {{0, 5, 10}, false, ""},
        {{0, 5, 5},
         false,
         "ERROR: Class 3 value must be greater than Class 2 value.\nClass values are lower "
         "limits for the class.\nClass values should increase sequentially."},
        {{11},
         false,
         "ERROR: Class 1 value 11.00 is greater than\n maximum observed value of 10.00.\n"},
        {{0, 10.5},
         false,
         "ERROR: Class 2 value 10.50 is greater than\n maximum observed value of 10.00.\n"},
        {{50, 20, 20},
         true,
         "ERROR: Class 3 value must be less than Class 2 value.\nClass values are upper limits "
         "for the class.\nClass values should decrease sequentially."},
        // A reverse variable's limits are not checked against the largest value.
        {{50, 0.5}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fires::CheckClassLimits(c.values, c.reverse, s), c.message);
}

TEST(DecisionReport, WholeNumberLinesAndShares)
{
    // Twenty days 1..20, fire days 2, 5 and 15; the fire-day model flat at 50 %, and no large
    // or multiple fire day, so that those two models could not be fitted: no probabilities.
    CFireStats s = Stats(13, Range(1, 1, 20), {2, 5, 15});
    DecisionClasses c;
    c.classCount = 2;
    c.limits[0] = 0;
    c.limits[1] = 12.5;
    c.CountClasses(s);
    const std::string report = fires::DecisionReportText(c, s, "", true);
    // Class 1 is 0 to 12 (RoundHalfUp(12.5) - 1): 12 of 20 days (60 %), 2 of 3 fire days
    // (67 %), 2 of its 12 days (17 %).
    EXPECT_EQ(ClassLine(report, 1), std::string(" 1") + "    " + "  0- 12" + "  " + "   12" +
                                        "  60" + "  " + "    2" + "  67" + "  17" + "  " + "    0" +
                                        "   0   0   0" + "  " + "    0" + "   0   0   0" + "    " +
                                        " 50- 50" + "  " + "    n/a" + "  " + "    n/a");
    // Class 2 starts at 13 and, being the last, reaches the largest value 20.
    EXPECT_EQ(ClassLine(report, 2).substr(0, 13), " 2     13- 20");
    const std::string totals = std::string(14, ' ') + "    20" + std::string(5, ' ') + "     3" +
                               std::string(9, ' ') + "     0" + std::string(13, ' ') + "     0";
    EXPECT_NE(report.find("\n" + totals + "\n"), std::string::npos);
    EXPECT_NE(report.find("Values in columns denoted by an * are displayed in the bar charts.\n"
                          "n/a: the Large-Fire-Day model could not be fitted: no Large-Fire-Days "
                          "among the 20 Weather-Days.\n"
                          "n/a: the Multiple-Fire-Day model could not be fitted: no "
                          "Multiple-Fire-Days among the 20 Weather-Days.\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("the Fire-Day model"), std::string::npos);
}

TEST(DecisionReport, TwoDecimalsAndReverseRanges)
{
    // Precipitation: ranges end 0.01 below the next limit; the last one at the largest amount.
    CFireStats rain = Stats(kRainVarId, {0.1, 0.2, 0.5, 1.0, 1.4});
    EXPECT_FALSE(fires::DecisionWholeNumbers(rain));
    DecisionClasses c;
    c.classCount = 2;
    c.limits[0] = 0.1;
    c.limits[1] = 0.5;
    c.CountClasses(rain);
    std::string report = fires::DecisionReportText(c, rain, "", false);
    EXPECT_EQ(ClassLine(report, 1).substr(0, 13), " 1 0.10- 0.49");
    EXPECT_EQ(ClassLine(report, 2).substr(0, 13), " 2 0.50- 1.40");

    // Fine-fuel moisture (reverse): each class shows its own range, low to high, and the models
    // are taken at its two ends; the last class goes down to the smallest value, never to -1.
    CFireStats fm = Stats(17, {3, 4, 6, 8, 12, 20}, {4, 12}); // fire days: a model to show
    EXPECT_TRUE(fires::DecisionWholeNumbers(fm));
    fm.fdIntercept = 0.0;
    fm.fdSlope = -0.5;
    DecisionClasses r;
    r.reverse = true;
    r.classCount = 3;
    r.limits[0] = 20;
    r.limits[1] = 10;
    r.limits[2] = 5;
    r.CountClasses(fm);
    report = fires::DecisionReportText(r, fm, "", true);
    EXPECT_EQ(ClassLine(report, 1).substr(0, 13), " 1     11- 20");
    EXPECT_EQ(ClassLine(report, 2).substr(0, 13), " 2      6- 10");
    EXPECT_EQ(ClassLine(report, 3).substr(0, 13), " 3      3-  5");
    // Fire-day model 100 / (1 + exp(0.5 x)) at 3 and 5: 18 % and 8 %.
    EXPECT_EQ(ClassLine(report, 3).substr(81, 7), " 18-  8");
}

TEST(DecisionReport, HeaderNamesTheStations)
{
    CFireStats s = Stats(13, Range(1, 1, 10));
    s.siteName = "045421-TANBARK";
    s.varName = "ERC";
    s.startDate = {1986, 5, 1};
    s.endDate = {2019, 11, 30};
    s.lfdAcres = 100;
    s.mfdFires = 2;
    s.stationLines = {"TANBARK              Model: 7G\n"};
    std::string h = fires::DecisionReportHeader(s);
    EXPECT_EQ(h.rfind("Corvath Decision Points\n045421-TANBARK\nVariable: ERC\n\n Time Frame: "
                      "5/1 - 11/30\n Data Years: 1986 - 2019\n Cause = All\n Large Fire Day = 100 "
                      "acres\n Multiple Fire Day = 2 fires\n\n 045421-TANBARK - TANBARK",
                      0),
              0u);
    s.siteName = "SIG - COAST";
    s.stationLines = {"045421 - TANBARK\n", "045433 - CHILAO\n"};
    h = fires::DecisionReportHeader(s);
    EXPECT_NE(h.find(" Stations in SIG - COAST:\n 045421 - TANBARK\n 045433 - CHILAO\n\n"),
              std::string::npos);
}

// The class limits are read whole, class by class: a blank is no limit (never 0) and text that
// is no number is refused; either names its class, and no limit is read.
TEST(DecisionPoints, ClassLimitsAreReadWholeAndABlankIsNamed)
{
    struct Case
    {
        std::vector<std::string> texts;
        std::string message;
    };
    const Case cases[] = {
        {{"0", "15.25", " 30.5 "}, ""},
        {{"0", ""}, "ERROR: Class 2 value is empty. Enter the class's lower limit.\n"},
        {{"  ", "15"}, "ERROR: Class 1 value is empty. Enter the class's lower limit.\n"},
        {{"0", "15abc"}, "ERROR: Class 2 value \"15abc\" is not a number.\n"},
        {{"1,000"}, "ERROR: Class 1 value \"1,000\" is not a number.\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<double> limits;
        EXPECT_EQ(fires::ReadClassLimits(c.texts, limits), c.message);
        EXPECT_EQ(limits.size(), c.message.empty() ? c.texts.size() : limits.size());
    }
}

// A limit shows with the dialog's decimals (none for whole numbers, two otherwise), or with all
// of its own where those would show another number.
TEST(DecisionPoints, ClassLimitsShowWhatIsStored)
{
    struct Case
    {
        double limit;
        bool whole;
        const char* text;
    };
    const Case cases[] = {
        {22.5, true, "22.5"},  {60.5, true, "60.5"},   {15.25, true, "15.25"}, {60, true, "60"},
        {-3, true, "-3"},      {0.5, false, "0.50"},   {0.25, false, "0.25"},  {0.0625, false, "0.0625"},
        {1.0 / 3, false, "0.3333333333333333"},          {12, false, "12.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fires::ClassLimitText(c.limit, c.whole), c.text) << c.limit;
}

// A whole-number class is labelled with the smallest and the largest whole value it counts: the
// days inside each label are exactly the days counted in the class, for the default ERC limits
// (15.25 keeps 15 in class 1), for limits on whole numbers, and for a reverse variable.
TEST(DecisionReport, WholeNumberLabelsHoldTheDaysTheClassCounts)
{
    struct Case
    {
        int varId;
        bool reverse;
        std::vector<double> limits;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {13, false, {0, 15.25, 30.5, 61, 71}, {"  0- 15", " 16- 30", " 31- 60", " 61- 70", " 71- 80"}},
        {13, false, {0, 15, 30, 61, 71}, {"  0- 14", " 15- 29", " 30- 60", " 61- 70", " 71- 80"}},
        {17, true, {80, 30.5, 15.25, 5}, {" 31- 80", " 16- 30", "  6- 15", "  0-  5"}},
    };
    for (const Case& k : cases)
    {
        // Every whole value 0..80 once, and 15 (on which the ERC limit 15.25 falls) 143 times.
        std::vector<double> all = Range(0, 1, 81);
        all.insert(all.begin() + 15, 142, 15.0);
        CFireStats s = Stats(k.varId, all);
        DecisionClasses c;
        c.reverse = k.reverse;
        c.classCount = static_cast<int>(k.limits.size());
        for (int i = 0; i < c.classCount; ++i)
            c.limits[i] = k.limits[static_cast<std::size_t>(i)];
        c.CountClasses(s);
        const std::string report = fires::DecisionReportText(c, s, "", true);
        for (int i = 0; i < c.classCount; ++i)
        {
            EXPECT_EQ(ClassLine(report, i + 1).substr(6, 7), k.labels[static_cast<std::size_t>(i)])
                << "class " << i + 1 << " of case " << k.limits[1];
            const fires::ClassRange r = fires::DecisionClassRange(c, s, i, true);
            const long inside = std::count_if(all.begin(), all.end(), [&](double v)
                                              { return v >= r.low && v <= r.high; });
            EXPECT_EQ(inside, c.classDays[i]) << "class " << i + 1 << " of case " << k.limits[1];
        }
    }
}
