// The graph options sheet in the workbench: one sheet at a time, and a sheet that lets go of its
// database before the connection closes, also after the user closed it first.
#include "tests/support/wx_test_app.h"

#include "platform/Headless.h"

#include "app/ConnectionWindows.h"
#include "app/GraphCommands.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "graphs/GraphSet.h"
#include "graphs/ui/GraphOptionsSheet.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

TEST(GraphSheetInWorkbench, OneSheetThatClosesWithItsDatabase)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const fs::path dir =
        fs::temp_directory_path() / ("corvath_graphsheet_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CDatabase db;
    db.Open(dir / "options.cvr");
    for (const char* table : {"cvrGraphOptions", "cvrFxOpts"})
        ASSERT_TRUE(FindSchemaTable(table)->create(db));
    db.ExecuteDirect("INSERT INTO cvrGraphOptions (AutoSaveWidth) VALUES (0)");

    CMainFrame* frame = CMainFrame::Get();
    wxDocManager* manager = nullptr;
    if (!frame)
    {
        manager = new wxDocManager;
        frame = new CMainFrame(manager);
    }
    CGraphPropSheet* sheet = OpenGraphOptionsOn(frame, &db, frame);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(frame->m_pGraphSheet, sheet);
    EXPECT_EQ(OpenGraphOptions(frame), sheet);
    EXPECT_TRUE(sheet->Model().Defaults()->IsOpen());

    // The database closes: the sheet goes first and lets go of the connection at once.
    EXPECT_EQ(CloseConnectionWindows(&db), 1);
    EXPECT_EQ(sheet->Model().Database(), nullptr);
    EXPECT_EQ(frame->m_pGraphSheet, nullptr);
    wxtest::Flush();

    // Closed by the user first: nothing is left to close with the database.
    sheet = OpenGraphOptionsOn(frame, &db, frame);
    sheet->ShowPage(5); // the Batch AutoSave page shows the stored 0 and stores nothing
    sheet->Destroy();
    wxtest::Flush();
    EXPECT_EQ(frame->m_pGraphSheet, nullptr);
    EXPECT_EQ(CloseConnectionWindows(&db), 0);
    std::string width;
    db.QueryScalar("SELECT AutoSaveWidth FROM cvrGraphOptions", width);
    EXPECT_EQ(width, "0");

    if (manager)
    {
        frame->Destroy();
        wxtest::Flush();
        delete manager;
    }
    db.Close();
    fs::remove_all(dir);
}

} // namespace
