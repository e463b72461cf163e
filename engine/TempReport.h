// New temporary report files: "CVR%05d.txt" with the first free number in the database folder.
// The name function lives with the date and weather helpers; report writers may include either
// header.
#pragma once

#include "engine/WeatherFunctions.h"

#include <filesystem>
#include <string_view>

// Writes a report's text into a new temporary report file of the folder, whole or not at all
// (the checked write of platform/OutputFile.h), and names it in `path`. The file is a plain new
// file, never reached through a link, and carries this process's owner mark from the moment it
// has its name (platform::WriteOwnedFile), so that a kill before a window takes it over leaves
// nothing a later open cannot remove; a window that takes it (OpenTextReport) keeps the mark, a
// writer that keeps the file for the user takes it away (platform::UnmarkOwned). Returns 0, or the
// system's error number when the file could not be written; no file of it is left then.
int WriteTempReportFile(const std::filesystem::path& folder, std::string_view text,
                        std::filesystem::path& path);

// Makes a new empty temporary report file of the folder at the first free name, a plain new file
// (never through a link, never over anything of that name): its descriptor for writing, with its
// path in `path`, or -1 with errno set (EEXIST when every number is taken).
int CreateTempReportFile(const std::filesystem::path& folder, std::filesystem::path& path);
