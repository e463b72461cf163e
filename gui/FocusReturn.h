// The focus comes back to the window that had it when a window opened over it closes: a modal
// dialog (a message box, a colour or file chooser, a dialog of its own) or a print preview. While
// such a window is open the toolkit disables the windows below it, and a disabled window loses
// the focus for good; a dialog left without a focused window gets no keys, and Escape no longer
// cancels it until the user clicks into it.
//
// For the same reason a control that is disabled or hidden while it holds the focus (a Delete
// button that deleted the last row it could, an Apply button once everything is applied) hands
// the focus on to the control after it in its window, as Tab would take it there.
//
// A window that comes to the front takes the keys at once: once the display has made a top-level
// window active (a dialog again after the question over it closed, a print preview as it opens),
// or once a document window has become the main window's active one (opened, or its tab chosen),
// its keyboard lies on a live control. The toolkit forgets a control's focus when the control is
// disabled or hidden while its window is not the active one, and a window whose focus is nowhere
// gets no key at all (Escape, the main window's keys) until the user clicks into it. The focus
// goes to the control that had it last in that window, to the control after it when that one is
// disabled, or else to the window's first control that takes it.
#pragma once

#include <functional>

class wxWindow;

namespace gui
{

// Watches every modal dialog of the program, every control that loses the focus by being
// disabled or hidden, and every window that comes to the front, from now on (once; later calls do nothing). Every dialog base and the
// programs' start call it.
void KeepFocusOverModals();

// Notes the window holding the focus now (without one, the window `over` which a window opens);
// the returned step, run once the window opened over it has closed, gives the focus back to it
// (or, when it is gone, to its top-level window) unless a window has taken the focus meanwhile.
std::function<void()> NoteFocus(wxWindow* over = nullptr);

} // namespace gui
