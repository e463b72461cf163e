// "Custom Yearly Station Inits": the custom yearly initialisations of one station in a grid, with
// create, edit, delete and the switch that enables or disables all of them; and the create, edit
// and delete dialogs of one row.
#pragma once

#include "db/CustomInitSet.h"
#include "engine/StationOptions.h"

#include "gui/BaseDialog.h"
#include "gui/TypedFields.h"
#include <wx/grid.h>

#include <string>

class CNumSpinCtrl;
class wxCheckBox;
class CDateBox;

// The grid's data source on the list's record set: the rows are counted from the first when it
// binds; a cell read moves the set to its row, a cell write edits and updates that row.
class CCustomInitsDataSource : public wxGridTableBase
{
public:
    explicit CCustomInitsDataSource(CCustomInitSet* pSet);

    // Counts the rows again and tells the grid how many there are now.
    void Rebind();
    // Moves the set to a row; false outside 0..count - 1.
    bool MoveTo(int row);

    int GetNumberRows() override { return static_cast<int>(m_count); }
    int GetNumberCols() override { return kInitColumns; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;
    bool IsEmptyCell(int, int) override { return false; }

private:
    long Count();

    CCustomInitSet* m_pSet; // the dialog's caller's
    long m_count = 0;
    long m_current = -1; // the row the set is on
};

// The grid: Tab and Shift+Tab pass over the separator and wrap to the next or previous row;
// numeric cells are checked against their column's range when their edit ends.
class CustomInitsCUG : public wxGrid
{
public:
    CustomInitsCUG(wxWindow* parent, wxWindowID id);
    void Attach(CCustomInitsDataSource* source);
    void SizeColumns();

private:
    void OnTabbing(wxGridEvent& event);
    void OnChanging(wxGridEvent& event);
};

class CCustomInitsDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
        IDC_CREATE = 1501,
        IDC_EDIT = 1502,
        IDC_DELETE = 1503,
        IDC_ENABLED = 1505,
    };

    // The set is the caller's, on the station's rows; it stays open afterwards.
    CCustomInitsDialog(wxWindow* parent, const std::string& key, CCustomInitSet* pSet);

    CustomInitsCUG* Grid() const { return m_grid; }
    wxCheckBox* Switch() const { return m_enabled; }
    // The buttons' actions (tests call them without clicking).
    void OnCreate(wxCommandEvent&);
    void OnEdit(wxCommandEvent&);
    void OnDelete(wxCommandEvent&);
    void OnSwitch(wxCommandEvent&);
    void OnClose(wxCommandEvent&);

private:
    void Refresh();
    // The year in column 0 of the grid's current row; -1 without one.
    long SelectedYear() const;

    std::string m_key;
    CCustomInitSet* m_pSet;
    CustomInitsCUG* m_grid = nullptr;
    CCustomInitsDataSource* m_source = nullptr; // the grid's
    wxCheckBox* m_enabled = nullptr;
};

// The controls shared by the create and edit dialogs.
class CCustomInitFormDialog : public CBaseDialog
{
public:
    // The values the controls hold; false (the message shown) when a number field holds no
    // number within its bounds. A number field left as ShowValues showed it keeps the value it
    // was shown with (all its decimals); with keepShown, so does a date left as shown.
    bool ReadValues(CustomInitValues& values, bool keepShown) const;
    void ShowValues(const CustomInitValues& values);
    enum
    {
        IDC_FROM_YEAR = 1010,
        IDC_TO_YEAR = 1011,
    };
    CNumSpinCtrl* FromYear() const { return m_fromYear; }
    CNumSpinCtrl* ToYear() const { return m_toYear; }
    CNumSpinCtrl* Kbdi() const { return m_kbdi; }
    CNumSpinCtrl* Start1000() const { return m_fm1000; }
    CNumSpinCtrl* Ffmc() const { return m_ffmc; }
    CNumSpinCtrl* Dmc() const { return m_dmc; }
    CNumSpinCtrl* Dc() const { return m_dc; }

protected:
    CCustomInitFormDialog(wxWindow* parent, const wxString& title, const wxString& okLabel,
                          int minYear, int maxYear, int year, bool yearRange);

    // A year as typed: false (the message naming the field shown) for text that is no whole
    // number.
    bool ReadYear(const CNumSpinCtrl* spin, const char* label, int& year) const;

    CNumSpinCtrl* m_fromYear = nullptr;
    CNumSpinCtrl* m_toYear = nullptr; // create only
    CDateBox* m_green = nullptr;
    CDateBox* m_startUp = nullptr;
    CNumSpinCtrl* m_kbdi = nullptr;
    CNumSpinCtrl* m_fm1000 = nullptr;
    CNumSpinCtrl* m_ffmc = nullptr;
    CNumSpinCtrl* m_dmc = nullptr;
    CNumSpinCtrl* m_dc = nullptr;

private:
    // The number fields with their labels and bounds, and the values they were filled with.
    CTypedFields m_fields;
    CustomInitValues m_shownValues;
    // The texts the date boxes were filled with.
    wxString m_shownGreen, m_shownStartUp;
};

class CCustomInitCreateDialog : public CCustomInitFormDialog
{
public:
    // enabled: the state of the list's switch, which the new rows take.
    CCustomInitCreateDialog(wxWindow* parent, CDatabase* pDatabase, const std::string& key,
                            bool enabled);

private:
    void OnOK(wxCommandEvent&);

    CDatabase* m_pDatabase;
    std::string m_key;
    bool m_bEnabled;
};

class CCustomInitEditDialog : public CCustomInitFormDialog
{
public:
    // The set is positioned on the row to edit.
    CCustomInitEditDialog(wxWindow* parent, const std::string& key, CCustomInitSet* pSet);
    int ShowModal() override;

private:
    void OnOK(wxCommandEvent&);

    std::string m_key;
    CCustomInitSet* m_pSet;
};

class CCustomInitDeleteConfirmDialog : public CBaseDialog
{
public:
    CCustomInitDeleteConfirmDialog(wxWindow* parent, const std::string& key, long year,
                                   CCustomInitSet* pSet);
    void OnDelete(wxCommandEvent&);

private:
    std::string m_key;
    long m_year;
    CCustomInitSet* m_pSet;
};
