// What every fire-file reader does around its records: the file's separator in the import log,
// the "Working" dialog with its caption and "Reading: <path>" message, the per-record pump that
// keeps the window alive and tells whether the user pressed Cancel, and the fire-type choice of
// the federal fire files.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// printf into the import log; nothing when the log is null.
void FireLog(std::FILE* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A field of a record that holds a control byte (NUL or another byte below a blank but the tab,
// or DEL; in a key or a name, `key`, the tab as well): logs "\tRecord Number <n>, <field> holds
// the control byte <byte>.\n" and answers true, so that the reader refuses the record. Such bytes
// never reach a stored key or name.
// A line feed, which only a quoted field running over two lines of a file holds, is named as a
// line break. `lines` (RecordLines) follows the record number.
bool FireFieldHasControlByte(std::FILE* log, long recordNo, const char* field,
                             const std::string& text, bool key = false,
                             const std::string& lines = std::string());

// " (line 7)", " (lines 7 to 8)": where a record lies in its file, for a log line after its
// record number; empty for a line number of 0 (not known).
std::string RecordLines(long first, long last = 0);

// A fire without its acreage: a blank field, or one holding a missing-value marker ("-99",
// "-9999" ...), which no acreage is. Every fire reader refuses such a record with this line,
// "\tRecord Number <n>, Missing required field: Total Acres.\n": an acreage is never read as 0
// from a field that gives none.
void LogMissingAcres(std::FILE* log, long recordNo, const std::string& lines = std::string());

// A field longer than the reader takes (`limit` bytes; the reader keeps one byte more to tell):
// logs "\tRecord Number <n>, <field> is longer than <limit> characters: the record is not
// read.\n" and answers true. A field is never cut: a fire number or a code cut to its first
// characters would be taken for another that begins with them.
bool FireFieldTooLong(std::FILE* log, long recordNo, const char* field, const std::string& text,
                      std::size_t limit);

// Logs a line longer than the reader reads: "\tError: Line Number <n> is longer than <limit>
// characters: it was not read.\n".
void LogFireLineTooLong(std::FILE* log, long lineNo, std::size_t limit);

// Logs that a read of the file failed after the given line.
void LogFireReadError(std::FILE* log, long lineNo, int error);

// "\tError: <path> is not <kind>: <why>.\n", the line a reader writes when nothing in a file
// is one of its records.
void LogNotAFireFile(std::FILE* log, const std::filesystem::path& path, const char* kind,
                     const std::string& why);

// What the fire files of one import run stored, for the run's summary.
struct FireRunCounts
{
    long added = 0;       // fires added to Fire
    long updated = 0;     // stored fires whose values a record replaced
    long newUnits = 0;    // units added for unknown codes
    long newSubunits = 0; // subunits added likewise
};

// The summary of a completed fire import run: the standard text ("Import Complete.\n%ld errors
// were encountered.") followed by "\n%ld fires were added.", "\n%ld fires were updated." (when
// any were), "\n%ld new Fire Units were created." and "\n%ld new Fire SubUnits were created."
// (each when above 0).
std::string FireRunSummary(const std::string& standard, const FireRunCounts& counts);

// The separator most readers write before a file's lines.
inline constexpr const char* kFireFileSeparator =
    "**************************************************\nImport File Name: %s\n";

class FireFileProgress
{
public:
    // Writes separator (a format with one "%s" for the path) into the log, then opens the
    // "Working" dialog with the caption and the reading message. Without a dialog (the services
    // may offer none) the reader goes on without progress and cancel.
    FireFileProgress(std::FILE* log, const std::filesystem::path& path, const std::string& caption,
                     const char* separator = kFireFileSeparator);
    FireFileProgress(const FireFileProgress&) = delete;
    FireFileProgress& operator=(const FireFileProgress&) = delete;

    platform::Working* Working() const { return m_working.get(); }
    // Lets the window breathe; false once the user has pressed Cancel.
    bool Pump() const;
    void SetCount(long count) const;
    // Closes the dialog.
    void Close() { m_working.reset(); }

private:
    std::unique_ptr<platform::Working> m_working;
};

// The fire types that a federal fire file can bring in: 10 x fire type + protection type. Only
// these fifteen codes are importable; the user picks which of them to read.
struct FireTypeFilter
{
    static constexpr int kCount = 15;
    static constexpr std::array<int, kCount> kCodes = {11, 12, 13, 14, 15, 16, 19, 21,
                                                       22, 23, 25, 26, 37, 48, 49};
    // One flag per code of kCodes, in that order.
    std::array<bool, kCount> selected{};

    // Whether fires of the code are read: an importable code whose flag is set.
    bool Imports(int code) const;
    static bool Importable(int code);
    static FireTypeFilter All();
};
