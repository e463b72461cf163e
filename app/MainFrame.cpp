#include "MainFrame.h"

#include "BatchTargets.h"
#include "BatchWindow.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "CompactCommands.h"
#include "CorvathView.h"
#include "DatabaseDocument.h"
#include "EventReportWindow.h"
#include "FireAnalysisCommands.h"
#include "FireTargets.h"
#include "GraphCommands.h"
#include "HourlyTargets.h"
#include "Menus.h"
#include "ObservationTargets.h"
#include "RichDoc.h"
#include "RichFrame.h"
#include "TermWindows.h"
#include "gui/FrameKeys.h"
#include "gui/FramePlacement.h"
#include "gui/TabCloseButtons.h"
#include "gui/ToolArt.h"
#include "gui/ViewFrames.h"
#include "gui/WindowCommands.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

using namespace cmd;

namespace
{
CMainFrame* g_mainFrame = nullptr;

struct ToolDef
{
    int id;            // 0: separator
    const char* label; // tile label when there is no stock picture
    const char* art;
    wxColour colour;
};
} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                          wxSize(1024, 720), wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      m_lockTimer(this)
{
    g_mainFrame = this;
    // The least size in which the bars and the working-set window are laid out without squeezing
    // a control below the size it needs; a smaller place kept by an earlier run is not restored.
    SetMinSize(FromDIP(wxSize(640, 480)));
    m_placement = std::make_unique<CFramePlacement>(this, "/MainWindow");
    Bind(wxEVT_MENU, &CMainFrame::OnWindowListItem, this, ID_WINDOW_LIST_FIRST,
         ID_WINDOW_LIST_FIRST + kWindowListLength - 1);
    Bind(wxEVT_MENU, &CMainFrame::OnMoreWindows, this, ID_WINDOW_MORE);
    Bind(wxEVT_MENU, &CMainFrame::OnCloseReportsAndGraphs, this, ID_CLOSE_REPORTS_GRAPHS);
    Bind(wxEVT_MENU, &CMainFrame::OnCloseAllWindows, this, ID_CLOSE_ALL_WINDOWS);
    gui::BindCloseCommand(this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnLockTimer, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    // The frame's keys act in every document window (gui/FrameKeys.h): Next Pane and Previous
    // Pane move among the split panes of the window in front.
    const std::vector<wxAcceleratorEntry> keys = gui::FrameKeyEntries(ID_FILE_NEW_DB);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    for (const int id : {gui::ID_NEXT_PANE, gui::ID_PREV_PANE})
        Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& event)
            {
                if (wxMDIChildFrame* active = GetActiveChild(); active && !active->IsBeingDeleted())
                    gui::MoveToPane(*active, event.GetId() == gui::ID_NEXT_PANE);
            },
            id);
    gui::LayOutDocumentWindowsAsShown();
    BindPendingCommands(this);
    BindDatabaseFileCommands(this);
    BindGraphOptionsCommand(this);
    BindBatchOptionsCommands(this);
}

CMainFrame::~CMainFrame()
{
    // The menu bar on show goes with the frame; the others are deleted here.
    wxMenuBar* shown = GetMenuBar();
    if (m_mainMenu != shown)
        delete m_mainMenu;
    for (auto& [kind, bar] : m_windowMenus)
        if (bar != shown)
            delete bar;
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

CMainFrame* CMainFrame::Get()
{
    return g_mainFrame;
}

bool CMainFrame::CreateBars()
{
    m_wndClient.Attach(this);
    m_mainMenu = CreateMainMenuBar(m_docManager);
    SetMenuBar(m_mainMenu);
    RegisterWindowMenu("CChildFrame", CreateDatabaseMenuBar(m_docManager));
    RegisterWindowMenu("CSplitterFrame", CreateGraphWindowMenuBar());
    RegisterWindowMenu("CMergedFrame", CreateMergedWindowMenuBar());
    RegisterWindowMenu("CFireStatFrame", CreateFireStatWindowMenuBar());
    RegisterWindowMenu("CCumulativeFrame", CreateCumulativeWindowMenuBar());
    RegisterWindowMenu("CDPFrame", CreateDecisionPointsWindowMenuBar());
    RegisterWindowMenu("CCandidatesFrame", CreateCandidatesWindowMenuBar());
    // The climatology window shows its database's menus; its commands go to the database's
    // working-set view (CMDIChildWnd). Report windows show the report menu.
    RegisterWindowMenu("CMDIChildWnd", CreateDatabaseMenuBar(m_docManager));
    RegisterWindowMenu("CRichFrame", CreateTextReportMenuBar());
    RegisterWindowMenu("CEventFrame", CreateEventReportMenuBar());
    RegisterWindowMenu("CTermFrame", CreateTermWindowMenuBar());
    RegisterWindowMenu("CFiresFrame", CreateFiresWindowMenuBar());
    RegisterWindowMenu("CFireSumWnd", CreateFireSummaryWindowMenuBar());
    RegisterWindowMenu("CWeatherFrame", CreateWeatherWindowMenuBar());
    RegisterWindowMenu("CBatchOutputFrame", CreateBatchWindowMenuBar());
    // Wind roses carry the report windows' menu (File: Save As writes an image, Print prints).
    RegisterWindowMenu("CWindRoseFrame", CreateTextReportMenuBar());
    RegisterWindowMenu("CPocketCardFrame", CreateTextReportMenuBar());
    RegisterWindowMenu("CDiurnalFrame", CreateDiurnalWindowMenuBar());
    // Cascading and tiling: the toolkit's document windows are tabs here, so these stay off.
    for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
    CreateMainToolBar();
    wxStatusBar* status = CreateStatusBar(4);
    if (!GetToolBar() || !status)
        return false;
    const int widths[] = {-1, 44, 44, 44};
    status->SetStatusWidths(4, widths);
    // The caption of the current variable sort order.
    SetStatusText(
        wxString::FromUTF8(corvath::SortOrderCaption(corvath::AppState().m_opts.VarSortOrder)));
    m_lockTimer.Start(300);
    return true;
}

void CMainFrame::CreateMainToolBar()
{
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    if (!bar)
        return;
    bar->SetToolBitmapSize(wxSize(16, 16));
    const wxColour data(70, 110, 170), weather(190, 110, 30), fires(180, 50, 40),
        graphs(60, 140, 80), obs(110, 80, 150);
    const ToolDef tools[] = {
        {wxID_SAVEAS, nullptr, wxART_FILE_SAVE_AS, data},
        {wxID_PRINT, nullptr, wxART_PRINT, data},
        {0, nullptr, nullptr, data},
        {ID_DATA_IMPORT, "Im", nullptr, data},
        {ID_DATA_STATIONS, "St", nullptr, data},
        {ID_DATA_SIGS, "SG", nullptr, data},
        {0, nullptr, nullptr, data},
        {ID_WEATHER_CLIMATOLOGY, "Cl", nullptr, weather},
        {ID_DAILY_LISTING, "DL", nullptr, weather},
        {ID_POCKET_CARD, "PC", nullptr, weather},
        {ID_PERCENTILE_WEATHER, "PW", nullptr, weather},
        {ID_EVENT_LOCATOR, "EL", nullptr, weather},
        {ID_FIRE_DANGER_PROJECTIONS, "FP", nullptr, weather},
        {ID_WEATHER_CALCULATOR, "Mi", nullptr, weather},
        {0, nullptr, nullptr, data},
        {ID_FIRE_SUMMARY_WORKING_SET, "FS", nullptr, fires},
        {ID_FIRE_ANALYSIS, "FA", nullptr, fires},
        {0, nullptr, nullptr, data},
        {ID_GRAPH_OPTIONS, "GO", nullptr, graphs},
        {ID_OVERLAYS, "Ov", nullptr, graphs},
        {0, nullptr, nullptr, data},
        {ID_ADD_TO_CANDIDATES, "+C", nullptr, fires},
        {ID_FIRE_BUSINESS_CANDIDATES, "BC", nullptr, fires},
        {ID_DECISION_POINTS, "DP", nullptr, fires},
        {0, nullptr, nullptr, data},
        {ID_VIEW_OBS_DAILY, "Dy", nullptr, obs},
        {ID_VIEW_OBS_ALL, "All", nullptr, obs},
        {0, nullptr, nullptr, data},
        {wxID_ABOUT, nullptr, wxART_INFORMATION, data},
        {ID_NASF_GUIDE, nullptr, wxART_HELP_BOOK, data},
    };
    for (const auto& tool : tools)
    {
        if (tool.id == 0)
        {
            bar->AddSeparator();
            continue;
        }
        const wxBitmap bitmap = ToolPicture(tool.art, tool.label ? tool.label : "?", tool.colour);
        bar->AddTool(tool.id, CommandTooltip(tool.id), bitmap, CommandTooltip(tool.id),
                     wxITEM_NORMAL);
        bar->SetToolLongHelp(tool.id, CommandPrompt(tool.id));
    }
    bar->Realize();
}

void CMainFrame::RegisterWindowMenu(const wxString& frameClassName, wxMenuBar* menuBar)
{
    auto& slot = m_windowMenus[frameClassName];
    if (slot && slot != GetMenuBar())
        delete slot;
    slot = menuBar;
}

void CMainFrame::UpdateWindowMenu()
{
    wxMenuBar* wanted = m_mainMenu;
    if (wxMDIChildFrame* active = GetActiveChild(); active && !active->IsBeingDeleted())
    {
        auto it = m_windowMenus.find(FrameClassName(active));
        if (it != m_windowMenus.end() && it->second)
            wanted = it->second;
    }
    if (wanted && GetMenuBar() != wanted)
    {
        // The menus taken down close without having been opened: no prompt of theirs is to be
        // taken back. (Taking one back redraws the status bar at once, and with it the window,
        // whose new tab the toolkit may not have placed yet.)
        m_swappingMenus = true;
        DetachMenuBar();
        SetMenuBar(wanted);
        m_swappingMenus = false;
        m_listSignature.clear();
    }
    if (wanted)
        UpdateWindowList(wanted);
    const wxString title = MainCaption();
    if (GetTitle() != title)
        SetTitle(title);
}

wxString CMainFrame::MainCaption() const
{
    // The window in front: its own title, which says what it shows (the windows of one document,
    // a statistics graph and its merged graphs, each say theirs), or its document's title.
    wxMDIChildFrame* active = GetActiveChild();
    if (active && active->IsBeingDeleted())
        active = nullptr;
    wxDocument* doc = nullptr;
    wxString shown;
    if (auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(active))
        doc = docFrame->GetDocument();
    else if (!active && m_docManager)
        doc = m_docManager->GetCurrentDocument();
    if (active)
        shown = active->GetTitle();
    if (shown.empty() && doc)
        shown = doc->GetUserReadableName();
    if (shown.empty())
        return "Corvath";
    // The database the window was made from: a report's, or that of the connection the window
    // keeps (the kinds of window that depend on a database), named once.
    wxString database;
    if (auto* report = dynamic_cast<CRichDoc*>(doc); report && !report->DatabaseName().empty())
        database = report->DatabaseName();
    else if (CDatabaseDocument* owner = DatabaseOf(active))
        database = owner->FileTitle();
    if (!database.empty() && shown != database && !shown.StartsWith(database + " - "))
        return "Corvath - " + database + " - " + shown;
    return "Corvath - " + shown;
}

void CMainFrame::UpdateWindowList(wxMenuBar* bar)
{
    // The windows in the order they were opened; the active one is checked.
    const std::vector<wxMDIChildFrame*> open = ChildFrames();
    std::erase_if(m_openOrder, [&open](wxMDIChildFrame* f)
                  { return std::find(open.begin(), open.end(), f) == open.end(); });
    for (wxMDIChildFrame* frame : open)
        if (std::find(m_openOrder.begin(), m_openOrder.end(), frame) == m_openOrder.end())
            m_openOrder.push_back(frame);
    wxMDIChildFrame* active = GetActiveChild();
    wxString signature;
    for (wxMDIChildFrame* frame : m_openOrder)
        signature << (frame == active ? "*" : "") << frame->GetTitle() << '\n';
    const int at = bar->FindMenu("Window");
    if (signature == m_listSignature || at == wxNOT_FOUND)
        return;
    m_listSignature = signature;
    wxMenu* window = bar->GetMenu(at);
    for (int i = 0; i <= kWindowListLength; ++i)
        if (window->FindItem(ID_WINDOW_LIST_FIRST + i))
            window->Destroy(ID_WINDOW_LIST_FIRST + i);
    const int count = static_cast<int>(window->GetMenuItemCount());
    if (count > 0 && window->FindItemByPosition(count - 1)->IsSeparator())
        window->Destroy(window->FindItemByPosition(count - 1));
    m_listedWindows.assign(m_openOrder.begin(),
                           m_openOrder.begin() +
                               std::min<std::size_t>(m_openOrder.size(), kWindowListLength));
    if (m_listedWindows.empty())
        return;
    window->AppendSeparator();
    for (std::size_t i = 0; i < m_listedWindows.size(); ++i)
    {
        const int id = ID_WINDOW_LIST_FIRST + static_cast<int>(i);
        wxString label = m_listedWindows[i]->GetTitle();
        label.Replace("&", "&&");
        window->AppendCheckItem(id, wxString::Format("&%d %s", static_cast<int>(i + 1), label),
                                "Activate this window");
        window->Check(id, m_listedWindows[i] == active);
    }
    if (m_openOrder.size() > m_listedWindows.size())
        window->Append(ID_WINDOW_MORE, "&More Windows...", "Choose among all open windows");
}

void CMainFrame::OnMoreWindows(wxCommandEvent&)
{
    const std::vector<wxMDIChildFrame*> open = ChildFrames();
    std::erase_if(m_openOrder, [&open](wxMDIChildFrame* f)
                  { return std::find(open.begin(), open.end(), f) == open.end(); });
    if (m_openOrder.empty())
        return;
    wxArrayString titles;
    int current = 0;
    for (std::size_t i = 0; i < m_openOrder.size(); ++i)
    {
        titles.Add(m_openOrder[i]->GetTitle());
        if (m_openOrder[i] == GetActiveChild())
            current = static_cast<int>(i);
    }
    wxSingleChoiceDialog dialog(this, "Select Window:", "Select Window", titles);
    dialog.SetSelection(current);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int chosen = dialog.GetSelection();
    if (chosen < 0 || chosen >= static_cast<int>(m_openOrder.size()))
        return;
    m_openOrder[static_cast<std::size_t>(chosen)]->Activate();
    m_listSignature.clear();
    UpdateWindowMenu();
}

void CMainFrame::OnWindowListItem(wxCommandEvent& event)
{
    const std::size_t index = static_cast<std::size_t>(event.GetId() - ID_WINDOW_LIST_FIRST);
    if (index >= m_listedWindows.size())
        return;
    wxMDIChildFrame* frame = m_listedWindows[index];
    const std::vector<wxMDIChildFrame*> open = ChildFrames();
    if (std::find(open.begin(), open.end(), frame) == open.end())
        return;
    frame->Activate();
    m_listSignature.clear();
    UpdateWindowMenu();
}

CDatabaseDocument* CMainFrame::DatabaseOf(wxWindow* frame)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!frame || !manager)
        return nullptr;
    if (auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(frame))
        if (auto* database = dynamic_cast<CDatabaseDocument*>(docFrame->GetDocument()))
            return database;
    const void* connection = WindowConnection(frame);
    if (!connection)
        return nullptr;
    for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (auto* database = dynamic_cast<CDatabaseDocument*>(node->GetData()))
            if (database->DatabaseConnection() == connection)
                return database;
    return nullptr;
}

CDatabaseDocument* CMainFrame::ActiveDatabase()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    if (auto* database = dynamic_cast<CDatabaseDocument*>(manager->GetCurrentDocument()))
        return database;
    CMainFrame* main = Get();
    return main ? DatabaseOf(main->GetActiveChild()) : nullptr;
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    UpdateWindowMenu();
    gui::AddTabCloseButtons(*this);
    event.Skip();
}

void CMainFrame::SetStatusText(const wxString& text, int number)
{
    if (number == 0)
        m_strStatusText = text;
    wxDocMDIParentFrame::SetStatusText(text, number);
}

bool CMainFrame::TryAfter(wxEvent& event)
{
    if (PassToDatabaseView(GetActiveChild(), event))
        return true;
    return wxDocMDIParentFrame::TryAfter(event);
}

void CMainFrame::DoGiveHelp(const wxString& text, bool show)
{
    wxStatusBar* status = GetStatusBar();
    if (!status || m_swappingMenus)
        return;
    // A prompt shows while its item is highlighted; then the kept status text returns.
    const wxString& shown = show && !text.empty() ? text : m_strStatusText;
    if (status->GetStatusText(0) != shown)
        wxDocMDIParentFrame::SetStatusText(shown, 0);
}

void CMainFrame::OnLockTimer(wxTimerEvent&)
{
    wxStatusBar* status = GetStatusBar();
    if (!status)
        return;
    const struct
    {
        int pane;
        wxKeyCode key;
        const char* text;
    } locks[] = {{1, WXK_CAPITAL, "CAP"}, {2, WXK_NUMLOCK, "NUM"}, {3, WXK_SCROLL, "SCRL"}};
    for (const auto& lock : locks)
    {
        const wxString text = wxGetKeyState(lock.key) ? lock.text : "";
        if (status->GetStatusText(lock.pane) != text)
            status->SetStatusText(text, lock.pane);
    }
}

wxString CMainFrame::FrameClassName(const wxWindow* window)
{
    if (!window || !window->GetClassInfo())
        return wxString();
    return wxString(window->GetClassInfo()->GetClassName());
}

std::vector<wxMDIChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<wxMDIChildFrame*> frames;
    wxMDIChildFrame* active = GetActiveChild();
    if (active)
        frames.push_back(active);
    auto collect = [&](const wxWindowList& children)
    {
        for (wxWindow* child : children)
        {
            auto* frame = dynamic_cast<wxMDIChildFrame*>(child);
            if (frame && frame != active && !frame->IsBeingDeleted() &&
                std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
    };
    collect(GetChildren());
    if (GetClientWindow())
        collect(GetClientWindow()->GetChildren());
    return frames;
}

void CMainFrame::CloseWithoutAsking(wxMDIChildFrame* frame)
{
    if (auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(frame))
    {
        if (wxDocument* doc = docFrame->GetDocument())
            doc->Modify(false);
        frame->Close(true);
    }
    else
    {
        frame->Destroy();
    }
}

wxMDIChildFrame* CMainFrame::FindWindowOn(const wxString& frameClassName,
                                          const void* connection) const
{
    for (wxMDIChildFrame* frame : ChildFrames())
    {
        if (FrameClassName(frame) != frameClassName)
            continue;
        if (WindowConnection(frame) == connection)
            return frame;
    }
    return nullptr;
}

wxMDIChildFrame* FindCandidatesFrame(const void* connection)
{
    CMainFrame* main = CMainFrame::Get();
    return main ? main->FindWindowOn("CCandidatesFrame", connection) : nullptr;
}

void CMainFrame::CloseReportsAndGraphs()
{
    for (wxMDIChildFrame* frame : ChildFrames())
    {
        const wxString name = FrameClassName(frame);
        if (name != "CMainFrame" && name != "CMDIChildWnd" && name != "CChildFrame")
            CloseWithoutAsking(frame);
    }
}

void CMainFrame::CloseAllWindows()
{
    // The windows on a database connection close before the databases do.
    CloseDependentWindows(nullptr);
    // A database kept open by its working-set form (the user stays to correct it) keeps its
    // window: nothing more is closed.
    if (!m_docManager->CloseDocuments(false))
        return;
    for (wxMDIChildFrame* frame : ChildFrames())
        CloseWithoutAsking(frame);
}

void CMainFrame::OnCloseReportsAndGraphs(wxCommandEvent&)
{
    CloseReportsAndGraphs();
}

void CMainFrame::OnCloseAllWindows(wxCommandEvent&)
{
    CloseAllWindows();
}

bool CMainFrame::RestorePlacement()
{
    return m_placement->Restore(wxConfigBase::Get(false));
}

void CMainFrame::SavePlacement() const
{
    m_placement->Save(wxConfigBase::Get(false));
}

bool CMainFrame::Show(bool show)
{
    if (show)
        gui::SizeBeforeFirstShow(*this);
    return wxDocMDIParentFrame::Show(show);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // Every working-set form first, before anything closes: a field a form's save refuses keeps
    // the program open unless the user leaves that form without saving.
    if (event.CanVeto())
    {
        std::vector<CCorvathView*> forms;
        for (wxDocument* doc : m_docManager->GetDocumentsVector())
            if (CCorvathView* form = CCorvathView::Of(doc))
                forms.push_back(form);
        for (CCorvathView* form : forms)
            if (!form->ReadyToClose())
            {
                for (CCorvathView* other : forms)
                    other->StayOpen();
                event.Veto();
                return;
            }
    }
    m_lockTimer.Stop();
    SavePlacement();
    // The option sheets hold record sets on open databases: they go first.
    for (wxWindow** sheet : {&m_pGraphSheet, &m_pBatchSheet, &m_pReportSheet})
    {
        if (*sheet)
        {
            (*sheet)->Destroy();
            *sheet = nullptr;
        }
    }
    CloseReportsAndGraphs();
    CloseDependentWindows(nullptr);
    // The framework then closes every document and the frame.
    event.Skip();
}
