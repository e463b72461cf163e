/*
 * Shows a report file in an editable text control and manages the life of that file on disk.
 * LoadTextFile reads the file and takes a stamp of it; the destructor hands path and stamp to the
 * platform layer for release, unless a save onto the same file has made it the user's. Saving
 * copies the file on disk, whereas printing and the clipboard commands work on the control, so
 * edits typed there reach a printout but not a saved copy.
 */
#include "RichCtrlView.h"

#include "RichView.h"
#include "TextPrintout.h"
#include "app/core/ReportFiles.h"
#include "platform/Platform.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <system_error>

wxIMPLEMENT_DYNAMIC_CLASS(CRichCtrlView, wxPanel);

bool CopyViewerFile(const std::string& from, const std::string& to)
{
    // Passed to the copy for its error code, which the read and write messages below turn into
    // text, with false for the source side and true for the target side.
    int error = 0;
    switch (
        corvath::CopyTextFile(std::filesystem::u8path(from), std::filesystem::u8path(to), &error))
    {
    case corvath::CopyResult::Ok:
        return true;
    case corvath::CopyResult::InputError:
        platform::Get().Message("Error opening input file", "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        return false;
    case corvath::CopyResult::TargetError:
        platform::Get().Message("Error opening target file", "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        return false;
    case corvath::CopyResult::ReadError:
        platform::Get().Message("Error reading input file\n" +
                                    corvath::SaveLoadMessage(error, false, from),
                                "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    case corvath::CopyResult::WriteError:
        platform::Get().Message("Error writing target file: nothing was saved.\n" +
                                    corvath::SaveLoadMessage(error, true, to),
                                "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    // Reached only by a value outside the cases above, which counts as a failure without a
    // message.
    return false;
}

CRichCtrlView::CRichCtrlView(wxWindow* parent, wxWindowID id)
{
    Create(parent, id);
}

// Also the second step after the default constructor, which leaves m_ctrlText null; the other
// methods test for that. The base window must exist before the text control can become its child.
bool CRichCtrlView::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxPanel::Create(parent, id))
        return false;
    m_ctrlText = new wxTextCtrl(this, 1491, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxTE_RICH2 |
                                    wxTE_NOHIDESEL | wxTE_PROCESS_ENTER);
    // The control covers the whole pane, so the pane never scrolls.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ctrlText, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditCopy(); }, wxID_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditCut(); }, wxID_CUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditPaste(); }, wxID_PASTE);
    return true;
}

CRichCtrlView::~CRichCtrlView()
{
    // The pane owns its file; a pane that loaded none, or a file already gone, is ignored, and
    // a file that another window has written since the pane took it is the user's.
    if (m_bDeleteFile && !m_strFile.empty())
        platform::ReleaseOwned(std::filesystem::u8path(m_strFile), m_stamp);
}

void CRichCtrlView::LoadTextFile(const std::string& path)
{
    m_strFile = path;
    m_strText.clear();
    if (!path.empty())
        corvath::ReadTextFile(std::filesystem::u8path(path), m_strText);
    // Done before the test for the control, since the pane takes over the file whether or not
    // there is a control to show it.
    if (m_bDeleteFile && !path.empty())
        m_stamp = platform::MarkOwned(std::filesystem::u8path(path));
    if (!m_ctrlText)
        return;
    m_ctrlText->SetFont(CRichView::ReportFont(corvath::kReportPointSize));
    // The default style applies to text put in afterwards, so it is set before the text.
    m_ctrlText->SetDefaultStyle(
        wxTextAttr(wxNullColour, wxNullColour, CRichView::ReportFont(corvath::kReportPointSize)));
    // ChangeValue, unlike SetValue, sends no text-changed event for the load.
    m_ctrlText->ChangeValue(CRichView::ReportText(m_strText));
    m_ctrlText->SetInsertionPoint(0);
    m_ctrlText->ShowPosition(0);
}

// The copy runs first, so a failed one leaves ownership as it was. With a.txt loaded, a save to
// b.txt still lets a.txt go with the pane, while a save to a.txt keeps it.
void CRichCtrlView::SaveCopyAs(const std::string& target)
{
    // Saved onto its own file, the file is the user's now: the pane no longer deletes it.
    if (CopyViewerFile(m_strFile, target) &&
        corvath::SameFile(std::filesystem::u8path(m_strFile), std::filesystem::u8path(target)))
    {
        // The flag is tested before it is cleared: a second save onto the same file finds it false
        // and does not unmark again.
        if (m_bDeleteFile)
            platform::UnmarkOwned(std::filesystem::u8path(m_strFile));
        m_bDeleteFile = false;
    }
}

void CRichCtrlView::PrintText(wxPrinterBase* printer)
{
    if (m_ctrlText)
        PrintTextWithLogLayout(this, m_ctrlText->GetValue(),
                               CRichView::ReportFont(corvath::kReportPointSize), printer);
}

void CRichCtrlView::OnEditCopy()
{
    if (m_ctrlText)
        m_ctrlText->Copy();
}

void CRichCtrlView::OnEditCut()
{
    if (m_ctrlText)
        m_ctrlText->Cut();
}

void CRichCtrlView::OnEditPaste()
{
    if (m_ctrlText)
        m_ctrlText->Paste();
}
