#include "platform/Headless.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Headless, AnswersFromScriptThenDefaults)
{
    ScopedHeadless h;
    h.services.QueueAnswer(Answer::No);
    EXPECT_FALSE(AskYesNo("Upgrade?"));
    EXPECT_TRUE(AskYesNo("Again?"));
    EXPECT_EQ(Get().Message("x", "c", Buttons::OkCancel), Answer::Ok);
    ASSERT_EQ(h.services.Messages().size(), 3u);
    EXPECT_EQ(h.services.Messages()[0].answer, Answer::No);
    EXPECT_TRUE(h.services.HasMessageContaining("Again"));
}

TEST(Headless, WorkingCancelsAfterScriptedPumps)
{
    ScopedHeadless h;
    h.services.CancelAfterPumps(3);
    auto w = Get().StartWorking("Working");
    EXPECT_TRUE(w->Pump());
    EXPECT_TRUE(w->Pump());
    EXPECT_FALSE(w->Pump());
    EXPECT_TRUE(w->Cancelled());
}

TEST(Headless, FixedClockFormatsInLocalTime)
{
    ScopedHeadless h;
    std::tm parts{};
    parts.tm_year = 2020 - 1900;
    parts.tm_mon = 6;
    parts.tm_mday = 4;
    parts.tm_hour = 13;
    parts.tm_min = 5;
    parts.tm_sec = 9;
    parts.tm_isdst = -1;
    h.services.SetNow(std::mktime(&parts));
    EXPECT_EQ(NowText("%Y/%m/%d-%H:%M:%S"), "2020/07/04-13:05:09");
    EXPECT_EQ(NowText("%m/%d/%Y-%H:%M"), "07/04/2020-13:05");
}

TEST(Headless, BusyCursorNests)
{
    ScopedHeadless h;
    {
        BusyCursor a;
        BusyCursor b;
        EXPECT_EQ(h.services.BusyDepth(), 2);
    }
    EXPECT_EQ(h.services.BusyDepth(), 0);
}
