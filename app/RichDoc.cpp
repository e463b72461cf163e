#include "RichDoc.h"

#include "DatabaseDocument.h"
#include "MainFrame.h"
#include "RichFrame.h"
#include "RichView.h"
#include "TextReport.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/textctrl.h>

#include <cerrno>
#include <cstdio>

wxIMPLEMENT_DYNAMIC_CLASS(CRichDoc, wxDocument);

namespace
{

std::filesystem::path ToPath(const wxString& name)
{
    return std::filesystem::path(name.utf8_string());
}

void ShowFileError(int error, bool saving, const wxString& file)
{
    platform::Get().Message(corvath::SaveLoadMessage(error, saving, file.utf8_string()), "Corvath",
                            platform::Buttons::Ok, platform::Icon::Warning);
}

} // namespace

CRichDoc::~CRichDoc()
{
    // A window torn down without its close (application exit) still gives its file back.
    m_owner.Closed();
}

void CRichDoc::SetTemporary(bool temporary)
{
    if (temporary)
        m_owner.MarkTemporary();
    else
        m_owner.Opened(m_owner.OpenedPath());
}

wxDocMDIChildFrame* CRichDoc::CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                               const wxString& title)
{
    return new CRichFrame(this, view, parent, title);
}

CRichView* CRichDoc::RichView() const
{
    return dynamic_cast<CRichView*>(GetFirstView());
}

std::string CRichDoc::Text() const
{
    CRichView* view = RichView();
    if (!view || !view->TextCtrl())
        return std::string();
    return view->TextCtrl()->GetValue().utf8_string();
}

bool CRichDoc::OnOpenDocument(const wxString& filename)
{
    m_owner.Opened(ToPath(filename));
    return wxDocument::OnOpenDocument(filename);
}

bool CRichDoc::DoOpenDocument(const wxString& file)
{
    std::string text;
    errno = 0;
    if (!corvath::ReadTextFile(ToPath(file), text))
    {
        ShowFileError(errno, false, file);
        return false;
    }
    if (CRichView* view = RichView(); view && view->TextCtrl())
    {
        wxTextCtrl* ctrl = view->TextCtrl();
        ctrl->Freeze();
        ctrl->ChangeValue(CRichView::ReportText(text));
        ctrl->SetInsertionPoint(0);
        ctrl->ShowPosition(0);
        ctrl->Thaw();
    }
    return true;
}

bool CRichDoc::DoSaveDocument(const wxString& file)
{
    // Into the chosen file, as plain text, whole or not at all: a failed write (a full disk)
    // leaves no empty or cut file, and a file that was there keeps what it held.
    platform::OutputFile out(ToPath(file));
    if (!out.IsOpen())
    {
        ShowFileError(out.Error(), true, file);
        return false;
    }
    out.Write(Text());
    if (const int error = out.Commit())
    {
        ShowFileError(error, true, file);
        return false;
    }
    return true;
}

bool CRichDoc::OnSaveDocument(const wxString& filename)
{
    if (filename.empty() || !DoSaveDocument(filename))
        return false;
    Modify(false);
    // The file just written is never deleted; a temporary file saved elsewhere goes now.
    m_owner.Saved(ToPath(filename));
    return true;
}

bool CRichDoc::Save()
{
    return OnSaveDocument(GetFilename());
}

bool CRichDoc::OnSaveModified()
{
    if (!IsModified())
        return true;
    const std::string name = OpenedPath().filename().string();
    switch (platform::Get().Message("Save changes to " + name + "?", "Corvath",
                                    platform::Buttons::YesNoCancel, platform::Icon::Warning))
    {
    case platform::Answer::Yes:
        return Save();
    case platform::Answer::No:
        Modify(false);
        return true;
    default:
        return false;
    }
}

bool CRichDoc::OnCloseDocument()
{
    const bool result = wxDocument::OnCloseDocument();
    m_owner.Closed();
    return result;
}

// ---------------------------------------------------------------------------------------------

wxDocTemplate* RegisterTextReportTemplate(wxDocManager* manager)
{
    if (!manager)
        return nullptr;
    // No File New name and no filter name: report windows come only from report writers.
    return new wxDocTemplate(manager, wxString(), "*.txt", wxString(), "txt", "TextFile",
                             "TextFile", CLASSINFO(CRichDoc), CLASSINFO(CRichView),
                             wxTEMPLATE_INVISIBLE);
}

wxDocument* OpenTextReport(const std::filesystem::path& path, bool ownsFile,
                           const std::string& title)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    wxDocTemplate* temp = nullptr;
    for (auto* node = manager->GetTemplates().GetFirst(); node; node = node->GetNext())
    {
        auto* candidate = static_cast<wxDocTemplate*>(node->GetData());
        if (candidate->GetDocumentName() == "TextFile")
        {
            temp = candidate;
            break;
        }
    }
    if (!temp)
        return nullptr;

    const wxString file = wxString::FromUTF8(path.string());
    wxDocument* doc = temp->CreateDocument(file, wxDOC_SILENT);
    if (!doc)
        return nullptr;
    doc->SetDocumentName(temp->GetDocumentName());
    if (!doc->OnOpenDocument(file))
    {
        // The reason has been shown; the file stays on disk, the user's now (the writer's owner
        // mark goes, so that no later clean-up takes it).
        doc->DeleteAllViews();
        platform::UnmarkOwned(path);
        return nullptr;
    }
    manager->AddFileToHistory(file);
    auto* report = dynamic_cast<CRichDoc*>(doc);
    if (report && ownsFile)
        report->SetTemporary(true);
    else
        platform::UnmarkOwned(path); // a file the user keeps
    if (report)
        if (CDatabaseDocument* database = CMainFrame::ActiveDatabase())
            report->SetDatabaseName(database->FileTitle());
    const wxString shown =
        title.empty() ? wxString::FromUTF8(path.filename().string()) : wxString::FromUTF8(title);
    doc->SetTitle(shown);
    if (wxView* view = doc->GetFirstView())
    {
        if (wxWindow* frame = view->GetFrame())
            frame->SetLabel(shown);
        view->Activate(true);
    }
    return doc;
}
