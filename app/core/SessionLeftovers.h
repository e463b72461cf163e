// What a killed session of the workbench kept for itself in the files of a database, removed when
// the database is opened again (the rows it kept are db/SessionRows.h's):
// - the fire-danger library's state files ("<station>.nfd") directly in the database folder,
//   each only when it holds a whole state as the library writes it, and only while no other
//   database of the folder is open anywhere and this database is open in no other window (a
//   running session reads its state files after its runs);
// - in every "Batch<n>/Run<n>" folder under the batch auto-save root, what report writes that
//   never finished left there (platform::RemoveAbandonedWrites: only names of the program's own
//   making whose process no longer runs).
// Everything else, the user's files of the same extension included, stays. Returns how many
// files were removed.
#pragma once

#include <filesystem>
#include <vector>

namespace corvath
{

// database: the database being opened; openHere: every database this program has open, that one
// included (once per window); autoSaveRoot: the batch auto-save root of the database (empty:
// none).
int RemoveSessionLeftovers(const std::filesystem::path& database,
                           const std::vector<std::filesystem::path>& openHere,
                           const std::filesystem::path& autoSaveRoot);

} // namespace corvath
