// The interactive batch, without windows: the stations and SIGs the analyst picked, each
// compiled once into a data set (CRawClim), the current data set, variable and tab of the batch
// window, and what the window's tabs show, computed on demand from the compiled data: the
// climatology of the current data set, its fire occurrence summary and the fire statistics of
// the current variable (both kept until the data set, the variable or the fire settings change).
//
// CompileAll runs on the progress dialog's worker thread and never touches a window; it collects
// what the user must be told in m_messages, which the window layer shows afterwards.
#pragma once

#include "engine/ClimAnalysis.h"
#include "engine/RawClim.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
class CFireStats;
class Vornex;
namespace fires
{
class CFireSummary;
}

// The tabs of the batch window, in their order.
enum BatchTab
{
    kTabStatsTable = 0,
    kTabStatsGraph,
    kTabStatsListing,
    kTabPercentilesGraph,
    kTabDailyFrequencies,
    kTabDataCount,
    kTabPocketCard,
    kTabDailyListing,
    kTabFiresSummary,
    kTabFiresPercentiles,
    kTabFiresPercentileGraph,
    kTabCumulativeFires,
    kTabFiresAnalysisReport,
    kTabFiresAnalysisGraph,
    kBatchTabCount
};
// The caption of a tab ("" outside 0..13).
const char* BatchTabCaption(int tab);

// The row of a batch selection grid: an id ("SIG - " and the name for a SIG) and its name.
struct BatchCandidate
{
    std::string id;
    std::string name;
};
// The grid's rows: stations with daily observations (by id), then the SIGs, then stations that
// have user values only. Database errors end the list where they happen.
std::vector<BatchCandidate> ReadBatchCandidates(CDatabase& db);

// "Interactive Batch - " and the ids joined by ",".
std::string BatchTitle(const std::vector<std::string>& ids);

// The fire options row of a station or SIG (cvrFireOptions), added with the given defaults when
// it is missing; its rowid.
struct FireOptionsDefaults
{
    long lfAcres = 5;
    long mfdFires = 5;
    int varId = 1;
};
std::int64_t EnsureFireOptionsRow(CDatabase& db, const std::string& key,
                                  const FireOptionsDefaults& defaults);

// What the batch's "Fires Analysis Options" dialog shows and stores of a cvrFireOptions row.
struct QuickFireOptions
{
    int cause = 0; // 0 all, 1 lightning, 2 human
    long lfAcres = 10;
    long mfdFires = 5;
    bool conditional = true;
    bool operator==(const QuickFireOptions&) const = default;
};
// The row as the dialog starts from it: lightning when set, else human when set, else all;
// conditional only when Conditional is 1.
QuickFireOptions ReadQuickFireOptions(CDatabase& db, std::int64_t rowid);
// Stores a choice: exactly one cause flag, the two fire definitions and Conditional, with VarID
// 1, Both 1, Cumulative 0 and Probability 0.
void WriteQuickFireOptions(CDatabase& db, std::int64_t rowid, const QuickFireOptions& options);
// The fire definitions (large-fire acres, fires of a multiple-fire day) are whole numbers from 1
// to 30000.
inline constexpr long kMinFireDefinition = 1;
inline constexpr long kMaxFireDefinition = 30000;
// A fire definition as typed, read by the rule of every typed number (rules::ReadTypedField);
// empty, with its message naming `field`, what is wrong and the bounds ("ERROR: Large Fire
// (Acres): \"abc\" is not a number. Enter a whole number from 1 to 30000."), when the text is no
// whole number within them.
std::optional<long> ParseFireDefinition(const std::string& text, const std::string& field,
                                        std::string& message);

// The working set of a data set as its dialog edits it.
struct BatchWorkingSetValues
{
    int startYear = 0, endYear = 0;
    std::string startMonth = "January", endMonth = "December";
    int startDay = 1, endDay = 31;
    std::string periodLength = "1";

    static BatchWorkingSetValues FromRow(const CCorvathSet& row);
    void WriteTo(CCorvathSet& row) const;
    bool operator==(const BatchWorkingSetValues&) const = default;
};
// The days a day spin offers for a month: 28 for February, 30 for April, June, September and
// November, else 31.
int SpinDaysOfMonth(const std::string& monthName);
// The first failing check of the values against the data years, as the dialog says it; empty
// when they pass (a start year after the end year passes).
std::string CheckBatchWorkingSet(const BatchWorkingSetValues& values, int firstDataYear,
                                 int lastDataYear);
// A February day above 28 becomes 28; the 31st of a 30-day month becomes the 30th.
void CorrectBatchDays(BatchWorkingSetValues& values);

class CQuickBatch
{
public:
    CQuickBatch(CDatabase* pDatabase, const ClimWorkingSet& workingSet);
    ~CQuickBatch();
    CQuickBatch(const CQuickBatch&) = delete;
    CQuickBatch& operator=(const CQuickBatch&) = delete;

    // Compiles every selected id in order, fits each data set's working-set row to the batch's
    // working set and builds the climatology of the last one. False when the progress block
    // asked to stop. A SIG without members or a failing compile is left out with a message.
    bool CompileAll(RawClimProgress* progress, Vornex* vornex = nullptr);
    // Narrows a data set's working-set row to the batch's annual window and, where they overlap
    // its data years, to the batch's years.
    void FitWorkingSet(CRawClim& data);
    // Replaces the climatology with that of the data set and drops the fire caches.
    void ComputeClimatology(CRawClim* data);
    // Makes a data set and variable current; rebuilds the climatology only when the data set
    // changes. The fire caches are dropped either way.
    void SelectDataSet(CRawClim* data, int engineId);
    void DropFireCaches();
    // Recompiles a data set (its station or SIG changed). With `keep`, the new working-set row
    // takes those values; without, it covers the data years from 1 January to 31 December. The
    // climatology is rebuilt when the data set is the current one. False (with a message) when
    // the compile failed.
    bool RecompileKeeping(CRawClim& data, const BatchWorkingSetValues* keep);

    // The fire occurrence summary of the current data set, computed on first use; null when it
    // counts no fires.
    fires::CFireSummary* FireSummary();
    // The fire statistics of the current data set and variable, computed on first use (and
    // again when m_nMaxMissingWx changed since); null without fires or fire-day data.
    CFireStats* FireStats();
    // The cause choice of the fire statistics: 0 all, 1 lightning, 2 human.
    int FireCause() const { return m_nFireCause; }

    std::string Title() const { return BatchTitle(m_selection); }

    CDatabase* m_pDatabase = nullptr;
    ClimWorkingSet m_workingSet; // the working set the batch was started on
    std::vector<std::string> m_selection;
    std::vector<std::unique_ptr<CRawClim>> m_dataSets;
    CRawClim* m_pCurrent = nullptr;
    int m_nTab = 0;
    int m_nVar = 0;
    std::shared_ptr<CClimAnalysis> m_pAnalysis;
    int m_nAnalysisGeneration = 0; // counts the climatologies made, so windows can tell a new one
    std::unique_ptr<CFireStats> m_pFireStats;
    std::unique_ptr<fires::CFireSummary> m_pFireSummary;
    std::vector<std::string> m_messages; // for the user, from the last compile
    Vornex* m_pVornex = nullptr;
    // The longest gap of missing days the fire statistics fill: the program option of the
    // maximum missing weather days, which the window gives as the fire analysis window reads it.
    int m_nMaxMissingWx = 5;

private:
    void ComputeFireStats();
    int m_nFireStatsMaxMissing = 5; // the limit of the statistics held
    bool m_bFireStatsTried = false;
    bool m_bFireSummaryTried = false;
    int m_nFireCause = 0;
};
