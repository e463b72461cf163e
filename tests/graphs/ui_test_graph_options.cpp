// The graph options sheet, the overlay dialog and merged graphs in windows: the sheet over two
// statistics graph windows (a colour and a line style applied to all, stored as defaults and
// shown again when the sheet reopens), the buttons' states, the sheet letting go of its
// database; the overlay dialog (one per run, at most three rows, Apply, gone with the graphs);
// a merge of two variables over the averages and a year.
//
// With CORVATH_SHOTS set to a folder, the test writes screenshots of what it shows there.
#include "graphs/GraphSet.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/OverlayDialog.h"
#include "graphs/ui/StatisticsGraphWindows.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/ColorButton.h"
#include "platform/Headless.h"
#include "tests/graphs/graph_fixture.h"
#include "tests/graphs/options_db.h"
#include "tests/support/control_events.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <cstdlib>
#include <filesystem>

namespace
{

// A screenshot of the whole display (imagemagick's import) when CORVATH_SHOTS names a folder.
void Shot(const char* name)
{
    wxtest::ShootDisplay("CORVATH_SHOTS", name);
}

class GraphOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        manager = new wxDocManager;
        graphs::RegisterGraphTemplate(manager, nullptr);
        RegisterMergedTemplate(manager, nullptr);
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxPoint(0, 0),
                                         wxSize(1200, 800));
        parent->Show();
        wxTheApp->SetTopWindow(parent);
        program = corvath::AppState().m_opts;
    }

    void TearDown() override
    {
        if (sheetSlot)
            sheetSlot->Destroy();
        manager->CloseDocuments(true);
        wxtest::Flush();
        wxTheApp->SetTopWindow(nullptr);
        parent->Destroy();
        wxtest::Flush();
        delete manager;
        corvath::AppState().m_opts = program;
    }

    // Two graph windows (temperature, precipitation) of one run made on the test's database.
    CPeriodDoc* OpenGraphs()
    {
        auto analysis = graphfixture::MakeAnalysis(&data.db);
        reports::StatisticsGraphRequest r;
        r.analysis = analysis;
        r.variable = 0;
        r.name = "Temperature";
        r.shortName = "Temp";
        r.criticalPercentile = 75;
        r.criticalPercentile2 = 90;
        auto* doc = static_cast<CPeriodDoc*>(graphs::ShowStatisticsGraph(r));
        r.variable = 8;
        r.name = "Precipitation Amount";
        r.shortName = "PPT";
        r.document = doc;
        graphs::ShowStatisticsGraph(r);
        analysis->m_strShortNames[0] = "Temp";
        analysis->m_strShortNames[8] = "PPT";
        wxtest::Flush();
        return doc;
    }

    static std::vector<CSplitterFrame*> Frames(wxDocument* doc)
    {
        std::vector<CSplitterFrame*> frames;
        for (auto* node = doc->GetViews().GetFirst(); node; node = node->GetNext())
            if (auto* view = dynamic_cast<CGraphView*>(node->GetData()))
                frames.push_back(view->SplitterFrame());
        return frames;
    }

    // The sheet, shown and activated (activation reloads its pages).
    CGraphPropSheet* OpenSheet()
    {
        CGraphPropSheet* sheet = ShowGraphOptionsSheet(parent, &data.db, parent, &sheetSlot);
        if (sheet)
            wxtest::Settle(sheet); // on the screen, with whatever activation that brings
        return sheet;
    }

    platform::ScopedHeadless headless;
    graphfixture::OptionsDatabase data{"sheetui"};
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
    wxWindow* sheetSlot = nullptr;
    corvath::ProgramOptions program;
};

TEST_F(GraphOptionsTest, ColourAndStyleAppliedToAllAreKeptWhenTheSheetReopens)
{
    CPeriodDoc* doc = OpenGraphs();
    ASSERT_NE(doc, nullptr);
    std::vector<CSplitterFrame*> frames = Frames(doc);
    ASSERT_EQ(frames.size(), 2u);
    frames[0]->Activate();
    wxtest::Flush();
    ASSERT_EQ(parent->GetActiveChild(), frames[0]);

    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetTitle(), "Graph Display Options");
    EXPECT_EQ(OpenSheet(), sheet); // one sheet at a time
    EXPECT_TRUE(sheet->ApplyButton()->IsEnabled());
    EXPECT_TRUE(sheet->ApplyToAllButton()->IsEnabled());

    // A line style on the General page, the average line's colour and width on its page.
    graphpages::CGeneralGraphProp* general = sheet->GeneralPage();
    general->m_horizontal->SetValue(true);
    general->m_horizontalStyle->SetSelection(3); // DashDot
    general->m_line->SetValue(true);             // Line At Average
    sheet->ShowPage(2);
    graphpages::CLineGraphProp* line = sheet->LinePage();
    line->m_colour[0]->SetColor(0x0000FF); // red
    line->m_width[0]->SetValue(3);
    Shot("sheet_line_page");
    sheet->OnApplyToAll();
    for (CSplitterFrame* frame : frames)
    {
        const graphs::CGraphOptions& o = frame->GraphView()->Graph()->Options();
        EXPECT_EQ(o.horizontalStyle, "DashDot");
        EXPECT_EQ(o.averageColour, 0x0000FFu);
        EXPECT_EQ(o.averageWidth, 3);
        EXPECT_FALSE(o.statisticalBars);
    }
    // Apply To All stored nothing.
    EXPECT_EQ(data.Value("SELECT [Horizontal Line Style] FROM cvrGraphOptions"), "Dot");
    Shot("graph_after_apply_to_all");
    ASSERT_TRUE(wxtest::Click(sheet, 1164)); // Set As Default
    EXPECT_EQ(data.Value("SELECT [Horizontal Line Style] || '/' || LineColor || '/' || "
                         "[Line Width] || '/' || InitBargraph FROM cvrGraphOptions"),
              "DashDot/255/3/0");
    sheet->Destroy();
    wxtest::Flush();
    EXPECT_EQ(sheetSlot, nullptr);

    // Reopened over the other graph window, and with no graph window at all: kept.
    frames[1]->Activate();
    wxtest::Flush();
    sheet = OpenSheet();
    EXPECT_EQ(sheet->GeneralPage()->m_horizontalStyle->GetStringSelection(), "DashDot");
    sheet->ShowPage(2);
    EXPECT_EQ(sheet->LinePage()->m_colour[0]->GetColor(), 0x0000FFul);
    sheet->Destroy();
    manager->CloseDocuments(true);
    wxtest::Flush();
    sheet = OpenSheet();
    EXPECT_FALSE(sheet->ApplyButton()->IsEnabled());
    EXPECT_FALSE(sheet->ApplyToAllButton()->IsEnabled());
    EXPECT_EQ(sheet->GeneralPage()->m_horizontalStyle->GetStringSelection(), "DashDot");
    EXPECT_TRUE(sheet->GeneralPage()->m_line->GetValue());
    sheet->ShowPage(2);
    EXPECT_EQ(sheet->LinePage()->m_colour[0]->GetColor(), 0x0000FFul);
    EXPECT_EQ(sheet->LinePage()->m_width[0]->GetValue(), 3);
    // A graph opened now starts from the stored defaults.
    CPeriodDoc* again = OpenGraphs();
    const graphs::CGraphOptions& o = Frames(again).at(0)->GraphView()->Graph()->Options();
    EXPECT_EQ(o.horizontalStyle, "DashDot");
    EXPECT_EQ(o.averageColour, 0x0000FFu);
}

TEST_F(GraphOptionsTest, ActivationKeepsEditsUntilTheFollowedGraphChanges)
{
    CPeriodDoc* doc = OpenGraphs();
    std::vector<CSplitterFrame*> frames = Frames(doc);
    frames[0]->Activate();
    wxtest::Flush();
    CGraphPropSheet* sheet = OpenSheet();
    wxChoice* style = sheet->GeneralPage()->m_horizontalStyle;
    ASSERT_EQ(style->GetStringSelection(), "Dot");
    // Back from a drop-down list or another program: the edit stays.
    style->SetSelection(4);
    sheet->OnActivated();
    EXPECT_EQ(style->GetStringSelection(), "DashDotDot");
    // The graph changed through its own menu: the pages follow it.
    frames[0]->GraphView()->SetStatisticalBars(false);
    sheet->OnActivated();
    EXPECT_TRUE(sheet->GeneralPage()->m_line->GetValue());
    EXPECT_EQ(style->GetStringSelection(), "Dot");
    // Another graph window became active: the pages load from it, and the buttons follow.
    style->SetSelection(1);
    frames[1]->Activate();
    wxtest::Flush();
    sheet->OnActivated();
    EXPECT_TRUE(sheet->GeneralPage()->m_bars->GetValue());
    EXPECT_EQ(style->GetStringSelection(), "Dot");
    EXPECT_TRUE(sheet->ApplyButton()->IsEnabled());
}

// Set As Default stores what the pages show at the press, also a value typed back to the one
// shown before an earlier press: the Line At Average width and the Fires page's large-fire acres,
// typed and pressed through the sheet's own controls.
TEST_F(GraphOptionsTest, SetAsDefaultStoresWhatThePageShowsAtEachPress)
{
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->ShowPage(2);
    sheet->ShowPage(3);
    // Each page keeps its control ids: the width on the Line At Average page (220), the acres
    // on the Fires page (208).
    wxWindow* line = sheet->FindWindow(220);
    wxWindow* fires = sheet->FindWindow(208);
    ASSERT_TRUE(line && fires);
    const std::string shownWidth = wxtest::EditOf(line, 1433)->GetValue().utf8_string();
    const std::string shownAcres = wxtest::EditOf(fires, 1435)->GetValue().utf8_string();
    ASSERT_NE(shownWidth, "3");
    ASSERT_NE(shownAcres, "77");

    struct Press
    {
        wxString width, acres;
        std::string stored;
    };
    const Press presses[] = {{"3", "77", "3/77"},
                             {wxString::FromUTF8(shownWidth), wxString::FromUTF8(shownAcres),
                              shownWidth + "/" + shownAcres},
                             {"3", "77", "3/77"}};
    for (const Press& p : presses)
    {
        ASSERT_TRUE(wxtest::TypeInto(line, 1433, p.width));  // Line At Average: Average width
        ASSERT_TRUE(wxtest::TypeInto(fires, 1435, p.acres)); // Fires: Large Fire (Acres)
        ASSERT_TRUE(wxtest::Click(sheet, 1164));             // Set As Default
        EXPECT_EQ(data.Value("SELECT [Line Width] || '/' || [LFDAcres] FROM cvrGraphOptions"),
                  p.stored)
            << "typed " << p.width << " and " << p.acres;
    }
    sheet->Destroy();
    wxtest::Flush();
}

TEST_F(GraphOptionsTest, SheetLetsGoOfItsDatabaseWhenDestroyed)
{
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_NE(sheet->Model().Defaults(), nullptr);
    EXPECT_TRUE(sheet->Model().Defaults()->IsOpen());
    sheet->ShowPage(5);
    EXPECT_EQ(sheet->Model().autoSave.width, "0"); // shown as stored
    sheet->Destroy();
    // Closed at once, before the window itself goes: the connection may close right after.
    EXPECT_EQ(sheet->Model().Database(), nullptr);
    EXPECT_EQ(sheetSlot, nullptr);
    wxtest::Flush();
}

TEST_F(GraphOptionsTest, OverlayDialogOnePerRunUpToThreeRowsGoneWithTheGraphs)
{
    CPeriodDoc* doc = OpenGraphs();
    CSplitterFrame* frame = Frames(doc).at(0);
    COverlayDialog* dialog = ShowOverlayDialog(frame, doc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Set Overlay Options");
    EXPECT_EQ(ShowOverlayDialog(frame, doc, 0), dialog);
    for (int i = 0; i < 3; ++i)
        dialog->OnNew();
    EXPECT_EQ(dialog->Grid()->GetNumberRows(), 3);
    EXPECT_EQ(dialog->Grid()->GetCellBackgroundColour(2, 1), wxColour(0, 255, 0));
    headless.services.ClearMessages();
    dialog->OnNew();
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ(headless.services.Messages().back().text, "ERROR: Maximum of three overlays.\n\n");
    EXPECT_EQ(dialog->Grid()->GetNumberRows(), 3);
    dialog->Grid()->SetCellValue(1, 0, "2003");
    dialog->Grid()->SetCellValue(1, 3, "DashDot");
    dialog->Grid()->SetGridCursor(0, 0);
    dialog->OnDelete();
    Shot("overlay_dialog");
    ASSERT_TRUE(dialog->OnApply());
    EXPECT_EQ(doc->Run()->overlays[0].year, 2003);
    EXPECT_EQ(doc->Run()->overlays[0].style, 3);
    EXPECT_EQ(doc->Run()->overlays[1].year, 2001);
    EXPECT_EQ(doc->Run()->overlays[2].year, 0);
    EXPECT_EQ(data.Value("SELECT COUNT(*) FROM cvrOverlays WHERE runID = 0"), "3");
    Shot("graph_with_overlays");

    // Closing the graphs closes the dialog without storing its edits.
    dialog->OnNew();
    manager->CloseDocuments(true);
    wxtest::Flush();
    EXPECT_EQ(data.Value("SELECT COUNT(*) FROM cvrOverlays WHERE runID = 0 AND Year <> 0"), "2");
}

// The Year and Width cells of the overlay dialog take a typed entry as well as a pick: a year
// of the graph's years and a width of 1 to 10 are taken; anything else is refused by the cell's
// name with its bounds, and the cell keeps what it held.
TEST_F(GraphOptionsTest, OverlayYearAndWidthTakeTypedValues)
{
    CPeriodDoc* doc = OpenGraphs();
    CSplitterFrame* frame = Frames(doc).at(0);
    COverlayDialog* dialog = ShowOverlayDialog(frame, doc, 0);
    ASSERT_NE(dialog, nullptr);
    wxtest::Click(dialog, 1038); // New
    wxGrid* grid = dialog->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    ASSERT_EQ(grid->GetCellValue(0, 0), "2001");

    struct Case
    {
        int col;
        const char* typed;
        const char* message; // "" when taken
    } const cases[] = {
        {0, "2003", ""},
        {0, " 2002 ", ""},
        {0, "1990", "Year: 1990 is outside 2001 to 2003. Enter a whole number from 2001 to 2003."},
        {0, "2002.5", "Year: 2002.5 is not a whole number."},
        {0, "abc", "Year: \"abc\" is not a number."},
        {0, "", "Year is empty."},
        {2, "7", ""},
        {2, "11", "Width: 11 is outside 1 to 10."},
        {2, "2.5", "Width: 2.5 is not a whole number."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const wxString before = grid->GetCellValue(0, c.col);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::EditCell(grid, 0, c.col, c.typed));
        wxtest::Flush();
        if (*c.message)
        {
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_NE(headless.services.Messages()[0].text.find(c.message), std::string::npos)
                << headless.services.Messages()[0].text;
            EXPECT_EQ(grid->GetCellValue(0, c.col), before);
        }
        else
        {
            EXPECT_TRUE(headless.services.Messages().empty());
            EXPECT_EQ(grid->GetCellValue(0, c.col).Strip(wxString::both),
                      wxString(c.typed).Strip(wxString::both));
        }
    }
    // A key typed on the cell opens its editor with that key as the first character typed.
    grid->SetGridCursor(0, 0);
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = '2';
    key.m_uniChar = '2';
    key.SetEventObject(grid->GetGridWindow());
    grid->GetGridWindow()->GetEventHandler()->ProcessEvent(key);
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetValue(), "2");
    combo->AppendText("002");
    grid->DisableCellEditControl();
    EXPECT_EQ(grid->GetCellValue(0, 0), "2002");

    wxtest::Click(dialog, 1058); // Apply
    wxtest::Flush();
    EXPECT_EQ(doc->Run()->overlays[0].year, 2002);
    EXPECT_EQ(doc->Run()->overlays[0].width, 7);
    EXPECT_EQ(data.Value("SELECT Year || ',' || Width FROM cvrOverlays WHERE runID = 0 "
                         "ORDER BY rowid LIMIT 1"),
              "2002,7");
}

TEST_F(GraphOptionsTest, MergeOfTwoVariablesOverTheAveragesAndAYear)
{
    CPeriodDoc* doc = OpenGraphs();
    CSplitterFrame* frame = Frames(doc).at(0);
    corvath::AppState().m_opts.MergeColor[1] = 0xFF0000;
    {
        CMergeDialog dialog(frame, doc);
        EXPECT_EQ(dialog.GetTitle(), "Merge Graphs");
        // Row 1 starts with the graph's own variable.
        EXPECT_EQ(dialog.Grid()->GetCellValue(0, 0), "Temp");
        EXPECT_EQ(dialog.Grid()->GetCellValue(1, 0), "(none)");
        headless.services.ClearMessages();
        EXPECT_FALSE(dialog.OnOK());
        EXPECT_EQ(headless.services.Messages().back().text,
                  "ERROR: Must select a year or averages to graph.");
        dialog.Grid()->SetCellValue(1, 0, "PPT");
        dialog.Grid()->SetCellValue(1, 3, "Dash");
        wxListBox* list = dialog.DataList();
        ASSERT_NE(list->FindString("Average"), wxNOT_FOUND);
        list->SetSelection(list->FindString("Average"));
        list->SetSelection(list->FindString("2002"));
        dialog.Show();
        Shot("merge_dialog");
        ASSERT_TRUE(dialog.OnOK());
        ASSERT_EQ(dialog.Opened().size(), 2u);
    }
    std::vector<CMergedFrame*> merged = MergedFramesOf(doc);
    ASSERT_EQ(merged.size(), 2u);
    std::vector<std::string> titles;
    for (CMergedFrame* m : merged)
        titles.push_back(m->GetTitle().utf8_string());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles[0], "TEST01- - 2002 - Temp + PPT");
    EXPECT_EQ(titles[1], "TEST01- - Average - Temp + PPT");
    // Both windows share the value axes.
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(merged[0]->View()->Graph()->SlotAt(k).range.max,
                  merged[1]->View()->Graph()->SlotAt(k).range.max);
        EXPECT_EQ(merged[0]->View()->Graph()->SlotAt(k).range.min,
                  merged[1]->View()->Graph()->SlotAt(k).range.min);
    }
    EXPECT_EQ(merged[0]->View()->Graph()->SlotAt(1).line.style, 1);
    EXPECT_EQ(corvath::AppState().m_opts.MergeStyle[1], 1);
    EXPECT_EQ(doc->Run()->mergeSlots[1], 8);
    merged[0]->Activate();
    merged[0]->SetSize(900, 600);
    Shot("merged_window");

    // The saved image is 800 x 600 whatever the window's size.
    const auto image = data.folder / "merged.png";
    merged[0]->View()->SaveGraphTo(image.string());
    wxImage saved(image.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetSize(), wxSize(800, 600));

    // Reopened over a merged window: its variables, and the data of every merged window.
    CMergeDialog again(merged[0], doc);
    EXPECT_EQ(again.Grid()->GetCellValue(0, 0), "Temp");
    EXPECT_EQ(again.Grid()->GetCellValue(1, 0), "PPT");
    EXPECT_EQ(again.Grid()->GetCellValue(1, 3), "Dash");
    wxArrayInt selected;
    EXPECT_EQ(again.DataList()->GetSelections(selected), 2);
    // A new merge replaces the document's merged windows.
    again.DataList()->DeselectAll();
    again.DataList()->SetSelection(again.DataList()->FindString("2001"));
    ASSERT_TRUE(again.OnOK());
    wxtest::Flush();
    EXPECT_EQ(MergedFramesOf(doc).size(), 2u); // the new one and the one OK was pressed over
}

} // namespace
