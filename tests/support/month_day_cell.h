// Reaching the calendar of a month/day cell editor (gui/MonthDayCellEditor.h) as the user does:
// the editor opened as the grid opens it, its button pressed by a click, a day clicked in its
// calendar, by the events those controls get from the mouse, or with `real` by the pointer moved
// and clicked through the display (the toolkit then moves the focus as a user's click does).
#pragma once

#include "tests/support/control_events.h"

#include "gui/MonthDayCellEditor.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

#include <vector>

namespace wxtest
{

// The month/day editor of the cell, or null (with a failure) when the cell has another one.
inline CMonthDayCellEditor* MonthDayEditor(wxGrid* grid, int row, int col)
{
    wxGridCellEditor* editor = grid->GetCellEditor(row, col);
    auto* monthDay = dynamic_cast<CMonthDayCellEditor*>(editor);
    if (editor)
        editor->DecRef(); // the column's attribute keeps it
    if (!monthDay)
        ADD_FAILURE() << "no month/day editor at row " << row << ", column " << col;
    return monthDay;
}

// The middle of the window on the screen.
inline wxPoint ScreenMiddle(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

// A click of the left button at `point` of the window: its own button-down and button-up events,
// or with `real` the pointer moved there on the display and clicked.
inline void ClickAt(wxWindow* window, const wxPoint& point, bool real)
{
    if (real)
    {
        // The window where the display shows it, the pointer there, then the click delivered.
        Settle(window);
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(point));
        SyncDisplay();
        mouse.MouseClick();
        SyncDisplay();
        return;
    }
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent click(type);
        click.SetPosition(point);
        click.m_leftDown = type == wxEVT_LEFT_DOWN;
        click.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(click);
    }
}

// A click on the button of the editor being shown.
inline void ClickDropButton(CMonthDayCellEditor* editor, bool real = false)
{
    wxWindow* button = editor->DropButton();
    const wxSize size = button->GetClientSize();
    ClickAt(button, wxPoint(size.x / 2, size.y / 2), real);
    Flush();
}

// Opens the cell's editor and its calendar by a click on the editor's button: the calendar shown,
// or null with a failure.
inline wxGenericCalendarCtrl* OpenCellCalendar(wxGrid* grid, int row, int col, bool real = false)
{
    CMonthDayCellEditor* editor = MonthDayEditor(grid, row, col);
    if (!editor || !OpenCellEditor(grid, row, col))
    {
        ADD_FAILURE() << "no editor opened at row " << row << ", column " << col;
        return nullptr;
    }
    ClickDropButton(editor, real);
    if (!editor->IsCalendarShown())
    {
        ADD_FAILURE() << "the button did not open the calendar";
        return nullptr;
    }
    return editor->Calendar();
}

// Where the day is in the calendar's window (the middle of its box), or (-1, -1) when the
// calendar does not show it.
inline wxPoint DayPoint(wxGenericCalendarCtrl* calendar, const wxDateTime& day)
{
    // (A hit test costs a date computation: the day is looked for down the columns of the week,
    // its own first, then its box measured across and down from where it was found.)
    const wxSize size = calendar->GetClientSize();
    auto isDay = [calendar, &day](int x, int y)
    {
        wxDateTime hit;
        return calendar->HitTest(wxPoint(x, y), &hit) == wxCAL_HITTEST_DAY && hit.IsSameDate(day);
    };
    // The day's column in a week from Sunday, then from Monday, then the others.
    const int sunday = day.GetWeekDay();
    std::vector<int> columns = {sunday, (sunday + 6) % 7};
    for (int column = 0; column < 7; ++column)
        if (column != columns[0] && column != columns[1])
            columns.push_back(column);
    for (int column : columns)
    {
        const int x = size.x * (2 * column + 1) / 14;
        for (int y = 0; y < size.y; y += 3)
        {
            if (!isDay(x, y))
                continue;
            int left = x, right = x, top = y, bottom = y;
            while (left > 0 && isDay(left - 1, y))
                --left;
            while (right + 1 < size.x && isDay(right + 1, y))
                ++right;
            while (top > 0 && isDay(x, top - 1))
                --top;
            while (bottom + 1 < size.y && isDay(x, bottom + 1))
                ++bottom;
            return wxPoint((left + right) / 2, (top + bottom) / 2);
        }
    }
    return wxPoint(-1, -1);
}

// Where the arrow of the calendar's heading that turns to the next or the previous month is, or
// (-1, -1).
inline wxPoint MonthArrowPoint(wxGenericCalendarCtrl* calendar, bool next)
{
    const wxCalendarHitTestResult wanted = next ? wxCAL_HITTEST_INCMONTH : wxCAL_HITTEST_DECMONTH;
    const wxSize size = calendar->GetClientSize();
    for (int y = 0; y < size.y / 3; y += 2)
        for (int x = 0; x < size.x; x += 2)
            if (calendar->HitTest(wxPoint(x, y)) == wanted)
                return wxPoint(x + 2, y + 2);
    return wxPoint(-1, -1);
}

// Clicks the day in the open calendar, after clicks on the arrows of its heading that turn to the
// day's month; false (with a failure) when the calendar cannot show it.
inline bool ClickDay(wxGenericCalendarCtrl* calendar, const wxDateTime& day, bool real = false)
{
    for (int turns = 0; turns < 12; ++turns)
    {
        const wxDateTime shown = calendar->GetDate();
        const int months = (day.GetYear() - shown.GetYear()) * 12 +
                           static_cast<int>(day.GetMonth()) - static_cast<int>(shown.GetMonth());
        if (months == 0)
            break;
        const wxPoint arrow = MonthArrowPoint(calendar, months > 0);
        if (arrow.x < 0)
            break;
        ClickAt(calendar, arrow, real);
        Flush();
    }
    const wxPoint point = DayPoint(calendar, day);
    if (point.x < 0)
    {
        ADD_FAILURE() << "the calendar does not show " << day.FormatISODate();
        return false;
    }
    ClickAt(calendar, point, real);
    Flush();
    return true;
}

} // namespace wxtest
