#include "gui/CalendarDropDown.h"

#include <wx/calctrl.h>
#include <wx/dcclient.h>
#include <wx/generic/calctrlg.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

CCalendarDropButton::CCalendarDropButton(wxWindow* parent, std::function<void()> press)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_press(std::move(press))
{
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CCalendarDropButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_press(); });
    // The second press of a double click comes as a double click alone.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_press(); });
}

void CCalendarDropButton::SetPressed(bool pressed)
{
    m_pressed = pressed;
    Refresh();
}

void CCalendarDropButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxRendererNative::Get().DrawComboBoxDropButton(this, dc, wxRect(GetClientSize()),
                                                   m_pressed ? int(wxCONTROL_PRESSED) : 0);
}

CCalendarPopup::CCalendarPopup(wxWindow* parent, CCalendarOwner* owner)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_owner(owner)
{
    // Month and year change by the arrows of the heading: no list or spin control of its own
    // inside the calendar.
    m_calendar = new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                           wxDefaultSize, wxCAL_SEQUENTIAL_MONTH_SELECTION);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_calendar, 1, wxEXPAND);
    SetSizerAndFit(sizer);

    // The handlers reach the owner through the popup, which forgets the owner before it goes.
    m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                     [this](wxCalendarEvent& event)
                     {
                         if (m_owner)
                             m_owner->OnDayChosen(event.GetDate());
                     });
    m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED,
                     [this](wxCalendarEvent& event)
                     {
                         if (!m_owner)
                             return;
                         m_owner->OnDayChosen(event.GetDate());
                         m_owner->CloseCalendar(true);
                     });
    // A click on a day chose it when the button went down; its release closes the calendar
    // (a click on the heading's arrows turns the month and leaves it open).
    m_calendar->Bind(wxEVT_LEFT_UP,
                     [this](wxMouseEvent& event)
                     {
                         event.Skip();
                         wxDateTime day;
                         if (m_owner &&
                             m_calendar->HitTest(event.GetPosition(), &day) == wxCAL_HITTEST_DAY &&
                             day.IsSameDate(m_calendar->GetDate()))
                             m_owner->CloseCalendar(true);
                     });
    for (const auto& type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN})
        m_calendar->Bind(type,
                         [this](wxKeyEvent& event)
                         {
                             if (m_owner)
                                 m_owner->OnCalendarKey(event);
                             else
                                 event.Skip();
                         });
}

void CCalendarPopup::OnDismiss()
{
    if (m_owner)
        m_owner->OnCalendarDismissed();
}
