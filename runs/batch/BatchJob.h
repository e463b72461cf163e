// Running a batch of saved runs: the computing half on a worker thread, the replay of each run's
// saved reports on the user-interface thread, into windows or as files.
//
//     LiveSettings keep(db);                        // the user's settings, put back at the end
//     CBatchJob job(db, batchID, BatchMode::Files, root);
//     ... on a worker: job.RunAll(progress);        // restores each run and computes it
//     BatchSummary summary = job.Replay();          // after the worker has ended
//     keep.Restore();
//
// The worker touches no window: status texts and the percentage go to its BatchWorkerProgress
// (which forwards them as queued calls), and messages of the engine are gathered in the job and
// shown after the worker has ended. While the worker runs it alone uses the database connection;
// every analysis has a fire-danger library object of its own.
//
// A run whose computation failed (no data, a SIG without members, a database error, a saved
// option missing) is named in the summary and is neither replayed nor counted; a run interrupted
// by Cancel is dropped, the runs finished before it are replayed.
#pragma once

#include "engine/ClimAnalysis.h"
#include "graphs/Canvas.h"
#include "reports/DailyListing.h"
#include "reports/SeasonClasses.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class CPocketCardOptions;

namespace batch
{

enum class BatchMode
{
    Windows, // "Run Classic": every report in its window
    Files,   // "Run Auto-Save": every report and graph as a file
};

// What the worker reports to: the engine's texts and messages, and the percentage.
class BatchWorkerProgress : public BatchProgress
{
public:
    virtual void SetPercent(int percent) = 0;
};

// The saved report ids a replay knows.
enum ReportId
{
    kClimatologyReport = 1,
    kEventLocatorReport = 2,
    kPocketCardReport = 7,
    kPersistenceReport = 8,
    kSeverityListReport = 9,
    kSeveritySummaryReport = 10,
    kProbabilityReport = 11,
    kDailyListingReport = 12,
    kPercentileWeatherReport = 13,
    kWindsReport = 14,
    kFireAnalysisReport = 16,
};
// "Climatology", "Severity List"...; "report %d" for ids without a name.
std::string ReportName(int reportID);

// One saved report of a computed run, with the options read for it.
struct ReplayItem
{
    int reportID = 0;
    std::shared_ptr<CClimAnalysis> analysis; // null: the report makes nothing from a run
    int result = kClimDone;
    std::string problem; // why the report cannot be replayed; empty when it can
    int varID = 0;       // VarID (1-based) of the persistence, severity and probability reports
    int varID2 = 0;
    int percentile = 0;
    bool lessThan = false;
    reports::SeasonClasses classes1, classes2;
    reports::ListingOptions listing;
    bool exportListing = false;
};

// Where a replayed pocket card goes; the workbench installs both halves. Without them a
// pocket-card report is named in the summary as not made.
struct PocketCardOutput
{
    // Run Classic: opens the card's window, which shares the run and owns the card data from
    // then on; false when no window could be opened.
    std::function<bool(std::shared_ptr<CClimAnalysis>, std::unique_ptr<CPocketCardOptions>)> show;
    // Run Auto-Save: writes the card as an image of `size` pixels, the format chosen by the
    // file's extension; false when it was not written.
    std::function<bool(const CClimAnalysis&, const CPocketCardOptions&,
                       const std::filesystem::path&, graphs::Size)>
        save;
};
// Installs the output and returns the one installed before.
PocketCardOutput SetPocketCardOutput(PocketCardOutput output);

struct RunOutput
{
    long runID = 0;
    std::shared_ptr<CCorvathSet> workingSet; // the run's working set, read by its reports
    std::vector<ReplayItem> items;
};

struct BatchSummary
{
    int outputs = 0; // files made (file mode)
    std::string batchFolder;
    std::vector<std::string> problems;
    bool cancelled = false;

    // The closing message: the count and folder (file mode) and the problems.
    std::string Message(BatchMode mode) const;
};

// The output root of the auto-save: [AutoSaveLocation] of the graph options, trimmed, or the
// database folder when there is none; a relative location is taken in the database folder.
std::filesystem::path OutputRoot(CDatabase& db);
// Empty when the root is an existing folder in which a batch folder can be made; otherwise the
// message that says why not.
std::string CheckOutputRoot(const std::filesystem::path& root);
// The file names a climatology run writes, from the live climate options (see the table of the
// auto-save): the stats tables, data counts, graphs and frequency tables of the rows whose ids
// the run computed.
std::vector<std::string> ClimatologyFileNames(CDatabase& db, const CClimAnalysis& analysis,
                                              const std::string& imageExtension);

class CBatchJob
{
public:
    CBatchJob(CDatabase& db, long batchID, BatchMode mode, std::filesystem::path outputRoot = {});
    CBatchJob(const CBatchJob&) = delete;
    CBatchJob& operator=(const CBatchJob&) = delete;

    // Worker thread: restores and computes every run of the batch in table order.
    void RunAll(BatchWorkerProgress& progress);
    // User-interface thread, after the worker: makes each run's saved reports again.
    BatchSummary Replay();

    const std::vector<RunOutput>& Runs() const { return m_runs; }
    long BatchID() const { return m_batchID; }
    bool Cancelled() const { return m_cancelled; }
    std::filesystem::path BatchFolder() const;
    std::filesystem::path RunFolder(long runID) const;

private:
    RunOutput ComputeRun(long runID, BatchWorkerProgress& progress);
    void ComputeItem(long runID, ReplayItem& item, const std::shared_ptr<CCorvathSet>& wsOwner,
                     BatchWorkerProgress& progress);
    int ReplayItemInto(const RunOutput& run, ReplayItem& item, const std::string& folder,
                       BatchSummary& summary);

    CDatabase& m_db;
    long m_batchID;
    BatchMode m_mode;
    std::filesystem::path m_root;
    std::vector<RunOutput> m_runs;
    std::vector<std::string> m_workerProblems;
    bool m_cancelled = false;
};

// The live settings a batch overwrites (the working set, fire associations, current overlays,
// climatology and fire options, season classes and station records), copied at construction
// and written back by Restore (or the destructor, when Restore was not called).
class LiveSettings
{
public:
    // The tables of those settings.
    static const std::vector<std::string>& Tables();

    explicit LiveSettings(CDatabase& db);
    ~LiveSettings();
    LiveSettings(const LiveSettings&) = delete;
    LiveSettings& operator=(const LiveSettings&) = delete;
    void Restore();

private:
    CDatabase& m_db;
    std::vector<std::string> m_tables;
    bool m_restored = false;
};

// The tables a batch writes into: the live settings that each run is restored into, and the
// batch's own row (its time stamp). RunBatchWithProgress checks them for damage first
// (db/DamageCheck.h).
std::vector<std::string> BatchWrittenTables();

} // namespace batch
