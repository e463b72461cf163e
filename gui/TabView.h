// A view over a tab control that shows one child window per tab.
//
// The view's window is the tab control: a row of tabs above a display area. Each tab has one
// child window of that control; the child of the selected tab fills the display area (again
// whenever the control is resized), the children of the other tabs are hidden. Commands (menu
// items and their enable rules) that reach the view go to the children first, each child in tab
// order whether its tab is shown or not, the first that handles a command ending its routing;
// the view's document and own handlers come after them. A context menu asked for over the
// control goes to the selected tab's child. With no tab selected, resizing, selection changes
// and context menus do nothing.
//
// The tabs are drawn by the toolkit: there is no owner-drawn tab.
#pragma once

#include <wx/docview.h>
#include <wx/notebook.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <map>

class wxContextMenuEvent;
class wxSizeEvent;
class wxWindowDestroyEvent;

class CTabView : public wxView
{
public:
    CTabView() = default;
    ~CTabView() override;

    // Creates the tab control in the view's frame when the view has one.
    bool OnCreate(wxDocument* doc, long flags) override;
    // Creates the tab control as a child of parent and takes the parent's frame as the view's.
    // False when the control exists already or cannot be created.
    bool CreateControl(wxWindow* parent, wxWindowID id = wxID_ANY);

    void OnDraw(wxDC*) override {}
    // Document updates do not concern the tabs.
    void OnUpdate(wxView*, wxObject*) override {}
    // The first update after the view was made: an update, as every view has.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, nullptr); }

    // The tab control's window: the parent of the children.
    wxWindow* GetControl() const { return m_control.get(); }
    // The row of tabs: their labels, the selection and the image list.
    wxNotebook* GetTabCtrl() const { return m_tabs.get(); }
    // The frame the control was created in (null before).
    wxWindow* GetParentFrame() const { return m_parentFrame; }

    // Adds a tab at the end with its child, which is made a child of the control; the child
    // shows only while its tab is selected. Returns the tab's index, or -1 without a control.
    int AddTab(const wxString& label, wxWindow* child);
    // The child recorded for the tab, or null (no such tab, or its window is gone).
    wxWindow* GetChildForTab(int tab) const;
    // Hides the tab's child, when there is one.
    void HideChildForTab(int tab);
    // Fits the child (null: the selected tab's child, when there is one) into the display area.
    // Returns -1 when no tab is selected, else 0.
    int ResizeChild(wxWindow* child = nullptr);
    // The part of the control below the tabs, in the control's coordinates.
    wxRect GetDisplayArea() const;
    // Takes the image list off the tabs (one lent to them stays with its owner).
    void DetachImageList();

protected:
    // Commands go to the children first (see above).
    bool TryBefore(wxEvent& event) override;

private:
    int CurrentTab() const;
    void OnSize(wxSizeEvent& event);
    void OnSelChanging(wxBookCtrlEvent& event);
    void OnSelChange(wxBookCtrlEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void LayoutTabs();

    wxWeakRef<wxWindow> m_control;
    wxWeakRef<wxNotebook> m_tabs;
    wxWindow* m_parentFrame = nullptr;
    std::map<std::uint16_t, wxWeakRef<wxWindow>> m_children;
    int m_tabsHeight = 0;

    wxDECLARE_DYNAMIC_CLASS(CTabView);
};

// The workbench's tab view: it keeps its document from its initial update on.
class CCVRTabView : public CTabView
{
public:
    void OnInitialUpdate() override;

    wxDocument* m_pDocument = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(CCVRTabView);
};
