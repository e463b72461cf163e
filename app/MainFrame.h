// The main window of the workbench: menus, toolbar, status bar with the kept status text, the
// document windows, and the three modeless option sheets (graph, report, batch/run), each of
// which clears its slot here when its window is destroyed.
#pragma once

#include "app/MDIClientWnd.h"

#include <wx/docmdi.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDatabaseDocument;
class CFramePlacement;
class wxMenuBar;

class CMainFrame : public wxDocMDIParentFrame
{
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    // Creates the menus, the toolbar and the status bar; false when one cannot be created.
    bool CreateBars();

    // The one main frame, or null before it exists and after it is gone.
    static CMainFrame* Get();

    // A status text that stays: it returns after every menu or toolbar prompt.
    void SetStatusText(const wxString& text, int number = 0) override;
    const wxString& KeptStatusText() const { return m_strStatusText; }

    // The document windows, the active one first.
    std::vector<wxMDIChildFrame*> ChildFrames() const;
    // The class name by which a window's kind is recognised ("CChildFrame", "CRichFrame" ...).
    static wxString FrameClassName(const wxWindow* window);
    // The first window of a kind (frame class name) opened on a database connection.
    wxMDIChildFrame* FindWindowOn(const wxString& frameClassName, const void* connection) const;
    // The database of the active window: the database window's own, or the one a dependent
    // window (climatology, report, graph) was opened on; null when there is none.
    static CDatabaseDocument* ActiveDatabase();
    // The database a window was opened on (null when none is open on its connection).
    static CDatabaseDocument* DatabaseOf(wxWindow* frame);
    // Closes a document window without asking about unsaved edits.
    static void CloseWithoutAsking(wxMDIChildFrame* frame);

    // Window > Close All > Reports and Graphs: every window but the working-set and
    // climatology options windows.
    void CloseReportsAndGraphs();
    // Window > Close All > Windows: every document, then every window left.
    void CloseAllWindows();

    // The menu shown while a document window of a kind (its frame class name) is active; kinds
    // without one show the main frame's own menu. The frame owns the menu bars.
    void RegisterWindowMenu(const wxString& frameClassName, wxMenuBar* menuBar);
    // Shows the menu of the active window's kind, the list of open windows in its Window menu
    // and the caption naming the active window and its database.
    void UpdateWindowMenu();
    // The main window's caption: "Corvath", the name of the database of the window in front
    // when it was made from one (a report, or any window that keeps a database connection),
    // and that window's title.
    wxString MainCaption() const;
    // The open windows as the Window menu lists them (in the order they were opened, the first
    // nine; Window > More Windows... offers all of them).
    const std::vector<wxMDIChildFrame*>& ListedWindows() const { return m_listedWindows; }

    // The size, position and maximised state of the main window, kept in the settings between
    // runs ("/MainWindow"): restored before the window is shown, saved when it closes.
    bool RestorePlacement();
    void SavePlacement() const;

    // The first showing lays the window out at its own size (gui::SizeBeforeFirstShow).
    bool Show(bool show = true) override;

    // The background picture of the document area.
    CMDIClientWnd m_wndClient;

    // The modeless option sheets (null while closed).
    wxWindow* m_pGraphSheet = nullptr;
    wxWindow* m_pReportSheet = nullptr;
    wxWindow* m_pBatchSheet = nullptr;

protected:
    void DoGiveHelp(const wxString& text, bool show) override;
    // A command that no one took goes to the database of the window in front: a window that
    // keeps a database connection without being its working-set window (batch output,
    // observations, fires, terms ...) shows that database's enabled toolbar buttons, and they act
    // on it.
    bool TryAfter(wxEvent& event) override;

private:
    void CreateMainToolBar();
    void OnCloseReportsAndGraphs(wxCommandEvent& event);
    void OnCloseAllWindows(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnLockTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);

    void UpdateWindowList(wxMenuBar* bar);
    void OnWindowListItem(wxCommandEvent& event);
    void OnMoreWindows(wxCommandEvent& event);

    wxString m_strStatusText;
    std::unique_ptr<CFramePlacement> m_placement;
    std::vector<wxMDIChildFrame*> m_listedWindows;
    std::vector<wxMDIChildFrame*> m_openOrder;
    wxString m_listSignature;
    bool m_swappingMenus = false; // while one window's menu bar gives way to another's
    wxMenuBar* m_mainMenu = nullptr;
    std::map<wxString, wxMenuBar*> m_windowMenus;
    wxTimer m_lockTimer;
};

// The open fire-business candidates window of a database connection, or null.
wxMDIChildFrame* FindCandidatesFrame(const void* connection);
