// A box for a full date: typed as MM/DD/YYYY, or picked in a calendar that the button at its
// right (or Alt+Down or F4 in the box) opens under it. A day chosen in the calendar (a click on the
// day, a double click, or the arrow keys and Enter) is written into the box as "MM/DD/YYYY";
// Escape closes the calendar and puts back the text it opened on.
//
// The box never replaces what was typed: a text that is no date stays as typed until the dialog
// takes the value, when Read refuses it by the date rule (fieldtext::Date) with a message that
// names the field. (The toolkit's own date picker put its last date back without a word.)
#pragma once

#include "gui/CalendarDropDown.h"

#include <wx/datetime.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <string>

class wxGenericCalendarCtrl;
class wxTextCtrl;

class CDateBox : public wxPanel, private CCalendarOwner
{
public:
    // `label` names the field in messages ("Start Date").
    CDateBox(wxWindow* parent, wxWindowID id, const wxString& label);
    ~CDateBox() override;

    // Shows the date as "MM/DD/YYYY" (an invalid date: an empty box).
    void SetDate(const wxDateTime& date);
    // The date the box holds by the date rule, or an invalid date; no message.
    wxDateTime Date() const;
    // Reads the box by the date rule: true with the date; false when it holds none, after the
    // message naming the field was shown and the box took the focus.
    bool Read(wxDateTime& date) const;
    // The message for the text the box holds, or "" when it is a date.
    std::string Problem() const;

    wxTextCtrl* Text() const { return m_text; }
    wxWindow* DropButton() const { return m_button; }
    void OpenCalendar();
    // Closes the calendar; unless `keep`, the box gets back the text it held when it opened.
    void CloseCalendar(bool keep) override;
    bool IsCalendarShown() const;
    wxGenericCalendarCtrl* Calendar() const;

private:
    void OnDayChosen(const wxDateTime& day) override;
    void OnTextKey(wxKeyEvent& event);
    void OnCalendarKey(wxKeyEvent& event) override;
    CCalendarPopup* Popup() const;

    wxString m_label;
    wxTextCtrl* m_text = nullptr;
    wxWindow* m_button = nullptr;
    wxWeakRef<wxWindow> m_popup; // a CCalendarPopup
    wxString m_textOnOpen;
};
