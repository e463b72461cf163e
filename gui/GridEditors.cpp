#include "gui/GridEditors.h"

#include "platform/Platform.h"

#include <wx/combobox.h>
#include <wx/eventfilter.h>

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

wxString CListCellEditor::EntryNamed(const wxArrayString& choices, const wxString& text)
{
    const wxString typed = wxString(text).Trim(true).Trim(false);
    if (typed.empty())
        return {};
    for (const wxString& entry : choices)
        if (entry == typed)
            return entry;
    for (const wxString& entry : choices)
    {
        if (entry.CmpNoCase(typed) == 0)
            return entry;
        const int code = entry.Find(" - ");
        if (code > 0 && entry.Left(static_cast<std::size_t>(code)).CmpNoCase(typed) == 0)
            return entry;
    }
    return {};
}

bool CListCellEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                              wxString* newval)
{
    // A typed text that names an entry becomes that entry before it is stored.
    const wxString entry = EntryNamed(m_choices, Combo()->GetValue());
    if (!entry.empty() && entry != Combo()->GetValue())
        Combo()->SetValue(entry);
    return CTypedChoiceCellEditor::EndEdit(row, col, grid, oldval, newval);
}

namespace gui
{

namespace
{

void CheckListCell(wxGridEvent& event)
{
    event.Skip();
    auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
    if (!grid)
        return;
    wxGridCellEditor* editor = grid->GetCellEditor(event.GetRow(), event.GetCol());
    wxArrayString choices;
    bool listed = true;
    if (auto* list = dynamic_cast<CListCellEditor*>(editor))
    {
        choices = list->Choices();
        listed = !CListCellEditor::EntryNamed(choices, event.GetString()).empty();
    }
    if (editor)
        editor->DecRef();
    if (listed)
        return;
    event.Veto();
    wxString entries;
    constexpr std::size_t kNamed = 12;
    for (std::size_t i = 0; i < choices.size() && i < kNamed; ++i)
        entries << (i > 0 ? ", " : "") << choices[i];
    if (choices.size() > kNamed)
        entries << ", ...";
    wxString column = grid->GetColLabelValue(event.GetCol());
    column.Replace("\n", " ");
    const wxString typed = wxString(event.GetString()).Trim(true).Trim(false);
    const wxString message =
        typed.empty()
            ? column + " can not be blank: pick one of its list (" + entries + ")."
            : column + ": \"" + typed + "\" is not in its list; pick one of " + entries + ".";
    platform::ShowError(message.utf8_string());
}

} // namespace

void RefuseUnlistedText(wxGrid& grid)
{
    grid.Unbind(wxEVT_GRID_CELL_CHANGING, &CheckListCell);
    grid.Bind(wxEVT_GRID_CELL_CHANGING, &CheckListCell);
}

namespace
{

// The control of the editor of (row, col) goes when it is hidden and no edit uses it.
void DropHiddenEditor(wxGrid& grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.GetNumberRows() || col >= grid.GetNumberCols())
        return;
    wxGridCellEditor* editor = grid.GetCellEditor(row, col);
    if (!editor)
        return;
    wxWindow* control = editor->IsCreated() ? editor->GetWindow() : nullptr;
    if (control && !control->IsShown() && !control->IsBeingDeleted())
    {
        // The edit that may have begun on the same editor since (another cell of its column)
        // keeps it.
        wxGridCellEditor* current = nullptr;
        if (grid.IsCellEditControlEnabled())
            current = grid.GetCellEditor(grid.GetGridCursorRow(), grid.GetGridCursorCol());
        if (current != editor)
            editor->Destroy();
        if (current)
            current->DecRef();
    }
    editor->DecRef();
}

class HiddenEditorFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_GRID_EDITOR_HIDDEN)
            return Event_Skip;
        auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
        auto* cell = dynamic_cast<wxGridEvent*>(&event);
        if (grid && cell)
        {
            // After the grid has hidden the control (the event comes before), and never on a
            // grid that is gone: its pending calls go with it.
            const int row = cell->GetRow(), col = cell->GetCol();
            grid->CallAfter([grid, row, col] { DropHiddenEditor(*grid, row, col); });
        }
        return Event_Skip;
    }
};

} // namespace

void DropHiddenCellEditors()
{
    static HiddenEditorFilter* filter = nullptr;
    if (filter)
        return;
    filter = new HiddenEditorFilter;
    wxEvtHandler::AddFilter(filter);
}

} // namespace gui
