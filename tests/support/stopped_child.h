// A step of a write killed exactly where a test wants it: the work runs in a child process, which
// calls StopHere() at that step (from a hook the test set in the child); the test waits for that
// and kills the child there, so that what the step leaves behind is left for certain.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport
{

inline int& StopSignal()
{
    static int fd = -1;
    return fd;
}

// In the child, at the step: tells the test and waits to be killed.
inline void StopHere()
{
    const char stopped = 's';
    if (::write(StopSignal(), &stopped, 1) == 1)
        for (;;)
            ::pause(); // until the test kills this process
}

// Runs `work` in a child process and kills it where it calls StopHere(). True when it did
// (false when the child ended without reaching the step).
inline bool KillWhereItStops(const std::function<void()>& work)
{
    int signal[2];
    if (::pipe(signal) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        ::close(signal[0]);
        StopSignal() = signal[1];
        work();
        ::_exit(0);
    }
    ::close(signal[1]);
    char stopped = 0;
    const bool reached = ::read(signal[0], &stopped, 1) == 1;
    ::close(signal[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reached && WIFSIGNALED(status);
}

} // namespace testsupport
