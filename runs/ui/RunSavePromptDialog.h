// "Enter a description for this report": asks for the description of a new saved run.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class wxTextCtrl;

class CRunSavePromptDialog : public CBaseDialog
{
public:
    // The edit shows *pDescription; OK ("Use this description") puts the typed text, trimmed at
    // both ends, into it; Cancel ("Use default description") leaves it alone.
    CRunSavePromptDialog(wxWindow* parent, std::string* pDescription);

    enum
    {
        IDD = 341,
        IDC_DESCRIPTION = 1488,
    };

    wxTextCtrl* Edit() const { return m_edit; }

private:
    void OnOK(wxCommandEvent& event);

    std::string* m_pDescription;
    wxTextCtrl* m_edit = nullptr;
};

// Installs the dialog as the description prompt of CRunSave (on `parent`, which may be null).
void InstallRunSavePrompt(wxWindow* parent);
