// The pocket-card dialogs: "Pocket Card" edits the card settings of the working set's station
// or SIG and, on OK, records the saved run and stores the settings; "Graph Background" edits the
// heights of the three background bands; "Select a Fire" lists the fires of the working set's
// fire associations for the card's fire grid.
#pragma once

#include "gui/BaseDialog.h"
#include "gui/TypedFields.h"
#include "projections/PocketCardSettings.h"

#include <vector>

class CCorvathSet;
class CDatabase;
class CPocketCardSet;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxRadioButton;
class wxListCtrl;
class CNumSpinCtrl;
class wxTextCtrl;

class CPocketCardDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_BROWSE = 1038,
        IDC_GRAPH_BACKGROUND = 1312,
    };
    // `lastDataYear`: the last year of data the working-set view offers (0 when opened from
    // elsewhere); `recordRun`: false when opened from a window that shows a saved run already.
    CPocketCardDialog(wxWindow* parent, CCorvathSet& workingSet, CPocketCardSet& settings,
                      int lastDataYear = 0, bool recordRun = true);

    // After OK: the 0-based id of the chosen variable and whether the current year is wanted.
    int VariableId() const { return m_nVariableId; }
    bool YearToDate() const { return m_bYearToDate; }
    // Locks the index list on the variable a window shows (the list is disabled). The settings
    // row then keeps its stored variable: the window shows its own one whatever the row holds.
    void LockVariable(int variableId);

    // The values of the controls (what OK checks and stores).
    PocketCardForm ReadForm() const;
    // The fire grid's row `row` (0..2): name and date text.
    void SetFireRow(int row, const std::string& name, const COleDateTime& date);
    wxString FireName(int row) const;
    wxString FireDate(int row) const;
    // OK's checks and saving; true when the dialog may close.
    bool Apply();

    // Controls, for tests.
    wxTextCtrl* AreaCtrl() const { return m_area; }
    wxTextCtrl* AgencyCtrl() const { return m_agency; }
    wxChoice* IndexCtrl() const { return m_index; }
    wxChoice* ExtraCtrl() const { return m_extra; }
    wxCheckBox* YearToDateCtrl() const { return m_yearToDate; }
    CNumSpinCtrl* PercentileCtrl() const { return m_percentile; }
    // The number fields: text boxes with arrows that show the stored values as they are.
    CNumSpinCtrl *m_percentile = nullptr, *m_year1 = nullptr, *m_year2 = nullptr;
    CNumSpinCtrl *m_wind = nullptr, *m_rh = nullptr, *m_temp = nullptr;
    CNumSpinCtrl* m_extraValue = nullptr;
    wxGrid* FireGrid() const { return m_grid; }

    void OnBrowse();
    void OnGraphBackground();
    void OnCycleSortOrder();
    // The grid's Find (column 2) and Clear (column 3) cells of a row.
    void OnFindOrClear(int row, int column);

private:
    void FillVariables(const std::string& index, const std::string& extra, bool emptyFirst);
    // The fire dates the user typed, each by the date rule: false, with a message naming the
    // fire's date, when one is no date (an empty row is no fire and needs none).
    bool CheckFireDates();
    void OnOK(wxCommandEvent& event);

    CCorvathSet& m_workingSet;
    CPocketCardSet& m_settings;
    CDatabase& m_db;
    int m_nLastDataYear = 0;
    bool m_bRecordRun = true;
    int m_nVariableId = -1;
    bool m_bYearToDate = false;
    std::vector<CardVariable> m_variables;
    std::string m_storedIndex;
    bool m_bVariableLocked = false;
    std::string m_storedExtra;
    CTypedFields m_fields;
    PocketCardForm m_stored; // the settings row as read
    PocketCardForm m_shown;  // the controls as the dialog opened
    std::pair<wxString, wxString> m_shownFires[3];

    wxTextCtrl* m_area = nullptr;
    wxTextCtrl* m_bitmap = nullptr;
    wxChoice* m_index = nullptr;
    wxCheckBox* m_yearToDate = nullptr;
    wxGrid* m_grid = nullptr;
    wxTextCtrl* m_lines[3] = {nullptr, nullptr, nullptr};
    wxChoice* m_extra = nullptr;
    wxTextCtrl* m_past = nullptr;
    wxCheckBox* m_nwcg = nullptr;
    wxTextCtrl* m_agency = nullptr;
};

// "Graph Background": the red, yellow and green band percentages of the settings row, stored
// when OK finds them each within 0..100 and adding up to 100.
class CPcBgDiaolg : public CBaseDialog
{
public:
    CPcBgDiaolg(wxWindow* parent, CPocketCardSet& settings);
    wxTextCtrl* RedCtrl() const { return m_red; }
    wxTextCtrl* YellowCtrl() const { return m_yellow; }
    wxTextCtrl* GreenCtrl() const { return m_green; }
    // OK's check and saving; true when the dialog may close.
    bool Apply();

private:
    CPocketCardSet& m_settings;
    wxTextCtrl* m_red = nullptr;
    wxTextCtrl* m_yellow = nullptr;
    wxTextCtrl* m_green = nullptr;
};

// "Select a Fire": the fires of the open record set in the chosen order; a click on a row picks
// that fire and closes the dialog.
class CFireSelDialog : public CBaseDialog
{
public:
    CFireSelDialog(wxWindow* parent, CFireEditSet& fires);
    // -1 until a fire is clicked.
    int SelectedRow() const { return m_nSelectedRow; }
    // The chosen fire (valid after a click).
    const std::string& SelectedName() const { return m_name; }
    const COleDateTime& SelectedDate() const { return m_date; }
    // Sorts by 0 discovery date, 1 name, 2 acres (largest first) and lists again.
    void SortBy(int order);
    // Picks row `row` of the list as a click does.
    void Pick(int row);
    wxListCtrl* List() const { return m_list; }

private:
    void Fill();

    CFireEditSet& m_fires;
    int m_nSelectedRow = -1;
    std::string m_name;
    COleDateTime m_date;
    wxListCtrl* m_list = nullptr;
    wxRadioButton* m_byDate = nullptr;
    wxRadioButton* m_byName = nullptr;
    wxRadioButton* m_byAcres = nullptr;
};
