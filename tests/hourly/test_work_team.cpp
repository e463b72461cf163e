// The threads that a run's sticks share: every task of a round on a thread of its own, the round
// over when all have ended, a task's failure passed to the caller.
#include "hourly/WorkTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
// Task 0 and the last wait on each other, which only works when they run at the same time;
// rounds with fewer tasks than threads leave helpers idle, and the next round finds them again.
TEST(WorkTeam, EveryTaskRunsOnceAndTasksThatWaitOnEachOtherFinish)
{
    hourly::WorkTeam team(3);
    ASSERT_EQ(team.Helpers(), 3);
    for (int round = 0; round < 50; ++round)
    {
        const std::size_t count = 2 + round % 3; // 2, 3 or 4 tasks
        std::atomic<int> ping{0}, pong{0}, ran{0};
        std::vector<std::function<void()>> tasks;
        tasks.push_back(
            [&]
            {
                ping = 1;
                ping.notify_one();
                pong.wait(0);
                ++ran;
            });
        for (std::size_t i = 1; i + 1 < count; ++i)
            tasks.push_back([&] { ++ran; });
        tasks.push_back(
            [&]
            {
                ping.wait(0);
                pong = 1;
                pong.notify_one();
                ++ran;
            });
        team.Run(tasks);
        EXPECT_EQ(ran.load(), static_cast<int>(count)) << "round " << round;
    }
}

TEST(WorkTeam, AFailingTaskIsRethrownOnceTheOthersHaveEnded)
{
    hourly::WorkTeam team(2);
    std::atomic<bool> threw{false}, otherEnded{false};
    const std::vector<std::function<void()>> failing = {
        [] {},
        [&]
        {
            threw = true;
            threw.notify_one();
            throw std::runtime_error("stick failed");
        },
        [&]
        {
            threw.wait(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            otherEnded = true;
        }};
    EXPECT_THROW(team.Run(failing), std::runtime_error);
    EXPECT_TRUE(otherEnded.load());

    std::atomic<int> ran{0};
    team.Run({[&] { ++ran; }, [&] { ++ran; }, [&] { ++ran; }}); // the team still works
    EXPECT_EQ(ran.load(), 3);
    EXPECT_THROW(team.Run({[] {}, [] {}, [] {}, [] {}}), std::logic_error); // one task too many
}
} // namespace
