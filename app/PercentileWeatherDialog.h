// Weather > Season Reports > Percentile Weather: the variable picker ("Percentile Weather
// Analysis Variable") and the "Percentile Weather Report" dialog, in which the user checks wind
// directions, sets the class breakpoints and mid-points, averages the moistures and wind of each
// class and recomputes SC and ERC from them; Done (3) writes the report. The data pass, the
// classes and the report live in reports/PercentileWeather.h; the dialog shows their members.
#pragma once

#include "gui/BaseDialog.h"
#include "reports/PercentileWeather.h"

#include <array>
#include <memory>

class CCorvathSet;
class CNumSpinCtrl;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxButton;

class CWendoVarDialog : public CBaseDialog
{
public:
    explicit CWendoVarDialog(wxWindow* parent);
    wxChoice* List() const { return m_list; }
    // OK: false (the message shown, the dialog stays) when no variable is selected; else the
    // VarID is kept here and in the program option.
    bool RunOK();
    int m_nVarID = 0;

private:
    wxChoice* m_list = nullptr;
};

class CWendoDialog : public CBaseDialog
{
public:
    // The ids of the controls the user types into or presses.
    enum
    {
        IDC_CALCULATE_INDEXES = 1039,
        IDC_CALCULATE_AVERAGES = 1298,
    };
    // The wind direction check boxes by direction (NE .. N), the Low, Moderate and High
    // breakpoints, the mid-point edits (from, to) and the average edits by class and average.
    static int DirectionId(int direction);
    static int BreakpointId(int which);
    static int MidPointId(int c, bool toEnd);
    static int AverageId(int c, int a);

    // The data must have been loaded (LoadPercentileWeather returned Loaded).
    CWendoDialog(wxWindow* parent, const ClimWorkingSet& workingSet,
                 std::unique_ptr<reports::PercentileWeatherData> data);

    reports::PercentileClasses& Classes() { return *m_classes; }

    // The controls' work, reachable by tests.
    void OnWindDirection(int direction);
    void OnBreakpointEdited(int which); // 0 Low, 1 Moderate, 2 High
    void OnMidPointEdited(int c, bool toEnd);
    void OnCalculateAverages();
    void OnCalculateIndexes();
    // Done (3): writes the report and opens it; the path written (empty when an average was
    // refused or the file could not be written).
    std::string WriteReport();

    wxCheckBox* DirectionBox(int direction) const { return m_directions[direction]; }
    wxTextCtrl* Breakpoint(int which) const { return m_breaks[which]; }
    wxTextCtrl* MidPoint(int c, bool toEnd) const { return toEnd ? m_to[c] : m_from[c]; }
    wxTextCtrl* Observations(int c) const { return m_obs[c]; }
    CNumSpinCtrl* Average(int c, int a) const { return m_averages[c][a]; }
    wxTextCtrl* CalculatedSC(int c) const { return m_sc[c]; }
    wxTextCtrl* CalculatedERC(int c) const { return m_erc[c]; }
    wxButton* IndexesButton() const { return m_calc2; }
    wxTextCtrl* FrequencyBox() const { return m_frequency; }

private:
    void ShowMembers();
    // Takes the averages as shown; false (the message shown, nothing taken) when one is no
    // number within its spin control's limits.
    bool ReadAverages();

    ClimWorkingSet m_workingSet;
    std::unique_ptr<reports::PercentileWeatherData> m_data;
    std::unique_ptr<reports::PercentileClasses> m_classes;
    std::array<wxCheckBox*, reports::DirectionCount> m_directions{};
    std::array<wxTextCtrl*, 3> m_breaks{};
    std::array<wxTextCtrl*, 3> m_labels{};
    std::array<wxTextCtrl*, 4> m_percents{};
    std::array<wxTextCtrl*, 4> m_from{}, m_to{}, m_obs{}, m_sc{}, m_erc{};
    std::array<std::array<CNumSpinCtrl*, reports::PercentileClasses::AverageCount>, 4> m_averages{};
    wxTextCtrl* m_frequency = nullptr;
    wxButton* m_calc2 = nullptr;
};

// Runs the command on the working set of a database: the picker, the recorded run, the data
// pass and the dialog.
class CDatabase;
void RunPercentileWeather(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

// Enables Weather > Season Reports > Percentile Weather.
void InstallPercentileWeatherTarget();
