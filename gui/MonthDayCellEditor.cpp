#include "gui/MonthDayCellEditor.h"

#include "gui/CalendarDropDown.h"
#include "gui/core/MonthDayText.h"
#include "platform/Platform.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{
wxDateTime Today()
{
    return wxDateTime(platform::Get().Now()).GetDateOnly();
}

bool IsOrIsIn(const wxWindow* window, const wxWindow* ancestor)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}
} // namespace

CMonthDayCellEditor::CMonthDayCellEditor(MonthDayReader read, RowYear year, wxString label)
    : m_read(std::move(read)), m_year(std::move(year)), m_label(std::move(label))
{
}

CMonthDayCellEditor::~CMonthDayCellEditor()
{
    DestroyCalendarAndButton();
}

wxGridCellEditor* CMonthDayCellEditor::Clone() const
{
    return new CMonthDayCellEditor(m_read, m_year, m_label);
}

void CMonthDayCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler)
{
    wxGridCellTextEditor::Create(parent, id, handler);
    auto* button = new CCalendarDropButton(parent,
                                           [this]
                                           {
                                               if (IsCalendarShown())
                                                   CloseCalendar(true);
                                               else
                                                   OpenCalendar();
                                           });
    button->Hide();
    m_button = button;
    // The calendar's handlers reach the editor through its popup, which forgets the editor before
    // it goes (a popup is deleted a while after it was asked to).
    m_popup = new CCalendarPopup(parent, this);

    // Ahead of the grid's own handling of the text box (bound handlers come before the table of
    // the grid's handler): keys that open and close the calendar, and the focus leaving the text
    // box, which closes the editor only when it went to a window that is not the editor's own.
    wxEvtHandler* text = handler ? handler : m_control;
    text->Bind(wxEVT_KEY_DOWN, &CMonthDayCellEditor::OnTextKey, this);
    text->Bind(wxEVT_CHAR_HOOK, &CMonthDayCellEditor::OnTextKey, this);
    text->Bind(wxEVT_KILL_FOCUS, &CMonthDayCellEditor::OnTextFocusLost, this);
}

void CMonthDayCellEditor::SetSize(const wxRect& rect)
{
    const int side = std::min(rect.height, rect.width / 2);
    wxRect box = rect;
    box.width -= side;
    wxGridCellTextEditor::SetSize(box);
    if (m_button)
        m_button->SetSize(rect.GetRight() - side + 1, rect.y, side, rect.height);
}

void CMonthDayCellEditor::Show(bool show, wxGridCellAttr* attr)
{
    if (!show && IsCalendarShown())
    {
        // (Closed without taking the focus back: the editor goes.)
        Popup()->Dismiss();
        if (CCalendarDropButton* button = Button())
            button->SetPressed(false);
    }
    wxGridCellTextEditor::Show(show, attr);
    if (m_button)
        m_button->Show(show);
}

void CMonthDayCellEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    m_grid = grid;
    m_row = row;
    m_startText = grid->GetTable()->GetValue(row, col);
    wxGridCellTextEditor::BeginEdit(row, col, grid);
}

bool CMonthDayCellEditor::EndEdit(int, int, const wxGrid*, const wxString& oldval,
                                  wxString* newval)
{
    const wxString text = Text()->GetValue();
    if (text == oldval)
        return false;
    int month = 0, day = 0, oldMonth = 0, oldDay = 0;
    const bool read = m_read(text.utf8_string(), month, day);
    if (!read && !m_label.empty())
    {
        platform::Get().Message(corvath::MonthDayProblem(m_label.utf8_string(), text.utf8_string()),
                                "Corvath", platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    // The day the cell held, written another way ("03/09" picked for a stored 3/9), is no change.
    if (read && m_read(oldval.utf8_string(), oldMonth, oldDay) && month == oldMonth &&
        day == oldDay)
        return false;
    m_value = m_label.empty() ? text : wxString::FromUTF8(corvath::MonthDayCellText(month, day));
    if (newval)
        *newval = m_value;
    return true;
}

void CMonthDayCellEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, m_value);
    m_value.clear();
}

void CMonthDayCellEditor::Destroy()
{
    DestroyCalendarAndButton();
    wxGridCellTextEditor::Destroy();
}

void CMonthDayCellEditor::DestroyCalendarAndButton()
{
    if (CCalendarPopup* popup = Popup())
    {
        popup->m_owner = nullptr;
        if (popup->IsShown())
            popup->Dismiss();
        popup->Destroy();
        m_popup = nullptr;
    }
    if (m_button)
    {
        m_button->Destroy();
        m_button = nullptr;
    }
}

void CMonthDayCellEditor::OpenCalendar()
{
    CCalendarPopup* popup = Popup();
    if (!popup || !m_control || !m_control->IsShown() || popup->IsShown())
        return;
    int year = m_year && m_grid ? m_year(*m_grid, m_row) : 0;
    if (year < 1 || year > 9999)
        year = Today().GetYear();
    // The day the text box holds, else the day the cell held, else today.
    int month = 0, day = 0;
    if (!m_read(Text()->GetValue().utf8_string(), month, day) &&
        !m_read(m_startText.utf8_string(), month, day))
    {
        const wxDateTime today = Today();
        month = today.GetMonth() + 1;
        day = today.GetDay();
    }
    // A grid without years shows 29 February in the leap year before this one.
    if (!m_year && month == 2 && day == 29)
        while (!wxDateTime::IsLeapYear(year) && year > 1)
            --year;
    const auto m = static_cast<wxDateTime::Month>(month - 1);
    day = std::min(day, static_cast<int>(wxDateTime::GetNumberOfDays(m, year)));

    wxGenericCalendarCtrl* calendar = popup->m_calendar;
    calendar->SetDateRange(wxDateTime(1, wxDateTime::Jan, year),
                           wxDateTime(31, wxDateTime::Dec, year));
    calendar->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), m, year));
    m_textOnOpen = Text()->GetValue();

    // Under the cell, or above it where the screen has no room below.
    const wxRect cell =
        m_button ? m_control->GetRect().Union(m_button->GetRect()) : m_control->GetRect();
    const wxPoint origin = m_control->GetParent()->ClientToScreen(cell.GetTopLeft());
    popup->Position(origin, wxSize(0, cell.height));
    popup->Popup(calendar);
    if (CCalendarDropButton* button = Button())
        button->SetPressed(true);
}

void CMonthDayCellEditor::CloseCalendar(bool keep)
{
    if (!IsCalendarShown())
        return;
    if (!keep)
        Text()->ChangeValue(m_textOnOpen);
    Popup()->Dismiss();
    OnCalendarDismissed();
}

bool CMonthDayCellEditor::IsCalendarShown() const
{
    return m_popup && m_popup->IsShown();
}

wxWindow* CMonthDayCellEditor::DropButton() const
{
    return m_button;
}

wxGenericCalendarCtrl* CMonthDayCellEditor::Calendar() const
{
    return Popup() ? Popup()->m_calendar : nullptr;
}

void CMonthDayCellEditor::OnCalendarDismissed()
{
    if (CCalendarDropButton* button = Button())
        button->SetPressed(false);
    if (m_control && m_control->IsShown())
    {
        Text()->SetFocus();
        Text()->SetInsertionPointEnd();
    }
}

void CMonthDayCellEditor::OnDayChosen(const wxDateTime& day)
{
    if (!m_control || !day.IsValid())
        return;
    Text()->ChangeValue(day.Format("%m/%d"));
    Text()->SetInsertionPointEnd();
}

void CMonthDayCellEditor::OnTextKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (IsCalendarShown())
    {
        // Keys that reach the text box while the calendar is open act as they do there.
        if (key == WXK_ESCAPE)
        {
            CloseCalendar(false);
            return;
        }
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        {
            CloseCalendar(true);
            return;
        }
        if (key == WXK_TAB)
            CloseCalendar(true);
    }
    else if (event.GetEventType() == wxEVT_KEY_DOWN &&
             ((key == WXK_DOWN && event.AltDown()) || key == WXK_F4))
    {
        OpenCalendar();
        return;
    }
    event.Skip();
}

void CMonthDayCellEditor::OnCalendarKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.GetEventType() == wxEVT_CHAR_HOOK)
    {
        // Escape closes the calendar alone, never the edit or the dialog around it.
        if (key == WXK_ESCAPE)
            CloseCalendar(false);
        else
            event.Skip();
        return;
    }
    switch (key)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        CloseCalendar(true);
        break;
    case WXK_TAB:
    {
        // Leaves the calendar with the day chosen and moves on from the cell as Tab in the text
        // box does.
        CloseCalendar(true);
        if (m_control && m_control->IsShown())
        {
            wxKeyEvent tab(event);
            tab.SetEventObject(m_control);
            m_control->GetEventHandler()->ProcessEvent(tab);
        }
        break;
    }
    default:
        event.Skip();
    }
}

void CMonthDayCellEditor::OnTextFocusLost(wxFocusEvent&)
{
    // Not passed on: the grid's handler would close the editor at once, also when the focus
    // went to the calendar. Where it went is known once the focus has moved.
    if (m_control)
        m_control->CallAfter([this] { CloseUnlessFocusIsOurs(); });
}

void CMonthDayCellEditor::CloseUnlessFocusIsOurs()
{
    if (!m_grid || !m_control || !m_control->IsShown() || IsCalendarShown())
        return;
    // Only a window of the program outside the editor closes it. While no window of the program
    // has the focus, the edit stays as it is: the calendar takes the input for a while when it
    // opens (and gives it back after it closed), and so does another program.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || IsOurs(focus))
        return;
    m_grid->DisableCellEditControl();
}

CCalendarDropButton* CMonthDayCellEditor::Button() const
{
    return static_cast<CCalendarDropButton*>(m_button.get());
}

CCalendarPopup* CMonthDayCellEditor::Popup() const
{
    return static_cast<CCalendarPopup*>(m_popup.get());
}

bool CMonthDayCellEditor::IsOurs(const wxWindow* window) const
{
    return window &&
           (window == m_control || window == m_button || (m_popup && IsOrIsIn(window, m_popup)));
}
