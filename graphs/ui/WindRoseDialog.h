// "Winds report options": the hour periods, the split switch and the wind type of the winds
// report. OK records the saved run and runs the report (winds::RunWindsReport).
#pragma once

#include "graphs/Winds.h"
#include "gui/BaseDialog.h"

#include <array>

class CCorvathSet;
class CDatabase;
class wxCheckBox;
class wxRadioButton;

class CWindRoseDialog : public CBaseDialog
{
public:
    // Starts from the options of the newest saved run that has them; else every period on,
    // split on and ten-minute winds.
    CWindRoseDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    const winds::WindsOptions& Options() const { return m_options; }
    // Reads the controls, records the run and writes the report; false when it stopped.
    bool RunOK();

    std::array<wxCheckBox*, winds::kHourPeriods> m_periods{};
    wxCheckBox* m_split = nullptr;
    std::array<wxRadioButton*, 3> m_windTypes{};

private:
    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    winds::WindsOptions m_options;
};
