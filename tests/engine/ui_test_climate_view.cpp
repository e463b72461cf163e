// The climatology options window on a real station database: the grid over the options rows,
// check boxes and the output list, Run, and the reports opening in windows.
#include "tests/reports/support_reports.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "engine/ui/ClimateView.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"

#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace
{

class ClimateWindow : public reportfixture::ReportDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        ReportDatabase::SetUp();
        manager = new wxDocManager(0, false);
        climui::RegisterClimatologyTemplate(manager);
        frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                        wxSize(1260, 1000));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        // Reports open in plain text windows here, as the workbench's report windows do.
        reports::SetReportWindowOpener(
            [this](const std::filesystem::path& file, const std::string& title)
            {
                opened.push_back({file.string(), title});
                auto* child = new wxMDIChildFrame(frame, wxID_ANY, wxString::FromUTF8(title),
                                                  wxDefaultPosition, wxSize(900, 420));
                auto* text = new wxTextCtrl(
                    child, wxID_ANY, wxString::FromUTF8(reportfixture::ReadAll(file)),
                    wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
                text->SetFont(
                    wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
                child->Show();
                return true;
            });
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
    }
    void TearDown() override
    {
        manager->CloseDocuments(true);
        frame->Destroy();
        wxtest::Flush();
        delete manager;
        ReportDatabase::TearDown();
    }

    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
};

TEST_F(ClimateWindow, RunOpensTheChosenReports)
{
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet.get());
    ASSERT_NE(view, nullptr);
    wxtest::Flush();
    EXPECT_EQ(view->GetFrame()->GetLabel(), "Golden.cvr Climatology Options");
    ASSERT_EQ(view->Grid()->GetNumberRows(), 3);
    EXPECT_EQ(view->Grid()->GetCellValue(0, ClimateCUG::kVariable), "Temperature");
    EXPECT_EQ(view->Grid()->GetCellValue(0, ClimateCUG::kCP1), "75");
    EXPECT_EQ(view->OutputList()->GetCount(), 0u);

    // A second opening brings the same window up.
    EXPECT_EQ(climui::OpenClimatologyWindow(manager, workingSet.get()), view);

    auto check = [view](int row, int col)
    {
        view->Grid()->SetChecked(row, col, true);
        view->UpdateOutputList(row, col, true);
    };
    check(0, ClimateCUG::kStatsTable);
    check(0, ClimateCUG::kDailyFreqs);
    check(1, ClimateCUG::kStatsTable);
    check(1, ClimateCUG::kDataCount);
    ASSERT_EQ(view->OutputList()->GetCount(), 4u);
    EXPECT_EQ(view->OutputList()->GetString(0), "Temperature - Summary Statistics Table");
    EXPECT_FALSE(view->Grid()->IsReadOnly(0, ClimateCUG::kStatsGraph)); // graphs can be chosen

    view->OnRun();
    wxtest::Flush();
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].title, "TEST01 - Temperature - Statistics Table");
    EXPECT_EQ(opened[2].title, "TEST01 - Precipitation Amount - Statistics Table");
    EXPECT_TRUE(frame->IsEnabled());
    // The choices were written back and are shown again.
    std::string stored;
    ASSERT_TRUE(db.QueryScalar("SELECT COUNT(*) FROM [cvrClimateOptions] WHERE [Stats Table] <> 0",
                               stored));
    EXPECT_EQ(stored, "2");
    EXPECT_EQ(view->OutputList()->GetCount(), 4u);

    if (const char* shot = std::getenv("CORVATH_SCREENSHOT"))
    {
        view->GetFrame()->Raise();
        wxtest::SettleAll();
        std::system((std::string("import -window root ") + shot).c_str());
        // And the first report.
        for (wxWindow* child : frame->GetClientWindow()->GetChildren())
            if (child->GetLabel() == "TEST01 - Temperature - Statistics Table")
                if (auto* mdi = dynamic_cast<wxMDIChildFrame*>(child))
                    mdi->Activate();
        wxtest::SettleAll();
        std::system((std::string("import -window root report-") + shot).c_str());
    }
}

TEST_F(ClimateWindow, CriticalPercentileColumnsRefuseWhatIsNotAWholePercent)
{
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet.get());
    ASSERT_NE(view, nullptr);
    ClimateCUG* grid = view->Grid();
    const wxString before = grid->GetCellValue(0, ClimateCUG::kCP1);
    // Typed through the cell editor, as the user types.
    auto type = [&](int col, const wxString& text)
    {
        grid->SetFocus();
        grid->SetGridCursor(0, col);
        grid->EnableCellEditControl();
        wxGridCellEditor* editor = grid->GetCellEditor(0, col);
        auto* control = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        editor->DecRef();
        if (!control)
            return false;
        control->SetValue(text);
        grid->SaveEditControlValue();
        grid->HideCellEditControl();
        grid->DisableCellEditControl();
        return true;
    };
    // Each refusal says what is wrong with the text, and what the cell takes.
    const struct
    {
        int col;
        const char* text;
        const char* wrong;
    } refused[] = {{ClimateCUG::kCP1, "150", "CP #1: 150 is outside 0 to 99."},
                   {ClimateCUG::kCP1, "abc", "CP #1: \"abc\" is not a number."},
                   {ClimateCUG::kCP1, "2,5", "CP #1: \"2,5\" is not a number."},
                   {ClimateCUG::kCP2, "1,000", "CP #2: \"1,000\" is not a number."},
                   {ClimateCUG::kCP2, "-5", "CP #2: -5 is outside 0 to 99."},
                   {ClimateCUG::kCP2, "99999", "CP #2: 99999 is outside 0 to 99."},
                   {ClimateCUG::kCP2, "9.5", "CP #2: 9.5 is not a whole number."},
                   {ClimateCUG::kCP1, "", "CP #1 is empty."}};
    for (const auto& r : refused)
    {
        headless.services.ClearMessages();
        ASSERT_TRUE(type(r.col, r.text)) << "the CP cells are edited as text";
        ASSERT_EQ(headless.services.Messages().size(), 1u) << r.text;
        EXPECT_EQ(headless.services.Messages()[0].text,
                  std::string("Error: ") + r.wrong + " Enter a whole number from 0 to 99.");
    }
    EXPECT_EQ(grid->GetCellValue(0, ClimateCUG::kCP1), before);
    headless.services.ClearMessages();
    ASSERT_TRUE(type(ClimateCUG::kCP1, "90"));
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(grid->GetCellValue(0, ClimateCUG::kCP1), "90");
    view->StoreGrid();
    EXPECT_EQ(grid->Number(0, ClimateCUG::kCP1), 90);
}

TEST_F(ClimateWindow, ClearAllEmptiesTheList)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Data Count] = 1");
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OutputList()->GetCount(), 6u);
    view->OnClearAll();
    EXPECT_EQ(view->OutputList()->GetCount(), 0u);
    EXPECT_FALSE(view->Grid()->IsChecked(0, ClimateCUG::kStatsTable));
}

// A tick box's editor opens on an unticked cell as on a ticked one, whatever texts the tick boxes
// of the program's other grids (the working set's "1" and "0") left the toolkit with.
TEST_F(ClimateWindow, TickBoxEditorTakesEveryTickBoxCell)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 0");
    wxGridCellBoolEditor::UseStringValues("1", "0");
    wxtest::HandleAssertions(wxtest::Assertions::Fail);
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet.get());
    ASSERT_NE(view, nullptr);
    ClimateCUG* grid = view->Grid();
    ASSERT_FALSE(grid->IsChecked(0, ClimateCUG::kStatsTable));
    EXPECT_NE(wxtest::OpenCellEditor(grid, 0, ClimateCUG::kStatsTable), nullptr);
    grid->DisableCellEditControl();
    EXPECT_FALSE(grid->IsChecked(0, ClimateCUG::kStatsTable));
    wxtest::HandleAssertions();
}

TEST_F(ClimateWindow, VariableHeadingAdvancesTheSortOrder)
{
    CClimateView* view = climui::OpenClimatologyWindow(manager, workingSet.get());
    ASSERT_NE(view, nullptr);
    const int start = corvath::AppState().m_opts.VarSortOrder;
    view->OnNextSortOrder();
    view->OnNextSortOrder();
    view->OnNextSortOrder();
    EXPECT_EQ(corvath::AppState().m_opts.VarSortOrder, start % 3 == start ? start : 0);
    view->OnNextSortOrder(); // to alphabetical when starting from 0
    if (start == 0)
    {
        EXPECT_EQ(view->Grid()->GetCellValue(0, ClimateCUG::kVariable), "Precipitation Amount");
        EXPECT_EQ(headless.services.StatusText(), corvath::SortOrderCaption(1));
    }
}

} // namespace
