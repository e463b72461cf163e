// The frame of an event locator's dialog: "Event Locator", a period length, the criteria grid
// and its buttons (Add Row, Remove Row, Load Defaults, Set As Default). A click on the
// Variable heading cycles the variable order; OK closes only when RunOK passes. The daily and
// hourly dialogs add their grid, their storage and their run.
#pragma once

#include "gui/BaseDialog.h"
#include "reports/ui/CriteriaGrid.h"

#include <functional>
#include <string>

class CNumSpinCtrl;

namespace reports
{

class CCriteriaDialog : public CBaseDialog
{
public:
    explicit CCriteriaDialog(wxWindow* parent);

    // The buttons' work, reachable by tests.
    void AddRow();
    void RemoveRow();
    virtual void LoadDefaults() = 0;
    virtual void SetAsDefault() = 0;
    // A click on the Variable heading: the next variable order, stored and shown in the status
    // bar, the cursor row's choices in that order.
    void CycleVariableSortOrder();
    virtual bool RunOK() = 0; // true when the dialog may close

protected:
    // Lays out the period length ("Period Length (Days):", 1..maxPeriod) over the grid that
    // makeGrid creates on the dialog (after the period, in tab order), and the buttons; wires
    // them.
    void BuildLayout(const wxString& periodCaption, int maxPeriod, int period,
                     const std::function<CCriteriaGrid*()>& makeGrid);
    void UpdateRemoveButton();
    // Ends the grid's editing and reads the period length as typed; text that is no whole number
    // of 1..maxPeriod is refused with a message naming the field and its bounds (false).
    bool ReadPeriod(int& period);
    // Stores the variable order and gives the cursor row its variables in that order. Throws
    // CDBException.
    virtual void ReloadVariables(int sortOrder) = 0;
    CCriteriaGrid* CriteriaGrid() const { return m_criteria; }
    CNumSpinCtrl* PeriodSpin() const { return m_period; }

private:
    CCriteriaGrid* m_criteria = nullptr;
    CNumSpinCtrl* m_period = nullptr; // a box with arrows: typed text reaches ReadPeriod
    wxWindow* m_remove = nullptr;
    int m_maxPeriod = 1;
    std::string m_periodLabel;
};

} // namespace reports
