// The windows that keep a run describe that run after the working set has changed: the
// statistics graph's Export Graph Data and View Header Info, and the fire analysis window's
// header and its row of the candidates list. And the interactive batch's fires analysis report
// is the fire analysis window's report of the same working set, with the program's maximum of
// missing weather days. On copies of the demo database, through the menus.
#include "tests/app/report_lines.h"
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/MainFrame.h"
#include "app/RichDoc.h"
#include "db/Database.h"
#include "engine/ui/ClimateView.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/mdi.h>
#include <wx/notebook.h>

#include <filesystem>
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
    fireui::CRichFireDoc* fire = nullptr;
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* f = dynamic_cast<fireui::CRichFireDoc*>(doc))
            fire = f;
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
    fireui::CFireStatDoc* cumulative = nullptr;
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* c = dynamic_cast<fireui::CFireStatDoc*>(doc))
            cumulative = c;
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
