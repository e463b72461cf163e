// File > Close (Ctrl+W) and the close button on the tab, in every kind of document window of the
// workbench, on a copy of the demo database. Sent as the menu sends it (a menu command to the
// main window while the window is in front) and pressed as a click does (the button on a tab
// that is not in front), each window closes alone and every other window stays: the run's
// statistics graphs when its merged graph closes, the run's other graph, the other diurnal
// window of a run. Where a window asks before it closes it still asks: an edited report, a
// database window with windows that depend on it.
//
// The main window's caption names the database of each kind of window.
//
// With CORVATH_SHOT_DIR set the tab bar with its close buttons is saved there as a picture.
// Runs on the application object that the shell's window tests start (same program).
#include "tests/app/window_makers.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/EventReportWindow.h"
#include "app/MainFrame.h"
#include "app/RichView.h"
#include "app/TextReport.h"
#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/ClimAnalysis.h"
#include "fires/FireSummary.h"
#include "fires/ui/CandidatesWindow.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/TabCloseButtons.h"
#include "hourly/DiurnalAnalysis.h"
#include "hourly/ui/DiurnalWindow.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "refdata/ui/WeatherWindow.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Every kind of document window but the database window, as the workbench names them.
const std::multiset<wxString> kKinds = {
    "CMDIChildWnd",      "CSplitterFrame",   "CSplitterFrame", "CMergedFrame",
    "CRichFrame",        "CEventFrame",      "CTermFrame",     "CWindRoseFrame",
    "CPocketCardFrame",  "CDiurnalFrame",    "CDiurnalFrame",  "CFireStatFrame",
    "CCumulativeFrame",  "CCumulativeFrame", "CDPFrame",       "CFireSumWnd",
    "CBatchOutputFrame", "CWeatherFrame",    "CFiresFrame",    "CCandidatesFrame"};

CMainFrame* Main()
{
    return CMainFrame::Get();
}

std::set<wxMDIChildFrame*> OpenFrames()
{
    const std::vector<wxMDIChildFrame*> frames = Main()->ChildFrames();
    return {frames.begin(), frames.end()};
}

wxString Kind(wxWindow* frame)
{
    return CMainFrame::FrameClassName(frame);
}

// The File menu's Close of the menu on show.
wxMenuItem* CloseItem()
{
    Main()->UpdateWindowMenu();
    wxMenuBar* bar = Main()->GetMenuBar();
    const int at = bar ? bar->FindMenu("File") : wxNOT_FOUND;
    if (at == wxNOT_FOUND)
        return nullptr;
    wxMenu* file = bar->GetMenu(at);
    for (wxMenuItem* item : file->GetMenuItems())
        if (item->GetItemLabelText() == "Close")
        {
            file->UpdateUI(Main());
            return item;
        }
    return nullptr;
}

class WindowClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = dynamic_cast<CCorvathApp*>(wxTheApp);
        if (!app || !Main())
            GTEST_SKIP() << "needs the workbench";
        if (!fs::exists(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"))
            GTEST_SKIP() << "the demo database has not been built";
        folder = fs::temp_directory_path() / ("corvath_window_close_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr",
                      folder / "Close Demo.cvr");
        database = dynamic_cast<CDatabaseDocument*>(app->OpenDatabase(folder / "Close Demo.cvr"));
        wxtest::Flush();
        ASSERT_NE(database, nullptr);
        databaseWindow = dynamic_cast<wxMDIChildFrame*>(database->GetFirstView()->GetFrame());
        ASSERT_NE(databaseWindow, nullptr);
        workingSet = database->WorkingSet();
        ASSERT_NE(workingSet, nullptr);
        db = workingSet->m_pDatabase;
    }

    void TearDown() override
    {
        if (!app || !Main())
            return;
        Main()->CloseAllWindows();
        wxtest::Flush();
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(folder, ignored);
    }

    wxDocManager* Manager() const { return app->GetDocManager(); }

    std::shared_ptr<CClimAnalysis> Run(const std::vector<int>& ids)
    {
        return apptest::Climatology(db, *workingSet, ids);
    }

    // A new file written as the report writers write theirs (marked as the program's own).
    fs::path Report(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        EXPECT_EQ(platform::WriteOwnedFile(path, text), 0);
        return path;
    }

    // One window of every kind (two statistics graphs of one run with their merged graph, two
    // diurnal windows of one run, two cumulative windows of two fire analyses); the merged graph
    // comes first in the list, ahead of the graphs of its run.
    std::vector<wxMDIChildFrame*> OpenEveryKind()
    {
        databaseWindow->Activate();
        wxtest::Flush();
        wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
        Main()->ProcessWindowEvent(climatology);
        wxtest::Flush();

        CPeriodDoc* graphs = apptest::OpenStatisticsGraphs(Run({12, 14}), true);
        EXPECT_NE(graphs, nullptr);
        if (graphs)
        {
            EXPECT_TRUE(apptest::MergeAverages(graphs));
        }

        OpenTextReport(Report("CVR00001.txt", "Corvath Daily Listing\n"), true, "Daily Listing");
        OpenEventReport(Report("CVR00002.txt", "Corvath Event Locator\n"), db, workingSet);
        apptest::OpenFallRainsReport(*db, 10, 2.0, 40.0, {8, 11, 14, 17});

        apptest::ShowWindRoseOf(*db, *workingSet);
        apptest::ShowTanbarkPocketCard(Run({12}), db);

        const ClimWorkingSet ws = ClimWorkingSet::FromRow(*workingSet);
        {
            auto diurnal = std::make_shared<hourly::CDiurnalAnalysis>();
            EXPECT_EQ(diurnal->Run(*db, apptest::LosPrietosJuly2020(ws), {0, 16}), 0);
            hourlyui::OpenDiurnalWindows(Manager(), diurnal,
                                         {{0, "Temperature"}, {16, "1-Hour Fuel Moisture"}}, db);
        }

        // Two fire analyses: the first hands its statistics on to a decision-points window,
        // which closes its own window.
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(apptest::RunFireAnalysis(workingSet));
            wxtest::Flush();
            if (i > 0)
                continue;
            for (wxDocument* doc : Manager()->GetDocumentsVector())
                if (auto* fire = dynamic_cast<fireui::CRichFireDoc*>(doc))
                {
                    EXPECT_TRUE(fire->HandOverToDecisionPoints());
                }
            wxtest::Flush();
        }
        {
            auto summary = std::make_unique<CFireSummary>();
            EXPECT_EQ(summary->ComputeForWorkingSet(db, workingSet), 0);
            firesui::OpenFireSummary(Manager(), std::move(summary), "Fire Summary for 045421",
                                     std::string());
        }

        {
            ClimWorkingSet batchSet = ws;
            batchSet.startYear = 2010;
            batchSet.endYear = 2015;
            auto batch = std::make_unique<CQuickBatch>(db, batchSet);
            batch->m_selection = {"045421"};
            EXPECT_TRUE(batch->CompileAll(nullptr));
            OpenBatchWindow(std::move(batch));
        }

        auto observations = std::make_unique<CWxSet>(db);
        observations->m_strFilter = "[StationID] = '045421' AND Year([ObsDate]) = 2008";
        observations->m_strSort = "[ObsDate]";
        observations->Open();
        wxobsui::OpenWeatherWindow(Manager(), std::move(observations));
        auto fires = std::make_unique<CFireEditSet>(db);
        fires->m_strSort = "[Discovery]";
        fires->Open();
        firesui::OpenFiresWindow(Manager(), std::move(fires), workingSet);
        firesui::OpenCandidatesView(Manager(), db);
        wxtest::Flush();

        std::vector<wxMDIChildFrame*> frames;
        std::multiset<wxString> kinds;
        for (wxMDIChildFrame* frame : Main()->ChildFrames())
            if (frame != databaseWindow)
            {
                frames.push_back(frame);
                kinds.insert(Kind(frame));
            }
        EXPECT_EQ(kinds, kKinds);
        std::stable_partition(frames.begin(), frames.end(),
                              [](wxMDIChildFrame* f) { return Kind(f) == "CMergedFrame"; });
        return frames;
    }

    // Closes the window one way and checks that it alone went.
    void ClosesAlone(wxMDIChildFrame* frame, const std::function<void()>& close)
    {
        std::set<wxMDIChildFrame*> others = OpenFrames();
        ASSERT_EQ(others.erase(frame), 1u) << "not open";
        close();
        wxtest::Flush();
        const std::set<wxMDIChildFrame*> open = OpenFrames();
        if (open == others)
            return;
        std::string kinds;
        for (wxMDIChildFrame* f : open)
            kinds += " " + Kind(f).utf8_string();
        ADD_FAILURE() << (open.count(frame) ? "it stayed" : "others closed with it")
                      << "; open:" << kinds;
    }

    platform::ScopedHeadless headless;
    CCorvathApp* app = nullptr;
    CDatabaseDocument* database = nullptr;
    wxMDIChildFrame* databaseWindow = nullptr;
    CCorvathSet* workingSet = nullptr;
    CDatabase* db = nullptr;
    fs::path folder;
};

} // namespace

// The main window's caption with each kind of window in front: "Corvath", the database the
// window was made from, named once, and the window's own title (the one on its tab). Every kind
// carries the database's name: those that keep its connection (the wind rose and diurnal windows
// among them), as reports do.
TEST_F(WindowClose, MainCaptionNamesTheDatabaseOfEveryWindowOnIt)
{
    const wxString name = "Close Demo.cvr";
    std::vector<wxMDIChildFrame*> frames = OpenEveryKind();
    frames.push_back(databaseWindow);
    for (wxMDIChildFrame* frame : frames)
    {
        const wxString kind = Kind(frame);
        SCOPED_TRACE(kind.utf8_string());
        frame->Activate();
        wxtest::Flush();
        ASSERT_EQ(Main()->GetActiveChild(), frame);
        Main()->UpdateWindowMenu();
        const wxString caption = Main()->GetTitle();
        const wxString title = frame->GetTitle();
        ASSERT_FALSE(title.empty());
        EXPECT_TRUE(caption.EndsWith(" - " + title)) << caption << " | " << title;
        std::size_t named = 0;
        for (std::size_t at = caption.find(name); at != wxString::npos;
             at = caption.find(name, at + 1))
            ++named;
        EXPECT_TRUE(caption.StartsWith("Corvath - " + name + " - ")) << caption;
        EXPECT_EQ(named, 1u) << caption;
    }
}

// File > Close, with the window in front: the menu of every kind carries it with Ctrl+W, it is
// enabled, and the window closes alone.
TEST_F(WindowClose, FileCloseClosesTheWindowInFrontAlone)
{
    for (wxMDIChildFrame* frame : OpenEveryKind())
    {
        const wxString kind = Kind(frame);
        SCOPED_TRACE(kind.utf8_string());
        frame->Activate();
        wxtest::Flush();
        ASSERT_EQ(Main()->GetActiveChild(), frame);
        wxMenuItem* close = CloseItem();
        ASSERT_NE(close, nullptr) << "no File > Close";
        EXPECT_TRUE(close->IsEnabled());
        const std::unique_ptr<wxAcceleratorEntry> accel(close->GetAccel());
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
        EXPECT_EQ(accel->GetKeyCode(), 'W');
        const int id = close->GetId();
        ClosesAlone(frame,
                    [id]
                    {
                        wxCommandEvent command(wxEVT_MENU, id);
                        command.SetEventObject(Main());
                        Main()->ProcessWindowEvent(command);
                    });
        if (kind == "CMergedFrame")
        {
            const std::set<wxMDIChildFrame*> open = OpenFrames();
            EXPECT_EQ(std::count_if(open.begin(), open.end(),
                                    [](wxMDIChildFrame* f) { return Kind(f) == "CSplitterFrame"; }),
                      2);
        }
    }
    EXPECT_EQ(OpenFrames(), std::set<wxMDIChildFrame*>{databaseWindow});
}

// The close button on each tab closes that window, also when another one is in front; an
// edited report asks first.
TEST_F(WindowClose, TabButtonClosesItsWindowAlone)
{
    const std::vector<wxMDIChildFrame*> frames = OpenEveryKind();
    databaseWindow->Activate();
    wxtest::Flush();
    for (wxMDIChildFrame* frame : OpenFrames())
        EXPECT_TRUE(gui::HasTabCloseButton(*frame)) << Kind(frame).utf8_string();
    wxtest::Shoot(Main(), "tab_bar_close_buttons.png");

    for (wxMDIChildFrame* frame : frames)
    {
        const wxString kind = Kind(frame);
        SCOPED_TRACE(kind.utf8_string());
        if (kind == "CRichFrame")
        {
            // An edited report asks "Save changes to ...?"; Cancel keeps it.
            auto* view =
                dynamic_cast<CRichView*>(dynamic_cast<wxDocMDIChildFrame*>(frame)->GetView());
            ASSERT_TRUE(view && view->TextCtrl());
            view->TextCtrl()->AppendText("a note\n");
            wxtest::Flush();
            headless.services.QueueAnswer(platform::Answer::Cancel);
            ASSERT_TRUE(gui::PressTabCloseButton(*frame));
            wxtest::Flush();
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_EQ(headless.services.Messages()[0].text, "Save changes to CVR00001.txt?");
            EXPECT_EQ(OpenFrames().count(frame), 1u);
            headless.services.QueueAnswer(platform::Answer::No);
        }
        ClosesAlone(frame, [frame] { EXPECT_TRUE(gui::PressTabCloseButton(*frame)); });
        EXPECT_EQ(Main()->GetActiveChild(), databaseWindow);
    }
    EXPECT_EQ(OpenFrames(), std::set<wxMDIChildFrame*>{databaseWindow});
}

// The database window's tab asks before it closes the windows that depend on its database.
TEST_F(WindowClose, DatabaseTabAsksAboutItsDependentWindows)
{
    databaseWindow->Activate();
    wxtest::Flush();
    wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    Main()->ProcessWindowEvent(climatology);
    wxtest::Flush();
    ASSERT_EQ(OpenFrames().size(), 2u);
    headless.services.QueueAnswer(platform::Answer::Cancel);
    ASSERT_TRUE(gui::PressTabCloseButton(*databaseWindow));
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(headless.services.Messages()[0].text.find("has dependent windows open"),
              std::string::npos);
    EXPECT_EQ(OpenFrames().size(), 2u);

    headless.services.QueueAnswer(platform::Answer::Ok);
    ASSERT_TRUE(gui::PressTabCloseButton(*databaseWindow));
    wxtest::Flush();
    EXPECT_TRUE(OpenFrames().empty());
}
