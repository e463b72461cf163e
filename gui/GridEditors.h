// Cell editors shared by the grids of the workbench: the month-and-day cell, typed or picked from
// a calendar beside it, and the check-box cell that Escape leaves as it was.
#pragma once

#include <wx/calctrl.h>
#include <wx/grid.h>

class wxPopupWindow;

// A date cell that holds a month and day. The text is typed month first ("3/21", "03/21") or
// picked from the calendar shown under the cell while it is edited (a click picks the day, a
// double click picks it and ends the edit). A text that is no month and day is refused with a
// message that names the cell's column, and the cell keeps its date; a date equal to the one
// shown changes nothing. A new date is written into the cell as "MM/DD".
class CMonthDayCellEditor : public wxGridCellTextEditor
{
public:
    // `label` names the column in messages ("Greenup DOY").
    explicit CMonthDayCellEditor(const wxString& label);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void SetSize(const wxRect& rect) override;
    void Show(bool show, wxGridCellAttr* attr = nullptr) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Destroy() override;
    wxGridCellEditor* Clone() const override;

    // The calendar the day is picked from (null before the editor was first shown).
    wxCalendarCtrl* Calendar() const { return m_calendar; }

private:
    void OnPicked(wxCalendarEvent& event);
    void OnPickedAndDone(wxCalendarEvent& event);

    wxString m_label;
    wxString m_value;
    wxGrid* m_grid = nullptr;
    wxPopupWindow* m_popup = nullptr;
    wxCalendarCtrl* m_calendar = nullptr;
};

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
