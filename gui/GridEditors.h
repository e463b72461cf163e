// A cell editor shared by the grids of the workbench: the check-box cell that Escape leaves as it
// was. (The month-and-day cell's editor is gui/MonthDayCellEditor.h.)
#pragma once

#include <wx/grid.h>

// A check-box cell. A click, the space bar, "+" or "-" on the cell change it at once; F2 (or any
// other way of opening the cell) shows its box without changing it, and Escape then leaves the
// cell as it was stored, also after the box was ticked.
class CCheckCellEditor : public wxGridCellBoolEditor
{
public:
    wxGridActivationResult TryActivate(int row, int col, wxGrid* grid,
                                       const wxGridActivationSource& source) override;
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void Reset() override;
    wxGridCellEditor* Clone() const override { return new CCheckCellEditor; }

private:
    bool m_cancelled = false;
};
