#include "app/ImportCommands.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/RichDialog.h"
#include "db/DamageCheck.h"
#include "db/Database.h"
#include "db/RowNotices.h"
#include "exchange/ImportRun.h"
#include "exchange/ui/ImportDialog.h"
#include "refdata/ui/SelectionDialogs.h"

#include <wx/docview.h>

void InstallImportCommands(wxDocManager*)
{
    SetImportLogViewer(
        [](wxWindow* parent, const std::string& logPath)
        {
            CRichDialog viewer(parent, logPath);
            viewer.ShowModal();
            return viewer.LogKept();
        });
    // The imports that ask for their station (WRCC RAWS listings, a weather layout without a
    // station column) ask with "Select a weather station...".
    SetImportStationPicker(
        [](wxWindow* parent, CDatabase& db)
        {
            CSelStationDialog picker(parent, db);
            if (picker.ShowModal() != wxID_OK)
                return std::string();
            return picker.Key();
        });
    // Data > Import... (after the working-set form has been saved): the import dialog on the
    // window's database; the station list shows what the imports added.
    CCorvathView::SetCommandTarget(
        32773,
        [](CCorvathView& view)
        {
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* db = doc ? doc->Database() : nullptr;
            if (!db || !db->IsOpen())
                return;
            // Damage of the tables the imports write into is found before the first of them.
            if (!ReadyToWrite(*db, ImportedTables(), "the import"))
                return;
            {
                CImportDialog dialog(view.GetFrame(), *db, doc->m_strFolder);
                dialog.ShowModal();
            }
            // The open windows read again what the imports may have added or replaced.
            for (const char* table : {"WXObs", "WxStation", "cvrUserVals", "Fire"})
                RowsChanged(db, table);
            view.Reload(false);
        });
}
