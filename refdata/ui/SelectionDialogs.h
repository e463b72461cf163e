// "Select a weather station..." and "Select SIG or Station", the pickers that other commands
// open to ask for a station or a group; and "Delete Records", which asks for a range of record
// numbers of a record set shown in a grid and deletes it when asked to.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class CDatabase;
class CListGrid;
class CNumSpinCtrl;
class CRecordset;
class wxCheckBox;

// Both pickers; withSigs adds every group after the stations.
class CSelPickerDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
        IDC_SHOW_ALL = 1500,
    };

    CSelPickerDialog(wxWindow* parent, CDatabase& db, bool withSigs);

    void FillList();
    void OnShowAll();
    void OnOK();

    // After OK: the station id, or "SIG - " and the group's name; empty when no row was current.
    const std::string& Key() const { return m_key; }
    CListGrid* Grid() const { return m_grid; }
    wxCheckBox* ShowAllBox() const { return m_showAllBox; }

private:
    CDatabase& m_db;
    bool m_bWithSigs;
    bool m_bShowAll = false;
    std::string m_key;
    CListGrid* m_grid = nullptr;
    wxCheckBox* m_showAllBox = nullptr;
};

class CSelStationDialog : public CSelPickerDialog
{
public:
    CSelStationDialog(wxWindow* parent, CDatabase& db);
};

class CSelSIGStationDialog : public CSelPickerDialog
{
public:
    CSelSIGStationDialog(wxWindow* parent, CDatabase& db);
};

class CDelRecsDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_START = 1427,
        IDC_END = 1428,
    };

    // set: the caller's open record set; count: its number of records; first: the record number
    // proposed (1-based); deleteRows: the dialog deletes the range itself on OK (and requeries
    // the set), else the caller deletes it.
    CDelRecsDialog(wxWindow* parent, CRecordset& set, long count, long first, bool deleteRows);

    void OnOK();

    // After OK: the confirmed range, its end clamped to the record count.
    long Start() const { return m_start; }
    long End() const { return m_end; }
    CNumSpinCtrl* StartSpin() const { return m_startSpin; }
    CNumSpinCtrl* EndSpin() const { return m_endSpin; }

private:
    CRecordset& m_set;
    long m_count;
    bool m_bDelete;
    long m_start = 0;
    long m_end = 0;
    CNumSpinCtrl* m_startSpin = nullptr;
    CNumSpinCtrl* m_endSpin = nullptr;
};
