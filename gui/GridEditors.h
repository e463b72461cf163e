// Cell editors shared by the grids of the workbench: the check-box cell that Escape leaves as it
// was, and the list cell that also takes a typed entry. (The month-and-day cell's editor is
// gui/MonthDayCellEditor.h.)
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

// A list cell that takes typing as well as a pick from its list: the key that opened the cell is
// its first typed character (none is dropped), and any text typed goes to the grid, which checks
// it as the cell's change is about to be stored (wxEVT_GRID_CELL_CHANGING, vetoed with a message
// naming the column when the text is not a value the column can take).
class CTypedChoiceCellEditor : public wxGridCellChoiceEditor
{
public:
    explicit CTypedChoiceCellEditor(const wxArrayString& choices)
        : wxGridCellChoiceEditor(choices, true)
    {
    }
    void StartingKey(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override { return new CTypedChoiceCellEditor(*this); }
};
