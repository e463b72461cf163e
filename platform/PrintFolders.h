// The folders the program makes in the system's temporary folder for one print job each
// ("corvath-print-<process id>-XXXXXX"): the desktop's printer writes its pages there
// ("pages.pdf", "pages.ps", "pages.svg") and the folder goes with the job. A process killed while
// it printed leaves its folder; the next start removes it (RemoveAbandonedPrintFolders), and only
// what the program can prove it made: a folder of its own user, of that exact name, whose process
// no longer runs, holding nothing but the pages files of the program's own user. Anything else
// there (a folder of another form or user, a running program's, one with a file of another name
// in it) stays as it is.
#pragma once

#include <filesystem>
#include <string>

namespace platform
{

// The pattern (for mkdtemp) of a new print folder of this process in `base`.
std::string PrintFolderPattern(const std::filesystem::path& base);

// Removes from `base` (the system's temporary folder) the print folders of ended processes of
// this user, with the pages files in them; returns how many folders were removed.
int RemoveAbandonedPrintFolders(const std::filesystem::path& base);

} // namespace platform
