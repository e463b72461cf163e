// Files of the program folder and the database folder: a new database copied from the template,
// and the fire-danger library's state files ("*.nfd") removed when a database folder is left.
#pragma once

#include <filesystem>
#include <string>

namespace corvath
{

// The template database in the program folder.
std::filesystem::path TemplateDatabasePath(const std::filesystem::path& programFolder);

// Copies the template database onto destination. The copy is written to a temporary file beside
// the destination first and only then replaces it, so a failed copy leaves an existing file as
// it was. Returns false with a message for the user in error.
bool CopyTemplateDatabase(const std::filesystem::path& templatePath,
                          const std::filesystem::path& destination, std::string& error);

// Deletes every "*.nfd" file directly in folder; nothing when the folder is empty or missing.
// Returns the number of files deleted.
int DeleteStateFiles(const std::filesystem::path& folder);

} // namespace corvath
