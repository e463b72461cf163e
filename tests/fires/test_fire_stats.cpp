// The fire statistics and their reports: Build from day arrays and fitted models, the model
// sections of the fires analysis report, the cause lines, the fire-day percentiles table and
// the large-fire distribution file.
#include "fires/FireDays.h"
#include "fires/FireStats.h"
#include "fires/LogisticRegression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// 200 days, values 0..99 twice; fires become likelier with the value.
FireDayArrays SyntheticDays()
{
    FireDayArrays a;
    for (int i = 0; i < 200; ++i)
    {
        const double v = i % 100;
        const bool fire = (i * 37 % 100) < v * 0.6;
        a.values.push_back(v);
        a.fireFlags.push_back(fire ? 1.0 : 0.0);
        a.lfdValues.push_back(v);
        // A large-fire day is always a fire day too. The i % 3 term makes the two days of one
        // value differ: day 90 is a large-fire day, day 190 is not.
        a.lfdFlags.push_back(fire && v > 70 && i % 3 == 0 ? 1.0 : 0.0);
        a.mfdValues.push_back(v);
        // No day has multiple fires, which gives the Build test a model with no events.
        a.mfdFlags.push_back(0.0);
    }
    return a;
}

// Exact comparison works because the flags are stored as the literals 1.0 and 0.0; each match adds
// 1 through the bool.
int Count(const std::vector<double>& flags)
{
    int n = 0;
    for (double f : flags)
        n += f == 1.0;
    return n;
}

} // namespace

TEST(FireStats, BuildSortsValuesFitsGroupsAndWritesSections)
{
    const FireDayArrays a = SyntheticDays();
    double fdCoef[2] = {0, 0}, lfdCoef[2] = {0, 0}, mfdCoef[2] = {0, 0};
    // The initialisers go by position: observations, parameters, response, predictors, and the
    // coefficients last. Response and predictors have the same pointer type, so swapping them
    // would still compile. The arrays in a must outlive the fits.
    CLogisticRegression fd{a.Days(), 2, a.fireFlags.data(), a.values.data(), 0, 0, fdCoef};
    // The large-fire and multiple-fire fits take their count from Observations(), which has to
    // match the length of their own arrays; here the loop gave those 200 entries, as many as there
    // are days.
    CLogisticRegression lfd{a.Observations(), 2, a.lfdFlags.data(), a.lfdValues.data(), 0, 0,
                            lfdCoef};
    CLogisticRegression mfd{a.Observations(), 2, a.mfdFlags.data(), a.mfdValues.data(), 0, 0,
                            mfdCoef};
    fd.Fit();
    lfd.Fit();
    mfd.Fit();
    // The other two statuses are not required to be 0: the multiple-fire response is all zeros,
    // and its section is expected below to say that no model could be fitted.
    ASSERT_EQ(fd.m_nStatus, 0);

    // The counts follow the name in the order days, fire days, large-fire days, multiple-fire
    // days. They are given separately from the arrays that Build receives, so the two must agree;
    // the check of fireDayValues against nFireDays tests that.
    CFireStats s("ERC", a.Days(), Count(a.fireFlags), Count(a.lfdFlags), 0, 18);
    s.varLabel = "ERC";
    s.Build(nullptr, true, false, a, &fd, &lfd, &mfd);
    EXPECT_EQ(s.allValues.size(), 200u);
    EXPECT_TRUE(std::is_sorted(s.fireDayValues.begin(), s.fireDayValues.end()));
    EXPECT_EQ(static_cast<int>(s.fireDayValues.size()), s.nFireDays);
    EXPECT_DOUBLE_EQ(s.fdSlope, fdCoef[1]);
    EXPECT_GT(s.fdSlope, 0.0);
    EXPECT_EQ(s.fdGroupCount, 10);
    EXPECT_GT(s.fdChiSquare, 0.0);
    EXPECT_GT(s.fdPValue, 0.0);
    EXPECT_LT(s.fdLowP, s.fdHighP);

    const std::string fire = s.ModelSectionText(1, false, true);
    // rfind with position 0 can match at the start of the text alone, so this tests the beginning
    // of the section, not just that the words occur.
    EXPECT_EQ(fire.rfind("\nFire-Day:\n    P(Fire-Day) = 1 / (1 + exp(-1 * ", 0), 0u);
    EXPECT_NE(fire.find("      Number of Weather-Days: 200\n"), std::string::npos);
    EXPECT_NE(fire.find(" Prob. Range     ERC Range   Days  Pct"), std::string::npos);
    EXPECT_NE(fire.find("Chi Square    DF   P-Value     R(L)-Sq.\n"), std::string::npos);
    // The degrees of freedom are the groups less two: 10 - 2 = 8.
    EXPECT_NE(fire.find(FireFormat("%9.1f %6.0f   %7.4f", s.fdChiSquare, 8.0, s.fdPValue)),
              std::string::npos);
    // Title (2 lines), formula, counts (2), table title, heading (3), ten group rows, dashes,
    // totals, dashes, statistics heading and line, two empty lines.
    EXPECT_EQ(CountOf(fire, "\n"), 2 + 1 + 2 + 1 + 3 + 10 + 1 + 1 + 1 + 2 + 2);

    // No multiple-fire day: the section says the model could not be fitted, and why, instead of
    // an equation, and that it is invalid.
    const std::string multi = s.ModelSectionText(3, true, true);
    EXPECT_NE(multi.find("Multiple-Fire-Day: (Conditional on Fire-Day)\n    The model could not be "
                         "fitted: no Multiple-Fire-Days among the " +
                         std::to_string(s.nFireDays) + " Fire-Days.\n"),
              std::string::npos)
        << multi;
    EXPECT_EQ(multi.find("exp("), std::string::npos) << multi;
    EXPECT_NE(multi.find("Error: Zero observed Multiple-Fire-Days.\nModel for Multiple-Fire-Day "
                         "is invalid\n\n"),
              std::string::npos);
    // With the second argument true the section counts Fire-Days as its base, where the fire-day
    // section counted the 200 Weather-Days.
    EXPECT_NE(multi.find("      Number of Fire-Days: "), std::string::npos);
}

TEST(FireStats, FewGroupsPrintNotApplicable)
{
    // A model that was not fitted (coefficients 0) predicts 0.5 everywhere: one group, no
    // degrees of freedom; the section names no equation.
    FireDayArrays a = SyntheticDays();
    CFireStats s("ERC", a.Days(), Count(a.fireFlags), 0, 0, 18);
    s.varLabel = "ERC";
    s.Build(nullptr, true, false, a, nullptr, nullptr, nullptr);
    EXPECT_EQ(s.fdGroupCount, 1);
    const std::string text = s.ModelSectionText(1, false, true);
    EXPECT_NE(text.find("\nFire-Day:\n    The model could not be fitted: no model was fitted.\n"),
              std::string::npos)
        << text;
    // One group less two leaves no positive degrees of freedom, so the statistics print as NA
    // instead of numbers.
    EXPECT_NE(text.find("     NA       NA       NA  NA\n"), std::string::npos);
}

// A fit that failed keeps zero coefficients, which would read as P = 1 / (1 + exp(0)) = 0.5 on
// every day: each failure has its reason in the section in place of the equation, and a model
// without both kinds of day is never taken as fitted, whatever its fit's status.
TEST(FireStats, ModelsThatCouldNotBeFittedSayWhyInsteadOfAnEquation)
{
    // With 40 fire days among 200 both kinds of day exist, so in the loop the reason depends on
    // the status and not on the counts.
    CFireStats s("ERC", 200, 40, 5, 0, 18);
    s.varLabel = "ERC";
    // Each status is paired with the reason expected for it; an empty reason means that the model
    // counts as fitted.
    const std::pair<int, std::string> statuses[] = {
        {CLogisticRegression::kFitted, ""},
        {CLogisticRegression::kTooFewObs, "it needs more days than its two parameters"},
        {CLogisticRegression::kSingular, "the values of ERC do not vary"},
        {CLogisticRegression::kPerfectFit,
         "the values of ERC separate the Fire-Days from the other days completely"},
        {CLogisticRegression::kNoConvergence, "it did not converge within 10 iterations"},
        {CFireStats::kNoFit, "no model was fitted"},
    };
    for (const auto& [status, reason] : statuses)
    {
        s.fdStatus = status;
        EXPECT_EQ(s.UnfittedReason(1), reason) << status;
        EXPECT_EQ(s.ModelFitted(1), reason.empty()) << status;
        const std::string text = s.ModelSectionText(1, false, true);
        // Compares two truth values, so it fails both when an equation is printed for an unfitted
        // model and when a fitted one lacks it.
        EXPECT_EQ(text.find("exp(") != std::string::npos, reason.empty()) << text;
        if (!reason.empty())
        {
            EXPECT_NE(text.find("    The model could not be fitted: " + reason + ".\n"),
                      std::string::npos)
                << text;
        }
    }
    // Events on none, or on every one, of the model's days: nothing to tell apart.
    s.conditional = true;
    // The condition makes the 40 fire days the base instead of the 200 days. fdStatus still holds
    // kNoFit from the loop, which must not affect models 2 and 3.
    EXPECT_EQ(s.UnfittedReason(3), "no Multiple-Fire-Days among the 40 Fire-Days");
    s.nLargeFireDays = 40;
    EXPECT_EQ(s.UnfittedReason(2), "every one of the 40 Fire-Days is a Large-Fire-Day");
    s.conditional = false;
    s.nLargeFireDays = 5;
    // Five events among 200 days leave both kinds of day. This test sets no status for model 2, so
    // its initial status has to count as fitted.
    EXPECT_TRUE(s.ModelFitted(2));
}

TEST(FireStats, GroupRowsAndRainRanges)
{
    GroupRecord g;
    g.events = 3;
    g.nonEvents = 7;
    g.expected = 2.5;
    g.expectedNon = 7.5;
    g.pLow = 0.2;
    g.pHigh = 0.31;
    g.xFirst = 12;
    g.xLast = 18;
    double chi = 0.0;
    // The row shows 3 + 7 = 10 days and 30 %. The expected counts 2.5 and 7.5 print as 2 and 8
    // because halves round to the even digit. Observed and expected differ by 0.5 on both sides,
    // so chi is 0.25 / 7.5 + 0.25 / 2.5 = 0.133, printed as 0.1.
    EXPECT_EQ(CFireStats::GroupLineText(g, true, chi),
              " 0.20 - 0.31     12 -    18     10  30      3      2      7      8       0.1\n");
    EXPECT_NEAR(chi, 0.25 / 7.5 + 0.25 / 2.5, 1e-12);
    g.xFirst = 0.25;
    g.xLast = 0.5;
    // An expected count of zero would be a division by zero: the row must show NA and leave chi at
    // 0. The false argument below prints the value range with two decimals, without which 0.25 and
    // 0.50 could not be told apart.
    g.expectedNon = 0.0;
    chi = 0.0;
    EXPECT_EQ(CFireStats::GroupLineText(g, false, chi),
              " 0.20 - 0.31   0.25 -  0.50     10  30      3      2      7      0         NA\n");
    EXPECT_EQ(chi, 0.0);
}

TEST(FireStats, CauseLines)
{
    struct Case
    {
        int causeClass;
        int mask;
        const char* report;
        const char* graph;
        const char* candidate;
    };
    // Bit n of the mask stands for cause n + 1: 6 has bits 1 and 2, giving causes 2 and 3, and 512
    // is bit 9, cause 10. 1022 has bits 1 to 9, all the causes 2 to 10, so it is named Human
    // without a list. The trailing spaces are part of the expected text.
    const Case cases[] = {
        {0, 1022, " Cause = All\n", "Cause = All", "All"},
        {1, 1022, " Cause = Lightning\n", "Cause = Lightning", "Lightning"},
        {2, 1022, " Cause = Human\n", "Cause = Human", "Human"},
        {2, 0, " Cause = Human\n", "Cause = Human", "Human"}, // no cause chosen: every one
        {2, 6, " Cause = Equipment Smoking \n", "Cause = 2 3 ", "Human 2 3"},
        {2, 2 | 16, " Cause = Equipment Burning \n", "Cause = 2 5 ", "Human 2 5"},
        {2, 512, " Cause = Other \n", "Cause = 10 ", "Human 10"},
        {2, 1 << 25, " Cause = \n", "Cause = ", "Human none"}, // a bit of no cause code
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        CFireStats s("T", 0, 0, 0, 0, 1);
        s.causeClass = c.causeClass;
        s.causeMask = c.mask;
        EXPECT_NE(s.AnalysisReportText(false, false).find(c.report), std::string::npos);
        EXPECT_EQ(s.GraphCauseText(), c.graph);
        EXPECT_EQ(s.CandidateCauseText(), c.candidate);
    }
}

TEST(FireStats, AnalysisReportHeading)
{
    CFireStats s("ERC-G", 0, 0, 0, 0, 18);
    s.siteName = "241513-TANBARK";
    // The station line brings its own line end; the report puts the site name and a dash before it
    // and an empty line after it.
    s.stationLines = {"TANBARK              Model: 7G2PE3\n"};
    s.modelText = "7G2PE3";
    // The two dates are split in the report: month and day make the time frame 6/1 - 9/30, the
    // years make the data years 1970 - 2003.
    s.startDate = {1970, 6, 1};
    s.endDate = {2003, 9, 30};
    s.lfdAcres = 100;
    s.mfdFires = 3;
    s.nFilled = 7;
    s.firesDiscarded = 4;
    const std::string text = s.AnalysisReportText(true, true);
    EXPECT_EQ(text.rfind("Corvath Fires Analysis\n241513-TANBARK\nVariable: ERC-G\n"
                         "\tUsing 1hr and 10hr Nelson Moistures\n\nModel: 7G2PE3\n"
                         " Time Frame: 6/1 - 9/30\n Data Years: 1970 - 2003\n Cause = All\n"
                         " Large Fire Day (LFD)= 100 acres\n Multiple Fire Day (MFD)= 3 fires\n\n"
                         " 241513-TANBARK - TANBARK              Model: 7G2PE3\n\n"
                         "**** Created data for 7 records with missing values. ****\n"
                         "  (Maximum of 5 consecutive missing days for replacement)\n"
                         "4 fires discarded due to no/missing weather. \n",
                         0),
              0u);
    EXPECT_NE(text.find("\nCV+4.2 build 24.19 "), std::string::npos);
}

TEST(FireStats, PercentileTable)
{
    CFireStats s("ERC", 8, 4, 2, 2, 18);
    // Each row n gives the percentage of values below n + 1, so fractions fall in the row of their
    // whole part. Of these eight values 0 and 0.5 make row 0 25 %, and 2.9 counts in row 2, which
    // reaches 6 of 8 or 75 %. The lists are given in ascending order, and the Multi column comes
    // before Large.
    s.allValues = {0, 0.5, 1, 1, 2, 2.9, 3, 3};
    s.fireDayValues = {1, 2, 3, 3};
    s.lfdValues = {3, 3};
    s.mfdValues = {2, 3};
    EXPECT_EQ(s.PercentilesTableText(0),
              "          Percentiles\n   ERC     All Days Fire-Day   Multi     Large\n"
              "     0     25.00      0.00      0.00      0.00\n"
              "     1     50.00     25.00      0.00      0.00\n"
              "     2     75.00     50.00     50.00      0.00\n"
              "     3    100.00    100.00    100.00    100.00\n");
    // The argument picks the separator: 0 for aligned spaces, 1 for tabs, 2 for commas; 5 is no
    // known format and gives an empty text. The 73 is the length of the expected start, 22 + 37 +
    // 14 characters, and has to change with it.
    EXPECT_EQ(s.PercentilesTableText(2).substr(0, 73),
              "          Percentiles\n   ERC,All Days,Fire-Day,Multi,Large\n     0, 25.00,");
    EXPECT_EQ(s.PercentilesTableText(5), "");

    // With no values at all the table still has its row 0, filled with zeros, and must not divide
    // by the empty counts.
    CFireStats empty("PPT", 0, 0, 0, 0, 9);
    EXPECT_EQ(empty.PercentilesTableText(1),
              "          Percentiles\n   PPT\tAll Days\tFire-Day\tMulti\tLarge\n"
              "     0\t  0.00\t  0.00\t  0.00\t  0.00\n");

    // A huge range lists only the whole numbers that hold a value.
    CFireStats wide("X", 2, 0, 0, 0, 1);
    // Listing each whole number from -5 would take four billion rows, and 4e9 does not fit a
    // 32-bit int. The four line ends are two heading lines and one row for each value.
    wide.allValues = {-5, 4e9};
    EXPECT_EQ(CountOf(wide.PercentilesTableText(0), "\n"), 4);
}

TEST(FireStats, LargeFireDistributionFile)
{
    // Element i of the list is the number of times i + 1 fires occurred, so {2, 0, 1} writes the
    // rows 1, 2 and 3, and the zero in the middle keeps its row.
    EXPECT_EQ(LargeFireDistText(-6.25, 0.0625, {2, 0, 1}),
              "coef1   -6.250000\ncoef2   0.062500\n1.0 LargeFireProbabilityFactor\n"
              "NumFires  NumTimes  1.0 <reserved>\n1 \t2\n2 \t0\n3 \t1\n");
    // An empty list still writes the coefficients and headings, with no rows after them.
    EXPECT_EQ(LargeFireDistText(0, 0, {}), "coef1   0.000000\ncoef2   0.000000\n"
                                           "1.0 LargeFireProbabilityFactor\n"
                                           "NumFires  NumTimes  1.0 <reserved>\n");
}
