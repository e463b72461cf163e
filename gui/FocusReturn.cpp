#include "gui/FocusReturn.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>

namespace gui
{

namespace
{

// The window that got the focus last (the toolkit's own record of it is taken over by a window
// that gives the focus to a control of its own before it shows).
wxWeakRef<wxWindow>& LastFocused()
{
    static wxWeakRef<wxWindow> last;
    return last;
}

// The window with the focus below a window about to open over it: the window that has the focus,
// or, when that is already a control of the window opening (a dialog gives the focus to its
// first field as it is made), the window that had it last outside that window.
wxWindow* FocusBelow(const wxWindow* opening)
{
    wxWindow* focused = wxWindow::FindFocus();
    if (!opening || !focused || wxGetTopLevelParent(focused) != opening)
        return focused;
    wxWindow* last = LastFocused().get();
    if (last && !last->IsBeingDeleted() && wxGetTopLevelParent(last) != opening)
        return last;
    return nullptr;
}

// Notes the focus that is to come back once a window opened over it has closed (see NoteFocus).
std::function<void()> NoteFocusOf(wxWindow* focused, wxWindow* over);

void GiveFocusBack(const wxWeakRef<wxWindow>& focus, const wxWeakRef<wxWindow>& top)
{
    if (!top || top->IsBeingDeleted() || !top->IsShown())
        return;
    // A window that has the focus meanwhile (the field a refused value sends the user back to,
    // or a window opened since) keeps it.
    if (wxWindow* now = wxWindow::FindFocus())
    {
        wxWindow* nowTop = wxGetTopLevelParent(now);
        if (!now->IsBeingDeleted() && nowTop && !nowTop->IsBeingDeleted() && nowTop->IsShown())
            return;
    }
    if (auto* window = dynamic_cast<wxTopLevelWindow*>(top.get()))
        window->Raise();
    if (focus && !focus->IsBeingDeleted() && focus->IsShownOnScreen() && focus->IsEnabled())
    {
        focus->SetFocus();
        return;
    }
    // The window that had the focus was disabled meanwhile (the Delete button that deleted the
    // last row it could): the focus goes on to the control after it, as Tab would take it there;
    // a disabled window takes no focus, and the top-level window would hand it back to it.
    if (focus && !focus->IsBeingDeleted() && wxGetTopLevelParent(focus) == top.get())
    {
        focus->Navigate(wxNavigationKeyEvent::IsForward);
        if (wxWindow* now = wxWindow::FindFocus(); now && wxGetTopLevelParent(now) == top.get())
            return;
    }
    top->SetFocus();
}

// Whether the control itself was disabled or hidden (not the window around it: a window under a
// modal one, a page turned away).
bool TurnedOff(const wxWindow& control)
{
    return !control.IsThisEnabled() || !control.IsShown();
}

// A control that lost the focus by being disabled or hidden (its window left without a focused
// control by the toolkit): the focus goes on to the control after it, unless it went elsewhere
// meanwhile or the window around it is disabled or out of sight.
void GiveFocusOn(const wxWeakRef<wxWindow>& lost)
{
    if (!lost || lost->IsBeingDeleted() || !TurnedOff(*lost))
        return;
    wxWindow* parent = lost->GetParent();
    wxWindow* top = wxGetTopLevelParent(lost.get());
    if (!parent || !top || top->IsBeingDeleted() || !parent->IsShownOnScreen() ||
        !parent->IsEnabled())
        return;
    if (wxWindow* now = wxWindow::FindFocus(); now && wxGetTopLevelParent(now) == top)
        return;
    lost->Navigate(wxNavigationKeyEvent::IsForward);
    if (wxWindow* now = wxWindow::FindFocus(); now && wxGetTopLevelParent(now) == top)
        return;
    top->SetFocus();
}

// Notes the window that gets the focus, and hands the focus on from a control that was turned
// off while it held it.
class FocusWatch : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SET_FOCUS)
        {
            LastFocused() = dynamic_cast<wxWindow*>(event.GetEventObject());
            return Event_Skip;
        }
        if (event.GetEventType() != wxEVT_KILL_FOCUS || !wxTheApp)
            return Event_Skip;
        auto* lost = dynamic_cast<wxWindow*>(event.GetEventObject());
        // Only a focus that went nowhere: a move to another control is the user's or the
        // program's own.
        if (!lost || lost->IsTopLevel() || static_cast<wxFocusEvent&>(event).GetWindow())
            return Event_Skip;
        if (!TurnedOff(*lost))
            return Event_Skip;
        const wxWeakRef<wxWindow> weak(lost);
        wxTheApp->CallAfter([weak] { GiveFocusOn(weak); });
        return Event_Skip;
    }
};

class FocusOverModals : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        m_noted[dialog] = NoteFocusOf(FocusBelow(dialog), dialog->GetParent());
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto noted = m_noted.find(dialog);
        if (noted == m_noted.end())
            return;
        std::function<void()> back = std::move(noted->second);
        m_noted.erase(noted);
        back();
    }

private:
    // By dialog: a hook that shows no dialog at all (tests) gets no Exit.
    std::map<wxDialog*, std::function<void()>> m_noted;
};

} // namespace

void KeepFocusOverModals()
{
    // Made once and kept to the end: the toolkit's list of hooks outlives every static.
    static FocusOverModals* hook = []
    {
        auto* made = new FocusOverModals;
        made->Register();
        return made;
    }();
    static FocusWatch* filter = []
    {
        auto* made = new FocusWatch;
        wxEvtHandler::AddFilter(made);
        return made;
    }();
    (void)hook;
    (void)filter;
}

namespace
{

std::function<void()> NoteFocusOf(wxWindow* focused, wxWindow* over)
{
    wxWindow* below = focused ? focused : over;
    wxWeakRef<wxWindow> focus(focused);
    wxWeakRef<wxWindow> top(below ? wxGetTopLevelParent(below) : nullptr);
    return [focus, top]
    {
        if (!top || !wxTheApp)
            return;
        // Once the window over it has gone and the windows below it are enabled again.
        wxTheApp->CallAfter([focus, top] { GiveFocusBack(focus, top); });
    };
}

} // namespace

std::function<void()> NoteFocus(wxWindow* over)
{
    return NoteFocusOf(wxWindow::FindFocus(), over);
}

} // namespace gui
