// The tab view: a tab control whose tabs each show one child window. The child of the selected
// tab fills the area below the tabs, after a resize too; changing the tab hides one child and
// shows the other; commands sent to the view's frame reach the children first, in tab order,
// hidden ones included; a context menu goes to the selected tab's child; without a selected tab
// resizing and context menus do nothing.
#include "tests/support/wx_test_app.h"

#include "gui/TabView.h"

#include <wx/docview.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

#include <memory>

namespace
{

constexpr int kShared = wxID_HIGHEST + 101;  // handled by the second and third children
constexpr int kViewOwn = wxID_HIGHEST + 102; // handled by the view alone
constexpr int kThird = wxID_HIGHEST + 103;   // enable rule of the third child

class TabViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        manager = std::make_unique<wxDocManager>(0, false);
        tmpl = new wxDocTemplate(manager.get(), "Tabs", "*.tabs", wxString(), "tabs", "TabsDoc",
                                 "CCVRTabView", CLASSINFO(wxDocument), CLASSINFO(CCVRTabView));
        doc = new wxDocument;
        doc->SetDocumentTemplate(tmpl);
        manager->AddDocument(doc);
        view = new CCVRTabView;
        view->SetDocument(doc);
        frame = new wxDocChildFrame(doc, view, nullptr, wxID_ANY, "Tabs", wxDefaultPosition,
                                    wxSize(480, 360));
        ASSERT_TRUE(view->CreateControl(frame));
        for (const char* label : {"First", "Second", "Third"})
        {
            auto* child = new wxPanel(view->GetControl());
            ASSERT_EQ(view->AddTab(label, child), static_cast<int>(children.size()));
            children.push_back(child);
        }
        view->OnInitialUpdate();
        frame->Show();
        wxtest::Flush();
    }
    void TearDown() override
    {
        if (frame)
            frame->Close(true);
        wxtest::Flush();
        manager.reset();
    }

    // Lets the toolkit lay the windows out until the child fills the display area.
    bool Fills(wxWindow* child)
    {
        return wxtest::PumpUntil(
            [&]
            {
                const wxRect area = view->GetDisplayArea();
                return area.height > 0 && child->GetRect() == area;
            });
    }

    std::unique_ptr<wxDocManager> manager;
    wxDocTemplate* tmpl = nullptr;
    wxDocument* doc = nullptr;
    CCVRTabView* view = nullptr;
    wxDocChildFrame* frame = nullptr;
    std::vector<wxWindow*> children;
};

TEST_F(TabViewTest, EachTabShowsItsChildInTheAreaBelowTheTabs)
{
    EXPECT_EQ(view->m_pDocument, doc);
    EXPECT_EQ(view->GetParentFrame(), frame);
    ASSERT_EQ(view->GetTabCtrl()->GetPageCount(), 3u);
    EXPECT_EQ(view->GetTabCtrl()->GetPageText(1), "Second");
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(view->GetChildForTab(tab), children[static_cast<std::size_t>(tab)]);
    EXPECT_EQ(view->GetChildForTab(3), nullptr);
    EXPECT_EQ(view->GetChildForTab(-1), nullptr);

    // The first tab is selected: its child alone shows, below the tabs and as wide as the
    // control.
    EXPECT_EQ(view->GetTabCtrl()->GetSelection(), 0);
    EXPECT_TRUE(children[0]->IsShown());
    EXPECT_FALSE(children[1]->IsShown());
    EXPECT_FALSE(children[2]->IsShown());
    ASSERT_TRUE(Fills(children[0]));
    const wxRect area = view->GetDisplayArea();
    EXPECT_GT(area.y, 0); // the row of tabs is above it
    EXPECT_EQ(area.width, view->GetControl()->GetClientSize().x);
    EXPECT_EQ(area.GetBottom(), view->GetControl()->GetClientSize().y - 1);

    // A larger control: the shown child follows.
    view->GetControl()->SetSize(0, 0, 620, 450);
    ASSERT_TRUE(Fills(children[0]));
    EXPECT_EQ(children[0]->GetSize().x, view->GetControl()->GetClientSize().x);
    EXPECT_GT(children[0]->GetSize().y, area.height);

    // Another tab: the child that was shown hides, the chosen one shows in the area.
    view->GetTabCtrl()->SetSelection(2);
    wxtest::Flush();
    EXPECT_FALSE(children[0]->IsShown());
    EXPECT_FALSE(children[1]->IsShown());
    EXPECT_TRUE(children[2]->IsShown());
    EXPECT_TRUE(Fills(children[2]));
    view->HideChildForTab(2);
    EXPECT_FALSE(children[2]->IsShown());
}

TEST_F(TabViewTest, CommandsReachTheChildrenFirstInTabOrder)
{
    std::vector<std::string> handled;
    children[1]->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("second"); }, kShared);
    children[2]->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("third"); }, kShared);
    view->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("view"); }, kShared);
    view->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("view"); }, kViewOwn);
    children[2]->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, kThird);

    // Sent to the frame as a menu item sends it. The second tab's child is hidden and is still
    // offered the command first.
    wxCommandEvent shared(wxEVT_MENU, kShared);
    shared.SetEventObject(frame);
    EXPECT_TRUE(frame->ProcessWindowEvent(shared));
    wxCommandEvent own(wxEVT_MENU, kViewOwn);
    own.SetEventObject(frame);
    EXPECT_TRUE(frame->ProcessWindowEvent(own));
    EXPECT_EQ(handled, (std::vector<std::string>{"second", "view"}));

    wxUpdateUIEvent update(kThird);
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_FALSE(update.GetEnabled());

    // A child that is gone is not asked.
    children[1]->Destroy();
    wxtest::Flush();
    EXPECT_EQ(view->GetChildForTab(1), nullptr);
    handled.clear();
    wxCommandEvent again(wxEVT_MENU, kShared);
    again.SetEventObject(frame);
    frame->ProcessWindowEvent(again);
    EXPECT_EQ(handled, std::vector<std::string>{"third"});
}

TEST_F(TabViewTest, ContextMenuGoesToTheSelectedTabsChild)
{
    std::vector<std::pair<int, wxPoint>> asked;
    for (int i = 0; i < 3; ++i)
        children[static_cast<std::size_t>(i)]->Bind(wxEVT_CONTEXT_MENU,
                                                    [&asked, i](wxContextMenuEvent& e)
                                                    { asked.emplace_back(i, e.GetPosition()); });
    view->GetTabCtrl()->SetSelection(1);
    wxtest::Flush();
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, view->GetControl()->GetId(), wxPoint(140, 90));
    menu.SetEventObject(view->GetControl());
    view->GetControl()->GetEventHandler()->ProcessEvent(menu);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 1);
    EXPECT_EQ(asked[0].second, wxPoint(140, 90));
}

// A tab view without a selected tab: resizing, the context menu and the fitting do nothing.
TEST_F(TabViewTest, WithoutASelectedTabNothingHappens)
{
    auto* empty = new CTabView;
    auto* holder = new wxFrame(nullptr, wxID_ANY, "Empty", wxDefaultPosition, wxSize(300, 200));
    ASSERT_TRUE(empty->CreateControl(holder));
    EXPECT_FALSE(empty->CreateControl(holder)); // one control per view
    holder->Show();
    wxtest::Flush();
    EXPECT_EQ(empty->GetTabCtrl()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(empty->ResizeChild(), -1);
    EXPECT_EQ(empty->GetChildForTab(0), nullptr);
    empty->GetControl()->SetSize(0, 0, 250, 150);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, empty->GetControl()->GetId(), wxPoint(5, 5));
    menu.SetEventObject(empty->GetControl());
    empty->GetControl()->GetEventHandler()->ProcessEvent(menu);
    wxtest::Flush();

    // An image list lent to the tabs stays with its owner when the view lets it go.
    wxImageList images(16, 16);
    empty->GetTabCtrl()->SetImageList(&images);
    empty->DetachImageList();
    EXPECT_EQ(empty->GetTabCtrl()->GetImageList(), nullptr);
    delete empty; // the view takes its control with it
    wxtest::Flush();
    EXPECT_TRUE(holder->GetChildren().empty());
    holder->Destroy();
    wxtest::Flush();
}

} // namespace
