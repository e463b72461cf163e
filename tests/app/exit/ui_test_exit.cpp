// The workbench's exit when its settings file is a link to the database it has open: at start the
// file is no settings file, so it is left as it is and the settings are kept beside it (said once);
// at File > Exit the database closes first and the last save of the settings comes after, and the
// database is still whole. A program of its own: the exit ends the application.
#include "tests/app/test_workbench.h"
#include "tests/support/desktop_message_boxes.h"
#include "tests/support/wx_test_app.h"

#include "app/MainFrame.h"
#include "db/Database.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace
{

fs::path g_dir;
fs::path g_database;
fs::path g_settings;
apptest::CTestWorkbenchApp* g_app = nullptr;
wxGUIEventLoop* g_loop = nullptr;
wxtest::DesktopMessageBoxes* g_boxes = nullptr;

class ExitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::random_device rd;
        g_dir = fs::temp_directory_path() / ("corvath-exit-" + std::to_string(rd()));
        fs::create_directories(g_dir);
        g_database = g_dir / "fires.cvr";
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", g_database);
        {
            CDatabase db;
            db.Open(g_database);
            db.ExecuteSQL("CREATE TABLE [Kept] ([n] INTEGER)");
            for (int i = 0; i < 50; ++i)
                db.ExecuteSQL("INSERT INTO [Kept] VALUES (" + std::to_string(i) + ")");
        }
        // The settings file: a link to the database.
        g_settings = g_dir / ".Corvath4";
        fs::create_symlink(g_database, g_settings);

        static int argc = 1;
        static char name[] = "corvath";
        static char* argv[] = {name, nullptr};
        wxtest::HandleAssertions();
        g_app = new apptest::CTestWorkbenchApp(g_settings);
        wxApp::SetInstance(g_app);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        g_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(g_loop);
        g_boxes = new wxtest::DesktopMessageBoxes;
        ASSERT_TRUE(g_app->CallOnInit());
        wxtest::Flush();
    }
    void TearDown() override
    {
        delete g_boxes;
        wxEventLoopBase::SetActive(nullptr);
        delete g_loop;
        wxEntryCleanup();
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ExitEnvironment);

} // namespace

TEST(Exit, ASettingsFileLinkedToTheOpenDatabaseLeavesItWhole)
{
    // Said once at start: the file is left as it is and where the settings are kept instead.
    EXPECT_EQ(g_boxes->Answered(), 1);
    ASSERT_NE(g_app->OpenDatabase(g_database), nullptr);
    wxtest::Flush();

    // File > Exit, as its menu sends it.
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    CMainFrame::Get()->GetEventHandler()->ProcessEvent(exit);
    ASSERT_TRUE(wxtest::PumpUntil([] { return CMainFrame::Get() == nullptr; }));
    g_app->OnExit();

    EXPECT_TRUE(fs::is_symlink(g_settings));
    CDatabase db;
    db.Open(g_database);
    std::string check, rows;
    EXPECT_TRUE(db.QueryScalar("PRAGMA integrity_check", check));
    EXPECT_EQ(check, "ok");
    EXPECT_TRUE(db.QueryScalar("SELECT count(*) FROM [Kept]", rows));
    EXPECT_EQ(rows, "50");
    db.Close();
    // The settings of the session, with the database at the head of the recent files, are kept
    // beside the link.
    wxFileConfig kept(wxString(), wxString(), wxString::FromUTF8(g_settings.string() + ".settings"),
                      wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(kept.Read("/Recent File List/File1", wxString()), g_database.string());
    EXPECT_EQ(g_boxes->Answered(), 1);
}
