// Cutting the annual window into periods: the full-year table for every period length the
// working set offers, and the short, wrapping and mid-month windows.
#include "engine/PeriodBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Joins the day ranges that fall in one month, in vector order, so a window that enters a month
// twice shows both stretches. A month without periods gives an empty string.
std::string Describe(const std::vector<PeriodSpan>& periods, int month)
{
    std::string text;
    for (const PeriodSpan& p : periods)
        if (p.month == month)
            text += (text.empty() ? "" : ",") + std::to_string(p.startDay) + "-" +
                    std::to_string(p.endDay);
    return text;
}

// Keeps the month in the text and does not sort, so a window across the new year must list
// December before January to match.
std::string All(const std::vector<PeriodSpan>& periods)
{
    std::string text;
    for (const PeriodSpan& p : periods)
        text += (text.empty() ? "" : ",") + std::to_string(p.month) + "/" +
                std::to_string(p.startDay) + "-" + std::to_string(p.endDay);
    return text;
}
} // namespace

TEST(ClimPeriods, FullYearTableForEveryPeriodLength)
{
    struct Row
    {
        int length;
        // Catches errors in months whose text is not compared: length 3 gives 10 periods in eleven
        // months and 9 in February, 119.
        std::size_t count;
        const char* jan; // a 31-day month
        const char* apr; // a 30-day month
        const char* feb;
    };
    // Each month starts again at day 1. Days left at its end form their own period when they fill
    // at least half the length, otherwise the last period takes them. With length 4, 31 days leave
    // 3, giving 29-31; with length 7 they also leave 3, giving 22-31.
    const Row rows[] = {
        {2, 186,
         "1-2,3-4,5-6,7-8,9-10,11-12,13-14,15-16,17-18,19-20,21-22,23-24,25-26,27-28,29-30,31-31",
         "1-2,3-4,5-6,7-8,9-10,11-12,13-14,15-16,17-18,19-20,21-22,23-24,25-26,27-28,29-30",
         "1-2,3-4,5-6,7-8,9-10,11-12,13-14,15-16,17-18,19-20,21-22,23-24,25-26,27-28"},
        {3, 119, "1-3,4-6,7-9,10-12,13-15,16-18,19-21,22-24,25-27,28-31",
         "1-3,4-6,7-9,10-12,13-15,16-18,19-21,22-24,25-27,28-30",
         "1-3,4-6,7-9,10-12,13-15,16-18,19-21,22-24,25-28"},
        {4, 95, "1-4,5-8,9-12,13-16,17-20,21-24,25-28,29-31",
         "1-4,5-8,9-12,13-16,17-20,21-24,25-28,29-30", "1-4,5-8,9-12,13-16,17-20,21-24,25-28"},
        {5, 72, "1-5,6-10,11-15,16-20,21-25,26-31", "1-5,6-10,11-15,16-20,21-25,26-30",
         "1-5,6-10,11-15,16-20,21-25,26-28"},
        {6, 60, "1-6,7-12,13-18,19-24,25-31", "1-6,7-12,13-18,19-24,25-30",
         "1-6,7-12,13-18,19-24,25-28"},
        {7, 48, "1-7,8-14,15-21,22-31", "1-7,8-14,15-21,22-30", "1-7,8-14,15-21,22-28"},
        {8, 48, "1-8,9-16,17-24,25-31", "1-8,9-16,17-24,25-30", "1-8,9-16,17-24,25-28"},
        {9, 36, "1-9,10-18,19-31", "1-9,10-18,19-30", "1-9,10-18,19-28"},
        {10, 36, "1-10,11-20,21-31", "1-10,11-20,21-30", "1-10,11-20,21-28"},
        {15, 24, "1-15,16-31", "1-15,16-30", "1-15,16-28"},
        {28, 12, "1-31", "1-30", "1-28"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.length);
        const auto periods = CutAnnualWindow(1, 1, 12, 31, row.length);
        EXPECT_EQ(periods.size(), row.count);
        EXPECT_EQ(Describe(periods, 1), row.jan);
        EXPECT_EQ(Describe(periods, 4), row.apr);
        EXPECT_EQ(Describe(periods, 2), row.feb);
        // Every other month follows the pattern of its length.
        EXPECT_EQ(Describe(periods, 12), row.jan);
        EXPECT_EQ(Describe(periods, 9), row.apr);
    }

    // Length 1 gives one period per day of a 365-day year, so an index is the day's place counted
    // from 0: 31 + 28 - 1 = 58 for 28 February.
    const auto daily = CutAnnualWindow(1, 1, 12, 31, 1);
    // ASSERT rather than EXPECT: a shorter vector must end the test before the fixed indexes below
    // read past it.
    ASSERT_EQ(daily.size(), 365u);
    for (const PeriodSpan& p : daily)
        EXPECT_EQ(p.startDay, p.endDay);
    EXPECT_EQ(daily[58], (PeriodSpan{2, 28, 28}));
    // 1 March follows 28 February directly, so no period is made for 29 February.
    EXPECT_EQ(daily[59], (PeriodSpan{3, 1, 1}));
}

TEST(ClimPeriods, ShortWrappingAndMidMonthWindows)
{
    struct Case
    {
        int sm, sd, em, ed, length;
        const char* expected;
    };
    // Periods count from the start day in the first month, then from day 1 in each later one. The
    // last period may run past the end day (20 January gives 15-21) or stop at it (29 January
    // gives 21-29).
    const Case cases[] = {
        {1, 1, 1, 31, 7, "1/1-7,1/8-14,1/15-21,1/22-31"},
        {1, 1, 1, 20, 7, "1/1-7,1/8-14,1/15-21"},    // ends inside a whole period
        {7, 4, 7, 4, 7, "7/4-10"},                   // a single day
        {1, 1, 1, 29, 10, "1/1-10,1/11-20,1/21-29"}, // cut at the end day
        {1, 10, 1, 15, 28, "1/10-15"},               // shorter than one period
        {1, 1, 1, 27, 4, "1/1-4,1/5-8,1/9-12,1/13-16,1/17-20,1/21-24,1/25-27"},
        {1, 1, 1, 30, 4, "1/1-4,1/5-8,1/9-12,1/13-16,1/17-20,1/21-24,1/25-28,1/29-31"},
        {12, 20, 1, 10, 7, "12/20-26,12/27-31,1/1-7,1/8-14"}, // across the new year
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(All(CutAnnualWindow(c.sm, c.sd, c.em, c.ed, c.length)), c.expected);
    }

    // May gives 2 periods from the 15th and the four months after it 4 each: 2 + 4 x 4 = 18.
    const auto mayToSep = CutAnnualWindow(5, 15, 9, 30, 7);
    ASSERT_EQ(mayToSep.size(), 18u);
    EXPECT_EQ(Describe(mayToSep, 5), "15-21,22-31");
    EXPECT_EQ(Describe(mayToSep, 6), "1-7,8-14,15-21,22-30");
    EXPECT_EQ(Describe(mayToSep, 9), "1-7,8-14,15-21,22-30");

    // Both end days fall in the period 22-28, which stays whole, so the 16 periods are the same.
    for (int endDay : {28, 25})
    {
        const auto winter = CutAnnualWindow(11, 1, 2, endDay, 7);
        ASSERT_EQ(winter.size(), 16u);
        EXPECT_EQ(Describe(winter, 11), "1-7,8-14,15-21,22-30");
        EXPECT_EQ(Describe(winter, 12), "1-7,8-14,15-21,22-31");
        EXPECT_EQ(Describe(winter, 1), "1-7,8-14,15-21,22-31");
        EXPECT_EQ(Describe(winter, 2), "1-7,8-14,15-21,22-28");
    }

    // The end day lies before the start day in the same month, so the window runs round the year:
    // 2 periods in March, 44 from April to February and 2 in March again. The closing ones come
    // last, at 46 and 47.
    const auto marchToMarch = CutAnnualWindow(3, 15, 3, 10, 7);
    ASSERT_EQ(marchToMarch.size(), 48u);
    EXPECT_EQ(marchToMarch.front(), (PeriodSpan{3, 15, 21}));
    EXPECT_EQ(marchToMarch[1], (PeriodSpan{3, 22, 31}));
    EXPECT_EQ(marchToMarch[46], (PeriodSpan{3, 1, 7}));
    EXPECT_EQ(marchToMarch[47], (PeriodSpan{3, 8, 14}));
}

// An end day beyond its month on the 1993 calendar (30 February) used to keep the division
// counting for ever; it is now taken as the month's last day.
TEST(ClimPeriods, EndDayBeyondMonthIsCapped)
{
    const auto periods = CutAnnualWindow(1, 1, 2, 30, 7);
    EXPECT_EQ(All(periods), All(CutAnnualWindow(1, 1, 2, 28, 7)));
    // The start day is capped as well as the end day, which leaves a single one-day period.
    EXPECT_EQ(All(CutAnnualWindow(4, 31, 4, 31, 1)), "4/30-30");
    EXPECT_EQ(CutAnnualWindow(1, 1, 1, 31, 0).size(), 31u); // a period length of 0 is 1
}

// The table answers with an index into the vector it was built from, or -1 for a date in no
// period, so callers must test for -1 before indexing.
TEST(ClimPeriods, DayTableMapsDatesToTheirFirstPeriod)
{
    const auto periods = CutAnnualWindow(11, 1, 2, 28, 7);
    PeriodDayTable table(periods);
    EXPECT_EQ(table.PeriodOf(11, 1), 0);
    EXPECT_EQ(table.PeriodOf(11, 30), 3);
    EXPECT_EQ(table.PeriodOf(2, 28), 15);
    EXPECT_EQ(table.PeriodOf(2, 29), 15); // 29 February joins 28 February
    EXPECT_EQ(table.PeriodOf(6, 1), -1);  // outside the window
    // A month that does not exist gets the same -1 as a date outside the window.
    EXPECT_EQ(table.PeriodOf(13, 1), -1);

    // Overlapping periods of a window that starts and ends in one month: the first wins.
    const auto overlap = CutAnnualWindow(3, 20, 3, 18, 7);
    PeriodDayTable t2(overlap);
    EXPECT_EQ(t2.PeriodOf(3, 20), 0);
    // 15 March comes before the start day, so only the closing stretch of the window can hold it,
    // in the last period.
    EXPECT_EQ(t2.PeriodOf(3, 15), static_cast<int>(overlap.size()) - 1);
}

TEST(ClimPeriods, MinimumObservationsAndPeriodLengthText)
{
    // No single rounding of three quarters gives these values: 7 days need 5 (5.25 goes down) but
    // 11 days need 9 (8.25 goes up). A simpler formula would change some of them.
    const int expected[][2] = {{1, 1}, {2, 2}, {3, 2},  {4, 3},  {5, 4},  {6, 5},   {7, 5},
                               {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 9}, {15, 12}, {31, 24}};
    for (const auto& e : expected)
        EXPECT_EQ(MinObsForDays(e[0]), e[1]) << e[0];
    // Read whole, never from the digits at its front.
    const std::pair<const char*, int> lengths[] = {
        {"28 (Monthly)", 28}, {"7", 7}, {" +7 ", 7}, {"007", 7}, {"99999", 366},
        {"x", 0},             {"7x", 0}, {"7.5", 0}, {"", 0},    {"-7", 0}, {"0", 0}};
    // Spaces around the number, a plus sign, leading zeros and a note in brackets are accepted,
    // and large values are capped at 366. Text that is refused gives 0, which CutAnnualWindow
    // takes as 1, so a caller that must tell bad text from daily periods has to check for 0 first.
    for (const auto& [text, days] : lengths)
        EXPECT_EQ(ParsePeriodLength(text), days) << text;
}

// Day 60 is kept for 29 February in every year, so a date has the same number in all years. In
// 2001 the count goes from 59 to 61 and the missing day gives -1. These numbers therefore differ
// from positions in the 365-day window after February.
TEST(ClimPeriods, Calendar366)
{
    EXPECT_EQ(clim::DayOfYear366(2001, 2, 28), 59);
    EXPECT_EQ(clim::DayOfYear366(2001, 3, 1), 61);
    EXPECT_EQ(clim::DayOfYear366(2000, 2, 29), 60);
    EXPECT_EQ(clim::DayOfYear366(2001, 2, 29), -1);
    EXPECT_EQ(clim::DayOfYear366(1999, 12, 31), 366);
}
