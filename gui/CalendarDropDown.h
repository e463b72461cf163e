// The calendar that a date box drops down, and the button that drops it: shared by the date box
// of dialogs and the month/day cell editor of grids.
//
// The popup's calendar tells its owner of a day chosen (a click or the arrow keys), closes on a
// double click or on the release of a click on a day (a click on the heading's arrows turns the
// month and leaves it open), and hands the owner the keys pressed in it. The owner forgets the
// popup's pointer to it (`m_owner = nullptr`) before it goes: a popup is deleted a while after it
// was asked to.
#pragma once

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/popupwin.h>
#include <wx/window.h>

#include <functional>

class wxGenericCalendarCtrl;

// What the calendar asks of the box that dropped it.
class CCalendarOwner
{
public:
    virtual void OnDayChosen(const wxDateTime& day) = 0;
    // Closes the calendar; unless `keep`, the box gets back the text it held when it opened.
    virtual void CloseCalendar(bool keep) = 0;
    virtual void OnCalendarKey(wxKeyEvent& event) = 0;
    // The calendar closed, also by a click outside it.
    virtual void OnCalendarDismissed() {}

protected:
    ~CCalendarOwner() = default;
};

// The button at the right of the box, drawn as the drop-down button of a combo box. It never
// takes the focus, which stays in the box; a press opens or closes the calendar.
class CCalendarDropButton : public wxWindow
{
public:
    CCalendarDropButton(wxWindow* parent, std::function<void()> press);
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    // Drawn pressed while the calendar is open.
    void SetPressed(bool pressed);

private:
    void OnPaint(wxPaintEvent&);

    std::function<void()> m_press;
    bool m_pressed = false;
};

// The calendar under the box: a click outside it closes it, as it closes any drop-down list.
class CCalendarPopup : public wxPopupTransientWindow
{
public:
    CCalendarPopup(wxWindow* parent, CCalendarOwner* owner);

    wxGenericCalendarCtrl* m_calendar;
    CCalendarOwner* m_owner;

protected:
    void OnDismiss() override;
};
