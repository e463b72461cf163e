// What the saved-run and batch dialogs do to the database, without any window: the run lists
// with their filters and sort orders, the restore of a chosen run, the maintenance settings,
// the purge and the manual deletion of runs, the batch include flags, creating, editing,
// deleting and listing batches, and the batch and auto-save options.
//
// Every statement binds its values: run and batch ids are numbers, and text typed by the user
// (filters, descriptions) never becomes part of the SQL. Each writing operation is one
// transaction: a database error leaves the tables as they were and passes on as CDBException.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;

namespace savedruns
{

// ---- Run lists ----

// One saved run joined with its working set.
struct RunListRow
{
    long runID = 0;
    bool hasRunID = false;
    std::string sigStation; // "Station" when the column is null
    std::string years;      // "%4d-%4d", empty when a year is null
    std::string annualFilter;
    std::string description;
    std::string createdOn;
    std::string lastRun;
    bool included = false; // [BatchInc] is set (not 0 and not null)
};

// The sort columns of the manual maintenance list, in the order of its "Sort By:" list.
enum class RunSort
{
    RunID,
    SigStation,
    CreatedOn,
    LastRun,
    Years,
    AnnualFilter,
    Description,
};

struct RunListQuery
{
    std::string sigStation;  // contained in [SIG_Station] (case ignored); empty: any
    std::string description; // contained in [cvrRuns].[Description]; empty: any
    bool descending = false;
    RunSort sort = RunSort::RunID;
};

// The runs that have a working-set row, filtered and sorted. When both filter texts are empty,
// or the filter matches no run, every run is listed in the same order.
std::vector<RunListRow> ListRuns(CDatabase& db, const RunListQuery& query = {});

// "%-3s %2d - %-3s %2d" of the months' first three letters (trimmed) and the days; empty when
// any is missing.
std::string FormatAnnualFilter(const std::string& startMonth, long startDay,
                               const std::string& endMonth, long endDay);

// ---- Restore ----

// Checks a run id chosen for a restore: sets the current run id to the next free id, then
// returns an empty text when the run exists, else the message to show.
std::string CheckRestoreId(int runID, CCorvathSet* pWorkingSet);

// Writes the saved run's settings into the live tables and the working set (the four restore
// steps) and returns the message to show: success, or which parts of the run were missing and
// therefore left as they were.
std::string RestoreSavedRun(int runID, CCorvathSet* pWorkingSet);

// ---- Maintenance ----

struct MaintenanceSettings
{
    int scheme = 2; // 0 number of records, 1 least recently used, 2 none
    long limit = 1000;
};
// The cvrBatchOptions row; an empty table first gets the row (2, 1000).
MaintenanceSettings ReadMaintenance(CDatabase& db);
void WriteMaintenance(CDatabase& db, const MaintenanceSettings& settings);
// The stored settings for a scheme and the limit its edit gave (read whole by the dialog):
// scheme 2 (and any unknown) stores 1000.
MaintenanceSettings SettingsFor(int scheme, long limit);

// [RunSaveOn] of the cvrOpts row; false in *found when there is no row.
bool ReadRunSaveOn(CDatabase& db, bool* found = nullptr);
void WriteRunSaveOn(CDatabase& db, bool on);
// A message that finds no saved run, followed by the reason when run saving is off (the reports
// run meanwhile were not saved).
std::string NoRunsMessage(CDatabase& db, const std::string& message);

// Deletes every saved run and batch and the overlays of saved runs (runID above 0).
void PurgeAllRuns(CDatabase& db);

// The batch ids a run belongs to, in table order.
std::vector<long> BatchesOfRun(CDatabase& db, long runID);
// "%d" for the first id and ", %d" for each next one.
std::string JoinBatchIds(const std::vector<long>& ids, const char* separator = ", ");

// Deletes the runs (their rows in every run table and their overlays) and the batches (their
// cvrBatch and cvrBatchRuns rows) in one transaction.
void DeleteRunsAndBatches(CDatabase& db, const std::vector<long>& runs,
                          const std::vector<long>& batches);

// ---- Batches ----

// Flips a run's include flag. False when the run does not exist.
bool SetRunIncluded(CDatabase& db, long runID, bool included);
// Every run of cvrRuns included (or none).
void SetAllRunsIncluded(CDatabase& db, bool included);
long CountIncludedRuns(CDatabase& db);

struct BatchRow
{
    long batchID = 0;
    std::string description;
    std::string createdOn;
    std::string lastRun;
};
// The batches; sortColumn 0..3 (id, description, created, last run), ascending or descending.
std::vector<BatchRow> ListBatches(CDatabase& db, int sortColumn = 0, bool descending = false);
bool FindBatch(CDatabase& db, long batchID, BatchRow* row = nullptr);
bool BatchDescriptionInUse(CDatabase& db, const std::string& description);

// Creates the batch from the included runs with the next batch id (1 for the first) and
// returns that id; -1 with the message in *error when the description is in use.
long CreateBatch(CDatabase& db, const std::string& description, const std::string& createdOn,
                 std::string* error);
// Stores a batch's description (none: the stored one stays as it is) and makes its runs the
// included runs. False when the batch does not exist.
bool SaveBatch(CDatabase& db, long batchID, const std::optional<std::string>& description);
// Deletes a batch and its run rows (the saved runs stay). False when it does not exist.
bool DeleteBatch(CDatabase& db, long batchID);
// The include flags as the batch holds its runs: 1 on its runs, 0 on every other run.
void MarkBatchRuns(CDatabase& db, long batchID);
// [LastRun] of the batch.
void StampBatch(CDatabase& db, long batchID, const std::string& lastRun);
// Sets [LastRun] of the saved run.
void StampRun(CDatabase& db, long runID, const std::string& lastRun);
// The run ids of a batch in table order.
std::vector<long> RunsOfBatch(CDatabase& db, long batchID);

// ---- Batch and auto-save options ----

struct GeneralBatchOptions
{
    std::string runDescription; // added to every saved run's description
    bool promptDescription = false;
};
GeneralBatchOptions ReadGeneralOptions(CDatabase& db);
// Stores the description trimmed at both ends.
void WriteGeneralOptions(CDatabase& db, const GeneralBatchOptions& options);
// What the General page changed: only these are stored, the rest stays as it is.
struct GeneralBatchEdit
{
    std::optional<std::string> runDescription; // stored trimmed at both ends
    std::optional<bool> promptDescription;
};
void WriteGeneralOptionChanges(CDatabase& db, const GeneralBatchEdit& edit);

struct AutoSaveOptions
{
    std::string location; // output root, ends with a separator unless empty
    long width = 640;
    long height = 480;
    long fileType = 3; // 0 BMP, 1 GIF, 2 JPG, 3 PNG
    bool hasRow = false;
};
// The cvrGraphOptions row; a zero width or height is stored as 640 or 480 at once.
AutoSaveOptions ReadAutoSaveOptions(CDatabase& db, bool storeDefaults = true);
// What the AutoSave page changed: only these are stored, the rest stays as it is. A typed folder
// is stored trimmed and with a closing separator.
struct AutoSaveEdit
{
    std::optional<std::string> location;
    std::optional<long> width;
    std::optional<long> height;
    std::optional<long> fileType;
};
void WriteAutoSaveOptions(CDatabase& db, const AutoSaveEdit& edit);
// The folder text with a closing separator, unless empty or already closed.
std::string WithClosingSeparator(const std::string& folder);

} // namespace savedruns
