#include "CompactCommands.h"
#include "gui/ReplaceQuestion.h"

#include "CommandIds.h"
#include "CompactDialog.h"
#include "DatabaseDocument.h"
#include "MainFrame.h"
#include "ReportOptionsSheet.h"
#include "gui/core/AppState.h"
#include "db/Compact.h"
#include "db/CorvathDoc.h"
#include "platform/FilesInUse.h"
#include "platform/Platform.h"

#include <wx/docview.h>
#include <wx/filedlg.h>

namespace fs = std::filesystem;

namespace
{

wxString ToWx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

CDatabaseDocument* DatabaseDocumentOf(wxWindow* frame)
{
    auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(frame);
    return docFrame ? dynamic_cast<CDatabaseDocument*>(docFrame->GetDocument()) : nullptr;
}

// True while a document of the program still holds the file.
bool HeldOpen(CMainFrame* frame, const fs::path& file)
{
    for (wxDocument* doc : frame->GetDocumentManager()->GetDocumentsVector())
        if (!doc->GetFilename().empty() && SameFile(doc->GetFilename().utf8_string(), file))
            return true;
    return false;
}

// Closes every window; false when a document stayed open on one of the files.
bool CloseEverything(CMainFrame* frame, std::initializer_list<fs::path> files)
{
    frame->CloseAllWindows();
    for (const fs::path& file : files)
        if (HeldOpen(frame, file))
            return false;
    return true;
}

void Reopen(CMainFrame* frame, const fs::path& file)
{
    frame->GetDocumentManager()->CreateDocument(ToWx(file), wxDOC_SILENT);
}

void OnCompact(CMainFrame* frame)
{
    CDatabaseDocument* doc = DatabaseDocumentOf(frame->GetActiveChild());
    if (!doc)
        return;
    {
        CCompactDialog dialog(frame);
        if (dialog.ShowModal() != wxID_OK)
            return;
    }
    CompactOpenDatabase(frame, doc->GetFilename().utf8_string());
}

void OnSaveAs(CMainFrame* frame)
{
    CDatabaseDocument* doc = DatabaseDocumentOf(frame->GetActiveChild());
    if (!doc)
        return;
    const fs::path source = doc->GetFilename().utf8_string();
    wxFileDialog dialog(frame, "Save As", ToWx(corvath::AppState().DialogFolder()), wxString(),
                        "Corvath Files (*.cvr;*.mdb)|*.cvr;*.mdb", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    fs::path destination = dialog.GetPath().utf8_string();
    if (!destination.has_extension())
        destination += ".cvr";
    const platform::ConfirmedTarget confirmed = gui::MayReplace(destination);
    if (!confirmed)
        return;
    SaveDatabaseAs(frame, source, destination);
}

} // namespace

void EnableForOptionSheets(CMainFrame* frame, wxUpdateUIEvent& event)
{
    const wxString kind = CMainFrame::FrameClassName(frame->GetActiveChild());
    event.Enable(kind == "CChildFrame" || kind == "CMDIChildWnd" || kind == "CSplitterFrame");
}

wxMDIChildFrame* FirstDatabaseWindow(CMainFrame* frame, CDatabaseDocument** document)
{
    for (wxMDIChildFrame* child : frame->ChildFrames())
    {
        if (CMainFrame::FrameClassName(child) != "CChildFrame")
            continue;
        CDatabaseDocument* doc = DatabaseDocumentOf(child);
        if (!doc)
            continue;
        if (document)
            *document = doc;
        return child;
    }
    return nullptr;
}

wxMDIChildFrame* CommandDatabaseWindow(CMainFrame* frame, CDatabaseDocument** document)
{
    if (CDatabaseDocument* active = CMainFrame::DatabaseOf(frame->GetActiveChild()))
        for (wxMDIChildFrame* child : frame->ChildFrames())
            if (CMainFrame::FrameClassName(child) == "CChildFrame" &&
                DatabaseDocumentOf(child) == active)
            {
                if (document)
                    *document = active;
                return child;
            }
    return FirstDatabaseWindow(frame, document);
}

wxDocument* ActiveDatabaseDocument(CMainFrame* frame)
{
    return DatabaseDocumentOf(frame->GetActiveChild());
}

bool CompactOpenDatabase(CMainFrame* frame, const fs::path& file)
{
    // The database itself is rewritten by design; any other file of the program's it is (the
    // template) is not.
    if (!platform::MayWriteTarget(file, platform::InUse::ButOpenDatabases))
        return false;
    platform::BusyCursor busy;
    if (!CloseEverything(frame, {file}))
        return false;
    std::string reason;
    const int rc = CompactDatabaseInPlace(file, &reason);
    if (rc != COMPACT_OK)
        platform::ShowError("The database was not compacted; it is left as it was.\n" + reason);
    Reopen(frame, file);
    return rc == COMPACT_OK;
}

bool SaveDatabaseAs(CMainFrame* frame, const fs::path& source, const fs::path& destination)
{
    // Never onto a file the program is using: the source itself, its journals, a database open
    // in another window, the template. Refused before any window closes.
    if (!platform::MayWriteTarget(destination))
        return false;
    platform::BusyCursor busy;
    if (!CloseEverything(frame, {source}))
        return false;
    std::string reason;
    const int rc = CompactDatabase(source, destination, &reason);
    corvath::AppState().SetLastFolder(destination.string());
    if (rc != COMPACT_OK)
    {
        platform::ShowError("The database could not be saved as\n" + destination.string() + "\n" +
                            reason);
        Reopen(frame, source);
        return false;
    }
    Reopen(frame, destination);
    return true;
}

CReportPropSheet* OpenReportOptions(CMainFrame* frame)
{
    CDatabaseDocument* doc = nullptr;
    if (wxMDIChildFrame* child = CommandDatabaseWindow(frame, &doc))
        return ShowReportOptionsSheet(frame, doc->Database(), child);
    return ShowReportOptionsSheet(frame, nullptr, frame);
}

void BindDatabaseFileCommands(CMainFrame* frame)
{
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { OnCompact(frame); }, cmd::ID_DATA_COMPACT);
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { OnSaveAs(frame); }, cmd::ID_FILE_SAVE_AS_DB);
    for (int id : {cmd::ID_DATA_COMPACT, cmd::ID_FILE_SAVE_AS_DB})
        frame->Bind(
            wxEVT_UPDATE_UI,
            [frame](wxUpdateUIEvent& event)
            { event.Enable(ActiveDatabaseDocument(frame) != nullptr); },
            id);
    // Batch > Enable Run Saving: switches the active database's run saving (RunSaveOn of its
    // options) on or off; the check mark shows its state.
    frame->Bind(
        wxEVT_MENU,
        [frame](wxCommandEvent&)
        {
            if (CDatabaseDocument* doc = DatabaseDocumentOf(frame->GetActiveChild()))
                if (CCorvathDoc* data = doc->Doc())
                    data->OnEnableRunSaving();
        },
        cmd::ID_ENABLE_RUN_SAVING);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [frame](wxUpdateUIEvent& event)
        {
            CDatabaseDocument* doc = DatabaseDocumentOf(frame->GetActiveChild());
            CCorvathDoc* data = doc ? doc->Doc() : nullptr;
            event.Enable(data != nullptr);
            event.Check(data && data->IsRunSavingChecked());
        },
        cmd::ID_ENABLE_RUN_SAVING);
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { OpenReportOptions(frame); }, cmd::ID_REPORT_OPTIONS);
    frame->Bind(
        wxEVT_UPDATE_UI, [frame](wxUpdateUIEvent& event) { EnableForOptionSheets(frame, event); },
        cmd::ID_REPORT_OPTIONS);
}
