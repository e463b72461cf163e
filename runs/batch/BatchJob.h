// Running a batch of saved runs: the computing half on a worker thread, the replay of each run's
// saved reports on the user-interface thread, into windows or as files.
//
//     BatchSummary summary = RunBatch(db, batchID, BatchMode::Files, root,
//                                     [&](CBatchJob& job) { ... job.RunAll(progress) on a worker });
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
#include <optional>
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

// The note a replay keeps in a run folder while it replaces the run's files: a folder holding it
// holds an unfinished run.
inline constexpr const char* kUnfinishedRunNote = "Unfinished run.txt";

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
    long batchID = 0;
    int outputs = 0; // files made (file mode)
    std::string batchFolder;
    std::vector<std::string> problems;
    bool cancelled = false;
    // The batch held no saved run (its runs were deleted, by the user or by the saved-run
    // maintenance): nothing was computed, made or stamped.
    bool noRuns = false;

    // The closing message: complete, cancelled or not run, with the count and folder (file
    // mode) and the problems.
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
    // The runs whose reports the replay made (each may still name problems).
    const std::vector<long>& ReplayedRuns() const { return m_replayed; }
    // The DL_Output export of the last daily listing replayed with one, for the caller to put in
    // place once it may write (reports::ReplaceListingTable); nothing when none asked for it.
    std::optional<reports::ListingTable> TakeListingExport() { return std::move(m_listingExport); }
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
    std::vector<long> m_replayed;
    std::optional<reports::ListingTable> m_listingExport;
    bool m_cancelled = false;
};

// Runs batch `batchID` whole: `compute` runs the job's worker half (CBatchJob::RunAll, on a thread
// of the caller's choosing) and returns once it has ended; the replay follows. Each run's settings
// (working set, fire associations, current overlays, climatology and fire options, season classes,
// station records) go into the live tables that the engine and the reports read inside writes
// that are never committed (db/TakenBack.h): the user's rows hold their values at every instant, a
// kill included. What a run makes to keep (the daily listing's DL_Output) is put in place after
// them; the replayed runs and, when the batch was not cancelled, the batch get their last-run
// time once it has ended. Database errors pass on as CDBException.
BatchSummary RunBatch(CDatabase& db, long batchID, BatchMode mode,
                      const std::filesystem::path& root,
                      const std::function<void(CBatchJob&)>& compute);

// The tables a batch writes into: the live settings each run is restored into (never committed),
// and the batch's and its runs' time stamps. RunBatchWithProgress checks them for damage first
// (db/DamageCheck.h).
std::vector<std::string> BatchWrittenTables();

} // namespace batch
