// Fire days from hand-made fire records: daily maxima per period, the split by cause, and the
// days that a forward-only scan used to lose (1 January to the end of a window across the new
// year, and 29 February).
#include "engine/FireDay.h"

#include <gtest/gtest.h>

TEST(ClimFireDays, CausesSplitAsTheCauseChoicesTakeThem)
{
    // Lightning is cause 1, Human every cause above 1 (99 too), and a fire of no cause (0, or a
    // code below 1) belongs to All only.
    const struct
    {
        long cause;
        int lightning, human, all;
    } cases[] = {
        {1, 1, 0, 1}, {2, 0, 1, 1}, {10, 0, 1, 1}, {99, 0, 1, 1}, {0, 0, 0, 1}, {-3, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        CFireDay day;
        day.Add(c.cause, 12.0);
        EXPECT_EQ(day.Count(1), c.lightning) << c.cause;
        EXPECT_EQ(day.Count(2), c.human) << c.cause;
        EXPECT_EQ(day.Count(0), c.all) << c.cause;
        EXPECT_EQ(day.HasFireOf(2, 12.0), c.human == 1) << c.cause;
        EXPECT_TRUE(day.HasFireOf(0, 12.0)) << c.cause;
        EXPECT_FALSE(day.HasFireOf(0, 12.5)) << c.cause;
    }
}

TEST(ClimFireDays, DailyMaximaPerPeriod)
{
    const auto periods = CutAnnualWindow(7, 1, 7, 14, 7); // 1-7 and 8-14 July
    PeriodDayTable days(periods);
    FireDayBuilder builder(2000, 2, days, static_cast<int>(periods.size()));
    // 2 July 2000: two lightning fires, one human fire.
    builder.Add({2000, 7, 2, 1, 10.0});
    builder.Add({2000, 7, 2, 1, 30.0});
    builder.Add({2000, 7, 2, 4, 2.0});
    // 3 July 2000: one lightning fire and two human fires.
    builder.Add({2000, 7, 3, 1, 5.0});
    builder.Add({2000, 7, 3, 2, 40.0});
    builder.Add({2000, 7, 3, 2, 50.0});
    // 9 July 2001 and one outside the years and one outside the window.
    builder.Add({2001, 7, 9, 1, 1.0});
    builder.Add({2002, 7, 9, 1, 1.0});
    builder.Add({2001, 8, 9, 1, 1.0});
    const FireDayTable t = builder.Build();
    ASSERT_EQ(t.Years(), 2);
    ASSERT_EQ(t.Periods(), 2);
    EXPECT_EQ(t.At(0, 0).lightningCount, 2); // the busiest day, not the period's sum
    EXPECT_EQ(t.At(0, 0).humanCount, 2);     // 3 July, not the one fire of 2 July
    EXPECT_EQ(t.At(0, 0).lightningSize, 30.0);
    EXPECT_EQ(t.At(0, 0).humanSize, 50.0);
    EXPECT_EQ(t.At(0, 1).lightningCount, 0);
    EXPECT_EQ(t.At(1, 1).lightningCount, 1);
    EXPECT_EQ(t.At(1, 0).lightningCount, 0);
}

TEST(ClimFireDays, NewYearWindowAndLeapDayAreCounted)
{
    const auto periods = CutAnnualWindow(12, 20, 3, 5, 7);
    PeriodDayTable days(periods);
    const int n = static_cast<int>(periods.size());
    FireDayBuilder builder(1999, 2, days, n);
    builder.Add({2000, 1, 3, 1, 4.0});  // inside the window's January part
    builder.Add({2000, 2, 29, 1, 6.0}); // a leap day
    builder.Add({2000, 2, 29, 1, 1.0});
    builder.Add({2000, 2, 28, 1, 1.0});
    const FireDayTable t = builder.Build();
    const int jan = days.PeriodOf(1, 3);
    const int feb = days.PeriodOf(2, 28);
    ASSERT_GE(jan, 0);
    ASSERT_GE(feb, 0);
    EXPECT_EQ(t.At(1, jan).lightningCount, 1);
    EXPECT_EQ(t.At(1, jan).lightningSize, 4.0);
    // 29 February is a day of its own in the period of 28 February: two fires that day.
    EXPECT_EQ(t.At(1, feb).lightningCount, 2);
    EXPECT_EQ(t.At(1, feb).lightningSize, 6.0);
}

#include "engine/TempReport.h"
#include "engine/Variables.h"

#include <filesystem>
#include <fstream>

TEST(ClimTempReport, FirstFreeNumberWithGapsReused)
{
    const auto folder = std::filesystem::temp_directory_path() / "corvath_tempreport_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "CVR00000.txt") << "x";
    std::ofstream(folder / "CVR00001.txt") << "x";
    EXPECT_EQ(MakeTempReportPath(folder), folder / "CVR00002.txt");
    std::filesystem::remove(folder / "CVR00000.txt");
    std::ofstream(folder / "CVR00007.txt") << "x";
    EXPECT_EQ(MakeTempReportPath(folder), folder / "CVR00000.txt");
    std::filesystem::remove_all(folder);
}

TEST(ClimVariables, LabelsFormatsAndGroups)
{
    EXPECT_STREQ(GetVariableLabel(0), " Temp");
    EXPECT_STREQ(GetVariableLabel(36), "DPT");
    EXPECT_STREQ(GetVariableLabel(44), " FFWI");
    EXPECT_STREQ(GetVariableLabel(45), "");
    EXPECT_STREQ(GetVariableFormat(8), "5.2f");
    EXPECT_STREQ(GetVariableFormat(41), "5.2f");
    EXPECT_STREQ(GetVariableFormat(12), "5.0f");
    EXPECT_EQ(GetVariableModelGroup(11), 1);
    EXPECT_EQ(GetVariableModelGroup(22), 1);
    EXPECT_EQ(GetVariableModelGroup(24), 2);
    EXPECT_EQ(GetVariableModelGroup(31), 3);
    EXPECT_EQ(GetVariableModelGroup(39), 0);
    EXPECT_EQ(GetVariableModelGroup(70), 0);
    const ModelFlags userOnly = ModelFlagsFor({45, 60, 99});
    EXPECT_FALSE(userOnly.library || userOnly.canadian || userOnly.liveFuel);
    const ModelFlags all = ModelFlagsFor({12, 27, 42});
    EXPECT_TRUE(all.library && all.canadian && all.liveFuel);
}
