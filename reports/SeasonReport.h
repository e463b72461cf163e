// What every season report of a finished climatology run shares: the temporary file in the
// database folder, the heading block (printed-on line, database line, report-options header,
// variable line), the block of a SIG's member stations, the footer with its counts and version
// stamp, and the delivery of the finished file to a batch folder, a text-report window or the
// caller.
//
// The writers know no toolkit: a window is opened through a hook that the workbench installs
// (tests install one that records the call). The program-wide current saved-run id is read
// through another hook that the workbench installs (1 without one).
#pragma once

#include "platform/OutputFile.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CClimAnalysis;

namespace reports
{

// The program version shown in report stamps.
inline constexpr const char* kProgramVersion = "4.2 build 24.19";

// "CV+4.2 build 24.19 07/15/2024-14:05" with the current local date and time.
std::string FormatVersionStamp();

// Opens a report file in a new text-report window titled `title`; the window owns the file
// (closing it deletes the file). Returns false when no window could be opened.
using ReportWindowOpener =
    std::function<bool(const std::filesystem::path& file, const std::string& title)>;
// Installs the opener and returns the previous one (an empty function: no window opens).
ReportWindowOpener SetReportWindowOpener(ReportWindowOpener opener);
bool OpenReportWindow(const std::filesystem::path& file, const std::string& title);

// The program-wide current saved-run id.
using RunIdSource = std::function<int()>;
RunIdSource SetCurrentRunIdSource(RunIdSource source);
int CurrentRunId();

// While it lives, the reports written name the given saved run ("(from run # %d)"): a window
// that writes a report of the run it keeps names that run, whatever run the program made or
// restored since (0: no saved run, as the interactive batch's data sets).
class ScopedRunId
{
public:
    explicit ScopedRunId(int runId);
    ~ScopedRunId();
    ScopedRunId(const ScopedRunId&) = delete;
    ScopedRunId& operator=(const ScopedRunId&) = delete;

private:
    RunIdSource m_previous;
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The report delimiter: the [Delimiter] of the first report-options row (0 when there is none).
long ReadReportDelimiter(const CClimAnalysis& analysis);

// Writes the block of a SIG's member stations ("\nStations in %s\n" and one line per member);
// nothing for a station working set. `withModels` gives each member's fuel model ("Model: 7G").
void WriteSigStationsBlock(const CClimAnalysis& analysis, std::string& out, bool withModels);
// Whether the member block of a report of these variable ids gives the members' fuel models:
// when a reported variable is one the fire-danger library computes. The report of a variable
// reads the same whatever else its run computed (a temperature table run alone, run beside the
// energy release component, replayed by a batch that computes every variable, or on a batch tab).
bool SigBlockShowsModels(const std::vector<int>& reportedIds);

// One season report being written. The text is gathered in memory and written to the temporary
// file, reserved when the report is begun, at delivery.
class SeasonReport
{
public:
    explicit SeasonReport(const CClimAnalysis& analysis);
    // A report begun and never delivered gives its reserved file back.
    ~SeasonReport();
    SeasonReport(const SeasonReport&) = delete;
    SeasonReport& operator=(const SeasonReport&) = delete;

    // Reserves the temporary file. False, with a message, when it cannot be created.
    bool Begin();
    // The heading line, printed-on and database lines, an empty line and the report-options
    // header. The delimiter of the options row is read on the way.
    void WriteHeading(const std::string& heading);

    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Append(const std::string& text) { m_text += text; }
    std::string& Text() { return m_text; }

    // The SIG member block of a report of these variables (nothing for a station).
    void WriteSigBlock(const std::vector<int>& reportedIds);
    // "\n%ld weather observations used. %ld records processed.\n" and the stamp.
    void WriteCountFooter(long observations, long recordsProcessed);
    // "\n%s\n" with the stamp.
    void WriteStampFooter();

    long Delimiter() const { return m_delimiter; }

    // Writes the file and delivers it: into the batch folder under prefix + fileName when the
    // analysis is a batch one and fileName is not empty; else into a window titled `title` when
    // openWindow; else the file stays for the caller. Returns the path of the delivered file, or
    // an empty text when it could not be written (the user is told, and no file is left).
    std::string Deliver(bool openWindow, const std::string& batchFileName,
                        const std::string& title);

    const std::filesystem::path& TempPath() const { return m_path; }

private:
    // Writes the text into the reserved file (only that file), marked as this process's.
    int WriteReserved();

    const CClimAnalysis& m_analysis;
    std::filesystem::path m_path;
    platform::FileStamp m_reserved; // the reserved file as this report last left it
    bool m_delivered = false;
    std::string m_text;
    long m_delimiter = 0;
};

// The records processed of a variable: daily weather records for ids 0..44, user-value records
// for the user variables.
long RecordsProcessedFor(const CClimAnalysis& analysis, int id);

// Tests: a function called by a batch delivery just before the report takes the place of the file
// of its name in the run folder (an empty function: none). Returns the previous one.
using ReportReplaceHook =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& target)>;
ReportReplaceHook SetReportReplaceHook(ReportReplaceHook hook);

} // namespace reports
