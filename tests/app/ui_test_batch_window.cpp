// The interactive batch window on a copy of the demo database: the demo SIG and TANBARK compiled,
// every tab shown once for each, the tree, the daily listing that leaves the stored list alone,
// the temporary report files, the working-set dialog that writes nothing on opening, and the
// selection dialog. Set CORVATH_SHOTS to a folder to get a picture of every tab.
#include "tests/app/report_lines.h"
#include "tests/app/window_makers.h"
#include "tests/support/canvas_boxes.h"
#include "tests/support/control_events.h"
#include "tests/support/modal_steps.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "engine/ui/ClimateView.h"
#include "reports/SeasonReports.h"
#include "fires/ui/FireQuerySheet.h"
#include "graphs/GraphRun.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "graphs/ui/GraphSaveDialog.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "projections/ui/PocketCardDialog.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "reports/SeasonReport.h"
#include "reports/ui/SeasonDialogs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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
    wxtest::Settle(frame);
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
    // A batch of TANBARK over the years, its energy release component shown.
    CBatchOutputFrame* OpenTanbark(int startYear, int endYear, CRawClim*& tanbark)
    {
        ClimWorkingSet ws;
        ws.key = "045421";
        CBatchOutputFrame* frame = nullptr;
        apptest::OpenTanbarkBatch(demo->db, ws, startYear, endYear, frame, tanbark);
        if (frame)
            frame->Select(tanbark, 12);
        wxtest::Flush();
        return frame;
    }
    platform::ScopedHeadless headless;
    std::unique_ptr<Demo> demo;
};

// Chooses a radio button of a dialog as a click on it does.
void ChooseRadio(wxWindow* dialog, int id)
{
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(radio);
    click.SetInt(1);
    radio->ProcessWindowEvent(click);
}

// Types into the edit box of a number field of a dialog.
void TypeInto(wxWindow* dialog, int id, const wxString& text)
{
    auto* spin = dynamic_cast<CNumSpinCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(spin, nullptr) << id;
    spin->GetBuddy()->SetValue(text);
}

// Shows a tab of the batch window as a click on the tab does.
void ChooseTab(CBatchOutputFrame* frame, int tab)
{
    frame->Tabs()->SetSelection(tab);
    wxtest::Flush();
    ASSERT_EQ(frame->Batch().m_nTab, tab);
}

// Notes the title of every modal dialog; those it is not told to let through end at once with
// Cancel (the file dialogs) instead of waiting for a user.
class DialogNotes : public wxModalDialogHook
{
public:
    explicit DialogNotes(std::function<bool(wxDialog*)> shows) : m_shows(std::move(shows))
    {
        Register();
    }
    ~DialogNotes() override { Unregister(); }
    std::vector<wxString> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        // A file dialog of the toolkit takes its title when it shows.
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        titles.push_back(files ? files->GetMessage() : dialog->GetTitle());
        return m_shows(dialog) ? wxID_NONE : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<bool(wxDialog*)> m_shows;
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
    batch->m_selection = {"045421", "SIG - WA RAWS"};
    ASSERT_TRUE(batch->CompileAll(nullptr));
    ASSERT_EQ(batch->m_dataSets.size(), 2u);
    CRawClim* tanbark = batch->m_dataSets[0].get();
    CRawClim* sig = batch->m_dataSets[1].get();
    CBatchOutputFrame* frame = OpenBatchWindow(std::move(batch));
    ASSERT_NE(frame, nullptr);
    wxtest::Flush();
    EXPECT_EQ(frame->GetTitle(), "Interactive Batch - 045421,SIG - WA RAWS");
    // The tree: the root, each data set with its three groups.
    wxTreeCtrl* tree = frame->Tree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "SIG/Station");
    EXPECT_EQ(tree->GetItemText(first), "045421 - TANBARK");
    EXPECT_EQ(tree->GetItemText(tree->GetNextChild(tree->GetRootItem(), cookie)),
              "SIG - WA RAWS");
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

// The demo SIG over 2020-2021 (29 February 2020 inside), Temperature in one-day periods: the
// batch's Stats Table is the report the climatology writes for the same working set, line for
// line apart from the time it was printed. The SIG's 28 February 2020 is one value, the mean of
// the day's 56.5 and 29 February's 50.5; the records are the two members' 349 each; and without
// a fire-danger library variable the member lines name no fuel model.
TEST_F(BatchWindow, SIGStatsTableEqualsTheClimatologysReport)
{
    CDatabase& db = *demo->db;
    const std::string key = "SIG - WA RAWS";
    ClimWorkingSet ws;
    ws.key = key;
    ws.startYear = 2020;
    ws.endYear = 2021;
    auto batch = std::make_unique<CQuickBatch>(&db, ws);
    batch->m_selection = {key};
    ASSERT_TRUE(batch->CompileAll(nullptr));
    CRawClim* sig = batch->m_dataSets.at(0).get();
    CBatchOutputFrame* frame = OpenBatchWindow(std::move(batch));
    ASSERT_NE(frame, nullptr);
    wxtest::Flush();
    frame->Select(sig, 0);
    ChooseTab(frame, kTabStatsTable);
    ASSERT_TRUE(frame->PaneIsText());
    const std::string tab = frame->PaneText();

    // Weather > Climatology on the database window's working set made the same.
    auto* document = dynamic_cast<CDatabaseDocument*>(demo->doc);
    ASSERT_NE(document, nullptr);
    CCorvathSet& row = *document->WorkingSet();
    row.Edit();
    row.m_SIGStation = key;
    row.m_StartYear = 2020;
    row.m_EndYear = 2021;
    row.m_StartMonth = "January";
    row.m_StartDay = 1;
    row.m_EndMonth = "December";
    row.m_EndDay = 31;
    row.m_PeriodLength = "1";
    row.Update();
    CClimateSet options(&db);
    options.m_strFilter = "[VarID] = 1";
    options.Open();
    ASSERT_FALSE(options.IsEOF());
    CClimAnalysis climatology(&db);
    climatology.m_pClimateSet = &options;
    ASSERT_EQ(climatology.Run({0}, row), kClimDone);
    const std::string path = reports::WriteStatsSummaryReport(
        climatology, 0, false, options.m_CriticalPercentile / 100.0);
    ASSERT_FALSE(path.empty());
    std::ifstream in(path);
    std::stringstream report;
    report << in.rdbuf();
    in.close();
    fs::remove(path);

    EXPECT_NE(report.str().find("348 weather observations used. 698 records processed."),
              std::string::npos)
        << report.str();
    EXPECT_EQ(report.str().find("Model:"), std::string::npos);
    EXPECT_EQ(apptest::LinesWithoutTimes(tab), apptest::LinesWithoutTimes(report.str()))
        << tab << "\n----\n"
        << report.str();
    frame->Destroy();
    wxtest::Flush();
}

TEST_F(BatchWindow, WorkingSetDialogWritesNothingOnOpening)
{
    CDatabase& db = *demo->db;
    db.ExecuteSQL("UPDATE [WxStation] SET [GreenJulian] = NULL WHERE [StationID] = '452701'");
    CRawClim data(&db, "SIG - WA RAWS");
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
        EXPECT_EQ(grid->GetCellValue(3, 1), "SIG - WA RAWS");
        // Every id and name is shown whole: its column is as wide as its text in the grid's
        // font (with the cell's margins), and the grid shows every column.
        for (int col : {1, 2})
            for (int row = 0; row < grid->GetNumberRows(); ++row)
            {
                wxClientDC dc(grid->GetGridWindow());
                dc.SetFont(grid->GetDefaultCellFont());
                EXPECT_GE(grid->GetColSize(col), dc.GetTextExtent(grid->GetCellValue(row, col)).x + 4)
                    << grid->GetCellValue(row, col);
            }
        int columns = 0;
        for (int col = 0; col < grid->GetNumberCols(); ++col)
            columns += grid->GetColSize(col);
        EXPECT_GE(grid->GetClientSize().GetWidth(), columns);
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
        EXPECT_EQ(ran, (std::vector<std::string>{"045421", "SIG - WA RAWS"}));
    }
}

TEST_F(BatchWindow, GraphOptionsOverlaysAndStationEdit)
{
    CDatabase& db = *demo->db;
    db.ExecuteSQL("UPDATE [cvrGraphOptions] SET [InitBargraph] = 1, [Range Tics] = 1");

    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1990, 2000, tanbark);
    ASSERT_NE(frame, nullptr);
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
        ASSERT_TRUE(wxtest::Settle(frame->Pane())); // the graph at its size on the screen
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

// Data > Edit SIG/Station, OK with nothing changed, on a station and on a SIG: nothing is stored,
// the data set is not compiled again and its working-set row keeps its years.
TEST_F(BatchWindow, EditSIGStationOKWithoutAChangeStoresNothing)
{
    CDatabase& db = *demo->db;
    struct Case
    {
        const char* id;
        int startYear;
        int endYear;
    };
    const Case cases[] = {{"045421", 1986, 2015}, {"SIG - WA RAWS", 2021, 2021}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        ClimWorkingSet ws;
        ws.key = "045421";
        ws.startYear = c.startYear;
        ws.endYear = c.endYear;
        auto batch = std::make_unique<CQuickBatch>(&db, ws);
        batch->m_selection = {c.id};
        ASSERT_TRUE(batch->CompileAll(nullptr));
        CRawClim* data = batch->m_dataSets.at(0).get();
        CBatchOutputFrame* frame = OpenBatchWindow(std::move(batch));
        ASSERT_NE(frame, nullptr);
        wxtest::Flush();
        ASSERT_EQ(data->m_pWorkingSet->m_StartYear, c.startYear);
        const wxtest::TableRows stored = wxtest::StoredRows(demo->folder / "Batch Demo.cvr");
        const CClimAnalysis* analysis = frame->Batch().m_pAnalysis.get();

        const auto pressOK = [](wxDialog& editor) { wxtest::Click(&editor, wxID_OK); };
        if (data->IsSIG())
            wxtest::When<CSIGEditDialog>(pressOK);
        else
            wxtest::When<CEditStationDialog>(pressOK);
        EXPECT_TRUE(wxtest::SendMenu(frame, cmd::Historical(32951)));
        wxtest::Flush();
        for (const auto& m : headless.services.Messages())
            ADD_FAILURE() << m.text;
        EXPECT_EQ(data->m_pWorkingSet->m_StartYear, c.startYear);
        EXPECT_EQ(data->m_pWorkingSet->m_EndYear, c.endYear);
        EXPECT_EQ(frame->Batch().m_pAnalysis.get(), analysis); // not rebuilt
        EXPECT_EQ("",
                  wxtest::RowChanges(stored, wxtest::StoredRows(demo->folder / "Batch Demo.cvr")));
        frame->Destroy();
        wxtest::Flush();
    }
}

// The batch's text tabs come from no saved run: their headers say "(from run # 0)" whatever run
// the program saved or restored last, and the program's run number is left as it was. So do
// the fire statistics that Add to Candidates List made before their tab was shown.
TEST_F(BatchWindow, TextTabsNameNoSavedRun)
{
    reports::RunIdSource previous = reports::SetCurrentRunIdSource([] { return 2; });
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1986, 2015, tanbark);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(wxtest::SendMenu(frame, cmd::ID_ADD_TO_CANDIDATES));
    wxtest::Flush();
    for (int tab : {kTabStatsTable, kTabDataCount, kTabFiresPercentiles})
    {
        SCOPED_TRACE(tab);
        ChooseTab(frame, tab);
        ASSERT_TRUE(frame->PaneIsText());
        EXPECT_NE(frame->PaneText().find("(from run # 0)"), std::string::npos);
        EXPECT_EQ(frame->PaneText().find("(from run # 2)"), std::string::npos);
    }
    EXPECT_EQ(reports::CurrentRunId(), 2);
    frame->Destroy();
    wxtest::Flush();
    reports::SetCurrentRunIdSource(std::move(previous));
}

// File > Save of a text tab onto a file that is there already asks first, with No as the answer
// Enter gives: No keeps the file as it was; Yes replaces it. A name typed without its extension
// is asked about as the file it will be (the desktop's own question looked at the name as typed).
TEST_F(BatchWindow, SavingOverAFileAsksFirstAndEnterKeepsIt)
{
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1986, 2015, tanbark);
    ASSERT_NE(frame, nullptr);
    ChooseTab(frame, kTabStatsTable);
    const fs::path kept = demo->folder / "kept.txt";
    const auto read = [&kept]
    {
        std::ifstream in(kept);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const fs::path& chosen : {kept, demo->folder / "kept"})
    {
        SCOPED_TRACE(chosen.string());
        std::ofstream(kept) << "mine\n";
        wxtest::ModalSteps steps;
        steps.path = chosen;
        headless.services.ClearMessages();
        EXPECT_TRUE(wxtest::SendMenu(frame, cmd::Historical(32929))); // File > Save
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        const auto& question = headless.services.Messages()[0];
        EXPECT_EQ(question.buttons, platform::Buttons::YesNoDefaultNo);
        EXPECT_EQ(question.text, kept.string() + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(read(), "mine\n");

        headless.services.QueueAnswer(platform::Answer::Yes);
        EXPECT_TRUE(wxtest::SendMenu(frame, cmd::Historical(32929)));
        EXPECT_NE(read().find("045421"), std::string::npos);
    }
    frame->Destroy();
    wxtest::Flush();
}

// Every dialog of the batch window opened on stored data and closed with OK without a change
// stores nothing: Working Set, Fire Associations, Graph Options, and the Properties of the pocket
// card (whose settings row keeps its variable, the card showing the tree's) and of the daily
// listing. (Fires Options has its own test: opening it adds the data set's missing row.)
TEST_F(BatchWindow, EveryDialogOKWithoutAChangeStoresNothing)
{
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1986, 2015, tanbark);
    ASSERT_NE(frame, nullptr);
    const fs::path file = demo->folder / "Batch Demo.cvr";
    // OK; a dialog that refused what it shows (the daily listing without a listed variable) and
    // stays open is then left with Cancel.
    const auto pressOK = [](wxWindow& dialog)
    {
        wxtest::Click(&dialog, wxID_OK);
        if (dialog.IsShown())
            wxtest::Click(&dialog, wxID_CANCEL);
    };
    struct Case
    {
        const char* what;
        int tab;
        int command;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"Working Set", kTabStatsTable, cmd::Historical(32911),
         [&] { wxtest::When<CBatchWorkingSetDialog>(pressOK); }},
        {"Fire Associations", kTabStatsTable, cmd::Historical(32925),
         [&] { wxtest::When<CFireQuerySheet>(pressOK); }},
        {"Graph Options", kTabStatsGraph, cmd::Historical(32922),
         [&] { wxtest::When<CQuickBatchGraphSheet>(pressOK); }},
        {"Pocket Card properties", kTabPocketCard, cmd::Historical(32932),
         [&] { wxtest::When<CPocketCardDialog>(pressOK); }},
        {"Daily Listing properties", kTabDailyListing, cmd::Historical(32932),
         [&] { wxtest::When<CListingDialog>(pressOK); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChooseTab(frame, c.tab);
        headless.services.ClearMessages();
        const wxtest::TableRows before = wxtest::StoredRows(file);
        c.answer();
        EXPECT_TRUE(wxtest::SendMenu(frame, c.command));
        wxtest::Flush();
        EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
        EXPECT_EQ(tanbark->m_pWorkingSet->m_StartYear, 1986);
    }
    frame->Destroy();
    wxtest::Flush();
}

// Data > Fires Options of the batch window, on TANBARK's stored options: OK without a change
// stores nothing; a fire definition typed as anything but a whole number from 1 to 30000 is
// named in a message, the dialog stays and nothing is stored; a real change stores the row and
// only the row.
TEST_F(BatchWindow, FiresOptionsKeepStoredRowsAndRefuseBadValues)
{
    CDatabase& db = *demo->db;
    db.ExecuteSQL("DELETE FROM [cvrFireOptions] WHERE [SIG/Station] = '045421'");
    db.ExecuteSQL("INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],"
                  "[Cumulative],[Probability],[Both],[LFAcres],[MFDFires],[CauseFlag],[VarID],"
                  "[Conditional]) VALUES ('045421',1,0,0,1,1,0,250,3,1022,13,0)");
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1990, 2000, tanbark);
    ASSERT_NE(frame, nullptr);
    wxtest::Flush();
    const fs::path file = demo->folder / "Batch Demo.cvr";
    const int firesOptions = cmd::Historical(32926);

    // Opened and closed with OK: the controls show the row, nothing is stored.
    const wxtest::TableRows before = wxtest::StoredRows(file);
    wxtest::When<CQuickFireOptionsDlg>(
        [](CQuickFireOptionsDlg& dialog)
        {
            EXPECT_EQ(dialog.GetTitle(), "Fires Analysis Options");
            EXPECT_TRUE(dialog.m_lightning->GetValue());
            EXPECT_EQ(dialog.m_lfAcres->GetBuddy()->GetValue(), "250");
            EXPECT_EQ(dialog.m_mfdFires->GetBuddy()->GetValue(), "3");
            EXPECT_FALSE(dialog.m_conditional->GetValue());
            wxtest::Click(&dialog, wxID_OK);
            EXPECT_FALSE(dialog.IsModal());
        });
    ASSERT_TRUE(wxtest::SendMenu(frame, firesOptions));
    wxtest::Flush();
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
    EXPECT_TRUE(headless.services.Messages().empty());

    // Bad values in either field, each refused by the rule of every typed number with what is
    // wrong with it.
    struct Bad
    {
        int field;
        const char* text;
        const char* message;
    };
    const char* const large = "ERROR: Large Fire (Acres)";
    const char* const enter = " Enter a whole number from 1 to 30000.";
    const Bad bad[] = {
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "12abc", ": \"12abc\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "0x10", ": \"0x10\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "1e400", ": 1e400 is outside 1 to 30000."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "NaN", ": \"NaN\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "abc", ": \"abc\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "2,5", ": \"2,5\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "1,000", ": \"1,000\" is not a number."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "", " is empty."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "0", ": 0 is outside 1 to 30000."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "30001", ": 30001 is outside 1 to 30000."},
        {CQuickFireOptionsDlg::IDC_LARGE_FIRE, "12.5", ": 12.5 is not a whole number."},
        {CQuickFireOptionsDlg::IDC_MULTI_FIRE, "-3", ": -3 is outside 1 to 30000."},
        {CQuickFireOptionsDlg::IDC_MULTI_FIRE, "99999999999", ": 99999999999 is outside 1 to 30000."},
        {CQuickFireOptionsDlg::IDC_MULTI_FIRE, "4 fires", ": \"4 fires\" is not a number."}};
    std::vector<std::string> refused;
    wxtest::When<CQuickFireOptionsDlg>(
        [&](CQuickFireOptionsDlg& dialog)
        {
            ChooseRadio(&dialog, CQuickFireOptionsDlg::IDC_HUMAN);
            for (const Bad& b : bad)
            {
                TypeInto(&dialog, CQuickFireOptionsDlg::IDC_LARGE_FIRE, "250");
                TypeInto(&dialog, CQuickFireOptionsDlg::IDC_MULTI_FIRE, "3");
                TypeInto(&dialog, b.field, b.text);
                headless.services.ClearMessages();
                wxtest::Click(&dialog, wxID_OK);
                EXPECT_TRUE(dialog.IsModal()) << b.text;
                refused.push_back(headless.services.Messages().empty()
                                      ? std::string()
                                      : headless.services.Messages().back().text);
            }
            wxtest::Click(&dialog, wxID_CANCEL);
        });
    ASSERT_TRUE(wxtest::SendMenu(frame, firesOptions));
    wxtest::Flush();
    ASSERT_EQ(refused.size(), std::size(bad));
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(refused[i],
                  std::string(bad[i].field == CQuickFireOptionsDlg::IDC_LARGE_FIRE
                                  ? large
                                  : "ERROR: Multi Fire Day (Fires)") +
                      bad[i].message + enter)
            << bad[i].text;
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));

    // A change: Human, 100 acres, conditional.
    headless.services.ClearMessages();
    wxtest::When<CQuickFireOptionsDlg>(
        [](CQuickFireOptionsDlg& dialog)
        {
            ChooseRadio(&dialog, CQuickFireOptionsDlg::IDC_HUMAN);
            TypeInto(&dialog, CQuickFireOptionsDlg::IDC_LARGE_FIRE, "100");
            wxCommandEvent tick(wxEVT_CHECKBOX, CQuickFireOptionsDlg::IDC_CONDITIONAL);
            dialog.m_conditional->SetValue(true);
            tick.SetEventObject(dialog.m_conditional);
            tick.SetInt(1);
            dialog.m_conditional->ProcessWindowEvent(tick);
            wxtest::Click(&dialog, wxID_OK);
            EXPECT_FALSE(dialog.IsModal());
        });
    ASSERT_TRUE(wxtest::SendMenu(frame, firesOptions));
    wxtest::Flush();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    const std::string changes = wxtest::RowChanges(before, wxtest::StoredRows(file));
    EXPECT_EQ(changes.rfind("cvrFireOptions: ", 0), 0u) << changes;
    EXPECT_EQ(std::count(changes.begin(), changes.end(), '\n'), 1) << changes;
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [cvrFireOptions] WHERE [SIG/Station] = '045421' AND "
                        "[Lightning] = 0 AND [Human] = 1 AND [All] = 0 AND [LFAcres] = 100 AND "
                        "[MFDFires] = 3 AND [Conditional] = 1 AND [VarID] = 1 AND [Both] = 1 AND "
                        "[Cumulative] = 0 AND [Probability] = 0"),
              1);

    frame->Destroy();
    wxtest::Flush();
}

// With Human chosen in Fires Options, the fire statistics of the batch name the cause "Human"
// in the analysis report and on the probability graph, where the batch's cause mask printed
// every cause code ("Equipment Smoking ... Other", "Cause = 2 3 4 ... 20" over the axis title).
TEST_F(BatchWindow, HumanCauseIsNamedHumanInTheReportAndTheGraph)
{
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1986, 2015, tanbark);
    ASSERT_NE(frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseTab(frame, kTabFiresAnalysisReport));
    wxtest::When<CQuickFireOptionsDlg>(
        [](CQuickFireOptionsDlg& dialog)
        {
            ChooseRadio(&dialog, CQuickFireOptionsDlg::IDC_HUMAN);
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(wxtest::SendMenu(frame, cmd::Historical(32926)));
    wxtest::Flush();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    ASSERT_EQ(frame->Batch().m_nTab, kTabFiresAnalysisReport);
    ASSERT_TRUE(frame->PaneIsText());
    const std::string report = frame->PaneText();
    EXPECT_NE(report.find(" Cause = Human\n"), std::string::npos) << report.substr(0, 600);
    EXPECT_EQ(report.find("Equipment"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(ChooseTab(frame, kTabFiresAnalysisGraph));
    ASSERT_TRUE(frame->PaneDrawing());
    for (const graphs::Rect pane : {graphs::Rect{0, 0, 640, 480}, graphs::Rect{0, 0, 420, 520}})
    {
        graphs::RecordingCanvas canvas({pane.right, pane.bottom});
        frame->PaneDrawing()(canvas, pane);
        const auto cause = canvas.FindText("Cause = Human");
        ASSERT_TRUE(cause.has_value()) << pane.right;
        const auto axisTitle = canvas.FindText("ERC");
        ASSERT_TRUE(axisTitle.has_value());
        EXPECT_FALSE(
            canvasboxes::Overlap(canvasboxes::TextBox(*cause), canvasboxes::TextBox(*axisTitle)))
            << canvasboxes::Where(*cause) << " and " << canvasboxes::Where(*axisTitle);
    }

    frame->Destroy();
    wxtest::Flush();
}

// File > Save on the Stats Graph and Percentiles Graph tabs saves as the graph windows do: the
// image size is asked first ("Image Dimensions"), then the file; the fire graphs go straight to
// the file.
TEST_F(BatchWindow, GraphTabsAskTheImageSize)
{
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* frame = OpenTanbark(1986, 2015, tanbark);
    ASSERT_NE(frame, nullptr);
    const int save = cmd::Historical(32929);
    for (const int tab : {kTabStatsGraph, kTabPercentilesGraph, kTabCumulativeFires})
    {
        SCOPED_TRACE(tab);
        ASSERT_NO_FATAL_FAILURE(ChooseTab(frame, tab));
        DialogNotes dialogs([](wxDialog* d) { return dynamic_cast<CGraphSaveDialog*>(d); });
        if (tab != kTabCumulativeFires)
            wxtest::When<CGraphSaveDialog>(
                [](CGraphSaveDialog& dialog)
                {
                    dialog.WidthSpin()->GetBuddy()->SetValue("1200");
                    dialog.HeightSpin()->GetBuddy()->SetValue("900");
                    wxtest::Click(&dialog, wxID_OK);
                });
        ASSERT_TRUE(wxtest::SendMenu(frame, save));
        wxtest::Flush();
        if (tab == kTabCumulativeFires)
            EXPECT_EQ(dialogs.titles, std::vector<wxString>{"Save As"});
        else
            EXPECT_EQ(dialogs.titles, (std::vector<wxString>{"Image Dimensions", "Save As"}));
    }
    frame->Destroy();
    wxtest::Flush();
}

// Batch > Interactive, TANBARK and the demo SIG ticked, Run, then Cancel on the progress dialog
// while the compile reads the records: no window opens, the data sets compiled so far go with
// their working-set rows, and the selection dialog stays open with its ticks.
TEST_F(BatchWindow, CancelledCompileKeepsTheSelectionAndLeavesNothing)
{
    CDatabase& db = *demo->db;
    const int framesBefore = static_cast<int>(CMainFrame::Get()->GetChildren().GetCount());
    bool sawReading = false;
    bool stayed = false;
    std::vector<wxString> ticks;
    // Cancel on the progress dialog, once it reports reading the records.
    std::function<void()> cancelWhenReading = [&]()
    {
        for (wxWindow* w : wxTopLevelWindows)
        {
            auto* progress = dynamic_cast<wxDialog*>(w);
            if (!progress || !progress->IsShown() || progress->GetTitle() != "Please Wait..")
                continue;
            auto* status = dynamic_cast<wxStaticText*>(progress->FindWindow(1026));
            if (status && status->GetLabel().StartsWith("Reading: "))
            {
                sawReading = true;
                wxtest::Click(progress, wxID_CANCEL);
                return;
            }
        }
        wxTheApp->CallAfter(cancelWhenReading);
    };
    wxtest::When<CQuickBatchDialog>(
        [&](CQuickBatchDialog& dialog)
        {
            wxGrid* grid = dialog.Grid();
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                if (grid->GetCellValue(row, 1) == "045421" ||
                    grid->GetCellValue(row, 1) == "SIG - WA RAWS")
                {
                    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, 0);
                    grid->GetEventHandler()->ProcessEvent(click);
                }
            wxTheApp->CallAfter(cancelWhenReading);
            wxtest::Click(&dialog, wxID_OK); // "Run": returns when the progress dialog has ended
            stayed = dialog.IsModal();
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                ticks.push_back(grid->GetCellValue(row, 0));
            if (stayed)
                wxtest::Click(&dialog, wxID_CANCEL);
        });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_INTERACTIVE_BATCH));
    wxtest::Flush();
    EXPECT_TRUE(sawReading);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ticks, (std::vector<wxString>{"1", "0", "0", "1"}));
    EXPECT_EQ(static_cast<int>(CMainFrame::Get()->GetChildren().GetCount()), framesBefore);
    for (wxWindow* child : CMainFrame::Get()->GetChildren())
        EXPECT_EQ(dynamic_cast<CBatchOutputFrame*>(child), nullptr);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM [cvrDescription] WHERE [Description] = "
                        "'Quick Batch'"),
              0);
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Two databases open: a command chosen while a window made from the first database is in front
// (its toolbar button, sent to the main frame) acts on that database, not on the second one,
// whose window was in front before. Formerly a batch output or observation window in front left
// the enabled Weather > Climatology button without effect.
TEST_F(BatchWindow, CommandsFromTheBatchAndObservationWindowsActOnTheirDatabase)
{
    CMainFrame* main = CMainFrame::Get();
    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* batch = OpenTanbark(1990, 1995, tanbark);
    ASSERT_NE(batch, nullptr);
    auto* own = static_cast<CDatabaseDocument*>(demo->doc);
    static_cast<wxMDIChildFrame*>(CCorvathView::Of(own)->GetFrame())->Activate();
    wxtest::Flush();
    ASSERT_TRUE(wxtest::SendMenu(main, cmd::ID_VIEW_OBS_DAILY));
    wxtest::Flush();
    wxMDIChildFrame* observations = main->GetActiveChild();
    ASSERT_EQ(CMainFrame::FrameClassName(observations), "CWeatherFrame");

    fs::copy_file(demo->folder / "Batch Demo.cvr", demo->folder / "Other Demo.cvr");
    auto* app = dynamic_cast<CCorvathApp*>(wxTheApp);
    auto* other = static_cast<CDatabaseDocument*>(app->OpenDatabase(demo->folder / "Other Demo.cvr"));
    wxtest::Flush();
    ASSERT_NE(other, nullptr);
    for (wxMDIChildFrame* front : {static_cast<wxMDIChildFrame*>(batch), observations})
        for (int id : {cmd::ID_WEATHER_CLIMATOLOGY, cmd::ID_FIRE_BUSINESS_CANDIDATES})
        {
            SCOPED_TRACE(CMainFrame::FrameClassName(front) + " " + std::to_string(id));
            front->Activate();
            wxtest::Flush();
            ASSERT_EQ(main->GetActiveChild(), front);
            wxUpdateUIEvent update(id);
            main->ProcessWindowEvent(update);
            EXPECT_TRUE(update.GetSetEnabled() && update.GetEnabled());
            EXPECT_TRUE(wxtest::SendMenu(main, id));
            wxtest::Flush();
            EXPECT_EQ(CMainFrame::DatabaseOf(main->GetActiveChild()), own);
        }
    EXPECT_EQ(CClimateView::OpenWindowOn(other->Database()), nullptr);
    EXPECT_NE(CClimateView::OpenWindowOn(demo->db), nullptr);
    EXPECT_EQ(main->FindWindowOn("CCandidatesFrame", other->DatabaseConnection()), nullptr);
    EXPECT_NE(main->FindWindowOn("CCandidatesFrame", demo->db), nullptr);
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    other->GetDocumentManager()->CloseDocument(other, true);
    wxtest::Flush();
}
