// The overlay years of a run's statistics graphs as the "Set Overlay Options" grid edits them:
// at most three rows of year, colour, width and line style, the years a row may choose, and
// what Apply stores (the run's overlay slots, the program options and the table cvrOverlays).
#pragma once

#include "graphs/GraphRun.h"
#include "gui/core/AppState.h"

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

namespace graphs
{

inline constexpr int kMaxOverlays = 3;

// One grid row, as the cells hold it.
struct OverlayRow
{
    std::string year;
    std::uint32_t colour = 0; // 0x00BBGGRR
    std::string width = "1";
    std::string style = "Solid";
};

// Every year from the earlier to the later first and last year of the variable's statistics in
// the run and (when it has them) the auxiliary run, ascending; empty when the variable has none.
std::vector<int> OverlayYearChoices(const CGraphRun& run, int variable);

// The rows of the filled slots, in slot order, up to the first empty one.
std::vector<OverlayRow> OverlayRowsOf(const CGraphRun& run);

// "New": appends a row of the variable's first analysed year, "1", "Solid" and magenta, cyan or
// green for the first, second or third row. False (nothing added) when there are three rows.
bool AddOverlayRow(std::vector<OverlayRow>& rows, const CGraphRun& run, int variable);

// Whether run saving is on ([RunSaveOn] of cvrOpts non-zero; off without a row).
bool RunSavingOn(CDatabase& db);

// "Apply": writes the rows into the run's slots and the program options (the slots after the
// last row get year 0 and keep their lines), stores them as the run's own rows of cvrOverlays
// while run saving is on, and replaces run 0's three rows by the program options' slots. The
// table changes are one transaction: a database error leaves the table as it was and is passed
// on. Without a connection only the slots and the program options change.
void ApplyOverlays(const std::vector<OverlayRow>& rows, CGraphRun& run, CDatabase* db,
                   corvath::ProgramOptions& program);

} // namespace graphs
