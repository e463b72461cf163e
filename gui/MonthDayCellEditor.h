// A grid cell editor for a day of the year written as month/day, for the date cells of any grid.
//
// The cell's text box takes a day typed as the grid reads it; the button at its right (or Alt+Down
// or F4 in the text box) opens a calendar of the row's year under the cell. A day chosen in the
// calendar (a click on the day, arrow keys, Enter) is written into the text box as "%m/%d"; a
// click on a day, a double click or Enter closes the calendar, Escape closes it and puts back the
// text it opened on. What the text box then holds is committed as a typed day is, by Enter, Tab or
// a click elsewhere, and Escape drops it. The editor stays open while the focus moves among its
// own text box, button and calendar; a day that reads as the one the cell held changes nothing.
//
// Made with the column's label, the editor checks the day itself: a text that is no month and day
// is refused with a message naming the column and the cell keeps its date; a new day is written
// into the cell as "MM/DD". Made without, the text goes to the grid's table as it is, for the
// table's own check.
#pragma once

#include "gui/CalendarDropDown.h"

#include <wx/grid.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

class wxGenericCalendarCtrl;

class CMonthDayCellEditor : public wxGridCellTextEditor, private CCalendarOwner
{
public:
    // The grid's rule for a day typed as month/day: false when the text holds none.
    using MonthDayReader = std::function<bool(const std::string& text, int& month, int& day)>;
    // The year whose calendar a row's cell opens on (its weekdays and its 29 February); a value
    // outside 1..9999 means the current year.
    using RowYear = std::function<int(const wxGrid& grid, int row)>;

    explicit CMonthDayCellEditor(MonthDayReader read, RowYear year = {}, wxString label = {});

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override;
    void SetSize(const wxRect& rect) override;
    void Show(bool show, wxGridCellAttr* attr = nullptr) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Destroy() override;
    wxGridCellEditor* Clone() const override;

    // Opens the calendar under the cell being edited, on the day its text box holds (else the
    // day the cell held, else today) in the row's year.
    void OpenCalendar();
    // Closes the calendar; unless `keep`, the text box gets back the text it held when the
    // calendar opened.
    void CloseCalendar(bool keep) override;
    bool IsCalendarShown() const;

    // The button that opens the calendar, and the calendar (null before Create).
    wxWindow* DropButton() const;
    wxGenericCalendarCtrl* Calendar() const;

protected:
    ~CMonthDayCellEditor() override; // DecRef deletes it

private:
    void OnCalendarDismissed() override;
    void OnDayChosen(const wxDateTime& day) override;
    void OnTextKey(wxKeyEvent& event);
    void OnCalendarKey(wxKeyEvent& event) override;
    void OnTextFocusLost(wxFocusEvent& event);
    // Closes the editor, committing it as leaving the cell does, when the focus went to a window
    // that is not its own.
    void CloseUnlessFocusIsOurs();
    bool IsOurs(const wxWindow* window) const;
    void DestroyCalendarAndButton();
    // Null once the grid's window that holds them is gone.
    CCalendarDropButton* Button() const;
    CCalendarPopup* Popup() const;

    MonthDayReader m_read;
    RowYear m_year;
    wxString m_label; // the column, when the editor checks the day itself
    wxString m_value; // the text an ended edit writes
    wxWeakRef<wxWindow> m_button; // a CCalendarDropButton
    wxWeakRef<wxWindow> m_popup;  // a CCalendarPopup
    wxGrid* m_grid = nullptr;     // of the edit under way
    int m_row = -1;
    wxString m_startText;  // the cell's text when the edit began
    wxString m_textOnOpen; // the text box's text when the calendar opened
};
