#include "gui/WindowCommands.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include <algorithm>
#include <iterator>

namespace gui
{

bool HasBoundHandler(wxEvtHandler& handler, wxEventType type, int id)
{
    std::size_t cookie = 0;
    for (wxDynamicEventTableEntry* entry = handler.GetFirstDynamicEntry(cookie); entry;
         entry = handler.GetNextDynamicEntry(cookie))
    {
        if (!entry || entry->m_eventType != type)
            continue;
        const int first = entry->m_id;
        const int last = entry->m_lastId == wxID_ANY ? first : entry->m_lastId;
        if (first == wxID_ANY || (id >= first && id <= last))
            return true;
    }
    return false;
}

void AppendCloseItem(wxMenu* file, int id)
{
    file->Append(id, "&Close\tCtrl+W", "Close the active window");
}

bool CloseChildWindow(wxWindow* frame)
{
    if (!frame || frame->IsBeingDeleted())
        return false;
    return frame->Close(false);
}

void BindCloseCommand(wxMDIParentFrame* frame)
{
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { CloseChildWindow(frame->GetActiveChild()); },
        wxID_CLOSE);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [frame](wxUpdateUIEvent& event) { event.Enable(frame->GetActiveChild() != nullptr); },
        wxID_CLOSE);
}

} // namespace gui

namespace
{

wxDocChildFrameAnyBase* AsDocumentWindow(wxWindow* window)
{
    return dynamic_cast<wxDocChildFrameAnyBase*>(window);
}

// The window a command was chosen in and its view (null when it has none).
struct CommandWindow
{
    wxWindow* frame = nullptr;
    wxView* view = nullptr;
};

// A document window hands a command to the document manager before its own handlers and marks
// the event as the last one it handed on; the active window is asked first, then (for a command
// sent to another window) the others. An active window that is no document window has had the
// command already and keeps it: a mark left on another window from an earlier command must not
// send this one there. Without document windows the manager's current view is taken.
CommandWindow WindowOf(wxEvent& event, wxDocManager& manager)
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    wxMDIChildFrame* active = parent ? parent->GetActiveChild() : nullptr;
    if (active && !AsDocumentWindow(active))
        return {active, nullptr};
    if (auto* window = AsDocumentWindow(active); window && window->HasAlreadyProcessed(event))
        return {active, window->GetView()};
    if (parent)
    {
        wxWindowList windows = parent->GetChildren();
        if (parent->GetClientWindow())
            for (wxWindow* child : parent->GetClientWindow()->GetChildren())
                windows.push_back(child);
        for (wxWindow* child : windows)
            if (auto* window = AsDocumentWindow(child); window && window->HasAlreadyProcessed(event))
                return {child, window->GetView()};
    }
    if (auto* window = AsDocumentWindow(active))
        return {active, window->GetView()};
    wxView* view = manager.GetAnyUsableView();
    return {view ? view->GetFrame() : nullptr, view};
}

} // namespace

bool CWindowDocManager::IsWindowFileCommand(int id)
{
    return id == wxID_SAVE || id == wxID_SAVEAS || id == wxID_PRINT || id == wxID_PREVIEW;
}

bool CWindowDocManager::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if ((type != wxEVT_MENU && type != wxEVT_UPDATE_UI) ||
        !(IsWindowFileCommand(event.GetId()) || IsCloseCommand(event.GetId())))
        return wxDocManager::TryBefore(event);

    const CommandWindow window = WindowOf(event, *this);
    // Close: the window itself, never its document with the other windows on it.
    if (IsCloseCommand(event.GetId()))
    {
        auto* frame = dynamic_cast<wxMDIChildFrame*>(window.frame);
        if (type == wxEVT_UPDATE_UI)
            static_cast<wxUpdateUIEvent&>(event).Enable(frame != nullptr);
        else
            gui::CloseChildWindow(frame);
        return true;
    }
    // The window's view, which passes the command on to its document.
    if (window.view && window.view->ProcessEventLocally(event))
        return true;
    // The window's frame. (A frame that is no document window has had the command already.)
    if (window.frame && AsDocumentWindow(window.frame) &&
        window.frame->SearchDynamicEventTable(event))
        return true;
    wxDocument* doc = window.view ? window.view->GetDocument() : nullptr;
    wxEvtHandler* const handlers[] = {window.view, doc, window.frame};
    // A command the window handles is enabled there.
    if (type == wxEVT_UPDATE_UI)
        for (wxEvtHandler* handler : handlers)
            if (handler && gui::HasBoundHandler(*handler, wxEVT_MENU, event.GetId()))
            {
                static_cast<wxUpdateUIEvent&>(event).Enable(true);
                return true;
            }
    // The manager's own bindings, then the main window's.
    if (SearchDynamicEventTable(event))
        return true;
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        top && top != window.frame && top->SearchDynamicEventTable(event))
        return true;

    // Nothing of the window's own takes the command. Only Save is left: a document that was
    // opened from a file is written back onto it; any other window saves as its Save As does
    // (what has no file of its own is saved under a name the user gives), where it has one.
    const bool save = event.GetId() == wxID_SAVE;
    const bool savesOntoItsFile = save && doc && doc->GetDocumentSaved();
    const bool savesAs =
        save && !savesOntoItsFile &&
        std::any_of(std::begin(handlers), std::end(handlers),
                    [](wxEvtHandler* handler)
                    { return handler && gui::HasBoundHandler(*handler, wxEVT_MENU, wxID_SAVEAS); });
    if (type == wxEVT_UPDATE_UI)
    {
        static_cast<wxUpdateUIEvent&>(event).Enable(savesOntoItsFile || savesAs);
        return true;
    }
    if (savesOntoItsFile)
        doc->Save();
    else if (savesAs)
    {
        // Sent to the window as its menu's Save As is.
        wxCommandEvent saveAs(wxEVT_MENU, wxID_SAVEAS);
        saveAs.SetEventObject(window.frame);
        window.frame->ProcessWindowEvent(saveAs);
    }
    return true;
}
