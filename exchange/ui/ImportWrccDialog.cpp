/*
 * Asks where the rows of one WRCC station go and hands the answer back in m_nChoice. The
 * constructor keeps the three texts in members, TransferDataToWindow puts them on the controls
 * when the dialog opens, and OnOK turns the radio state into the number. Skipping leaves m_nChoice
 * at 0, which is also the VEXA choice, so a caller must look at the end code first.
 */
#include "exchange/ui/ImportWrccDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CImportWRCCDialog::CImportWRCCDialog(wxWindow* parent, const std::string& message,
                                     const std::string& vexaChoice, const std::string& wrccChoice)
    : CBaseDialog(parent, wxID_ANY, "WRCC Data Import"), m_strMessage(message),
      m_strVexaChoice(vexaChoice), m_strWrccChoice(wrccChoice)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, IDC_MESSAGE, wxString::FromUTF8(message));
    top->Add(m_message, 0, wxALL, 6);
    m_vexa = new wxRadioButton(this, IDC_VEXA_CHOICE, "Import data into VEXA ID", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
    m_wrcc = new wxRadioButton(this, IDC_WRCC_CHOICE, "Import data into WRCC ID");
    top->Add(m_vexa, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(m_wrcc, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "Import");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Skip this station");
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    FinishLayout(top, buttons);
    ok->SetDefault();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

bool CImportWRCCDialog::TransferDataToWindow()
{
    m_vexa->SetValue(true);
    m_wrcc->SetValue(false);
    m_vexa->SetLabel(wxString::FromUTF8(m_strVexaChoice));
    m_wrcc->SetLabel(wxString::FromUTF8(m_strWrccChoice));
    m_message->SetLabel(wxString::FromUTF8(m_strMessage));
    // The labels set above may be longer than the captions the constructor laid out, so the
    // window's size is worked out again.
    GetSizer()->SetSizeHints(this);
    return CBaseDialog::TransferDataToWindow();
}

void CImportWRCCDialog::OnOK()
{
    m_nChoice = m_wrcc->GetValue() ? 1 : 0;
    // EndModal is valid only while the dialog runs modally; otherwise just the return code is set.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
