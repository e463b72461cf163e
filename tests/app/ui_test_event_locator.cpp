// The daily "Event Locator" dialog on a copy of the demo database: the grid's rows and the
// Remove Row button, the checks OK runs before any search, and the defaults set and loaded
// again with their period length, and the variable order cycled from the Variable heading; and
// Weather > Event Locator from the database window, whose search leaves the working set's stored
// period length as the analyst set it.
#include "app/CommandIds.h"
#include "app/DatabaseDocument.h"
#include "app/EventLocatorDialog.h"
#include "app/EventReportWindow.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <wx/mdi.h>
#include <wx/spinctrl.h>

#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

class EventLocatorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxtest::EnsureApp())
            GTEST_SKIP() << "no display";
        folder = wxtest::CopyDemoDatabase("corvath_event_locator_ui_");
        ASSERT_FALSE(folder.empty());
        db.Open(folder / "Demo.cvr");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        ASSERT_FALSE(workingSet->IsEOF());
    }
    void TearDown() override
    {
        workingSet.reset();
        db.Close();
        fs::remove_all(folder);
    }
    fs::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    platform::ScopedHeadless headless;
};

TEST_F(EventLocatorDialog, RowsChecksAndDefaults)
{
    CEventLocatorDialog dialog(nullptr, db, *workingSet);
    EventLocatorCUG* grid = dialog.Grid();
    while (grid->GetNumberRows() < 2)
        dialog.AddRow();
    // The first row takes no operator.
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    EXPECT_FALSE(grid->IsReadOnly(1, 0));
    grid->SetGridCursor(1, 0);
    dialog.RemoveRow();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    dialog.RemoveRow(); // the last row stays
    ASSERT_EQ(grid->GetNumberRows(), 1);

    grid->SetCellValue(0, 1, "Temperature");
    grid->SetCellValue(0, 2, "");
    grid->SetCellValue(0, 3, ">=");
    grid->SetCellValue(0, 4, "90");
    grid->SetCellValue(0, 5, "Percentile");
    dialog.PeriodLength()->SetValue(3);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "Error: Line 1, no category selected.\n(Only necessary for multiple day periods.)"));

    // Set as default, then the template's defaults come back with their period length.
    grid->SetCellValue(0, 2, "Max");
    headless.services.QueueAnswer(platform::Answer::Yes);
    dialog.SetAsDefault();
    dialog.PeriodLength()->SetValue(1);
    grid->SetCellValue(0, 1, "");
    headless.services.QueueAnswer(platform::Answer::Yes);
    dialog.LoadDefaults();
    EXPECT_EQ(dialog.PeriodLength()->GetValue(), 3);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 1), "Temperature");
    EXPECT_EQ(grid->GetCellValue(0, 2), "Max");
    EXPECT_EQ(grid->GetCellValue(0, 4), "90.00");
    EXPECT_EQ(grid->GetCellValue(0, 5), "Percentile");

    // The Variable heading's click: the next order, stored in cvrOpts and named in the status
    // bar; three clicks come back to the start.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    const int before = order;
    order = 0;
    dialog.CycleVariableSortOrder();
    EXPECT_EQ(order, 1);
    EXPECT_EQ(headless.services.StatusText(), "Current variable sort order: Alphabetical");
    CStatement stored = db.Prepare("SELECT [VarSortOrder] FROM [cvrOpts]");
    ASSERT_TRUE(stored.Step());
    EXPECT_EQ(sqlite3_column_int(stored.get(), 0), 1);
    dialog.CycleVariableSortOrder();
    dialog.CycleVariableSortOrder();
    EXPECT_EQ(order, 0);
    order = before;
}

// A value typed into the Value cell shows as a stored one does ("90" as "90.00", the display it
// only got when the dialog was opened again), never as another number ("0.126" stays, where two
// decimals would show 0.13); the row keeps the number as typed.
TEST_F(EventLocatorDialog, ATypedValueShowsAsAStoredOne)
{
    CEventLocatorDialog dialog(nullptr, db, *workingSet);
    EventLocatorCUG* grid = dialog.Grid();
    if (grid->GetNumberRows() == 0)
        dialog.AddRow();
    const std::pair<const char*, const char*> cases[] = {
        {"90", "90.00"}, {"0.126", "0.126"}, {" 7.5 ", "7.50"}, {"abc", "abc"}};
    for (const auto& [typed, shown] : cases)
    {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(wxtest::EditCell(grid, 0, 4, typed));
        EXPECT_EQ(grid->GetCellValue(0, 4), shown);
    }
    ASSERT_TRUE(wxtest::EditCell(grid, 0, 4, "0.125"));
    double value = 0;
    ASSERT_TRUE(reports::ReadCriteriaValue(grid->Rows().at(0), value));
    EXPECT_EQ(value, 0.125);
}

} // namespace

// The first row takes no operator: its Operator cell is black all over, and stays black when the
// rows are selected or the cursor stands on it; the next row's cell shows as any other.
TEST_F(EventLocatorDialog, FirstOperatorCellStaysBlackWhenSelected)
{
    CEventLocatorDialog dialog(nullptr, db, *workingSet);
    EventLocatorCUG* grid = dialog.Grid();
    while (grid->GetNumberRows() < 2)
        dialog.AddRow();
    dialog.Show();
    auto colourAt = [grid](int row, int col)
    {
        grid->ForceRefresh();
        wxtest::Settle(grid); // drawn again
        const wxRect cell = grid->CellToRect(row, col);
        int x = 0, y = 0;
        grid->CalcScrolledPosition(cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
        const wxImage picture = wxtest::ClientPicture(grid->GetGridWindow()).ConvertToImage();
        return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
    };
    EXPECT_EQ(colourAt(0, 0), *wxBLACK);
    EXPECT_NE(colourAt(1, 0), *wxBLACK);
    grid->SetGridCursor(0, 0);
    EXPECT_EQ(colourAt(0, 0), *wxBLACK);
    grid->SelectAll();
    EXPECT_EQ(colourAt(0, 0), *wxBLACK);
    EXPECT_NE(colourAt(1, 0), *wxBLACK);
    dialog.Hide();
}

// Weather > Event Locator on a working set of 7-day periods: the search runs in one-day periods
// and the stored period length stays 7 at every commit, and after the search.
TEST(EventLocatorCommand, LeavesTheStoredPeriodLength)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const fs::path folder = wxtest::CopyDemoDatabase("corvath_event_locator_command_");
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / "Demo.cvr";
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("UPDATE cvrDescription SET StartYear = 2018, EndYear = 2019, "
                         "PeriodLength = '7'");
    }
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    auto* database = dynamic_cast<CDatabaseDocument*>(doc);
    ASSERT_NE(database, nullptr);
    {
        apptest::StoredAfterEveryCommit watch(*database->Database(), file,
                                              "SELECT PeriodLength FROM cvrDescription");
        bool searched = false;
        // The default criteria (a 2-day sum of precipitation), then OK.
        wxtest::WhenShown<CEventLocatorDialog>(
            [&](CEventLocatorDialog& dialog)
            {
                headless.services.QueueAnswer(platform::Answer::Yes); // "Load default ...?"
                wxtest::Click(&dialog, 1568);
                searched = dialog.Grid()->GetNumberRows() > 0;
                wxtest::Click(&dialog, wxID_OK);
            });
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
            child->Activate();
        ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_EVENT_LOCATOR));
        wxtest::Flush();
        ASSERT_TRUE(searched);
        EXPECT_FALSE(watch.Seen().empty()); // the search stored its criteria
        for (const std::string& length : watch.Seen())
            EXPECT_EQ(length, "7");
    }
    EXPECT_EQ(apptest::Stored(file, "SELECT PeriodLength FROM cvrDescription"), "7");
    EXPECT_EQ(database->WorkingSet()->m_PeriodLength, "7");
    // The search ran: its report window is open, and the criteria are the working set's.
    bool reported = false;
    for (wxDocument* d : doc->GetDocumentManager()->GetDocumentsVector())
        reported = reported || dynamic_cast<CEventLocatorDoc*>(d) != nullptr;
    EXPECT_TRUE(reported) << (headless.services.Messages().empty()
                                  ? std::string()
                                  : headless.services.Messages().back().text);
    EXPECT_EQ(apptest::Stored(file, "SELECT RowOp FROM cvrDailyEvents WHERE SIG_Station = "
                                    "'045421' AND Row = 0"),
              "2");

    for (wxDocument* d : doc->GetDocumentManager()->GetDocumentsVector())
        if (dynamic_cast<CEventLocatorDoc*>(d))
        {
            d->Modify(false);
            doc->GetDocumentManager()->CloseDocument(d, true);
        }
    doc->DeleteAllViews();
    wxtest::Flush();
    fs::remove_all(folder);
}
