// Commands that act on a chosen row of a list: enabled while there is one, disabled otherwise,
// so that no button or menu item of a window stands ready to do nothing.
//
// A control disabled while it holds the focus (the Delete button that deleted the last row of the
// user's own) loses it for good, and its dialog is left without a focused window: no key reaches
// it, and Escape no longer closes it until the user clicks into it. Such a control first hands the
// focus on to the next control of its window.
#pragma once

#include <wx/window.h>

#include <initializer_list>

namespace gui
{

// Enables or disables one control; one that is disabled while it holds the focus first passes
// the focus on to the next control that takes it (or to its top-level window).
inline void EnableKeepingFocus(wxWindow* control, bool enable)
{
    if (!control)
        return;
    if (!enable && control->IsEnabled() && wxWindow::FindFocus() == control)
    {
        control->Navigate(wxNavigationKeyEvent::IsForward);
        if (wxWindow::FindFocus() == control)
            if (wxWindow* top = wxGetTopLevelParent(control); top && top != control)
                top->SetFocus();
    }
    control->Enable(enable);
}

// Enables the child controls of `window` with the given ids when `enable`, disables them
// otherwise (ids the window does not hold are passed over), each by EnableKeepingFocus.
inline void EnableCommands(wxWindow& window, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        EnableKeepingFocus(window.FindWindow(id), enable);
}

} // namespace gui
