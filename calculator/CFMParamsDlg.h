// CFMParamsDlg: the fuel-model parameter table, a modeless resizable window listing, one row per
// chosen fuel model and model version, the parameters the fire-danger library holds. Its rows
// are kept in the settings record when the window is closed and when it is destroyed.
#pragma once

#include "calculator/core/CalculatorSettings.h"
#include "vornex/Vornex.h"

#include "gui/BaseDialog.h"
#include "gui/RecordGrid.h"

#include <wx/grid.h>

class wxCheckBox;
class wxChoice;

// The table itself: 20 read-only columns, the first two kept in view when it scrolls sideways.
class FMPViewCUG : public wxGrid
{
public:
    FMPViewCUG(wxWindow* parent, wxWindowID id);
    // Every column as wide as the client width divided by 12.
    void SizeColumns();
    // Appends a row: the letter, the model flag and the 18 parameters.
    void AppendModelRow(char letter, bool use88, const std::array<double, 18>& parameters);

private:
    void OnKeyDown(wxKeyEvent& event);
    gui::CLeadingColumns m_leading{*this};
};

class CFMParamsDlg : public CBaseDialog
{
public:
    CFMParamsDlg(wxWindow* parent, calculator::CalculatorSettings* settings);
    ~CFMParamsDlg() override;

    enum
    {
        ID_USE88 = 1001,
        ID_ADD = 1027,
        ID_GRID = 1049,
        ID_REMOVE = 1050,
        ID_CLEAR = 1051,
        ID_FUEL_MODEL = 1136,
    };

    void AddModelRow(char letter, int flag);
    void OnAddToTable();
    void OnRemoveCurrent();
    void OnClearTable();
    // The window's close command: the rows go into the settings record, the window hides.
    void CloseAndSave();
    void SaveTable();

    FMPViewCUG* Grid() const { return m_grid; }
    wxChoice* FuelModelList() const { return m_fuelModel; }
    wxCheckBox* Use88Box() const { return m_use88; }

private:
    calculator::CalculatorSettings* m_settings;
    Vornex m_vornex;
    FMPViewCUG* m_grid = nullptr;
    wxChoice* m_fuelModel = nullptr;
    wxCheckBox* m_use88 = nullptr;
};
