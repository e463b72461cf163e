// Reaching a window's controls the way the user does, through the events the toolkit sends, never
// by calling a handler: a menu command sent to the frame as its menu sends it, a button pressed by
// the id its window gave it, text typed into an edit and the edit left, a check box clicked, a grid
// cell's own editor shown, typed into and committed (or left with Escape). A control that is
// missing, or a command nobody handles, fails the test.
#pragma once

#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <utility>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace wxtest
{

// Sends the menu command `id` to the frame (or any window) as its menu does; whether a handler
// took it.
inline bool SendMenu(wxWindow* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    return frame->GetEventHandler()->ProcessEvent(event);
}

// Presses the button of `id` inside `window` (the window itself included) as a click does.
// False, with a test failure, when there is no such enabled button.
inline bool Click(wxWindow* window, int id)
{
    auto* button = dynamic_cast<wxButton*>(window->FindWindow(id));
    if (!button)
    {
        ADD_FAILURE() << "no button of id " << id;
        return false;
    }
    if (!button->IsEnabled())
    {
        ADD_FAILURE() << "button " << button->GetLabel() << " is disabled";
        return false;
    }
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    return true;
}

// The edit that takes what is typed into the control of `id` inside `window`: the control itself
// when it is a text control, else the first text control inside it (the edit box of an edit with
// spin arrows). Null, with a failure, when there is none.
inline wxTextCtrl* EditOf(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    if (!control)
    {
        ADD_FAILURE() << "no control of id " << id;
        return nullptr;
    }
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        return edit;
    for (wxWindow* child : control->GetChildren())
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            return edit;
    ADD_FAILURE() << "the control of id " << id << " takes no typed text";
    return nullptr;
}

// Sends a window the loss of focus that leaving it brings (where many windows check what was
// typed).
inline void LeaveControl(wxWindow* control)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, control->GetId());
    lost.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(lost);
}

// Types `text` into a text box key by key as the keyboard does, replacing what it showed: each
// character goes as the char hook (up to the box's dialog), a key-down and a character to the
// box, and the toolkit puts it into the box only when no handler (nor the box's validator) took
// one of them. A box that filters keystrokes is left without the characters it dropped.
inline void TypeKeys(wxTextCtrl* box, const wxString& text)
{
    box->Clear();
    for (const wxUniChar c : text)
    {
        const int code = static_cast<int>(c.GetValue());
        auto key = [&](wxEventType type)
        {
            wxKeyEvent event(type);
            event.m_keyCode = code;
            event.m_uniChar = static_cast<wxChar>(code);
            event.SetEventObject(box);
            return event;
        };
        wxKeyEvent hook = key(wxEVT_CHAR_HOOK);
        if (box->GetEventHandler()->ProcessEvent(hook) && !hook.IsNextEventAllowed())
            continue;
        wxKeyEvent down = key(wxEVT_KEY_DOWN);
        if (box->GetEventHandler()->ProcessEvent(down))
            continue;
        wxKeyEvent ch = key(wxEVT_CHAR);
        if (box->GetEventHandler()->ProcessEvent(ch))
            continue;
        box->WriteText(wxString(c));
    }
}

// Types `text` into the control of `id` inside `window` as the keyboard does, replacing what it
// showed, and with `leave` then leaves it. False (with a failure) when there is no such control.
inline bool TypeInto(wxWindow* window, int id, const wxString& text, bool leave = true)
{
    wxWindow* typed = nullptr;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window->FindWindow(id)))
    {
        spin->SetValue(text);
        typed = spin;
    }
    else if (wxTextCtrl* edit = EditOf(window, id))
    {
        edit->SetValue(text);
        typed = edit;
    }
    if (typed && leave)
        LeaveControl(typed);
    return typed != nullptr;
}

// Checks or clears the check box of `id` inside `window` as a click does.
inline bool SetCheck(wxWindow* window, int id, bool checked)
{
    auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(id));
    if (!box)
    {
        ADD_FAILURE() << "no check box of id " << id;
        return false;
    }
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
    return true;
}

// The text control of the cell editor now shown, or null.
inline wxWindow* ShownCellEditor(wxGrid* grid)
{
    if (!grid->IsCellEditControlShown())
        return nullptr;
    wxGridCellEditor* editor =
        grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
    wxWindow* control = editor ? editor->GetWindow() : nullptr;
    if (editor)
        editor->DecRef();
    return control;
}

// Moves the grid's cursor to the cell and shows its editor, as a double-click or F2 does. The
// editor control shown, or null (a read-only cell, or a grid that refused).
inline wxWindow* OpenCellEditor(wxGrid* grid, int row, int col)
{
    grid->SetFocus();
    grid->SetGridCursor(row, col);
    grid->MakeCellVisible(row, col);
    if (!grid->CanEnableCellControl())
        return nullptr;
    grid->EnableCellEditControl();
    return ShownCellEditor(grid);
}

// Replaces the text of a shown cell editor (a text or combo control) as typing does.
inline bool TypeIntoEditor(wxWindow* control, const wxString& text)
{
    if (auto* t = dynamic_cast<wxTextCtrl*>(control))
    {
        t->SetValue(text);
        return true;
    }
    if (auto* c = dynamic_cast<wxComboBox*>(control))
    {
        c->SetValue(text);
        return true;
    }
    ADD_FAILURE() << "the cell editor takes no typed text";
    return false;
}

// Sends a key press to a window as the keyboard does: first the char hook, which goes up to the
// window's dialog or frame (a dialog takes Escape there); unless that took the key, key-down,
// then char.
inline void PressKey(wxWindow* window, int key)
{
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = key;
    hook.SetEventObject(window);
    if (window->GetEventHandler()->ProcessEvent(hook) && !hook.IsNextEventAllowed())
        return;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetEventObject(window);
    if (!window->GetEventHandler()->ProcessEvent(down))
    {
        wxKeyEvent ch(wxEVT_CHAR);
        ch.m_keyCode = key;
        ch.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(ch);
    }
}

// Opens the cell's editor and types `text` into it: the editor's control, or null (with a
// failure) when the cell has no editor or the editor takes no typed text.
inline wxWindow* OpenCellAndType(wxGrid* grid, int row, int col, const wxString& text)
{
    wxWindow* control = OpenCellEditor(grid, row, col);
    if (!control)
    {
        ADD_FAILURE() << "no editor at row " << row << ", column " << col;
        return nullptr;
    }
    return TypeIntoEditor(control, text) ? control : nullptr;
}

// Opens the cell's editor, types `text` and commits it as leaving the cell does. False (with a
// failure) when the cell has no editor.
inline bool EditCell(wxGrid* grid, int row, int col, const wxString& text)
{
    if (!OpenCellAndType(grid, row, col, text))
        return false;
    grid->DisableCellEditControl();
    return true;
}

// Opens the cell's editor, types `text` and leaves the editor with Escape.
inline bool EditCellThenEscape(wxGrid* grid, int row, int col, const wxString& text)
{
    wxWindow* control = OpenCellAndType(grid, row, col, text);
    if (!control)
        return false;
    PressKey(control, WXK_ESCAPE);
    if (grid->IsCellEditControlEnabled())
        ADD_FAILURE() << "Escape left the editor open";
    return true;
}

// Opens the cell's editor and commits it as it was shown (leaving the cell without typing).
inline bool OpenAndLeaveCell(wxGrid* grid, int row, int col)
{
    if (!OpenCellEditor(grid, row, col))
    {
        ADD_FAILURE() << "no editor at row " << row << ", column " << col;
        return false;
    }
    grid->DisableCellEditControl();
    return true;
}

// Where the middle of a cell is in the grid's cell window that shows it (the cells of frozen
// columns or rows have windows of their own), in that window's client coordinates.
inline std::pair<wxWindow*, wxPoint> CellPoint(wxGrid* grid, int row, int col)
{
    const wxRect cell = grid->CellToRect(row, col);
    wxGridWindow* shows = grid->CellToGridWindow(row, col);
    const wxPoint at = grid->CalcGridWindowScrolledPosition(
                           wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2), shows) -
                       grid->GetGridWindowOffset(shows);
    wxWindow* window = grid->GetGridWindow();
    for (wxWindow* frozen : {grid->GetFrozenColGridWindow(), grid->GetFrozenRowGridWindow(),
                             grid->GetFrozenCornerGridWindow()})
        if (frozen && static_cast<const void*>(frozen) == static_cast<const void*>(shows))
            window = frozen;
    return {window, at};
}

// Moves the grid's cursor to another cell as a click on it does (a left button pressed and
// released over the cell in the cell window that shows it); a shown editor is committed on the
// way, as leaving its cell does.
inline void ClickCell(wxGrid* grid, int row, int col)
{
    grid->MakeCellVisible(row, col);
    const auto [window, at] = CellPoint(grid, row, col);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent click(type);
        click.SetPosition(at);
        click.SetEventObject(window);
        if (type == wxEVT_LEFT_DOWN)
            click.m_leftDown = true;
        window->GetEventHandler()->ProcessEvent(click);
    }
}

// Double-clicks the left button at `at` (client coordinates of the window) with the events the
// toolkit sends for it: press, release, double-click, release.
inline void DoubleClick(wxWindow* window, const wxPoint& at)
{
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
    {
        wxMouseEvent click(type);
        click.SetPosition(at);
        click.SetEventObject(window);
        click.m_leftDown = type != wxEVT_LEFT_UP;
        window->GetEventHandler()->ProcessEvent(click);
    }
}

// Opens the cell's editor, types `text` and commits it by clicking another cell. False (with a
// failure) when the cell has no editor.
inline bool EditCellThenClick(wxGrid* grid, int row, int col, const wxString& text, int toRow,
                              int toCol)
{
    if (!OpenCellAndType(grid, row, col, text))
        return false;
    ClickCell(grid, toRow, toCol);
    if (grid->IsCellEditControlEnabled())
        ADD_FAILURE() << "the click on another cell left the editor open";
    return true;
}

// The control of `id` inside `window` as the type it must be; null with a test failure when
// there is none of that type.
template <class Control> Control* Find(wxWindow* window, int id)
{
    auto* control = dynamic_cast<Control*>(window->FindWindow(id));
    if (!control)
        ADD_FAILURE() << "no control of id " << id << " of the expected kind";
    return control;
}

// Chooses the radio button of `id` inside `window` as a click on it does.
inline bool ChooseRadio(wxWindow* window, int id)
{
    auto* radio = Find<wxRadioButton>(window, id);
    if (!radio)
        return false;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
    return true;
}

// Chooses the entry of a drop-down list as a click on it does.
inline bool ChooseEntry(wxChoice* choice, const wxString& entry)
{
    const int at = choice->FindString(entry);
    if (at == wxNOT_FOUND)
    {
        ADD_FAILURE() << "no entry " << entry;
        return false;
    }
    choice->SetSelection(at);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(at);
    event.SetString(entry);
    choice->ProcessWindowEvent(event);
    return true;
}

// A click of the mouse on an item of a list box, with Ctrl held when `ctrl`: the pointer is
// moved over the item and the button pressed and released through the display, so that the
// toolkit's own list handles the click and sends its own selection event (what a click does to
// the selection around the handler is the toolkit's, which sent events alone cannot show).
// False (with a failure) when the item is not in view.
inline bool MouseClickListItem(wxListBox* list, const wxString& item, bool ctrl)
{
    const int at = list->FindString(item);
    if (at == wxNOT_FOUND)
    {
        ADD_FAILURE() << "no item " << item;
        return false;
    }
    // Scrolled into view, and the list at rest: the toolkit scrolls and lays rows out as it
    // draws, so the item is looked for after each drawn frame until it stays where it was.
    list->EnsureVisible(at);
    auto find = [list, at]
    {
        for (int y = 1; y < list->GetClientSize().y - 4; ++y)
            if (list->HitTest(wxPoint(8, y)) == at && list->HitTest(wxPoint(8, y + 4)) == at)
                return y + 2;
        return -1;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int y = -1;
    for (int last = -1; Settle(list);)
    {
        y = find();
        if (y >= 0 && y == last)
            break;
        last = y;
        y = -1;
        if (std::chrono::steady_clock::now() > until)
            break;
        list->EnsureVisible(at);
    }
    if (y < 0)
    {
        ADD_FAILURE() << "item " << item << " is not in view";
        return false;
    }
    // Two presses close together in time and place are a double-click to the toolkit, whatever
    // item lies there now: each click stands well apart from the one before it.
    static int across = 16;
    across = across == 16 ? 48 : 16;
    const wxPoint point = list->ClientToScreen(wxPoint(across, y));
    wxUIActionSimulator mouse;
    mouse.MouseMove(point);
    SyncDisplay();
    if (list->HitTest(list->ScreenToClient(wxGetMousePosition())) != at)
    {
        ADD_FAILURE() << "the pointer is not over item " << item;
        return false;
    }
    if (ctrl)
        mouse.KeyDown(WXK_CONTROL);
    mouse.MouseClick();
    SyncDisplay();
    if (ctrl)
        mouse.KeyUp(WXK_CONTROL);
    SyncDisplay();
    return true;
}

// Clicks the middle of a window through the display, as the user's click does (a button takes
// the focus and is pressed, a control takes the focus); the click's events are delivered before
// this returns. False, with a failure, when the window is not on the screen.
inline bool ClickOnScreen(wxWindow* window)
{
    if (!window || !window->IsShownOnScreen())
    {
        ADD_FAILURE() << "the window to click is not on the screen";
        return false;
    }
    const wxRect rect = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    SyncDisplay();
    mouse.MouseClick();
    SyncDisplay();
    return true;
}

// Whether the keyboard focus is in the top-level window.
inline bool FocusIn(const wxWindow& top)
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == &top;
}

// Gives the top-level window the keyboard as a click into it does: raised, where the display
// shows it, the pointer over it (without a window manager the keyboard goes to the window under
// the pointer); false when the focus never came into it.
inline bool TakeKeyboard(wxWindow& top)
{
    top.Raise();
    if (!Settle(&top))
        return false;
    wxUIActionSimulator().MouseMove(top.GetScreenRect().GetPosition() + wxPoint(8, 8));
    SyncDisplay();
    return PumpUntil([&] { return FocusIn(top); });
}

// The keyboard given to a modal dialog inside its run (TakeKeyboard); when the display gives it
// none, a failure and the dialog ended.
inline bool TakeKeyboardOrEnd(wxDialog& dialog)
{
    if (TakeKeyboard(dialog))
        return true;
    ADD_FAILURE() << "the virtual display gave the dialog no focus";
    dialog.EndModal(wxID_ABORT);
    return false;
}

// Escape pressed on the keyboard once the focus is in the modal dialog: whether it closed the
// dialog (when it did not, the dialog is ended).
inline bool EscapeCloses(wxDialog& dialog)
{
    PumpUntil([&] { return FocusIn(dialog); }, 3000);
    wxUIActionSimulator().Char(WXK_ESCAPE);
    const bool closed = PumpUntil([&] { return !dialog.IsShown(); }, 3000);
    if (!closed)
        dialog.EndModal(wxID_ABORT); // Escape did nothing
    return closed;
}

// Turns a book (property sheet, notebook) to its page of `label`, as a click on its tab does.
inline bool TurnToPage(wxBookCtrlBase* book, const wxString& label)
{
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == label)
        {
            book->SetSelection(i); // sends the page-changing and page-changed events
            return true;
        }
    ADD_FAILURE() << "no page " << label;
    return false;
}

} // namespace wxtest
