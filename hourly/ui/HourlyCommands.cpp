/*
 * Runs the hourly dialogs modally, each on the caller's working-set row; the diurnal one goes on
 * to open a window for each chosen variable.
 */
#include "hourly/ui/HourlyCommands.h"

#include "db/WorkingSet.h"
#include "hourly/ui/DiurnalDialog.h"
#include "hourly/ui/DiurnalWindow.h"
#include "hourly/ui/HourlyDialogs.h"

#include <wx/utils.h>

namespace hourlyui
{

std::vector<CDiurnalView*> DiurnalGraphs(wxWindow* parent, wxDocManager* manager, CDatabase& db,
                                         CCorvathSet& workingSet, const void* connection)
{
    // Held by pointer so that the busy cursor covers only the construction and is gone before the
    // dialog is shown.
    std::unique_ptr<CDiurnalDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<CDiurnalDialog>(parent, db, ClimWorkingSet::FromRow(workingSet));
    }
    // OK without an analysis opens nothing, just as Cancel does.
    if (dialog->ShowModal() != wxID_OK || !dialog->Analysis())
        return {};
    return OpenDiurnalWindows(manager, dialog->Analysis(), dialog->Selected(), connection);
}

void HourlyEventLocator(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    CHourlyEventLocatorDlg dialog(parent, db, workingSet);
    dialog.ShowModal();
}

void HourlyListings(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    CHourlyListingDialog dialog(parent, db, workingSet);
    dialog.ShowModal();
}

} // namespace hourlyui
