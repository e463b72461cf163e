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
class wxSpinCtrl;

class CFriskExportDialog : public CBaseDialog
{
public:
    // Starts on the working set's years and annual window (when one is given).
    CFriskExportDialog(wxWindow* parent, CCorvathSet* workingSet);

    // The settings after OK.
    const firerisk::FireRiskSettings& Settings() const { return m_settings; }
    // Reads the controls; false, after the message, when the years are reversed.
    bool Accept();

    wxSpinCtrl* m_startHour = nullptr;
    wxSpinCtrl* m_startMinute = nullptr;
    wxSpinCtrl* m_endHour = nullptr;
    wxSpinCtrl* m_endMinute = nullptr;
    wxSpinCtrl* m_calm = nullptr;
    std::array<wxRadioButton*, 3> m_windTypes{};
    wxChoice* m_startMonth = nullptr;
    wxSpinCtrl* m_startDay = nullptr;
    wxChoice* m_endMonth = nullptr;
    wxSpinCtrl* m_endDay = nullptr;
    wxSpinCtrl* m_startYear = nullptr;
    wxSpinCtrl* m_endYear = nullptr;
    wxCheckBox* m_monthly = nullptr;
    wxCheckBox* m_rose = nullptr;

private:
    firerisk::FireRiskSettings m_settings;
};
