#include "ChildFrame.h"

#include "CommandIds.h"
#include "CorvathView.h"
#include "DatabaseDocument.h"
#include "MainFrame.h"
#include "Menus.h"
#include "platform/Platform.h"

#include <wx/menu.h>

#include <array>

wxIMPLEMENT_DYNAMIC_CLASS(CChildFrame, wxDocMDIChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CMDIChildWnd, wxDocMDIChildFrame);

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                         const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
    BindPendingCommands(this);
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnClose, this);
}

CChildFrame::~CChildFrame() = default;

const void* WindowConnection(wxWindow* frame)
{
    if (auto* window = dynamic_cast<CDatabaseWindow*>(frame))
        return window->DatabaseConnection();
    if (auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(frame))
        if (auto* doc = dynamic_cast<CDatabaseWindow*>(docFrame->GetDocument()))
            return doc->DatabaseConnection();
    return nullptr;
}

const void* CMDIChildWnd::DatabaseConnection() const
{
    if (m_connection)
        return m_connection;
    if (auto* doc = dynamic_cast<CDatabaseWindow*>(GetDocument()))
        return doc->DatabaseConnection();
    return nullptr;
}

bool PassToDatabaseView(wxWindow* frame, wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int id = event.GetId();
    const bool ownCommand = id < wxID_LOWEST || id > wxID_HIGHEST;
    if (!frame || frame->IsBeingDeleted() || !ownCommand ||
        (type != wxEVT_MENU && type != wxEVT_UPDATE_UI))
        return false;
    CDatabaseDocument* database = CMainFrame::DatabaseOf(frame);
    wxView* view = database ? database->GetFirstView() : nullptr;
    if (!view)
        return false;
    // The database's own window has had the command already.
    if (auto* docFrame = dynamic_cast<wxDocChildFrameAnyBase*>(frame);
        docFrame && docFrame->GetView() == view)
        return false;
    return view->ProcessEventLocally(event);
}

bool CMDIChildWnd::TryBefore(wxEvent& event)
{
    // The window's own view and document, and the document manager, come first.
    if (wxDocMDIChildFrame::TryBefore(event))
        return true;
    return PassToDatabaseView(this, event);
}

void CloseDependentWindows(const void* connection)
{
    CMainFrame* main = CMainFrame::Get();
    if (!main)
        return;
    for (wxMDIChildFrame* frame : main->ChildFrames())
    {
        if (!CChildFrame::IsDependentKind(CMainFrame::FrameClassName(frame)))
            continue;
        if (connection == nullptr || WindowConnection(frame) == connection)
            CMainFrame::CloseWithoutAsking(frame);
    }
}

bool CChildFrame::IsDependentKind(const wxString& name)
{
    static const std::array<const char*, 14> kinds = {
        "CMDIChildWnd",     "CSplitterFrame", "CMergedFrame",      "CPocketCardFrame",
        "CFireStatFrame",   "CDPFrame",       "CBatchOutputFrame", "CCumulativeFrame",
        "CTermFrame",       "CWeatherFrame",  "CFiresFrame",       "CEventFrame",
        "CCandidatesFrame", "CFireSumWnd"};
    for (const char* kind : kinds)
        if (name == kind)
            return true;
    return false;
}

std::vector<wxMDIChildFrame*> CChildFrame::DependentWindows(const void* connection) const
{
    std::vector<wxMDIChildFrame*> found;
    CMainFrame* main = CMainFrame::Get();
    if (!main || !connection)
        return found;
    for (wxMDIChildFrame* frame : main->ChildFrames())
    {
        if (frame == this || !IsDependentKind(CMainFrame::FrameClassName(frame)))
            continue;
        if (WindowConnection(frame) == connection)
            found.push_back(frame);
    }
    return found;
}

void CChildFrame::OnClose(wxCloseEvent& event)
{
    // The working-set form first: a field its save refuses keeps the window open, unless the
    // user leaves without saving.
    CCorvathView* form = CCorvathView::Of(GetDocument());
    if (event.CanVeto() && form && !form->ReadyToClose())
    {
        event.Veto();
        return;
    }
    CMainFrame* main = CMainFrame::Get();
    // The graph options sheet holds record sets on a database connection.
    if (main && main->m_pGraphSheet)
    {
        main->m_pGraphSheet->Destroy();
        main->m_pGraphSheet = nullptr;
    }
    const void* connection = nullptr;
    if (auto* doc = dynamic_cast<CDatabaseWindow*>(GetDocument()))
        connection = doc->DatabaseConnection();
    const auto dependents = DependentWindows(connection);
    if (!dependents.empty())
    {
        if (event.CanVeto() &&
            platform::Get().Message("The database you are attempting to close has dependent "
                                    "windows open.\nSelect OK to close the database and all "
                                    "dependent windows.",
                                    "Corvath", platform::Buttons::OkCancelDefaultCancel) !=
                platform::Answer::Ok)
        {
            if (form)
                form->StayOpen();
            event.Veto();
            return;
        }
        for (wxMDIChildFrame* frame : DependentWindows(connection))
            CMainFrame::CloseWithoutAsking(frame);
    }
    // The framework's close of the frame closes the document with its last window.
    event.Skip();
}
