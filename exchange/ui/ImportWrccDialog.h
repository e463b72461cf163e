// The "WRCC Data Import" question (398): the rows of a short WRCC station id whose WRCC id
// belongs to a station are imported under that station's own id or under the WRCC id, or the
// station is skipped.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class wxRadioButton;
class wxStaticText;

class CImportWRCCDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_VEXA_CHOICE = 1606,
        IDC_WRCC_CHOICE = 1607,
        IDC_MESSAGE = 1609,
    };

    CImportWRCCDialog(wxWindow* parent, const std::string& message, const std::string& vexaChoice,
                      const std::string& wrccChoice);

    bool TransferDataToWindow() override;
    // Keeps the choice (1 for the WRCC id) and closes with OK.
    void OnOK();

    std::string m_strMessage;
    std::string m_strVexaChoice;
    std::string m_strWrccChoice;
    int m_nChoice = 0;

    wxRadioButton* m_vexa = nullptr;
    wxRadioButton* m_wrcc = nullptr;
    wxStaticText* m_message = nullptr;
};
