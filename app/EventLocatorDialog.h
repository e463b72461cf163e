// Weather > Event Locator: the "Event Locator" dialog (a period length in days and a grid of
// criteria rows, stored per working set in cvrDailyEvents with defaults under "######"). Its
// OK records the run, runs a one-day climatology over the criteria's variables and writes the
// Event Locator Report. The checks, storage and search live in reports/EventLocator.h.
#pragma once

#include "reports/EventLocator.h"
#include "reports/ui/CriteriaDialog.h"

#include <vector>

class CCorvathSet;
class CDatabase;
class CNumSpinCtrl;

// The criteria grid: Operator, Variable, Category, Operator, Value, Value Type.
class EventLocatorCUG : public reports::CCriteriaGrid
{
public:
    EventLocatorCUG(wxWindow* parent, const std::vector<reports::EventVariable>& variables);
    // The first row takes no operator: its cell is emptied, blackened and read-only.
    void ResetFirstRowOperator() { LockFirstOperatorCell(); }
    void SetVariableChoices(int row, const std::vector<reports::EventVariable>& variables);
};

class CEventLocatorDialog : public reports::CCriteriaDialog
{
public:
    CEventLocatorDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    EventLocatorCUG* Grid() const { return m_grid; }
    CNumSpinCtrl* PeriodLength() const { return PeriodSpin(); }
    // The buttons' work, reachable by tests.
    void LoadDefaults() override;
    void SetAsDefault() override;
    bool RunOK() override; // true when the dialog may close

private:
    void ReloadVariables(int sortOrder) override;

    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    std::vector<reports::EventVariable> m_variables;
    EventLocatorCUG* m_grid = nullptr;
};

// Opens the dialog on the working set (Weather > Event Locator).
void InstallEventLocatorTarget();
