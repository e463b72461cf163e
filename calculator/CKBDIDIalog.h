// CKBDIDIalog: the drought calculator. One day's Keetch-Byram drought index from the previous
// day's index, the day's rain and maximum temperature, the cumulative and the average annual
// precipitation; Apply hands the index back to the main dialog.
#pragma once

#include "calculator/core/CalculatorSettings.h"
#include "calculator/core/DayCalculation.h"
#include "vornex/Vornex.h"

#include "gui/BaseDialog.h"

#include <array>
#include <optional>

class CNumSpinCtrl;
class wxButton;
class wxTextCtrl;

class CKBDIDIalog : public CBaseDialog
{
public:
    CKBDIDIalog(wxWindow* parent, calculator::CalculatorSettings* settings);

    enum
    {
        ID_PREV_KBDI = 1038,
        ID_RAINFALL = 1040,
        ID_MAX_TEMP = 1042,
        ID_CUM_PRECIP = 1044,
        ID_ANNUAL_PRECIP = 1046,
        ID_RESULT = 1034,
        ID_CALCULATE = 1023,
    };

    // The index of the last Calculate (0 before the first).
    long CalculatedKbdi() const { return m_calculated; }

    void OnCalculate();
    // Stores the inputs, then ends the dialog with OK.
    void OnApply();
    // The window's close command: stores the inputs, then ends the dialog as cancelled.
    void CloseAndStore();
    // Writes the five boxes into the settings record.
    void StoreInputs();

    CNumSpinCtrl* PrevKbdiSpin() const { return m_prevKbdi; }
    CNumSpinCtrl* RainfallSpin() const { return m_rainfall; }
    CNumSpinCtrl* MaxTempSpin() const { return m_maxTemp; }
    CNumSpinCtrl* CumPrecipSpin() const { return m_cumPrecip; }
    CNumSpinCtrl* AnnualPrecipSpin() const { return m_annualPrecip; }
    wxTextCtrl* ResultBox() const { return m_result; }
    wxButton* ApplyButton() const { return m_apply; }

    // A box with its name, the input it holds and its bounds.
    struct Box;

private:
    // The five boxes in the order Calculate reads them.
    std::array<Box, 5> Boxes() const;
    void OnCharHook(wxKeyEvent& event);
    void EndWith(int code);

    calculator::CalculatorSettings* m_settings;
    Vornex m_vornex;
    long m_calculated = 0;
    // The inputs the last Calculate took (none before the first).
    std::optional<calculator::KbdiInputs> m_accepted;
    CNumSpinCtrl* m_prevKbdi = nullptr;
    CNumSpinCtrl* m_rainfall = nullptr;
    CNumSpinCtrl* m_maxTemp = nullptr;
    CNumSpinCtrl* m_cumPrecip = nullptr;
    CNumSpinCtrl* m_annualPrecip = nullptr;
    wxTextCtrl* m_result = nullptr;
    wxButton* m_apply = nullptr;
};
