// The hourly "Event Locator" dialog (a period length in hours and a grid of criteria, stored
// per station in cvrHourlyEvents with defaults under "######") and the hourly listing dialog
// ("Select Output Variables for Hourly Listing": listed variables and listing options). Their
// checks and storage live in hourly/HourlyCriteria.h; the windows only wire controls to them.
#pragma once

#include "engine/ClimAnalysis.h"
#include "hourly/HourlyCriteria.h"

#include "gui/BaseDialog.h"
#include "reports/ui/CriteriaDialog.h"

#include <vector>

class CCorvathSet;
class CDatabase;
class wxCheckBox;
class wxListBox;
class wxRadioBox;
class CNumSpinCtrl;

// The criteria grid: AND/OR, Variable, Category, Operator, Value, Value Type; it opens with one
// row.
class HourlyEventLocatorCUG : public reports::CCriteriaGrid
{
public:
    HourlyEventLocatorCUG(wxWindow* parent, const std::vector<hourly::VariableChoice>& variables);
    void SetVariableChoices(int row, const std::vector<hourly::VariableChoice>& variables);
};

class CHourlyEventLocatorDlg : public reports::CCriteriaDialog
{
public:
    CHourlyEventLocatorDlg(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    HourlyEventLocatorCUG* Grid() const { return m_grid; }
    CNumSpinCtrl* Hours() const { return PeriodSpin(); }
    // The buttons' work, for tests.
    void LoadDefaults() override;
    void SetAsDefault() override;
    bool RunOK() override; // true when the dialog may close

private:
    void ReloadVariables(int sortOrder) override;

    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    std::vector<hourly::VariableChoice> m_variables;
    HourlyEventLocatorCUG* m_grid = nullptr;
    int m_nHours = 1;
};

class CHourlyListingDialog : public CBaseDialog
{
public:
    CHourlyListingDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    wxListBox* AvailableList() const { return m_available; }
    wxListBox* SelectedList() const { return m_selected; }
    wxCheckBox* ExportBox() const { return m_export; }
    void MoveOver();
    bool RunOK(); // true when the dialog may close

private:
    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    wxRadioBox* m_dateFormat = nullptr;
    wxRadioBox* m_timeFormat = nullptr;
    wxCheckBox* m_reportHeader = nullptr;
    wxCheckBox* m_columnHeader = nullptr;
    wxCheckBox* m_dateStamp = nullptr;
    wxCheckBox* m_export = nullptr;
};
