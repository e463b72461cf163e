#include "app/core/LaunchMireth.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool LaunchMireth(const std::filesystem::path& programFolder)
{
    const std::filesystem::path program = programFolder / "mireth2";
    const std::string path = program.string();

    // The program itself, no shell: the path is argument 0 and nothing else is passed.
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;

    // Nobody waits for the calculator, but its exit status must still be collected, or every
    // closed calculator would stay behind as a defunct process until the workbench ends.
    std::thread(
        [pid]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}
