// The keyboard of the virtual display given to a window as a click into it gives it, and where
// the focus is: for tests of keys that reach a dialog (Escape) only through its focused window.
#pragma once

#include "tests/support/wx_test_app.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace wxtest
{

// Whether a window of `top` (the window itself included) holds the focus.
inline bool FocusIn(const wxWindow& top)
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == &top;
}

// Gives the window the keyboard as a click into it does: raised, the pointer over it (without a
// window manager the keyboard goes to the window under the pointer). Whether a window of it then
// holds the focus.
inline bool TakeKeyboard(wxWindow& top)
{
    top.Raise();
    wxUIActionSimulator().MouseMove(top.GetScreenRect().GetPosition() + wxPoint(8, 8));
    return PumpUntil([&] { return FocusIn(top); }, 3000);
}

} // namespace wxtest
