// The season-analysis dialogs as windows: the class grid's cells and Tab order, the checks of
// each OK and what they store. Messages go to the headless services.
//
// With CORVATH_SCREENSHOT_DIR set, each dialog is also photographed there while it is shown.
#include "support_reports.h"

#include "gui/CNumSpinCtrl.h"
#include "reports/SeasonCommands.h"
#include "reports/ui/SeasonDialogs.h"
#include "tests/support/control_events.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <sqlite3.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>

using reportfixture::ReportDatabase;

namespace
{

void Screenshot(wxWindow* window, const std::string& name)
{
    if (std::getenv("CORVATH_SCREENSHOT_DIR") == nullptr)
        return;
    window->Show();
    window->Raise();
    wxtest::ShootDisplay("CORVATH_SCREENSHOT_DIR", name);
    window->Hide();
}

class SeasonDialogs : public ReportDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        ReportDatabase::SetUp();
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
    }
    std::string LastMessage() const
    {
        const auto& m = headless.services.Messages();
        return m.empty() ? std::string() : m.back().text;
    }
    static void Select(wxChoice* list, const char* name) { list->SetStringSelection(name); }
    static void Fill(PProbCUG* grid, double from, double step)
    {
        for (int k = 0; k < 6; ++k)
        {
            grid->SetCellValue(k, 1, wxString::Format("%.2f", from + step * k));
            grid->SetCellValue(k, 2, wxString::Format("%.2f", from + step * (k + 1)));
        }
    }
};

TEST_F(SeasonDialogs, ClassGridReadsCellsAndWrapsTab)
{
    wxDialog host(nullptr, wxID_ANY, "grid");
    auto* grid = new PProbCUG(&host);
    EXPECT_EQ(grid->GetColLabelValue(0), "Class");
    EXPECT_EQ(grid->GetCellValue(5, 0), "6");
    EXPECT_TRUE(grid->IsReadOnly(2, 0));
    EXPECT_FALSE(grid->CheckBins()); // empty cells read as 0
    reports::SeasonClasses c;
    for (int k = 0; k < 6; ++k)
    {
        c.min[k] = 1000.0 * k;
        c.max[k] = 1000.0 * (k + 1);
    }
    c.defined = true;
    grid->ShowBins(c);
    EXPECT_EQ(grid->GetCellValue(1, 1), "1000.00");
    grid->SetCellValue(1, 1, " 1000.00 "); // blanks around a number are no part of it
    EXPECT_EQ(grid->ReadBins().min[1], 1000.0);
    EXPECT_TRUE(grid->CheckBins());
    grid->SetCellValue(2, 1, "2000.01");
    EXPECT_FALSE(grid->CheckBins());

    auto tab = [grid](bool shift)
    {
        wxKeyboardState keys(false, shift);
        wxGridEvent event(grid->GetId(), wxEVT_GRID_TABBING, grid, grid->GetGridCursorRow(),
                          grid->GetGridCursorCol(), -1, -1, true, keys);
        grid->GetEventHandler()->ProcessEvent(event);
    };
    grid->SetGridCursor(5, 2);
    tab(false);
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    tab(true);
    EXPECT_EQ(grid->GetGridCursorRow(), 5);
    EXPECT_EQ(grid->GetGridCursorCol(), 2);
    grid->SetGridCursor(2, 2);
    tab(false);
    EXPECT_EQ(grid->GetGridCursorRow(), 3);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
}

TEST_F(SeasonDialogs, ProbabilityChecksItsIndicesAndTables)
{
    CPAnalysisDialog dialog(nullptr, db, *workingSet);
    EXPECT_EQ(dialog.List(1)->GetCount(), 3u);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_EQ(LastMessage(), "ERROR: You must select two different indices and\ncomplete the "
                             "display ranges table for each index.");
    Select(dialog.List(1), "Temperature");
    dialog.OnSelChange(1);
    Select(dialog.List(2), "Temperature");
    dialog.OnSelChange(2);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_NE(LastMessage().find("two different indices"), std::string::npos);

    // Both tables empty: the message names table 2; with table 2 filled, table 1.
    Select(dialog.List(2), "Precipitation Amount");
    dialog.OnSelChange(2);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_NE(LastMessage().find("in table for Index 2."), std::string::npos);
    Fill(dialog.Grid(2), 0, 0.25);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_NE(LastMessage().find("in table for Index 1."), std::string::npos);

    // Switching list 1 stores the edited classes of the variable shown so far.
    Fill(dialog.Grid(1), 40, 10);
    Select(dialog.List(1), "Vapor Pressure Deficit (Max)");
    dialog.OnSelChange(1);
    EXPECT_EQ(reports::LoadSeasonClasses(db, 1).min[0], 40.0);
    EXPECT_EQ(dialog.Grid(1)->GetCellValue(0, 1), ""); // no classes stored for it yet
    Select(dialog.List(1), "Temperature");
    dialog.OnSelChange(1);
    EXPECT_EQ(dialog.Grid(1)->GetCellValue(5, 2), "100.00");
    Screenshot(&dialog, "probability_analysis");

    // Sorting clears both selections; the grids keep their classes.
    dialog.OnSortOrder();
    EXPECT_EQ(dialog.List(1)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dialog.Grid(1)->GetCellValue(5, 2), "100.00");
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_NE(LastMessage().find("two different indices"), std::string::npos);

    Select(dialog.List(1), "Temperature");
    Select(dialog.List(2), "Precipitation Amount");
    EXPECT_TRUE(dialog.RunOK());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Precipitation Amount - Probability Analysis");
    EXPECT_TRUE(dialog.IsEnabled());
}

TEST_F(SeasonDialogs, PersistenceNeedsAShownVariable)
{
    CPProbDialog dialog(nullptr, db, *workingSet);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_EQ(LastMessage(), "Error: No variable selected.");
    Select(dialog.List(), "Temperature");
    dialog.OnSelChange();
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_EQ(LastMessage().substr(0, 44), "ERROR: One or more incorrect table entries.\n");
    Fill(dialog.Grid(), 40, 10);
    Screenshot(&dialog, "persistence_probability");
    dialog.OnSortOrder();
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_EQ(LastMessage(), "Error: No variable selected.");
    Select(dialog.List(), "Temperature");
    EXPECT_TRUE(dialog.RunOK());
    EXPECT_EQ(opened.back().title, "TEST01 - Temperature - Persistence Probabilities");
}

// A class cell is read by the number rule of every box: a comma is never dropped ("2,5" is not
// 25, "1,000" not 1000), and a text that is no number is named by its class and column. A
// refused table stores nothing, neither at OK nor when another variable is chosen; a negative or
// large bound is a number, which the class rules then judge.
TEST_F(SeasonDialogs, ClassCellsAreReadWholeAndARefusedTableStoresNothing)
{
    const struct
    {
        const char* typed;
        const char* message; // what the refusal says; empty: the table is taken and stored
        bool number;         // the cell holds a number (the class rules judge it)
    } cases[] = {
        {"2,5", "Class 1 Min: \"2,5\" is not a number.", false},
        {"1,000", "Class 1 Min: \"1,000\" is not a number.", false},
        {"abc", "Class 1 Min: \"abc\" is not a number.", false},
        {"12abc", "Class 1 Min: \"12abc\" is not a number.", false},
        {"99999", "incorrect table entries", true},
        {"-5", "", true},
    };
    auto typeClasses = [](PProbCUG* grid)
    {
        for (int k = 0; k < 6; ++k)
        {
            ASSERT_TRUE(wxtest::EditCell(grid, k, 1, wxString::Format("%d", 40 + 10 * k)));
            ASSERT_TRUE(wxtest::EditCell(grid, k, 2, wxString::Format("%d", 50 + 10 * k)));
        }
    };
    // Runs a dialog modally with `steps` from its loop; one they leave open is cancelled.
    auto modal = [](wxDialog& dialog, const std::function<void()>& steps)
    {
        wxTheApp->CallAfter(
            [&]
            {
                steps();
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);
            });
        return dialog.ShowModal();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        db.ExecuteSQL("DELETE FROM [cvrSeasonBins]");
        opened.clear();
        {
            CPProbDialog dialog(nullptr, db, *workingSet);
            const int ended = modal(
                dialog,
                [&]
                {
                    ASSERT_TRUE(wxtest::ChooseEntry(dialog.List(), "Temperature"));
                    typeClasses(dialog.Grid());
                    ASSERT_TRUE(wxtest::EditCell(dialog.Grid(), 0, 1, c.typed));
                    ASSERT_TRUE(wxtest::Click(&dialog, wxID_OK));
                    if (*c.message && !c.number)
                    {
                        // Choosing another variable stores the shown one's classes: not these.
                        ASSERT_TRUE(wxtest::ChooseEntry(dialog.List(), "Precipitation Amount"));
                        EXPECT_FALSE(reports::LoadSeasonClasses(db, 1).defined);
                    }
                });
            if (*c.message)
            {
                EXPECT_EQ(ended, wxID_CANCEL);
                EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
                EXPECT_TRUE(opened.empty());
                EXPECT_FALSE(reports::LoadSeasonClasses(db, 1).defined);
            }
            else
            {
                EXPECT_EQ(ended, wxID_OK);
                EXPECT_EQ(opened.size(), 1u);
                EXPECT_EQ(reports::LoadSeasonClasses(db, 1).min[0], -5.0);
            }
        }
        // The probability analysis reads its two grids by the same rule.
        db.ExecuteSQL("DELETE FROM [cvrSeasonBins]");
        opened.clear();
        CPAnalysisDialog dialog(nullptr, db, *workingSet);
        const int ended =
            modal(dialog,
                  [&]
                  {
                      ASSERT_TRUE(wxtest::ChooseEntry(dialog.List(1), "Temperature"));
                      ASSERT_TRUE(wxtest::ChooseEntry(dialog.List(2), "Precipitation Amount"));
                      typeClasses(dialog.Grid(1));
                      typeClasses(dialog.Grid(2));
                      ASSERT_TRUE(wxtest::EditCell(dialog.Grid(2), 0, 1, c.typed));
                      ASSERT_TRUE(wxtest::Click(&dialog, wxID_OK));
                  });
        if (*c.message)
        {
            EXPECT_EQ(ended, wxID_CANCEL);
            EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
            // Of the two tables, the one that holds the cell is named.
            if (!c.number)
            {
                EXPECT_EQ(LastMessage().rfind("Index 2 Display Ranges, Class 1 Min", 0), 0u)
                    << LastMessage();
            }
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(reports::LoadSeasonClasses(db, 9).defined);
        }
        else
        {
            EXPECT_EQ(ended, wxID_OK);
            EXPECT_EQ(opened.size(), 1u);
            EXPECT_EQ(reports::LoadSeasonClasses(db, 9).min[0], -5.0);
        }
    }
}

// Stored bounds of more than two decimals show whole, so that OK on the grid as it was opened
// stores and counts by the bounds that were stored (50.125, not 50.13).
TEST_F(SeasonDialogs, ClassesLeftAsShownKeepTheirStoredBounds)
{
    reports::SeasonClasses stored;
    for (int k = 0; k < 6; ++k)
    {
        stored.min[k] = 40 + 10 * k;
        stored.max[k] = 50 + 10 * k;
    }
    stored.max[0] = stored.min[1] = 50.125;
    stored.defined = true;
    reports::StoreSeasonClasses(db, 1, stored);
    CPProbDialog dialog(nullptr, db, *workingSet);
    wxTheApp->CallAfter(
        [&]
        {
            EXPECT_TRUE(wxtest::ChooseEntry(dialog.List(), "Temperature"));
            EXPECT_EQ(dialog.Grid()->GetCellValue(0, 2), "50.125");
            EXPECT_EQ(dialog.Grid()->GetCellValue(1, 2), "60.00");
            EXPECT_TRUE(wxtest::Click(&dialog, wxID_OK));
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    const reports::SeasonClasses after = reports::LoadSeasonClasses(db, 1);
    EXPECT_EQ(after.max, stored.max);
    EXPECT_EQ(after.min, stored.min);
}

TEST_F(SeasonDialogs, SeverityFormsAndTheirChecks)
{
    CSeverityDialog list(nullptr, db, *workingSet, false);
    EXPECT_EQ(list.GetTitle(), "Seasonal Severity List");
    CSeverityDialog summary(nullptr, db, *workingSet, true);
    EXPECT_EQ(summary.GetTitle(), "Generate Seasonal Severity Summary");
    EXPECT_EQ(summary.Percentile()->GetValue(), 1);
    EXPECT_FALSE(summary.RunOK());
    EXPECT_EQ(LastMessage(), "ERROR: You must select an index.");
    Select(summary.List(), "Temperature");
    summary.Percentile()->SetValue(90);
    summary.LessThan()->SetValue(true);
    Screenshot(&summary, "severity_summary");
    EXPECT_TRUE(summary.RunOK());
    EXPECT_EQ(opened.back().title, "TEST01 - Temperature - Severity Summary");
    EXPECT_NE(reportfixture::ReadAll(opened.back().file)
                  .find("Temperature Values Less Than 90.00th Percentile"),
              std::string::npos);
}

// The critical percentile typed into its box and taken by Enter, without a Tab first, through
// the display as the user types: the report, the saved run and so the batch's replay all take
// the 90 typed, in both forms of the dialog.
TEST_F(SeasonDialogs, PercentileTypedAndEnteredIsThePercentileTheRunSaves)
{
    db.ExecuteSQL("DELETE FROM [cvrOpts]");
    db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
    for (const bool summary : {false, true})
    {
        SCOPED_TRACE(summary ? "summary" : "list");
        wxtest::WhenShown<CSeverityDialog>(
            [&](CSeverityDialog& dialog)
            {
                Select(dialog.List(), "Temperature");
                if (!wxtest::TakeKeyboardOrEnd(dialog))
                    return;
                wxTextCtrl* box = dialog.Percentile()->GetBuddy();
                if (!wxtest::ClickOnScreen(box) || !wxtest::FocusOnceOn(box))
                {
                    dialog.EndModal(wxID_ABORT);
                    return;
                }
                wxUIActionSimulator keys;
                keys.Char(WXK_END);
                for (int i = 0; i < 4; ++i)
                    keys.Char(WXK_BACK);
                keys.Text("90");
                wxtest::SyncDisplay();
                EXPECT_EQ(box->GetValue(), "90");
                keys.Char(WXK_RETURN);
                if (!wxtest::PumpUntil([&] { return !dialog.IsShown(); }, 20000))
                {
                    ADD_FAILURE() << "Enter did not run the report";
                    dialog.EndModal(wxID_ABORT);
                }
            });
        opened.clear();
        seasonui::Severity(nullptr, db, *workingSet, summary);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(reportfixture::ReadAll(opened.back().file)
                      .find("Temperature Values Greater Than 90.00th Percentile"),
                  std::string::npos);
        CStatement saved = db.Prepare(
            "SELECT [Value] FROM [cvrRunOptions] WHERE [Variable] = 'cp' AND [runID] = (SELECT "
            "MAX([runID]) FROM [cvrRunOptions])");
        ASSERT_TRUE(saved.Step());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(saved.get(), 0))),
                  " 90");
    }
}

TEST_F(SeasonDialogs, ListingDialogOrdersTheSelectedVariables)
{
    CListingDialog dialog(nullptr, db, *workingSet);
    EXPECT_EQ(dialog.Selected()->GetCount(), 0u);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_EQ(LastMessage(), "ERROR: Must select at least one variable!");
    dialog.SelectAll();
    EXPECT_EQ(dialog.Available()->GetCount(), 0u);
    ASSERT_EQ(dialog.Selected()->GetCount(), 3u);
    // Temperature, Precipitation, VPD: the last to the top, then one down.
    dialog.Selected()->SetSelection(2);
    dialog.MoveSelected(-2);
    EXPECT_EQ(dialog.Selected()->GetString(0), "Vapor Pressure Deficit (Max)");
    dialog.MoveSelected(1);
    EXPECT_EQ(dialog.Selected()->GetString(1), "Vapor Pressure Deficit (Max)");
    EXPECT_EQ(dialog.Selected()->GetSelection(), 1);
    dialog.Selected()->SetSelection(2);
    dialog.MoveBack(); // Precipitation goes back
    EXPECT_EQ(dialog.Available()->GetString(0), "Precipitation Amount");

    // The export switch is written at each click.
    EXPECT_FALSE(dialog.ExportCheck()->GetValue());
    Screenshot(&dialog, "daily_listing_options");
    EXPECT_TRUE(dialog.RunOK());
    std::string order;
    db.QueryScalar("SELECT group_concat([VarID] || ':' || [Daily List]) FROM (SELECT * FROM "
                   "[cvrClimateOptions] ORDER BY [VarID])",
                   order);
    EXPECT_EQ(order, "1:1,9:0,38:2");
    // The next dialog starts from the listing's order.
    CListingDialog again(nullptr, db, *workingSet);
    ASSERT_EQ(again.Selected()->GetCount(), 2u);
    EXPECT_EQ(again.Selected()->GetString(1), "Vapor Pressure Deficit (Max)");
}

} // namespace
