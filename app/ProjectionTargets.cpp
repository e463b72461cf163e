/*
 * Installs the view command that runs a climatology over the document's working set and shows the
 * result in a modeless window. The handler refuses when there is no current record, brings up the
 * view's existing window while the working set is unchanged, and otherwise runs the analysis and
 * builds a new window. A map from view to window is the shared state: the handler adds entries,
 * the window's destruction callback takes them out, and OpenProjectionsDialog looks them up.
 */
#include "app/ProjectionTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "projections/Projection.h"
#include "projections/ui/ForecastDialog.h"
#include "runs/RunRecording.h"

#include <wx/app.h>

#include <map>
#include <memory>

namespace
{

std::map<const CCorvathView*, CForecastDialog*>& OpenDialogs()
{
    static std::map<const CCorvathView*, CForecastDialog*> dialogs;
    return dialogs;
}

// The main window stays disabled while the run works.
class MainWindowDisabled
{
public:
    MainWindowDisabled() : m_main(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        if (m_main)
            m_main->Enable(false);
    }
    // Runs at the end of the enclosing scope, also when the run throws, so the main window is
    // usable again before an error is shown or the dialog is built.
    ~MainWindowDisabled()
    {
        if (m_main)
            m_main->Enable(true);
    }

private:
    wxWindow* m_main;
};

void OnFireDangerProjections(CCorvathView& view)
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CDatabase* database = doc ? doc->Database() : nullptr;
    CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
    if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    auto& dialogs = OpenDialogs();
    // The entry leaves the map before its window closes, so the lookup below finds nothing and
    // control goes on to a new run. If that run fails, the view has no window and the changed flag
    // stays set.
    if (auto open = dialogs.find(&view); open != dialogs.end() && view.m_bWorkingSetChanged)
    {
        // The working set changed since the projection was made: it is made anew.
        CForecastDialog* old = open->second;
        dialogs.erase(open);
        old->CloseWindow();
    }
    if (auto open = dialogs.find(&view); open != dialogs.end())
    {
        open->second->Show();
        open->second->Raise();
        view.m_bWorkingSetChanged = false;
        return;
    }

    try
    {
        // A failure to record the run is only a warning; the projection is still made.
        RecordReportRun("Fire Danger Projections", workingSet);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }

    auto analysis = std::make_shared<CClimAnalysis>(database);
    analysis->m_bReadFires = false;
    int result = kClimDatabaseError;
    try
    {
        MainWindowDisabled disabled;
        // One-day periods in memory only: the stored working set keeps the analyst's length.
        CRunWorkingSet oneDay(*workingSet);
        oneDay.OneDayPeriods();
        result = analysis->Run(projection::RunVariableIds(), *workingSet);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        result = kClimDatabaseError;
    }
    if (result != kClimDone)
        return;

    // The window forgets itself when it is destroyed (by Close, or with the database window),
    // unless a newer window has taken its place meanwhile.
    const CCorvathView* key = &view;
    // The constructor needs the callback before the dialog's address exists, so the callback reads
    // the address through this holder, filled in just after. If window A was replaced by B, the
    // callback of A finds B under the key, sees a different address and leaves the entry alone.
    auto self = std::make_shared<CForecastDialog*>(nullptr);
    auto* dialog = new CForecastDialog(view.GetFrame(), workingSet, analysis,
                                       [key, self]()
                                       {
                                           auto& open = OpenDialogs();
                                           const auto it = open.find(key);
                                           if (it != open.end() && it->second == *self)
                                               open.erase(it);
                                       });
    *self = dialog;
    dialogs[&view] = dialog;
    dialog->Show();
    view.m_bWorkingSetChanged = false;
}

} // namespace

// Uses find, so asking about a view without a window adds no null entry to the map.
CForecastDialog* OpenProjectionsDialog(const CCorvathView* view)
{
    const auto it = OpenDialogs().find(view);
    return it == OpenDialogs().end() ? nullptr : it->second;
}

void InstallProjectionTargets()
{
    CCorvathView::SetCommandTarget(32852,
                                   [](CCorvathView& view) { OnFireDangerProjections(view); });
}
