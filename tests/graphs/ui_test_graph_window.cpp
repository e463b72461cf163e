// The statistics graph window: one frame per graphed variable on the run's document, the
// readout bar, pane widths, graph-type commands, the life of the run's data, Merge with a single
// variable, the sizes "Image Dimensions" refuses, and the batch form that writes the image
// instead.
#include "graphs/ui/GraphSaveDialog.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/StatisticsGraphWindows.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DrawingOutput.h"
#include "platform/Headless.h"
#include "tests/graphs/graph_fixture.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/dcps.h>
#include <wx/docmdi.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

class GraphWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        manager = new wxDocManager;
        graphs::RegisterGraphTemplate(manager, nullptr);
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         wxSize(1200, 800));
        parent->Show();
        wxTheApp->SetTopWindow(parent);
    }

    void TearDown() override
    {
        manager->CloseDocuments(true);
        wxtest::Flush();
        wxTheApp->SetTopWindow(nullptr);
        parent->Destroy();
        wxtest::Flush();
        delete manager;
    }

    reports::StatisticsGraphRequest Request(std::shared_ptr<CClimAnalysis> analysis, int variable,
                                            const char* name, const char* shortName,
                                            void* document = nullptr)
    {
        reports::StatisticsGraphRequest r;
        r.analysis = std::move(analysis);
        r.variable = variable;
        r.name = name;
        r.shortName = shortName;
        r.criticalPercentile = 75;
        r.criticalPercentile2 = 90;
        r.document = document;
        return r;
    }

    static std::vector<CSplitterFrame*> Frames(wxDocument* doc)
    {
        std::vector<CSplitterFrame*> frames;
        for (auto* node = doc->GetViews().GetFirst(); node; node = node->GetNext())
            if (auto* view = dynamic_cast<CGraphView*>(node->GetData()))
                frames.push_back(view->SplitterFrame());
        return frames;
    }

    platform::ScopedHeadless headless;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
};

// Notes the title of every modal dialog; those it is not told to let through end at once with
// Cancel (a file dialog, a merge dialog) instead of waiting for a user.
class DialogNotes : public wxModalDialogHook
{
public:
    explicit DialogNotes(std::function<bool(wxDialog*)> shows = {}) : m_shows(std::move(shows))
    {
        Register();
    }
    ~DialogNotes() override { Unregister(); }
    std::vector<wxString> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle());
        return m_shows && m_shows(dialog) ? wxID_NONE : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<bool(wxDialog*)> m_shows;
};

// Sends a menu command to a window as its menu does.
void Menu(wxWindow* frame, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    wxtest::Flush();
}

} // namespace

TEST_F(GraphWindowTest, OneFramePerVariableOnOneDocumentThatHoldsTheRun)
{
    std::weak_ptr<CClimAnalysis> watch;
    void* document = nullptr;
    {
        auto analysis = graphfixture::MakeAnalysis();
        watch = analysis;
        document = graphs::ShowStatisticsGraph(Request(analysis, 0, "Temperature", "Temp"));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(graphs::ShowStatisticsGraph(
                      Request(analysis, 8, "Precipitation Amount", "Rain", document)),
                  document);
    }
    auto* doc = static_cast<CPeriodDoc*>(document);
    auto frames = Frames(doc);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->GetTitle(), "TEST01 - Temperature - Statistics Graph");
    EXPECT_EQ(frames[1]->GetTitle(), "TEST01 - Precipitation Amount - Statistics Graph");
    EXPECT_EQ(frames[0]->GetClassInfo()->GetClassName(), wxString("CSplitterFrame"));
    EXPECT_FALSE(watch.expired()); // the document holds the run

    // The statistics were computed once, at the initial update.
    const auto& graph = frames[0]->GraphView()->Graph();
    EXPECT_DOUBLE_EQ(graph->AxisMax(), 50);
    EXPECT_EQ(frames[1]->GraphView()->Graph()->Options().variable, 8);

    // Closing one window keeps the run; closing the last frees it.
    frames[1]->Close(true);
    wxtest::Flush();
    EXPECT_FALSE(watch.expired());
    ASSERT_EQ(Frames(doc).size(), 1u);
    frames[0]->Close(true);
    wxtest::Flush();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager->GetDocuments().GetCount(), 0u);
}

TEST_F(GraphWindowTest, ReadoutBarPaneWidthsAndGraphType)
{
    auto* doc = static_cast<CPeriodDoc*>(graphs::ShowStatisticsGraph(
        Request(graphfixture::MakeAnalysis(), 0, "Temperature", "Temp")));
    ASSERT_NE(doc, nullptr);
    CSplitterFrame* frame = Frames(doc).at(0);
    frame->SetSize(1000, 600);
    frame->Layout();
    ASSERT_TRUE(wxtest::Settle(frame)); // at its size on the screen
    wxStatusBar* bar = frame->ReadoutBar();
    ASSERT_EQ(bar->GetFieldsCount(), 5);
    EXPECT_EQ(bar->GetStatusText(0), "Left click to retrieve values");
    EXPECT_EQ(bar->GetStatusText(1), "X Value:");
    EXPECT_EQ(bar->GetStatusText(2), "");
    EXPECT_EQ(bar->GetStatusText(3), "Y Value:");
    EXPECT_EQ(bar->GetStatusText(4), "");

    // A click in the graph pane: the period and the value of the last drawing.
    CGraphPane* pane = frame->GraphPane();
    pane->Refresh();
    ASSERT_TRUE(wxtest::Settle(pane)); // drawn at its size
    const wxSize size = pane->GetClientSize();
    ASSERT_GT(size.x, 0);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = size.x / 8 + 1;
    up.m_y = size.y - 2 * (size.y / 10);
    up.SetEventObject(pane);
    pane->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(bar->GetStatusText(2), "6/1 - 6/15");
    EXPECT_EQ(bar->GetStatusText(4), "0");
    up.m_x = 2;
    pane->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(bar->GetStatusText(2), "NA");

    // Double clicks give a pane the width but 4 pixels, and back.
    wxSplitterWindow* splitter = frame->Splitter();
    frame->GivePaneWidth(frame->GraphPane());
    EXPECT_EQ(splitter->GetSashPosition(),
              splitter->GetClientSize().x - splitter->GetSashSize() - 4);
    frame->GivePaneWidth(frame->PercentilePane());
    EXPECT_EQ(splitter->GetSashPosition(), 4);

    // Graph type commands and their check marks.
    EXPECT_TRUE(frame->GraphView()->Graph()->Options().statisticalBars == false ||
                frame->GraphView()->Graph()->Options().statisticalBars == true);
    wxCommandEvent line(wxEVT_MENU, graphcmd::ID_LINE_AT_AVERAGE);
    frame->GetEventHandler()->ProcessEvent(line);
    EXPECT_FALSE(frame->GraphView()->Graph()->Options().statisticalBars);
    wxUpdateUIEvent check(graphcmd::ID_LINE_AT_AVERAGE);
    frame->GetEventHandler()->ProcessEvent(check);
    EXPECT_TRUE(check.GetChecked());
    wxCommandEvent bars(wxEVT_MENU, graphcmd::ID_STATISTICAL_BARS);
    frame->GetEventHandler()->ProcessEvent(bars);
    EXPECT_TRUE(frame->GraphView()->Graph()->Options().statisticalBars);
}

// Options > Merge needs a second variable of the run: with one it says so and opens nothing.
TEST_F(GraphWindowTest, MergeWithASingleVariableSaysSo)
{
    auto single = std::make_shared<CClimAnalysis>(nullptr);
    single->PrepareResults({0}, graphfixture::SummerWorkingSet());
    single->AddResultValue(0, 0, 2001, 20);
    single->CloseResults();
    auto* one = static_cast<CPeriodDoc*>(
        graphs::ShowStatisticsGraph(Request(single, 0, "Temperature", "Temp")));
    ASSERT_NE(one, nullptr);
    DialogNotes dialogs;
    Menu(Frames(one).at(0), graphcmd::ID_MERGE);
    EXPECT_TRUE(dialogs.titles.empty());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "More than one statistics graph must be\ngenerated to allow merging of graphs.");

    // A run of two variables merges, even with only one of them graphed.
    headless.services.ClearMessages();
    auto* two = static_cast<CPeriodDoc*>(graphs::ShowStatisticsGraph(
        Request(graphfixture::MakeAnalysis(), 0, "Temperature", "Temp")));
    ASSERT_NE(two, nullptr);
    Menu(Frames(two).at(0), graphcmd::ID_MERGE);
    EXPECT_EQ(dialogs.titles, std::vector<wxString>{"Merge Graphs"});
    EXPECT_TRUE(headless.services.Messages().empty());
}

// File > Save > Graph asks the size first: a width or height that is no whole number from 10
// to 10000 ("abc" was saved 10 pixels wide) is named and the dialog stays; a good size goes on
// to the file dialog.
TEST_F(GraphWindowTest, ImageDimensionsRefuseWhatIsNoSize)
{
    auto* doc = static_cast<CPeriodDoc*>(graphs::ShowStatisticsGraph(
        Request(graphfixture::MakeAnalysis(), 0, "Temperature", "Temp")));
    ASSERT_NE(doc, nullptr);
    DialogNotes dialogs([](wxDialog* d) { return dynamic_cast<CGraphSaveDialog*>(d) != nullptr; });
    std::vector<std::string> messages;
    std::vector<bool> stayed;
    wxtest::When<CGraphSaveDialog>(
        [&](CGraphSaveDialog& dialog)
        {
            EXPECT_EQ(dialog.WidthSpin()->GetBuddy()->GetValue(), "640");
            EXPECT_EQ(dialog.HeightSpin()->GetBuddy()->GetValue(), "480");
            const auto save = [&](const char* width, const char* height)
            {
                dialog.WidthSpin()->GetBuddy()->ChangeValue(width);
                dialog.HeightSpin()->GetBuddy()->ChangeValue(height);
                headless.services.ClearMessages();
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                press.SetEventObject(dialog.FindWindow(wxID_OK));
                dialog.ProcessWindowEvent(press);
                messages.push_back(headless.services.Messages().empty()
                                       ? std::string()
                                       : headless.services.Messages().back().text);
                stayed.push_back(dialog.IsModal());
            };
            save("abc", "480");
            save("800", "");
            save("800", "9");
            save(" 800", "600");
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
    Menu(Frames(doc).at(0), graphcmd::ID_SAVE_GRAPH);
    const std::string enter = " Enter a whole number from 10 to 10000.";
    EXPECT_EQ(messages,
              (std::vector<std::string>{"ERROR: Width: \"abc\" is not a number." + enter,
                                        "ERROR: Height is empty." + enter,
                                        "ERROR: Height: 9 is outside 10 to 10000." + enter, ""}));
    EXPECT_EQ(stayed, (std::vector<bool>{true, true, true, false}));
    // Only the good size reached the file dialog.
    ASSERT_EQ(dialogs.titles.size(), 2u);
    EXPECT_EQ(dialogs.titles[0], "Image Dimensions");
}

TEST_F(GraphWindowTest, BatchRunWritesTheImageAndKeepsNothing)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvath_graph_batch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto analysis = graphfixture::MakeAnalysis();
    analysis->m_bBatch = true;
    analysis->m_strBatchFolder = folder.string();
    EXPECT_EQ(graphs::ShowStatisticsGraph(Request(analysis, 0, "Temperature", " Temp ")), nullptr);
    EXPECT_EQ(analysis.use_count(), 1);
    EXPECT_EQ(manager->GetDocuments().GetCount(), 0u);
    // Without a graph-options row: PNG at 640 x 480.
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8((folder / "TempGraph.PNG").string())));
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 480);
    std::filesystem::remove_all(folder);
}

TEST_F(GraphWindowTest, WithoutTheTemplateNothingOpens)
{
    // A manager without the "GraphView" template: the caller keeps its analysis.
    wxDocTemplate* temp = nullptr;
    for (auto* node = manager->GetTemplates().GetFirst(); node; node = node->GetNext())
        temp = static_cast<wxDocTemplate*>(node->GetData());
    ASSERT_NE(temp, nullptr);
    manager->DisassociateTemplate(temp);
    delete temp;
    auto analysis = graphfixture::MakeAnalysis();
    EXPECT_EQ(graphs::ShowStatisticsGraph(Request(analysis, 0, "Temperature", "Temp")), nullptr);
    EXPECT_EQ(analysis.use_count(), 1);
}

// The printed page of a graph, through the printout on a PostScript printer context. With
// CORVATH_GRAPH_OUTPUT set to a folder the page and a PNG of the graph are kept there to be
// looked at.
TEST_F(GraphWindowTest, PrintedPageAndImageOfAGraph)
{
    auto run = std::make_shared<graphs::CGraphRun>(graphfixture::MakeAnalysis());
    run->title = "TEST01-Golden Ridge";
    run->periodLength = 15;
    run->overlays[0] = graphs::OverlaySlot{2003, 0x0000FF, 2, 1};
    graphs::CGraphOptions o;
    o.variable = 0;
    o.variableName = "Temperature";
    o.cp1 = 0.75;
    o.cp2 = 0.9;
    o.rangeTics = o.cpTics = o.horizontalLines = 1;
    o.fireDays = o.largeFireDays = o.multiFireDays = 1;
    o.largeFireAcres = 50;
    o.multiFireCount = 2;
    auto graph = std::make_shared<graphs::CStatisticsGraph>(run, o);
    graph->ComputeStatistics();
    const graphs::Drawing draw = [graph](graphs::Canvas& c, const graphs::Rect& r)
    { graph->Draw(c, r); };

    const char* keep = std::getenv("CORVATH_GRAPH_OUTPUT");
    const auto folder = keep ? std::filesystem::path(keep)
                             : std::filesystem::temp_directory_path() /
                                   ("corvath_graph_print_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto page = folder / "graph-page.ps";
    wxPrintData data;
    data.SetOrientation(wxLANDSCAPE);
    data.SetPaperId(wxPAPER_LETTER);
    data.SetFilename(wxString::FromUTF8(page.string()));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPostScriptDC dc(data);
    ASSERT_TRUE(dc.IsOk());
    graphs::DrawingPrintout printout("Graph", draw);
    int w = 0;
    int h = 0;
    dc.GetSize(&w, &h);
    printout.SetDC(&dc);
    printout.SetPageSizePixels(w, h);
    printout.SetPPIPrinter(dc.GetPPI().x, dc.GetPPI().y);
    printout.SetPPIScreen(96, 96);
    printout.SetPageSizeMM(dc.GetSizeMM().x, dc.GetSizeMM().y);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    ASSERT_TRUE(dc.StartDoc("Graph"));
    dc.StartPage();
    EXPECT_TRUE(printout.OnPrintPage(1));
    dc.EndPage();
    dc.EndDoc();
    ASSERT_TRUE(std::filesystem::exists(page));
    const auto text = [&]
    {
        std::ifstream in(page);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(text.find("TEST01-Golden Ridge"), std::string::npos);
    EXPECT_NE(text.find("Landscape"), std::string::npos);

    EXPECT_TRUE(graphs::SaveDrawingToFile(folder / "graph.png", {1200, 800}, draw));
    if (!keep)
        std::filesystem::remove_all(folder);
}
