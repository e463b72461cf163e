// The document windows of a copy of the demo database in the workbench. Every kind opens without
// a warning of the toolkit on the terminal. The main window's keys pressed on the keyboard act in
// them: Ctrl+O opens the "Open" dialog whichever window is in front, Ctrl+P is the Print of the
// window in front (a report's, a statistics graph's pane, the batch output's, an observation
// window's Data > Print), Ctrl+S the batch output's own Save, and F6 moves to the next pane. Each
// dialog a key opens is answered with Cancel once it shows.
#include "tests/app/demo_workbench.h"
#include "tests/app/support_printed_text.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/RichView.h"
#include "app/TextPrintout.h"
#include "app/TextReport.h"
#include "db/WorkingSet.h"
#include "fires/FireSummary.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "fires/ui/FireSummaryWindow.h"
#include "graphs/ui/GraphWindow.h"
#include "platform/Headless.h"
#include "refdata/ui/RecordPrintDialog.h"
#include "refdata/ui/WeatherWindow.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/generic/prntdlgg.h>
#include <wx/modalhook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// What a key opened: the kind of dialog and its title; empty when nothing opened.
struct Opened
{
    std::string kind;
    std::string title;
};

std::string KindOf(wxDialog& dialog)
{
    if (dynamic_cast<wxFileDialog*>(&dialog))
        return "file dialog";
    if (dynamic_cast<wxGenericPrintDialog*>(&dialog))
        return "print dialog";
    if (dynamic_cast<CWthrPrintDialog*>(&dialog))
        return "record printing";
    return "another dialog";
}

// A dialog's title (a file dialog's is the message it was made with).
std::string TitleOf(wxDialog& dialog)
{
    if (auto* files = dynamic_cast<wxFileDialog*>(&dialog))
        return files->GetMessage().utf8_string();
    return dialog.GetTitle().utf8_string();
}

// Answers the modal dialogs that start while an object of this class lives, each once it shows
// (the desktop's file chooser is no top-level window of the toolkit's list, so it is known as it
// starts its modal run): what it was, then `answer`.
class AnswerModals : public wxModalDialogHook
{
public:
    explicit AnswerModals(int answer) : m_answer(answer) { Register(); }
    ~AnswerModals() override { Unregister(); }
    const std::vector<Opened>& Seen() const { return *m_seen; }

protected:
    int Enter(wxDialog* dialog) override
    {
        // A file dialog starts its run twice (its own and the dialog's).
        if (std::find(m_entered.begin(), m_entered.end(), dialog) != m_entered.end())
            return wxID_NONE;
        m_entered.push_back(dialog);
        wxWeakRef<wxDialog> weak(dialog);
        wxtest::WhenFound([weak]() -> wxWindow*
                          { return weak && weak->IsShown() ? weak.get() : nullptr; },
                          [seen = m_seen, answer = m_answer](wxWindow& window)
                          {
                              auto& shown = dynamic_cast<wxDialog&>(window);
                              seen->push_back({KindOf(shown), TitleOf(shown)});
                              // OK in a print dialog prints every page, as its "All" gives them.
                              if (auto* print = dynamic_cast<wxGenericPrintDialog*>(&shown);
                                  print && answer == wxID_OK)
                              {
                                  wxPrintDialogData& data = print->GetPrintDialogData();
                                  data.SetAllPages(true);
                                  data.SetFromPage(1);
                                  data.SetToPage(std::numeric_limits<int>::max());
                              }
                              shown.EndModal(answer);
                          });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    std::vector<wxDialog*> m_entered;
    std::shared_ptr<std::vector<Opened>> m_seen = std::make_shared<std::vector<Opened>>();
};

class DocumentWindows : public apptest::DemoWorkbenchTest
{
protected:
    DocumentWindows() : DemoWorkbenchTest("corvath_document_windows_") {}

    void SetUp() override
    {
        DemoWorkbenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The toolkit's own print dialog in place of the desktop's, which the test answers as it
        // answers every dialog.
        if (!dynamic_cast<wxNativePrintFactory*>(wxPrintFactory::GetFactory()))
            wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
        saved = ApplicationPrintData();
        ApplicationPrintData().SetPrintMode(wxPRINT_MODE_FILE);
    }

    void TearDown() override
    {
        if (database)
            ApplicationPrintData() = saved;
        DemoWorkbenchTest::TearDown();
    }

    // Gives the keyboard to the workbench with the focus in `focus`, a control of the window in
    // front.
    static bool FocusOn(wxWindow* focus)
    {
        if (!focus || !wxtest::TakeKeyboard(*CMainFrame::Get()))
            return false;
        focus->SetFocus();
        return wxtest::PumpUntil(
            [focus]
            {
                for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                    if (w == focus)
                        return true;
                return false;
            },
            5000);
    }

    // Presses Ctrl and `key` on the keyboard with the focus on `focus`; the dialog the key opened,
    // answered with `answer` (Cancel unless asked) once it showed.
    static Opened PressForDialog(wxWindow* focus, int key, int answer = wxID_CANCEL)
    {
        if (!FocusOn(focus))
        {
            ADD_FAILURE() << "the focus did not come to the window";
            return {};
        }
        AnswerModals modals(answer);
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
        if (!wxtest::PumpUntil([&modals] { return !modals.Seen().empty(); }))
        {
            ADD_FAILURE() << "the key opened no dialog";
            return {};
        }
        wxtest::Flush();
        return modals.Seen().front();
    }

    fs::path Report(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The report window of a report file, and the control that holds its text.
    std::pair<wxWindow*, wxWindow*> ReportWindow()
    {
        wxDocument* doc =
            OpenTextReport(Report("CVR00031.txt", "Corvath Report\n045421\n"), true, "Report");
        auto* view = doc ? dynamic_cast<CRichView*>(doc->GetFirstView()) : nullptr;
        if (!view)
            return {};
        return {view->GetFrame(), view->TextCtrl()};
    }

    // The statistics graph window of TANBARK's drought index.
    CSplitterFrame* GraphWindow()
    {
        auto analysis = apptest::Climatology(db, *workingSet, {14});
        return dynamic_cast<CSplitterFrame*>(
            apptest::GraphFrame(apptest::OpenStatisticsGraphs(analysis, false)));
    }

    // The interactive batch window of TANBARK, its tree to click in.
    CBatchOutputFrame* BatchWindow()
    {
        CBatchOutputFrame* frame = nullptr;
        CRawClim* tanbark = nullptr;
        apptest::OpenTanbarkBatch(db, ClimWorkingSet::FromRow(*workingSet), 1986, 2015, frame,
                                  tanbark);
        if (frame)
            frame->Select(tanbark, 12);
        return frame;
    }

    // The observations of TANBARK in 2008, and the grid that shows them.
    std::pair<wxWindow*, wxWindow*> ObservationWindow()
    {
        auto* frame = dynamic_cast<CWeatherFrame*>(
            apptest::OpenTanbarkObservations2008(app->GetDocManager(), db));
        if (!frame || !frame->Grid())
            return {};
        return {frame, frame->Grid()};
    }

    // Brings a window to the front, as a click on its tab does, once the windows opened before
    // it have done what they left to do.
    static void Front(wxWindow* frame)
    {
        wxtest::Flush();
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
            child->Activate();
        wxtest::Settle(frame);
        EXPECT_EQ(CMainFrame::Get()->GetActiveChild(), frame) << "the window is not in front";
    }

    platform::ScopedHeadless headless;
    wxPrintData saved;
};

using FrameKeys = DocumentWindows;

} // namespace

// Every kind of document window opens, is laid out and drawn without a warning of the toolkit:
// none is first drawn with the few pixels a control has before its window is laid out (a
// splitter's panes, a scrolled pane, a row of buttons given negative sizes).
TEST_F(DocumentWindows, OpenWithoutToolkitWarnings)
{
    const struct
    {
        const char* what;
        std::function<wxWindow*()> open;
    } kinds[] = {
        {"report", [this] { return ReportWindow().first; }},
        {"statistics graph", [this] { return GraphWindow(); }},
        {"batch output", [this] { return BatchWindow(); }},
        {"observations", [this] { return ObservationWindow().first; }},
        {"wind rose",
         [this]() -> wxWindow*
         {
             CWindRoseView* rose = apptest::ShowWindRoseOf(*db, *workingSet);
             return rose ? rose->GetFrame() : nullptr;
         }},
        {"pocket card",
         [this]() -> wxWindow*
         {
             CPocketCardView* card =
                 apptest::ShowTanbarkPocketCard(apptest::Climatology(db, *workingSet, {12}), db);
             return card ? card->GetFrame() : nullptr;
         }},
        {"diurnal",
         [this] { return apptest::OpenLosPrietosDiurnal(app->GetDocManager(), db, *workingSet); }},
        {"fire analysis",
         [this]() -> wxWindow*
         {
             if (!apptest::RunFireAnalysis(workingSet))
                 return nullptr;
             for (wxDocument* doc : app->GetDocManager()->GetDocumentsVector())
                 if (auto* fire = dynamic_cast<fireui::CRichFireDoc*>(doc))
                     return fire->GetFirstView()->GetFrame();
             return nullptr;
         }},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        wxtest::TerminalOutput terminal(folder / "terminal.txt");
        wxWindow* frame = kind.open();
        ASSERT_NE(frame, nullptr);
        wxtest::Settle(frame);
        EXPECT_EQ(wxtest::ToolkitWarnings(terminal.Stop()), "");
    }
}

// Ctrl+O opens the "Open" dialog in front of a report, a statistics graph, the batch output and
// an observation window, and Ctrl+P is the Print of each: the report's and the graph's print
// dialog, the batch output's print of the tab shown, the observation window's field choice of
// Data > Print.
TEST_F(FrameKeys, OpenAndPrintActInEveryWindow)
{
    const auto [report, reportText] = ReportWindow();
    CSplitterFrame* graph = GraphWindow();
    CBatchOutputFrame* batch = BatchWindow();
    const auto [observations, grid] = ObservationWindow();
    ASSERT_TRUE(report && graph && batch && observations);
    const struct
    {
        const char* what;
        wxWindow* frame;
        wxWindow* focus;
        const char* printed; // the dialog of the window's Print
    } windows[] = {
        {"report", report, reportText, "print dialog"},
        {"statistics graph", graph, graph->GraphPane(), "print dialog"},
        {"batch output", batch, batch->Tree(), "print dialog"},
        {"observations", observations, grid, "record printing"},
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        Front(w.frame);
        const Opened open = PressForDialog(w.focus, 'O');
        EXPECT_EQ(open.kind, "file dialog");
        EXPECT_EQ(open.title, "Open");
        EXPECT_EQ(PressForDialog(w.focus, 'P').kind, w.printed);
        EXPECT_EQ(CMainFrame::Get()->GetActiveChild(), w.frame) << "another window came to front";
    }
    EXPECT_TRUE(headless.services.Messages().empty());
}

// Ctrl+S in the batch output is its own File > Save (a text tab asks where to save it); Ctrl+P
// in a statistics graph prints the pane in use, as File > Print > Graph and Percentiles do (the
// printed page of the statistics graph names its periods, the percentile graph's does not); F6
// and Shift+F6 move the focus from one pane of a window to the other.
TEST_F(FrameKeys, SaveAndPanesFollowTheWindowsOwnCommands)
{
    CBatchOutputFrame* batch = BatchWindow();
    ASSERT_NE(batch, nullptr);
    batch->SetTab(0);
    ASSERT_TRUE(batch->PaneIsText());
    Front(batch);
    const Opened save = PressForDialog(batch->Tree(), 'S');
    EXPECT_EQ(save.kind, "file dialog");
    EXPECT_EQ(save.title, "Save As");

    CSplitterFrame* graph = GraphWindow();
    ASSERT_NE(graph, nullptr);
    Front(graph);
    const struct
    {
        const char* what;
        wxWindow* pane;
        bool periods; // the page names the periods ("1 Day Periods")
    } panes[] = {{"graph", graph->GraphPane(), true},
                 {"percentiles", graph->PercentilePane(), false}};
    for (const auto& p : panes)
    {
        SCOPED_TRACE(p.what);
        const fs::path ps = folder / (std::string(p.what) + ".ps");
        ApplicationPrintData().SetFilename(wxString::FromUTF8(ps.string()));
        EXPECT_EQ(PressForDialog(p.pane, 'P', wxID_OK).kind, "print dialog");
        std::string printed;
        for (const std::string& page : printedtext::ExtractedPages(ps))
            printed += page;
        ASSERT_FALSE(printed.empty()) << "nothing printed";
        EXPECT_EQ(printed.find(printedtext::Squeezed("Day Periods")) != std::string::npos,
                  p.periods)
            << printed.substr(0, 300);
    }
    for (const auto& [key, modifiers] : {std::pair{WXK_F6, wxMOD_NONE}, {WXK_F6, wxMOD_SHIFT}})
    {
        ASSERT_TRUE(FocusOn(graph->GraphPane()));
        wxUIActionSimulator().Char(key, modifiers);
        EXPECT_EQ(wxtest::FocusOnceOn(graph->PercentilePane(), 5000), graph->PercentilePane())
            << (modifiers == wxMOD_SHIFT ? "Shift+F6" : "F6");
    }
}

namespace
{

// The commands of their own the windows `frames` were sent while an object of this class lives
// (a key's command given on by the window as its menu gives it).
class OwnCommands : public wxEventFilter
{
public:
    explicit OwnCommands(std::vector<wxWindow*> frames) : m_frames(std::move(frames))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~OwnCommands() override { wxEvtHandler::RemoveFilter(this); }
    OwnCommands(const OwnCommands&) = delete;
    OwnCommands& operator=(const OwnCommands&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() != wxID_SAVE &&
            std::find(m_frames.begin(), m_frames.end(), event.GetEventObject()) != m_frames.end())
            m_sent.push_back(event.GetId());
        return Event_Skip;
    }
    // The commands sent since the last call.
    std::vector<int> Take() { return std::exchange(m_sent, {}); }

private:
    std::vector<wxWindow*> m_frames;
    std::vector<int> m_sent;
};

template <typename Frame> Frame* OpenFrameOf()
{
    for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
        if (auto* found = dynamic_cast<Frame*>(frame))
            return found;
    return nullptr;
}

} // namespace

// Ctrl+S is the Save of the window in front. Where that is a submenu, it saves what Ctrl+P
// prints: the pane in use of a statistics graph, a cumulative window and a fire analysis, the
// report of the decision points and of a diurnal window. A window that saves only under a name
// it asks for (a merged graph, a wind rose, a pocket card, the fire summary) saves as its Save As
// does. Each asks where (and how) to save.
TEST_F(FrameKeys, SaveIsTheSaveOfTheWindowInFront)
{
    // A fire analysis handed over to the decision points (its report window closes), then
    // another one.
    ASSERT_TRUE(apptest::RunFireAnalysis(workingSet));
    wxtest::Flush();
    auto* handed = OpenFrameOf<fireui::CFireStatFrame>();
    auto* fireDoc = handed ? dynamic_cast<fireui::CRichFireDoc*>(handed->GetDocument()) : nullptr;
    ASSERT_TRUE(fireDoc && fireDoc->HandOverToDecisionPoints());
    wxtest::Flush();
    auto* points = OpenFrameOf<fireui::CDPFrame>();
    CPeriodDoc* graphs =
        apptest::OpenStatisticsGraphs(apptest::Climatology(db, *workingSet, {14, 12}), true);
    auto* graph = dynamic_cast<CSplitterFrame*>(apptest::GraphFrame(graphs));
    wxWindow* merged = nullptr;
    ASSERT_TRUE(graph && apptest::MergeAverages(graphs, &merged) && merged);
    ASSERT_TRUE(apptest::RunFireAnalysis(workingSet));
    wxtest::Flush();
    auto* fire = OpenFrameOf<fireui::CFireStatFrame>();
    auto* cumulative = OpenFrameOf<fireui::CCumulativeFrame>();
    ASSERT_TRUE(fire && cumulative);
    wxWindow* diurnal = apptest::OpenLosPrietosDiurnal(app->GetDocManager(), db, *workingSet);
    CWindRoseView* rose = apptest::ShowWindRoseOf(*db, *workingSet);
    CPocketCardView* card =
        apptest::ShowTanbarkPocketCard(apptest::Climatology(db, *workingSet, {12}), db);
    auto summary = std::make_unique<CFireSummary>();
    summary->ComputeForWorkingSet(db, workingSet);
    CFireSumView* summaryView = firesui::OpenFireSummary(app->GetDocManager(), std::move(summary),
                                                         "Fire Summary for 045421", std::string());
    ASSERT_TRUE(points && diurnal && rose && card && summaryView);

    const struct
    {
        const char* what;
        wxWindow* frame;
        wxWindow* focus;
        int own; // the window's command Ctrl+S gives (0: its Save As, checked by its dialog)
    } windows[] = {
        {"statistics graph", graph, graph->GraphPane(), graphcmd::ID_SAVE_GRAPH},
        {"statistics graph's percentiles", graph, graph->PercentilePane(),
         graphcmd::ID_SAVE_PERCENTILES},
        {"cumulative bars", cumulative, cumulative->Bars(), fireui::ID_SAVE_BARS},
        {"cumulative percentiles", cumulative, cumulative->Percentiles(),
         fireui::ID_SAVE_PERCENTILES},
        {"fire analysis report", fire, fire->ReportPane(), wxID_SAVEAS},
        {"fire analysis graph", fire, fire->GraphPane(), fireui::ID_SAVE_GRAPH},
        {"decision points", points, points->Bars(), fireui::ID_DP_SAVE_REPORT},
        {"diurnal", diurnal, diurnal, diurnalcmd::ID_SAVE_REPORT},
        {"merged graph", merged, merged, mergecmd::ID_SAVE_AS},
        {"wind rose", rose->GetFrame(), rose->GetFrame(), wxID_SAVEAS},
        {"pocket card", card->GetFrame(), card->GetFrame(), wxID_SAVEAS},
        {"fire summary", summaryView->GetFrame(), summaryView->GetFrame(), wxID_SAVEAS},
    };
    std::vector<wxWindow*> frames;
    for (const auto& w : windows)
        frames.push_back(w.frame);
    OwnCommands sent(frames);
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        Front(w.frame);
        sent.Take();
        // A click into the pane (the windows closed meanwhile left the focus nowhere).
        w.focus->SetFocus();
        EXPECT_NE(PressForDialog(w.focus, 'S').kind, ""); // the file chooser, the graph's saving
        EXPECT_EQ(sent.Take(), std::vector<int>{w.own});
        EXPECT_EQ(CMainFrame::Get()->GetActiveChild(), w.frame) << "another window came to front";
    }
    EXPECT_TRUE(headless.services.Messages().empty());
}
