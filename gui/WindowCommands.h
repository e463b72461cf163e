// The File commands of the document windows: Save, Save As, Print and Print Preview.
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
// file of its own (it is written back there).
#pragma once

#include <wx/docview.h>

class CWindowDocManager : public wxDocManager
{
public:
    explicit CWindowDocManager(long flags = 0, bool initialize = true)
        : wxDocManager(flags, initialize)
    {
    }

    // Save, Save As, Print and Print Preview.
    static bool IsWindowFileCommand(int id);

protected:
    bool TryBefore(wxEvent& event) override;
};

namespace gui
{

// True when the handler has a handler bound for the event type and command id.
bool HasBoundHandler(wxEvtHandler& handler, wxEventType type, int id);

} // namespace gui
