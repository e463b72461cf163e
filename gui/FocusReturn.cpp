#include "gui/FocusReturn.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>

namespace gui
{

namespace
{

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

class FocusOverModals : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        m_noted[dialog] = NoteFocus(dialog->GetParent());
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
    (void)hook;
}

std::function<void()> NoteFocus(wxWindow* over)
{
    wxWindow* focused = wxWindow::FindFocus();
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

} // namespace gui
