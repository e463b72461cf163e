/*
 * Runs the window that shows a compiled batch: a tree of data sets and their variables, a strip of
 * tabs, and one pane that is replaced whenever the choice changes. The tree, the tabs and the
 * command handlers store their choice in the CQuickBatch, and ShowTab then builds the report or
 * drawing for it. Tree and tab changes made by the code itself are bracketed by m_filling so that
 * their events are ignored. The window owns the batch, and the fire drawings hold plain pointers
 * into it, so panes must be destroyed before the batch. At the end, the interactive command
 * compiles a batch behind a progress dialog and hands the result to a new window.
 */
#include "app/BatchWindow.h"
#include "db/Filters.h"
#include "gui/FrameKeys.h"
#include "gui/ReplaceQuestion.h"
#include "gui/WindowCommands.h"

#include "app/BatchDialogs.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/Menus.h"
#include "app/RichCtrlView.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "engine/Variables.h"
#include "fires/Candidates.h"
#include "fires/FireGraphs.h"
#include "fires/FireStats.h"
#include "fires/FireSummary.h"
#include "fires/FireSummaryChart.h"
#include "fires/ui/CandidatesWindow.h"
#include "fires/ui/FireQuerySheet.h"
#include "graphs/GraphSet.h"
#include "graphs/PercentileGraph.h"
#include "graphs/StatisticsGraph.h"
#include "graphs/StatisticsGraphOutput.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "graphs/ui/GraphSaveDialog.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/ToolArt.h"
#include "gui/UPDialog.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/ui/PocketCardDialog.h"
#include "projections/ui/PocketCardWindow.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "reports/DailyListing.h"
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"
#include "reports/ui/SeasonDialogs.h"

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <sqlite3.h>

#include <cstdio>

wxIMPLEMENT_DYNAMIC_CLASS(CBatchOutputFrame, wxMDIChildFrame);

namespace
{
// The handlers, the tool bar, the window's menu bar and the pop-up menus share these ids, so one
// Bind in the constructor answers a command wherever it was chosen.
constexpr int ID_BATCH_SAVE = cmd::Historical(32929);
constexpr int ID_BATCH_PRINT = cmd::Historical(32930);
constexpr int ID_BATCH_CLOSE = cmd::Historical(32928);
constexpr int ID_BATCH_EDIT_SIG_STATION = cmd::Historical(32951);
constexpr int ID_BATCH_WORKING_SET = cmd::Historical(32911);
constexpr int ID_BATCH_FIRE_ASSOCIATIONS = cmd::Historical(32925);
constexpr int ID_BATCH_FIRES_OPTIONS = cmd::Historical(32926);
constexpr int ID_BATCH_GRAPH_OPTIONS = cmd::Historical(32922);
constexpr int ID_BATCH_OVERLAYS = cmd::Historical(32923);
constexpr int ID_BATCH_PROPERTIES = cmd::Historical(32932);

// The readout of a click at (x, y) in a pane of W x H: false when there is none.
using PaneReadout =
    std::function<bool(int W, int H, int x, int y, std::string& xText, std::string& yText)>;

// The text tabs: their panes show a report file.
bool IsTextTab(int tab)
{
    // ShowTab sends these tabs to TextReportOfTab, except the last two. Those are written from the
    // fire statistics and so go through the branch that first checks that there are any.
    switch (tab)
    {
    case kTabStatsTable:
    case kTabStatsListing:
    case kTabDailyFrequencies:
    case kTabDataCount:
    case kTabDailyListing:
    case kTabFiresPercentiles:
    case kTabFiresAnalysisReport:
        return true;
    default:
        return false;
    }
}

// A pane that draws a graph on the toolkit-free canvas, sized to the pane. A graph with a
// readout writes the X and Y values of a left click into panes 2 and 4 of the frame's status
// bar.
class CDrawingPane : public wxWindow
{
public:
    // The graph is scaled to the client area, so a resize must repaint all of it; repainting just
    // the uncovered strip would leave parts at the old scale. The status bar is borrowed from the
    // frame and may be null.
    CDrawingPane(wxWindow* parent, std::function<void(graphs::Canvas&, const graphs::Rect&)> draw,
                 PaneReadout readout, wxStatusBar* status)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
          m_draw(std::move(draw)), m_readout(std::move(readout)), m_status(status)
    {
        // wxAutoBufferedPaintDC requires this style, and it stops the toolkit from erasing the
        // background before each paint, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLeftDown(e); });
    }

private:
    void OnLeftDown(wxMouseEvent& event)
    {
        // Skipping lets the toolkit's default handling of the click go on as well.
        event.Skip();
        wxStatusBar* bar = m_status;
        const wxSize size = GetClientSize();
        std::string x, y;
        // Writing to field 4 needs at least five fields. When the readout returns false, the bar
        // keeps the values of the previous click.
        if (!m_readout || !bar || bar->GetFieldsCount() < 5 ||
            !m_readout(size.x, size.y, event.GetX(), event.GetY(), x, y))
            return;
        bar->SetStatusText(wxString::FromUTF8(x), 2);
        bar->SetStatusText(wxString::FromUTF8(y), 4);
    }

    void OnPaint()
    {
        // The device context is made before the early return below because a paint handler must
        // create one even when it draws nothing; otherwise Windows keeps sending paint events.
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxSize size = GetClientSize();
        // A pane that has not been laid out yet can have no area; the drawing functions are spared
        // an empty rectangle to scale to.
        if (!m_draw || size.x <= 0 || size.y <= 0)
            return;
        graphs::DcCanvas canvas(dc);
        m_draw(canvas, graphs::Rect{0, 0, size.x, size.y});
    }
    // Whatever the function captured by shared pointer lives as long as the pane; what it captured
    // by plain pointer must be kept alive by the batch.
    std::function<void(graphs::Canvas&, const graphs::Rect&)> m_draw;
    PaneReadout m_readout;
    wxStatusBar* m_status;
};

// Tree item data: the root and group nodes (0), a data set (1), a variable (2).
class CTreeItem : public wxTreeItemData
{
public:
    // The tree control owns and deletes these items, but the data set they point to belongs to the
    // batch. Nodes without a variable carry -1, and root and group nodes also carry a null data
    // set.
    CTreeItem(int kind, CRawClim* data, int var) : m_nKind(kind), m_pDataSet(data), m_nVar(var) {}
    int m_nKind;
    CRawClim* m_pDataSet;
    int m_nVar;
};

// The fallback indexes the short names by engine id, so the id must be valid for that table.
std::string ReportVariableLabel(const CClimAnalysis& analysis, int id)
{
    const std::string label = GetVariableLabel(id);
    if (!label.empty())
        return label;
    return analysis.m_strShortNames[id];
}

// The listed variables of the daily listing, with the current one added after them when it is
// not listed; the stored list is not changed.
std::vector<reports::ListedVariable> ListingVariables(CClimAnalysis& analysis, int id)
{
    // Without a database the list starts empty, and the result is the current variable alone.
    std::vector<reports::ListedVariable> vars;
    if (CDatabase* db = analysis.Database())
        vars = reports::ReadListedVariables(*db);
    for (const reports::ListedVariable& v : vars)
        if (v.id == id)
            return vars;
    reports::ListedVariable v;
    v.id = id;
    // The label is padded to five characters for the listing's columns.
    v.label = textcoding::Padded(ReportVariableLabel(analysis, id), 5, false);
    // The stored format comes without its percent sign, which is added here with a trailing blank:
    // 4.1f becomes "%4.1f ". User variables use the fixed "%5.2f " instead.
    v.format = IsUserVariable(id) ? "%5.2f " : std::string("%") + GetVariableFormat(id) + " ";
    vars.push_back(v);
    return vars;
}

// The fire statistics of the batch's data set and variable, counted as the fire analysis window
// counts them: with the program's maximum of missing weather days.
CFireStats* FireStatsOf(CQuickBatch& batch)
{
    // The limit is copied from the program state on each call and must be set before FireStats is
    // asked for, since the count depends on it.
    batch.m_nMaxMissingWx = corvath::AppState().m_nMaxMissingWx;
    return batch.FireStats();
}

// The graph run of the batch's analysis for the Stats Graph tab and the tables behind it: its
// header, and with `overlays` the overlay years the tab draws (only those of the variable's own
// bins).
std::shared_ptr<graphs::CGraphRun> StatsGraphRunOf(CQuickBatch& batch, int id, bool overlays)
{
    // The batch must already have an analysis, as it is dereferenced without a test; ShowTab
    // checks this before it gets here.
    CDatabase& db = *batch.m_pDatabase;
    auto run =
        std::make_shared<graphs::CGraphRun>(batch.m_pAnalysis, batch.m_pAnalysis->m_pAuxiliary);
    graphs::FillGraphHeader(*run, platform::Get().Now());
    // Records are counted for the models of this one variable, not for those of all variables in
    // the data set, so the header matches a run of that variable alone.
    run->recordsProcessed = batch.m_pAnalysis->RecordsProcessedFor(ModelFlagsFor({id}));
    graphs::FillShortNames(*batch.m_pAnalysis, db);
    if (overlays)
        graphs::ChooseOverlays(*run, db, id, corvath::AppState().m_opts, false);
    return run;
}

// A data set's id without trailing blanks (the key of its card settings and its station).
std::string TrimmedId(const CRawClim& data)
{
    // An id of blanks alone becomes an empty string. The copy is trimmed; the data set's own id is
    // untouched.
    std::string id = data.m_strID;
    while (!id.empty() && id.back() == ' ')
        id.pop_back();
    return id;
}

// The stored rows of a station (its `WxStation` row) or of a SIG (its `cvrSIGS` row and its
// members) as one text, to tell whether an editor stored anything.
std::string StoredRowsOf(CDatabase& db, const CRawClim& data)
{
    // Two results can be compared as plain strings because values, nulls and row ends are marked
    // differently. A row of 'A', null and an empty text becomes =A, - and =, each followed by the
    // unit separator, and then a newline. Without the marks, a null changed to an empty text would
    // go unnoticed.
    std::string text;
    const auto add = [&](const char* sql, const std::string& key)
    {
        CStatement s = db.Prepare(sql);
        s.Bind(1, key);
        while (s.Step())
        {
            // The columns are counted at run time because the queries select every column, so an
            // added table column is compared too.
            const int columns = sqlite3_column_count(s.get());
            for (int c = 0; c < columns; ++c)
            {
                const unsigned char* value = sqlite3_column_text(s.get(), c);
                text += value ? "=" + std::string(reinterpret_cast<const char*>(value)) : "-";
                text += '\x1f';
            }
            text += '\n';
        }
    };
    if (data.IsSIG())
    {
        add("SELECT * FROM [cvrSIGS] WHERE RTRIM([SIG]) = ?1", data.SIGName());
        // The fixed order keeps the comparison honest: the same members returned in another order
        // would otherwise look like a change.
        add("SELECT * FROM [cvrSIGCatalog] WHERE RTRIM([SIG]) = ?1 ORDER BY [StationID]",
            data.SIGName());
    }
    else
        add("SELECT * FROM [WxStation] WHERE [StationID] = ?1", TrimmedId(data));
    return text;
}

// Reports the batch's messages (from a compile or a rebuild) and forgets them.
void TellMessages(CQuickBatch& batch)
{
    // With nothing to tell, no empty warning box appears, so callers can call this after every
    // step that might have left messages.
    if (batch.m_messages.empty())
        return;
    std::string text;
    for (const std::string& m : batch.m_messages)
        text += m + "\n";
    // The list is emptied before the warning is shown, so a call that comes in while the box is
    // open does not repeat the same messages.
    batch.m_messages.clear();
    platform::ShowWarning(text);
}

// The worker's view of the progress dialog.
class CUPProgress : public RawClimProgress
{
public:
    // Forwards each call to the dialog's shared state, which it borrows; the shared state must
    // outlive this object. CompileAll thus needs to know nothing of the dialog.
    explicit CUPProgress(CUPDialogShared* shared) : m_shared(shared) {}
    bool Terminating() const override { return m_shared->IsTerminating(); }
    void Status(const std::string& text) override { m_shared->SetText(text); }
    void Percent(int percent) override { m_shared->SetProgress(percent); }
    void DisableCancel() override { m_shared->DisableCancel(); }

private:
    CUPDialogShared* m_shared;
};

} // namespace

// ---- the window -------------------------------------------------------------------------------

CBatchOutputFrame::CBatchOutputFrame(wxMDIParentFrame* parent, std::unique_ptr<CQuickBatch> batch)
    : wxMDIChildFrame(parent, wxID_ANY, wxString::FromUTF8(batch->Title()), wxDefaultPosition,
                      wxSize(1000, 700)),
      m_batch(std::move(batch))
{
    // The graph panes' readouts: message, "X Value:", the x readout, "Y Value:", the y readout
    // (a bar of the window's own: a tabbed child window has no frame status bar).
    m_status = new wxStatusBar(this, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
    m_status->SetFieldsCount(5);
    // The captions' fields are sized from their text plus 8 pixels, and each readout gets twice
    // its caption's width. A caption 42 pixels wide gives fields of 50 and 100. The first field's
    // -1 takes the space left over.
    const int xw = m_status->GetTextExtent("X Value:").x + 8;
    const int yw = m_status->GetTextExtent("Y Value:").x + 8;
    const int widths[5] = {-1, xw, 2 * xw, yw, 2 * yw};
    m_status->SetStatusWidths(5, widths);
    const int styles[5] = {wxSB_SUNKEN, wxSB_FLAT, wxSB_SUNKEN, wxSB_FLAT, wxSB_SUNKEN};
    m_status->SetStatusStyles(5, styles);
    m_status->SetStatusText("Left click to retrieve values", 0);
    m_status->SetStatusText("X Value:", 1);
    m_status->SetStatusText("Y Value:", 3);

    // The tool bar must exist before the frame's sizer is filled below, where it is added as an
    // ordinary child.
    CreateBatchToolBar();
    auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_LIVE_UPDATE | wxSP_3D);
    m_tree = new wxTreeCtrl(splitter, wxID_ANY, wxDefaultPosition, wxSize(200, 50),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    // Pictures: 0 a station, SIG or group; 1 a variable; 2 the variable shown.
    auto* images = new wxImageList(16, 16, true, 3);
    images->Add(ToolArt(wxART_FOLDER));
    images->Add(ToolArt(wxART_NORMAL_FILE));
    images->Add(ToolArt(wxART_GO_FORWARD));
    // Assigning, unlike setting, gives the tree ownership of the list, so nothing here deletes it.
    m_tree->AssignImageList(images);
    auto* right = new wxPanel(splitter);
    m_tabs = new wxNotebook(right, wxID_ANY);
    // The pages are empty panels because the notebook serves only as a strip of tabs; the content
    // goes into m_host below it. The pages are added before the page handler is bound, so adding
    // them cannot trigger ShowTab.
    for (int t = 0; t < kBatchTabCount; ++t)
        m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)),
                        BatchTabCaption(t));
    // Subtracting the page's height from the best height leaves the height of the tabs themselves.
    // With a best height of 25 and a page height of 1, the strip gets 24, and the empty pages take
    // no room from the host.
    m_tabs->SetMinSize(wxSize(-1, m_tabs->GetBestSize().y - m_tabs->GetPage(0)->GetSize().y));
    m_host = new wxPanel(right);
    m_host->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The strip keeps its own height (proportion 0), and the host takes the rest (proportion 1).
    column->Add(m_tabs, 0, wxEXPAND);
    column->Add(m_host, 1, wxEXPAND);
    right->SetSizer(column);
    splitter->SplitVertically(m_tree, right, 220);
    splitter->SetMinimumPaneSize(60);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_toolBar, 0, wxEXPAND);
    frameSizer->Add(splitter, 1, wxEXPAND);
    frameSizer->Add(m_status, 0, wxEXPAND);
    SetSizer(frameSizer);

    // SetTab's own SetSelection also raises this event; without the m_filling test the tab would
    // be built twice, once here and once by SetTab.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED,
                 [this](wxBookCtrlEvent& e)
                 {
                     if (m_filling)
                         return;
                     m_batch->m_nTab = e.GetSelection();
                     ShowTab(m_batch->m_nTab);
                 });
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CBatchOutputFrame::OnTreeSelection, this);
    m_tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CBatchOutputFrame::OnTreeRightClick, this);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSave(); }, ID_BATCH_SAVE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnPrint(); }, ID_BATCH_PRINT);
    // The main window's Save and Print (Ctrl+S, Ctrl+P) are this window's own.
    gui::AnswerFrameCommand(*this, wxID_SAVE, ID_BATCH_SAVE);
    gui::AnswerFrameCommand(*this, wxID_PRINT, ID_BATCH_PRINT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { gui::CloseChildWindow(this); }, ID_BATCH_CLOSE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnWorkingSet(); }, ID_BATCH_WORKING_SET);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFireAssociations(); }, ID_BATCH_FIRE_ASSOCIATIONS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFiresOptions(); }, ID_BATCH_FIRES_OPTIONS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAddToCandidates(); }, cmd::ID_ADD_TO_CANDIDATES);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnProperties(); }, ID_BATCH_PROPERTIES);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnGraphOptions(); }, ID_BATCH_GRAPH_OPTIONS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOverlays(); }, ID_BATCH_OVERLAYS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditSIGStation(); }, ID_BATCH_EDIT_SIG_STATION);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            // Without a document manager the command does nothing.
            if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                firesui::OpenCandidatesView(manager, m_batch->m_pDatabase);
        },
        cmd::ID_FIRE_BUSINESS_CANDIDATES);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e)
        {
            e.Enable(m_batch->m_nTab == kTabFiresAnalysisReport ||
                     m_batch->m_nTab == kTabFiresAnalysisGraph);
        },
        cmd::ID_ADD_TO_CANDIDATES);
    // The graph options and the overlays belong to the Stats Graph tab.
    for (int id : {ID_BATCH_GRAPH_OPTIONS, ID_BATCH_OVERLAYS})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) { e.Enable(m_batch->m_nTab == kTabStatsGraph); }, id);
    // A context menu event travels up from a pane to its parent, so this one binding serves the
    // panes that do not answer it themselves and survives their replacement. The menu pops up on
    // the frame, where its commands are bound.
    m_host->Bind(wxEVT_CONTEXT_MENU,
                 [this](wxContextMenuEvent&)
                 {
                     wxMenu menu;
                     menu.Append(ID_BATCH_PROPERTIES, "Properties");
                     menu.AppendSeparator();
                     menu.Append(ID_BATCH_SAVE, "Save As...");
                     menu.Append(ID_BATCH_PRINT, "Print");
                     PopupMenu(&menu);
                 });

    // This comes last because it ends by showing the batch's tab, which uses the tree, the tabs,
    // the host and the status bar.
    BuildTree();
}

// Takes things down from the users to the owner: first the dialog that edits the graph, then the
// pane, the saved drawing and the graph run, and last the batch. The fire drawings capture plain
// pointers obtained from the batch, so none may be left to paint once it is gone.
CBatchOutputFrame::~CBatchOutputFrame()
{
    CloseOverlayDialog();
    // The panes may show files and drawings of the batch; they go first.
    if (m_pane)
        m_pane->Destroy();
    m_pane = nullptr;
    m_drawing = nullptr;
    m_graphRun.reset();
    wxBusyCursor busy;
    // The batch is freed here rather than by the member's own destruction so that the busy cursor
    // covers the time it takes.
    m_batch.reset();
}

void CBatchOutputFrame::CreateBatchToolBar()
{
    m_toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_HORIZONTAL);
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    struct Tool
    {
        // An entry with id 0 is a separator, and its other fields are null and never read.
        int id; // 0: separator
        // Null for the tools without a stock picture; ToolPicture is also given the short label
        // and the colour.
        const char* art;
        const char* label;
        const char* tip;
        const char* prompt;
    };
    const wxColour data(70, 110, 170), fires(180, 50, 40), graphs(60, 140, 80);
    const Tool tools[] = {
        {ID_BATCH_SAVE, wxART_FILE_SAVE, "Sv", "Save", "Save Active Document"},
        {ID_BATCH_PRINT, wxART_PRINT, "Pr", "Print", "Print the active document"},
        {0, nullptr, nullptr, nullptr, nullptr},
        {ID_BATCH_WORKING_SET, nullptr, "WS", "Working Set", "Redefine Working Set"},
        {ID_BATCH_GRAPH_OPTIONS, nullptr, "GO", "Graph Options", "Graph Options"},
        {ID_BATCH_OVERLAYS, nullptr, "Ov", "Overlays", "Overlays"},
        {ID_BATCH_FIRE_ASSOCIATIONS, nullptr, "FA", "Fire Associations", "Fire Associations"},
        {ID_BATCH_FIRES_OPTIONS, nullptr, "FO", "Fires Options", "Fires Options"},
        {0, nullptr, nullptr, nullptr, nullptr},
        {cmd::ID_ADD_TO_CANDIDATES, nullptr, "+C", "Add to Candidates List",
         "Add to Candidates List"},
        {cmd::ID_FIRE_BUSINESS_CANDIDATES, nullptr, "BC", "Fire Business Candidates",
         "View Fire Business Candidates"},
    };
    for (const Tool& tool : tools)
    {
        if (tool.id == 0)
        {
            m_toolBar->AddSeparator();
            continue;
        }
        // The colour groups the tools by subject. A tool not named in this test gets the data
        // colour, so a new graph or fire command has to be added here as well as to the table.
        const wxColour& colour =
            tool.id == ID_BATCH_GRAPH_OPTIONS || tool.id == ID_BATCH_OVERLAYS ? graphs
            : tool.id == ID_BATCH_FIRE_ASSOCIATIONS || tool.id == ID_BATCH_FIRES_OPTIONS ||
                    tool.id == cmd::ID_ADD_TO_CANDIDATES ||
                    tool.id == cmd::ID_FIRE_BUSINESS_CANDIDATES
                ? fires
                : data;
        m_toolBar->AddTool(tool.id, tool.tip, ToolPicture(tool.art, tool.label, colour), tool.tip,
                           wxITEM_NORMAL);
        m_toolBar->SetToolLongHelp(tool.id, tool.prompt);
    }
    // The tools become visible only when the bar is realized, so this must follow the last
    // AddTool.
    m_toolBar->Realize();
}

// Null when the window holds no batch.
const void* CBatchOutputFrame::DatabaseConnection() const
{
    return m_batch ? m_batch->m_pDatabase : nullptr;
}

void CBatchOutputFrame::BuildTree()
{
    // Clearing and filling the tree and selecting an item raise selection events; while this is
    // set, OnTreeSelection ignores them and no half-built tree leads to a Select.
    m_filling = true;
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot("SIG/Station", -1, -1, new CTreeItem(0, nullptr, -1));
    m_tree->SetItemBold(root);
    wxTreeItemId toSelect;
    for (const auto& data : m_batch->m_dataSets)
    {
        // A SIG is listed by its id alone, while a station shows its id and name joined by a dash.
        const std::string text =
            filters::IsSigEntry(data->m_strID) ? data->m_strID : data->m_strID + " - " + data->m_strName;
        const wxTreeItemId node = m_tree->AppendItem(root, wxString::FromUTF8(text), 0, 0,
                                                     new CTreeItem(1, data.get(), -1));
        m_tree->SetItemBold(node);
        // The three groups are added for each data set even if one stays without variables, so
        // that the trees of all sets look alike.
        const wxTreeItemId weather =
            m_tree->AppendItem(node, "Weather", 0, 0, new CTreeItem(0, nullptr, -1));
        const wxTreeItemId nfdrs =
            m_tree->AppendItem(node, "NFDRS", 0, 0, new CTreeItem(0, nullptr, -1));
        const wxTreeItemId vornex =
            m_tree->AppendItem(node, "Vornex", 0, 0, new CTreeItem(0, nullptr, -1));
        for (wxTreeItemId g : {weather, nfdrs, vornex})
            m_tree->SetItemBold(g);
        for (const auto& block : data->m_pVars)
        {
            // Option type 1 goes under NFDRS and 3 under Vornex; any other value lands under
            // Weather.
            const wxTreeItemId group = block->m_nOptionType == 1   ? nfdrs
                                       : block->m_nOptionType == 3 ? vornex
                                                                   : weather;
            const wxTreeItemId item =
                m_tree->AppendItem(group, wxString::FromUTF8(block->m_strName), 1, 2,
                                   new CTreeItem(2, data.get(), block->EngineId()));
            // Blocks can share an engine id within one data set; the first match is kept and later
            // ones do not replace it.
            if (data.get() == m_batch->m_pCurrent && block->EngineId() == m_batch->m_nVar &&
                !toSelect.IsOk())
                toSelect = item;
        }
        if (data.get() == m_batch->m_pCurrent)
            m_tree->Expand(node);
    }
    m_tree->Expand(root);
    if (toSelect.IsOk())
    {
        // Selected after the tree is complete and still under m_filling, as the batch already
        // holds this choice.
        m_tree->SelectItem(toSelect);
        m_tree->EnsureVisible(toSelect);
    }
    m_filling = false;
    // The cached fire results are dropped before the tab is drawn, so a fire tab counts them anew.
    m_batch->DropFireCaches();
    // Called after m_filling is cleared because SetTab sets and clears the flag itself.
    SetTab(m_batch->m_nTab);
}

void CBatchOutputFrame::OnTreeSelection(wxTreeEvent& event)
{
    if (m_filling)
        return;
    auto* item = dynamic_cast<CTreeItem*>(m_tree->GetItemData(event.GetItem()));
    // The root and the group nodes carry no choice, so the tab shown stays as it is.
    if (!item || item->m_nKind == 0)
        return;
    // Clicking the node of the data set already shown would rebuild the same tab for nothing. A
    // variable's node goes on to Select in any case.
    if (item->m_nKind == 1 && item->m_pDataSet == m_batch->m_pCurrent)
        return;
    // Choosing another data set keeps the current variable, so the same report or graph can be
    // compared between stations.
    Select(item->m_pDataSet, item->m_nKind == 2 ? item->m_nVar : m_batch->m_nVar);
}

void CBatchOutputFrame::OnTreeRightClick(wxTreeEvent& event)
{
    auto* item = dynamic_cast<CTreeItem*>(m_tree->GetItemData(event.GetItem()));
    if (!item || item->m_nKind != 1)
        return;
    // The menu's commands work on the batch's current data set, not on the node clicked, so the
    // clicked set must be made current before the menu opens.
    if (item->m_pDataSet != m_batch->m_pCurrent)
        Select(item->m_pDataSet, m_batch->m_nVar);
    // Select moves the tree's mark to the variable's node; this puts it back on the clicked node.
    // The flag keeps that from being taken as a new choice.
    m_filling = true;
    m_tree->SelectItem(event.GetItem());
    m_filling = false;
    wxMenu menu;
    menu.Append(ID_BATCH_EDIT_SIG_STATION, "&Edit");
    menu.Append(ID_BATCH_WORKING_SET, "&Working Set");
    menu.Append(ID_BATCH_FIRE_ASSOCIATIONS, "&Fire Associations");
    PopupMenu(&menu);
}

// The common path for a new data set or variable: the batch switches first, then its messages are
// told, the tree is brought into line, and the tab is rebuilt from the new state.
void CBatchOutputFrame::Select(CRawClim* data, int engineId)
{
    wxBusyCursor busy;
    m_batch->SelectDataSet(data, engineId);
    TellMessages(*m_batch);
    // The tree marks the variable shown (when the choice came from elsewhere).
    const wxTreeItemId selected = m_tree->GetSelection();
    auto* current =
        selected.IsOk() ? dynamic_cast<CTreeItem*>(m_tree->GetItemData(selected)) : nullptr;
    // After a click on the variable itself the right node is already marked, and the search
    // through the tree is skipped.
    if (!current || current->m_nKind != 2 || current->m_pDataSet != data ||
        current->m_nVar != engineId)
    {
        // Searches depth first and calls itself, which is why it is a named std::function captured
        // by reference and not a plain lambda.
        const std::function<wxTreeItemId(const wxTreeItemId&)> find =
            [this, data, engineId, &find](const wxTreeItemId& parent) -> wxTreeItemId
        {
            // Each level of the recursion needs its own cookie, since it holds the position among
            // that parent's children.
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = m_tree->GetFirstChild(parent, cookie); child.IsOk();
                 child = m_tree->GetNextChild(parent, cookie))
            {
                auto* item = dynamic_cast<CTreeItem*>(m_tree->GetItemData(child));
                if (item && item->m_nKind == 2 && item->m_pDataSet == data &&
                    item->m_nVar == engineId)
                    return child;
                if (m_tree->ItemHasChildren(child))
                    if (const wxTreeItemId found = find(child); found.IsOk())
                        return found;
            }
            return wxTreeItemId();
        };
        // If the data set has no node for this variable, the tree's mark stays where it is.
        if (const wxTreeItemId item = find(m_tree->GetRootItem()); item.IsOk())
        {
            // Without the flag, SelectItem would come back through OnTreeSelection into Select.
            m_filling = true;
            m_tree->SelectItem(item);
            m_tree->EnsureVisible(item);
            m_filling = false;
        }
    }
    ShowTab(m_batch->m_nTab);
}

// SetSelection raises no event when the tab is already the selected one, so ShowTab is called
// directly instead of being left to the page handler.
void CBatchOutputFrame::SetTab(int tab)
{
    m_batch->m_nTab = tab;
    m_filling = true;
    m_tabs->SetSelection(tab);
    m_filling = false;
    ShowTab(tab);
}

bool CBatchOutputFrame::PaneIsText() const
{
    return dynamic_cast<CRichCtrlView*>(m_pane) != nullptr;
}

// An empty pane gives the words it shows, and a drawing gives an empty string.
std::string CBatchOutputFrame::PaneText() const
{
    if (auto* view = dynamic_cast<CRichCtrlView*>(m_pane))
        return view->m_strText;
    if (auto* label = dynamic_cast<wxStaticText*>(m_pane))
        return label->GetLabel().utf8_string();
    return std::string();
}

// The view deletes the file it shows, so the path must be that of a report written for this pane,
// not one the user keeps.
void CBatchOutputFrame::ShowText(const std::string& path)
{
    auto* view = new CRichCtrlView(m_host);
    view->m_bDeleteFile = true; // the report files of the tabs are temporary
    view->LoadTextFile(path);
    m_pane = view;
}

void CBatchOutputFrame::ShowDrawing(std::function<void(graphs::Canvas&, const graphs::Rect&)> draw,
                                    PaneReadout readout)
{
    // The copy is taken before the function is moved into the pane. OnSave and OnPrint use it to
    // draw the same picture at another size; shared pointers captured in it refer to the same
    // graph as the pane's.
    m_drawing = draw;
    m_pane = new CDrawingPane(m_host, std::move(draw), std::move(readout), m_status);
}

void CBatchOutputFrame::ShowEmpty(const std::string& words)
{
    // m_drawing stays null for such a pane, so Save and Print find nothing to do.
    m_pane = new wxStaticText(m_host, wxID_ANY, wxString::FromUTF8(words));
}

// Returns the path of the report written for the current variable, or an empty string for a tab
// without one. It changes the batch's shared analysis for the length of the call, and needs an
// analysis and a current data set.
std::string CBatchOutputFrame::TextReportOfTab(int tab)
{
    CClimAnalysis& a = *m_batch->m_pAnalysis;
    const int id = m_batch->m_nVar;
    // The data set holds every variable, but a tab reports one: its report is the one a
    // climatology run of that variable writes, whose SIG member lines name the stations' fuel
    // models only for a variable of the fire-danger library.
    struct ModelsOfReport
    {
        CClimAnalysis& analysis;
        ModelFlags kept;
        long records;
        // Runs on every way out, an exception from a report writer included, so the other tabs
        // find the analysis with the models and record count of the whole data set.
        ~ModelsOfReport()
        {
            analysis.m_models = kept;
            analysis.m_nRecordsProcessed = records;
        }
    } models{a, a.m_models, a.m_nRecordsProcessed};
    a.m_models = ModelFlagsFor({id});
    // The records the climatology of that one variable counts.
    a.m_nRecordsProcessed = a.RecordsProcessedFor(a.m_models);
    // Stays 0 when the analysis has no options set or the variable has no row in it.
    double critical = 0.0;
    if (a.m_pClimateSet)
    {
        // The current options row is the variable's (the report writers read it).
        a.m_pClimateSet->m_strFilter = "[VarID] = " + std::to_string(id + 1);
        // The filter takes effect only through this query. The table counts variables from 1 and
        // the engine from 0, so engine id 8 is looked up as VarID 9.
        a.m_pClimateSet->Requery();
        // The row stores a percentage and the writers take a fraction: 90 becomes 0.9.
        if (!a.m_pClimateSet->IsEOF())
            critical = a.m_pClimateSet->m_CriticalPercentile / 100.0;
    }
    switch (tab)
    {
    case kTabStatsTable:
        // Variable 8 has writers of its own, here and for the daily frequencies below.
        return id == 8 ? reports::WritePrecipSummaryReport(a, id, false, critical)
                       : reports::WriteStatsSummaryReport(a, id, false, critical);
    case kTabStatsListing:
        // The table behind the Stats Graph tab, with the overlay years it draws, as Export Graph
        // Data writes the table of a graph window.
        return reports::WriteFireDayStatsListing(
            a, id, false, graphs::ListingHeaderOf(*StatsGraphRunOf(*m_batch, id, true), id));
    case kTabDailyFrequencies:
        return id == 8 ? reports::WritePrecipFrequencyReport(a, id, false)
                       : reports::WriteFrequencyReport(a, id, false);
    case kTabDataCount:
        return reports::WriteDataCountReport(a, id, false);
    case kTabDailyListing:
    {
        // The listing reads one-day periods, whatever the data set's period length.
        CClimAnalysis oneDay(m_batch->m_pDatabase);
        // Run 0 marks an analysis that belongs to no saved run.
        oneDay.m_nRunID = 0;
        // A separate analysis is built from the current data set with the period length "1", so
        // the batch's own analysis keeps its periods.
        oneDay.RunFromRawClim(*m_batch->m_pCurrent, false, "1");
        // The options set is shared, not copied, so its current row is still the one selected
        // above.
        oneDay.m_pClimateSet = a.m_pClimateSet;
        const std::vector<reports::ListedVariable> listed = ListingVariables(oneDay, id);
        std::vector<int> listedIds;
        for (const reports::ListedVariable& v : listed)
            listedIds.push_back(v.id);
        // The listing shows several variables, so its models are those of all listed ones and not
        // just the tab's.
        oneDay.m_models = ModelFlagsFor(listedIds);
        return reports::WriteDailyListingReport(oneDay, seasonui::LastListingOptions(), listed,
                                                false, false);
    }
    default:
        return std::string();
    }
}

void CBatchOutputFrame::ShowTab(int tab)
{
    wxBusyCursor busy;
    // The batch's data sets come from no saved run: the reports say "(from run # 0)".
    const reports::ScopedRunId fromNoSavedRun(0);
    // The old pane goes before anything new is computed. From here on a null m_pane means that no
    // new one was made, which the handler at the end relies on.
    if (m_pane)
    {
        m_host->GetSizer()->Detach(m_pane);
        m_pane->Destroy();
        m_pane = nullptr;
    }
    // Cleared with the pane, so Save and Print cannot draw the previous tab's graph if this one
    // has none.
    m_drawing = nullptr;
    // The size of a saved image unless the tab sets its own, as the pocket card does.
    m_imageSize = graphs::Size{640, 480};
    // The readouts belong to the graph they were read from.
    m_status->SetStatusText(wxEmptyString, 2);
    m_status->SetStatusText(wxEmptyString, 4);
    CQuickBatch& batch = *m_batch;
    CClimAnalysis* analysis = batch.m_pAnalysis.get();
    const int id = batch.m_nVar;
    // The overlay dialog edits the graph of one analysis and variable.
    if (m_overlayDialog && (batch.m_nAnalysisGeneration != m_overlayAnalysis || id != m_overlayVar))
        CloseOverlayDialog();
    // The overlay command needs this run, and it belongs to the Stats Graph tab alone, so leaving
    // that tab releases it.
    if (tab != kTabStatsGraph)
        m_graphRun.reset();
    try
    {
        // Tested first because all branches below use the analysis and the current data set
        // without asking again.
        if (!analysis || !batch.m_pCurrent)
            ShowEmpty("No data set is compiled.");
        else if (IsTextTab(tab) && tab != kTabFiresPercentiles && tab != kTabFiresAnalysisReport)
            ShowText(TextReportOfTab(tab));
        else if (tab == kTabStatsGraph || tab == kTabPercentilesGraph)
        {
            CDatabase& db = *batch.m_pDatabase;
            graphs::GraphVariable variable;
            {
                // The row is opened and closed within this block. Its VarID is the engine id plus
                // 1, and without a row the graph variable keeps its default values.
                CClimateSet row(&db);
                row.m_strFilter = "[VarID] = " + std::to_string(id + 1);
                row.Open();
                if (!row.IsEOF())
                    variable = graphs::GraphVariable::FromRow(row);
                row.Close();
            }
            // Set after the row is read, so the engine id holds whether or not a row was found.
            variable.variable = id;
            // Overlay years are chosen only for the Stats Graph; the percentile graph gets a run
            // without them.
            const auto run = StatsGraphRunOf(batch, id, tab == kTabStatsGraph);
            if (tab == kTabStatsGraph)
            {
                m_graphRun = run;
                CGraphSet defaults(&db);
                defaults.Open();
                const graphs::CGraphOptions options =
                    graphs::MakeGraphOptions(defaults, corvath::AppState().m_opts, variable,
                                             graphs::ProjectedLineOptions::Load(db));
                defaults.Close();
                // Shared between the drawing, the readout and m_drawing, so the graph lives until
                // the last of them goes. The statistics are computed once here; painting and
                // saving only draw them.
                auto graph = std::make_shared<graphs::CStatisticsGraph>(run, options);
                graph->ComputeStatistics();
                ShowDrawing([graph](graphs::Canvas& c, const graphs::Rect& r)
                            { graph->Draw(c, r); },
                            [graph](int W, int H, int x, int y, std::string& xt, std::string& yt)
                            {
                                // The period lies along the width and the value along the height.
                                // Each click gives a readout, so this returns true in every case.
                                xt = graph->PeriodReadout(x, W);
                                yt = graph->ValueReadout(y, H);
                                return true;
                            });
            }
            else
            {
                auto graph = std::make_shared<graphs::CPercentileGraph>(
                    run, graphs::MakePercentileOptions(variable));
                graph->Gather();
                ShowDrawing([graph](graphs::Canvas& c, const graphs::Rect& r)
                            { graph->Draw(c, r); },
                            [graph](int W, int H, int x, int y, std::string& xt, std::string& yt)
                            {
                                // Here the value lies along the width and the percentage along the
                                // height, the other way round from the Stats Graph.
                                xt = graph->ValueReadout(x, W);
                                yt = graph->PercentReadout(y, H);
                                return true;
                            });
            }
        }
        else if (tab == kTabPocketCard)
        {
            // The card of the current variable from the station's or SIG's card settings, drawn
            // from one-day periods as the pocket card window draws it, whatever the data set's
            // period length.
            std::shared_ptr<CClimAnalysis> run = batch.m_pAnalysis;
            // With one-day periods the batch's own analysis serves; any other length needs a
            // second analysis. A period length of 10, for example, takes this branch.
            if (ParsePeriodLength(run->WorkingSet().periodLength) != 1)
            {
                run = std::make_shared<CClimAnalysis>(batch.m_pDatabase);
                run->m_nRunID = 0;
                run->RunFromRawClim(*batch.m_pCurrent, false, "1");
                run->FreeFireDays(); // the card reads only the period bins
            }
            CPocketCardSet settings(batch.m_pDatabase);
            auto options = std::make_shared<CPocketCardOptions>();
            // Card settings are kept under the id without trailing blanks; OnProperties uses the
            // same key, so its dialog edits the settings read here.
            settings.FindOrCreate(TrimmedId(*batch.m_pCurrent));
            LoadPocketCardOptions(*run, settings, id, *options);
            settings.Close();
            // Prepared once for the pane; a repaint reuses the result instead of computing it
            // again.
            const PocketCardStats stats = PrepareCard(*run, *options);
            // The captured shared pointer is what keeps a separate one-day analysis alive after
            // this method returns.
            ShowDrawing([run, options, stats](graphs::Canvas& c, const graphs::Rect& r)
                        { DrawCard(c, r, *run, *options, stats, pocketcard::Pictures()); });
            m_imageSize = kPocketCardImageSize;
        }
        else if (tab == kTabFiresSummary)
        {
            // The batch owns the summary, and the drawing captures the bare pointer; the scales
            // are copied into it.
            fires::CFireSummary* summary = batch.FireSummary();
            if (summary)
            {
                const fires::SummaryScales scales = fires::ComputeScales(*summary);
                ShowDrawing([summary, scales](graphs::Canvas& c, const graphs::Rect& r)
                            { fires::DrawFireSummary(c, r, *summary, scales); });
            }
            else
                ShowEmpty();
        }
        else if (tab >= kTabFiresPercentiles && tab <= kTabFiresAnalysisGraph)
        {
            // One set of statistics serves all tabs of this branch. It belongs to the batch and is
            // captured below as a bare pointer. Messages from the count are told before the null
            // test, so they appear even when there are no fires.
            CFireStats* stats = FireStatsOf(batch);
            TellMessages(batch);
            if (!stats)
            {
                ShowEmpty();
                m_host->Layout();
                platform::Get().Message("No Fires, deal with it...", "Corvath",
                                        platform::Buttons::Ok);
                return;
            }
            const std::filesystem::path folder = analysis->DatabaseFolder();
            switch (tab)
            {
            case kTabFiresPercentiles:
                ShowText(stats->WritePercentilesReport(folder).string());
                break;
            case kTabFiresAnalysisReport:
                ShowText(stats->WriteAnalysisReport(folder, false, false).string());
                break;
            case kTabFiresPercentileGraph:
                ShowDrawing(
                    [stats](graphs::Canvas& c, const graphs::Rect& r)
                    { fires::DrawCumulativePercentiles(c, r, *stats); },
                    [stats](int W, int H, int x, int y, std::string& xt, std::string& yt)
                    { return fires::CumulativePercentilesReadout(*stats, W, H, x, y, xt, yt); });
                break;
            case kTabCumulativeFires:
            {
                // Computed once and copied into both functions, so the bars drawn and the values
                // read from a click come from the same classes.
                const fires::CumulativeClasses classes = fires::ComputeCumulativeClasses(*stats);
                ShowDrawing(
                    [stats, classes](graphs::Canvas& c, const graphs::Rect& r)
                    { fires::DrawCumulativeBars(c, r, *stats, classes); },
                    [stats, classes](int W, int H, int x, int y, std::string& xt, std::string& yt)
                    { return fires::CumulativeBarsReadout(*stats, classes, W, H, x, y, xt, yt); });
                break;
            }
            // Takes what is left of the range tested above, kTabFiresAnalysisGraph included. A tab
            // added within that range without a case of its own would be drawn as the probability
            // graph.
            default:
                ShowDrawing([stats](graphs::Canvas& c, const graphs::Rect& r)
                            { fires::DrawProbabilityGraph(c, r, *stats); },
                            [stats](int W, int H, int x, int y, std::string& xt, std::string& yt)
                            { return fires::ProbabilityReadout(*stats, W, H, x, y, xt, yt); });
                break;
            }
        }
        else
            ShowEmpty();
    }
    catch (const CDBException& e)
    {
        // The exception may come before or after a pane was made; the empty one is added only when
        // there is none, so the window is never left without content.
        if (!m_pane)
            ShowEmpty();
        platform::ShowError(e.GetErrorMessage());
    }
    // The sizer gives the pane the whole host; without this it would keep its initial size.
    if (m_pane)
        m_host->GetSizer()->Add(m_pane, 1, wxEXPAND);
    m_host->Layout();
}

// ---- commands ---------------------------------------------------------------------------------

void CBatchOutputFrame::OnSave()
{
    const int tab = m_batch->m_nTab;
    if (auto* view = dynamic_cast<CRichCtrlView*>(m_pane))
    {
        // The dialog is not asked to confirm overwriting, because the name may still get an
        // extension below: for "report" it would check that file, while "report.txt" is the one
        // written. MayReplace asks about the final name.
        wxFileDialog dialog(this, "Save As", corvath::AppState().DialogFolder().string(), "",
                            "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        std::string path = dialog.GetPath().utf8_string();
        if (std::filesystem::u8path(path).extension().empty())
            path += ".txt"; // the default extension
        // The result is kept in a variable until the copy is written, and a refusal ends the save
        // with nothing changed.
        const platform::ConfirmedTarget confirmed = gui::MayReplace(std::filesystem::u8path(path));
        if (!confirmed)
            return;
        view->SaveCopyAs(path);
        // Remembered only after the save went ahead, so a cancelled dialog leaves the last folder
        // as it was.
        corvath::AppState().SetLastFolder(path);
        return;
    }
    // Empty panes have no drawing, and the fires summary is not offered as an image; OnPrint
    // leaves out the same two.
    if (!m_drawing || tab == kTabFiresSummary)
        return;
    // The statistics and percentile graphs save as their own windows do, at the size asked for.
    if (tab == kTabStatsGraph || tab == kTabPercentilesGraph)
    {
        SaveGraphImageAs(this, m_drawing);
        return;
    }
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const std::filesystem::path path = graphs::AskImagePath(this, confirmed);
    // No path means no file was chosen.
    if (path.empty())
        return;
    // A failed write is told by the image writer ("Save image failed.").
    graphs::SaveDrawingToFile(path, m_imageSize, m_drawing);
}

void CBatchOutputFrame::OnPrint()
{
    if (auto* view = dynamic_cast<CRichCtrlView*>(m_pane))
    {
        view->PrintText();
        return;
    }
    if (m_drawing && m_batch->m_nTab != kTabFiresSummary)
        graphs::PrintDrawing(this, GetTitle(), m_drawing, true);
}

// The climatology is computed before Select, which redraws the tab from it. The current variable
// is kept.
void CBatchOutputFrame::Rebuild(CRawClim* data)
{
    m_batch->ComputeClimatology(data);
    TellMessages(*m_batch);
    Select(data, m_batch->m_nVar);
}

void CBatchOutputFrame::OnWorkingSet()
{
    CRawClim* data = m_batch->m_pCurrent;
    // The dialog edits the data set's working-set row, so there must be one.
    if (!data || !data->m_pWorkingSet)
        return;
    CBatchWorkingSetDialog dialog(this, *data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    // The stations' metadata may have changed: compile again, keeping the new working set.
    const BatchWorkingSetValues values = BatchWorkingSetValues::FromRow(*data->m_pWorkingSet);
    // The new values were copied out of the row beforehand, because the recompile works on the
    // very data set that owns the row. Passing them makes the set keep the user's choices;
    // OnEditSIGStation passes null instead.
    m_batch->RecompileKeeping(*data, &values); // rebuilds the climatology of the current set
    TellMessages(*m_batch);
    ShowTab(m_batch->m_nTab);
}

void CBatchOutputFrame::OnFireAssociations()
{
    CRawClim* data = m_batch->m_pCurrent;
    if (!data || !data->m_pWorkingSet)
        return;
    std::string key = data->m_strID;
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    CFireQuerySheet sheet("Set Fire Associations for " + key, this, *m_batch->m_pDatabase, key,
                          nullptr, nullptr, data->m_pWorkingSet.get(), nullptr);
    if (sheet.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    // The fire days are built again from the new associations before Rebuild computes the
    // climatology and shows the tab.
    data->BuildFireDays();
    Rebuild(data);
}

void CBatchOutputFrame::OnFiresOptions()
{
    CRawClim* data = m_batch->m_pCurrent;
    if (!data)
        return;
    CQuickFireOptionsDlg dialog(this, *m_batch->m_pDatabase, data->m_strID);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxBusyCursor busy;
    // As for the associations, the fire days come first and the climatology after them.
    data->BuildFireDays();
    Rebuild(data);
}

void CBatchOutputFrame::OnProperties()
{
    const int tab = m_batch->m_nTab;
    CRawClim* data = m_batch->m_pCurrent;
    // Relies on the order of the tab constants: those from kTabFiresSummary on are taken as fire
    // tabs, so a tab of another kind must be placed before it.
    if (tab >= kTabFiresSummary)
        OnFiresOptions();
    else if (tab == kTabStatsGraph)
        OnGraphOptions();
    else if (tab == kTabPocketCard)
    {
        if (!data || !data->m_pWorkingSet)
            return;
        try
        {
            CPocketCardSet settings(m_batch->m_pDatabase);
            settings.FindOrCreate(TrimmedId(*data));
            // The card shows the variable of the tree; no saved run is recorded from here.
            CPocketCardDialog dialog(this, *data->m_pWorkingSet, settings, 0, false);
            dialog.LockVariable(m_batch->m_nVar);
            const int result = dialog.ShowModal();
            // Closed before ShowTab, which opens its own settings for the same key to draw the
            // card.
            settings.Close();
            if (result == wxID_OK)
                ShowTab(tab);
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
        }
    }
    else if (tab == kTabDailyListing)
    {
        if (!data || !data->m_pWorkingSet)
            return;
        CListingDialog dialog(this, *m_batch->m_pDatabase, *data->m_pWorkingSet);
        // Rebuilding the tab writes a new listing, for which TextReportOfTab fetches the last
        // listing options again.
        if (dialog.ShowModal() == wxID_OK)
            ShowTab(tab);
    }
    else
        OnWorkingSet();
}

void CBatchOutputFrame::OnGraphOptions()
{
    // The command is also disabled on other tabs; the test covers a call that arrives in spite of
    // that.
    if (m_batch->m_nTab != kTabStatsGraph)
        return;
    CQuickBatchGraphSheet sheet(this, m_batch->m_pDatabase);
    // ShowTab reads the graph options from the database anew, so nothing has to be passed on from
    // the sheet.
    if (sheet.ShowModal() == wxID_OK)
        ShowTab(m_batch->m_nTab);
}

void CBatchOutputFrame::OnOverlays()
{
    if (m_batch->m_nTab != kTabStatsGraph || !m_graphRun)
        return;
    // The generation and variable are noted only when the dialog is about to be opened. For one
    // already open they must stay as they were, since ShowTab compares them to decide whether it
    // still fits the graph.
    if (!m_overlayDialog)
    {
        m_overlayAnalysis = m_batch->m_nAnalysisGeneration;
        m_overlayVar = m_batch->m_nVar;
    }
    ShowOverlayDialog(this, this, m_batch->m_nVar);
}

// On another tab nothing is redrawn; the Stats Graph chooses its overlays again when it is next
// shown.
void CBatchOutputFrame::OverlaysApplied()
{
    if (m_batch && m_batch->m_nTab == kTabStatsGraph)
        ShowTab(kTabStatsGraph);
}

void CBatchOutputFrame::CloseOverlayDialog()
{
    // The pointer is still set during Cancel and is cleared right after it, together with the
    // noted analysis and variable.
    if (m_overlayDialog)
        m_overlayDialog->Cancel();
    m_overlayDialog = nullptr;
    m_overlayAnalysis = -1;
    m_overlayVar = -1;
}

void CBatchOutputFrame::OnEditSIGStation()
{
    CRawClim* data = m_batch->m_pCurrent;
    if (!data)
        return;
    CDatabase& db = *m_batch->m_pDatabase;
    const std::string id = TrimmedId(*data);
    // OK on the editor recompiles the data set (its working-set row then covers all data years
    // again) only when the editor stored something: OK with nothing changed leaves the batch's
    // rows as they were.
    bool changed = false;
    try
    {
        // Read before the editor opens, to be compared with the rows after OK.
        const std::string before = StoredRowsOf(db, *data);
        if (data->IsSIG())
        {
            const std::string sig = data->SIGName();
            CStatement s = db.Prepare("SELECT 1 FROM [cvrSIGS] WHERE RTRIM([SIG]) = ?1");
            s.Bind(1, sig);
            // If the record has been removed since the batch was compiled, there is nothing to
            // edit, and the command ends without a message.
            if (!s.Step())
                return; // no longer in its table
            // Its name stays; members, weights and description may change.
            CSIGEditDialog dialog(this, db, sig, false);
            changed = dialog.ShowModal() == wxID_OK;
        }
        else
        {
            CStatement s = db.Prepare("SELECT 1 FROM [WxStation] WHERE [StationID] = ?1");
            s.Bind(1, id);
            if (!s.Step())
                return;
            CEditStationDialog dialog(this, db, id, false);
            changed = dialog.ShowModal() == wxID_OK;
        }
        // The rows are read again only after OK. Comparing what is stored, and not the dialog's
        // fields, also covers members changed in the catalogue table.
        changed = changed && StoredRowsOf(db, *data) != before;
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return;
    }
    if (!changed)
        return;
    wxBusyCursor busy;
    // The station's or SIG's data changed: compile again over all its data years (which
    // rebuilds the climatology of the current data set).
    m_batch->RecompileKeeping(*data, nullptr);
    TellMessages(*m_batch);
    ShowTab(m_batch->m_nTab);
}

void CBatchOutputFrame::OnAddToCandidates()
{
    CRawClim* data = m_batch->m_pCurrent;
    if (!data || !data->m_pWorkingSet || !m_batch->m_pAnalysis)
        return;
    CDatabase& db = *m_batch->m_pDatabase;
    CFireStats* stats = FireStatsOf(*m_batch);
    // The row of the analysis the tabs show: the data set's working set as the run took it, with
    // the stations as compiled.
    CCorvathSet* workingSet = stats && stats->workingSet ? stats->workingSet.get()
                                                         : m_batch->m_pAnalysis->WorkingSetRow();
    // Reached without statistics too: the analysis's own row is then used, and null statistics are
    // passed on to AddCandidateRow.
    if (!workingSet)
        return;
    try
    {
        // Stays when the variable has no options row or its short name is null.
        std::string varName = "Unknown";
        {
            CStatement s = db.Prepare("SELECT [ShortName] FROM [cvrClimateOptions] WHERE "
                                      "[VarID] = ?1");
            // The table's ids start at 1, so the variable's engine id 0 is bound as 1.
            s.Bind(1, static_cast<std::int64_t>(m_batch->m_nVar + 1));
            if (s.Step() && sqlite3_column_text(s.get(), 0))
                varName = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        }
        fires::AddCandidateRow(workingSet, stats, m_batch->m_pAnalysis->m_strFuelModel, varName);
        // The list is refreshed only if its window is already open; adding a candidate does not
        // open it.
        if (FindCandidatesFrame(m_batch->m_pDatabase))
            if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                firesui::RefreshCandidatesView(manager, m_batch->m_pDatabase);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// ---- the menu and the command ---------------------------------------------------------------

wxMenuBar* CreateBatchWindowMenuBar()
{
    // The menus belong to the bar once appended, and the bar to whoever receives it. The text
    // after a tab character in an item is its keyboard shortcut.
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(ID_BATCH_SAVE, "&Save\tCtrl+S", "Save Active Document");
    file->Append(ID_BATCH_PRINT, "&Print\tCtrl+P", "Print the active document");
    file->AppendSeparator();
    gui::AppendCloseItem(file, ID_BATCH_CLOSE);
    bar->Append(file, "&File");
    auto* data = new wxMenu;
    data->Append(ID_BATCH_EDIT_SIG_STATION, "Edit SIG/Station", "Edit SIG/Station Data");
    data->Append(ID_BATCH_WORKING_SET, "&Working Set", "Redefine Working Set");
    data->AppendSeparator();
    data->Append(ID_BATCH_FIRE_ASSOCIATIONS, "Fire &Associations", "Fire Associations");
    data->Append(ID_BATCH_FIRES_OPTIONS, "&Fires Options", "Fires Options");
    data->AppendSeparator();
    data->Append(ID_BATCH_GRAPH_OPTIONS, "&Graph Options", "Graph Options");
    data->Append(ID_BATCH_OVERLAYS, "&Overlays", "Overlays");
    data->AppendSeparator();
    data->Append(cmd::ID_ADD_TO_CANDIDATES, "Add to &Candidates List", "Add to Candidates List");
    bar->Append(data, "&Data");
    bar->Append(CreateWindowMenu(), "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}

// Takes the batch over in any case: without a main frame it is destroyed with the argument, and
// null is returned.
CBatchOutputFrame* OpenBatchWindow(std::unique_ptr<CQuickBatch> batch)
{
    CMainFrame* main = CMainFrame::Get();
    if (!main)
        return nullptr;
    // The frame is not deleted here; the toolkit destroys it when it is closed, and the batch goes
    // with it.
    auto* frame = new CBatchOutputFrame(main, std::move(batch));
    frame->Show();
    frame->Activate();
    return frame;
}

namespace
{
// Batch > Interactive, after the working-set form was validated and saved.
void OnInteractiveBatch(CCorvathView& view)
{
    auto* database = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CCorvathSet* workingSet = database ? database->WorkingSet() : nullptr;
    // The row is read right below, so the set must be open, on a row and tied to a database.
    if (!workingSet || !workingSet->IsOpen() || workingSet->IsEOF() || !workingSet->m_pDatabase)
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    CDatabase& db = *workingSet->m_pDatabase;
    // A copy of the row's values. The dialog's callback refers to it and to the database by
    // reference, so both are declared before the dialog and outlive it.
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(*workingSet);
    wxWindow* parent = view.GetFrame();
    // The callback needs the dialog as parent of the progress window but is written before the
    // dialog exists. It captures this pointer by reference, and the pointer is filled in before
    // ShowModal, so it is set by the time the callback runs.
    CQuickBatchDialog* dialogPtr = nullptr;
    CQuickBatchDialog dialog(parent, db,
                             [&db, &ws, &dialogPtr](const std::vector<std::string>& ids)
                             {
                                 // The callback gets the chosen ids and returns true only if a
                                 // window was opened. On each false return the local batch is
                                 // freed with its data sets.
                                 auto batch = std::make_unique<CQuickBatch>(&db, ws);
                                 batch->m_selection = ids;
                                 batch->m_pVornex = &corvath::AppState().m_Vornex;
                                 // The batch is handed over as a bare pointer, so it must stay in
                                 // this scope until DoModal returns.
                                 CUPDialog progress(
                                     dialogPtr,
                                     [](CUPDialogShared* shared)
                                     {
                                         auto* b = static_cast<CQuickBatch*>(shared->GetUserData());
                                         // A cancel that came before the work began is not covered
                                         // up by the first status text.
                                         if (!shared->IsTerminating())
                                             shared->SetTextAndProgress("Initializing..", 0);
                                         CUPProgress p(shared);
                                         b->CompileAll(&p, b->m_pVornex);
                                         return true;
                                     },
                                     batch.get(), "Please Wait..");
                                 const int result = progress.DoModal();
                                 if (result != CUPDialog::kSucceeded)
                                     return false; // the batch and its data sets go
                                 // Told before the empty test, so the reasons why nothing was
                                 // compiled appear ahead of the general warning.
                                 TellMessages(*batch);
                                 if (batch->m_dataSets.empty())
                                 {
                                     platform::ShowWarning("Nothing was compiled.");
                                     return false;
                                 }
                                 return OpenBatchWindow(std::move(batch)) != nullptr;
                             });
    // Must come before ShowModal, which is when the callback can first run.
    dialogPtr = &dialog;
    dialog.ShowModal();
}
} // namespace

void InstallInteractiveBatch(wxDocManager* manager)
{
    // Registers the handler with the view, which passes itself in, so no document is looked up
    // here.
    CCorvathView::SetCommandTarget(32909, [](CCorvathView& view) { OnInteractiveBatch(view); });
    // Bound to the document manager, not to a window, so the command is enabled or disabled by
    // whether a database window is active.
    manager->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) { e.Enable(CMainFrame::ActiveDatabase() != nullptr); },
        cmd::ID_INTERACTIVE_BATCH);
}
