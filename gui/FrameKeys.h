// The keys of the main window (its accelerator table) in the document windows.
//
// The keys belong to the main window and act whichever document window is in front: a key sends
// its command to the main window, which hands it to the window in front first, as the same
// command from the main toolbar. So a key does what the window's own menu does with the command
// (its Print, its Save), and a command the window leaves alone goes on to the main window
// (Open, New). A window whose menu carries the command under a number of its own (the batch
// window's Print and Save, a statistics graph's Print of the pane in use, a record window's
// Data > Print) answers the main window's command with its own through AnswerFrameCommand.
// Next Pane and Previous Pane move the focus among the split panes of the window in front.
#pragma once

#include <wx/accel.h>

#include <functional>
#include <vector>

class wxWindow;

namespace gui
{

// Next Pane (F6) and Previous Pane (Shift+F6): their historical numbers 57680 and 57681 less
// 40000, as the toolkit takes command identifiers below 32768.
inline constexpr int ID_NEXT_PANE = 17680;
inline constexpr int ID_PREV_PANE = 17681;

// The main window's keys, each with the command it sends: Ctrl+N `newCommand`, Ctrl+O Open,
// Ctrl+S Save, Ctrl+P Print, Ctrl+Z and Alt+Backspace Undo, Ctrl+X and Shift+Delete Cut, Ctrl+C
// and Ctrl+Insert Copy, Ctrl+V and Shift+Insert Paste, F6 Next Pane, Shift+F6 Previous Pane.
std::vector<wxAcceleratorEntry> FrameKeyEntries(int newCommand);

// The window `frame` answers the main window's command `frameCommand` with a command of its own:
// the id `own` gives when the command comes (wxID_NONE: nothing is done), sent to the frame as
// its menu sends it. The command is enabled in the window as its own command is.
void AnswerFrameCommand(wxWindow& frame, int frameCommand, std::function<int()> own);
void AnswerFrameCommand(wxWindow& frame, int frameCommand, int own);

// True when the focus is in the window or in one of its children.
bool HoldsFocus(const wxWindow& window);

// The split panes of a window in their order (left to right, top to bottom; a pane that is
// split again gives its own panes).
std::vector<wxWindow*> SplitPanes(wxWindow& window);

// Gives the focus to the pane after (or before) the one that holds it, round the end; without a
// pane that holds it, to the first (or last). False when the window has no split panes.
bool MoveToPane(wxWindow& window, bool forward);

} // namespace gui
