// Cell editors shared by the grids of the workbench: the check-box cell that Escape leaves as it
// was, the list cell that also takes a typed entry, and the list cell that takes only its list's
// entries, picked or typed. (The month-and-day cell's editor is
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

// A list cell that takes only its list's entries. A pick stores the entry; a typed text that names
// an entry (the entry itself, in any case and without the blanks around it, or the code before an
// entry's " - ", as "g" for "G - Short-Needle (Heavy Dead)") stores that entry; any other typed
// text is refused by the grid with a message naming the column and the text (RefuseUnlistedText),
// and the cell keeps what it held. Nothing typed is dropped without a word.
class CListCellEditor : public CTypedChoiceCellEditor
{
public:
    explicit CListCellEditor(const wxArrayString& choices) : CTypedChoiceCellEditor(choices) {}
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    wxGridCellEditor* Clone() const override { return new CListCellEditor(m_choices); }
    const wxArrayString& Choices() const { return m_choices; }
    // The entry of `choices` that `text` names; empty when it names none.
    static wxString EntryNamed(const wxArrayString& choices, const wxString& text);
};

namespace gui
{
// Makes the grid refuse a text stored into one of its CListCellEditor cells that names no entry
// of the cell's list (wxEVT_GRID_CELL_CHANGING vetoed, with a message naming the column, the text
// and the entries). Calling it again for the same grid changes nothing.
void RefuseUnlistedText(wxGrid& grid);

// From the first call on, in every grid of the program, the control of a cell's editor goes
// (the editor makes it again when the cell is next opened) once the editor is hidden and the
// events of the moment are done. The toolkit moves every child of a grid's window when the grid
// scrolls, and one that is hidden, as an editor's control is between two edits, makes it print
// a critical warning on the terminal at each move.
void DropHiddenCellEditors();
} // namespace gui
