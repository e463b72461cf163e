#include "gui/DateBox.h"

#include "db/ValueRules.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <wx/calctrl.h>
#include <wx/dcclient.h>
#include <wx/generic/calctrlg.h>
#include <wx/popupwin.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{

// The button at the right of the box, drawn as the drop-down button of a combo box. It never
// takes the focus, which stays in the box; a press opens or closes the calendar.
class CDateDropButton : public wxWindow
{
public:
    CDateDropButton(wxWindow* parent, std::function<void()> press)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
          m_press(std::move(press))
    {
        SetCanFocus(false);
        Bind(wxEVT_PAINT,
             [this](wxPaintEvent&)
             {
                 wxPaintDC dc(this);
                 wxRendererNative::Get().DrawComboBoxDropButton(this, dc,
                                                                wxRect(GetClientSize()), 0);
             });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_press(); });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_press(); });
    }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    std::function<void()> m_press;
};

wxDateTime Today()
{
    return wxDateTime(platform::Get().Now()).GetDateOnly();
}

} // namespace

// The calendar under the box: a click outside it closes it, as it closes any drop-down list.
class CDateBoxPopup : public wxPopupTransientWindow
{
public:
    CDateBoxPopup(wxWindow* parent, CDateBox* owner)
        : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_owner(owner)
    {
        m_calendar = new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                               wxDefaultSize, wxCAL_SEQUENTIAL_MONTH_SELECTION);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_calendar, 1, wxEXPAND);
        SetSizerAndFit(sizer);
    }

    wxGenericCalendarCtrl* m_calendar;
    CDateBox* m_owner;
};

CDateBox::CDateBox(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxPanel(parent, id), m_label(label)
{
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                            wxSize(GetTextExtent("00/00/00000").GetWidth() + 16, -1));
    const int side = m_text->GetBestSize().GetHeight();
    m_button = new CDateDropButton(this,
                                   [this]
                                   {
                                       if (IsCalendarShown())
                                           CloseCalendar(true);
                                       else
                                           OpenCalendar();
                                   });
    m_button->SetMinSize(wxSize(side, side));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_button, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(sizer);

    auto* popup = new CDateBoxPopup(this, this);
    m_popup = popup;
    wxGenericCalendarCtrl* calendar = popup->m_calendar;
    calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                   [popup](wxCalendarEvent& event)
                   {
                       if (popup->m_owner)
                           popup->m_owner->OnDayChosen(event.GetDate());
                   });
    calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED,
                   [popup](wxCalendarEvent& event)
                   {
                       if (!popup->m_owner)
                           return;
                       popup->m_owner->OnDayChosen(event.GetDate());
                       popup->m_owner->CloseCalendar(true);
                   });
    // A click on a day chose it when the button went down; its release closes the calendar
    // (a click on the heading's arrows turns the month and leaves it open).
    calendar->Bind(wxEVT_LEFT_UP,
                   [popup](wxMouseEvent& event)
                   {
                       event.Skip();
                       wxDateTime day;
                       if (popup->m_owner &&
                           popup->m_calendar->HitTest(event.GetPosition(), &day) ==
                               wxCAL_HITTEST_DAY &&
                           day.IsSameDate(popup->m_calendar->GetDate()))
                           popup->m_owner->CloseCalendar(true);
                   });
    for (const auto& type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN})
        calendar->Bind(type,
                       [popup](wxKeyEvent& event)
                       {
                           if (popup->m_owner)
                               popup->m_owner->OnCalendarKey(event);
                           else
                               event.Skip();
                       });
    m_text->Bind(wxEVT_KEY_DOWN, &CDateBox::OnTextKey, this);
}

CDateBox::~CDateBox()
{
    if (CDateBoxPopup* popup = Popup())
    {
        popup->m_owner = nullptr;
        if (popup->IsShown())
            popup->Dismiss();
    }
}

CDateBoxPopup* CDateBox::Popup() const
{
    return dynamic_cast<CDateBoxPopup*>(m_popup.get());
}

void CDateBox::SetDate(const wxDateTime& date)
{
    m_text->ChangeValue(date.IsValid() ? wxString::FromUTF8(fieldtext::DateText(
                                             date.GetYear(), date.GetMonth() + 1, date.GetDay()))
                                       : wxString());
}

wxDateTime CDateBox::Date() const
{
    int year = 0, month = 0, day = 0;
    if (!fieldtext::Date(m_text->GetValue().utf8_string(), year, month, day))
        return wxDateTime();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                      static_cast<wxDateTime::Month>(month - 1), year);
}

std::string CDateBox::Problem() const
{
    int year = 0, month = 0, day = 0;
    return rules::ReadTypedDate(m_label.utf8_string(), m_text->GetValue().utf8_string(), year,
                                month, day);
}

bool CDateBox::Read(wxDateTime& date) const
{
    const std::string problem = Problem();
    if (!problem.empty())
    {
        platform::Get().Message(problem, "Corvath", platform::Buttons::Ok, platform::Icon::Error);
        m_text->SetFocus();
        m_text->SelectAll();
        return false;
    }
    date = Date();
    return true;
}

wxGenericCalendarCtrl* CDateBox::Calendar() const
{
    CDateBoxPopup* popup = Popup();
    return popup ? popup->m_calendar : nullptr;
}

bool CDateBox::IsCalendarShown() const
{
    CDateBoxPopup* popup = Popup();
    return popup && popup->IsShown();
}

void CDateBox::OpenCalendar()
{
    CDateBoxPopup* popup = Popup();
    if (!popup || popup->IsShown())
        return;
    // The day the box holds, else today.
    wxDateTime day = Date();
    if (!day.IsValid())
        day = Today();
    popup->m_calendar->SetDate(day);
    m_textOnOpen = m_text->GetValue();
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    popup->Position(origin, wxSize(0, GetSize().GetHeight()));
    popup->Popup(popup->m_calendar);
}

void CDateBox::CloseCalendar(bool keep)
{
    CDateBoxPopup* popup = Popup();
    if (!popup || !popup->IsShown())
        return;
    if (!keep)
        m_text->ChangeValue(m_textOnOpen);
    popup->Dismiss();
    m_text->SetFocus();
    m_text->SetInsertionPointEnd();
}

void CDateBox::OnDayChosen(const wxDateTime& day)
{
    if (day.IsValid())
        SetDate(day);
}

void CDateBox::OnTextKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F4 || (event.AltDown() && (key == WXK_DOWN || key == WXK_NUMPAD_DOWN)))
    {
        OpenCalendar();
        return;
    }
    event.Skip();
}

void CDateBox::OnCalendarKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        CloseCalendar(true);
        return;
    case WXK_ESCAPE:
        CloseCalendar(false);
        return;
    default:
        event.Skip();
    }
}
