// The fire analysis windows on the demo database: the options dialog's defaults and its cause
// codes, the run from the dialog on TANBARK with the Angeles fires, the fire analysis window
// (report, graph, readout, saved image, discarded fires, distribution file) and the cumulative
// window, and what closing leaves on disk. With CORVATH_SHOT_DIR set the windows are saved there
// as pictures.
#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppState.h"
#include "tests/fires/FireWindowsFixture.h"
#include "tests/support/control_events.h"
#include "tests/support/no_wait.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

using fires_ui_test::Docs;
using wxtest::Shoot;

class FireAnalysisWindows : public fires_ui_test::DemoWindowsTest
{
protected:
    FireAnalysisWindows() : DemoWindowsTest("corvath_fire_ui_", wxSize(1280, 900)) {}

    void Register() override
    {
        fireui::RegisterFireTemplates(manager);
        fireui::SetTextOpener(
            [this](const fs::path& file, const std::string& title, bool ownsFile)
            {
                opened.push_back({file, title, ownsFile});
                return true;
            });
    }

    void Unregister() override { fireui::SetTextOpener({}); }

    struct Opened
    {
        fs::path file;
        std::string title;
        bool ownsFile;
    };
    std::vector<Opened> opened;
};

} // namespace

TEST_F(FireAnalysisWindows, DialogDefaultsAndCauseCodes)
{
    fireui::CFireAnalysisDialog dialog(parent, workingSet.get());
    EXPECT_TRUE(dialog.Cause(2)->GetValue());  // All
    EXPECT_TRUE(dialog.Output(2)->GetValue()); // Both
    EXPECT_FALSE(dialog.More()->IsEnabled());
    EXPECT_EQ(dialog.LargeFireAcres()->GetValue(), 10);
    EXPECT_EQ(dialog.MultiFireDay()->GetValue(), 5);
    EXPECT_TRUE(dialog.Conditional()->GetValue());
    EXPECT_EQ(dialog.Variable()->GetStringSelection(), "Temperature");
    EXPECT_EQ(dialog.CauseMask(), 1022);
    // The threshold boxes are wide enough for the largest value they take, "30000" (so "300"
    // is never clipped), whatever width the dialog asks of them.
    for (CNumSpinCtrl* spin : {dialog.LargeFireAcres(), dialog.MultiFireDay()})
    {
        wxTextCtrl* box = spin->GetBuddy();
        const int needed = box->GetSizeFromTextSize(box->GetTextExtent("30000").x).x;
        EXPECT_GE(spin->GetMinSize().x, needed + spin->GetSpinButton()->GetBestSize().x);
    }

    fireui::CFireCauseFilterDialog causes(parent, -1);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(causes.Box(i)->GetValue());
    EXPECT_EQ(causes.Mask(), 0);
    causes.Box(0)->SetValue(true);
    causes.Box(3)->SetValue(true);
    EXPECT_EQ(causes.Mask(), 2 | 16);
    causes.SelectAll(true);
    EXPECT_EQ(causes.Mask(), 1022);
}

TEST_F(FireAnalysisWindows, TanbarkErcAnalysisWindows)
{
    std::unique_ptr<fireui::CFireAnalysisDialog> dialog =
        std::make_unique<fireui::CFireAnalysisDialog>(parent, workingSet.get());
    dialog->Variable()->SetStringSelection("Energy Release Component");
    dialog->LargeFireAcres()->SetValue(100);
    dialog->MultiFireDay()->SetValue(2);
    ASSERT_TRUE(dialog->Run());
    dialog.reset();
    wxtest::Flush();

    // The options were stored.
    CFireOptionsSet options(&db);
    options.m_strFilter = "[SIG/Station] = '045421'";
    options.Open();
    ASSERT_FALSE(options.IsEOF());
    EXPECT_EQ(options.m_VarID, 13);
    EXPECT_EQ(options.m_LFAcres, 100);
    options.Close();

    const auto fireDocs = Docs<fireui::CRichFireDoc>(manager);
    const auto cumulativeDocs = Docs<fireui::CFireStatDoc>(manager);
    ASSERT_EQ(fireDocs.size(), 1u);
    ASSERT_EQ(cumulativeDocs.size(), 1u);
    fireui::CRichFireDoc* doc = fireDocs[0];
    EXPECT_EQ(doc->GetTitle(), "045421 Fires Probability Analysis");
    auto* view = dynamic_cast<fireui::CFireStatView*>(doc->GetFirstView());
    ASSERT_TRUE(view && view->Frame());
    fireui::CFireStatFrame* frame = view->Frame();
    EXPECT_EQ(frame->ReportPane()->GetValue().Left(23), "Corvath Fires Analysis\n");
    ASSERT_TRUE(doc->FireStats());
    EXPECT_GT(doc->FireStats()->fdSlope, 0.0);
    frame->Activate();
    frame->Maximize();
    // Maximised and laid out: the graph's size is read below.
    ASSERT_TRUE(wxtest::Settle(frame));
    Shoot(frame, "fire_analysis_window.png");

    // Readout at the graph's plot corner.
    const wxSize size = frame->GraphPane()->GetClientSize();
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(size.x / 10, size.y / 10));
    frame->GraphPane()->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(frame->Readout(4), "100");

    // A double-click on the graph gives it the window but 4 pixels of the report's column; so
    // does a second one (the splitter is not dragged back by it).
    auto* splitter = dynamic_cast<wxSplitterWindow*>(frame->GraphPane()->GetParent());
    ASSERT_NE(splitter, nullptr);
    for (int click = 1; click <= 2; ++click)
    {
        wxtest::DoubleClick(frame->GraphPane(), wxPoint(size.x / 2, size.y / 2));
        wxtest::Flush();
        EXPECT_EQ(splitter->GetSashPosition(), 4) << "double-click " << click;
        EXPECT_EQ(frame->ReportPane()->GetSize().GetWidth(), 4) << "double-click " << click;
    }

    // The graph as an image is 640 x 480.
    const fs::path image = folder / "graph.png";
    ASSERT_TRUE(frame->SaveGraph(image));
    wxImage saved(wxString::FromUTF8(image.string()));
    EXPECT_EQ(saved.GetWidth(), 640);
    EXPECT_EQ(saved.GetHeight(), 480);
    if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
        fs::copy_file(image, fs::path(dir) / "fire_probability_graph.png",
                      fs::copy_options::overwrite_existing);

    // Discarded fires and the distribution file open as text windows.
    frame->ShowDiscardedFires();
    doc->WriteLargeFireDistFile();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].title, "Discarded Fires");
    EXPECT_FALSE(opened[0].ownsFile);
    EXPECT_NE(opened[1].title.find(" - FDist File"), std::string::npos);
    EXPECT_TRUE(opened[1].ownsFile);

    // The cumulative window.
    auto* cview = dynamic_cast<fireui::CCumulativeView*>(cumulativeDocs[0]->GetFirstView());
    ASSERT_TRUE(cview && cview->Frame());
    EXPECT_EQ(cumulativeDocs[0]->GetTitle(), "045421 Cumulative Fires Analysis");
    EXPECT_GT(cview->Frame()->Bars()->Classes().count, 10);
    cview->Frame()->Activate();
    cview->Frame()->Maximize();
    ASSERT_TRUE(wxtest::Settle(cview->Frame()));
    Shoot(cview->Frame(), "cumulative_window.png");

    // Closing a report never saved removes its file and the discarded-fires file.
    const fs::path report = doc->OpenedPath();
    const fs::path discarded = doc->DiscardedFiles();
    EXPECT_TRUE(fs::exists(report));
    EXPECT_TRUE(fs::exists(discarded));
    EXPECT_TRUE(manager->CloseDocument(doc, true));
    wxtest::Flush();
    EXPECT_FALSE(fs::exists(report));
    EXPECT_FALSE(fs::exists(discarded));
}

TEST_F(FireAnalysisWindows, ReportSavedElsewhereStaysAndTheTemporaryFileGoes)
{
    std::unique_ptr<fireui::CFireAnalysisDialog> dialog =
        std::make_unique<fireui::CFireAnalysisDialog>(parent, workingSet.get());
    dialog->Output(1)->SetValue(true); // probability only
    ASSERT_TRUE(dialog->Run());
    dialog.reset();
    EXPECT_TRUE(Docs<fireui::CFireStatDoc>(manager).empty());
    const auto docs = Docs<fireui::CRichFireDoc>(manager);
    ASSERT_EQ(docs.size(), 1u);
    const fs::path report = docs[0]->OpenedPath();
    const fs::path kept = folder / "kept.txt";
    ASSERT_TRUE(docs[0]->OnSaveDocument(wxString::FromUTF8(kept.string())));
    EXPECT_TRUE(manager->CloseDocument(docs[0], true));
    wxtest::Flush();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(report));
}

// A report chosen to open that is a named pipe is refused by what it is, without waiting for a
// writer.
TEST_F(FireAnalysisWindows, ANamedPipeOpenedAsAReportIsRefusedByWhatItIs)
{
    const fs::path pipe = folder / "report.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    fireui::CRichFireDoc doc;
    headless.services.ClearMessages();
    bool opened = true;
    EXPECT_TRUE(testsupport::EndsWithoutWaiting(
        [&] { opened = doc.OnOpenDocument(wxString::FromUTF8(pipe.string())); }, {pipe}));
    EXPECT_FALSE(opened);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(
        headless.services.Messages()[0].text.find("It is a named pipe (FIFO), not a plain file"),
        std::string::npos)
        << headless.services.Messages()[0].text;
}
