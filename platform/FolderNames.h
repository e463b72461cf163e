// What the clean-ups of the program's own files ask of a folder and of a process.
#pragma once

#include <string>
#include <vector>

namespace platform
{

// The names in a folder held open (an unreadable folder lists none; "." and ".." are left out).
std::vector<std::string> NamesIn(int dir);

// Whether the process `pid` still runs (one of another user's too).
bool ProcessRuns(long pid);

} // namespace platform
