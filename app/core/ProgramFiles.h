// Files of the program folder and the database folder: a new database copied from the template,
// and what killed sessions left beside a database.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvath
{

// The template database in the program folder.
std::filesystem::path TemplateDatabasePath(const std::filesystem::path& programFolder);

// Copies the template database onto destination. The copy is written to a partial file beside
// the destination first (named and held as every write's, platform/OutputFile.h) and only then
// replaces it, so a failed copy leaves an existing file as it was. A destination that a program
// has open is not replaced; the journals that a database of that name left beside it go with it
// (RemoveJournalsOf), so that the new database does not read them. Returns false with a message for
// the user in error.
bool CopyTemplateDatabase(const std::filesystem::path& templatePath,
                          const std::filesystem::path& destination, std::string& error);

// What interrupted writes and killed sessions left in a database folder, removed when a database
// of the folder is opened:
// - the partial files of writes whose process no longer runs, named exactly as the program names
//   them (platform::RemoveAbandonedWrites): a killed write's, a killed compaction's and a killed
//   upgrade's backup copy, with the journals the database engine kept beside them;
// - temporary report files that a window of a killed session owned, and the fire-danger library's
//   state files ("<station>.nfd", db/StateFiles.h) that it wrote, each only while it is still
//   what its owner took over and only by a mark whose text is the program's stamp
//   (platform::RemoveFilesOfEndedOwners);
// - empty report files ("CVR%05d.txt" of no byte: a name a report writer reserved and never
//   filled).
// The report and state files are touched only while no other program has a database of the
// folder open (a running workbench may own some, or be about to fill an empty one). `openHere`
// names the databases this program has open.
// Report files the user kept (saved onto their own name) are never touched, nor any file whose
// name only resembles one of these forms. Returns how many files were removed.
int RemoveAbandonedFiles(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& openHere);

} // namespace corvath
