/*
 * Registers command 32866 on the working-set view; it checks the view's database and station and
 * then runs the stream export dialog.
 */
#include "app/ExportTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/TextReport.h"
#include "db/Filters.h"
#include "db/WorkingSet.h"
#include "exchange/ui/StreamExportDialog.h"
#include "platform/Platform.h"

#include <wx/docview.h>

namespace
{

void StreamExports(CCorvathView& view)
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    // Each lookup falls back to null when the view has another kind of document, so the one test
    // below covers every missing piece, including an open set with no current row.
    CDatabase* database = doc ? doc->Database() : nullptr;
    CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
    if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    if (filters::IsSigEntry(workingSet->m_SIGStation))
    {
        platform::ShowError("ERROR: Weather streams are written for one station.\nSelect a "
                            "station, not a SIG, in the working set.");
        return;
    }
    CVANTREKDialog dialog(view.GetFrame(), *database, *workingSet);
    // Each written file opens in a text window that leaves the file in place when it closes.
    dialog.m_showFile = [](const std::filesystem::path& file) { OpenTextReport(file, false); };
    // The callback has to be set before this call, which returns only when the dialog closes.
    dialog.ShowModal();
}

} // namespace

void InstallExportTargets(wxDocManager*)
{
    CCorvathView::SetCommandTarget(32866, &StreamExports);
}
