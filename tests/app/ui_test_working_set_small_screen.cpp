// The working-set window in a main window of 640 by 480, the least size of the main window (a
// 640 x 480 display): the station grid keeps the height of the form's own grid, and the form
// scrolls to it (it had no height and could not be reached).
#include "tests/app/view_steps.h"
#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathView.h"
#include "app/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(WorkingSetSmallScreen, StationGridIsReachedByScrolling)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    const fs::path folder = wxtest::CopyDemoDatabase("corvath_small_screen_");
    ASSERT_FALSE(folder.empty());
    CMainFrame* main = CMainFrame::Get();
    ASSERT_NE(main, nullptr);
    const wxSize before = main->GetSize();
    main->SetSize(wxSize(640, 480));
    wxtest::Flush();
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(folder / "Demo.cvr", doc, view));
    ASSERT_TRUE(wxtest::Settle(view->m_grid));

    // The grid holds its heading and rows: 68 dialog units of the form at the least.
    const int least = view->m_form->ConvertDialogToPixels(wxSize(0, 68)).GetHeight();
    EXPECT_GE(view->m_grid->GetSize().GetHeight(), least);
    EXPECT_GT(view->m_grid->GetNumberRows(), 0);

    // Where the form is smaller than its controls it scrolls, and scrolled to its end it shows
    // the whole grid.
    auto* form = dynamic_cast<wxScrolledWindow*>(view->m_form);
    ASSERT_NE(form, nullptr);
    form->Scroll(0, form->GetVirtualSize().GetHeight());
    wxtest::Flush();
    const wxRect grid = view->m_grid->GetRect(); // in the form's visible area
    EXPECT_GE(grid.y, 0);
    EXPECT_LE(grid.GetBottom(), form->GetClientSize().GetHeight());
    EXPECT_GE(grid.height, least);

    // At a larger size the grid fills the rest of the window again and nothing scrolls.
    main->SetSize(wxSize(1024, 900));
    ASSERT_TRUE(wxtest::Settle(view->m_grid));
    EXPECT_GE(form->GetClientSize().GetHeight(), form->GetVirtualSize().GetHeight());
    EXPECT_GT(view->m_grid->GetSize().GetHeight(), least);

    main->CloseAllWindows();
    wxtest::Flush();
    main->SetSize(before);
    wxtest::Flush();
    fs::remove_all(folder);
}
