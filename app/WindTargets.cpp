#include "app/WindTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/WorkingSet.h"
#include "exchange/FireRiskExport.h"
#include "exchange/ui/FireRiskExportDialog.h"
#include "graphs/ui/WindRoseDialog.h"
#include "graphs/ui/WindRoseWindow.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

namespace
{

// A target that runs on the view's database and working set.
CCorvathView::Target On(std::function<void(CCorvathView&, CDatabase&, CCorvathSet&)> run)
{
    return [run](CCorvathView& view)
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
        CDatabase* database = doc ? doc->Database() : nullptr;
        CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
        if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
        {
            platform::ShowError("Error: the database has no working set.");
            return;
        }
        run(view, *database, *workingSet);
    };
}

void Winds(CCorvathView& view, CDatabase& db, CCorvathSet& workingSet)
{
    std::unique_ptr<CWindRoseDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<CWindRoseDialog>(view.GetFrame(), db, workingSet);
    }
    dialog->ShowModal();
}

void FireRiskExport(CCorvathView& view, CDatabase& db, CCorvathSet& workingSet)
{
    CFriskExportDialog dialog(view.GetFrame(), &workingSet);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The main window stays disabled while the climatology runs.
    wxWindow* main = wxTheApp->GetTopWindow();
    if (main)
        main->Enable(false);
    firerisk::RunFireRiskExport(db, workingSet, dialog.Settings(), &corvath::AppState().m_Vornex);
    if (main)
        main->Enable(true);
}

} // namespace

void InstallWindTargets(wxDocManager* manager)
{
    graphs::InstallWindRoseWindows(manager);
    // A rose is drawn from the database whose window ran the command (the winds report, the
    // fire-risk export): the window keeps that database's connection.
    winds::SetWindRoseOpener(
        [](const winds::WindRoseData& rose)
        {
            CDatabaseDocument* database = CMainFrame::ActiveDatabase();
            return graphs::ShowWindRose(rose, database ? database->DatabaseConnection()
                                                       : nullptr) != nullptr;
        });
    CCorvathView::SetCommandTarget(32830, On(&Winds));
    CCorvathView::SetCommandTarget(32906, On(&FireRiskExport));
}
