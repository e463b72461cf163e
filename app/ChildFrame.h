// Frames of the document windows.
//
// CChildFrame is the frame of a database (working-set) window; closing it first offers to close
// every window that depends on the same database connection. CMDIChildWnd is the plain frame of
// the climatology options window. Window kinds are recognised by these class names, so they are
// fixed. The main frame shows the menu of the active window kind (menu bars are swapped on the
// main frame rather than held by each child window).
#pragma once

#include "gui/DatabaseWindow.h"

#include <wx/docmdi.h>

// The connection a document window was opened on: its own, or its document's (null when it
// names none).
const void* WindowConnection(wxWindow* frame);

// Hands a command of the program's own (a menu command or its enable rule) that a window left
// alone to the working-set view of the database the window was opened on, so that a window of a
// database shows that database's menus and toolbar and acts on it. True when the view took it;
// false for a window of no database and for the database's own window.
bool PassToDatabaseView(wxWindow* frame, wxEvent& event);

// Closes, without asking, every dependent window open on the connection (on any connection
// when it is null). The documents of those windows are gone on return, so a database may then
// be closed with nothing left on its connection.
void CloseDependentWindows(const void* connection);

class CChildFrame : public wxDocMDIChildFrame
{
public:
    CChildFrame() = default;
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);
    ~CChildFrame() override;

    // The frame class names of the windows that depend on a database connection.
    static bool IsDependentKind(const wxString& frameClassName);
    // The dependent windows open on a connection, starting with this frame's neighbours.
    std::vector<wxMDIChildFrame*> DependentWindows(const void* connection) const;

private:
    void OnClose(wxCloseEvent& event);
    wxDECLARE_DYNAMIC_CLASS(CChildFrame);
};

// The frame of a window that depends on a database connection: the one it was opened on (set
// by the command that opened it), or else its document's.
class CMDIChildWnd : public wxDocMDIChildFrame, public CDatabaseWindow
{
public:
    CMDIChildWnd() = default;
    CMDIChildWnd(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title)
        : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
    {
    }

    void SetDatabaseConnection(const void* connection) { m_connection = connection; }
    const void* DatabaseConnection() const override;

protected:
    // The window shows its database's menus: a command of the program's own (not a standard
    // one, which the window and the document framework handle) that this window leaves alone
    // goes to its database's working-set view, and so does the command's enable rule.
    bool TryBefore(wxEvent& event) override;

private:
    const void* m_connection = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CMDIChildWnd);
};
