// A few threads kept for one computation, that take a set of tasks together: the calling thread
// takes the first task, each helper one of the others, and Run returns when all have ended.
// Tasks that wait on each other (a producer and its consumer) are safe, as every task has a
// thread of its own. Toolkit-free; the tasks must not touch a window.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hourly
{

class WorkTeam
{
public:
    explicit WorkTeam(int helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    int Helpers() const { return static_cast<int>(m_threads.size()); }
    // Runs the tasks together, at most Helpers() + 1 of them; rethrows the first exception a
    // task threw once all have ended.
    void Run(const std::vector<std::function<void()>>& tasks);

private:
    void Serve(std::size_t helper);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::vector<std::function<void()>>* m_tasks = nullptr;
    std::size_t m_taskCount = 0;
    std::uint64_t m_round = 0;
    std::size_t m_pending = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
};

} // namespace hourly
