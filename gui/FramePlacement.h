// The size, position and maximised state of a top-level window, kept in the program's settings
// between runs. The normal (not maximised) rectangle is tracked while the window lives, so a
// window closed maximised comes back maximised over the rectangle it had before.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxTopLevelWindow;

class CFramePlacement
{
public:
    // Tracks the window's normal rectangle; the settings group holds its keys ("/MainWindow").
    CFramePlacement(wxTopLevelWindow* window, const wxString& group);

    // Puts the window where the settings say, when they hold a rectangle that is large enough
    // (no smaller than the window's least size) and lies at least partly on a display;
    // otherwise the window keeps its own size and place, made no larger than the display's work
    // area. Call before the window is shown. True when a stored placement was applied.
    bool Restore(wxConfigBase* config);
    // Writes the normal rectangle and the maximised state.
    void Save(wxConfigBase* config) const;

    const wxRect& NormalRect() const { return m_normal; }

private:
    bool Apply(wxConfigBase* config); // the stored placement, when it is usable
    void Track();

    wxTopLevelWindow* m_window;
    wxString m_group;
    wxRect m_normal;
};

namespace gui
{

// Call as a top-level window is shown, its size set: the first time, its native window is then
// made at that size. Otherwise, while a window manager runs that reports the size of its frames,
// the first window a program shows is made two pixels by one while the toolkit asks the manager
// for the size of its frame, and when the answer comes the window's menu bar, toolbar, tabs and
// controls are laid out at those pixels before the window takes its own size (the toolbar and
// the tabs get negative sizes, which the toolkit prints on the terminal). The window's content
// and the pages of its tabs are laid out at their sizes too. Does nothing for a window whose
// native window is made already.
void SizeBeforeFirstShow(wxTopLevelWindow& window);

} // namespace gui
