#include "app/ImportCommands.h"

#include "app/CommandIds.h"
#include "app/DatabaseDocument.h"
#include "app/RichDialog.h"
#include "db/Database.h"
#include "exchange/ui/ImportDialog.h"

#include <wx/app.h>
#include <wx/docview.h>

namespace
{
CDatabaseDocument* ActiveDatabase(wxDocManager* manager)
{
    auto* doc = wxDynamicCast(manager->GetCurrentDocument(), CDatabaseDocument);
    return doc && doc->m_pDatabase && doc->m_pDatabase->IsOpen() ? doc : nullptr;
}

void OnDataImport(wxDocManager* manager)
{
    CDatabaseDocument* doc = ActiveDatabase(manager);
    if (!doc)
        return;
    wxWindow* parent = wxTheApp->GetTopWindow();
    CImportDialog dialog(parent, *doc->m_pDatabase, doc->m_strFolder);
    dialog.ShowModal();
    doc->UpdateAllViews();
}
} // namespace

void InstallImportCommands(wxDocManager* manager)
{
    SetImportLogViewer([](wxWindow* parent, const std::string& logPath) {
        CRichDialog viewer(parent, logPath);
        viewer.ShowModal();
    });
    manager->Bind(
        wxEVT_MENU, [manager](wxCommandEvent&) { OnDataImport(manager); }, cmd::ID_DATA_IMPORT);
    manager->Bind(
        wxEVT_UPDATE_UI,
        [manager](wxUpdateUIEvent& e) { e.Enable(ActiveDatabase(manager) != nullptr); },
        cmd::ID_DATA_IMPORT);
}
