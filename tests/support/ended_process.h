// A process id that certainly no longer runs: a child that ended and was waited for.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

// The id of a process that has ended (0 when none could be made; the test then fails).
inline pid_t EndedProcess()
{
    const pid_t gone = ::fork();
    EXPECT_GE(gone, 0);
    if (gone < 0)
        return 0;
    if (gone == 0)
        ::_exit(0);
    int status = 0;
    EXPECT_EQ(::waitpid(gone, &status, 0), gone);
    return gone;
}

} // namespace testsupport
