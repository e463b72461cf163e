// Two windows open on the same stored rows, on a copy of the demo database (TANBARK 1986-2019):
// a change stored through one window, then the other window used as the analyst uses it (a tab
// switch, Ctrl+S, OK, Save, Run), and the row still holds the first change. Each window re-reads
// what another stored, keeps what its own user typed and has not stored, and writes only that;
// a window whose row was deleted meanwhile says so and writes nothing.
//
// Pairs: the working-set window's station grid against the interactive batch's Define Working Set
// and Edit SIG/Station; two term dates dialogs on one term, and a term deleted under its dialog;
// the projections window's options against the batch's Graph Options; the climatology options
// window against a restored saved run; two observation windows on one station.
#include "tests/app/view_steps.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/modal_steps.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/ProjectionTargets.h"
#include "app/TermWindows.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "engine/ui/ClimateView.h"
#include "fires/ui/DeleteRangeDialog.h"
#include "fires/ui/FireCommands.h"
#include "fires/ui/FiresWindow.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "gui/CNumSpinCtrl.h"
#include "hourly/ui/HourlyDialogs.h"
#include "platform/Headless.h"
#include "projections/ui/ForecastDialog.h"
#include "projections/ui/ForecastOptionsDialog.h"
#include "refdata/ui/SelectionDialogs.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "refdata/ui/WeatherWindow.h"
#include "reports/SeasonCommands.h"
#include "reports/TermDates.h"
#include "reports/Terms.h"
#include "reports/ui/SeasonDialogs.h"
#include "runs/ui/SavedRunDialogs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using corvath::kColAvgPrecip;
using corvath::kColElevation;
using corvath::kColStartKBDI;

namespace
{

constexpr int kBatchWorkingSet = 32911;
constexpr int kBatchEditSigStation = 32951;
constexpr int kTermsOfWorkingSet = 32965;
constexpr int kFireDangerProjections = 32852;
constexpr int kBatchGraphOptions = 32922;
constexpr int kClimatology = 32771;
constexpr int kClimatologyRun = 1042;
constexpr int kClimatologyClearAll = 1043;
// Buttons of the term list.
constexpr int kTermNew = 1542;
constexpr int kTermEdit = 1543;
constexpr int kTermDelete = 1528;

// The term dates dialogs open, oldest first.
std::vector<CTermDatesDialog*> DatesDialogs()
{
    std::vector<CTermDatesDialog*> found;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CTermDatesDialog*>(w); dialog && !dialog->IsBeingDeleted())
            found.insert(found.begin(), dialog);
    return found;
}

class WindowPairs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        folder = wxtest::CopyDemoDatabase("corvath_window_pairs_");
        ASSERT_FALSE(folder.empty());
        ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(folder / "Demo.cvr", doc, view));
        db = dynamic_cast<CDatabaseDocument*>(doc)->Database();
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override
    {
        if (CMainFrame* main = CMainFrame::Get())
            main->CloseAllWindows();
        wxtest::Flush();
        fs::remove_all(folder);
    }

    // One value read from the database as text.
    std::string Stored(const std::string& sql)
    {
        CStatement s = db->Prepare(sql);
        if (!s.Step())
            return "(none)";
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        return t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    std::string StoredStation(const std::string& column)
    {
        return Stored("SELECT [" + column + "] FROM [WxStation] WHERE [StationID] = '045421'");
    }

    wxMDIChildFrame* MainWindow() const { return static_cast<wxMDIChildFrame*>(view->GetFrame()); }

    // Brings a window to the front as a click on its tab does.
    static void ClickTab(wxWindow* frame)
    {
        static_cast<wxMDIChildFrame*>(frame)->Activate();
        wxtest::Flush();
    }

    // A command of a window's menu, with the steps given for the dialogs it opens; every step
    // must have run.
    bool Menu(wxWindow* frame, int id)
    {
        const bool handled = wxtest::SendMenu(frame, id);
        wxtest::Flush();
        EXPECT_EQ(steps.Waiting(), 0u) << "a dialog of command " << id << " never opened";
        steps.Clear();
        return handled;
    }

    // The interactive batch of TANBARK over the years, brought to the front.
    CBatchOutputFrame* OpenTanbarkBatch(int startYear = 1986, int endYear = 2019)
    {
        CBatchOutputFrame* frame = nullptr;
        CRawClim* tanbark = nullptr;
        apptest::OpenTanbarkBatch(db, ClimWorkingSet::FromRow(*view->m_pSet), startYear, endYear,
                                  frame, tanbark);
        wxtest::Flush();
        return frame;
    }

    // Weather > Term > Working Set, then a button of the list (on the term `termId` when given).
    void TermList(int button, long termId = 0)
    {
        ClickTab(MainWindow());
        steps.On<CTermsDialog>(
            [button, termId](CTermsDialog& list)
            {
                const auto& ids = list.TermIds();
                const auto at = std::find(ids.begin(), ids.end(), termId);
                if (termId && at != ids.end())
                    list.Grid()->SetGridCursor(static_cast<int>(at - ids.begin()), 1);
                wxtest::Click(&list, button);
                if (list.IsModal())
                    wxtest::Click(&list, wxID_CLOSE);
            });
        EXPECT_TRUE(Menu(MainWindow(), cmd::Historical(kTermsOfWorkingSet)));
    }

    // A term of TANBARK, "Rains", seasons from 1 November, with dates in 1986 to 1988.
    long AddRainsTerm()
    {
        const long id = reports::CreateTerm(*db, "045421", COleDateTime(1985, 11, 1, 0, 0, 0));
        reports::TermEdit edit{"Rains", "", 11, 1};
        EXPECT_TRUE(reports::SaveTermEdit(
            *db, id, edit, {{1986, "11/20", "first"}, {1987, "12/02", "second"}, {1988, "", ""}}));
        return id;
    }
    std::string TermDates(long id)
    {
        return Stored(
            "SELECT group_concat([Year] || ' ' || ifnull(substr([Date], 1, 10), '-') || "
            "' ' || [Comment], '; ') FROM (SELECT * FROM [cvrTermDates] WHERE [TermID] = " +
            std::to_string(id) + " ORDER BY [Year])");
    }

    platform::ScopedHeadless headless;
    wxtest::ModalSteps steps;
    fs::path folder;
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    CDatabase* db = nullptr;
};

} // namespace

// Batch > Interactive, then the batch window's Working Set: TANBARK's Avg Precip 28 -> 40 and
// Start KBDI 100 -> 200, OK. The working-set window shows them at once; a value typed into its
// grid before (Elevation, not yet stored) is kept and stored by its next save, which leaves the
// batch's values as they are, whether the save comes from leaving its tab or from Ctrl+S.
TEST_F(WindowPairs, BatchWorkingSetAgainstTheStationGrid)
{
    ASSERT_EQ(StoredStation("AvgPrecip"), "28.0");
    CBatchOutputFrame* batch = OpenTanbarkBatch();
    ASSERT_NE(batch, nullptr);

    // The analyst types an elevation into the working-set window's grid and leaves it unsaved.
    ClickTab(MainWindow());
    view->m_bSaveOnDeactivate = 0; // the batch's command comes while the form is not left
    ASSERT_TRUE(wxtest::EditCell(view->m_grid, 0, kColElevation, "2650"));

    steps.On<CBatchWorkingSetDialog>(
        [](CBatchWorkingSetDialog& dialog)
        {
            wxtest::EditCell(dialog.Grid(), 0, kColAvgPrecip, "40");
            wxtest::EditCell(dialog.Grid(), 0, kColStartKBDI, "200");
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(Menu(batch, cmd::Historical(kBatchWorkingSet)));
    view->m_bSaveOnDeactivate = 1;
    EXPECT_EQ(StoredStation("AvgPrecip"), "40.0");
    EXPECT_EQ(StoredStation("StartKBDI"), "200");
    EXPECT_EQ(StoredStation("Elevation"), "2600");

    // The working-set window shows the batch's values beside the elevation typed there.
    EXPECT_EQ(corvath::NumericCellValue(view->m_grid->GetCellValue(0, kColAvgPrecip).utf8_string()),
              40.0);
    EXPECT_EQ(view->m_grid->GetCellValue(0, kColStartKBDI), "200");
    EXPECT_EQ(view->m_grid->GetCellValue(0, kColElevation), "2650");

    // Its tab clicked, then another tab: the form is saved.
    ClickTab(MainWindow());
    ClickTab(batch);
    EXPECT_EQ(StoredStation("AvgPrecip"), "40.0");
    EXPECT_EQ(StoredStation("StartKBDI"), "200");
    EXPECT_EQ(StoredStation("Elevation"), "2650");

    // Ctrl+S there changes nothing more.
    ClickTab(MainWindow());
    ASSERT_TRUE(wxtest::SendMenu(MainWindow(), wxID_SAVE));
    EXPECT_EQ(StoredStation("AvgPrecip"), "40.0");
    EXPECT_EQ(StoredStation("StartKBDI"), "200");
    EXPECT_EQ(StoredStation("Elevation"), "2650");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// The batch window's Working Set: TANBARK renamed in its grid, OK. The working-set window's station
// list names it as stored now, still chosen, and its grid shows the new name.
TEST_F(WindowPairs, StationRenamedInTheBatchWorkingSetIsListedUnderItsNewName)
{
    CBatchOutputFrame* batch = OpenTanbarkBatch();
    ASSERT_NE(batch, nullptr);
    const wxString before = view->m_station->GetStringSelection();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(wxNOT_FOUND, before.Find("Tanbark Ridge"));
    steps.On<CBatchWorkingSetDialog>(
        [](CBatchWorkingSetDialog& dialog)
        {
            wxtest::EditCell(dialog.Grid(), 0, corvath::kColName, "Tanbark Ridge");
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(Menu(batch, cmd::Historical(kBatchWorkingSet)));
    EXPECT_EQ(steps.Waiting(), 0u);
    EXPECT_EQ(StoredStation("Name"), "Tanbark Ridge");
    const wxString after = view->m_station->GetStringSelection();
    EXPECT_NE(wxNOT_FOUND, after.Find("Tanbark Ridge")) << after;
    EXPECT_EQ(wxNOT_FOUND, view->m_station->FindString(before, true)) << before;
    EXPECT_EQ(view->m_grid->GetCellValue(0, corvath::kColName), "Tanbark Ridge");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Batch Data > Edit SIG/Station: TANBARK's elevation 2600 -> 2800, OK; the working-set window's
// tab clicked and left, and Ctrl+S there, leave 2800.
TEST_F(WindowPairs, BatchStationEditorAgainstTheStationGrid)
{
    CBatchOutputFrame* batch = OpenTanbarkBatch();
    ASSERT_NE(batch, nullptr);
    ClickTab(MainWindow());
    ClickTab(batch);

    steps.On<CEditStationDialog>(
        [](CEditStationDialog& editor)
        {
            wxtest::TypeInto(&editor, CEditStationDialog::IDC_ELEVATION, "2800");
            wxtest::Click(&editor, wxID_OK);
        });
    ASSERT_TRUE(Menu(batch, cmd::Historical(kBatchEditSigStation)));
    EXPECT_EQ(StoredStation("Elevation"), "2800");
    EXPECT_EQ(view->m_grid->GetCellValue(0, kColElevation), "2800");

    ClickTab(MainWindow());
    ClickTab(batch);
    ClickTab(MainWindow());
    ASSERT_TRUE(wxtest::SendMenu(MainWindow(), wxID_SAVE));
    EXPECT_EQ(StoredStation("Elevation"), "2800");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Two term dates dialogs on one term: a day typed into the second (not saved), then a comment
// saved in the first. The second shows the first's comment beside its own day; its Save stores
// its day and name and leaves the first's comment.
TEST_F(WindowPairs, TwoDatesDialogsOnOneTerm)
{
    const long id = AddRainsTerm();
    TermList(kTermEdit, id);
    TermList(kTermEdit, id);
    const std::vector<CTermDatesDialog*> dialogs = DatesDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    CTermDatesDialog* first = dialogs[0];
    CTermDatesDialog* second = dialogs[1];

    ASSERT_TRUE(wxtest::EditCell(second->Grid(), 1, 1, "12/05"));
    ASSERT_TRUE(wxtest::TypeInto(second, CTermDatesDialog::IDC_NAME, "Fall rains"));

    ASSERT_TRUE(wxtest::EditCell(first->Grid(), 0, 2, "first, wet"));
    ASSERT_TRUE(wxtest::Click(first, CTermDatesDialog::IDC_SAVE));
    wxtest::Flush();
    EXPECT_EQ(TermDates(id), "1986 1986-11-20 first, wet; 1987 1987-12-02 second; 1988 - ");

    EXPECT_EQ(second->Grid()->GetCellValue(0, 2), "first, wet");
    EXPECT_EQ(second->Grid()->GetCellValue(1, 1), "12/05");
    ASSERT_TRUE(wxtest::Click(second, CTermDatesDialog::IDC_SAVE));
    wxtest::Flush();
    EXPECT_EQ(TermDates(id), "1986 1986-11-20 first, wet; 1987 1987-12-05 second; 1988 - ");
    EXPECT_EQ(Stored("SELECT [Name] FROM [cvrTerm] WHERE [TermID] = " + std::to_string(id)),
              "Fall rains");

    // The first dialog, told in turn, shows the second's day; its Save writes nothing more.
    EXPECT_EQ(first->Grid()->GetCellValue(1, 1), "12/05");
    EXPECT_EQ(first->NameCtrl()->GetValue(), "Fall rains");
    ASSERT_TRUE(wxtest::Click(first, CTermDatesDialog::IDC_SAVE));
    EXPECT_EQ(TermDates(id), "1986 1986-11-20 first, wet; 1987 1987-12-05 second; 1988 - ");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// A term deleted from the list while its dates dialog is open: Save says so and writes no date
// row without its term; the next New term, which takes the same id, opens without dates.
TEST_F(WindowPairs, TermDeletedUnderItsDatesDialog)
{
    const long id = AddRainsTerm();
    TermList(kTermEdit, id);
    ASSERT_EQ(DatesDialogs().size(), 1u);
    CTermDatesDialog* dates = DatesDialogs()[0];
    ASSERT_TRUE(wxtest::EditCell(dates->Grid(), 2, 1, "11/28"));

    headless.services.QueueAnswer(platform::Answer::Yes); // the question defaults to No
    TermList(kTermDelete, id);
    ASSERT_EQ(Stored("SELECT COUNT(*) FROM [cvrTerm] WHERE [TermID] = " + std::to_string(id)), "0");
    headless.services.ClearMessages();

    ASSERT_TRUE(wxtest::Click(dates, CTermDatesDialog::IDC_SAVE));
    EXPECT_TRUE(headless.services.HasMessageContaining("This term has been deleted"));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] NOT IN (SELECT [TermID] "
                     "FROM [cvrTerm])"),
              "0");
    // Save && Run says the same and opens no report.
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::Click(dates, wxID_OK));
    EXPECT_TRUE(headless.services.HasMessageContaining("This term has been deleted"));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    wxtest::Click(dates, wxID_CANCEL);
    wxtest::Flush();

    TermList(kTermNew);
    const std::vector<CTermDatesDialog*> dialogs = DatesDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->TermId(), id);
    EXPECT_EQ(dialogs[0]->Grid()->GetNumberRows(), 0);
    EXPECT_EQ(TermDates(id), "NULL");
}

// The projections window open (line width 9); the interactive batch's Graph Options set the
// projection page's width to 5, OK. The projections window's Options >>> shows 5, and its OK
// without a change leaves 5 stored; a style chosen there is stored beside the batch's width.
TEST_F(WindowPairs, ProjectionOptionsAgainstTheBatchGraphOptions)
{
    db->ExecuteSQL("UPDATE [cvrFxOpts] SET [LineWidth] = 9, [LineStyle] = 0");
    // Two years keep the one-day run short.
    ClickTab(MainWindow());
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_START_YEAR, "2018"));
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_END_YEAR, "2019"));
    ASSERT_TRUE(Menu(MainWindow(), cmd::Historical(kFireDangerProjections)));
    CForecastDialog* projections = OpenProjectionsDialog(view);
    ASSERT_NE(projections, nullptr);
    ASSERT_EQ(projections->Options().LineWidth, 9);

    CBatchOutputFrame* batch = OpenTanbarkBatch(2018, 2019);
    ASSERT_NE(batch, nullptr);
    batch->Tabs()->SetSelection(kTabStatsGraph);
    wxtest::Flush();
    steps.On<CQuickBatchGraphSheet>(
        [](CQuickBatchGraphSheet& sheet)
        {
            wxNotebook* book = nullptr;
            for (wxWindow* child : sheet.GetChildren())
                if (!book)
                    book = dynamic_cast<wxNotebook*>(child);
            ASSERT_NE(book, nullptr);
            wxtest::TurnToPage(book, "Fire Danger Projections");
            auto* page = dynamic_cast<graphpages::CFDProjPage*>(sheet.Page(4));
            ASSERT_NE(page, nullptr);
            page->m_width->GetBuddy()->SetValue("5");
            wxtest::LeaveControl(page->m_width->GetBuddy());
            wxtest::Click(&sheet, wxID_OK);
        });
    ASSERT_TRUE(Menu(batch, cmd::Historical(kBatchGraphOptions)));
    ASSERT_EQ(Stored("SELECT [LineWidth] FROM [cvrFxOpts]"), "5");
    EXPECT_EQ(projections->Options().LineWidth, 5);

    // Options >>> shows the batch's width; OK without a change stores nothing.
    int shownWidth = 0;
    steps.On<CForecastOptionsDialog>(
        [&shownWidth](CForecastOptionsDialog& options)
        {
            shownWidth = options.Record().LineWidth;
            wxtest::Click(&options, wxID_OK);
        });
    ASSERT_TRUE(wxtest::Click(projections, CForecastDialog::IDC_OPTIONS));
    wxtest::Flush();
    EXPECT_EQ(steps.Waiting(), 0u);
    steps.Clear();
    EXPECT_EQ(shownWidth, 5);
    EXPECT_EQ(Stored("SELECT [LineWidth] FROM [cvrFxOpts]"), "5");

    // A style chosen in the projections window is stored; the width stays the batch's.
    steps.On<CForecastOptionsDialog>(
        [](CForecastOptionsDialog& options)
        {
            wxtest::ChooseEntry(wxtest::Find<wxChoice>(&options, CForecastOptionsDialog::IDC_STYLE),
                                "Dash");
            wxtest::Click(&options, wxID_OK);
        });
    ASSERT_TRUE(wxtest::Click(projections, CForecastDialog::IDC_OPTIONS));
    wxtest::Flush();
    steps.Clear();
    EXPECT_EQ(Stored("SELECT [LineWidth] || ' ' || [LineStyle] FROM [cvrFxOpts]"), "5 1");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [cvrFxOpts]"), "1");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Options > Graph Options open on the stored defaults (projected line width 3, Solid); the
// projections window's Options >>> sets the width to 5, OK. The sheet's "Fire Danger
// Projections" page shows 5; its style changed to Dash and Set As Default stores the style beside
// the projections window's width (3 is not written back). A width typed on the sheet before the
// other window stored is kept on the sheet and stored by its Set As Default.
TEST_F(WindowPairs, ProjectionOptionsAgainstTheGraphOptionsSheet)
{
    db->ExecuteSQL("UPDATE [cvrFxOpts] SET [LineWidth] = 3, [LineStyle] = 0");
    ClickTab(MainWindow());
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_START_YEAR, "2018"));
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_END_YEAR, "2019"));
    CMainFrame* main = CMainFrame::Get();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Menu(main, cmd::ID_GRAPH_OPTIONS));
    auto* sheet = dynamic_cast<CGraphPropSheet*>(main->m_pGraphSheet);
    ASSERT_NE(sheet, nullptr);
    wxNotebook* book = nullptr;
    for (wxWindow* child : sheet->GetChildren())
        if (!book)
            book = dynamic_cast<wxNotebook*>(child);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(wxtest::TurnToPage(book, "Fire Danger Projections"));
    auto* page = dynamic_cast<graphpages::CFDProjPage*>(sheet->Page(4));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_width->GetBuddy()->GetValue(), "3");

    ASSERT_TRUE(Menu(MainWindow(), cmd::Historical(kFireDangerProjections)));
    CForecastDialog* projections = OpenProjectionsDialog(view);
    ASSERT_NE(projections, nullptr);
    const auto optionsWidth = [&](const char* width)
    {
        steps.On<CForecastOptionsDialog>(
            [width](CForecastOptionsDialog& options)
            {
                wxtest::TypeInto(&options, CForecastOptionsDialog::IDC_WIDTH, width);
                wxtest::Click(&options, wxID_OK);
            });
        ASSERT_TRUE(wxtest::Click(projections, CForecastDialog::IDC_OPTIONS));
        wxtest::Flush();
        EXPECT_EQ(steps.Waiting(), 0u);
        steps.Clear();
    };
    optionsWidth("5");
    ASSERT_EQ(Stored("SELECT [LineWidth] || ' ' || [LineStyle] FROM [cvrFxOpts]"), "5 0");
    EXPECT_EQ(page->m_width->GetBuddy()->GetValue(), "5");

    sheet->Raise();
    wxtest::Flush();
    ASSERT_TRUE(wxtest::ChooseEntry(page->m_style, "Dash"));
    ASSERT_TRUE(wxtest::Click(sheet, 1164)); // Set As Default
    wxtest::Flush();
    EXPECT_EQ(Stored("SELECT [LineWidth] || ' ' || [LineStyle] FROM [cvrFxOpts]"), "5 1");

    // A width typed on the sheet and not yet stored stays when the projections window stores a
    // width of its own; the sheet's Set As Default then stores the typed width.
    ASSERT_TRUE(wxtest::TypeInto(page, page->m_width->GetBuddy()->GetId(), "7"));
    optionsWidth("8");
    EXPECT_EQ(page->m_width->GetBuddy()->GetValue(), "7");
    EXPECT_EQ(page->m_style->GetStringSelection(), "Dash");
    ASSERT_TRUE(wxtest::Click(sheet, 1164));
    wxtest::Flush();
    EXPECT_EQ(Stored("SELECT [LineWidth] || ' ' || [LineStyle] FROM [cvrFxOpts]"), "7 1");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [cvrFxOpts]"), "1");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// The climatology options window open with TANBARK's drought index chosen (stored by a Run); a
// saved run that chose the energy release component is restored; the window shows the restored
// choice, and its Run stores and runs that and records a saved run with it.
TEST_F(WindowPairs, ClimatologyOptionsAgainstARestoredRun)
{
    ClickTab(MainWindow());
    ASSERT_TRUE(Menu(MainWindow(), cmd::ID_ENABLE_RUN_SAVING));
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_START_YEAR, "2018"));
    ASSERT_TRUE(wxtest::TypeInto(view->m_form, CCorvathView::IDC_END_YEAR, "2019"));
    ASSERT_TRUE(Menu(MainWindow(), cmd::Historical(kClimatology)));
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    wxWindow* window = climate->GetFrame();
    const int erc = apptest::ClimateRow(climate, "Energy Release Component");
    const int kbdi = apptest::ClimateRow(climate, "Keetch-Byram Drought Index");
    ASSERT_GE(erc, 0);
    ASSERT_GE(kbdi, 0);
    auto click = [climate](int row, int col)
    {
        wxGridEvent e(climate->Grid()->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, climate->Grid(), row,
                      col);
        climate->Grid()->GetEventHandler()->ProcessEvent(e);
    };
    auto stored = [this](int varId)
    {
        return Stored("SELECT [Stats Table] || [Data Count] FROM [cvrClimateOptions] WHERE "
                      "[VarID] = " +
                      std::to_string(varId));
    };

    // Run 1: the energy release component's table. Run 2: only the drought index's data count.
    click(erc, ClimateCUG::kStatsTable);
    ASSERT_TRUE(wxtest::Click(window, kClimatologyRun));
    wxtest::Flush();
    const std::string ercRun = Stored("SELECT MAX([runID]) FROM [cvrRuns]");
    ASSERT_NE(ercRun, "NULL");
    ClickTab(window);
    ASSERT_TRUE(wxtest::Click(window, kClimatologyClearAll));
    click(kbdi, ClimateCUG::kDataCount);
    ASSERT_TRUE(wxtest::Click(window, kClimatologyRun));
    wxtest::Flush();
    ASSERT_EQ(stored(13), "00");
    ASSERT_EQ(stored(15), "01");

    // Batch > Restore previous run settings: run 1.
    steps.On<runsui::CRunRestoreDialog>(
        [ercRun](runsui::CRunRestoreDialog& restore)
        {
            wxtest::TypeInto(&restore, 1458, wxString::FromUTF8(ercRun));
            wxtest::Click(&restore, wxID_OK);
        });
    steps.On<CBaseDialog>([](CBaseDialog& confirm) { wxtest::Click(&confirm, wxID_OK); });
    ClickTab(MainWindow());
    ASSERT_TRUE(Menu(MainWindow(), cmd::ID_RESTORE_RUN));
    EXPECT_EQ(stored(13), "10");
    EXPECT_EQ(stored(15), "00");
    EXPECT_TRUE(climate->Grid()->IsChecked(erc, ClimateCUG::kStatsTable));
    EXPECT_FALSE(climate->Grid()->IsChecked(kbdi, ClimateCUG::kDataCount));

    // Run in the climatology window: the restored choice is stored, run and recorded.
    ClickTab(window);
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::Click(window, kClimatologyRun));
    wxtest::Flush();
    EXPECT_EQ(stored(13), "10");
    EXPECT_EQ(stored(15), "00");
    const std::string lastRun = Stored("SELECT MAX([runID]) FROM [cvrRuns]");
    EXPECT_EQ(Stored("SELECT [Stats Table] || [Data Count] FROM [cvrRunClimateOptions] WHERE "
                     "[runID] = " +
                     lastRun + " AND [VarID] = 13"),
              "10");
    EXPECT_EQ(Stored("SELECT [Stats Table] || [Data Count] FROM [cvrRunClimateOptions] WHERE "
                     "[runID] = " +
                     lastRun + " AND [VarID] = 15"),
              "00");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Two observation windows on TANBARK's daily observations. The first row deleted in the first
// window goes from the second at once; a temperature being typed into the second window's row
// that the first then deletes is refused with a message when it is committed, and stores nothing.
TEST_F(WindowPairs, TwoObservationWindowsOnOneStation)
{
    constexpr int kTemp = 4;
    auto observationWindow = [this]() -> CWeatherView*
    {
        ClickTab(MainWindow());
        EXPECT_TRUE(Menu(MainWindow(), cmd::ID_VIEW_OBS_DAILY));
        wxDocument* latest = wxDocManager::GetDocumentManager()->GetDocumentsVector().back();
        return dynamic_cast<CWeatherView*>(latest->GetFirstView());
    };
    CWeatherView* first = observationWindow();
    CWeatherView* second = observationWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    WxCUG* grid = second->Grid();
    const int rows = grid->GetNumberRows();
    ASSERT_GT(rows, 3);
    const wxString secondDate = grid->GetCellValue(1, 1);
    const std::string count = Stored("SELECT COUNT(*) FROM [WXObs]");

    // Data > Delete Records in the first window: records 1 to 1 (its question answered OK).
    auto deleteFirstRecord = [this, first]
    {
        steps.On<CDelRecsDialog>(
            [this](CDelRecsDialog& dialog)
            {
                headless.services.QueueAnswer(platform::Answer::Ok);
                wxtest::TypeInto(&dialog, CDelRecsDialog::IDC_START, "1");
                wxtest::TypeInto(&dialog, CDelRecsDialog::IDC_END, "1");
                wxtest::Click(&dialog, wxID_OK);
            });
        ASSERT_TRUE(Menu(first->GetFrame(), wxobscmd::ID_DELETE));
        EXPECT_TRUE(headless.services.HasMessageContaining("Permanently Delete records 1 thru 1?"));
        headless.services.ClearMessages();
    };
    ASSERT_NO_FATAL_FAILURE(deleteFirstRecord());
    ASSERT_EQ(Stored("SELECT COUNT(*) FROM [WXObs]"), std::to_string(std::stoi(count) - 1));
    EXPECT_EQ(grid->GetNumberRows(), rows - 1);
    EXPECT_EQ(grid->GetCellValue(0, 1), secondDate);

    // A temperature typed into the second window's first row, which the first window deletes
    // before the value is committed.
    const std::string key = std::to_string(grid->DataSource().RowKey(0));
    ASSERT_NE(wxtest::OpenCellAndType(grid, 0, kTemp, "55"), nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteFirstRecord());
    grid->DisableCellEditControl();
    wxtest::Flush();
    EXPECT_TRUE(headless.services.HasMessageContaining("deleted in another window"));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [WXObs] WHERE rowid = " + key), "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [WXObs]"), std::to_string(std::stoi(count) - 2));
    EXPECT_EQ(grid->GetNumberRows(), rows - 2);

    // An edit in the second window shows in the first.
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::EditCell(grid, 0, kTemp, "57"));
    wxtest::Flush();
    EXPECT_EQ(first->Grid()->GetCellValue(0, kTemp), "57");
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Two fires browsers on the demo's fires. The first record deleted in the first goes from the
// second; a name being typed into the second's row that the first then deletes is refused with
// a message when it is committed and stores nothing (it was written into the next fire).
TEST_F(WindowPairs, TwoFiresBrowsers)
{
    constexpr int kName = 3;
    auto browser = [this]
    {
        auto set = std::make_unique<CFireEditSet>(db);
        set->m_strSort = "[Discovery]";
        set->Open();
        CFiresView* fires = firesui::OpenFiresWindow(wxDocManager::GetDocumentManager(),
                                                     std::move(set), view->m_pSet);
        wxtest::Flush();
        return fires;
    };
    CFiresView* first = browser();
    CFiresView* second = browser();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    FiresCUG* grid = second->Grid();
    const int rows = grid->GetNumberRows();
    ASSERT_GT(rows, 3);
    const int count = std::stoi(Stored("SELECT COUNT(*) FROM [Fire]"));
    auto deleteFirstRecord = [this, first]
    {
        first->Grid()->SetGridCursor(0, 1);
        // OK to the question, whose default button is Cancel.
        steps.On<firesui::CDeleteRangeDialog>(
            [this](firesui::CDeleteRangeDialog& dialog)
            {
                headless.services.QueueAnswer(platform::Answer::Ok);
                wxtest::Click(&dialog, wxID_OK);
                if (dialog.IsModal()) // refused: closed so that the test goes on
                {
                    ADD_FAILURE() << "the deletion was refused";
                    wxtest::Click(&dialog, wxID_CANCEL);
                }
            });
        ASSERT_TRUE(Menu(first->GetFrame(), firecmd::ID_FIRES_DELETE));
        headless.services.ClearMessages(); // the question
    };

    ASSERT_NO_FATAL_FAILURE(deleteFirstRecord());
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [Fire]"), std::to_string(count - 1));
    EXPECT_EQ(grid->GetNumberRows(), rows - 1);

    ASSERT_NE(wxtest::OpenCellAndType(grid, 0, kName, "TYPED AFTER THE DELETE"), nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteFirstRecord());
    grid->DisableCellEditControl();
    wxtest::Flush();
    EXPECT_TRUE(headless.services.HasMessageContaining("The fire was not stored"));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [Fire]"), std::to_string(count - 2));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [Fire] WHERE [FireName] = 'TYPED AFTER THE DELETE'"),
              "0");
    EXPECT_EQ(grid->GetNumberRows(), rows - 2);
}

// The demo SIG chosen in the working-set window, an Elevation typed into the row of its member
// 452918 (not stored); then the SIG's batch, Data > Edit SIG/Station, member 452701 removed, OK.
// The working-set grid lists only 452918, as the stored group does, with the typed Elevation
// kept; its Ctrl+S stores that Elevation and puts no removed member back.
TEST_F(WindowPairs, SigMemberRemovedInTheBatchLeavesTheStationGrid)
{
    const std::string sig = "SIG - WA RAWS";
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, sig));
    ASSERT_EQ(view->m_grid->GetNumberRows(), 2);
    EXPECT_EQ(view->m_grid->GetCellValue(0, corvath::kColStationID), "452701");
    EXPECT_EQ(view->m_grid->GetCellValue(1, corvath::kColStationID), "452918");
    ASSERT_TRUE(wxtest::EditCell(view->m_grid, 1, kColElevation, "2480"));

    ClimWorkingSet ws = ClimWorkingSet::FromRow(*view->m_pSet);
    ws.startYear = 2020;
    ws.endYear = 2021;
    auto quick = std::make_unique<CQuickBatch>(db, ws);
    quick->m_selection = {sig};
    ASSERT_TRUE(quick->CompileAll(nullptr));
    CBatchOutputFrame* batch = OpenBatchWindow(std::move(quick));
    ASSERT_NE(batch, nullptr);
    wxtest::Flush();

    steps.On<CSIGEditDialog>(
        [](CSIGEditDialog& editor)
        {
            wxListBox* included = editor.Included();
            for (unsigned i = 0; i < included->GetCount(); ++i)
                if (included->GetString(i).StartsWith("452701"))
                    included->SetSelection(static_cast<int>(i));
            ASSERT_NE(included->GetSelection(), wxNOT_FOUND);
            wxtest::Click(&editor, CSIGEditDialog::IDC_REMOVE);
            wxtest::Click(&editor, wxID_OK);
        });
    ASSERT_TRUE(Menu(batch, cmd::Historical(kBatchEditSigStation)));
    ASSERT_EQ(Stored("SELECT group_concat([StationID]) FROM [cvrSIGCatalog] WHERE [SIG] = "
                     "'WA RAWS'"),
              "452918");

    EXPECT_EQ(view->m_station->GetStringSelection(), sig);
    ASSERT_EQ(view->m_grid->GetNumberRows(), 1);
    EXPECT_EQ(view->m_grid->GetCellValue(0, corvath::kColStationID), "452918");
    EXPECT_EQ(view->m_grid->GetCellValue(0, kColElevation), "2480");

    ClickTab(MainWindow());
    ASSERT_TRUE(wxtest::SendMenu(MainWindow(), wxID_SAVE));
    EXPECT_EQ(Stored("SELECT [Elevation] FROM [WxStation] WHERE [StationID] = '452918'"), "2480");
    EXPECT_EQ(Stored("SELECT group_concat([StationID]) FROM [cvrSIGCatalog] WHERE [SIG] = "
                     "'WA RAWS'"),
              "452918");
    EXPECT_EQ(view->m_grid->GetNumberRows(), 1);
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
}

// Saddle Mountain's observations open in the daily and the all-observations windows, and the fires
// browser: a Daily Listing and an Hourly Listing are each exported to their table twice (the
// second replaces the table the first made) with nothing refused and every browser still open.
TEST_F(WindowPairs, ListingsExportToTheirTablesWithEveryBrowserOpen)
{
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "452701 - SADDLE MOUNTAIN"));
    for (int command : {cmd::ID_VIEW_OBS_DAILY, cmd::ID_VIEW_OBS_ALL})
    {
        ClickTab(MainWindow());
        ASSERT_TRUE(Menu(MainWindow(), command));
    }
    auto set = std::make_unique<CFireEditSet>(db);
    set->m_strSort = "[Discovery]";
    set->Open();
    ASSERT_NE(
        firesui::OpenFiresWindow(wxDocManager::GetDocumentManager(), std::move(set), view->m_pSet),
        nullptr);
    wxtest::Flush();
    const std::size_t windows = wxDocManager::GetDocumentManager()->GetDocumentsVector().size();

    db->ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 0");
    db->ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1");
    if (!seasons::DailyListingExportOn(*db))
    {
        ASSERT_TRUE(seasons::ToggleDailyListingExport(*db));
    }
    for (int pass = 1; pass <= 2; ++pass)
    {
        SCOPED_TRACE(pass);
        ClickTab(MainWindow());
        steps.On<CListingDialog>([](CListingDialog& dialog) { wxtest::Click(&dialog, wxID_OK); });
        ASSERT_TRUE(Menu(MainWindow(), cmd::ID_DAILY_LISTING));
        EXPECT_NE(Stored("SELECT COUNT(*) FROM [DL_Output]"), "0");

        ClickTab(MainWindow());
        steps.On<CHourlyListingDialog>(
            [](CHourlyListingDialog& dialog)
            {
                dialog.AvailableList()->SetSelection(0);
                dialog.MoveOver();
                wxCheckBox* box = dialog.ExportBox();
                if (!box->GetValue())
                {
                    box->SetValue(true);
                    wxCommandEvent tick(wxEVT_CHECKBOX, box->GetId());
                    tick.SetEventObject(box);
                    tick.SetInt(1);
                    box->ProcessWindowEvent(tick);
                }
                wxtest::Click(&dialog, wxID_OK);
            });
        ASSERT_TRUE(Menu(MainWindow(), cmd::ID_HOURLY_LISTINGS));
        EXPECT_NE(Stored("SELECT COUNT(*) FROM [HL_Output]"), "0");
        for (const auto& m : headless.services.Messages())
            ADD_FAILURE() << m.text;
        headless.services.ClearMessages();
    }
    // The browsers are still open, beside the four listings.
    EXPECT_EQ(wxDocManager::GetDocumentManager()->GetDocumentsVector().size(), windows + 4);
}
