/*
 * Turns one request for a statistics graph into either an image file or a window. Both ways first
 * build the graph options from the database defaults, the application options and the requested
 * variable. A batch run then prepares its own run, computes and draws the graph off screen, and
 * returns null. Otherwise the run lives in a document that is returned to the caller; passing it
 * back with the next request opens another window on the same run. Database errors while preparing
 * are shown as warnings and the graph is still made.
 */
#include "graphs/ui/StatisticsGraphWindows.h"

#include "engine/ClimAnalysis.h"
#include "graphs/GraphSet.h"
#include "graphs/StatisticsGraphOutput.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/DrawingOutput.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include "gui/ViewFrames.h"

#include <wx/docview.h>

namespace graphs
{

namespace
{

// Null when there is no document manager yet or "GraphView" has not been registered;
// ShowStatisticsGraph then hands back the document it was given.
wxDocTemplate* FindGraphTemplate()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager ? gui::FindDocTemplate(*manager, "GraphView") : nullptr;
}

GraphVariable VariableOf(const reports::StatisticsGraphRequest& r)
{
    GraphVariable v;
    v.variable = r.variable;
    v.optionType = r.optionType;
    v.name = r.name;
    v.shortName = r.shortName;
    v.criticalPercentile = r.criticalPercentile;
    v.criticalPercentile2 = r.criticalPercentile2;
    return v;
}

// The graph defaults (the record's initial values when the table has no row).
void ReadDefaults(CGraphSet& defaults, ProjectedLineOptions& projected, CDatabase* db)
{
    // Without a database both objects keep the values they were constructed with.
    if (!db)
        return;
    try
    {
        // If Open throws, the projected line options are not loaded either and keep their initial
        // values.
        defaults.Open();
        projected = ProjectedLineOptions::Load(*db);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
}

// The caller must have checked that the analysis is not null. Overlays and short names come from
// the database, so they are skipped without one; if choosing the overlays fails, the short names
// are not filled in either, but the run is still returned.
std::shared_ptr<CGraphRun> PrepareRun(const reports::StatisticsGraphRequest& request)
{
    auto run = std::make_shared<CGraphRun>(request.analysis, request.auxiliary);
    FillGraphHeader(*run, platform::Get().Now());
    if (CDatabase* db = request.analysis->Database())
    {
        try
        {
            ChooseOverlays(*run, *db, request.variable, corvath::AppState().m_opts);
            FillShortNames(*request.analysis, *db);
        }
        catch (const CDBException& e)
        {
            platform::ShowWarning(e.GetErrorMessage());
        }
    }
    return run;
}

} // namespace

wxDocTemplate* RegisterGraphTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // The template adds itself to the manager, which then owns it, so the caller must not delete
    // the result. The view type name has to stay "GraphView", since FindGraphTemplate searches for
    // it. Being invisible keeps it out of the user's choice of document types.
    return new wxDocTemplate(manager, "Statistics Graph", wxEmptyString, wxEmptyString,
                             wxEmptyString, "GraphView", "GraphView",
                             documentClass ? documentClass : CLASSINFO(CPeriodDoc),
                             CLASSINFO(CGraphView), wxTEMPLATE_INVISIBLE);
}

void* ShowStatisticsGraph(const reports::StatisticsGraphRequest& request)
{
    if (!request.analysis)
        return request.document;
    wxDocTemplate* temp = FindGraphTemplate();
    if (!temp)
        return request.document;
    CClimAnalysis& analysis = *request.analysis;
    CGraphSet defaults(analysis.Database());
    ProjectedLineOptions projected;
    ReadDefaults(defaults, projected, analysis.Database());
    const GraphVariable variable = VariableOf(request);
    const CGraphOptions graphOptions =
        MakeGraphOptions(defaults, corvath::AppState().m_opts, variable, projected);

    if (analysis.m_bBatch)
    {
        // Off screen: the graph of the variable into the batch folder; the caller keeps the
        // analysis.
        auto run = PrepareRun(request);
        auto graph = std::make_shared<CStatisticsGraph>(run, graphOptions);
        // The statistics must be there before the drawing callback runs, so they are computed here
        // and not left to the drawing.
        graph->ComputeStatistics();
        const std::string path = BatchGraphPath(analysis.m_strBatchFolder, variable.shortName,
                                                defaults.GetAutoSaveExtension());
        // Width and height fall back separately: a stored width of 800 with a height of 0 gives
        // 800 x 480.
        const int width =
            defaults.m_AutoSaveWidth > 0 ? static_cast<int>(defaults.m_AutoSaveWidth) : 640;
        const int height =
            defaults.m_AutoSaveHeight > 0 ? static_cast<int>(defaults.m_AutoSaveHeight) : 480;
        SaveDrawingToFile(path, {width, height},
                          [graph](Canvas& canvas, const Rect& rect) { graph->Draw(canvas, rect); });
        return nullptr;
    }

    // The cast is unchecked, so the request must carry null or a CPeriodDoc pointer such as an
    // earlier call returned.
    auto* doc = static_cast<CPeriodDoc*>(request.document);
    bool created = false;
    if (!doc)
    {
        doc = dynamic_cast<CPeriodDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
        if (!doc)
            return nullptr;
        // The run is prepared only for a new document. Later variables share it, and with it the
        // overlays chosen for the first variable.
        doc->SetRun(PrepareRun(request));
        doc->SetTitle("Statistics Graph");
        created = true;
    }
    auto* view = dynamic_cast<CGraphView*>(temp->CreateView(doc, wxDOC_NEW));
    if (!view)
    {
        // Only a document made in this call is removed. One that came with the request may have
        // other windows and goes back to the caller.
        if (created)
        {
            // A document without a window would hold the run for nothing.
            doc->GetDocumentManager()->RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
        return doc;
    }
    // Both graphs share the document's run. They are set before InitialUpdate so that the first
    // update already finds them.
    view->SetGraphs(
        std::make_shared<CStatisticsGraph>(doc->Run(), graphOptions),
        std::make_shared<CPercentileGraph>(doc->Run(), MakePercentileOptions(variable)));
    view->InitialUpdate();
    if (wxWindow* frame = view->GetFrame())
    {
        // A working set key of ABC and a variable named Rainfall give "ABC - Rainfall - Statistics
        // Graph", which tells the windows of one document apart.
        frame->SetLabel(wxString::FromUTF8(analysis.WorkingSet().key + " - " + variable.name +
                                           " - Statistics Graph"));
        frame->Show(true);
    }
    view->Activate(true);
    return doc;
}

} // namespace graphs
