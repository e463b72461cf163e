// A full disk for the writes of one scope, without privileges or a mount: the process may write
// no file beyond `bytes` (its file-size limit), and the signal such a write raises is ignored, so
// the write fails with EFBIG as a write to a full disk fails with ENOSPC. Pipes and terminals
// (the test's own output) are not limited; every file write of the process is, the database's
// included.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport
{

class ScopedFullDisk
{
public:
    explicit ScopedFullDisk(rlim_t bytes = 0)
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &m_signal);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        struct rlimit full = m_limit;
        full.rlim_cur = bytes < m_limit.rlim_max ? bytes : m_limit.rlim_max;
        m_active = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~ScopedFullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

    // False when the limit could not be set (the test cannot show a full disk then).
    bool Active() const { return m_active; }

private:
    struct rlimit m_limit
    {
    };
    struct sigaction m_signal
    {
    };
    bool m_active = false;
};

} // namespace testsupport
