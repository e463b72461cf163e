// The statistics graph window ("GraphView"): the run's document, the frame split into the
// statistics graph (left) and the percentile view (right) with its five-pane status bar, and
// the window's commands.
#pragma once

#include "graphs/GraphRun.h"
#include "graphs/PercentileGraph.h"
#include "graphs/StatisticsGraph.h"
#include "graphs/ui/OverlayDialog.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/window.h>

#include <memory>

class wxSplitterWindow;
class wxStatusBar;
class wxMenuBar;
class CSplitterFrame;

// Command ids of the window's menu: the historical numbers less 20000, as the toolkit takes
// command identifiers below 32768 (32915 is 12915).
namespace graphcmd
{
inline constexpr int ID_SAVE_GRAPH = 12915;
inline constexpr int ID_SAVE_PERCENTILES = 12916;
inline constexpr int ID_EXPORT_GRAPH_DATA = 12896;
inline constexpr int ID_PRINT_GRAPH = 12825;
inline constexpr int ID_PRINT_PERCENTILES = 12829;
// Print Preview is no historical command: numbers of its own, clear of the others.
inline constexpr int ID_PREVIEW_GRAPH = 13810;
inline constexpr int ID_PREVIEW_PERCENTILES = 13811;
inline constexpr int ID_STATISTICAL_BARS = 12787;
inline constexpr int ID_LINE_AT_AVERAGE = 12788;
inline constexpr int ID_OVERLAYS = 12789;
inline constexpr int ID_GRAPH_OPTIONS = 12819;
inline constexpr int ID_MERGE = 12883;
inline constexpr int ID_VIEW_HEADER_INFO = 12894;
} // namespace graphcmd

// The document of a run's graph windows: it holds the run for as long as one of its windows is
// open. It is never saved or loaded.
class CPeriodDoc : public wxDocument, public COverlayOwner
{
public:
    CPeriodDoc() = default;
    ~CPeriodDoc() override;

    // The views are made by the Statistics Graph output, one per graphed variable.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    const std::shared_ptr<graphs::CGraphRun>& Run() const { return m_run; }
    void SetRun(std::shared_ptr<graphs::CGraphRun> run) { m_run = std::move(run); }
    // The database connection the run was made on.
    const void* Connection() const;

    // The run's open overlay dialog (null when none is open); it is cancelled when the
    // document closes.
    COverlayDialog* OverlayDialog() const override { return m_overlayDialog; }
    void SetOverlayDialog(COverlayDialog* dialog) override { m_overlayDialog = dialog; }
    graphs::CGraphRun* OverlayRun() const override { return m_run.get(); }
    void OverlaysApplied() override { UpdateAllViews(); }

private:
    std::shared_ptr<graphs::CGraphRun> m_run;
    COverlayDialog* m_overlayDialog = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CPeriodDoc);
};

// The statistics graph of one variable; its frame is made when the view is created.
class CGraphView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // The graph and percentile models, set by the Statistics Graph output before the initial
    // update.
    void SetGraphs(std::shared_ptr<graphs::CStatisticsGraph> graph,
                   std::shared_ptr<graphs::CPercentileGraph> percentiles);
    // Computes both views' statistics once.
    void InitialUpdate();
    const std::shared_ptr<graphs::CStatisticsGraph>& Graph() const { return m_graph; }
    const std::shared_ptr<graphs::CPercentileGraph>& Percentiles() const { return m_percentiles; }
    CSplitterFrame* SplitterFrame() const;

    // Commands of the view.
    void SetStatisticalBars(bool bars);
    void SaveGraphAs();
    void ViewHeaderInfo();
    void ExportGraphData();

private:
    std::shared_ptr<graphs::CStatisticsGraph> m_graph;
    std::shared_ptr<graphs::CPercentileGraph> m_percentiles;
    wxDECLARE_DYNAMIC_CLASS(CGraphView);
};

// The left pane: paints the statistics graph through an off-screen bitmap.
class CGraphPane : public wxWindow
{
public:
    CGraphPane(wxWindow* parent, CGraphView* view);
    CGraphView* View() const { return m_view; }

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftUp(wxMouseEvent&);
    void OnLeftDClick(wxMouseEvent&);
    CGraphView* m_view;
};

// The right pane: the percentile view.
class CPercentileView : public wxWindow
{
public:
    CPercentileView(wxWindow* parent, CGraphView* view);
    void SaveGraphAs();

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftUp(wxMouseEvent&);
    void OnLeftDClick(wxMouseEvent&);
    CGraphView* m_view;
};

class CSplitterFrame : public wxDocMDIChildFrame
{
public:
    CSplitterFrame() = default;
    CSplitterFrame(wxDocument* doc, CGraphView* view, wxMDIParentFrame* parent,
                   const wxString& title);

    wxSplitterWindow* Splitter() const { return m_splitter; }
    CGraphPane* GraphPane() const { return m_graphPane; }
    CPercentileView* PercentilePane() const { return m_percentilePane; }
    wxStatusBar* ReadoutBar() const { return m_status; }
    CGraphView* GraphView() const { return m_view; }

    // Gives a pane all the width but 4 pixels.
    void GivePaneWidth(wxWindow* pane);
    // Writes the readouts into status-bar panes 2 and 4.
    void SetReadout(const wxString& x, const wxString& y);

    // The window's commands (bound to its menu ids).
    void OnSaveGraph(wxCommandEvent&);
    void OnSavePercentiles(wxCommandEvent&);
    void OnPrintGraph(wxCommandEvent&);
    void OnPrintPercentiles(wxCommandEvent&);
    void OnPreviewGraph(wxCommandEvent&);
    void OnPreviewPercentiles(wxCommandEvent&);
    // Options > Overlays (the run's overlay dialog) and Options > Merge (the merge dialog).
    void OnOverlays(wxCommandEvent&);
    void OnMerge(wxCommandEvent&);

private:
    void OnSplitterDClick(class wxSplitterEvent& event);
    void OnUpdateGraphType(wxUpdateUIEvent& event);

    CGraphView* m_view = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    CGraphPane* m_graphPane = nullptr;
    CPercentileView* m_percentilePane = nullptr;
    wxStatusBar* m_status = nullptr;
    wxWindow* m_activePane = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CSplitterFrame);
};

// The window's menu: File (Save, Export Graph Data, Print, Print Preview, Print Setup, Exit) and
// Options. The workbench appends its Window and Help menus.
wxMenuBar* CreateGraphMenuBar();
