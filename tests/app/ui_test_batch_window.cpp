// The interactive batch window on a copy of the demo database: the demo SIG and TANBARK compiled,
// every tab shown once for each, the tree, the daily listing that leaves the stored list alone,
// the temporary report files, the working-set dialog that writes nothing on opening, and the
// selection dialog. Set CORVATH_SHOTS to a folder to get a picture of every tab.
#include "tests/app/window_makers.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "graphs/GraphRun.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "refdata/ui/StationDialogs.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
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

// Each test works on its own copy of the demo database, closed at the end.
class BatchWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"))
            GTEST_SKIP() << "the demo database has not been built";
        demo = std::make_unique<Demo>();
        ASSERT_NE(demo->db, nullptr);
    }
    void TearDown() override
    {
        if (demo && demo->doc)
            demo->doc->GetDocumentManager()->CloseDocument(demo->doc, true);
        wxtest::Flush();
    }
    platform::ScopedHeadless headless;
    std::unique_ptr<Demo> demo;
};

} // namespace

TEST_F(BatchWindow, DemoSIGAndStationEveryTab)
{
    CDatabase& db = *demo->db;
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
            {
                EXPECT_NE(frame->PaneText().find("045421"), std::string::npos) << tab;
            }
            EXPECT_EQ(TempReports(demo->folder), 1) << tab; // only the shown one
            break;
        case kTabDailyListing:
            EXPECT_TRUE(frame->PaneIsText());
            EXPECT_NE(frame->PaneText().find("ERC"), std::string::npos);
            break;
        case kTabPocketCard:
            // A drawing, from the station's card settings (added with their defaults).
            EXPECT_FALSE(frame->PaneIsText());
            EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [cvrPocketCard] WHERE [SIG/Station] = "
                                "'045421'"),
                      1);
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
    EXPECT_EQ(TempReports(demo->folder), 0);
}

TEST_F(BatchWindow, WorkingSetDialogWritesNothingOnOpening)
{
    CDatabase& db = *demo->db;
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
}

TEST_F(BatchWindow, SelectionDialogListsAndRefusesAnEmptyChoice)
{
    std::vector<std::string> ran;
    {
        CQuickBatchDialog dialog(CMainFrame::Get(), *demo->db,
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
        // A click ticks a Run box, a second one clears it.
        const auto click = [grid](int row)
        {
            wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, 0);
            grid->GetEventHandler()->ProcessEvent(e);
        };
        click(0);
        click(3);
        click(1);
        click(1);
        EXPECT_EQ(grid->GetCellValue(1, 0), "0");
        dialog.OnRun();
        EXPECT_EQ(ran, (std::vector<std::string>{"045421", "SIG - Washington RAWS"}));
    }
}

TEST_F(BatchWindow, GraphOptionsOverlaysAndStationEdit)
{
    CDatabase& db = *demo->db;
    db.ExecuteSQL("UPDATE [cvrGraphOptions] SET [InitBargraph] = 1, [Range Tics] = 1");

    ClimWorkingSet ws;
    ws.key = "045421";
    CBatchOutputFrame* frame = nullptr;
    CRawClim* tanbark = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenTanbarkBatch(&db, ws, 1990, 2000, frame, tanbark));
    frame->Select(tanbark, 12);
    EXPECT_EQ(tanbark->m_pWorkingSet->m_StartYear, 1990);

    // Graph Options and Overlays belong to the Stats Graph tab only.
    const int graphOptions = cmd::Historical(32922), overlays = cmd::Historical(32923);
    frame->SetTab(kTabStatsTable);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->ToolBar()->GetToolEnabled(graphOptions));
    EXPECT_FALSE(frame->ToolBar()->GetToolEnabled(overlays));
    frame->SetTab(kTabStatsGraph);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->ToolBar()->GetToolEnabled(graphOptions));
    EXPECT_TRUE(frame->ToolBar()->GetToolEnabled(overlays));
    // A left click on the graph puts its period and value into the status bar.
    {
        const wxSize size = frame->Pane()->GetClientSize();
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(wxPoint(size.x / 2, size.y / 2));
        frame->Pane()->GetEventHandler()->ProcessEvent(down);
        ASSERT_NE(frame->StatusBar(), nullptr);
        EXPECT_FALSE(frame->StatusBar()->GetStatusText(2).empty());
        EXPECT_FALSE(frame->StatusBar()->GetStatusText(4).empty());
    }

    // The sheet in record mode: the General page loads from the stored row; OK after looking
    // only at it stores the line graph and leaves the other pages' columns alone.
    wxtest::When<CQuickBatchGraphSheet>(
        [](CQuickBatchGraphSheet& sheet)
        {
            EXPECT_EQ(sheet.GetTitle(), "Graph Options");
            EXPECT_TRUE(sheet.GeneralPage()->m_bars->GetValue());
            sheet.GeneralPage()->m_line->SetValue(true);
            Shot(&sheet, "graph-options");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(sheet.FindWindow(wxID_OK));
            sheet.GetEventHandler()->ProcessEvent(ok);
        });
    frame->OnGraphOptions();
    EXPECT_EQ(Count(db, "SELECT [InitBargraph] FROM [cvrGraphOptions]"), 0);
    EXPECT_EQ(Count(db, "SELECT [Range Tics] FROM [cvrGraphOptions]"), 1);
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;

    // Overlays: one dialog for the graph shown; Apply draws the new year on the graph.
    frame->OnOverlays();
    COverlayDialog* dialog = frame->OverlayDialog();
    ASSERT_NE(dialog, nullptr);
    frame->OnOverlays();
    EXPECT_EQ(frame->OverlayDialog(), dialog);
    dialog->OnNew();
    dialog->Grid()->SetCellValue(0, 0, "1995");
    ASSERT_TRUE(dialog->OnApply());
    ASSERT_NE(frame->OverlayRun(), nullptr);
    EXPECT_EQ(frame->OverlayRun()->overlays[0].year, 1995);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [cvrOverlays] WHERE [runID] = 0 AND [Year] = 1995"),
              1);
    // Another variable, or the same one from a new climatology: the old graph's dialog closes.
    frame->Select(tanbark, 13);
    wxtest::Flush();
    EXPECT_EQ(frame->OverlayDialog(), nullptr);
    frame->OnOverlays();
    ASSERT_NE(frame->OverlayDialog(), nullptr);
    frame->Batch().ComputeClimatology(tanbark);
    frame->ShowTab(kTabStatsGraph);
    wxtest::Flush();
    EXPECT_EQ(frame->OverlayDialog(), nullptr);

    // Edit SIG/Station: the station's record edited, the data set compiled again over all its
    // data years from 1 January to 31 December.
    wxtest::When<CEditStationDialog>(
        [](CEditStationDialog& editor)
        {
            dynamic_cast<wxTextCtrl*>(editor.FindWindow(CEditStationDialog::IDC_NAME))
                ->ChangeValue("TANBARK FLAT");
            editor.OnOK();
        });
    frame->OnEditSIGStation();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    EXPECT_EQ(tanbark->m_strName, "TANBARK FLAT");
    EXPECT_EQ(tanbark->m_pWorkingSet->m_StartYear, tanbark->m_nFirstYear);
    EXPECT_EQ(tanbark->m_pWorkingSet->m_EndYear, 2019);
    EXPECT_LT(tanbark->m_nFirstYear, 1990);
    EXPECT_EQ(tanbark->m_pWorkingSet->m_StartMonth, "January");
    EXPECT_EQ(tanbark->m_pWorkingSet->m_EndDay, 31);
    EXPECT_NE(frame->Batch().m_pAnalysis, nullptr);

    frame->Destroy();
    wxtest::Flush();
}
