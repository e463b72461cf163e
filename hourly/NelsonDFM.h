// The stick-model driver: runs the four dead-fuel-moisture sticks (1, 10, 100 and 1000 hours)
// over one station's hourly records and writes the hourly report (each hourly record with the
// four stick moistures) or the comparison report (each daily observation's fire-danger indices
// computed once from the library's own moistures and once from the stick moistures), or fills
// the day values of the fire analysis on stick moistures.
//
// A run has two halves. Prepare reads everything on the calling (user-interface) thread: the
// station, its records of the working set's years, its yearly initialisations and the report
// heading, and takes the daily moisture pass that gives the sticks their starting moistures.
// The worker half (WriteHourlyReport, WriteComparisonReport, ComputeFireAnalysis) then works on
// that copy only, on a thread of its own: it touches neither the database nor a window.
#pragma once

#include "engine/ClimAnalysis.h"
#include "engine/DailyPass.h"
#include "hourly/NelsonSticks.h"
#include "platform/OutputFile.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class FireDayRows;
class Vornex;

namespace hourly
{

// What a worker reports and reads back while it runs.
class NelsonProgress
{
public:
    virtual ~NelsonProgress() = default;
    virtual void Report(const std::string& text, int percent) = 0;
    virtual bool Cancelled() const = 0;
};

enum class NelsonRun
{
    HourlyReport,
    Comparison,
    FireAnalysis,
};

// The working set's annual window test, a window across the new year included.
struct NelsonWindow
{
    int startMonth = 1, startDay = 1, endMonth = 12, endDay = 31;
    bool Contains(int month, int day) const;
};

class CNelsonDFM
{
public:
    CNelsonDFM();
    ~CNelsonDFM();
    CNelsonDFM(const CNelsonDFM&) = delete;
    CNelsonDFM& operator=(const CNelsonDFM&) = delete;

    // The preparation, on the calling thread. False when the run cannot go on; the reason has
    // been shown. row gives the report-options header (may be null).
    bool Prepare(CDatabase& db, const ClimWorkingSet& workingSet, NelsonRun run,
                 CCorvathSet* row = nullptr);
    // Only the 1-hour and 10-hour stick moistures replace the library's (comparison, fires).
    void SetOnlyOneTen(bool only) { m_onlyOneTen = only; }
    // The threads the sticks may use (NelsonSticks); the results do not depend on it.
    void SetThreads(int threads) { m_threads = threads; }

    // The worker bodies. Each returns false when it failed (Error() tells why), true when it
    // finished or was cancelled (Cancelled()). The reports go into a new file in folder.
    bool WriteHourlyReport(NelsonProgress& progress, const std::filesystem::path& folder);
    bool WriteComparisonReport(NelsonProgress& progress, const std::filesystem::path& folder);
    // Stores the value of variable varId (1-based: 12 SC ... 20 1000-hour moisture) of each
    // daily observation in the window into rows. False when no record reached the sticks.
    bool ComputeFireAnalysis(NelsonProgress& progress, int varId, FireDayRows& rows);

    const std::array<double, 4>& InitialMoistures() const { return m_initial; }
    const std::filesystem::path& ReportPath() const { return m_reportPath; }
    const std::string& Error() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }
    // "<SIG/Station> - Nelson Dead Fuel Moistures"
    std::string ReportTitle() const;
    // Records read for the run (the progress base).
    long RecordCount() const { return static_cast<long>(m_records.size()); }

private:
    struct Record
    {
        ClimDayRecord rec;
        int hour = 0, minute = 0, second = 0;
    };
    struct AnnualInit
    {
        short green = 0;
        double start1000 = 0;
        short kbdi = 0;
    };
    struct DayOutputs
    {
        double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0;
        double erc = 0;
        int rainEvent = 0, kbdi = 0, sc = 0, bi = 0, ic = 0;
        short sow = 0;
    };

    void InitLibrary(Vornex& library) const;
    void StartYear(Vornex& library, int year) const;
    void DailyStep(Vornex& library, const ClimDayRecord& rec, bool first, DayOutputs& out) const;
    StickReading Reading(const Record& r, double cumRainCm) const;
    std::string Heading(bool comparison) const;
    // Starts the report file; `file` is the stream to write it to.
    bool OpenReport(const std::filesystem::path& folder, std::FILE*& file);
    // Ends the report file; false (with Error() set, and no file left) when it could not be
    // written whole.
    bool CloseReport();
    // One more record counted: the status line every tenth record.
    void Counted(NelsonProgress& progress, long count) const;
    bool RunDaily(NelsonProgress& progress, std::FILE* file, int varId, FireDayRows* rows);

    ClimWorkingSet m_workingSet;
    NelsonWindow m_window;
    ClimStation m_station;
    int m_sowUsage = 0, m_wetUsage = 0;
    std::map<int, AnnualInit> m_inits; // enabled yearly initialisations by year
    std::vector<Record> m_records;
    std::array<double, 4> m_initial{0.2, 0.2, 0.2, 0.2};
    bool m_onlyOneTen = false;
    int m_threads = NelsonSticks::DefaultThreads();
    // The heading's parts, taken at preparation.
    std::string m_printedOn, m_databaseName, m_optionsHeader;
    int m_runId = 0;

    std::unique_ptr<Vornex> m_libraryA; // the library's own moistures
    std::unique_ptr<Vornex> m_libraryB; // the stick moistures
    std::filesystem::path m_reportPath;
    platform::OutputFile m_report;
    std::string m_error;
    bool m_cancelled = false;
    long m_rowsWritten = 0; // data rows of the last report
};

} // namespace hourly
