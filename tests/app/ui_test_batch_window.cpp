// The interactive batch window on a copy of the demo database: the demo SIG and TANBARK compiled,
// every tab shown once for each, the tree, the daily listing that leaves the stored list alone,
// the temporary report files, the working-set dialog that writes nothing on opening, and the
// selection dialog. Set CORVATH_SHOTS to a folder to get a picture of every tab.
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

int Count(CDatabase& db, const std::string& sql)
{
    CStatement s = db.Prepare(sql);
    s.Step();
    return sqlite3_column_int(s.get(), 0);
}

int TempReports(const fs::path& folder)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("CVR", 0) == 0 && e.path().extension() == ".txt")
            ++n;
    return n;
}

void Shot(wxWindow* frame, const std::string& name)
{
    const char* folder = std::getenv("CORVATH_SHOTS");
    if (!folder)
        return;
    frame->Raise();
    frame->Update();
    wxtest::Flush();
    wxWindowDC dc(frame);
    const wxSize size = frame->GetSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString::FromUTF8((fs::path(folder) / (name + ".png")).string()),
                    wxBITMAP_TYPE_PNG);
}

struct Demo
{
    fs::path folder;
    wxDocument* doc = nullptr;
    CDatabase* db = nullptr;
    Demo()
    {
        folder = fs::temp_directory_path() / ("corvath_batchwin_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr",
                      folder / "Batch Demo.cvr");
        auto* app = dynamic_cast<CCorvathApp*>(wxTheApp);
        if (!app)
            return;
        doc = app->OpenDatabase(folder / "Batch Demo.cvr");
        wxtest::Flush();
        if (auto* d = dynamic_cast<CDatabaseDocument*>(doc))
            if (d->WorkingSet())
                db = d->WorkingSet()->m_pDatabase;
    }
};

} // namespace

TEST(BatchWindow, DemoSIGAndStationEveryTab)
{
    if (!fs::exists(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"))
        GTEST_SKIP() << "the demo database has not been built";
    platform::ScopedHeadless headless;
    Demo demo;
    ASSERT_NE(demo.db, nullptr);
    CDatabase& db = *demo.db;
    const int listedBefore = Count(db, "SELECT SUM([Daily List]) FROM [cvrClimateOptions]");

    ClimWorkingSet ws;
    ws.key = "045421";
    ws.startYear = 1986;
    ws.endYear = 2015;
    auto batch = std::make_unique<CQuickBatch>(&db, ws);
    batch->m_selection = {"045421", "SIG - Washington RAWS"};
    ASSERT_TRUE(batch->CompileAll(nullptr));
    ASSERT_EQ(batch->m_dataSets.size(), 2u);
    CRawClim* tanbark = batch->m_dataSets[0].get();
    CRawClim* sig = batch->m_dataSets[1].get();
    CBatchOutputFrame* frame = OpenBatchWindow(std::move(batch));
    ASSERT_NE(frame, nullptr);
    wxtest::Flush();
    EXPECT_EQ(frame->GetTitle(), "Interactive Batch - 045421,SIG - Washington RAWS");
    // The tree: the root, each data set with its three groups.
    wxTreeCtrl* tree = frame->Tree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "SIG/Station");
    EXPECT_EQ(tree->GetItemText(first), "045421 - TANBARK");
    EXPECT_EQ(tree->GetItemText(tree->GetNextChild(tree->GetRootItem(), cookie)),
              "SIG - Washington RAWS");
    EXPECT_EQ(tree->GetChildrenCount(first, false), 3u);

    // The SIG (the current data set after the compile) has no fires: the fire tabs say so.
    EXPECT_EQ(frame->Batch().m_pCurrent, sig);
    frame->Select(sig, 12);
    for (int tab = 0; tab < kBatchTabCount; ++tab)
    {
        headless.services.ClearMessages();
        frame->SetTab(tab);
        wxtest::Flush();
        Shot(frame, "sig-tab" + std::to_string(tab));
        if (tab >= kTabFiresPercentiles)
            EXPECT_TRUE(headless.services.HasMessageContaining("No Fires, deal with it...")) << tab;
        else
            EXPECT_TRUE(headless.services.Messages().empty()) << tab;
    }

    // TANBARK, energy release component: every tab has content.
    frame->Select(tanbark, 12);
    for (int tab = 0; tab < kBatchTabCount; ++tab)
    {
        headless.services.ClearMessages();
        frame->SetTab(tab);
        wxtest::Flush();
        Shot(frame, "tanbark-tab" + std::to_string(tab));
        for (const auto& m : headless.services.Messages())
            ADD_FAILURE() << "tab " << tab << ": " << m.text;
        ASSERT_NE(frame->Pane(), nullptr) << tab;
        switch (tab)
        {
        case kTabStatsTable:
        case kTabStatsListing:
        case kTabDailyFrequencies:
        case kTabDataCount:
        case kTabFiresPercentiles:
        case kTabFiresAnalysisReport:
            EXPECT_TRUE(frame->PaneIsText()) << tab;
            EXPECT_GT(frame->PaneText().size(), 200u) << tab;
            if (tab < kTabFiresSummary)
                EXPECT_NE(frame->PaneText().find("045421"), std::string::npos) << tab;
            EXPECT_EQ(TempReports(demo.folder), 1) << tab; // only the shown one
            break;
        case kTabDailyListing:
            EXPECT_TRUE(frame->PaneIsText());
            EXPECT_NE(frame->PaneText().find("ERC"), std::string::npos);
            break;
        case kTabPocketCard:
            EXPECT_EQ(frame->PaneText(), "The pocket card is not built yet.");
            break;
        default:
            EXPECT_FALSE(frame->PaneIsText()) << tab;
        }
    }
    // Showing the daily listing did not put the variable on the stored list.
    EXPECT_EQ(Count(db, "SELECT SUM([Daily List]) FROM [cvrClimateOptions]"), listedBefore);

    // Closing the window frees the data sets and their rows, and the last report file.
    frame->Destroy();
    wxtest::Flush();
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [cvrDescription] WHERE [Description] = "
                        "'Quick Batch'"),
              0);
    EXPECT_EQ(TempReports(demo.folder), 0);
    demo.doc->GetDocumentManager()->CloseDocument(demo.doc, true);
    wxtest::Flush();
}

TEST(BatchWindow, WorkingSetDialogWritesNothingOnOpening)
{
    if (!fs::exists(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"))
        GTEST_SKIP() << "the demo database has not been built";
    platform::ScopedHeadless headless;
    Demo demo;
    ASSERT_NE(demo.db, nullptr);
    CDatabase& db = *demo.db;
    db.ExecuteSQL("UPDATE [WxStation] SET [GreenJulian] = NULL WHERE [StationID] = '452701'");
    CRawClim data(&db, "SIG - Washington RAWS");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    {
        CBatchWorkingSetDialog dialog(CMainFrame::Get(), data);
        Shot(&dialog, "working-set-dialog");
        EXPECT_EQ(dialog.Grid()->GetNumberRows(), 2);
        EXPECT_EQ(dialog.GetTitle(), "Define Working Set");
        // OK without a change writes nothing.
        EXPECT_TRUE(dialog.Apply());
        EXPECT_FALSE(dialog.Changed());
        EXPECT_EQ(dialog.Values().startYear, 2020);
        EXPECT_EQ(dialog.Values().endYear, 2021);
    }
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [WxStation] WHERE [StationID] = '452701' AND "
                        "[GreenJulian] IS NULL"),
              1);
    demo.doc->GetDocumentManager()->CloseDocument(demo.doc, true);
    wxtest::Flush();
}

TEST(BatchWindow, SelectionDialogListsAndRefusesAnEmptyChoice)
{
    if (!fs::exists(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"))
        GTEST_SKIP() << "the demo database has not been built";
    platform::ScopedHeadless headless;
    Demo demo;
    ASSERT_NE(demo.db, nullptr);
    std::vector<std::string> ran;
    {
        CQuickBatchDialog dialog(CMainFrame::Get(), *demo.db,
                                 [&ran](const std::vector<std::string>& ids)
                                 {
                                     ran = ids;
                                     return false;
                                 });
        Shot(&dialog, "selection-dialog");
        wxGrid* grid = dialog.Grid();
        ASSERT_EQ(grid->GetNumberRows(), 4);
        EXPECT_EQ(grid->GetCellValue(3, 1), "SIG - Washington RAWS");
        dialog.OnRun();
        EXPECT_TRUE(headless.services.HasMessageContaining("No stations selected!"));
        EXPECT_TRUE(ran.empty());
        grid->SetCellValue(0, 0, "1");
        grid->SetCellValue(3, 0, "1");
        dialog.OnRun();
        EXPECT_EQ(ran, (std::vector<std::string>{"045421", "SIG - Washington RAWS"}));
    }
    demo.doc->GetDocumentManager()->CloseDocument(demo.doc, true);
    wxtest::Flush();
}
