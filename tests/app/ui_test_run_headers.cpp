// The windows that keep a run describe that run after the working set has changed: the
// statistics graph's Export Graph Data and View Header Info, and the fire analysis window's
// header and its row of the candidates list. And the interactive batch is the windows of its
// reports: its fires analysis report is the fire analysis window's report of the same working
// set and fire options, its text tabs the climatology's reports and its pocket card the pocket
// card window's, under options other than the defaults; and it describes its data sets as they
// were compiled. A fire analysis of chosen human causes names them in every window that tells
// its causes, and the headers of fire records give the days they are counted by. On copies of
// the demo database, through the menus.
#include "tests/app/report_lines.h"
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/RichDoc.h"
#include "db/Database.h"
#include "engine/ui/ClimateView.h"
#include "exchange/ui/FireExportDialog.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "fires/ui/FireCommands.h"
#include "fires/ui/FireQuerySheet.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "projections/ui/PocketCardDialog.h"
#include "projections/ui/PocketCardWindow.h"
#include "reports/ui/SeasonDialogs.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using apptest::Stored;

// A copy of the demo database with the statements run on it, open in the workbench.
class RunHeaders : public ::testing::Test
{
protected:
    void Open(const std::vector<std::string>& statements)
    {
        auto* app = dynamic_cast<CCorvathApp*>(wxTheApp);
        if (!app || !CMainFrame::Get())
            GTEST_SKIP() << "needs the workbench";
        const fs::path folder = wxtest::CopyDemoDatabase("corvath_run_headers_");
        ASSERT_FALSE(folder.empty());
        file = folder / "Demo.cvr";
        {
            CDatabase db;
            db.Open(file);
            for (const std::string& sql : statements)
                db.ExecuteDirect(sql);
            db.Close();
        }
        maxMissingBefore = corvath::AppState().m_nMaxMissingWx;
        wxDocument* doc = nullptr;
        ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    }
    void TearDown() override
    {
        if (CMainFrame* main = CMainFrame::Get())
            main->CloseAllWindows();
        wxtest::Flush();
        // The program option the database brought goes with it.
        corvath::AppState().m_nMaxMissingWx = maxMissingBefore;
        if (!file.empty())
        {
            std::error_code ignored;
            fs::remove_all(file.parent_path(), ignored);
        }
    }

    // The last opened document of a kind, or null.
    template <class Doc> static Doc* Last()
    {
        Doc* last = nullptr;
        for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
            if (auto* d = dynamic_cast<Doc*>(doc))
                last = d;
        return last;
    }

    // Sends a command to a window as its menu does; the text-report documents it opened.
    std::vector<CRichDoc*> Reports(wxWindow* window, int id)
    {
        std::set<wxDocument*> before;
        for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
            before.insert(doc);
        EXPECT_TRUE(wxtest::SendMenu(window, id)) << id;
        wxtest::Flush();
        std::vector<CRichDoc*> opened;
        for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
            if (auto* report = dynamic_cast<CRichDoc*>(doc); report && !before.count(doc))
                opened.push_back(report);
        return opened;
    }
    std::string ReportText(wxWindow* window, int id)
    {
        const std::vector<CRichDoc*> opened = Reports(window, id);
        EXPECT_EQ(opened.size(), 1u) << id;
        return opened.empty() ? std::string() : opened.front()->Text();
    }

    // The statement that stores TANBARK's fire options: the values of [Lightning] to [CauseFlag].
    static std::string TanbarkFireOptions(const std::string& values)
    {
        return "INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],"
               "[Cumulative],[Probability],[Both],[LFAcres],[MFDFires],[VarID],[Conditional],"
               "[CauseFlag]) VALUES ('045421'," +
               values + ")";
    }

    // Fires > Fire Analysis, OK on the stored options: the fire analysis window's document and
    // the cumulative window's.
    void RunFireAnalysis(fireui::CRichFireDoc*& fire, fireui::CFireStatDoc*& cumulative)
    {
        wxtest::WhenShown<fireui::CFireAnalysisDialog>([](fireui::CFireAnalysisDialog& dialog)
                                                       { wxtest::Click(&dialog, wxID_OK); });
        ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_FIRE_ANALYSIS));
        wxtest::Flush();
        fire = Last<fireui::CRichFireDoc>();
        cumulative = Last<fireui::CFireStatDoc>();
        ASSERT_NE(fire, nullptr);
        ASSERT_NE(cumulative, nullptr);
    }

    // Chooses Saddle Mountain in the working-set window (its data years come with it) and saves
    // the working set as a command of the window does.
    void SwitchToSaddleMountain()
    {
        if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
            frame->Activate();
        wxtest::Flush();
        apptest::Select(view, "452701 - SADDLE MOUNTAIN");
        ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WEATHER_CLIMATOLOGY));
        wxtest::Flush();
        ASSERT_EQ(Stored(file, "SELECT [SIG/Station] FROM [cvrDescription]"), "452701");
        ASSERT_EQ(Stored(file, "SELECT [StartYear] FROM [cvrDescription]"), "2020");
    }

    platform::ScopedHeadless headless;
    fs::path file;
    CCorvathView* view = nullptr;
    int maxMissingBefore = 5;
};

// The header block of a report text: from its first rule to the empty line that ends it.
std::string HeaderOf(const std::string& text)
{
    const auto first = text.find("------");
    const auto end = text.find("\n\n", first);
    return first == std::string::npos ? std::string() : text.substr(first, end - first);
}

} // namespace

// A statistics graph of TANBARK, 1995-1997, January to March. The working set then becomes
// Saddle Mountain (2020-2021) and a second run is made on it: File > Export Graph Data and
// Options > View Header Info of the first graph still give TANBARK, its years and window, and
// its own saved run; they gave the working set as it stood, under the first graph's numbers.
TEST_F(RunHeaders, StatisticsGraphExportAndHeaderDescribeTheGraphsOwnRun)
{
    ASSERT_NO_FATAL_FAILURE(
        Open({"UPDATE [cvrDescription] SET [StartYear] = 1995, [EndYear] = 1997, "
              "[StartMonth] = 'January', [StartDay] = 1, [EndMonth] = 'March', [EndDay] = 31",
              "UPDATE [cvrOpts] SET [RunSaveOn] = 1"}));
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WEATHER_CLIMATOLOGY));
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    const int erc = apptest::ClimateRow(climate, "Energy Release Component");
    ASSERT_GE(erc, 0);
    ClimateCUG* grid = climate->Grid();
    if (!grid->IsChecked(erc, ClimateCUG::kStatsGraph))
    {
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, erc,
                          ClimateCUG::kStatsGraph);
        grid->ProcessWindowEvent(click);
    }
    ASSERT_TRUE(grid->IsChecked(erc, ClimateCUG::kStatsGraph));
    const auto runGraph = [&]() -> wxWindow*
    {
        EXPECT_TRUE(wxtest::Click(climate->GetFrame(), 1042)); // "Run"
        wxtest::Flush();
        wxWindow* graph = CMainFrame::Get()->GetActiveChild();
        return graph && CMainFrame::FrameClassName(graph) == "CSplitterFrame" ? graph : nullptr;
    };
    wxWindow* tanbark = runGraph();
    ASSERT_NE(tanbark, nullptr);
    EXPECT_EQ(tanbark->GetLabel(), "045421 - Energy Release Component - Statistics Graph");
    const std::string tanbarkRun = Stored(file, "SELECT MAX([runID]) FROM [cvrRuns]");
    ASSERT_FALSE(tanbarkRun.empty());
    const std::string asRun = ReportText(tanbark, graphcmd::ID_VIEW_HEADER_INFO);

    ASSERT_NO_FATAL_FAILURE(SwitchToSaddleMountain());
    climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    wxWindow* saddle = runGraph();
    ASSERT_NE(saddle, nullptr);
    ASSERT_NE(saddle, tanbark);
    const std::string saddleRun = Stored(file, "SELECT MAX([runID]) FROM [cvrRuns]");
    ASSERT_NE(saddleRun, tanbarkRun);

    const std::string runLine = "(from run # " + tanbarkRun + ")\n";
    const std::string header = ReportText(tanbark, graphcmd::ID_VIEW_HEADER_INFO);
    const std::string listing = ReportText(tanbark, graphcmd::ID_EXPORT_GRAPH_DATA);
    for (const std::string* text : {&header, &listing})
    {
        SCOPED_TRACE(*text);
        EXPECT_NE(text->find(runLine), std::string::npos);
        EXPECT_NE(text->find("   Station: 045421  - TANBARK"), std::string::npos);
        EXPECT_NE(text->find("   Data years:  1995 - 1997\n"), std::string::npos);
        EXPECT_NE(text->find("   Annual filter dates:  January 1  thru  March 31\n"),
                  std::string::npos);
        EXPECT_NE(text->find("   045421 TANBARK"), std::string::npos); // the station's details
        EXPECT_EQ(text->find("452701"), std::string::npos);
        EXPECT_EQ(text->find("SADDLE MOUNTAIN"), std::string::npos);
    }
    // The header is the one the graph gave before the working set changed.
    EXPECT_EQ(HeaderOf(header), HeaderOf(asRun));
    EXPECT_EQ(HeaderOf(listing), HeaderOf(asRun));

    // The second graph describes its own run.
    const std::string second = ReportText(saddle, graphcmd::ID_VIEW_HEADER_INFO);
    EXPECT_NE(second.find("(from run # " + saddleRun + ")\n"), std::string::npos) << second;
    EXPECT_NE(second.find("   Station: 452701  - SADDLE MOUNTAIN"), std::string::npos) << second;
}

// TANBARK 1972-2019 in weekly periods with the program's maximum of missing weather days at 2
// (it was 5 in the batch whatever the option said). Fires > Fire Analysis of Temperature, then the interactive
// batch of TANBARK over the same years: the batch's Fires Analysis Report is the window's,
// line for line but the time stamp (counts, the limit, the header), and both name TANBARK's
// fuel model on the Model line, which stood empty for Temperature. With the working set changed
// afterwards, the fire analysis window's header and its row of the candidates list still give
// the analysis's working set, in the one-day periods the analysis works in.
TEST_F(RunHeaders, BatchFiresAnalysisIsTheWindowsAndTheWindowKeepsItsWorkingSet)
{
    ASSERT_NO_FATAL_FAILURE(
        Open({"UPDATE [cvrDescription] SET [StartYear] = 1972, [EndYear] = 2019, "
              "[StartMonth] = 'January', [StartDay] = 1, [EndMonth] = 'December', [EndDay] = 31, "
              "[PeriodLength] = '7'",
              "UPDATE [cvrOpts] SET [MaxMissWx] = 2"}));
    ASSERT_EQ(corvath::AppState().m_nMaxMissingWx, 2);
    bool shown = false;
    wxtest::WhenShown<fireui::CFireAnalysisDialog>(
        [&shown](fireui::CFireAnalysisDialog& dialog)
        {
            shown = true;
            EXPECT_EQ(dialog.Variable()->GetStringSelection(), "Temperature");
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_FIRE_ANALYSIS));
    wxtest::Flush();
    ASSERT_TRUE(shown);
    fireui::CRichFireDoc* fire = Last<fireui::CRichFireDoc>();
    ASSERT_NE(fire, nullptr);
    const std::string window = fire->ReportText().utf8_string();
    EXPECT_NE(window.find("(Maximum of 2 consecutive missing days for replacement)"),
              std::string::npos)
        << window;
    EXPECT_NE(window.find("\nModel: 7B3AE2\n"), std::string::npos) << window;
    EXPECT_NE(window.find("TANBARK              Model: 7B3AE2\n"), std::string::npos) << window;

    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* batch = nullptr;
    ClimWorkingSet ws;
    ws.key = "045421";
    ASSERT_NO_FATAL_FAILURE(
        apptest::OpenTanbarkBatch(fire->FireStats()->db, ws, 1972, 2019, batch, tanbark));
    batch->Select(tanbark, 0); // Temperature
    batch->Tabs()->SetSelection(kTabFiresAnalysisReport);
    wxtest::Flush();
    ASSERT_EQ(batch->Batch().m_nTab, kTabFiresAnalysisReport);
    ASSERT_TRUE(batch->PaneIsText());
    const std::string tab = batch->PaneText();
    EXPECT_EQ(apptest::LinesWithoutTimes(tab), apptest::LinesWithoutTimes(window))
        << tab << "\n----\n"
        << window;

    // The fire-day percentiles: the batch's tab and the cumulative window's export.
    fireui::CFireStatDoc* cumulative = Last<fireui::CFireStatDoc>();
    ASSERT_NE(cumulative, nullptr);
    const std::string exported =
        ReportText(cumulative->GetFirstView()->GetFrame(), fireui::ID_EXPORT_PERCENTILES);
    batch->Tabs()->SetSelection(kTabFiresPercentiles);
    wxtest::Flush();
    ASSERT_TRUE(batch->PaneIsText());
    const std::string percentiles = batch->PaneText();
    EXPECT_EQ(apptest::LinesWithoutTimes(percentiles), apptest::LinesWithoutTimes(exported))
        << percentiles << "\n----\n"
        << exported;
    batch->Destroy();
    wxtest::Flush();

    // The working set changes; the window keeps describing its analysis.
    ASSERT_NO_FATAL_FAILURE(SwitchToSaddleMountain());
    wxWindow* frame = fire->GetFirstView()->GetFrame();
    ASSERT_NE(frame, nullptr);
    const std::string header = ReportText(frame, fireui::ID_HEADER_INFO);
    EXPECT_NE(header.find("   Station: 045421  - TANBARK"), std::string::npos) << header;
    EXPECT_NE(header.find("   Data years:  1972 - 2019\n"), std::string::npos) << header;
    // The analysis works day by day, whatever the working set's period length.
    EXPECT_NE(header.find("   Analysis Period Length: 1 days\n"), std::string::npos) << header;
    EXPECT_EQ(header.find("452701"), std::string::npos) << header;

    ASSERT_TRUE(wxtest::SendMenu(frame, fireui::ID_ADD_TO_CANDIDATES));
    wxtest::Flush();
    EXPECT_EQ(Stored(file, "SELECT [SIG_Station] || ' ' || [StartYear] || '-' || [EndYear] || ' ' "
                           "|| [StartMonth] || ' ' || [MODEL] FROM [cvrCandidates]"),
              "045421 1972-2019 January 7B3AE2");
}

// The batch's fires analysis under fire options other than the defaults, each row of cvrFireOptions
// as the fire analysis window stores it: human fires of two chosen causes (Equipment and
// Campfire), lightning, and human fires with no cause stored (a row the batch made). Large fires
// of 20 acres, multiple-fire days of 3 fires, no conditional models, gaps of up to 3 days, comma
// columns. The batch's report and percentiles are the window's, line for line but the times;
// the batch counted every cause but lightning as human whatever the row chose.
TEST_F(RunHeaders, BatchFiresAnalysisFollowsTheStoredFireOptions)
{
    const std::vector<std::string> rows = {"0,1,0,0,0,1,20,3,13,0,10", "1,0,0,0,0,1,20,3,13,0,10",
                                           "0,1,0,0,0,1,20,3,13,0,NULL"};
    for (const std::string& row : rows)
    {
        SCOPED_TRACE(row);
        ASSERT_NO_FATAL_FAILURE(Open(
            {"UPDATE [cvrDescription] SET [StartYear] = 1980, [EndYear] = 2019, [StartMonth] = "
             "'January', [StartDay] = 1, [EndMonth] = 'December', [EndDay] = 31, [PeriodLength] = "
             "'7'",
             "UPDATE [cvrOpts] SET [MaxMissWx] = 3",
             "UPDATE [cvrReportOptions] SET [Delimiter] = 2", TanbarkFireOptions(row)}));
        fireui::CRichFireDoc* fire = nullptr;
        fireui::CFireStatDoc* cumulative = nullptr;
        ASSERT_NO_FATAL_FAILURE(RunFireAnalysis(fire, cumulative));
        const std::string window = fire->ReportText().utf8_string();
        const std::string exported =
            ReportText(cumulative->GetFirstView()->GetFrame(), fireui::ID_EXPORT_PERCENTILES);

        CRawClim* tanbark = nullptr;
        CBatchOutputFrame* batch = nullptr;
        ClimWorkingSet ws;
        ws.key = "045421";
        ASSERT_NO_FATAL_FAILURE(
            apptest::OpenTanbarkBatch(fire->FireStats()->db, ws, 1980, 2019, batch, tanbark));
        batch->Select(tanbark, 12); // ERC
        batch->Tabs()->SetSelection(kTabFiresAnalysisReport);
        wxtest::Flush();
        ASSERT_TRUE(batch->PaneIsText());
        EXPECT_EQ(apptest::LinesWithoutTimes(batch->PaneText()), apptest::LinesWithoutTimes(window))
            << batch->PaneText() << "\n----\n"
            << window;
        batch->Tabs()->SetSelection(kTabFiresPercentiles);
        wxtest::Flush();
        ASSERT_TRUE(batch->PaneIsText());
        EXPECT_EQ(apptest::LinesWithoutTimes(batch->PaneText()),
                  apptest::LinesWithoutTimes(exported));
        TearDown();
        file.clear();
    }
}

// TANBARK 1990-2000, March 5 to October 20 in one-day periods, under options other than the
// defaults: the program's first overlay year 1995, comma columns, no annual-filter line, critical
// percentiles 80 and 95. The climatology of precipitation and ERC, run from its window with every
// output, writes its reports, and Export Graph Data the table behind each graph; the interactive
// batch of the same working set shows the same on its text tabs, line for line but the times.
// So is the daily listing of both variables under the program's listing options. The batch's
// Stats Listing left out the overlay year, and its frequency table put the days of 0.05 and 0.40
// inches of rain into the class above theirs (it kept the values in single precision).
TEST_F(RunHeaders, BatchTextTabsAreTheClimatologysReports)
{
    ASSERT_NO_FATAL_FAILURE(Open(
        {"UPDATE [cvrDescription] SET [StartYear] = 1990, [EndYear] = 2000, [StartMonth] = "
         "'March', [StartDay] = 5, [EndMonth] = 'October', [EndDay] = 20, [PeriodLength] = '1'",
         "UPDATE [cvrOpts] SET [OverlayYear1] = 1995",
         "UPDATE [cvrReportOptions] SET [Delimiter] = 2, [AnnualFilter] = 0",
         "UPDATE [cvrClimateOptions] SET [Stats Table] = 0, [Data Count] = 0, [Daily Freqs] = 0, "
         "[Stats Graph] = 0",
         "UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Data Count] = 1, [Daily Freqs] = 1, "
         "[Stats Graph] = 1, [CriticalPercentile] = 80, [CriticalPercentile2] = 95, "
         "[Daily List] = [VarID] WHERE [VarID] IN (9, 13)",
         "UPDATE [cvrClimateOptions] SET [Daily List] = 0 WHERE [VarID] NOT IN (9, 13)"}));
    // The daily listing's options as the program keeps them, none at its default.
    const corvath::DailyListOptions listingBefore = corvath::AppState().m_dailyListOptions;
    corvath::DailyListOptions& listing = corvath::AppState().m_dailyListOptions;
    listing.fireCause = 2;
    listing.largeFireAcres = 3;
    listing.numberOfFires = listing.numberOfLargeFires = listing.totalAcres = true;
    listing.numberPerSizeClass = listing.stationIdEachRecord = true;
    listing.columnHeader = false;
    listing.dateFormat = 2;
    listing.timeFormat = 0;
    struct Restore
    {
        corvath::DailyListOptions kept;
        ~Restore() { corvath::AppState().m_dailyListOptions = kept; }
    } restore{listingBefore};
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WEATHER_CLIMATOLOGY));
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    std::set<wxDocument*> before;
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        before.insert(doc);
    ASSERT_TRUE(wxtest::Click(climate->GetFrame(), 1042)); // "Run"
    wxtest::Flush();
    std::map<std::string, std::string> window; // by title
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* report = dynamic_cast<CRichDoc*>(doc); report && !before.count(doc))
            window[report->GetTitle().utf8_string()] = report->Text();
    CPeriodDoc* graphs = Last<CPeriodDoc>();
    ASSERT_NE(graphs, nullptr);
    for (wxView* v : graphs->GetViewsVector())
        if (auto* graph = dynamic_cast<CGraphView*>(v))
        {
            const std::vector<CRichDoc*> opened =
                Reports(graph->GetFrame(), graphcmd::ID_EXPORT_GRAPH_DATA);
            ASSERT_EQ(opened.size(), 1u);
            window[opened.front()->GetTitle().utf8_string()] = opened.front()->Text();
        }

    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
        frame->Activate();
    wxtest::Flush();
    wxtest::WhenShown<CListingDialog>([](CListingDialog& dialog)
                                      { wxtest::Click(&dialog, wxID_OK); });
    const std::vector<CRichDoc*> listed = Reports(CMainFrame::Get(), cmd::ID_DAILY_LISTING);
    ASSERT_EQ(listed.size(), 1u);
    window["Daily Listing"] = listed.front()->Text();

    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* batch = nullptr;
    ClimWorkingSet ws;
    ws.key = "045421";
    ws.startMonth = "March";
    ws.startDay = 5;
    ws.endMonth = "October";
    ws.endDay = 20;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenTanbarkBatch(graphs->Run()->Analysis().Database(), ws,
                                                      1990, 2000, batch, tanbark));
    const struct
    {
        int id;
        const char* name;
        const char* shortName;
    } variables[] = {{8, "Precipitation Amount", "Rain"}, {12, "Energy Release Component", "ERC"}};
    for (const auto& v : variables)
    {
        batch->Select(tanbark, v.id);
        const std::string prefix = std::string("045421 - ") + v.name;
        for (const auto& [tab, title] : std::vector<std::pair<int, std::string>>{
                 {kTabStatsTable, prefix + " - Statistics Table"},
                 {kTabDataCount, prefix + " - Data Count"},
                 {kTabDailyFrequencies, prefix + " Frequency Distribution"},
                 {kTabStatsListing, std::string("045421 - ") + v.shortName + " Stats Listing"},
                 {kTabDailyListing, "Daily Listing"}})
        {
            SCOPED_TRACE(title);
            batch->Tabs()->SetSelection(tab);
            wxtest::Flush();
            ASSERT_TRUE(batch->PaneIsText());
            ASSERT_EQ(window.count(title), 1u);
            EXPECT_EQ(apptest::LinesWithoutTimes(batch->PaneText()),
                      apptest::LinesWithoutTimes(window[title]))
                << batch->PaneText() << "\n----\n"
                << window[title];
        }
    }
    EXPECT_NE(window["045421 - ERC Stats Listing"].find("Period,Mean,Min,Max,St. Dev.,1995\n"),
              std::string::npos);
}

// The interactive batch describes its data sets as they were compiled. With TANBARK's and the
// demo SIG's data compiled, TANBARK's fuel model and green-up and the SIG's weights are changed
// as another window stores them: TANBARK's Fires Analysis Report and Fires Percentiles (their
// statistics counted only now) name the model 7B3AE2 and fuel model B, and the green-up, it was
// compiled with, the row Add to Candidates
// List makes keeps TANBARK's green-up of then, and the SIG's Stats Table gives the weights its
// values were combined with. They gave the station and weights as they stood when shown.
TEST_F(RunHeaders, BatchDescribesItsDataAsCompiled)
{
    ASSERT_NO_FATAL_FAILURE(Open({}));
    auto* document = dynamic_cast<CDatabaseDocument*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    CDatabase* db = document->Database();
    ClimWorkingSet ws;
    ws.startYear = 1990;
    ws.endYear = 2021;
    auto quick = std::make_unique<CQuickBatch>(db, ws);
    quick->m_selection = {"045421", "SIG - WA RAWS"};
    ASSERT_TRUE(quick->CompileAll(nullptr));
    CRawClim* tanbark = quick->m_dataSets.at(0).get();
    CRawClim* sig = quick->m_dataSets.at(1).get();
    CBatchOutputFrame* batch = OpenBatchWindow(std::move(quick));
    ASSERT_NE(batch, nullptr);
    wxtest::Flush();

    db->ExecuteSQL("UPDATE [WxStation] SET [NFDRSFM] = 'G', [GreenJulian] = '2000-05-20 "
                   "13:00:00' WHERE [StationID] = '045421'");
    db->ExecuteSQL("UPDATE [cvrSIGCatalog] SET [WeightFactor] = 3");

    batch->Select(tanbark, 12); // ERC
    batch->Tabs()->SetSelection(kTabFiresAnalysisReport);
    wxtest::Flush();
    ASSERT_TRUE(batch->PaneIsText());
    const std::string report = batch->PaneText();
    EXPECT_NE(report.find("\nModel: 7B3AE2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("TANBARK              Model: 7B3AE2\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("7G"), std::string::npos) << report;
    batch->Tabs()->SetSelection(kTabFiresPercentiles);
    wxtest::Flush();
    ASSERT_TRUE(batch->PaneIsText());
    const std::string percentiles = batch->PaneText();
    EXPECT_NE(percentiles.find("Fuel model: B "), std::string::npos) << percentiles;
    EXPECT_NE(percentiles.find("Greenup: 03/09"), std::string::npos) << percentiles;
    ASSERT_TRUE(wxtest::SendMenu(batch, cmd::ID_ADD_TO_CANDIDATES));
    wxtest::Flush();
    EXPECT_EQ(Stored(file, "SELECT [MODEL] || ' ' || strftime('%m/%d', [GreenJulian]) FROM "
                           "[cvrCandidates]"),
              "7B3AE2 03/09");

    batch->Select(sig, 12);
    batch->Tabs()->SetSelection(kTabStatsTable);
    wxtest::Flush();
    ASSERT_TRUE(batch->PaneIsText());
    const std::string table = batch->PaneText();
    EXPECT_NE(table.find("    452701 - SADDLE MOUNTAIN      Model: 7T      Weight: 1.00\n"),
              std::string::npos)
        << table;
    EXPECT_EQ(table.find("Weight: 3.00"), std::string::npos) << table;
    batch->Destroy();
    wxtest::Flush();
}

namespace
{
// What a card drawing shows, but the version stamp with the time it was drawn: every text,
// line, shape and picture with its place.
std::vector<std::string>
CardOps(const std::function<void(graphs::Canvas&, const graphs::Rect&)>& draw)
{
    graphs::RecordingCanvas canvas({800, 600});
    draw(canvas, {0, 0, 800, 600});
    std::vector<std::string> ops;
    for (const graphs::DrawOp& op : canvas.Ops())
    {
        if (op.kind == graphs::DrawOp::Kind::Text && op.text.rfind("CV+", 0) == 0)
            continue;
        std::string line = std::to_string(static_cast<int>(op.kind)) + " " + op.text;
        for (const graphs::Point& p : op.points)
            line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        line += " " + std::to_string(op.rect.left) + "," + std::to_string(op.rect.top) + "," +
                std::to_string(op.rect.right) + "," + std::to_string(op.rect.bottom);
        ops.push_back(line);
    }
    return ops;
}
} // namespace

// The Pocket Card tab of a data set whose working set the batch's Working Set command gave 7-day
// periods is the card Weather > Pocket Card draws for the same station and years: both in
// one-day periods. The tab drew its card from the 7-day periods.
TEST_F(RunHeaders, BatchPocketCardIsTheWindowsWhateverItsPeriodLength)
{
    ASSERT_NO_FATAL_FAILURE(
        Open({"UPDATE [cvrDescription] SET [StartYear] = 1990, [EndYear] = 2000, [StartMonth] = "
              "'January', [StartDay] = 1, [EndMonth] = 'December', [EndDay] = 31, "
              "[PeriodLength] = '7'"}));
    wxtest::WhenShown<CPocketCardDialog>([](CPocketCardDialog& dialog)
                                         { wxtest::Click(&dialog, wxID_OK); });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_POCKET_CARD));
    wxtest::Flush();
    auto* cardDoc = Last<CPocketCardDoc>();
    ASSERT_TRUE(cardDoc && cardDoc->m_pOptions);
    auto* card = dynamic_cast<CPocketCardView*>(cardDoc->GetFirstView());
    ASSERT_NE(card, nullptr);
    const int variable = cardDoc->m_pOptions->m_nVariableId;
    const std::vector<std::string> window =
        CardOps([card](graphs::Canvas& c, const graphs::Rect& r) { card->Draw(c, r); });

    CRawClim* tanbark = nullptr;
    CBatchOutputFrame* batch = nullptr;
    ClimWorkingSet ws;
    ws.key = "045421";
    auto* document = dynamic_cast<CDatabaseDocument*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        apptest::OpenTanbarkBatch(document->Database(), ws, 1990, 2000, batch, tanbark));
    batch->Select(tanbark, variable);
    wxtest::When<CBatchWorkingSetDialog>(
        [](CBatchWorkingSetDialog& dialog)
        {
            BatchWorkingSetValues values = dialog.Values();
            values.periodLength = "7";
            dialog.SetValues(values);
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(wxtest::SendMenu(batch, cmd::Historical(32911))); // Data > Working Set
    wxtest::Flush();
    ASSERT_EQ(tanbark->m_pWorkingSet->m_PeriodLength, "7");
    batch->Tabs()->SetSelection(kTabPocketCard);
    wxtest::Flush();
    ASSERT_TRUE(batch->PaneDrawing());
    EXPECT_EQ(CardOps(batch->PaneDrawing()), window);
}

// A Human fire analysis of two chosen causes, Equipment and Campfire (codes 2 and 4), stored
// as the fire analysis window stores them. Every window that tells the analysis's causes names
// those two: the report and its graph, the cumulative window's two graphs, the row Add to
// Candidates List makes, and the decision points the analysis is handed to (report and three
// graphs). The decision points and the candidates row said "Human", every human cause.
TEST_F(RunHeaders, ChosenHumanCausesAreNamedWhereverTheAnalysisTellsItsCauses)
{
    ASSERT_NO_FATAL_FAILURE(
        Open({"UPDATE [cvrDescription] SET [StartYear] = 1990, [EndYear] = 2019",
              TanbarkFireOptions("0,1,0,0,0,1,10,3,13,1,10")}));
    fireui::CRichFireDoc* fire = nullptr;
    fireui::CFireStatDoc* cumulative = nullptr;
    ASSERT_NO_FATAL_FAILURE(RunFireAnalysis(fire, cumulative));
    const std::string reportLine = " Cause = Equipment Campfire \n";
    const std::string graphLine = "Cause = 2 4 ";
    const auto drawn = [](const auto* pane)
    {
        graphs::RecordingCanvas canvas({640, 480});
        pane->DrawGraph(canvas, {0, 0, 640, 480});
        std::vector<std::string> causes;
        for (const graphs::DrawOp& op : canvas.Ops())
            if (op.kind == graphs::DrawOp::Kind::Text && op.text.rfind("Cause = ", 0) == 0)
                causes.push_back(op.text);
        return causes;
    };
    const std::vector<std::string> named = {graphLine};

    EXPECT_NE(fire->ReportText().utf8_string().find(reportLine), std::string::npos);
    auto* fireFrame = dynamic_cast<fireui::CFireStatFrame*>(fire->GetFirstView()->GetFrame());
    ASSERT_NE(fireFrame, nullptr);
    EXPECT_EQ(drawn(fireFrame->GraphPane()), named);
    auto* cumulativeFrame =
        dynamic_cast<fireui::CCumulativeFrame*>(cumulative->GetFirstView()->GetFrame());
    ASSERT_NE(cumulativeFrame, nullptr);
    EXPECT_EQ(drawn(cumulativeFrame->Bars()), named);
    EXPECT_EQ(drawn(cumulativeFrame->Percentiles()), named);

    ASSERT_TRUE(wxtest::SendMenu(fireFrame, fireui::ID_ADD_TO_CANDIDATES));
    wxtest::Flush();
    EXPECT_EQ(Stored(file, "SELECT [FD_Type] FROM [cvrCandidates]"), "Human 2 4");

    ASSERT_TRUE(wxtest::SendMenu(fireFrame, fireui::ID_DECISION_POINTS));
    wxtest::Flush();
    fireui::CDPDoc* points = Last<fireui::CDPDoc>();
    ASSERT_NE(points, nullptr);
    auto* pointsView = dynamic_cast<fireui::CDPReportView*>(points->GetFirstView());
    ASSERT_TRUE(pointsView && pointsView->Frame());
    fireui::CDPFrame* pointsFrame = pointsView->Frame();
    const std::string pointsReport = pointsFrame->ReportPane()->GetValue().utf8_string();
    EXPECT_NE(pointsReport.find(reportLine), std::string::npos) << pointsReport.substr(0, 400);
    for (const fireui::CDPGraphPane* pane :
         {pointsFrame->Bars(), pointsFrame->Percentiles(), pointsFrame->Probabilities()})
        EXPECT_EQ(drawn(pane), named) << pane->GraphKind();
}

// What is counted or listed fire by fire, by the day, never in the working set's periods. With
// the working set in weekly periods, the working-set fire summary (Options > View Graph Data)
// and the text export of the fires browser (Fires > Associations, View Fires) name one-day
// periods; they gave "7 days". The browser of the general summary's fires (chosen by the years
// page, in no working set) exports them under "General Fire Associations"; the export gave the
// working set's station, years and associations.
TEST_F(RunHeaders, FireRecordHeadersNameTheirDays)
{
    ASSERT_NO_FATAL_FAILURE(
        Open({"UPDATE [cvrDescription] SET [PeriodLength] = '7'",
              "INSERT INTO [cvrFireAssociations] ([SIG/Station],[AgencyID],[RegionID],[UnitID]) "
              "VALUES ('######',7,1079,172154)"}));
    const auto front = [this]()
    {
        if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
            frame->Activate();
        wxtest::Flush();
    };
    wxtest::WhenShown<CFireQuerySheet>([](CFireQuerySheet& sheet)
                                       { wxtest::Click(&sheet, wxID_OK); });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_FIRE_SUMMARY_WORKING_SET));
    wxtest::Flush();
    CFireSumDoc* summary = Last<CFireSumDoc>();
    ASSERT_NE(summary, nullptr);
    const std::string summaryText =
        ReportText(summary->GetFirstView()->GetFrame(), firecmd::ID_VIEW_GRAPH_DATA);

    // Fires > Associations or Summary > General, View Fires, then Data > Export, "Export text
    // file": the file it wrote.
    int exports = 0;
    const auto exported = [&](int command)
    {
        front();
        wxtest::WhenShown<CFireQuerySheet>(
            [](CFireQuerySheet& sheet) { wxtest::Click(&sheet, CFireQuerySheet::IDC_VIEW_FIRES); });
        EXPECT_TRUE(wxtest::SendMenu(CMainFrame::Get(), command));
        wxtest::Flush();
        CFiresDoc* fires = Last<CFiresDoc>();
        if (!fires)
            return std::string();
        const fs::path out = file.parent_path() / ("fires" + std::to_string(++exports) + ".txt");
        wxtest::WhenShown<CFireShapeFileExportDialog>(
            [&out](CFireShapeFileExportDialog& dialog)
            {
                dialog.m_chooseFile = [&out](const std::string&, const std::string&)
                { return out; };
                wxtest::Click(&dialog, CFireShapeFileExportDialog::IDC_EXPORT_TEXT);
                wxtest::Click(&dialog, wxID_CANCEL);
            });
        EXPECT_TRUE(wxtest::SendMenu(fires->GetFirstView()->GetFrame(), firecmd::ID_FIRES_EXPORT));
        wxtest::Flush();
        fires->GetFirstView()->GetFrame()->Close(true);
        wxtest::Flush();
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string browsed = exported(cmd::ID_FIRE_ASSOCIATIONS);
    for (const std::string* text : {&summaryText, &browsed})
    {
        SCOPED_TRACE(*text);
        EXPECT_NE(text->find("   Station: 045421  - TANBARK"), std::string::npos);
        EXPECT_NE(text->find("   Analysis Period Length: 1 days\n"), std::string::npos);
        EXPECT_EQ(text->find("7 days"), std::string::npos);
    }

    const std::string general = exported(cmd::ID_FIRE_SUMMARY_GENERAL);
    EXPECT_NE(general.find("\nGeneral Fire Associations\n"), std::string::npos) << general;
    EXPECT_EQ(general.find("Active Working Set"), std::string::npos) << general;
    EXPECT_EQ(general.find("045421"), std::string::npos) << general;
}
