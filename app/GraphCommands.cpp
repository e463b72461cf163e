#include "app/GraphCommands.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/Menus.h"
#include "graphs/ui/GraphWindow.h"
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
    graphs::RegisterGraphTemplate(manager, CLASSINFO(CGraphDocument));
    reports::SetStatisticsGraphOutput(&graphs::ShowStatisticsGraph);
    graphs::SetDrawingPrintData(&TheApp().PrintData());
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
