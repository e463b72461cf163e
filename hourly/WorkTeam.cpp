/*
 * Keeps helper threads asleep between rounds and wakes them when a list of tasks comes in. Run
 * publishes the list under the mutex and raises the round number, works on task 0 itself, then
 * waits until no helper task is pending; Serve is the helpers' side of that exchange. The list,
 * the counts and the error belong to one round, so calls to Run must not overlap.
 */
#include "hourly/WorkTeam.h"

#include <stdexcept>

namespace hourly
{

WorkTeam::WorkTeam(int helpers)
{
    for (int i = 0; i < helpers; ++i)
        m_threads.emplace_back(&WorkTeam::Serve, this, static_cast<std::size_t>(i));
}

WorkTeam::~WorkTeam()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a helper between its test and its sleep cannot miss the wake-up
        // and leave join waiting for ever.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void WorkTeam::Run(const std::vector<std::function<void()>>& tasks)
{
    if (tasks.empty())
        return;
    if (tasks.size() > m_threads.size() + 1)
        throw std::logic_error("WorkTeam::Run: more tasks than threads");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks = &tasks;
        m_taskCount = tasks.size();
        // Three tasks give 2 here: helper 0 takes tasks[1], helper 1 takes tasks[2], and the
        // caller's own tasks[0] is not counted.
        m_pending = tasks.size() - 1;
        m_error = nullptr;
        ++m_round;
    }
    m_wake.notify_all();
    std::exception_ptr own;
    try
    {
        tasks[0]();
    }
    catch (...)
    {
        // Held until the helpers are done: leaving now could end the list while they still run
        // from it.
        own = std::current_exception();
    }
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_tasks = nullptr;
        m_taskCount = 0;
        error = own ? own : m_error;
    }
    if (error)
        std::rethrow_exception(error);
}

void WorkTeam::Serve(std::size_t helper)
{
    std::uint64_t seen = 0;
    for (;;)
    {
        const std::function<void()>* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
            if (m_stop)
                return;
            seen = m_round;
            // A helper without a task this round waits for the next; one with a task holds the
            // round open until it has run it, so the task list outlives its use.
            if (helper + 1 < m_taskCount)
                task = &(*m_tasks)[helper + 1];
        }
        if (!task)
            continue;
        std::exception_ptr error;
        try
        {
            (*task)();
        }
        catch (...)
        {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (error && !m_error)
                m_error = error;
            if (--m_pending == 0)
                m_done.notify_one();
        }
    }
}

} // namespace hourly
