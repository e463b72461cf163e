// Weather > Fire Danger Projections from the working-set view: the run in one-day periods leaves
// the analyst's stored period length as it was (also when the run finds no data), the window
// opens once and is brought back while nothing changed, and is made anew after a change.
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/path_snapshot.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/ProjectionTargets.h"
#include "db/Database.h"
#include "platform/Headless.h"
#include "projections/ui/ForecastDialog.h"

#include <gtest/gtest.h>

#include <wx/choice.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
fs::path ProjectionDatabase()
{
    const fs::path folder =
        fs::temp_directory_path() / ("corvath-projection-command-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "projection.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
    CDatabase db;
    db.Open(file);
    db.ExecuteDirect(
        "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, "
        "LatDegrees, Aspect, PsnOnSlope, UseStick, HerbAnnual, Deciduous, StartKBDI, Start1000, "
        "AvgPrecip, GreenJulian, FreezeJulian) VALUES ('052301', 'Gamma', 'B', 2, 2, 1500, 34.5, "
        "'4', 'M', 0, 0, 0, 100, 15, 20, '1993-03-09 00:00:00', '1993-10-15 00:00:00')");
    for (int d = 1; d <= 30; ++d)
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour, ObsType, Temp, "
                         "RH, TmpMax, TmpMin, RHMax, RHMin, WS, SOW, PPTDUR, PPTAMT) VALUES "
                         "('052301', '2019-06-" +
                         std::string(d < 10 ? "0" : "") + std::to_string(d) +
                         " 13:00:00', 1, 13, 'O', 80, 20, 88, 60, 50, 15, 8, 0, 0, 0)");
    db.ExecuteDirect("UPDATE cvrDescription SET [SIG/Station] = '052301', StartYear = 2019, "
                     "EndYear = 2019, StartMonth = 'June', StartDay = 1, "
                     "EndMonth = 'September', EndDay = 30, PeriodLength = '7'");
    db.Close();
    return file;
}

int OpenWindows()
{
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<CForecastDialog*>(w) && !w->IsBeingDeleted())
            ++n;
    return n;
}
} // namespace

TEST(ProjectionCommand, RunsInOneDayPeriodsAndKeepsOneWindow)
{
    platform::ScopedHeadless headless;
    const fs::path file = ProjectionDatabase();
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "052301 - Gamma"));

    auto* database = dynamic_cast<CDatabaseDocument*>(doc);
    ASSERT_NE(database, nullptr);
    {
        // The one-day periods are never stored, not even for the time of the run.
        apptest::StoredAfterEveryCommit watch(*database->Database(), file,
                                              "SELECT PeriodLength FROM cvrDescription");
        EXPECT_TRUE(view->RunCommand(32852));
        wxtest::Flush();
        for (const std::string& length : watch.Seen())
            EXPECT_EQ(length, "7");
    }
    CForecastDialog* first = OpenProjectionsDialog(view);
    ASSERT_NE(first, nullptr) << (headless.services.Messages().empty()
                                      ? std::string()
                                      : headless.services.Messages()[0].text);
    EXPECT_EQ(first->StartDate().Format("%Y-%m-%d"), "2019-07-01");
    EXPECT_EQ(apptest::Stored(file, "SELECT PeriodLength FROM cvrDescription"), "7");
    EXPECT_TRUE(fs::exists(file.parent_path() / "052301.nfd"));

    // Nothing changed: the same window comes back.
    EXPECT_TRUE(view->RunCommand(32852));
    EXPECT_EQ(OpenProjectionsDialog(view), first);

    // A changed working set closes it and projects anew.
    view->m_bWorkingSetChanged = true;
    EXPECT_TRUE(view->RunCommand(32852));
    wxtest::Flush();
    EXPECT_EQ(OpenWindows(), 1);
    ASSERT_NE(OpenProjectionsDialog(view), nullptr);
    OpenProjectionsDialog(view)->CloseWindow();
    wxtest::Flush();
    EXPECT_EQ(OpenProjectionsDialog(view), nullptr);
    EXPECT_FALSE(fs::exists(file.parent_path() / "052301.nfd"));

    // A run without data (an annual filter without observations) opens nothing and still puts
    // the period length back.
    view->m_startMonth->SetStringSelection("December");
    view->m_endMonth->SetStringSelection("December");
    headless.services.ClearMessages();
    EXPECT_TRUE(view->RunCommand(32852));
    wxtest::Flush();
    EXPECT_EQ(OpenProjectionsDialog(view), nullptr);
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(apptest::Stored(file, "SELECT PeriodLength FROM cvrDescription"), "7");
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ(headless.services.Messages().back().text, "Error: No valid data values found.");

    doc->DeleteAllViews();
    wxtest::Flush();
}

// Files of the user's under the state files' names (a read-only text where the station's state
// would go, an empty folder where the next name would) stay byte for byte through the
// projection command, its calculation and the database's close; the run's state goes under a
// name of its own, the projection reads it, and the close removes it.
TEST(ProjectionCommand, KeepsTheUsersFilesOfTheStateFilesNames)
{
    platform::ScopedHeadless headless;
    const fs::path file = ProjectionDatabase();
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("INSERT INTO cvrFxVars VALUES (13)"); // ERC shown
        db.Close();
    }
    const fs::path folder = file.parent_path();
    std::ofstream(folder / "052301.nfd") << "station 052301: my notes\n";
    fs::permissions(folder / "052301.nfd", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(folder / "052301_2.nfd");
    const std::string before = pathsnapshot::Snapshot(folder / "052301.nfd") +
                               pathsnapshot::Snapshot(folder / "052301_2.nfd");

    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "052301 - Gamma"));
    EXPECT_TRUE(view->RunCommand(32852));
    wxtest::Flush();
    CForecastDialog* dialog = OpenProjectionsDialog(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(fs::is_regular_file(folder / "052301_3.nfd"));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_CALCULATE));
    wxtest::Flush();
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 1);
    EXPECT_TRUE(headless.services.Messages().empty()) << headless.services.Messages()[0].text;
    EXPECT_EQ(pathsnapshot::Snapshot(folder / "052301.nfd") +
                  pathsnapshot::Snapshot(folder / "052301_2.nfd"),
              before);

    // File > Close of the database (its windows go first).
    view->GetFrame()->Raise();
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), wxID_CLOSE));
    wxtest::Flush();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_TRUE(CMainFrame::Get()->GetDocumentManager()->GetDocumentsVector().empty());
    EXPECT_FALSE(fs::exists(folder / "052301_3.nfd"));
    EXPECT_EQ(pathsnapshot::Snapshot(folder / "052301.nfd") +
                  pathsnapshot::Snapshot(folder / "052301_2.nfd"),
              before);
    fs::permissions(folder / "052301.nfd", fs::perms::owner_write, fs::perm_options::add);
}
