#include "app/HourlyTargets.h"

#include "app/Menus.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "db/WorkingSet.h"
#include "hourly/ui/DiurnalWindow.h"
#include "hourly/ui/HourlyCommands.h"
#include "hourly/ui/NelsonCommands.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "db/Database.h"
#include "platform/Platform.h"

#include <wx/docview.h>
#include <wx/menu.h>

#include <functional>

namespace
{
// A target that runs on the view's database and working set.
CCorvathView::Target
On(std::function<void(CCorvathView&, CDatabaseDocument&, CDatabase&, CCorvathSet&)> run)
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
        run(view, *doc, *database, *workingSet);
    };
}
} // namespace

wxMenuBar* CreateDiurnalWindowMenuBar()
{
    wxMenuBar* bar = CreateDiurnalMenuBar();
    bar->Append(CreateWindowMenu(), "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}

void InstallHourlyTargets(wxDocManager* manager)
{
    hourlyui::RegisterDiurnalTemplate(manager);

    CCorvathView::SetCommandTarget(
        32863, On(
                   [manager](CCorvathView& view, CDatabaseDocument& doc, CDatabase& db,
                             CCorvathSet& workingSet)
                   {
                       hourlyui::DiurnalGraphs(view.GetFrame(), manager, db, workingSet,
                                               doc.DatabaseConnection());
                   }));
    CCorvathView::SetCommandTarget(
        32939, On([](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet& ws)
                  { hourlyui::HourlyEventLocator(view.GetFrame(), db, ws); }));
    CCorvathView::SetCommandTarget(
        32862, On([](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet& ws)
                  { hourlyui::HourlyListings(view.GetFrame(), db, ws); }));

    // The stick model: its two reports, and the fire analysis on its moistures.
    CCorvathView::SetCommandTarget(
        32921, On([](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet& ws)
                  { hourlyui::NelsonHourlyValues(view.GetFrame(), db, ws); }));
    for (const bool onlyOneTen : {false, true})
    {
        CCorvathView::SetCommandTarget(
            onlyOneTen ? 32970 : 32969,
            On([onlyOneTen](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet& ws)
               { hourlyui::NelsonComparison(view.GetFrame(), db, ws, onlyOneTen); }));
        CCorvathView::SetCommandTarget(
            onlyOneTen ? 32968 : 32967,
            On([onlyOneTen](CCorvathView& view, CDatabaseDocument&, CDatabase&, CCorvathSet& ws)
               {
                   try
                   {
                       fireui::CFireAnalysisDialog dialog(view.GetFrame(), &ws, true, onlyOneTen);
                       dialog.ShowModal();
                   }
                   catch (const CDBException& e)
                   {
                       platform::ShowError(e.GetErrorMessage());
                   }
               }));
    }
    fireui::SetStickDaySource(
        [](wxWindow* parent, CCorvathSet& ws, int varId, bool onlyOneTen)
        { return hourlyui::NelsonFireDays(parent, *ws.m_pDatabase, ws, varId, onlyOneTen); });
}
