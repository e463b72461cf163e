// A close button on the tab of every document window.
//
// The document windows of the main window are the pages of the toolkit's native tab control,
// whose tabs show the window's title and nothing else, so a window had no close box of its own.
// Each tab gets a small close button after its title; pressing it closes that window as File >
// Close does (gui::CloseChildWindow), whether or not it is the window in front. The toolkit
// offers no way to put a button on these tabs, so each tab's label is replaced through GTK, the
// widget library the toolkit is built on; on another toolkit port the tabs keep their plain
// titles and File > Close remains.
#pragma once

class wxMDIChildFrame;
class wxMDIParentFrame;

namespace gui
{

// Puts the button on every tab of the frame's document windows that lacks one. The toolkit
// replaces a tab's title (and with it the button) whenever the window is renamed, so this runs
// again whenever the program is idle.
void AddTabCloseButtons(wxMDIParentFrame& frame);

// True when the window's tab carries the close button.
bool HasTabCloseButton(wxMDIChildFrame& frame);

// Presses the close button of the window's tab as a click does (the window closes once the
// pending events have run). False when the tab has no button.
bool PressTabCloseButton(wxMDIChildFrame& frame);

} // namespace gui
