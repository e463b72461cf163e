/*
 * Shows a statistics graph and its percentile graph side by side in one MDI child window.
 * CGraphView shares ownership of both graphs, the two panes draw them through the view, and
 * CSplitterFrame holds the panes, the readout bar and the menu handlers, which pass commands on to
 * the view or a pane. SetGraphs has to come before InitialUpdate, which computes the figures and
 * then repaints. A click in a pane goes to the graph as a pixel position and comes back as text
 * for the readout bar. CPeriodDoc holds the run the graphs come from and the open overlay dialog.
 */
#include "graphs/ui/GraphWindow.h"
#include "gui/WindowCommands.h"

#include "db/ReportOptionsSet.h"
#include "engine/ClimateSet.h"
#include "engine/TempReport.h"
#include "graphs/StatisticsGraphOutput.h"
#include "graphs/ui/GraphSaveDialog.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/OverlayDialog.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/FrameKeys.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

// Run-time class information, through which wxWidgets can create these objects from their class.
// It needs a default constructor in each of the three.
wxIMPLEMENT_DYNAMIC_CLASS(CPeriodDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CGraphView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CSplitterFrame, wxDocMDIChildFrame);

namespace
{

// The lambda holds its own shared pointer, so the graph stays alive as long as the drawing does,
// even when the view has been given other graphs or has closed.
graphs::Drawing DrawingOf(std::shared_ptr<graphs::CStatisticsGraph> graph)
{
    return [graph](graphs::Canvas& canvas, const graphs::Rect& rect) { graph->Draw(canvas, rect); };
}

graphs::Drawing DrawingOf(std::shared_ptr<graphs::CPercentileGraph> graph)
{
    return [graph](graphs::Canvas& canvas, const graphs::Rect& rect) { graph->Draw(canvas, rect); };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Document

CPeriodDoc::~CPeriodDoc()
{
    // Closing the graphs discards the overlay grid's edits.
    if (COverlayDialog* dialog = m_overlayDialog)
    {
        // Cleared before Cancel, so code that runs during the cancelling and looks at the member
        // finds no dialog; the local pointer still reaches it.
        m_overlayDialog = nullptr;
        dialog->Cancel();
    }
}

// Replaces the wxDocument version, which would have the document template create a view. Here
// success is reported and no view is made.
bool CPeriodDoc::OnCreate(const wxString&, long)
{
    return true;
}

// The run's database as an untyped address: good for comparing connections, not for using one.
// Null while the document has no run, or when its run has no database.
const void* CPeriodDoc::Connection() const
{
    return m_run ? m_run->Analysis().Database() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Graph view

bool CGraphView::OnCreate(wxDocument* doc, long)
{
    // The frame has to be a child of an MDI parent. If the application's top window is not one,
    // creation fails here before any window is made.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    auto* frame = new CSplitterFrame(doc, this, parent, "Statistics Graph");
    SetFrame(frame);
    return true;
}

// Null before OnCreate has set a frame and after OnClose has dropped it, so callers test the
// result.
CSplitterFrame* CGraphView::SplitterFrame() const
{
    return dynamic_cast<CSplitterFrame*>(GetFrame());
}

// Only stores the graphs; nothing is computed or repainted until InitialUpdate. Either pointer may
// be null, and its pane then stays white.
void CGraphView::SetGraphs(std::shared_ptr<graphs::CStatisticsGraph> graph,
                           std::shared_ptr<graphs::CPercentileGraph> percentiles)
{
    m_graph = std::move(graph);
    m_percentiles = std::move(percentiles);
}

// Statistics and percentiles are worked out before the repaint is asked for, because the panes
// draw from the same graph objects.
void CGraphView::InitialUpdate()
{
    if (m_graph)
        m_graph->ComputeStatistics();
    if (m_percentiles)
        m_percentiles->Gather();
    OnUpdate(nullptr, nullptr);
}

void CGraphView::OnUpdate(wxView*, wxObject*)
{
    if (CSplitterFrame* frame = SplitterFrame())
    {
        // No background erase is needed, as the paint handlers clear the whole client area
        // themselves.
        frame->GraphPane()->Refresh(false);
        frame->PercentilePane()->Refresh(false);
    }
}

bool CGraphView::OnClose(bool deleteWindow)
{
    // The base class asks the document to close, and that can be refused. Nothing may be taken
    // down before it has agreed.
    if (!wxView::OnClose(deleteWindow))
        return false;
    // Deactivated while the frame still exists, so that the document manager does not keep a
    // closing view as the current one.
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        GetFrame()->Destroy();
        // Destroy may delete the window later than this call. With the pointer cleared,
        // SplitterFrame returns null and no later update reaches a dying window.
        SetFrame(nullptr);
    }
    return true;
}

void CGraphView::SetStatisticalBars(bool bars)
{
    // Choosing the type already shown costs no repaint.
    if (!m_graph || m_graph->Options().statisticalBars == bars)
        return;
    m_graph->Options().statisticalBars = bars;
    if (CSplitterFrame* frame = SplitterFrame())
    {
        frame->GraphPane()->Refresh(true);
        // Paints at once instead of waiting for the event loop to reach the pending paint event.
        frame->GraphPane()->Update();
    }
}

void CGraphView::SaveGraphAs()
{
    if (m_graph)
        SaveGraphImageAs(GetFrame(), DrawingOf(m_graph));
}

// Builds a text, writes it to a temporary report file and opens that file in a report window. The
// lines from the database are optional: without a connection the report holds only the heading
// lines.
void CGraphView::ViewHeaderInfo()
{
    if (!m_graph)
        return;
    // The header of the graph's own run: its saved run and the working set it was made on.
    const CClimAnalysis& analysis = m_graph->Run()->Analysis();
    CDatabase* db = analysis.Database();
    std::string text = "Corvath Header Information...\n";
    text +=
        reports::Format("   printed on: %s  (from run # %d)\n",
                        platform::NowText("%m/%d/%Y   at  %I:%M:%S %p").c_str(), analysis.m_nRunID);
    text += reports::Format("   using database: %s\n", db ? db->GetDatabaseName().c_str() : "");
    text += "\n";
    try
    {
        if (db)
        {
            CReportOptionsSet options(db);
            options.Open();
            options.AppendHeader(&text, analysis.WorkingSetRow());
            options.Close();
        }
    }
    catch (const CDBException& e)
    {
        // A database error is shown, but the report goes on with the text gathered so far.
        platform::ShowWarning(e.GetErrorMessage());
    }
    std::filesystem::path path;
    // A result other than zero is the error code of a failed write; the method then ends without
    // opening a window.
    if (const int error = WriteTempReportFile(analysis.DatabaseFolder(), text, path))
    {
        platform::ShowError(platform::WriteFailureText(
            "The header information could not be written to " + path.string() + ".", error,
            path.string()));
        return;
    }
    if (!reports::OpenReportWindow(path, "Corvath Header Information..."))
    {
        // With no window to show it, the file has no further use. When the window did open, the
        // file is left in place.
        platform::RemoveUnlessInUse(path);
    }
}

// Lists the figures of the graph's current variable. The listing code finds the variable's options
// row through a pointer in the analysis, so that pointer is lent a local row for the call and set
// back afterwards.
void CGraphView::ExportGraphData()
{
    if (!m_graph)
        return;
    const std::shared_ptr<graphs::CGraphRun>& run = m_graph->Run();
    CClimAnalysis& analysis = run->Analysis();
    const int variable = m_graph->Options().variable;
    // The slot number is tested against its range before HasBins gets it. A variable without bins
    // has nothing to list.
    if (variable < 0 || variable >= kVariableSlots || !analysis.HasBins(variable))
        return;
    const reports::GraphListingHeader header = graphs::ListingHeaderOf(*run, variable);
    // The listing names the variable from its options row.
    CClimateSet* previous = analysis.m_pClimateSet;
    std::unique_ptr<CClimateSet> row;
    try
    {
        if (analysis.Database())
        {
            row = std::make_unique<CClimateSet>(analysis.Database());
            // Slots count from 0 and VarID from 1: slot 4 is looked up as "[VarID] = 5".
            row->m_strFilter = "[VarID] = " + std::to_string(variable + 1);
            row->Open();
            // When no row matches, the analysis keeps the pointer it already had.
            if (!row->IsEOF())
                analysis.m_pClimateSet = row.get();
        }
    }
    catch (const CDBException&)
    {
        // Without its row the listing names the variable by its label.
    }
    {
        // The listing names the graph's own run.
        const reports::ScopedRunId ownRun(analysis.m_nRunID);
        reports::WriteFireDayStatsListing(analysis, variable, true, header);
    }
    // The local row is deleted when this method returns, so the analysis must not go on pointing
    // to it.
    analysis.m_pClimateSet = previous;
}

// ---------------------------------------------------------------------------------------------
// Panes

CGraphPane::CGraphPane(wxWindow* parent, CGraphView* view)
    : wxWindow(parent, wxID_ANY), m_view(view)
{
    // Tells wxWidgets that the paint handler covers the whole background, which buffered painting
    // needs to avoid flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Matches the splitter's minimum pane size of 4, so a pane can shrink to a sliver when the
    // other is given the width.
    SetMinSize(wxSize(4, 4));
    Bind(wxEVT_PAINT, &CGraphPane::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CGraphPane::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CGraphPane::OnLeftDClick, this);
    // The drawing is scaled to the client area, so a new size makes all of it stale, not just the
    // newly uncovered strip.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& e)
         {
             Refresh(false);
             e.Skip();
         });
}

void CGraphPane::OnPaint(wxPaintEvent&)
{
    // Created before any early return: a paint handler has to make a paint DC even when it draws
    // nothing, or the system keeps asking for the repaint.
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    // Comes before the tests below, so a pane without a graph shows plain white and not leftover
    // buffer contents.
    dc.Clear();
    if (size.x <= 0 || size.y <= 0 || !m_view->Graph())
        return;
    graphs::DcCanvas canvas(dc);
    m_view->Graph()->Draw(canvas, {0, 0, size.x, size.y});
}

void CGraphPane::OnLeftUp(wxMouseEvent& event)
{
    // Lets the default mouse handling run as well.
    event.Skip();
    CSplitterFrame* frame = m_view->SplitterFrame();
    const wxSize size = GetClientSize();
    if (!frame || !m_view->Graph() || size.x <= 0 || size.y <= 0)
        return;
    // The graph gets the position together with the pane's extent, as its scale depends on both. A
    // click at x = 200 in a pane 400 pixels wide is passed as (200, 400).
    frame->SetReadout(m_view->Graph()->PeriodReadout(event.GetX(), size.x),
                      m_view->Graph()->ValueReadout(event.GetY(), size.y));
}

void CGraphPane::OnLeftDClick(wxMouseEvent&)
{
    if (CSplitterFrame* frame = m_view->SplitterFrame())
        frame->GivePaneWidth(this);
}

// Set up like CGraphPane: the handler paints the full background, and a change of size redraws
// everything.
CPercentileView::CPercentileView(wxWindow* parent, CGraphView* view)
    : wxWindow(parent, wxID_ANY), m_view(view)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(4, 4));
    Bind(wxEVT_PAINT, &CPercentileView::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CPercentileView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CPercentileView::OnLeftDClick, this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& e)
         {
             Refresh(false);
             e.Skip();
         });
}

void CPercentileView::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (size.x <= 0 || size.y <= 0 || !m_view->Percentiles())
        return;
    graphs::DcCanvas canvas(dc);
    m_view->Percentiles()->Draw(canvas, {0, 0, size.x, size.y});
}

void CPercentileView::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    CSplitterFrame* frame = m_view->SplitterFrame();
    const wxSize size = GetClientSize();
    if (!frame || !m_view->Percentiles() || size.x <= 0 || size.y <= 0)
        return;
    // The axes differ from the statistics graph: here x gives a value and y a percentage, where
    // the other pane gives a period and a value.
    frame->SetReadout(m_view->Percentiles()->ValueReadout(event.GetX(), size.x),
                      m_view->Percentiles()->PercentReadout(event.GetY(), size.y));
}

void CPercentileView::OnLeftDClick(wxMouseEvent&)
{
    if (CSplitterFrame* frame = m_view->SplitterFrame())
        frame->GivePaneWidth(this);
}

void CPercentileView::SaveGraphAs()
{
    if (m_view->Percentiles())
        SaveGraphImageAs(this, DrawingOf(m_view->Percentiles()));
}

// ---------------------------------------------------------------------------------------------
// Frame

CSplitterFrame::CSplitterFrame(wxDocument* doc, CGraphView* view, wxMDIParentFrame* parent,
                               const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 600)),
      m_view(view)
{
    // The readout bar: message, "X Value:", the x readout, "Y Value:", the y readout.
    m_status = new wxStatusBar(this, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
    // The bar is placed by the sizer below, not handed to the frame as its status bar.
    m_status->SetFieldsCount(5);
    const int xw = m_status->GetTextExtent("X Value:").x + 8;
    const int yw = m_status->GetTextExtent("Y Value:").x + 8;
    // A readout field is twice as wide as its label with padding: a label 40 pixels wide gives 2 *
    // (40 + 8) = 96. The message field's -1 takes whatever width remains.
    const int xr = 2 * (m_status->GetTextExtent("X Value").x + 8);
    const int yr = 2 * (m_status->GetTextExtent("Y Value").x + 8);
    const int widths[] = {-1, xw, xr, yw, yr};
    m_status->SetStatusWidths(5, widths);
    const int styles[] = {wxSB_SUNKEN, wxSB_FLAT, wxSB_SUNKEN, wxSB_FLAT, wxSB_SUNKEN};
    m_status->SetStatusStyles(5, styles);
    m_status->SetStatusText("Left click to retrieve values", 0);
    m_status->SetStatusText("X Value:", 1);
    m_status->SetStatusText(wxEmptyString, 2);
    m_status->SetStatusText("Y Value:", 3);
    m_status->SetStatusText(wxEmptyString, 4);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // A minimum above zero also stops the user from closing a pane by dragging the bar to the
    // edge.
    m_splitter->SetMinimumPaneSize(4);
    m_graphPane = new CGraphPane(m_splitter, view);
    m_percentilePane = new CPercentileView(m_splitter, view);
    m_splitter->SplitVertically(m_graphPane, m_percentilePane, 400);
    m_splitter->Bind(wxEVT_SPLITTER_DOUBLECLICKED, &CSplitterFrame::OnSplitterDClick, this);
    // The graph pane counts as active until the other takes the focus or is given the width.
    // Print, Save and a double click on the bar all go by this member.
    m_activePane = m_graphPane;
    m_graphPane->Bind(wxEVT_SET_FOCUS,
                      [this](wxFocusEvent& e)
                      {
                          m_activePane = m_graphPane;
                          e.Skip();
                      });
    m_percentilePane->Bind(wxEVT_SET_FOCUS,
                           [this](wxFocusEvent& e)
                           {
                               m_activePane = m_percentilePane;
                               e.Skip();
                           });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);

    using namespace graphcmd;
    Bind(wxEVT_MENU, &CSplitterFrame::OnSaveGraph, this, ID_SAVE_GRAPH);
    Bind(wxEVT_MENU, &CSplitterFrame::OnSavePercentiles, this, ID_SAVE_PERCENTILES);
    Bind(wxEVT_MENU, &CSplitterFrame::OnPrintGraph, this, ID_PRINT_GRAPH);
    Bind(wxEVT_MENU, &CSplitterFrame::OnPrintPercentiles, this, ID_PRINT_PERCENTILES);
    Bind(wxEVT_MENU, &CSplitterFrame::OnPreviewGraph, this, ID_PREVIEW_GRAPH);
    Bind(wxEVT_MENU, &CSplitterFrame::OnPreviewPercentiles, this, ID_PREVIEW_PERCENTILES);
    // The main window's Print (Ctrl+P) prints the pane in use, as File > Print does, and its
    // Save (Ctrl+S) saves it, as File > Save does.
    gui::AnswerFrameCommand(*this, wxID_PRINT,
                            [this] {
                                return m_activePane == m_percentilePane ? ID_PRINT_PERCENTILES
                                                                        : ID_PRINT_GRAPH;
                            });
    // The command is picked by a lambda and not fixed here, because the active pane changes after
    // the constructor has run.
    gui::AnswerFrameCommand(
        *this, wxID_SAVE,
        [this] { return m_activePane == m_percentilePane ? ID_SAVE_PERCENTILES : ID_SAVE_GRAPH; });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_view->SetStatisticalBars(true); },
        ID_STATISTICAL_BARS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_view->SetStatisticalBars(false); },
        ID_LINE_AT_AVERAGE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_view->ViewHeaderInfo(); }, ID_VIEW_HEADER_INFO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_view->ExportGraphData(); }, ID_EXPORT_GRAPH_DATA);
    // One handler serves both items and tells them apart by the event's id.
    Bind(wxEVT_UPDATE_UI, &CSplitterFrame::OnUpdateGraphType, this, ID_STATISTICAL_BARS);
    Bind(wxEVT_UPDATE_UI, &CSplitterFrame::OnUpdateGraphType, this, ID_LINE_AT_AVERAGE);
    // Graph Options goes on to the main window, which opens the graph options sheet.
    Bind(wxEVT_MENU, &CSplitterFrame::OnOverlays, this, ID_OVERLAYS);
    Bind(wxEVT_MENU, &CSplitterFrame::OnMerge, this, ID_MERGE);
}

// Gives one pane nearly the full width and makes it the active one. A window that is neither pane
// is ignored.
void CSplitterFrame::GivePaneWidth(wxWindow* pane)
{
    if (!m_splitter || (pane != m_graphPane && pane != m_percentilePane))
        return;
    // The bar's own width is not available to the panes. With a client width of 1000 and a bar of
    // 5, total is 995: the graph pane gets 991 and the percentiles keep 4. For the percentile pane
    // the bar goes to 4 instead.
    const int total = m_splitter->GetClientSize().x - m_splitter->GetSashSize();
    m_splitter->SetSashPosition(pane == m_graphPane ? total - 4 : 4);
    m_activePane = pane;
}

void CSplitterFrame::SetReadout(const wxString& x, const wxString& y)
{
    // Fields 2 and 4 hold the values; 1 and 3 keep their fixed labels.
    m_status->SetStatusText(x, 2);
    m_status->SetStatusText(y, 4);
}

void CSplitterFrame::OnSplitterDClick(wxSplitterEvent& event)
{
    // A double click on the bar gives the active pane the width instead of unsplitting.
    event.Veto();
    GivePaneWidth(m_activePane);
}

void CSplitterFrame::OnUpdateGraphType(wxUpdateUIEvent& event)
{
    const bool bars = m_view && m_view->Graph() && m_view->Graph()->Options().statisticalBars;
    // Exactly one of the two items is checked. Without a graph bars is false, so "Line at Average"
    // carries the check, but both items are disabled.
    event.Check(event.GetId() == graphcmd::ID_STATISTICAL_BARS ? bars : !bars);
    event.Enable(m_view && m_view->Graph());
}

void CSplitterFrame::OnOverlays(wxCommandEvent&)
{
    // The dialog works on the document and on the variable this graph shows, so nothing opens when
    // either is missing.
    auto* doc = dynamic_cast<CPeriodDoc*>(GetDocument());
    if (doc && m_view && m_view->Graph())
        ShowOverlayDialog(this, doc, m_view->Graph()->Options().variable);
}

void CSplitterFrame::OnMerge(wxCommandEvent&)
{
    auto* doc = dynamic_cast<CPeriodDoc*>(GetDocument());
    if (!doc)
        return;
    // Merging needs a second variable of the run to put beside the first.
    int variables = 0;
    // Counts the slots that hold bins. Without a run the count stays 0, and the message below
    // appears as it does for a single variable.
    if (const graphs::CGraphRun* run = doc->Run().get())
        for (int id = 0; id < kVariableSlots; ++id)
            if (run->Analysis().HasBins(id))
                ++variables;
    if (variables < 2)
    {
        platform::Get().Message("More than one statistics graph must be\ngenerated to allow "
                                "merging of graphs.");
        return;
    }
    CMergeDialog dialog(this, doc);
    dialog.ShowModal();
}

// The view saves the statistics graph, while the percentile pane saves its own. Both lead to
// SaveGraphImageAs, which asks for size and file.
void CSplitterFrame::OnSaveGraph(wxCommandEvent&)
{
    m_view->SaveGraphAs();
}

void CSplitterFrame::OnSavePercentiles(wxCommandEvent&)
{
    m_percentilePane->SaveGraphAs();
}

void CSplitterFrame::OnPrintGraph(wxCommandEvent&)
{
    // Without a graph the command does nothing. The same test guards the other print and preview
    // handlers.
    if (m_view->Graph())
        graphs::PrintDrawing(this, GetTitle(), DrawingOf(m_view->Graph()), true);
}

void CSplitterFrame::OnPrintPercentiles(wxCommandEvent&)
{
    if (m_view->Percentiles())
        graphs::PrintDrawing(this, GetTitle(), DrawingOf(m_view->Percentiles()), true);
}

void CSplitterFrame::OnPreviewGraph(wxCommandEvent&)
{
    // The drawing carries a shared pointer to the graph, so a preview that outlasts this handler
    // still has something to draw.
    if (m_view->Graph())
        graphs::PreviewDrawing(this, GetTitle(), DrawingOf(m_view->Graph()), true);
}

void CSplitterFrame::OnPreviewPercentiles(wxCommandEvent&)
{
    if (m_view->Percentiles())
        graphs::PreviewDrawing(this, GetTitle(), DrawingOf(m_view->Percentiles()), true);
}

// Builds a new menu bar on each call and returns it to the caller, who has to attach it to a frame
// or delete it. Most ids are answered by the handlers bound in the CSplitterFrame constructor.
wxMenuBar* CreateGraphMenuBar()
{
    using namespace graphcmd;
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(ID_SAVE_GRAPH, "&Graph");
    save->Append(ID_SAVE_PERCENTILES, "&Percentiles");
    file->AppendSubMenu(save, "&Save...");
    file->Append(ID_EXPORT_GRAPH_DATA, "&Export Graph Data");
    file->AppendSeparator();
    auto* print = new wxMenu;
    print->Append(ID_PRINT_GRAPH, "&Graph");
    print->Append(ID_PRINT_PERCENTILES, "&Percentiles");
    file->AppendSubMenu(print, "&Print");
    auto* preview = new wxMenu;
    preview->Append(ID_PREVIEW_GRAPH, "&Graph");
    preview->Append(ID_PREVIEW_PERCENTILES, "&Percentiles");
    file->AppendSubMenu(preview, "Print Pre&view");
    // The CSplitterFrame constructor binds no handler for this id, nor for wxID_EXIT below.
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");

    auto* options = new wxMenu;
    auto* type = new wxMenu;
    // A check item flips its own mark when clicked. OnUpdateGraphType sets both marks again from
    // the graph's options, which keeps the pair exclusive.
    type->AppendCheckItem(ID_STATISTICAL_BARS, "&Statistical Bars");
    type->AppendCheckItem(ID_LINE_AT_AVERAGE, "&Line at Average");
    options->AppendSubMenu(type, "Graph &Type");
    options->Append(ID_OVERLAYS, "&Overlays...");
    options->Append(ID_GRAPH_OPTIONS, "&Graph Options");
    options->Append(ID_MERGE, "&Merge");
    options->Append(ID_VIEW_HEADER_INFO, "&View Header Info...");
    bar->Append(options, "&Options");
    return bar;
}
