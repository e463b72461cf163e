// A call that must never wait for another program (the open of a named pipe whose other end no
// one opens): it runs on a thread of its own, and the test waits for its end, with a long safety
// limit that makes a call that waits a failure rather than a test that hangs. The pipe's other end
// is never opened while the call runs: it passes only by refusing before any open that can wait.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace testsupport
{

// Runs `call`; true when it ended by itself. Otherwise the pipes `release` are opened at both
// ends (so that a call stuck in an open ends and the test can go on) and false is returned.
inline bool EndsWithoutWaiting(const std::function<void()>& call,
                               const std::vector<std::filesystem::path>& release = {})
{
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool ended = done.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    if (!ended)
        for (int round = 0; round < 100 && done.wait_for(std::chrono::milliseconds(50)) !=
                                               std::future_status::ready;
             ++round)
            for (const auto& pipe : release)
            {
                // A reader and a writer, each once, whatever end the call waits for.
                const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
                if (reader >= 0)
                    ::close(reader);
            }
    if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        runner.join();
        done.get();
    }
    else
        runner.detach(); // still stuck (in a write no one reads): the failure is told all the same
    return ended;
}

} // namespace testsupport
