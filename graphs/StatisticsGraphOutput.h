// What the Statistics Graph output of a climatology run prepares before a graph is drawn: the
// graph header of the run, its overlay years, the short names of its variables, and the display
// options of one variable's graph and percentile view from the stored defaults. No toolkit: the
// graph windows and the off-screen (batch) drawing call these.
#pragma once

#include "graphs/GraphOptions.h"
#include "graphs/GraphRun.h"
#include "graphs/PercentileGraph.h"
#include "gui/core/AppState.h"
#include "reports/SeasonReports.h"

#include <memory>
#include <string>

class CDatabase;
class CGraphSet;
class CClimateSet;

namespace graphs
{

// The climate-options row of the graphed variable.
struct GraphVariable
{
    int variable = -1; // VarID - 1
    int optionType = 0;
    std::string name;      // [Variable Name]
    std::string shortName; // [ShortName]
    long criticalPercentile = 0;
    long criticalPercentile2 = 0;

    static GraphVariable FromRow(const CClimateSet& row);
};

// The projected line's settings of the projection options (colour 0, width 3, style 0 when
// there is no row).
struct ProjectedLineOptions
{
    std::uint32_t colour = 0;
    int width = 3;
    int style = 0;
    static ProjectedLineOptions Load(CDatabase& db);
};

// "SIG - name" for a SIG; the key, "-" and the station's name (trailing blanks removed) for a
// station.
std::string GraphTitle(const CClimAnalysis& analysis);

// Fills the graph header: the time, counts, period length, title and model text of the run.
void FillGraphHeader(CGraphRun& run, std::time_t now);

// Chooses up to three overlay years: the run's rows of cvrOverlays (else those of run 0) whose
// year lies in the run's years of the variable or in the auxiliary run's; when none is taken,
// the program options' three overlay years that lie in either range. Without
// `auxiliaryYears` only the years of the run's own bins of the variable count.
void ChooseOverlays(CGraphRun& run, CDatabase& db, int variable,
                    const corvath::ProgramOptions& options, bool auxiliaryYears = true);

// What the fire-day climatology statistics listing of a graph's variable lists beside the period
// statistics: the graph's overlay years, with the auxiliary run's bins for the years outside the
// run's own. The table behind a graph, wherever it is written.
reports::GraphListingHeader ListingHeaderOf(const CGraphRun& run, int variable);

// Sets the run's 100 short names: the climate options' [ShortName] by id, the user variables'
// [Abbrev] for ids 45..99.
void FillShortNames(CClimAnalysis& analysis, CDatabase& db);

// The display options of a variable's statistics graph and of its percentile view.
CGraphOptions MakeGraphOptions(const CGraphSet& defaults, const corvath::ProgramOptions& program,
                               const GraphVariable& variable,
                               const ProjectedLineOptions& projected);
PercentileOptions MakePercentileOptions(const GraphVariable& variable);

// The image file of a batch graph: the batch folder, the trimmed short name, "Graph." and the
// auto-save extension.
std::string BatchGraphPath(const std::string& batchFolder, const std::string& shortName,
                           const std::string& extension);

} // namespace graphs
