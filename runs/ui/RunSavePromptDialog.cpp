/*
 * Asks for a run description in a modal box and hands the answer back through a string the caller
 * owns. InstallRunSavePrompt gives CRunSave a callback that builds the dialog on the stack for
 * each question and answers true after OK. OnOK writes the string before it ends the modal loop,
 * so the text is in place when ShowModal returns.
 */
#include "runs/ui/RunSavePromptDialog.h"

#include "runs/RunSave.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CRunSavePromptDialog::CRunSavePromptDialog(wxWindow* parent, std::string* pDescription)
    : CBaseDialog(parent, wxID_ANY, "Enter a description for this report"),
      m_pDescription(pDescription)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Description:");
    m_edit = new wxTextCtrl(group->GetStaticBox(), IDC_DESCRIPTION,
                            wxString::FromUTF8(pDescription ? *pDescription : std::string()),
                            wxDefaultPosition, wxSize(360, -1), wxTE_PROCESS_ENTER | wxHSCROLL);
    group->Add(m_edit, 0, wxEXPAND | wxALL, 6);
    top->Add(group, 0, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* use = new wxButton(this, wxID_OK, "Use this description");
    auto* keep = new wxButton(this, wxID_CANCEL, "Use default description");
    buttons->Add(use, 0, wxRIGHT, 8);
    buttons->Add(keep, 0);
    top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM | wxLEFT | wxRIGHT, 8);
    use->SetDefault();

    Bind(wxEVT_BUTTON, &CRunSavePromptDialog::OnOK, this, wxID_OK);
    // Enter in the edit sends this event because the box has wxTE_PROCESS_ENTER.
    m_edit->Bind(wxEVT_TEXT_ENTER, &CRunSavePromptDialog::OnOK, this);
    SetSizerAndFit(top);
    CentreOnParent();
    m_edit->SetFocus();
}

void CRunSavePromptDialog::OnOK(wxCommandEvent&)
{
    // A null pointer is allowed: the box then starts empty and the typed text is dropped.
    if (m_pDescription)
        *m_pDescription = AcceptPromptDescription(m_edit->GetValue().utf8_string());
    EndModal(wxID_OK);
}

void InstallRunSavePrompt(wxWindow* parent)
{
    CRunSave::SetDescriptionPrompt(
        [parent](std::string& description)
        {
            CRunSavePromptDialog dialog(parent, &description);
            return dialog.ShowModal() == wxID_OK;
        });
}
