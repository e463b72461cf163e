// The titles of the windows a database's commands open, each asked for as its menu asks: with the
// window in front, the main window's caption names the database and what the window shows (the
// wind roses, the diurnal window, a merged graph: never the title of the document the merged
// graph shares with its statistics graphs). The diurnal window's Save As proposes the window's
// title with the extension of the file it writes.
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/WindRoseDialog.h"
#include "graphs/ui/WindRoseWindow.h"
#include "gui/core/AppState.h"
#include "hourly/ui/DiurnalDialog.h"
#include "hourly/ui/DiurnalWindow.h"
#include "platform/Headless.h"
#include "tests/app/demo_workbench.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/modal_steps.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

namespace
{

// The steps of the commands' dialogs; a file dialog's proposed name is noted before it is
// answered.
class TitleSteps : public wxtest::ModalSteps
{
public:
    std::vector<std::string> proposed; // the names the file dialogs proposed

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        {
            proposed.push_back(files->GetFilename().utf8_string());
            return wxID_CANCEL;
        }
        return ModalSteps::Enter(dialog);
    }
};

class WindowTitles : public apptest::DemoWorkbenchTest
{
protected:
    WindowTitles() : DemoWorkbenchTest("corvath_window_titles_") {}

    // The main window's caption with `frame` in front.
    std::string CaptionWith(wxWindow* frame)
    {
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
            child->Activate();
        wxtest::Flush();
        CMainFrame::Get()->UpdateWindowMenu();
        return CMainFrame::Get()->GetTitle().utf8_string();
    }

    // The frames of a kind, in the order they were made.
    static std::vector<wxWindow*> Frames(const wxString& kind)
    {
        std::vector<wxWindow*> found;
        for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
            if (CMainFrame::FrameClassName(frame) == kind)
                found.push_back(frame);
        return found;
    }

    platform::ScopedHeadless headless;
    TitleSteps steps;
};

TEST_F(WindowTitles, RosesDiurnalAndMergedGraphsNameTheirDatabaseAndWhatTheyShow)
{
    // Weather > Winds, OK: the roses of the working set.
    steps.On<CWindRoseDialog>([](CWindRoseDialog& dialog) { wxtest::Click(&dialog, wxID_OK); });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WINDS));
    ASSERT_TRUE(wxtest::PumpUntil([] { return !Frames("CWindRoseFrame").empty(); }));
    EXPECT_EQ(steps.Waiting(), 0u);
    for (wxWindow* rose : Frames("CWindRoseFrame"))
    {
        const std::string title = rose->GetLabel().utf8_string();
        EXPECT_NE(title.find(" - Wind Rose - "), std::string::npos) << title;
        EXPECT_EQ(CaptionWith(rose), "Corvath - Demo.cvr - " + title);
    }

    // Hourly > Diurnal Graphs with the temperature moved over (">>>>"), OK.
    steps.On<CDiurnalDialog>(
        [](CDiurnalDialog& dialog)
        {
            wxListBox* available = dialog.AvailableList();
            available->SetSelection(available->FindString("Temperature"));
            wxWindow* over = wxWindow::FindWindowByLabel(">>>>", &dialog);
            ASSERT_NE(over, nullptr);
            wxtest::Click(&dialog, over->GetId());
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_DIURNAL_GRAPHS));
    ASSERT_TRUE(wxtest::PumpUntil([] { return !Frames("CDiurnalFrame").empty(); }));
    EXPECT_EQ(steps.Waiting(), 0u);
    wxWindow* diurnal = Frames("CDiurnalFrame").front();
    const std::string diurnalTitle = diurnal->GetLabel().utf8_string();
    EXPECT_TRUE(wxString::FromUTF8(diurnalTitle).EndsWith(" - Temperature Diurnal Analysis"))
        << diurnalTitle;
    EXPECT_EQ(CaptionWith(diurnal), "Corvath - Demo.cvr - " + diurnalTitle);

    // Its File > Save > Graph and Save > Report propose the title with their files' extensions.
    steps.proposed.clear();
    EXPECT_TRUE(wxtest::SendMenu(diurnal, diurnalcmd::ID_SAVE_REPORT));
    EXPECT_TRUE(wxtest::SendMenu(diurnal, diurnalcmd::ID_SAVE_GRAPH));
    const std::string image = corvath::AppState().GetImageExtension();
    EXPECT_EQ(steps.proposed,
              (std::vector<std::string>{diurnalTitle + ".txt", diurnalTitle + "." + image}));

    // A merged graph of the statistics graphs: its own title, the database's name before it.
    CPeriodDoc* graphs =
        apptest::OpenStatisticsGraphs(apptest::Climatology(db, *workingSet, {12, 14}), true);
    wxWindow* graph = apptest::GraphFrame(graphs);
    ASSERT_NE(graph, nullptr);
    steps.On<CMergeDialog>(
        [](CMergeDialog& dialog)
        {
            dialog.Grid()->SetCellValue(1, 0, "ERC");
            wxListBox* list = dialog.DataList();
            list->SetSelection(list->FindString("Average"));
            wxtest::Click(&dialog, wxID_OK);
        });
    ASSERT_TRUE(wxtest::SendMenu(graph, graphcmd::ID_MERGE));
    ASSERT_TRUE(wxtest::PumpUntil([] { return !Frames("CMergedFrame").empty(); }));
    EXPECT_EQ(steps.Waiting(), 0u);
    wxWindow* merged = Frames("CMergedFrame").front();
    const std::string mergedTitle = merged->GetLabel().utf8_string();
    EXPECT_NE(mergedTitle.find(" - Average - "), std::string::npos) << mergedTitle;
    EXPECT_EQ(CaptionWith(merged), "Corvath - Demo.cvr - " + mergedTitle);
    const std::string graphTitle = graph->GetLabel().utf8_string();
    EXPECT_EQ(CaptionWith(graph), "Corvath - Demo.cvr - " + graphTitle);
    EXPECT_NE(graphTitle, mergedTitle);
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << "message: " << m.text;
}

} // namespace
