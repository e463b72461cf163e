// Values typed as a user types them on a desktop: the workbench started under a window manager
// (openbox) on a copy of the demo database, worked by keys through the display's test extension
// only. What the program stores is read from the database file once it has ended.
#include "tests/support/desktop_session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The first column of the first row of `sql` on the database file; "<none>" without a row.
std::string Stored(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
        {
            const unsigned char* text = sqlite3_column_text(s, 0);
            out = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

// Weather > Season Reports > Severity List by its menu keys; the first index chosen by the Down
// key; the critical percentile's box reached by Tab, "90" typed over its "1" and Enter pressed
// at once (no Tab away from the box): the report and the run it saves both take 90, so that the
// batch replays the 90th percentile.
TEST(TypedOnTheDesktop, SeverityPercentileTypedAndEnteredIsTheOneTheRunSaves)
{
    const fs::path bin(CORVATH_PROGRAM_DIR);
    if (!fs::exists(bin / "corvath") || !fs::exists(bin / "demo" / "Corvath Demo.cvr"))
        GTEST_SKIP() << "the workbench and the demo database have not been built";
    const fs::path folder =
        fs::temp_directory_path() / ("corvath_typed_desktop_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "Typed.cvr";
    fs::copy_file(bin / "demo" / "Corvath Demo.cvr", file);
    Stored(file, "UPDATE cvrOpts SET RunSaveOn = 1");
    ASSERT_EQ(Stored(file, "SELECT RunSaveOn FROM cvrOpts"), "1");
    const std::string runsBefore = Stored(file, "SELECT COUNT(*) FROM cvrRuns");

    std::string printed;
    {
        const desktop::ManagedDisplay screen("1280x1024x24", folder);
        ASSERT_EQ(screen.problem, "");
        const pid_t child = desktop::Spawn({(bin / "corvath").string(), file.string()},
                                           {"HOME=" + folder.string(), "DISPLAY=" + screen.name},
                                           folder, folder / "terminal.txt");
        ASSERT_NE(child, 0);
        Display* display = XOpenDisplay(screen.name.c_str());
        ASSERT_NE(display, nullptr);
        const auto finish = [&]
        {
            printed = desktop::EndProgram(display, child, "Corvath", folder / "terminal.txt");
            XCloseDisplay(display);
            return printed;
        };

        const Window main = desktop::WaitForWindow(display, child, "Corvath", "Working Set");
        ASSERT_NE(main, 0u) << finish();
        ASSERT_TRUE(desktop::WaitForFocus(display, main)) << finish();
        desktop::PressKey(display, XK_r, {XK_Alt_L}); // Weathe&r
        desktop::PressKey(display, XK_s);             // &Season Reports
        desktop::PressKey(display, XK_l);             // Severity &List
        const Window dialog = desktop::WaitForWindow(display, child, "Seasonal Severity List", "");
        ASSERT_NE(dialog, 0u) << finish();
        ASSERT_TRUE(desktop::WaitForFocus(display, dialog)) << finish();
        desktop::PressKey(display, XK_Down); // the index list has the focus: its first index
        desktop::PressKey(display, XK_Tab);  // the percentile's box, its text selected
        desktop::TypeText(display, "90");
        desktop::PressKey(display, XK_Return);
        const Window report = desktop::WaitForWindow(display, child, "Corvath", " - Severity List");
        EXPECT_NE(report, 0u) << "no report came";
        finish();
    }
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM cvrRuns"),
              std::to_string(std::stoi(runsBefore) + 1))
        << printed;
    EXPECT_EQ(Stored(file, "SELECT [Value] FROM cvrRunOptions WHERE [Variable] = 'cp' ORDER BY "
                           "[runID] DESC LIMIT 1"),
              " 90")
        << printed;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
