// The accumulator and the period bin on hand-made tables. The expected values follow this
// program's own definitions (truncated-index percentile, lower middle median, smallest mode on
// ties), worked out by hand in each comment.
#include "engine/PeriodBin.h"
#include "engine/StatAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace
{
CStatAccumulator Closed(std::initializer_list<double> values)
{
    CStatAccumulator a;
    for (double v : values)
        a.Add(v);
    a.Finalize();
    return a;
}
} // namespace

TEST(ClimStats, EmptyAccumulatorAnswersZero)
{
    const CStatAccumulator a = Closed({});
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetMean(), 0.0);
    EXPECT_EQ(a.GetStdDev(), 0.0);
    EXPECT_EQ(a.GetMin(), 0.0);
    EXPECT_EQ(a.GetMax(), 0.0);
    EXPECT_EQ(a.GetMedian(), 0.0);
    EXPECT_EQ(a.GetMode(), 0.0);
    EXPECT_EQ(a.GetPercentile(0.5), 0.0);
    EXPECT_EQ(a.GetPercentRank(3.0), 0.0);
}

TEST(ClimStats, SingleValue)
{
    const CStatAccumulator a = Closed({7.5});
    EXPECT_EQ(a.GetMean(), 7.5);
    EXPECT_EQ(a.GetStdDev(), 0.0);
    EXPECT_EQ(a.GetMedian(), 7.5);
    EXPECT_EQ(a.GetMode(), 7.5);
    for (double p : {0.0, 0.3, 0.9, 1.0, 2.0, -1.0})
        EXPECT_EQ(a.GetPercentile(p), 7.5) << p;
}

TEST(ClimStats, ModeMedianPercentileAndRank)
{
    // Runs of equal length (2 and 3 twice each): the smaller value wins. Median of 5 values:
    // index 2 of 1,2,2,3,3.
    const CStatAccumulator ties = Closed({3, 2, 1, 3, 2});
    EXPECT_EQ(ties.GetMode(), 2.0);
    EXPECT_EQ(ties.GetMedian(), 2.0);
    // A longer later run replaces the earlier one.
    EXPECT_EQ(Closed({5, 1, 5, 5, 1}).GetMode(), 5.0);
    // All values differ: the smallest.
    EXPECT_EQ(Closed({9, 4, 6}).GetMode(), 4.0);

    // 1,2,3,4: lower middle median; percentile index trunc(4p).
    const CStatAccumulator q = Closed({4, 1, 3, 2});
    EXPECT_EQ(q.GetMedian(), 2.0);
    EXPECT_EQ(q.GetPercentile(0.5), 3.0);
    EXPECT_EQ(q.GetPercentile(0.99), 4.0);
    EXPECT_EQ(q.GetPercentile(0.0), 1.0);
    EXPECT_EQ(q.GetMin(), 1.0);
    EXPECT_EQ(q.GetMax(), 4.0);
    const double ranks[][2] = {{0.5, 0}, {1, 0}, {2.5, 0.25}, {3, 0.5}, {4, 1}, {10, 1}};
    for (const auto& r : ranks)
        EXPECT_DOUBLE_EQ(q.GetPercentRank(r[0]), r[1]) << r[0];

    // p = 0.9 over 10 values is the tenth value, over 20 values the nineteenth.
    CStatAccumulator ten, twenty;
    for (int i = 1; i <= 20; ++i)
    {
        if (i <= 10)
            ten.Add(i);
        twenty.Add(i);
    }
    ten.Finalize();
    twenty.Finalize();
    EXPECT_EQ(ten.GetPercentile(0.9), 10.0);
    EXPECT_EQ(twenty.GetPercentile(0.9), 19.0);
}

TEST(ClimStats, MeanAndSampleStandardDeviation)
{
    // 2,4,4,4,5,5,7,9: mean 5, squared deviations sum 32, sample variance 32/7.
    const CStatAccumulator a = Closed({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_DOUBLE_EQ(a.GetMean(), 5.0);
    EXPECT_NEAR(a.GetStdDev(), std::sqrt(32.0 / 7.0), 1e-12);
    // A copy keeps its own sorted values.
    CStatAccumulator copy = a;
    EXPECT_EQ(copy.GetMedian(), 4.0);
    EXPECT_EQ(copy.GetMode(), 4.0);
}

TEST(ClimStats, PeriodBinTotalsAndYears)
{
    CPeriodBin bin({1990, 7, 1}, {1992, 7, 7});
    EXPECT_EQ(bin.GetYears(), 3);
    EXPECT_EQ(bin.GetMin(), -1.0);
    EXPECT_EQ(bin.GetMax(), -1.0);
    EXPECT_TRUE(bin.Add(-5, 1990)); // the first value replaces the -1 defaults
    EXPECT_EQ(bin.GetMin(), -5.0);
    EXPECT_EQ(bin.GetMax(), -5.0);
    EXPECT_TRUE(bin.Add(3, 1992));
    EXPECT_TRUE(bin.Add(1, 1985)); // before the first year: counted in the first year
    EXPECT_TRUE(bin.Add(9, 1992));
    EXPECT_FALSE(bin.Add(100, 1993)); // after the last year: no slot
    EXPECT_EQ(bin.YearCount(0), 2);
    bin.Finalize();

    EXPECT_EQ(bin.GetCount(), 4);
    EXPECT_EQ(bin.GetMin(), -5.0);
    EXPECT_EQ(bin.GetMax(), 9.0);
    EXPECT_DOUBLE_EQ(bin.GetMean(), 2.0);
    // sqrt(|4 * 116 - 64| / (4 * 3)) = sqrt(400 / 12)
    EXPECT_NEAR(bin.GetStdDev(), std::sqrt(400.0 / 12.0), 1e-12);
    EXPECT_EQ(bin.GetYear(0).GetCount(), 2);
    EXPECT_EQ(bin.GetYear(0).GetMin(), -5.0);
    EXPECT_EQ(bin.GetYear(1).GetCount(), 0);
    EXPECT_EQ(bin.GetYear(2).GetCount(), 2);
    EXPECT_DOUBLE_EQ(bin.GetYear(2).GetMean(), 6.0);
    EXPECT_EQ(bin.GetYear(2).GetMedian(), 3.0);
    double mean = 0;
    EXPECT_TRUE(bin.YearMean(2, mean));
    EXPECT_DOUBLE_EQ(mean, 6.0);
    EXPECT_FALSE(bin.YearMean(1, mean));
    // Pooled -5,1,3,9: index trunc(4 * 0.5) = 2.
    EXPECT_EQ(bin.GetPercentileAllYears(0.5), 3.0);
    // The count of the bin is the sum of the yearly counts.
    EXPECT_EQ(bin.GetYear(0).GetCount() + bin.GetYear(1).GetCount() + bin.GetYear(2).GetCount(),
              bin.GetCount());
}

TEST(ClimStats, PeriodBinTwoValuesAndOneValue)
{
    CPeriodBin two({2000, 1, 1}, {2000, 1, 1});
    EXPECT_EQ(two.GetYears(), 1);
    two.Add(1, 2000);
    two.Add(3, 2000);
    two.Finalize();
    EXPECT_NEAR(two.GetStdDev(), std::sqrt(2.0), 1e-12); // sqrt(|2 * 10 - 16| / 2)
    EXPECT_EQ(two.GetYear(1).GetCount(), 0);             // two slots even for one year

    CPeriodBin one({2000, 1, 1}, {2001, 1, 1});
    one.Add(4, 2001);
    one.Finalize();
    EXPECT_EQ(one.GetStdDev(), 0.0);
    EXPECT_EQ(one.GetMean(), 4.0);

    CPeriodBin empty({2000, 1, 1}, {2001, 1, 1});
    empty.Finalize();
    EXPECT_EQ(empty.GetMean(), 0.0);
    EXPECT_EQ(empty.GetPercentileAllYears(0.9), 0.0);
}
