// "Fire Risk Export Winds Parameters": the calm limit, the hours, the wind type, the years and
// month/day window of the wind records, and whether the export adds monthly wind summaries and
// opens a wind rose.
#pragma once

#include "exchange/FireRiskExport.h"
#include "gui/BaseDialog.h"

#include <array>

class CCorvathSet;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class CNumSpinCtrl;

class CFriskExportDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_CALM = 1498,
        IDC_START_YEAR = 1007,
        IDC_END_YEAR = 1008,
    };

    // Starts on the working set's years and annual window (when one is given).
    CFriskExportDialog(wxWindow* parent, CCorvathSet* workingSet);

    // The settings after OK.
    const firerisk::FireRiskSettings& Settings() const { return m_settings; }
    // Reads the controls; false, after the message, when a number is no whole number within its
    // field's bounds or the years are reversed.
    bool Accept();

    CNumSpinCtrl* m_startHour = nullptr;
    CNumSpinCtrl* m_startMinute = nullptr;
    CNumSpinCtrl* m_endHour = nullptr;
    CNumSpinCtrl* m_endMinute = nullptr;
    CNumSpinCtrl* m_calm = nullptr;
    std::array<wxRadioButton*, 3> m_windTypes{};
    wxChoice* m_startMonth = nullptr;
    CNumSpinCtrl* m_startDay = nullptr;
    wxChoice* m_endMonth = nullptr;
    CNumSpinCtrl* m_endDay = nullptr;
    CNumSpinCtrl* m_startYear = nullptr;
    CNumSpinCtrl* m_endYear = nullptr;
    wxCheckBox* m_monthly = nullptr;
    wxCheckBox* m_rose = nullptr;

private:
    firerisk::FireRiskSettings m_settings;
};
