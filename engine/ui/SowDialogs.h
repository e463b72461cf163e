// The state-of-weather dialogs of a station: the thresholds of the calculated state of weather and
// wet flag ("SOW and Wet Flag Thresholds") and the usage of the calculated values ("Calculated SOW
// and WetFlag Options"). Each edits the current row of a record set that its creator has opened
// and positioned, writes it on OK and leaves opening and closing the set to the creator.
#pragma once

#include "gui/BaseDialog.h"

class CNumSpinCtrl;
class CSowOptionsSet;
class CSowThresholdsSet;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

class CSowThresholdsDlg : public CBaseDialog
{
public:
    CSowThresholdsDlg(wxWindow* parent, CSowThresholdsSet* pSet);

    // The ten edits in the order of the checks (tests type into them).
    wxTextCtrl* Edit(int index) const { return m_edits[index]; }

private:
    void OnOK(wxCommandEvent& event);

    CSowThresholdsSet* m_pSet; // not owned
    wxTextCtrl* m_edits[10] = {};
    wxSpinButton* m_upDowns[5] = {};
    CNumSpinCtrl* m_spins[5] = {};
    wxString m_shown[10];     // what each edit showed of the stored row
    double m_stored[10] = {}; // the stored amounts (at the amounts' places)
};

class CSowWetFlagOptionsDlg : public CBaseDialog
{
public:
    CSowWetFlagOptionsDlg(wxWindow* parent, CSowOptionsSet* pSet);

    // The radio buttons of a group (0 state of weather, 1 wet flag) in usage-code order.
    wxRadioButton* Button(int group, int code) const { return m_buttons[group][code]; }

private:
    void OnOK(wxCommandEvent& event);
    int Selected(int group) const;

    CSowOptionsSet* m_pSet; // not owned
    wxRadioButton* m_buttons[2][3] = {};
    long m_stored[2] = {}; // the stored codes
    int m_shown[2] = {};   // the buttons they showed
};
