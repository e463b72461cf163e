#include "gui/FocusReturn.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/mdi.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <iterator>
#include <map>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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

bool LiveFocusIn(wxWindow& scope);

void GiveFocusBack(const wxWeakRef<wxWindow>& focus, const wxWeakRef<wxWindow>& top)
{
    if (!top || top->IsBeingDeleted() || !top->IsShown())
        return;
    // A window that has the focus meanwhile (the field a refused value sends the user back to,
    // or a window opened since) keeps it.
    if (wxWindow* now = wxWindow::FindFocus())
    {
        wxWindow* nowTop = wxGetTopLevelParent(now);
        if (!now->IsBeingDeleted() && nowTop && !nowTop->IsBeingDeleted() && nowTop->IsShown() &&
            (nowTop != top.get() || LiveFocusIn(*nowTop)))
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

// The window, or one of its ancestors, is the window `scope`.
bool Inside(const wxWindow* window, const wxWindow* scope)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == scope)
            return true;
    return false;
}

// The document window (a tab of the main window) the window lies in, or null.
wxMDIChildFrame* DocumentWindowOf(wxWindow* window)
{
    for (wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(w))
            return child;
    return nullptr;
}

// The control that had the focus last inside each top-level window and each document window:
// where the keyboard goes back to when the window comes to the front again.
class LastFocusWithin
{
public:
    void Note(wxWindow* focused)
    {
        Prune();
        for (wxWindow* scope :
             {static_cast<wxWindow*>(DocumentWindowOf(focused)), wxGetTopLevelParent(focused)})
            if (scope && scope != focused)
                m_last[scope] = {scope, focused};
    }
    wxWindow* Of(wxWindow* scope)
    {
        Prune();
        const auto found = m_last.find(scope);
        return found == m_last.end() ? nullptr : found->second.second.get();
    }

private:
    void Prune()
    {
        for (auto it = m_last.begin(); it != m_last.end();)
            it = it->second.first ? std::next(it) : m_last.erase(it);
    }
    std::map<wxWindow*, std::pair<wxWeakRef<wxWindow>, wxWeakRef<wxWindow>>> m_last;
};

LastFocusWithin& LastWithin()
{
    static LastFocusWithin last;
    return last;
}

// Whether the display has made the top-level window the active one (the toolkit's own record of
// the active window lags behind the display's).
bool ActiveOnDisplay(wxWindow& top)
{
    if (!top.IsShown() || top.IsBeingDeleted())
        return false;
#ifdef __WXGTK__
    GtkWidget* widget = top.GetHandle();
    if (widget && GTK_IS_WINDOW(widget))
        return gtk_window_is_active(GTK_WINDOW(widget));
#endif
    auto* window = dynamic_cast<wxTopLevelWindow*>(&top);
    return window && window->IsActive();
}

// Whether the keyboard of the window `scope` lies on a live control: the focus of the program is
// in it, on a control that is enabled and on the screen, and the display's window around it holds
// a focused widget that takes keys. The toolkit forgets a widget's focus when the widget is
// disabled or hidden, also while its window is not the active one (a question over it), and
// then still names that control as focused: the keys of such a window go nowhere, Escape and the
// main window's keys included, until the user clicks into it.
bool LiveFocusIn(wxWindow& scope)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || focus->IsBeingDeleted() || !Inside(focus, &scope) || !focus->IsEnabled() ||
        !focus->IsShownOnScreen())
        return false;
    wxWindow* top = wxGetTopLevelParent(focus);
    if (!top)
        return false;
#ifdef __WXGTK__
    GtkWidget* widget = top->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return true;
    GtkWidget* held = gtk_window_get_focus(GTK_WINDOW(widget));
    GtkWidget* within = scope.GetHandle();
    return held && gtk_widget_is_sensitive(held) && gtk_widget_get_mapped(held) &&
           (!within || held == within || gtk_widget_is_ancestor(held, within));
#else
    return true;
#endif
}

// The window below `window` (itself included) that is to take the keyboard: the first one, depth
// first and the innermost, that is enabled, on the screen and accepts the focus (a grid's cells
// before the grid, a panel's controls before the panel); a book's row of tabs only when `books`
// (the controls of its page come first).
wxWindow* FirstToFocus(wxWindow* window, bool books)
{
    if (window->IsBeingDeleted() || !window->IsShownOnScreen() || !window->IsEnabled())
        return nullptr;
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            if (wxWindow* found = FirstToFocus(child, books))
                return found;
    const bool book = dynamic_cast<wxBookCtrlBase*>(window) != nullptr;
    return window->AcceptsFocus() && (books || !book) ? window : nullptr;
}

// Gives the keyboard of the window `scope` (a top-level window, or a document window) to a live
// control unless it has one: the control that had the focus there last, when it still takes
// it; else the control after it, as Tab would take the focus there (the Delete button that
// deleted the last row it could was disabled); else the first control that takes the focus;
// else the window itself.
void GiveLiveFocus(wxWindow& scope)
{
    // A window disabled under a modal one takes no keys until that one has closed, which gives
    // the focus back.
    if (!scope.IsEnabled() || LiveFocusIn(scope))
        return;
    wxWindow* last = LastWithin().Of(&scope);
    if (last && (last->IsBeingDeleted() || !Inside(last, &scope)))
        last = nullptr;
    if (last && last->IsEnabled() && last->IsShownOnScreen() && last->AcceptsFocus())
    {
        last->SetFocus();
        if (LiveFocusIn(scope))
            return;
    }
    if (last && last->GetParent() && last->GetParent()->IsShownOnScreen())
    {
        last->Navigate(wxNavigationKeyEvent::IsForward);
        if (LiveFocusIn(scope))
            return;
    }
    wxWindow* first = FirstToFocus(&scope, false);
    if (!first)
        first = FirstToFocus(&scope, true);
    if (first && first != &scope)
    {
        first->SetFocus();
        if (LiveFocusIn(scope))
            return;
    }
    scope.SetFocus();
}

// A window that came to the front: a top-level window the display made active, or a document
// window that became the main window's active one (opened, or its tab chosen). Once the
// toolkit has done what the activation brings, its keyboard lies on a live control.
void CameToFront(const wxWeakRef<wxWindow>& weak)
{
    wxWindow* window = weak.get();
    if (!window || window->IsBeingDeleted() || !window->IsShownOnScreen())
        return;
    // The row of the document windows' tabs, clicked, holds the keys of the window in front: its
    // keys go to the main window as the window's own do.
    const auto onTheTabs = [](wxMDIParentFrame& main)
    {
        wxWindow* tabs = main.GetClientWindow();
        return tabs && wxWindow::FindFocus() == tabs && LiveFocusIn(*tabs);
    };
    wxWindow* scope = window;
    if (auto* main = dynamic_cast<wxMDIParentFrame*>(window))
    {
        if (!ActiveOnDisplay(*main) || onTheTabs(*main))
            return;
        wxMDIChildFrame* active = main->GetActiveChild();
        if (!active || active->IsBeingDeleted() || !active->IsShownOnScreen())
            return;
        scope = active;
    }
    else if (auto* child = dynamic_cast<wxMDIChildFrame*>(window))
    {
        wxMDIParentFrame* main = child->GetMDIParent();
        if (!main || main->GetActiveChild() != child || onTheTabs(*main))
            return;
        // The user works in another window of the program (a dialog, an options sheet): the
        // document window takes the keyboard when the main window is active again.
        if (wxWindow* focus = wxWindow::FindFocus())
            if (wxWindow* top = wxGetTopLevelParent(focus);
                top && top != main && top->IsShown() && !top->IsBeingDeleted())
                return;
    }
    else if (!dynamic_cast<wxTopLevelWindow*>(window) || !ActiveOnDisplay(*window))
        return;
    GiveLiveFocus(*scope);
}

// Notes the window that gets the focus, hands the focus on from a control that was turned
// off while it held it, and gives a window that comes to the front a live control to take its
// keys.
class FocusWatch : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SET_FOCUS)
        {
            LastFocused() = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (LastFocused())
                LastWithin().Note(LastFocused());
            return Event_Skip;
        }
        if (event.GetEventType() == wxEVT_ACTIVATE && wxTheApp &&
            static_cast<wxActivateEvent&>(event).GetActive())
        {
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
                window && (window->IsTopLevel() || dynamic_cast<wxMDIChildFrame*>(window)))
            {
                const wxWeakRef<wxWindow> weak(window);
                wxTheApp->CallAfter([weak] { CameToFront(weak); });
            }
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
