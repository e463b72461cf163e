/*
 * Registers the graph windows and routes the graph commands of the main frame. Graph Options goes
 * from BindGraphOptionsCommand through OpenGraphOptions, which picks the database window, to
 * OpenGraphOptionsOn, which shows the sheet and ties it to the connection. Overlays is passed on
 * to the active graph window. The menu-bar functions add Window and Help to the graph windows' own
 * bars.
 */
#include "app/GraphCommands.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CompactCommands.h"
#include "app/ConnectionWindows.h"
#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/Menus.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/StatisticsGraphWindows.h"
#include "gui/DrawingOutput.h"
#include "reports/SeasonReports.h"

#include <wx/menu.h>

namespace
{

// The run's graph document as a window on the run's database connection.
class CGraphDocument : public CPeriodDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return Connection(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CGraphDocument);
};

wxIMPLEMENT_DYNAMIC_CLASS(CGraphDocument, CPeriodDoc);

} // namespace

void InstallGraphWindows(wxDocManager* manager)
{
    // Both templates create the same document class, so plain and merged graphs alike name their
    // connection.
    graphs::RegisterGraphTemplate(manager, CLASSINFO(CGraphDocument));
    RegisterMergedTemplate(manager, CLASSINFO(CGraphDocument));
    reports::SetStatisticsGraphOutput(&graphs::ShowStatisticsGraph);
    // The address of the application's print data is passed, so that object has to stay valid
    // while graphs can print.
    graphs::SetDrawingPrintData(&TheApp().PrintData());
}

namespace
{

// The bar takes ownership of the appended menus.
void AppendWindowAndHelp(wxMenuBar* bar)
{
    auto* window = new wxMenu;
    auto* closeAll = new wxMenu;
    closeAll->Append(cmd::ID_CLOSE_REPORTS_GRAPHS, "&Reports and Graphs");
    closeAll->Append(cmd::ID_CLOSE_ALL_WINDOWS, "&Windows");
    window->AppendSubMenu(closeAll, "Close &All");
    bar->Append(window, "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
}

} // namespace

wxMenuBar* CreateMergedWindowMenuBar()
{
    wxMenuBar* bar = CreateMergedMenuBar();
    AppendWindowAndHelp(bar);
    return bar;
}

// The doc pointer is read only when a child was found. Without a child or an open database the
// sheet is still asked for, with the frame as parent and no database.
CGraphPropSheet* OpenGraphOptions(CMainFrame* frame)
{
    CDatabaseDocument* doc = nullptr;
    wxMDIChildFrame* child = CommandDatabaseWindow(frame, &doc);
    if (child && doc->Database())
        return OpenGraphOptionsOn(frame, doc->Database(), child);
    return OpenGraphOptionsOn(frame, nullptr, frame);
}

CGraphPropSheet* OpenGraphOptionsOn(CMainFrame* frame, CDatabase* database, wxWindow* parent)
{
    // ShowGraphOptionsSheet receives the address of m_pGraphSheet and may change it, so the old
    // pointer is kept first. Getting the same sheet back means it was there before this call, and
    // the comparison below keeps it from being registered a second time.
    const wxWindow* before = frame->m_pGraphSheet;
    CGraphPropSheet* sheet = ShowGraphOptionsSheet(frame, database, parent, &frame->m_pGraphSheet);
    // The sheet holds the graph-options row of the database: it goes before the connection
    // closes, and leaves the list when it goes first.
    if (sheet != before)
        RegisterConnectionWindowUntilDestroyed(sheet, database);
    return sheet;
}

void BindGraphOptionsCommand(CMainFrame* frame)
{
    // The graph window's Options > Graph Options is the same command.
    static_assert(cmd::ID_GRAPH_OPTIONS == graphcmd::ID_GRAPH_OPTIONS);
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { OpenGraphOptions(frame); }, cmd::ID_GRAPH_OPTIONS);
    // A window that handles its own graph options (a merged graph) enables the command itself.
    frame->Bind(
        wxEVT_UPDATE_UI, [frame](wxUpdateUIEvent& event) { EnableForOptionSheets(frame, event); },
        cmd::ID_GRAPH_OPTIONS);
    // The toolbar's Overlays acts on the active statistics graph window.
    frame->Bind(
        wxEVT_MENU,
        [frame](wxCommandEvent&)
        {
            // Without an active child, or with one of another type, the cast gives null and
            // nothing is sent.
            if (auto* graph = dynamic_cast<CSplitterFrame*>(frame->GetActiveChild()))
            {
                // The graph window's command has its own identifier, so a new event carrying it is
                // made instead of forwarding the original.
                wxCommandEvent open(wxEVT_MENU, graphcmd::ID_OVERLAYS);
                graph->GetEventHandler()->ProcessEvent(open);
            }
        },
        cmd::ID_OVERLAYS);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [frame](wxUpdateUIEvent& event)
        { event.Enable(dynamic_cast<CSplitterFrame*>(frame->GetActiveChild()) != nullptr); },
        cmd::ID_OVERLAYS);
}

wxMenuBar* CreateGraphWindowMenuBar()
{
    wxMenuBar* bar = CreateGraphMenuBar();
    auto* window = new wxMenu;
    auto* closeAll = new wxMenu;
    closeAll->Append(cmd::ID_CLOSE_REPORTS_GRAPHS, "&Reports and Graphs");
    closeAll->Append(cmd::ID_CLOSE_ALL_WINDOWS, "&Windows");
    window->AppendSubMenu(closeAll, "Close &All");
    bar->Append(window, "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}
