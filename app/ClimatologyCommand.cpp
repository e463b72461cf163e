#include "app/ClimatologyCommand.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DatabaseDocument.h"
#include "app/TextReport.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ui/ClimateView.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"
#include "runs/RunSave.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <memory>

namespace
{

// Until the database window keeps its own database document, Weather > Climatology opens the
// database file of the active database window as a database document of its own (the open
// brings an older layout up to date and reads the working set), for as long as the
// climatology window stays open.
std::unique_ptr<CCorvathDoc> g_connection;

CCorvathSet* WorkingSetOf(wxDocument* doc)
{
    auto* database = wxDynamicCast(doc, CDatabaseDocument);
    if (!database || database->GetFilename().empty())
        return nullptr;
    auto connection = std::make_unique<CCorvathDoc>();
    if (!connection->OnOpenDocument(database->GetFilename().utf8_string()))
        return nullptr;
    if (!connection->m_pWorkingSet || !connection->m_pWorkingSet->IsOpen() ||
        connection->m_pWorkingSet->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return nullptr;
    }
    g_connection = std::move(connection);
    return g_connection->m_pWorkingSet;
}

void OnWeatherClimatology(wxDocManager* manager)
{
    if (CClimateView::OpenWindow())
    {
        climui::OpenClimatologyWindow(manager, nullptr); // brings it to the top
        return;
    }
    CCorvathSet* workingSet = WorkingSetOf(manager->GetCurrentDocument());
    if (!workingSet)
        return;
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet);
    if (!view || !view->GetFrame())
    {
        g_connection.reset();
        return;
    }
    // The connection goes with the window.
    view->GetFrame()->Bind(wxEVT_DESTROY,
                           [](wxWindowDestroyEvent& e)
                           {
                               e.Skip();
                               if (wxTheApp)
                                   wxTheApp->CallAfter(
                                       []
                                       {
                                           if (!CClimateView::OpenWindow())
                                               g_connection.reset();
                                       });
                           });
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

    // The command belongs to the database windows.
    manager->Bind(
        wxEVT_MENU, [manager](wxCommandEvent&) { OnWeatherClimatology(manager); },
        cmd::ID_WEATHER_CLIMATOLOGY);
    manager->Bind(
        wxEVT_UPDATE_UI,
        [manager](wxUpdateUIEvent& e)
        { e.Enable(wxDynamicCast(manager->GetCurrentDocument(), CDatabaseDocument) != nullptr); },
        cmd::ID_WEATHER_CLIMATOLOGY);
}
