// Commands that act on a chosen row of a list: enabled while there is one, disabled otherwise,
// so that no button or menu item of a window stands ready to do nothing.
#pragma once

#include <wx/window.h>

#include <initializer_list>

namespace gui
{

// Enables the child controls of `window` with the given ids when `enable`, disables them
// otherwise (ids the window does not hold are passed over).
inline void EnableCommands(wxWindow& window, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (wxWindow* control = window.FindWindow(id))
            control->Enable(enable);
}

} // namespace gui
