#include "app/BatchTargets.h"

#include "app/CommandIds.h"
#include "app/CompactCommands.h"
#include "app/ConnectionWindows.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/CorvathDoc.h"
#include "db/WorkingSet.h"
#include "platform/Platform.h"
#include "runs/SavedRunAdmin.h"
#include "runs/ui/SavedRunDialogs.h"

namespace
{

// The form is not written into the working set while a command's dialog is up: a batch run
// opens report windows, which deactivate the view.
class NoSaveOnDeactivate
{
public:
    explicit NoSaveOnDeactivate(CCorvathView& view)
        : m_view(view), m_saved(view.m_bSaveOnDeactivate)
    {
        m_view.m_bSaveOnDeactivate = 0;
    }
    ~NoSaveOnDeactivate() { m_view.m_bSaveOnDeactivate = m_saved; }
    NoSaveOnDeactivate(const NoSaveOnDeactivate&) = delete;
    NoSaveOnDeactivate& operator=(const NoSaveOnDeactivate&) = delete;

private:
    CCorvathView& m_view;
    int m_saved;
};

void Tell(const std::string& text)
{
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::None);
}

// A target that runs with the view's database document and working set.
CCorvathView::Target On(std::function<void(CCorvathView&, CDatabaseDocument&, CCorvathSet&)> run)
{
    return [run](CCorvathView& view)
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
        CCorvathSet* workingSet = doc != nullptr ? doc->WorkingSet() : nullptr;
        if (doc == nullptr || doc->Database() == nullptr || workingSet == nullptr ||
            !workingSet->IsOpen() || workingSet->IsEOF())
        {
            platform::ShowError("Error: the database has no working set.");
            return;
        }
        const NoSaveOnDeactivate guard(view);
        try
        {
            run(view, *doc, *workingSet);
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
        }
    };
}

void OnRestoreRun(CCorvathView& view, CDatabaseDocument& doc, CCorvathSet& ws)
{
    if (savedruns::ListRuns(*doc.Database()).empty())
    {
        Tell(savedruns::NoRunsMessage(*doc.Database(), "No matching records to display."));
        return;
    }
    {
        runsui::CRunRestoreDialog dialog(view.GetFrame(), &ws);
        dialog.ShowModal();
    }
    // The form shows the working set as the dialog left it (its fields, then the station list,
    // the grid and the data years of its choice); the old grid is not written back.
    view.DoDataExchange(false);
    view.Reload(false);
}

void OnCreateBatch(CCorvathView& view, CDatabaseDocument& doc, CCorvathSet&)
{
    if (savedruns::ListRuns(*doc.Database()).empty())
    {
        Tell(savedruns::NoRunsMessage(
            *doc.Database(),
            "No runs found. You must run at least one report before creating a new batch."));
        return;
    }
    runsui::CBatchEditDialog dialog(view.GetFrame(), *doc.Database());
    dialog.ShowModal();
}

void OnManageBatches(CCorvathView& view, CDatabaseDocument& doc, CCorvathSet&)
{
    if (savedruns::ListBatches(*doc.Database()).empty())
    {
        Tell("No batches have been created.");
        return;
    }
    runsui::CBatchManageDialog dialog(view.GetFrame(), *doc.Database());
    dialog.ShowModal();
}

void OnSavedRunMaintenance(CCorvathView& view, CDatabaseDocument& doc, CCorvathSet& ws)
{
    CDatabase& db = *doc.Database();
    CCorvathDoc* data = doc.Doc();
    bool found = false;
    savedruns::ReadRunSaveOn(db, &found);
    // The dialog starts from the document's switch and the document takes the dialog's choice.
    if (found && data)
        savedruns::WriteRunSaveOn(db, data->IsRunSavingChecked());
    runsui::CBatchSavedRunMaintDialog dialog(view.GetFrame(), &ws);
    if (dialog.ShowModal() != wxID_OK || !data)
        return;
    // The dialog has stored the switch: the document takes what the table holds.
    const bool on = savedruns::ReadRunSaveOn(db, &found);
    if (found)
        data->m_bRunSaving = on ? 1 : 0;
}

} // namespace

void InstallBatchTargets()
{
    CCorvathView::SetCommandTarget(32891, On(&OnRestoreRun));
    CCorvathView::SetCommandTarget(32900, On(&OnCreateBatch));
    CCorvathView::SetCommandTarget(32902, On(&OnManageBatches));
    CCorvathView::SetCommandTarget(32905, On(&OnSavedRunMaintenance));
}

void BindBatchOptionsCommands(CMainFrame* frame)
{
    for (const auto& [id, page] :
         {std::pair{cmd::ID_BATCH_OPTIONS, 0}, std::pair{cmd::ID_AUTOSAVE_OPTIONS, 1}})
    {
        frame->Bind(
            wxEVT_MENU,
            [frame, page = page](wxCommandEvent&)
            {
                // The sheet works on the database the command was chosen for.
                CDatabaseDocument* doc = nullptr;
                CommandDatabaseWindow(frame, &doc);
                CDatabase* database = doc ? doc->Database() : nullptr;
                const runsui::CBatchPropSheet* before = runsui::CBatchPropSheet::Current();
                runsui::CBatchPropSheet* sheet =
                    runsui::CBatchPropSheet::Open(frame, database, page);
                // The sheet reads and stores rows of its database: it goes before the
                // connection closes, and leaves the list when it goes first.
                if (sheet != before)
                    RegisterConnectionWindowUntilDestroyed(sheet, database);
            },
            id);
    }
    // General Batch Options follows the rule of the option sheets; Autosave Options is never
    // disabled.
    frame->Bind(
        wxEVT_UPDATE_UI, [frame](wxUpdateUIEvent& event) { EnableForOptionSheets(frame, event); },
        cmd::ID_BATCH_OPTIONS);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); },
        cmd::ID_AUTOSAVE_OPTIONS);
}
