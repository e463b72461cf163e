/*
 * Keeps the date only as the text in the box: Date, Problem and Read parse it afresh on each call,
 * and the calendar writes its choice back through SetDate. The popup reports days and keys to the
 * box through CCalendarOwner. OpenCalendar saves the text, which CloseCalendar puts back when the
 * choice is not kept.
 */
#include "gui/DateBox.h"

#include "db/ValueRules.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{

wxDateTime Today()
{
    return wxDateTime(platform::Get().Now()).GetDateOnly();
}

} // namespace

CDateBox::CDateBox(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxPanel(parent, id), m_label(label)
{
    // The sample is one digit longer than MM/DD/YYYY, which leaves some room beside a full date.
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                            wxSize(GetTextExtent("00/00/00000").GetWidth() + 16, -1));
    const int side = m_text->GetBestSize().GetHeight();
    m_button = new CCalendarDropButton(this,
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

    m_popup = new CCalendarPopup(this, this);
    m_text->Bind(wxEVT_KEY_DOWN, &CDateBox::OnTextKey, this);
}

CDateBox::~CDateBox()
{
    // The popup's pointer to this box is cleared before Dismiss, so it no longer refers to an
    // object being destroyed.
    if (CCalendarPopup* popup = Popup())
    {
        popup->m_owner = nullptr;
        if (popup->IsShown())
            popup->Dismiss();
    }
}

CCalendarPopup* CDateBox::Popup() const
{
    // Gives null once the popup window is gone, because the weak reference clears itself; callers
    // check for that.
    return dynamic_cast<CCalendarPopup*>(m_popup.get());
}

void CDateBox::SetDate(const wxDateTime& date)
{
    // wxDateTime counts months from 0, so March is 2 there and 3 in the text. ChangeValue sends no
    // text event.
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

// On failure `date` is left untouched. After Problem passes the text, Date parses it again, so the
// two rules must accept the same texts or this would return true with an invalid date.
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
    CCalendarPopup* popup = Popup();
    return popup ? popup->m_calendar : nullptr;
}

bool CDateBox::IsCalendarShown() const
{
    CCalendarPopup* popup = Popup();
    return popup && popup->IsShown();
}

void CDateBox::OpenCalendar()
{
    CCalendarPopup* popup = Popup();
    if (!popup || popup->IsShown())
        return;
    // The day the box holds, else today.
    wxDateTime day = Date();
    if (!day.IsValid())
        day = Today();
    popup->m_calendar->SetDate(day);
    m_textOnOpen = m_text->GetValue();
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    // The zero width lines the popup up with the box's left edge, and the height puts it below: a
    // box at y 100 and 24 high opens it at y 124.
    popup->Position(origin, wxSize(0, GetSize().GetHeight()));
    popup->Popup(popup->m_calendar);
}

void CDateBox::CloseCalendar(bool keep)
{
    CCalendarPopup* popup = Popup();
    if (!popup || !popup->IsShown())
        return;
    // Keeping needs no write here, since OnDayChosen has already put a chosen day into the text.
    if (!keep)
        m_text->ChangeValue(m_textOnOpen);
    popup->Dismiss();
    m_text->SetFocus();
    m_text->SetInsertionPointEnd();
}

void CDateBox::OnDayChosen(const wxDateTime& day)
{
    // An invalid day is dropped, as SetDate would empty the box for it.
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
    // Other keys go on to the text control, which would otherwise receive no typing.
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
