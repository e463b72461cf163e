// Weather > Event Locator: the "Event Locator" dialog (a period length in days and a grid of
// criteria rows, stored per working set in cvrDailyEvents with defaults under "######"). Its
// OK records the run, runs a one-day climatology over the criteria's variables and writes the
// Event Locator Report. The checks, storage and search live in reports/EventLocator.h.
#pragma once

#include "gui/BaseDialog.h"
#include "reports/EventLocator.h"

#include <wx/grid.h>

#include <vector>

class CCorvathSet;
class CDatabase;
class wxSpinCtrl;

// The criteria grid: Operator, Variable, Category, Operator, Value, Value Type.
class EventLocatorCUG : public wxGrid
{
public:
    EventLocatorCUG(wxWindow* parent, const std::vector<reports::EventVariable>& variables);
    void AppendRow();
    // The first row takes no operator: its cell is emptied, blackened and read-only.
    void ResetFirstRowOperator();
    void SetVariableChoices(int row, const std::vector<reports::EventVariable>& variables);
    std::vector<reports::EventRowText> Rows() const;
    void SetRows(const std::vector<reports::EventRowText>& rows);

private:
    void SetRowEditors(int row);
    wxArrayString m_variableChoices;
};

class CEventLocatorDialog : public CBaseDialog
{
public:
    CEventLocatorDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    EventLocatorCUG* Grid() const { return m_grid; }
    wxSpinCtrl* PeriodLength() const { return m_days; }
    // The buttons' work, reachable by tests.
    void AddRow();
    void RemoveRow();
    void LoadDefaults();
    void SetAsDefault();
    void CycleVariableSortOrder();
    bool RunOK(); // true when the dialog may close

private:
    void UpdateRemoveButton();

    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    std::vector<reports::EventVariable> m_variables;
    EventLocatorCUG* m_grid = nullptr;
    wxSpinCtrl* m_days = nullptr;
    wxWindow* m_remove = nullptr;
};

// Opens the dialog on the working set (Weather > Event Locator).
void InstallEventLocatorTarget();
