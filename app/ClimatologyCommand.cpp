#include "app/ClimatologyCommand.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/TextReport.h"
#include "db/WorkingSet.h"
#include "engine/ui/ClimateView.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"
#include "runs/RunSave.h"

#include <wx/docview.h>

namespace
{

// Weather > Climatology, after the working-set form was validated and saved: brings the open
// climatology window of the database the command was chosen from to the top, or opens one on
// that database window's own connection and working set (a window of another open database is
// left as it is). The window stays bound to that connection: closing the database window
// closes it first.
void OnWeatherClimatology(wxDocManager* manager, CCorvathView& view)
{
    auto* database = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CCorvathSet* workingSet = database ? database->WorkingSet() : nullptr;
    if (database && CClimateView::OpenWindowOn(database->Database()))
    {
        climui::OpenClimatologyWindow(manager, workingSet); // brings it to the top
        return;
    }
    if (!workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    CClimateView* climate = climui::OpenClimatologyWindow(manager, workingSet);
    if (!climate)
        return;
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(climate->GetFrame()))
        frame->SetDatabaseConnection(database->DatabaseConnection());
    // The window's title names its database.
    const wxString title = database->FileTitle() + " - Climatology Options";
    if (wxDocument* doc = climate->GetDocument())
        doc->SetTitle(title);
    if (wxWindow* frame = climate->GetFrame())
        frame->SetLabel(title);
}

} // namespace

void InstallClimatologyWindows(wxDocManager* manager)
{
    climui::RegisterClimatologyTemplate(manager);
    climui::SetFrameFactory(
        [](wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title)
        { return new CMDIChildWnd(doc, view, parent, title); });
    // Reports name the current saved run.
    reports::SetCurrentRunIdSource([] { return CRunSave::s_nCurrentRunID; });
    reports::SetReportWindowOpener([](const std::filesystem::path& file, const std::string& title)
                                   { return OpenTextReport(file, true, title) != nullptr; });

    // The command belongs to the database windows: their command routing validates and saves
    // the working-set form first.
    CCorvathView::SetCommandTarget(32771, [manager](CCorvathView& view)
                                   { OnWeatherClimatology(manager, view); });
    manager->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) { e.Enable(CMainFrame::ActiveDatabase() != nullptr); },
        cmd::ID_WEATHER_CLIMATOLOGY);
}
