// What a killed session of the workbench kept for itself in the batch run folders of a database,
// removed when the database is opened again (the rows it kept are db/SessionRows.h's): in every
// "Batch<n>/Run<n>" folder under the batch auto-save root, what report writes that never
// finished left there (platform::RemoveAbandonedWrites: only names of the program's own making
// whose process no longer runs). Everything else stays. Returns how many files were removed.
//
// The fire-danger library's state files a killed session left beside the database go with the
// other files it marked as its own (RemoveAbandonedFiles, app/core/ProgramFiles.h): each only by
// the program's mark of a process that has ended, and while it is still what that mark says.
#pragma once

#include <filesystem>

namespace corvath
{

// autoSaveRoot: the batch auto-save root of the database being opened (empty: none).
int RemoveSessionLeftovers(const std::filesystem::path& autoSaveRoot);

} // namespace corvath
