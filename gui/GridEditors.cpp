#include "gui/GridEditors.h"

#include "gui/core/MonthDayText.h"
#include "platform/Platform.h"

#include <wx/calctrl.h>
#include <wx/datetime.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// ---- month and day ----

namespace
{
std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// The date a month and day stands for on the calendar: in this year, or in 2000 for 29 February
// of a common year.
wxDateTime CalendarDate(int month, int day)
{
    int year = wxDateTime::GetCurrentYear();
    if (month == 2 && day == 29 && !wxDateTime::IsLeapYear(year))
        year = 2000;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                      static_cast<wxDateTime::Month>(month - 1), year);
}
} // namespace

CMonthDayCellEditor::CMonthDayCellEditor(const wxString& label) : m_label(label) {}

void CMonthDayCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellTextEditor::Create(parent, id, evtHandler);
    // The calendar takes no focus from the cell's text: the edit stays open while a day is
    // picked.
    m_popup = new wxPopupWindow(parent, wxBORDER_SIMPLE);
    m_calendar = new wxCalendarCtrl(m_popup, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                    wxDefaultSize, wxCAL_SHOW_HOLIDAYS);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_calendar);
    m_popup->SetSizerAndFit(sizer);
    m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CMonthDayCellEditor::OnPicked, this);
    m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CMonthDayCellEditor::OnPickedAndDone, this);
}

void CMonthDayCellEditor::SetSize(const wxRect& rect)
{
    wxGridCellTextEditor::SetSize(rect);
    if (m_popup && GetWindow() && GetWindow()->GetParent())
        m_popup->Position(GetWindow()->GetParent()->ClientToScreen(rect.GetBottomLeft()),
                          wxSize(0, 0));
}

void CMonthDayCellEditor::Show(bool show, wxGridCellAttr* attr)
{
    wxGridCellTextEditor::Show(show, attr);
    if (m_popup && !show)
        m_popup->Hide();
}

void CMonthDayCellEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    m_grid = grid;
    wxGridCellTextEditor::BeginEdit(row, col, grid);
    int month = 0, day = 0;
    if (m_calendar)
    {
        m_calendar->SetDate(corvath::ReadMonthDay(Utf8(Text()->GetValue()), month, day)
                                ? CalendarDate(month, day)
                                : wxDateTime::Today());
        m_popup->Show();
    }
}

void CMonthDayCellEditor::OnPicked(wxCalendarEvent& event)
{
    const wxDateTime date = event.GetDate();
    if (date.IsValid() && Text())
    {
        Text()->ChangeValue(
            wxString::FromUTF8(corvath::MonthDayCellText(date.GetMonth() + 1, date.GetDay())));
        Text()->SelectAll();
    }
}

void CMonthDayCellEditor::OnPickedAndDone(wxCalendarEvent& event)
{
    OnPicked(event);
    if (wxGrid* grid = m_grid)
        grid->CallAfter(
            [grid]
            {
                if (grid->IsCellEditControlEnabled())
                    grid->DisableCellEditControl();
            });
}

bool CMonthDayCellEditor::EndEdit(int, int, const wxGrid*, const wxString& oldval, wxString* newval)
{
    if (m_popup)
        m_popup->Hide();
    const wxString typed = Text()->GetValue();
    if (typed == oldval)
        return false;
    int month = 0, day = 0;
    if (!corvath::ReadMonthDay(Utf8(typed), month, day))
    {
        platform::Get().Message(corvath::MonthDayProblem(Utf8(m_label), Utf8(typed)), "Corvath",
                                platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    int oldMonth = 0, oldDay = 0;
    if (corvath::ReadMonthDay(Utf8(oldval), oldMonth, oldDay) && oldMonth == month && oldDay == day)
        return false;
    m_value = wxString::FromUTF8(corvath::MonthDayCellText(month, day));
    if (newval)
        *newval = m_value;
    return true;
}

void CMonthDayCellEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, m_value);
}

void CMonthDayCellEditor::Destroy()
{
    if (m_popup)
        m_popup->Destroy();
    m_popup = nullptr;
    m_calendar = nullptr;
    wxGridCellTextEditor::Destroy();
}

wxGridCellEditor* CMonthDayCellEditor::Clone() const
{
    return new CMonthDayCellEditor(m_label);
}

// ---- check box ----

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
