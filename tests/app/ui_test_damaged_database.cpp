// A copy of the demo database whose station-date index of the observations has one key changed on
// the disk (the row of TANBARK's 21 June 1985 is no longer found through it), opened and imported
// into through the workbench's windows: the damage is told before anything is written; declined,
// the file stays as it was; with the indexes rebuilt, the import of the demo's own June 1985 FW13
// records stores no second row for any station-time.
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/damaged_index.h"
#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "exchange/ui/ImportDialog.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The demo's FW13 records of TANBARK in June 1985, as a file of their own.
fs::path June1985(const fs::path& folder)
{
    std::ifstream in(fs::path(CORVATH_SOURCE_DIR) / "data" / "demo" /
                     "045421_tanbark_1972_2019.fw13");
    const fs::path file = folder / "tanbark_1985_06.fw13";
    std::ofstream out(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("W13045421198506", 0) == 0)
            out << line << "\n";
    return file;
}

long long Count(const fs::path& file, const std::string& sql)
{
    CDatabase db;
    db.Open(file, true);
    std::string value;
    db.QueryScalar(sql, value);
    return value.empty() ? -1 : std::stoll(value);
}

} // namespace

TEST(DamagedDatabase, IndexDamageIsToldBeforeAnyWriteAndTheRepairedImportStoresNoSecondRow)
{
    platform::ScopedHeadless headless;
    const fs::path folder = wxtest::CopyDemoDatabase("corvath_damaged_database_");
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / "Demo.cvr";
    ASSERT_TRUE(testsupport::DamageIndexKey(
        file, "WXObs_iStationObsDate", "0454211985-06-21 13:00:00", "0454211985-06-21 13:30:00"));
    const std::string before = Bytes(file);
    const std::string sameTime =
        "SELECT count(*) FROM (SELECT 1 FROM WXObs NOT INDEXED GROUP BY StationID, "
        "ObsDate, ObsType HAVING count(*) > 1)";
    const std::string june = "SELECT count(*) FROM WXObs WHERE StationID = '045421' AND ObsDate "
                             "LIKE '1985-06-%'";
    const long long juneRows = Count(file, june);
    ASSERT_EQ(juneRows, 23);

    // Declined: no database window, not a byte of the file changed.
    auto& app = dynamic_cast<CCorvathApp&>(*wxTheApp);
    headless.services.QueueAnswer(platform::Answer::No);
    EXPECT_EQ(app.OpenDatabase(file), nullptr);
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text.rfind("Error: The database is damaged:\n", 0),
              0u);
    EXPECT_NE(headless.services.Messages()[0].text.find("Rebuild the indexes now?"),
              std::string::npos);
    EXPECT_EQ(Bytes(file), before);

    // Rebuilt at the open, then File > Import of the month the database holds.
    headless.services.ClearMessages();
    headless.services.QueueAnswer(platform::Answer::Yes);
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    EXPECT_EQ(headless.services.Messages().size(), 1u);

    const fs::path records = June1985(folder);
    std::string summary;
    wxtest::WhenShown<CImportDialog>(
        [&](CImportDialog& dialog)
        {
            dialog.m_chooseFiles = [&](const std::string&, const std::string&)
            { return std::vector<fs::path>{records}; };
            dialog.m_showDone = [&](CImportDoneDialog& done)
            {
                summary = done.m_strMessage;
                done.OnOK();
            };
            wxtest::Click(&dialog, CImportDialog::IDC_FW9_FILES);
            dialog.EndModal(wxID_CANCEL);
        });
    EXPECT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_DATA_IMPORT));
    wxtest::Flush();
    EXPECT_NE(summary.find("0 errors"), std::string::npos) << summary;
    // The database holds the month's 23 records already: none is imported a second time.
    EXPECT_NE(summary.find("Records imported: 0"), std::string::npos) << summary;

    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Count(file, sameTime), 0);
    EXPECT_EQ(Count(file, june), juneRows);
    fs::remove_all(folder);
}

// A copy of the demo database whose station table lost its Elevation column: the open through
// File > Open asks to upgrade, adds the column, and the working set's SIG/Station list holds the
// demo's stations as before. Declined, no window opens and not a byte of the file changes.
TEST(DamagedDatabase, StationTableWithoutAColumnIsRepairedByTheUpgrade)
{
    platform::ScopedHeadless headless;
    const fs::path folder = wxtest::CopyDemoDatabase("corvath_no_elevation_");
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / "Demo.cvr";
    {
        CDatabase db;
        db.Open(file, false, true, true);
        db.ExecuteDirect("ALTER TABLE WxStation DROP COLUMN Elevation");
        db.ExecuteDirect("PRAGMA journal_mode=DELETE");
    }
    const std::string before = Bytes(file);
    const long long stations = Count(file, "SELECT count(*) FROM WxStation");
    ASSERT_GT(stations, 0);

    auto& app = dynamic_cast<CCorvathApp&>(*wxTheApp);
    headless.services.QueueAnswer(platform::Answer::Cancel); // "Exit without updating"
    EXPECT_EQ(app.OpenDatabase(file), nullptr);
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].caption, "Upgrade Database?");
    EXPECT_TRUE(Bytes(file) == before);

    headless.services.ClearMessages();
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    ASSERT_GE(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].caption, "Upgrade Database?");
    for (const auto& m : headless.services.Messages())
        EXPECT_EQ(m.text.find("no such column"), std::string::npos) << m.text;
    EXPECT_GE(static_cast<long long>(view->m_station->GetCount()), stations);
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Count(file, "SELECT count(Elevation IS NULL) FROM WxStation"), stations);
    fs::remove_all(folder);
}
