// The cause-code editors of Options > Statistical Cause Codes: "Statistical Cause Codes - ORVA"
// and "Cause Codes - DOI". The standard codes are shown read-only; the user's own codes are
// added with New, edited in the grid and removed with Delete, each change stored at once.
#pragma once

#include "fires/CauseCodes.h"
#include "gui/BaseDialog.h"

#include <memory>

class wxGrid;

class CCauseCodeDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_NEW = 1542,
        IDC_DELETE = 1528,
    };
    // The record set is open and stays the caller's.
    CCauseCodeDialog(wxWindow* parent, fires::CauseCodeTable::Kind kind, CRecordset* set);
    ~CCauseCodeDialog() override;

    wxGrid* Grid() const { return m_grid; }
    fires::CauseCodeTable& Table() { return m_table; }
    void OnNew();
    void OnDelete();
    // Reloads the grid from the table.
    void Reload();

private:
    void SizeColumns();
    // Delete is enabled on a code of the user's own (the standard codes stay).
    void EnableDelete(int row);
    fires::CauseCodeTable m_table;
    wxGrid* m_grid = nullptr;
};

class CStatCauseDialog : public CCauseCodeDialog
{
public:
    CStatCauseDialog(wxWindow* parent, fires::CStatCauseSet* set)
        : CCauseCodeDialog(parent, fires::CauseCodeTable::Kind::Orva, set)
    {
    }
};

class CDOICauseDialog : public CCauseCodeDialog
{
public:
    CDOICauseDialog(wxWindow* parent, CRecordset* set)
        : CCauseCodeDialog(parent, fires::CauseCodeTable::Kind::Doi, set)
    {
    }
};

namespace firesui
{
// Options > Statistical Cause Codes > ORVA Codes and DOI Codes on a database.
void EditStatisticalCauses(wxWindow* parent, CDatabase& db);
void EditDOICauses(wxWindow* parent, CDatabase& db);
} // namespace firesui
