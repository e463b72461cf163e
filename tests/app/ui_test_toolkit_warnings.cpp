// What the toolkit prints on the terminal while a user moves through the station metadata grid of
// a copy of the demo database by its keys: the Right arrow pressed across the whole grid, before
// and after a cell of each kind was edited, prints no warning of the toolkit; nor does a window
// opened while the main window puts up its menus.
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/core/StationMetadata.h"
#include "engine/ui/ClimateView.h"
#include "platform/Headless.h"
#include "tests/app/demo_workbench.h"
#include "tests/support/control_events.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/grid.h>

#include <string>

namespace
{

class GridKeys : public apptest::DemoWorkbenchTest
{
protected:
    GridKeys() : DemoWorkbenchTest("corvath_grid_keys_") {}

    // A key pressed on the grid as the toolkit delivers it: the character follows unless the
    // key-down was taken.
    static void Press(wxGrid* grid, int code)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetEventObject(grid);
        if (!grid->ProcessWindowEvent(down) || down.GetSkipped())
        {
            wxKeyEvent character(wxEVT_CHAR);
            character.m_keyCode = code;
            character.m_uniChar = code;
            character.SetEventObject(grid);
            grid->ProcessWindowEvent(character);
        }
        wxtest::Flush();
    }

    // The Right arrow from the first column to the last; what the toolkit printed meanwhile.
    std::string AcrossTheGrid(wxGrid* grid, const std::string& name)
    {
        grid->SetGridCursor(0, 0);
        grid->MakeCellVisible(0, 0);
        wxtest::Settle(grid);
        wxtest::TerminalOutput terminal(folder / (name + ".txt"));
        for (int col = 1; col < grid->GetNumberCols(); ++col)
        {
            Press(grid, WXK_RIGHT);
            EXPECT_EQ(grid->GetGridCursorCol(), col);
            wxtest::Settle(grid);
        }
        return wxtest::ToolkitWarnings(terminal.Stop());
    }

    platform::ScopedHeadless headless;
};

TEST_F(GridKeys, RightArrowAcrossTheStationGridPrintsNoToolkitWarning)
{
    CCorvathView* view = CCorvathView::Of(database);
    ASSERT_NE(view, nullptr);
    wxGrid* grid = view->m_grid;
    ASSERT_GT(grid->GetNumberRows(), 0);
    wxtest::Settle(view->GetFrame());
    EXPECT_EQ(AcrossTheGrid(grid, "fresh"), "") << "on the grid as it opened";

    // An editor of each kind opened on its cell and left unchanged (a text, a list, a number, a
    // date and a check cell), then the arrow across the grid again.
    for (const int col : {corvath::kColName, corvath::kColClimateClass, corvath::kColStartKBDI,
                          corvath::kColGreenup, corvath::kColUse88})
    {
        grid->SetGridCursor(0, col);
        grid->MakeCellVisible(0, col);
        wxtest::Settle(grid);
        ASSERT_NE(wxtest::OpenCellEditor(grid, 0, col), nullptr) << col;
        grid->DisableCellEditControl();
        wxtest::Flush();
    }
    EXPECT_EQ(AcrossTheGrid(grid, "edited"), "") << "after the editors were used";
    EXPECT_TRUE(headless.services.Messages().empty());
}

class WindowMenus : public apptest::DemoWorkbenchTest
{
protected:
    WindowMenus() : DemoWorkbenchTest("corvath_window_menus_") {}

    platform::ScopedHeadless headless;
};

// Weather > Climatology by its toolbar button (the pointer over the button puts the button's
// prompt on the status bar), the program then idle at once, before the toolkit has laid out the
// new window's tab: the main window puts up the climatology window's menus then, and nothing is
// drawn before the tab has its place (a tab drawn unplaced prints "Drawing a gadget with negative
// dimensions").
TEST_F(WindowMenus, ANewWindowsMenusComeWithoutDrawingItsTabUnplaced)
{
    CMainFrame* main = CMainFrame::Get();
    wxtest::Settle(main);
    wxtest::TerminalOutput terminal(folder / "climatology.txt");
    main->GetToolBar()->OnMouseEnter(cmd::ID_WEATHER_CLIMATOLOGY);
    wxCommandEvent command(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    command.SetEventObject(main);
    main->ProcessWindowEvent(command);
    ASSERT_NE(CClimateView::OpenWindow(), nullptr);
    wxTheApp->ProcessIdle();
    wxtest::Settle(main);
    EXPECT_EQ(CMainFrame::FrameClassName(main->GetActiveChild()), "CMDIChildWnd");
    EXPECT_EQ(wxtest::ToolkitWarnings(terminal.Stop()), "");
}

} // namespace
