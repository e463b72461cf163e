// What the climatology options window does besides showing its grid: the texts of its list of
// chosen outputs, the checks and preparation of a run, the run itself with its reports, and the
// clearing of every choice. No toolkit: the window calls these and tests call them directly.
#pragma once

#include "engine/ClimateSet.h"

#include <functional>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;

namespace climopts
{

// The grid columns that are check boxes.
enum OutputColumn
{
    kStatsTable = 1,
    kStatsGraph = 2,
    kDailyFreqs = 5,
    kDataCount = 6,
};

// " - Summary Statistics Table" and the like: the list text of a check-box column after the
// variable name; empty for other columns.
std::string OutputSuffix(int column);

// The list entries of one options row, in list order.
std::vector<std::string> OutputListEntries(const CClimateSet& row);

// Adds the entry for a check box that became set, or removes the first entry that begins with
// that text (case ignored) when it was cleared.
void UpdateOutputList(std::vector<std::string>& list, const std::string& variableName, int column,
                      bool set);

// The options filter of the window: the variable kinds it lists.
inline constexpr const char* kOptionsFilter = CClimateSet::kListedKinds;

// A day of the annual window kept within its month for a run: above 28 in February gives 28,
// 31 in April, June, September and November gives 30.
long ClampWindowDay(const std::string& monthName, long day);

// "Climatology: " and the short names of every row with a report chosen, joined by ", "; empty
// when no row has one (the minimum and maximum tables are no reports here).
std::string RunDescription(CClimateSet& options);

// Clears the four output choices of every row. A database error ends the walk silently.
void ClearAllOutputs(CClimateSet& options);

// The program-wide variable sort order moved on one step and written to the cvrOpts row.
// Returns the new order.
int AdvanceSortOrder(CDatabase& db, int current);

// The run behind the window's Run button, after the grid was written back: checks the years,
// brings the window days into range, builds the description, runs the analysis and writes the
// chosen reports. recordRun(description) records the saved run before the analysis starts (a
// database error it raises is told, and nothing runs);
// enableMainWindow(false) is called before the run and (true) after it. Returns the analysis
// result, or 1 when the run did not start (a message told why).
int RunFromOptions(CDatabase& db, CClimateSet& options, CCorvathSet& workingSet,
                   const std::function<void(bool)>& enableMainWindow = {},
                   const std::function<void(const std::string&)>& recordRun = {});

} // namespace climopts
