// The frame shared by every file import: a log in the database folder with the command's
// heading, each chosen file handed to the reader in order, the error total, and the end line and
// summary of the run (completed, or cancelled by the user inside a reader).
#pragma once

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What a reader returns for a file the user left in the file's own dialog (Cancel, Escape or
// its close box) before anything of it was read.
inline constexpr long kImportDeclined = LONG_MIN;

struct ImportRunResult
{
    // The log could be created and a file was read. A run in which the user declined every
    // file read nothing: it leaves no log, and started stays false.
    bool started = false;
    bool cancelled = false; // a reader returned a negative count
    long errors = 0;        // the run's error total
    bool logFailed = false; // the log could not be written whole (the user was told)
    std::filesystem::path logPath;
};

// heading: the command's log heading with one "%s" for the start time. reader: called per file
// with its full path and the open log; returns the file's errors, kImportDeclined when the user
// declined the file (the log names it; the next file follows, unless declineStops, which makes
// the decline end the run as a cancel does), or another negative value when the user cancelled
// (the remaining files are then not read). The log is closed on return; when no file was read
// it is removed, and the run has no end line and no summary: nothing claims an import.
ImportRunResult
RunImport(const std::filesystem::path& databaseFolder, const std::string& heading,
          const std::vector<std::filesystem::path>& files,
          const std::function<long(const std::filesystem::path&, std::FILE*)>& reader,
          bool declineStops = false);

// The tables of the user's database that the imports of File > Import write into (observations,
// stations and their state-of-weather thresholds, fires, the agency hierarchy and unit codes,
// the stored import layouts); the command checks them for damage before the first import
// (db/DamageCheck.h).
const std::vector<std::string>& ImportedTables();

// The summary shown at the end of a run: the cancel text, or the standard completion text.
std::string ImportSummary(const ImportRunResult& result);
// The summary of the FW9/FW13 command, with the run's imported-record count.
std::string Fw9Fw13Summary(const ImportRunResult& result, long recordsImported);
