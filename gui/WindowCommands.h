// The File commands of the document windows: Close, Save, Save As, Print and Print Preview.
//
// The toolkit's document framework hands every command of a document window to the document
// manager before the window's frame sees it, and the manager answers these four itself: Print
// with a printout of the view's own painting (which our views leave to their panes, so the page
// came out blank) and Save As with the document's generic save (a file dialog of the template,
// an empty file, the window renamed after it). Every window here prints and saves through
// handlers of its own, bound on its view or its frame. This document manager gives such a
// command to the window it was chosen in: that window's view (and document), then its frame;
// when neither handles it, the command is disabled there, and the framework's printout and
// Save As never run. Save keeps the framework's one only for a document that was opened from a
// file of its own (it is written back there); a window that has no Save of its own and no such
// file saves through its own Save As (a report, a wind rose, a pocket card never saved).
//
// File > Close closes the window it was chosen in, as the window's close box would, and nothing
// more: the framework's own Close would close the window's document with every other window on it
// (all the statistics graphs of a run, when chosen in one merged graph). The same closing serves
// every kind of window, whether it has a document or not, and the close button on its tab.
#pragma once

#include <wx/docview.h>

class wxMDIParentFrame;
class wxMenu;

class CWindowDocManager : public wxDocManager
{
public:
    explicit CWindowDocManager(long flags = 0, bool initialize = true)
        : wxDocManager(flags, initialize)
    {
    }

    // Save, Save As, Print and Print Preview.
    static bool IsWindowFileCommand(int id);
    // File > Close.
    static bool IsCloseCommand(int id) { return id == wxID_CLOSE; }

protected:
    bool TryBefore(wxEvent& event) override;
};

namespace gui
{

// True when the handler has a handler bound for the event type and command id.
bool HasBoundHandler(wxEvtHandler& handler, wxEventType type, int id);

// Appends File > Close ("&Close", Ctrl+W) to a window's File menu; `id` is wxID_CLOSE but for a
// window whose menu keeps a number of its own for the command (its handler closes the window
// through CloseChildWindow).
void AppendCloseItem(wxMenu* file, int id = wxID_CLOSE);

// Closes one document window as its close box does: its own questions come first (an edited
// report asks to be saved, a database window about the windows that depend on it), and the
// answer may keep it open. Only this window closes; other windows on its document stay. False
// when the window stays (or there is none).
bool CloseChildWindow(wxWindow* frame);

// File > Close in the main frame: closes the active document window. The document windows'
// commands reach the document manager first; this takes the command for a window without a
// document. Enabled while a document window is open.
void BindCloseCommand(wxMDIParentFrame* frame);

} // namespace gui
