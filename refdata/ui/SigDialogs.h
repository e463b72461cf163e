// "Special Interest Groups": the list of groups with New, Edit, Delete and Set Weights; "Special
// Interest Group Attributes", the editor of a group's name, description and member stations;
// and "Station Weights", the grid of the members' weights. The checks and writes are those of
// refdata/SigEditor.h.
#pragma once

#include "gui/BaseDialog.h"
#include "refdata/SigEditor.h"

#include <wx/grid.h>

#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class CListGrid;
class wxButton;
class wxListBox;
class wxTextCtrl;

class CSIGSDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
        IDC_EDIT = 1042,
        IDC_DELETE = 1046,
        IDC_NEW = 1049,
        IDC_SET_WEIGHTS = 1056,
        IDC_EXPORT = 1057,
    };

    CSIGSDialog(wxWindow* parent, CDatabase& db, CCorvathSet* workingSet);

    void FillList();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnSetWeights();

    CListGrid* Grid() const { return m_grid; }

private:
    // The name of the group in the current row; empty when there is none.
    std::string CurrentSig() const;

    CDatabase& m_db;
    CCorvathSet* m_pWorkingSet;
    CListGrid* m_grid = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_setWeights = nullptr;
};

class CSIGEditDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_INCLUDED = 1024,
        IDC_ADD = 1042,
        IDC_NAME = 1050,
        IDC_DESCRIPTION = 1051,
        IDC_AVAILABLE = 1052,
        IDC_REMOVE = 1055,
    };

    // Edits the group `sigName`, or adds a new one when addNew is set.
    CSIGEditDialog(wxWindow* parent, CDatabase& db, const std::string& sigName, bool addNew);

    void IncludeSelected();
    void ExcludeSelected();
    void OnOK();

    wxListBox* Available() const { return m_available; }
    wxListBox* Included() const { return m_included; }
    wxTextCtrl* NameEdit() const { return m_name; }
    wxTextCtrl* DescriptionEdit() const { return m_description; }
    std::string SigName() const;

private:
    static void Move(wxListBox* from, wxListBox* to);

    CDatabase& m_db;
    bool m_bAddNew;
    std::string m_sig;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxListBox* m_available = nullptr;
    wxListBox* m_included = nullptr;
};

// The weights grid: the members' ids as row headings, their weights in one column shown with
// two decimals; typing or a double click edits a weight, Tab and Shift+Tab step down and up
// the rows, wrapping at the ends.
class WeightsCUG : public wxGrid
{
public:
    WeightsCUG(wxWindow* parent, wxWindowID id);
    void SetMembers(const std::vector<refdata::MemberWeight>& members);
    // The weight cells' texts, an open editor's included.
    std::vector<std::string> Cells();

private:
    void OnTab(wxGridEvent& event);
};

class CWeightsDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
    };

    CWeightsDialog(wxWindow* parent, CDatabase& db, const std::string& sigName);

    void OnOK();
    WeightsCUG* Grid() const { return m_grid; }

private:
    CDatabase& m_db;
    std::vector<refdata::MemberWeight> m_members;
    WeightsCUG* m_grid = nullptr;
};
