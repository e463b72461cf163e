// CMireth2Dlg: the calculator's main window. The user chooses a fuel model, slope class and
// model version, types one day's weather and fuel moistures (and the 1988 inputs) and presses
// Calculate to get SC, ERC, BI and IC from the dialog's own Vornex object. From here the drought
// calculator and the fuel-model parameter table are opened.
#pragma once

#include "calculator/core/CalculatorInputs.h"
#include "calculator/core/DayCalculation.h"
#include "vornex/Vornex.h"

#include "gui/BaseDialog.h"

#include <array>
#include <functional>
#include <optional>

class CNumSpinCtrl;
class CFMParamsDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CMireth2Dlg : public CBaseDialog
{
public:
    // settings: the record shown at start and filled when the window is closed; may be null.
    CMireth2Dlg(wxWindow* parent, calculator::CalculatorSettings* settings);
    ~CMireth2Dlg() override;

    // Control ids.
    enum
    {
        ID_TEMPERATURE = 1000,
        ID_USE88 = 1001,
        ID_SLOPE = 1002,
        ID_RAIN_EVENT = 1004,
        ID_DECIDUOUS = 1005,
        ID_SC = 1006,
        ID_ERC = 1007,
        ID_BI = 1008,
        ID_WIND = 1009,
        ID_FM1 = 1011,
        ID_IC = 1012,
        ID_SEASON = 1013,
        ID_SOW = 1014,
        ID_KBDI_CALCULATOR = 1015,
        ID_FM10 = 1021,
        ID_FM100 = 1023,
        ID_FUEL_MODEL_PARAMETERS = 1024,
        ID_FM1000 = 1026,
        ID_FMHERB = 1028,
        ID_FMWOODY = 1030,
        ID_GREENNESS = 1032,
        ID_KBDI = 1034,
        ID_FUEL_MODEL = 1136,
        ID_CALCULATE = 1,
    };

    // What Calculate and Close read from the controls.
    calculator::MainInputs ReadControls() const;

    // The commands, callable from tests as from the buttons.
    void OnCalculate();
    void OnUse88Model();
    void OnSelchangeFuelModel();
    void OnKBDICalculator();
    void OnFuelModelParameters();
    void OnAbout();
    // The window's close command: the values go into the settings record, then the dialog ends.
    void CloseAndStore();

    // The blank check of a box that has lost the focus to newFocus (null: to another window).
    void CheckLeftBox(calculator::CheckedBox box, wxWindow* newFocus);

    // For tests and the parameter table's owner.
    CNumSpinCtrl* Spin(calculator::InputField field) const;
    CNumSpinCtrl* KbdiSpin() const { return m_kbdi; }
    wxChoice* FuelModelList() const { return m_fuelModel; }
    wxChoice* SlopeList() const { return m_slope; }
    wxChoice* StateOfWeatherList() const { return m_sow; }
    wxChoice* SeasonList() const { return m_season; }
    wxCheckBox* Use88Box() const { return m_use88; }
    wxCheckBox* RainEventBox() const { return m_rainEvent; }
    wxCheckBox* DeciduousBox() const { return m_deciduous; }
    wxTextCtrl* ResultBox(int which) const { return m_results[which]; }
    CFMParamsDlg* ParamsWindow() const { return m_params; }
    const calculator::DayIndices& LastResult() const { return m_lastResult; }

private:
    void BuildControls();
    void ShowSettings();
    void EnableModelInputs();
    void EnableMoistureInputs();
    void WatchBox(CNumSpinCtrl* spin, calculator::CheckedBox box);
    void OnBoxChanged(CNumSpinCtrl* spin, calculator::CheckedBox box);
    void OnBoxLeft(CNumSpinCtrl* spin, calculator::CheckedBox box, wxWindow* newFocus);
    void ShowError(const std::string& message);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    calculator::CalculatorSettings* m_settings;
    Vornex m_vornex;
    CFMParamsDlg* m_params = nullptr;
    calculator::DayIndices m_lastResult;
    // The inputs the last Calculate took (none before the first).
    std::optional<calculator::MainInputs> m_accepted;

    wxChoice* m_fuelModel = nullptr;
    wxChoice* m_slope = nullptr;
    wxCheckBox* m_use88 = nullptr;
    CNumSpinCtrl* m_temperature = nullptr;
    CNumSpinCtrl* m_wind = nullptr;
    wxChoice* m_sow = nullptr;
    CNumSpinCtrl* m_fm1 = nullptr;
    CNumSpinCtrl* m_fm10 = nullptr;
    CNumSpinCtrl* m_fm100 = nullptr;
    CNumSpinCtrl* m_fm1000 = nullptr;
    CNumSpinCtrl* m_fmHerb = nullptr;
    CNumSpinCtrl* m_fmWoody = nullptr;
    wxStaticBox* m_modelGroup = nullptr;
    wxStaticText* m_seasonLabel = nullptr;
    wxStaticText* m_greennessLabel = nullptr;
    wxStaticText* m_kbdiLabel = nullptr;
    wxChoice* m_season = nullptr;
    CNumSpinCtrl* m_greenness = nullptr;
    CNumSpinCtrl* m_kbdi = nullptr;
    wxCheckBox* m_rainEvent = nullptr;
    wxCheckBox* m_deciduous = nullptr;
    std::array<wxTextCtrl*, 4> m_results{}; // SC, ERC, BI, IC

    // A box whose check failed and which has the focus back: until it is corrected, leaving
    // other boxes raises no message, so that two empty boxes cannot pass the focus to and fro.
    CNumSpinCtrl* m_failedBox = nullptr;
    bool m_closing = false;
    std::function<void()> m_ended; // RunAsMainWindow
    friend void RunAsMainWindow(CMireth2Dlg& dialog, std::function<void()> ended);
    // Ends the dialog: modally run, EndModal; else hidden, and the program told.
    void EndDialogWindow();
};
