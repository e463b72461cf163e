#include "gui/GridEditors.h"

#include <wx/combobox.h>

wxGridActivationResult CCheckCellEditor::TryActivate(int row, int col, wxGrid* grid,
                                                     const wxGridActivationSource& source)
{
    // The toolkit's check cell turns its value over whatever opened it, F2 too, and no Escape
    // can take that back.
    bool toggles = source.GetOrigin() == wxGridActivationSource::Mouse;
    if (source.GetOrigin() == wxGridActivationSource::Key)
    {
        const int key = source.GetKeyEvent().GetKeyCode();
        toggles = key == WXK_SPACE || key == '+' || key == '-';
    }
    if (!toggles)
        return wxGridActivationResult::DoEdit();
    return wxGridCellBoolEditor::TryActivate(row, col, grid, source);
}

void CCheckCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellBoolEditor::Create(parent, id, evtHandler);
}

void CCheckCellEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    m_cancelled = false;
    wxGridCellBoolEditor::BeginEdit(row, col, grid);
}

bool CCheckCellEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                               wxString* newval)
{
    // An edit left by Escape changes nothing, whatever the box shows by then.
    if (m_cancelled)
    {
        m_cancelled = false;
        return false;
    }
    return wxGridCellBoolEditor::EndEdit(row, col, grid, oldval, newval);
}

void CCheckCellEditor::Reset()
{
    m_cancelled = true;
    wxGridCellBoolEditor::Reset();
}

void CTypedChoiceCellEditor::StartingKey(wxKeyEvent& event)
{
    // The key that started the edit is typed over the cell's text, as in a text cell.
    const wxChar typed = event.GetUnicodeKey();
    if (typed == WXK_NONE || typed < WXK_SPACE || typed == WXK_DELETE)
    {
        event.Skip();
        return;
    }
    Combo()->SetValue(wxString(typed));
    Combo()->SetInsertionPointEnd();
}
