#include "RichDialog.h"
#include "gui/ReplaceQuestion.h"

#include "RichCtrlView.h"
#include "RichView.h"
#include "TextPrintout.h"
#include "gui/core/AppState.h"
#include "app/core/ReportFiles.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace
{
constexpr int kIdPrint = 1326;
constexpr int kIdSaveAs = 1327;
} // namespace

CRichDialog::CRichDialog(wxWindow* parent, const std::string& logFile)
    : CBaseDialog(parent, wxID_ANY, "Import Error Log", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_strLogFile(logFile)
{
    m_ctrlText = new wxTextCtrl(this, 1325, wxString(), wxDefaultPosition, wxSize(620, 380),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    buttons->Add(close, 0, wxALL, 8);
    buttons->Add(new wxButton(this, kIdPrint, "Print..."), 0, wxALL, 8);
    buttons->Add(new wxButton(this, kIdSaveAs, "Save As..."), 0, wxALL, 8);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ctrlText, 1, wxALL | wxEXPAND, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
    SetSizerAndFit(sizer);
    CentreOnParent();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrintLog(); }, kIdPrint);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveLogAs(); }, kIdSaveAs);

    // The log in the dialog's own font.
    if (!m_strLogFile.empty())
    {
        corvath::ReadTextFile(std::filesystem::u8path(m_strLogFile), m_strText);
        m_ctrlText->ChangeValue(CRichView::ReportText(m_strText));
    }
}

void CRichDialog::OnPrintLog(wxPrinterBase* printer)
{
    PrintTextWithLogLayout(this, m_ctrlText->GetValue(), m_ctrlText->GetFont(), printer);
}

void CRichDialog::OnSaveLogAs(const std::string& chosenPath)
{
    if (m_strLogFile.empty())
        return;
    corvath::CAppState& state = corvath::AppState();
    std::string path = chosenPath;
    platform::ConfirmedTarget confirmed; // the file the user chose to replace, while it is written
    if (path.empty())
    {
        wxFileDialog dialog(this, "Save As", wxString::FromUTF8(state.DialogFolder().string()),
                            wxString(), "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
        if (dialog.ShowModal() == wxID_OK)
        {
            path = dialog.GetPath().utf8_string();
            if (std::filesystem::u8path(path).extension().empty())
                path += ".txt";
            confirmed = gui::MayReplace(std::filesystem::u8path(path));
            if (!confirmed)
                path.clear();
        }
    }
    if (!path.empty())
    {
        wxBusyCursor wait;
        if (CopyViewerFile(m_strLogFile, path) &&
            corvath::SameFile(std::filesystem::u8path(m_strLogFile), std::filesystem::u8path(path)))
            m_bLogKept = true;
        state.SetLastFolder(path);
    }
}
