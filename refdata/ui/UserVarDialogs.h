// "Manage User Variables" (the definitions grid with New and Delete) and "User Variables" (the
// browser of the working set's stored values: edit, sort, delete a range).
#pragma once

#include "gui/BaseDialog.h"
#include "refdata/UserVars.h"

#include <wx/grid.h>

#include <string>
#include <vector>

class CDatabase;

class CUserVarsDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_NEW = 1417,
        IDC_DELETE = 1418,
        IDC_GRID = 1039,
    };

    CUserVarsDialog(wxWindow* parent, CDatabase& db);

    void OnNew();
    // Deletes the current row's variable after the question; ask false skips it (tests).
    void OnDelete(bool ask = true);
    // Checks and saves; false (the dialog stays open) when a check failed.
    bool OnOK();

    wxGrid* Grid() const { return m_grid; }
    const std::vector<refdata::UserVarRow>& Rows() const { return m_rows; }

private:
    void ShowRows();
    void ReadGrid();

    CDatabase& m_db;
    std::vector<refdata::UserVarRow> m_rows;
    wxGrid* m_grid = nullptr;
};

class CUserBrowseDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_TRASH = 1401,
        IDC_GRID = 1039,
    };

    // condition: the WHERE text of the working set's rows of cvrUserVals.
    CUserBrowseDialog(wxWindow* parent, CDatabase& db, const std::string& condition);

    void OnDeleteRecords();
    // Deletes the range without the dialogs; false when nothing remains (the browser closes).
    bool DeleteRange(long first, long last);
    void SortBy(int col, bool descending);

    wxGrid* Grid() const { return m_grid; }
    refdata::CUserVarsDataSource& DataSource() { return m_source; }

private:
    void Reload();
    void OnCellChanging(wxGridEvent& event);

    CDatabase& m_db;
    refdata::CUserVarsDataSource m_source;
    wxGrid* m_grid = nullptr;
    int m_menuColumn = -1;
};
