/*
 * Installs three command handlers on the view, each opening a modal editor on the document's
 * database. Each handler asks DatabaseOf first and quietly does nothing when no open database
 * comes back. The station and group editors also get the view's m_pSet, and the view is reloaded
 * once they close; the agency editor gets just the database and no reload follows it.
 */
#include "app/RefDataTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "db/Database.h"
#include "refdata/ui/AgencyDialogs.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"

namespace
{
// Null covers three cases alike: a document that is not a CDatabaseDocument, one without a
// database, and a database that is not open. Callers therefore need a single test.
CDatabase* DatabaseOf(CCorvathView& view)
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CDatabase* db = doc != nullptr ? doc->Database() : nullptr;
    return db != nullptr && db->IsOpen() ? db : nullptr;
}
} // namespace

void InstallRefDataTargets()
{
    // Data > Stations: the list of stations; afterwards the station list and grid are rebuilt
    // without writing back the rows shown before (their stations may have changed).
    CCorvathView::SetCommandTarget(32817,
                                   [](CCorvathView& view)
                                   {
                                       CDatabase* db = DatabaseOf(view);
                                       if (!db)
                                           return;
                                       {
                                           // The inner braces destroy the dialog before the
                                           // reload, so the view is not rebuilt while the editor
                                           // still exists.
                                           CStationdialog dialog(view.GetFrame(), *db, view.m_pSet);
                                           dialog.ShowModal();
                                       }
                                       view.Reload(false);
                                   });
    // Data > SIGS: the list of groups; afterwards the view reloads (the grid saved first).
    CCorvathView::SetCommandTarget(32772,
                                   [](CCorvathView& view)
                                   {
                                       CDatabase* db = DatabaseOf(view);
                                       if (!db)
                                           return;
                                       {
                                           CSIGSDialog dialog(view.GetFrame(), *db, view.m_pSet);
                                           dialog.ShowModal();
                                       }
                                       // The result of ShowModal is not looked at, so the reload
                                       // happens however the dialog was closed.
                                       view.Reload(true);
                                   });
    // Data > Agencies: the agency hierarchy.
    CCorvathView::SetCommandTarget(32828,
                                   [](CCorvathView& view)
                                   {
                                       CDatabase* db = DatabaseOf(view);
                                       if (!db)
                                           return;
                                       CAgencyDialog dialog(view.GetFrame(), *db);
                                       dialog.ShowModal();
                                   });
}
