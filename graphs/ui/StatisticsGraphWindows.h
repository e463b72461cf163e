// The Statistics Graph output of a climatology run: opens one "GraphView" window per graphed
// variable on the run's graph document, or, in a batch run, writes the graph's image into the
// batch folder.
#pragma once

#include "reports/SeasonReports.h"

class wxDocManager;
class wxDocTemplate;
class wxClassInfo;

namespace graphs
{

// Registers the "GraphView" template. `documentClass` is the document class the workbench
// makes (CPeriodDoc or a class derived from it).
wxDocTemplate* RegisterGraphTemplate(wxDocManager* manager, wxClassInfo* documentClass);

// The output behind reports::ShowStatisticsGraph: returns the run's graph document (null in a
// batch run, or the document it was given when there is no "GraphView" template).
void* ShowStatisticsGraph(const reports::StatisticsGraphRequest& request);

} // namespace graphs
