#include "gui/TabView.h"

#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/toplevel.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(CTabView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CCVRTabView, CTabView);

namespace
{
// A tab's place in the row of tabs: an empty page, since the children live in the control's
// display area, not in the row. It takes no focus: the keyboard of a window that comes to the
// front goes to the tab's child.
class TabPlace : public wxWindow
{
public:
    explicit TabPlace(wxNotebook* tabs) : wxWindow(tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1))
    {
    }
    bool AcceptsFocus() const override { return false; }
};

wxWindow* TabPlaceholder(wxNotebook* tabs)
{
    return new TabPlace(tabs);
}
} // namespace

CTabView::~CTabView()
{
    // The control's handlers are this view's: the control goes with it.
    if (wxWindow* control = m_control.get(); control && !control->IsBeingDeleted())
    {
        control->Unbind(wxEVT_DESTROY, &CTabView::OnDestroy, this);
        control->Destroy();
    }
}

bool CTabView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    return !GetFrame() || CreateControl(GetFrame());
}

bool CTabView::CreateControl(wxWindow* parent, wxWindowID id)
{
    if (m_control || !parent)
        return false;
    auto* control = new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    auto* tabs = new wxNotebook(control, wxID_ANY);
    m_control = control;
    m_tabs = tabs;
    m_parentFrame = wxGetTopLevelParent(parent);
    if (!GetFrame())
        SetFrame(m_parentFrame);
    control->Bind(wxEVT_SIZE, &CTabView::OnSize, this);
    control->Bind(wxEVT_DESTROY, &CTabView::OnDestroy, this);
    control->Bind(wxEVT_CONTEXT_MENU, &CTabView::OnContextMenu, this);
    tabs->Bind(wxEVT_CONTEXT_MENU, &CTabView::OnContextMenu, this);
    tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CTabView::OnSelChanging, this);
    tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CTabView::OnSelChange, this);
    LayoutTabs();
    return true;
}

int CTabView::AddTab(const wxString& label, wxWindow* child)
{
    wxNotebook* tabs = m_tabs.get();
    if (!tabs || !child)
        return -1;
    if (child->GetParent() != m_control.get())
        child->Reparent(m_control.get());
    const int tab = static_cast<int>(tabs->GetPageCount());
    m_children[static_cast<std::uint16_t>(tab)] = child;
    tabs->AddPage(TabPlaceholder(tabs), label);
    LayoutTabs();
    if (CurrentTab() == tab)
    {
        child->Show();
        ResizeChild(child);
    }
    else
        child->Hide();
    return tab;
}

wxWindow* CTabView::GetChildForTab(int tab) const
{
    if (tab < 0 || tab > 0xFFFF)
        return nullptr;
    const auto found = m_children.find(static_cast<std::uint16_t>(tab));
    return found == m_children.end() ? nullptr : found->second.get();
}

void CTabView::HideChildForTab(int tab)
{
    if (wxWindow* child = GetChildForTab(tab))
        child->Hide();
}

int CTabView::CurrentTab() const
{
    return m_tabs ? m_tabs->GetSelection() : wxNOT_FOUND;
}

wxRect CTabView::GetDisplayArea() const
{
    if (!m_control)
        return wxRect();
    const wxSize client = m_control->GetClientSize();
    return wxRect(0, m_tabsHeight, client.x, std::max(0, client.y - m_tabsHeight));
}

int CTabView::ResizeChild(wxWindow* child)
{
    const int tab = CurrentTab();
    if (tab == wxNOT_FOUND)
        return -1;
    if (!child)
        child = GetChildForTab(tab);
    if (child)
    {
        child->SetSize(GetDisplayArea());
        child->Refresh();
    }
    return 0;
}

void CTabView::DetachImageList()
{
    // A lent list is only taken off (its owner frees it); one given to the control is freed
    // here, as the control would free it.
    if (wxNotebook* tabs = m_tabs.get(); tabs && tabs->GetImageList())
        tabs->SetImageList(nullptr);
}

void CTabView::LayoutTabs()
{
    wxNotebook* tabs = m_tabs.get();
    if (!tabs || !m_control)
        return;
    // The row is as high as the tabs, without the (empty) pages below them.
    m_tabsHeight = tabs->GetBestSize().y;
    if (tabs->GetPageCount() > 0)
        m_tabsHeight -= tabs->GetPage(0)->GetSize().y;
    m_tabsHeight = std::max(m_tabsHeight, 0);
    tabs->SetSize(0, 0, m_control->GetClientSize().x, m_tabsHeight);
}

void CTabView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutTabs();
    const wxSize size = event.GetSize();
    if (size.x > 0 && size.y > 0)
        ResizeChild();
}

void CTabView::OnSelChanging(wxBookCtrlEvent& event)
{
    // The child of the tab that is left goes out of sight; the change is allowed.
    const int tab = event.GetOldSelection();
    if (tab != wxNOT_FOUND)
        HideChildForTab(tab);
    event.Skip();
}

void CTabView::OnSelChange(wxBookCtrlEvent& event)
{
    event.Skip();
    const int tab = event.GetSelection();
    if (tab == wxNOT_FOUND)
        return;
    wxWindow* child = GetChildForTab(tab);
    if (!child)
        return;
    child->Show();
    ResizeChild(child);
    // The chosen tab's child takes the keyboard, and the view is its frame's active view.
    child->SetFocus();
    if (GetDocument())
        Activate(true);
}

void CTabView::OnContextMenu(wxContextMenuEvent& event)
{
    // Only a request over the control itself or its tabs: one from a child that the child left
    // unhandled comes up here and goes no further.
    if (event.GetEventObject() != m_control.get() && event.GetEventObject() != m_tabs.get())
    {
        event.Skip();
        return;
    }
    wxWindow* child = GetChildForTab(CurrentTab());
    if (!child)
        return;
    wxContextMenuEvent forwarded(wxEVT_CONTEXT_MENU, child->GetId(), event.GetPosition());
    forwarded.SetEventObject(child);
    child->GetEventHandler()->ProcessEventLocally(forwarded);
}

void CTabView::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetWindow() != m_control.get())
        return;
    DetachImageList();
    m_children.clear();
}

bool CTabView::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)
    {
        // A command that comes up from one of the children has been offered to it already.
        wxWindow* from = dynamic_cast<wxWindow*>(event.GetPropagatedFrom());
        const bool fromInside =
            from && m_control && (from == m_control.get() || m_control->IsDescendant(from));
        if (!fromInside)
            for (auto& [tab, child] : m_children)
                if (wxWindow* window = child.get(); window && !window->IsBeingDeleted())
                    if (window->GetEventHandler()->ProcessEventLocally(event))
                        return true;
    }
    return wxView::TryBefore(event);
}

void CCVRTabView::OnInitialUpdate()
{
    m_pDocument = GetDocument();
    CTabView::OnInitialUpdate();
}
