#include "RichView.h"
#include "gui/ReplaceQuestion.h"

#include "RichDoc.h"
#include "RichFrame.h"
#include "TextPrintout.h"
#include "app/core/ReportFiles.h"
#include "gui/PrintJob.h"
#include "gui/core/AppState.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/fontenum.h>
#include <wx/mdi.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <system_error>

wxIMPLEMENT_DYNAMIC_CLASS(CRichView, wxView);

wxFont CRichView::ReportFont(int pointSize)
{
    wxFontInfo info(pointSize);
    info.Family(wxFONTFAMILY_TELETYPE);
    if (wxFontEnumerator::IsValidFacename(corvath::kReportFace))
        info.FaceName(corvath::kReportFace);
    return wxFont(info);
}

wxString CRichView::ReportText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

bool CRichView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxMDIParentFrame* parent = nullptr;
    if (wxTheApp)
        parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    auto* report = dynamic_cast<CRichDoc*>(doc);
    wxDocMDIChildFrame* frame =
        report ? report->CreateReportFrame(this, parent, doc->GetUserReadableName())
               : new CRichFrame(doc, this, parent, doc->GetUserReadableName());
    m_text =
        new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxTE_RICH2 | wxTE_NOHIDESEL);
    m_text->SetFont(ReportFont(corvath::kReportPointSize));
    // Edits mark the document, so that closing asks before they are lost.
    m_text->Bind(wxEVT_TEXT,
                 [this](wxCommandEvent&)
                 {
                     if (GetDocument())
                         GetDocument()->Modify(true);
                 });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);

    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileSaveAs(); }, wxID_SAVEAS);
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrint(); }, wxID_PRINT);
    for (int id : {wxID_SAVE, wxID_SAVEAS, wxID_PRINT})
        frame->Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    frame->Show(true);
    frame->Layout();
    return true;
}

bool CRichView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

void CRichView::OnFileSaveAs(const wxString& chosenPath)
{
    corvath::CAppState& state = corvath::AppState();
    wxString path = chosenPath;
    platform::ConfirmedTarget confirmed; // the file the user chose to replace, while it is written
    if (path.empty())
    {
        wxFileDialog dialog(GetFrame(), "Save As",
                            wxString::FromUTF8(state.DialogFolder().string()), wxString(),
                            "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
        if (dialog.ShowModal() == wxID_OK)
        {
            path = dialog.GetPath();
            // The default extension when the name has none.
            if (std::filesystem::path(path.utf8_string()).extension().empty())
                path += ".txt";
            confirmed = gui::MayReplace(std::filesystem::path(path.utf8_string()));
            if (!confirmed)
                path.clear();
        }
    }
    if (!path.empty())
    {
        if (wxDocument* doc = GetDocument())
            doc->OnSaveDocument(path);
        state.SetLastFolder(path.utf8_string());
    }
}

wxPrintout* CRichView::CreatePrintout()
{
    return new CTextPrintout(CTextPrintout::kReport, m_text ? m_text->GetValue() : wxString(),
                             ReportFont(corvath::kReportPointSize), &m_nLastPrintedPage);
}

void CRichView::OnFilePrint()
{
    m_nLastPrintedPage = 0;
    wxPrintDialogData data(ApplicationPrintData());
    wxPrinter printer(&data);
    std::unique_ptr<wxPrintout> printout(CreatePrintout());
    gui::RunPrintJob(printer, GetFrame(), *printout, true);
}

bool CRichView::PrintOn(wxPrinterBase& printer)
{
    m_nLastPrintedPage = 0;
    std::unique_ptr<wxPrintout> printout(CreatePrintout());
    return gui::RunPrintJob(printer, GetFrame(), *printout, false) == gui::PrintResult::Printed;
}
