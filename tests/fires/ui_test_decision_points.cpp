// The decision-points and candidates windows on the demo database: the ERC analysis of TANBARK
// with its fires is handed over to the decision-points window (report, three graphs, the class
// dialog with its checks, saved images and report), then added to the candidates list, whose
// window shows, hides, exports and deletes. With CORVATH_SHOT_DIR set the windows are saved
// there as pictures.
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "fires/DecisionPoints.h"
#include "fires/ui/CandidatesWindow.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/core/AppState.h"
#include "tests/fires/FireWindowsFixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

using fires_ui_test::Docs;
using wxtest::Shoot;

class DecisionPointsWindow : public fires_ui_test::DemoWindowsTest
{
protected:
    DecisionPointsWindow() : DemoWindowsTest("corvath_dp_ui_", wxSize(1280, 960)) {}

    void Register() override
    {
        fireui::RegisterFireTemplates(manager);
        fireui::RegisterDecisionPointsTemplate(manager);
        firesui::RegisterCandidatesTemplate(manager, nullptr);
        fireui::SetTextOpener([](const fs::path&, const std::string&, bool) { return true; });
        fireui::SetDecisionPointsHandOver(
            [this](std::unique_ptr<CFireStats> stats)
            { return fireui::OpenDecisionPoints(manager, std::move(stats)) != nullptr; });
    }

    void Unregister() override
    {
        fireui::SetTextOpener({});
        fireui::SetDecisionPointsHandOver({});
    }

    // Runs the ERC analysis of the working set and returns its fire analysis document.
    fireui::CRichFireDoc* RunErcAnalysis()
    {
        auto dialog = std::make_unique<fireui::CFireAnalysisDialog>(parent, workingSet.get());
        dialog->Variable()->SetStringSelection("Energy Release Component");
        dialog->LargeFireAcres()->SetValue(100);
        dialog->MultiFireDay()->SetValue(2);
        if (!dialog->Run())
            return nullptr;
        dialog.reset();
        wxtest::Flush();
        const auto docs = Docs<fireui::CRichFireDoc>(manager);
        return docs.size() == 1 ? docs[0] : nullptr;
    }
};

} // namespace

TEST_F(DecisionPointsWindow, TanbarkErcDecisionPoints)
{
    fireui::CRichFireDoc* fire = RunErcAnalysis();
    ASSERT_TRUE(fire);
    ASSERT_TRUE(fire->HandOverToDecisionPoints());
    wxtest::Flush();
    EXPECT_TRUE(Docs<fireui::CRichFireDoc>(manager).empty()); // the analysis window closed

    const auto docs = Docs<fireui::CDPDoc>(manager);
    ASSERT_EQ(docs.size(), 1u);
    fireui::CDPDoc* doc = docs[0];
    ASSERT_TRUE(doc->FireStats());
    EXPECT_EQ(doc->GetTitle(),
              wxString::FromUTF8(doc->FireStats()->siteName) + " - Decision Points");
    const fires::DecisionClasses& c = doc->Classes();
    ASSERT_EQ(c.classCount, 5);
    EXPECT_FALSE(c.reverse);
    EXPECT_EQ(c.limits[0], 0.0);
    int days = 0;
    for (int k = 0; k < 5; ++k)
        days += c.classDays[k];
    EXPECT_EQ(days, c.totalDays);

    auto* view = dynamic_cast<fireui::CDPReportView*>(doc->GetFirstView());
    ASSERT_TRUE(view && view->Frame());
    fireui::CDPFrame* frame = view->Frame();
    const wxString report = frame->ReportPane()->GetValue();
    EXPECT_TRUE(report.StartsWith("Corvath Decision Points\n"));
    EXPECT_NE(report.Find("Variable: ERC"), wxNOT_FOUND);
    EXPECT_NE(report.Find("\n 5 "), wxNOT_FOUND);
    EXPECT_NE(report.Find("Values in columns denoted by an *"), wxNOT_FOUND);

    // The class dialog opened with the window, one row per class.
    fireui::CDPDialog* dialog = frame->ClassDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->Grid()->GetNumberRows(), 5);
    // Each row shows its class's limit as stored: the quarter of the 90th percentile of ERC is
    // no whole number, and its row says so (it showed "15" for 15.25).
    bool fraction = false;
    for (int row = 0; row < 5; ++row)
    {
        const double limit = doc->Classes().limits[row];
        EXPECT_EQ(dialog->Grid()->GetCellValue(row, 1).utf8_string(),
                  fires::ClassLimitText(limit, true));
        double shown = 0;
        ASSERT_TRUE(dialog->Grid()->GetCellValue(row, 1).ToCDouble(&shown));
        EXPECT_EQ(shown, limit) << row;
        fraction = fraction || limit != std::floor(limit);
    }
    EXPECT_TRUE(fraction);
    // Tab and Shift+Tab move between the Value cells, which take input, round from the last
    // row to the first and back; from a Class cell Tab goes to its Value (the Class cells would
    // drop what is typed: 65, Tab, 80, Tab once left class 2 at its old value).
    {
        wxGrid* grid = dialog->Grid();
        struct Case
        {
            int row, col;
            bool shift;
            int toRow, toCol;
        };
        const Case cases[] = {{0, 1, false, 1, 1}, {3, 1, false, 4, 1}, {4, 1, false, 0, 1},
                              {1, 1, true, 0, 1},  {0, 1, true, 4, 1},  {2, 0, false, 2, 1},
                              {2, 0, true, 1, 1}};
        for (const Case& c : cases)
        {
            grid->SetGridCursor(c.row, c.col);
            wxKeyEvent tab(wxEVT_KEY_DOWN);
            tab.m_keyCode = WXK_TAB;
            tab.m_shiftDown = c.shift;
            tab.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(tab);
            EXPECT_EQ(grid->GetGridCursorRow(), c.toRow) << c.row << "," << c.col << c.shift;
            EXPECT_EQ(grid->GetGridCursorCol(), c.toCol) << c.row << "," << c.col << c.shift;
        }
    }
    frame->Activate();
    frame->Maximize();
    ASSERT_TRUE(wxtest::Settle(frame)); // maximised and laid out
    Shoot(dialog, "decision_points_dialog.png");
    dialog->Hide();
    ASSERT_TRUE(wxtest::Settle(frame));
    Shoot(frame, "decision_points_window.png");
    frame->ShowClassDefinitions(); // the hidden dialog comes back, not a second one
    EXPECT_EQ(frame->ClassDialog(), dialog);
    EXPECT_TRUE(dialog->IsShown());

    // Equal limits are refused, naming both classes; nothing changes.
    dialog->Grid()->SetCellValue(1, 1, "0");
    dialog->OnApply();
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_NE(headless.services.Messages().back().text.find(
                  "Class 2 value must be greater than Class 1 value"),
              std::string::npos);
    EXPECT_EQ(doc->Classes().classCount, 5);

    // Three classes at 0, 30 and 60 are applied and counted; the report follows.
    dialog->Grid()->SetCellValue(1, 1, "30");
    dialog->Grid()->SetCellValue(2, 1, "60");
    dialog->Grid()->SetGridCursor(4, 1);
    dialog->OnDelete();
    dialog->Grid()->SetGridCursor(3, 1);
    dialog->OnDelete();
    EXPECT_EQ(dialog->Grid()->GetNumberRows(), 3);
    dialog->OnApply();
    EXPECT_EQ(doc->Classes().classCount, 3);
    EXPECT_EQ(doc->Classes().limits[2], 60.0);
    // An applied 60.5 shows as 60.5 when the dialog is loaded again (it showed "60").
    dialog->Grid()->SetCellValue(2, 1, "60.5");
    dialog->OnApply();
    EXPECT_EQ(doc->Classes().limits[2], 60.5);
    dialog->Close(); // hides the dialog and loads it again from the document
    frame->ShowClassDefinitions();
    EXPECT_EQ(frame->ClassDialog()->Grid()->GetCellValue(2, 1), "60.5");
    dialog->Grid()->SetCellValue(2, 1, "60");
    dialog->OnApply();
    EXPECT_NE(frame->ReportPane()->GetValue().Find("\n 3     60-"), wxNOT_FOUND);
    EXPECT_EQ(frame->ReportPane()->GetValue().Find("\n 4 "), wxNOT_FOUND);
    for (int i = 0; i < 7; ++i)
        dialog->OnNew();
    EXPECT_EQ(dialog->Grid()->GetNumberRows(), 9);
    EXPECT_EQ(headless.services.Messages().back().text, "Limit of nine(9) classes reached.");
    dialog->Hide();
    ASSERT_TRUE(wxtest::Settle(frame));
    Shoot(frame, "decision_points_three_classes.png");

    // Saved graphs: the bar chart upright, the line graphs across.
    struct Image
    {
        fireui::CDPGraphPane* pane;
        const char* name;
        int width, height;
    };
    for (const Image& image : {Image{frame->Bars(), "bars.png", 480, 640},
                               Image{frame->Percentiles(), "percentiles.png", 640, 480},
                               Image{frame->Probabilities(), "probabilities.png", 640, 480}})
    {
        const fs::path path = folder / image.name;
        ASSERT_TRUE(frame->SaveGraph(image.pane, path));
        wxImage saved(wxString::FromUTF8(path.string()));
        EXPECT_EQ(saved.GetWidth(), image.width);
        EXPECT_EQ(saved.GetHeight(), image.height);
        if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
            fs::copy_file(path, fs::path(dir) / (std::string("dp_") + image.name),
                          fs::copy_options::overwrite_existing);
    }

    // Save Report writes what the pane holds, typed notes included.
    frame->ReportPane()->AppendText("Analyst note\n");
    const fs::path saved = folder / "dp.txt";
    ASSERT_TRUE(view->SaveToFile(saved));
    std::ifstream in(saved);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("Corvath Decision Points\n", 0), 0u);
    EXPECT_NE(text.str().find("Analyst note\n"), std::string::npos);
    EXPECT_FALSE(view->SaveToFile(folder / "missing" / "dp.txt"));

    // Closing the window takes the dialog with it.
    EXPECT_TRUE(manager->CloseDocument(doc, true));
    wxtest::Flush();
    EXPECT_TRUE(Docs<fireui::CDPDoc>(manager).empty());
}

// The class-limits dialog belongs to its decision-points window: parented there, out of sight
// while another window is in front and back with its own (unless the user had hidden it), and
// gone with the window.
TEST_F(DecisionPointsWindow, ClassLimitsDialogBelongsToItsWindow)
{
    fireui::CRichFireDoc* fire = RunErcAnalysis();
    ASSERT_TRUE(fire);
    ASSERT_TRUE(fire->HandOverToDecisionPoints());
    wxtest::Flush();
    const auto docs = Docs<fireui::CDPDoc>(manager);
    ASSERT_EQ(docs.size(), 1u);
    auto* view = dynamic_cast<fireui::CDPReportView*>(docs[0]->GetFirstView());
    ASSERT_TRUE(view && view->Frame());
    fireui::CDPFrame* frame = view->Frame();
    fireui::CDPDialog* dialog = frame->ClassDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_TRUE(dialog->IsShown());

    auto* other = new wxMDIChildFrame(parent, wxID_ANY, "Another window");
    other->Show();
    other->Activate();
    wxtest::Flush();
    EXPECT_FALSE(dialog->IsShown()) << "shown over another window";
    frame->Activate();
    wxtest::Flush();
    EXPECT_TRUE(dialog->IsShown()) << "not back with its window";

    // Hidden by the user, it stays hidden until Tools > Class Definitions.
    dialog->Hide();
    other->Activate();
    wxtest::Flush();
    frame->Activate();
    wxtest::Flush();
    EXPECT_FALSE(dialog->IsShown());
    frame->ShowClassDefinitions();
    EXPECT_TRUE(dialog->IsShown());

    other->Destroy();
    EXPECT_TRUE(manager->CloseDocument(docs[0], true));
    wxtest::Flush();
    for (wxWindow* top : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<fireui::CDPDialog*>(top), nullptr)
            << "the dialog outlived its window";
}

TEST_F(DecisionPointsWindow, CandidatesWindowFromTheAnalysis)
{
    db.ExecuteDirect("DELETE FROM cvrCandidates");
    CCandidatesView* view = firesui::OpenCandidatesView(manager, &db);
    ASSERT_TRUE(view && view->Grid());
    EXPECT_EQ(view->Grid()->GetNumberRows(), 0);

    fireui::CRichFireDoc* fire = RunErcAnalysis();
    ASSERT_TRUE(fire);
    ASSERT_TRUE(fire->AddToCandidates());
    ASSERT_TRUE(fire->AddToCandidates());
    // The open window was refreshed; no second one was opened.
    EXPECT_EQ(Docs<CCandidatesDoc>(manager).size(), 1u);
    CandidatesCUG* grid = view->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetCellValue(0, 0), "045421");
    EXPECT_EQ(grid->GetCellValue(0, 3), "ERC");
    EXPECT_EQ(grid->GetCellValue(0, 12), "100 (C)");

    // Hiding the large-fire-day group narrows its columns to nothing and drops it from export.
    auto* doc = dynamic_cast<CCandidatesDoc*>(view->GetDocument());
    auto* frame = dynamic_cast<CCandidatesFrame*>(view->GetFrame());
    ASSERT_TRUE(doc && frame);
    view->ToggleGroup(firesui::ID_VIEW_LARGE_FIRE_DAY);
    EXPECT_FALSE(doc->m_bLargeFireDay);
    EXPECT_FALSE(frame->Box(1)->GetValue());
    EXPECT_EQ(grid->GetColSize(12), 0);
    EXPECT_GE(grid->GetColSize(11), 88);
    frame->Activate();
    frame->Maximize();
    ASSERT_TRUE(wxtest::Settle(frame)); // maximised and laid out
    Shoot(frame, "candidates_window.png");

    const fs::path csv = folder / "candidates.csv";
    ASSERT_TRUE(view->Export(csv));
    std::ifstream in(csv);
    std::string heading, row;
    std::getline(in, heading);
    std::getline(in, row);
    EXPECT_EQ(heading.find("LFD_"), std::string::npos);
    EXPECT_EQ(row.rfind("\"045421\",\"", 0), 0u);
    EXPECT_FALSE(view->Export(folder / "missing" / "x.csv"));
    EXPECT_NE(headless.services.Messages().back().text.find("Error opening"), std::string::npos);

    // A comment typed into the grid is stored.
    grid->SetCellValue(1, fires::CCandidatesDataSource::kCommentColumn, "second run");
    EXPECT_EQ(grid->GetCellValue(1, fires::CCandidatesDataSource::kCommentColumn), "second run");

    // Opened anew on its rows, the window locks the station to the model from its first load,
    // before any reload.
    EXPECT_TRUE(manager->CloseDocument(doc, true));
    wxtest::Flush();
    CCandidatesView* again = firesui::OpenCandidatesView(manager, &db);
    ASSERT_TRUE(again && again->Grid());
    // The columns can be frozen once the window has its size on the screen.
    ASSERT_TRUE(wxtest::Settle(again->Grid()));
    ASSERT_EQ(again->Grid()->GetNumberRows(), 2);
    EXPECT_EQ(again->Grid()->GetNumberFrozenCols(), 5);
    EXPECT_EQ(again->Grid()->GetNumberFrozenRows(), 0);
}
