// What the OK of each season-analysis dialog does once its input is checked, without any window:
// record the saved run with its report options, store the display classes, run the climatology
// over the chosen variables and write the report. The dialogs gather and check the input; these
// functions are also what tests drive.
//
// Each returns the run's result (kClimDone, kClimCancelled, kClimNoData, ...); the dialog stays
// open unless it is kClimDone. `enableParent(false)` is called before the run and
// `enableParent(true)` after it.
#pragma once

#include "reports/DailyListing.h"
#include "reports/SeasonClasses.h"

#include <functional>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class Vornex;

namespace seasons
{

// Report ids of the saved-run options.
inline constexpr short kPersistenceReport = 8;
inline constexpr short kSeverityListReport = 9;
inline constexpr short kSeveritySummaryReport = 10;
inline constexpr short kProbabilityReport = 11;
inline constexpr short kDailyListingReport = 12;

// The run's environment: the fire-danger library object of the daily pass (null: the analysis's
// own) and the hook that disables and enables the dialog around the run.
struct RunContext
{
    Vornex* library = nullptr;
    std::function<void(bool)> enableParent;
    bool openWindow = true; // the report opens in a window
};

// The [ShortName] of a VarID's climate-options row, empty when there is none.
std::string ShortNameOf(CDatabase& db, int varID);

// The messages the dialogs show for a class table that breaks the rules.
std::string ProbabilityTableMessage(int table);
std::string PersistenceTableMessage();

// Probability analysis of two different VarIDs with their classes (both valid).
int RunProbabilityAnalysis(CDatabase& db, CCorvathSet& workingSet, int varID1, int varID2,
                           const reports::SeasonClasses& classes1,
                           const reports::SeasonClasses& classes2, const RunContext& context);

// Persistence probability of a VarID with its classes (valid).
int RunPersistence(CDatabase& db, CCorvathSet& workingSet, int varID,
                   const reports::SeasonClasses& classes, const RunContext& context);

// Severity list (summary false) or summary of a VarID at a percentile 1..100. The run uses
// one-day periods; the working set keeps its own period length, whatever the run returns.
int RunSeverity(CDatabase& db, CCorvathSet& workingSet, int varID, int percentile, bool lessThan,
                bool summary, const RunContext& context);

// The listing dialog's OK: the VarIDs in their listing order become the [Daily List] of the
// climate options (every other row 0), and the saved run with its options is recorded.
// `sortOrder` orders the names of the run's description.
void RecordDailyListing(CDatabase& db, CCorvathSet& workingSet, const std::vector<int>& varIDs,
                        const reports::ListingOptions& options, int sortOrder);

// Whether the program options ask for the DL_Output export ([DL_Export] of cvrOpts is 1 or more).
bool DailyListingExportOn(CDatabase& db);
// Toggles [DL_Export] at once (when cvrOpts has its row) and returns the new state.
bool ToggleDailyListingExport(CDatabase& db);

// The listing command after the dialog's OK: runs the listed variables with one-day periods
// (fires not read by the run) and writes the listing, exporting it when the program options ask.
// Nothing happens when no variable is listed. The working set keeps its own period length.
int RunDailyListing(CDatabase& db, CCorvathSet& workingSet, const reports::ListingOptions& options,
                    const RunContext& context);

} // namespace seasons
