// The dialogs of the season analyses: the six-row class grid, "Probability Analysis Report",
// "Persistence Probabilities", the seasonal severity list and summary and the daily listing's
// "Select Output Variables for Daily Listing". Each gathers and checks its input and hands the
// work to reports/SeasonCommands.h.
#pragma once

#include "gui/BaseDialog.h"
#include "reports/DailyListing.h"
#include "reports/SeasonClasses.h"

#include <wx/grid.h>

class CCorvathSet;
class CDatabase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioBox;
class wxRadioButton;
class CNumSpinCtrl;

// The class grid: columns "Class" (read-only 1..6), "Min" and "Max", one row per class.
class PProbCUG : public wxGrid
{
public:
    explicit PProbCUG(wxWindow* parent);

    // Shows the classes with two decimals (empty cells for a variable without classes).
    void ShowBins(const reports::SeasonClasses& classes);
    // The twelve cells as numbers (an empty cell reads as 0; thousands separators, currency
    // signs and blanks are ignored). Call Problem first: a cell that holds no number reads as 0.
    reports::SeasonClasses ReadBins() const;
    // The message for the first cell whose text is no number ("Class 2 Max: "abc" is not a
    // number."), or "".
    std::string Problem() const;
    bool CheckBins() const;
    // Whether any Min or Max cell holds text.
    bool HasEntries() const;

private:
    void OnTabbing(wxGridEvent& event);
};

// Fills a list with the climate-options rows in the program's sort order: the [Variable Name]
// with the variable id (VarID - 1) as item data. Database errors leave what was filled.
void FillVariableChoice(wxChoice* list, CDatabase& db);
// The VarID of the selected item, 0 when none.
int SelectedVarID(const wxChoice* list);

class CPAnalysisDialog : public CBaseDialog
{
public:
    CPAnalysisDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    wxChoice* List(int index) const { return index == 1 ? m_list1 : m_list2; }
    PProbCUG* Grid(int index) const { return index == 1 ? m_grid1 : m_grid2; }
    // OK: checks, runs and writes; true when the dialog may close.
    bool RunOK();
    void OnSelChange(int index);
    void OnSortOrder();

private:
    void SaveBins(int index);

    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    wxChoice* m_list1 = nullptr;
    wxChoice* m_list2 = nullptr;
    PProbCUG* m_grid1 = nullptr;
    PProbCUG* m_grid2 = nullptr;
    int m_nVarID1 = 0;
    int m_nVarID2 = 0;
};

class CPProbDialog : public CBaseDialog
{
public:
    CPProbDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    wxChoice* List() const { return m_list; }
    PProbCUG* Grid() const { return m_grid; }
    bool RunOK();
    void OnSelChange();
    void OnSortOrder();

private:
    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    wxChoice* m_list = nullptr;
    PProbCUG* m_grid = nullptr;
    int m_nLoadedVarID = 0; // the VarID whose classes the grid shows, 0 while none
};

class CSeverityDialog : public CBaseDialog
{
public:
    CSeverityDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet, bool summary);

    wxChoice* List() const { return m_list; }
    CNumSpinCtrl* Percentile() const { return m_percentile; }
    wxRadioButton* LessThan() const { return m_less; }
    bool RunOK();
    void OnSortOrder();

private:
    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    bool m_bSummary;
    wxChoice* m_list = nullptr;
    CNumSpinCtrl* m_percentile = nullptr; // read as typed by OK, a whole number from 1 to 100
    wxRadioButton* m_greater = nullptr;
    wxRadioButton* m_less = nullptr;
};

class CListingDialog : public CBaseDialog
{
public:
    CListingDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    wxListBox* Available() const { return m_available; }
    wxListBox* Selected() const { return m_selected; }
    wxCheckBox* ExportCheck() const { return m_export; }
    CNumSpinCtrl* LargeFireSize() const { return m_largeSize; }
    // The options as the controls hold them.
    reports::ListingOptions Options() const;
    void SetOptions(const reports::ListingOptions& options);

    void MoveOver();
    void MoveBack();
    void SelectAll();
    void RemoveAll();
    // Moves the selected Selected entry: -1 up, +1 down, -2 to the top, +2 to the bottom.
    void MoveSelected(int how);
    void OnCycleSortOrder();
    // OK: checks, records the listing's variables, options and saved run; true when the dialog
    // may close (the caller then runs the listing).
    bool RunOK();

private:
    void FillAvailable();

    CDatabase& m_db;
    CCorvathSet& m_workingSet;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    wxRadioBox* m_dateFormat = nullptr;
    wxRadioBox* m_timeFormat = nullptr;
    wxRadioBox* m_fireCause = nullptr;
    wxCheckBox* m_fires = nullptr;
    wxCheckBox* m_largeFires = nullptr;
    wxCheckBox* m_perClass = nullptr;
    wxCheckBox* m_acres = nullptr;
    CNumSpinCtrl* m_largeSize = nullptr; // read as typed by OK, a whole number from 1 to 10000
    long m_largeFireAcres = 5;           // as shown, then as OK read it
    wxCheckBox* m_reportHeader = nullptr;
    wxCheckBox* m_columnHeader = nullptr;
    wxCheckBox* m_stamp = nullptr;
    wxCheckBox* m_export = nullptr;
    wxCheckBox* m_station = nullptr;
};

namespace seasonui
{
// The commands of Weather > Season Reports, after the working-set form was checked and saved.
void ProbabilityAnalysis(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);
void PersistenceProbability(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);
void Severity(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet, bool summary);
void DailyListing(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

// The listing options of the program (kept from one listing to the next while it runs).
reports::ListingOptions LastListingOptions();
void KeepListingOptions(const reports::ListingOptions& options);
} // namespace seasonui
