// Goodness-of-fit groups of a fitted fire model: the cut into at most ten groups, the merge of a
// thin last group, equal probabilities kept together, and the per-group and per-model figures.
#include "fires/GoodnessOfFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{

std::vector<int> Sizes(const std::vector<GroupRecord>& groups)
{
    std::vector<int> sizes;
    for (const GroupRecord& g : groups)
        sizes.push_back(g.Members());
    return sizes;
}

} // namespace

TEST(FitGroups, TenthsWithTheRemainderInTheLastGroup)
{
    // 95 distinct probabilities near 0.5: q = 9, nine groups of 9 and a last one of 14.
    std::vector<double> x(95), flags(95, 0.0);
    std::iota(x.begin(), x.end(), 0.0);
    for (int i = 0; i < 95; i += 3)
        flags[i] = 1.0;
    const auto groups = BuildFitGroups(0.0, 0.001, flags.data(), x.data(), 95);
    EXPECT_EQ(Sizes(groups), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 14}));
    EXPECT_EQ(groups[0].xFirst, 0.0);
    EXPECT_EQ(groups[0].xLast, 8.0);
    EXPECT_EQ(groups[0].xMedian, 4.0);
    EXPECT_EQ(groups[9].xMedian, 87.0); // 81..94: the lower of the two middle values
    EXPECT_EQ(groups[0].events, 3);     // 0, 3, 6
    EXPECT_NEAR(groups[0].pLow, 0.5, 1e-12);
    EXPECT_NEAR(groups[9].pHigh, 1.0 / (1.0 + std::exp(-0.094)), 1e-12);
}

TEST(FitGroups, SmallSamplesGrowToOneExpectedEventAndMergeAThinLastGroup)
{
    // Seven probabilities just above 0.5: groups of 2 reach an expected count of 1; the last
    // member alone expects about 0.5 and joins the group before it.
    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7};
    const std::vector<double> flags{0, 1, 0, 1, 1, 0, 1};
    const auto groups = BuildFitGroups(0.0, 0.01, flags.data(), x.data(), 7);
    EXPECT_EQ(Sizes(groups), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(groups[2].events, 2);
    EXPECT_EQ(groups[2].xFirst, 5.0);
    EXPECT_EQ(groups[2].xLast, 7.0);
}

TEST(FitGroups, EqualProbabilitiesAreNeverSplit)
{
    // A failed fit (both coefficients 0) predicts 0.5 everywhere: one group of everything.
    std::vector<double> x(50), flags(50, 0.0);
    std::iota(x.begin(), x.end(), 0.0);
    flags[3] = flags[17] = 1.0;
    const auto groups = BuildFitGroups(0.0, 0.0, flags.data(), x.data(), 50);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Members(), 50);
    EXPECT_DOUBLE_EQ(groups[0].expected, 25.0);
    const FitStatistics st = ComputeFitStatistics(groups);
    EXPECT_EQ(st.pValue, 0.0); // no degrees of freedom
}

TEST(FitGroups, ChiSquareAndRSquareByHand)
{
    // Two groups written out: chi-square of each and the likelihood-ratio R-square.
    GroupRecord a;
    a.events = 2;
    a.nonEvents = 8;
    a.expected = 1.5;
    a.expectedNon = 8.5;
    GroupRecord b;
    b.events = 6;
    b.nonEvents = 4;
    b.expected = 5.0;
    b.expectedNon = 5.0;
    EXPECT_DOUBLE_EQ(a.ChiSquare(), 0.25 / 8.5 + 0.25 / 1.5);
    EXPECT_DOUBLE_EQ(b.ChiSquare(), 1.0 / 5.0 + 1.0 / 5.0);

    bool defined = false;
    const double r = LikelihoodRatioRSquare({a, b}, defined);
    // D0 from 8 events in 20; Dm at the groups' mean predictions 0.15, 0.5; Ds at 0.2, 0.6.
    const double d0 = -2 * (8 * std::log(0.4) + 12 * std::log(0.6));
    const double dm =
        -2 * (8 * std::log(0.85) + 2 * std::log(0.15) + 4 * std::log(0.5) + 6 * std::log(0.5));
    const double ds =
        -2 * (8 * std::log(0.8) + 2 * std::log(0.2) + 4 * std::log(0.4) + 6 * std::log(0.6));
    EXPECT_TRUE(defined);
    EXPECT_NEAR(r, (d0 - dm) / (d0 - ds), 1e-12);

    // Every observation an event: no null deviance, so no R-square.
    GroupRecord all;
    all.events = 5;
    all.expected = 4.0;
    all.expectedNon = 1.0;
    LikelihoodRatioRSquare({all}, defined);
    EXPECT_FALSE(defined);
}

TEST(FitGroups, CertainPredictionsHaveNoChiSquare)
{
    // p = 1 exactly: the expected non-events are 0 and the group adds nothing.
    const std::vector<double> x{1, 2, 3, 4, 5};
    const std::vector<double> flags{1, 1, 1, 1, 0};
    const auto groups = BuildFitGroups(40.0, 0.0, flags.data(), x.data(), 5);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back().expectedNon, 0.0);
    EXPECT_EQ(groups.back().ChiSquare(), 0.0);
}

TEST(FitGroups, ThreeGroupsGiveOneDegreeOfFreedom)
{
    GroupRecord g[3];
    const int events[3] = {1, 3, 6};
    const double expected[3] = {1.2, 3.5, 5.3};
    double chi = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        g[i].events = events[i];
        g[i].nonEvents = 10 - events[i];
        g[i].expected = expected[i];
        g[i].expectedNon = 10 - expected[i];
        g[i].pLow = 0.1 * (i + 1);
        g[i].pHigh = 0.1 * (i + 2);
        chi += g[i].ChiSquare();
    }
    const FitStatistics st = ComputeFitStatistics({g[0], g[1], g[2]});
    EXPECT_DOUBLE_EQ(st.chiSquare, chi);
    EXPECT_NEAR(st.pValue, std::erfc(std::sqrt(chi / 2.0)), 1e-6); // chi-square on 1 df
    EXPECT_DOUBLE_EQ(st.lowP, 0.1);
    EXPECT_DOUBLE_EQ(st.highP, 0.4);
}
