// The projections window on a small database: Add Day, Calculate, Remove Last Day and the
// "Reports && Graphs" button's state, the options dialog's percent display and OK, the output
// picker's refusal, and Close removing the run's state file.
#include "gui/CNumSpinCtrl.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "projections/Projection.h"
#include "projections/ui/ForecastDialog.h"
#include "projections/ui/ForecastGraphsDialog.h"
#include "projections/ui/ForecastOptionsDialog.h"
#include "tests/engine/clim_fixture.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

using namespace climfixture;

namespace
{
class ProjectionWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        folder = FreshFolder(std::string("projwin_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "window.cvr");
        CreateTables(db);
        ASSERT_TRUE(CreateFxOptsTable(db));
        ASSERT_TRUE(CreateFxVarsTable(db));
        db.ExecuteSQL("INSERT INTO cvrFxVars VALUES (13)"); // ERC shown
        db.ExecuteSQL("INSERT INTO cvrClimateOptions ([Variable Name],[VarID],[OptionType],"
                      "[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
                      "[Data Count]) VALUES ('Energy Release Component',13,1,0,0,0,0,0,0),"
                      "('Burning Index',14,1,0,0,0,0,0,0),('Temperature',1,0,0,0,0,0,0,0)");
        AddStation(db, "400401", "Window Peak", 'B');
        for (int d = 1; d <= 30; ++d)
        {
            Obs o;
            o.temp = 75 + d % 5;
            o.rh = 25;
            o.tmax = 85;
            o.tmin = 55;
            o.rhmax = 60;
            o.rhmin = 20;
            o.ws = 6;
            o.sow = 0;
            o.pptdur = 0;
            o.pptamt = 0.0;
            AddObs(db, "400401", 2019, 6, d, o);
        }
        ClimWorkingSet ws;
        ws.key = "400401";
        ws.startYear = ws.endYear = 2019;
        ws.startMonth = "June";
        ws.endMonth = "August";
        analysis = std::make_shared<CClimAnalysis>(&db);
        analysis->m_bReadFires = false;
        ASSERT_EQ(analysis->Run(projection::RunVariableIds(), ws), kClimDone);
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    std::shared_ptr<CClimAnalysis> analysis;
};
} // namespace

TEST_F(ProjectionWindow, AddCalculateRemoveAndClose)
{
    bool gone = false;
    auto* dialog = new CForecastDialog(nullptr, nullptr, analysis, [&gone] { gone = true; });
    EXPECT_EQ(dialog->StartDate().Format("%Y-%m-%d"), "2019-07-01");
    EXPECT_FALSE(dialog->m_reports->IsEnabled());
    // Only ERC of the outputs shows; the 1978 station hides greenness and season.
    EXPECT_TRUE(dialog->m_output->IsColShown(2));
    EXPECT_FALSE(dialog->m_output->IsColShown(1));
    EXPECT_FALSE(dialog->m_input->IsColShown(projection::kInSeason));

    dialog->OnAddDay();
    dialog->OnAddDay();
    ASSERT_EQ(dialog->m_input->GetNumberRows(), 2);
    EXPECT_EQ(dialog->m_input->GetCellValue(0, 0), "07/01/2019");
    EXPECT_EQ(dialog->m_input->GetCellValue(1, 0), "07/02/2019");
    EXPECT_EQ(dialog->m_input->GetCellValue(0, projection::kInTemp), "75"); // 30 June
    EXPECT_EQ(dialog->m_input->GetCellValue(1, projection::kInPcpAmt), "0.00");
    // A new start date dates the next row from it.
    dialog->SetStartDate(COleDateTime(2019, 7, 10, 0, 0, 0));
    dialog->OnAddDay();
    EXPECT_EQ(dialog->m_input->GetCellValue(2, 0), "07/12/2019");

    // A wind typed as text is refused with a message rather than read as calm, and so is a
    // number with a unit after it, never read from its leading digits; a wind no record could
    // hold is refused with the bounds.
    for (const char* typed : {"abc", "7mph", "-7"})
    {
        headless.services.ClearMessages();
        dialog->m_input->SetCellValue(2, projection::kInWind, typed);
        EXPECT_FALSE(dialog->OnCalculate());
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_NE(headless.services.Messages()[0].text.find(
                      std::string("Row 3: Wind Spd ") +
                      (typed[0] == '-' ? "-7 is outside 0 to 999 mph."
                                       : "\"" + std::string(typed) + "\" is not a number")),
                  std::string::npos)
            << headless.services.Messages()[0].text;
        EXPECT_EQ(dialog->m_output->GetNumberRows(), 0);
    }
    dialog->m_input->SetCellValue(2, projection::kInWind, " 7 ");
    ASSERT_TRUE(dialog->OnCalculate());
    ASSERT_EQ(dialog->m_output->GetNumberRows(), 3);
    EXPECT_TRUE(dialog->m_reports->IsEnabled());
    EXPECT_EQ(dialog->InputRows()[2].Number(projection::kInWind), 7);

    dialog->OnRemoveLastDay();
    EXPECT_TRUE(dialog->m_reports->IsEnabled());
    dialog->OnRemoveLastDay();
    EXPECT_FALSE(dialog->m_reports->IsEnabled()) << "one row left";
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 3) << "the outputs stay";

    // A bad date stops Calculate with a message; the outputs stay.
    dialog->m_input->SetCellValue(0, 0, "13/45/2019");
    EXPECT_FALSE(dialog->OnCalculate());
    ASSERT_EQ(headless.services.Messages().size(), 2u);
    EXPECT_EQ(headless.services.Messages()[1].text,
              "Date of row 1: \"13/45/2019\" is not a date. Enter the date as MM/DD/YYYY, for "
              "example 03/21/2019.");

    ASSERT_TRUE(std::filesystem::exists(folder / "400401.nfd"));
    dialog->CloseWindow();
    wxtest::Flush();
    EXPECT_TRUE(gone);
    EXPECT_FALSE(std::filesystem::exists(folder / "400401.nfd"));
}

// The start date and the dates of the input rows are read by the date rule as the user typed
// them: a text that is no date is refused with a message naming the field, and nothing is added
// or calculated from it; the start date keeps what was typed (it never goes back to an earlier
// date unseen).
TEST_F(ProjectionWindow, TypedDatesThatAreNoDatesAreRefusedByName)
{
    auto* dialog = new CForecastDialog(nullptr, nullptr, analysis, [] {});
    dialog->Show();
    for (const char* typed : {"13/45/1994", "02/30/1995", "abc", "7/1/19", ""})
    {
        SCOPED_TRACE(typed);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::TypeInto(dialog, CForecastDialog::IDC_START_DATE, typed));
        ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        const std::string message = headless.services.Messages()[0].text;
        EXPECT_EQ(message.rfind("Start Date", 0), 0u) << message;
        EXPECT_NE(message.find("MM/DD/YYYY"), std::string::npos) << message;
        EXPECT_EQ(dialog->m_input->GetNumberRows(), 0);
        EXPECT_EQ(wxtest::EditOf(dialog, CForecastDialog::IDC_START_DATE)->GetValue(), typed);
    }
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::TypeInto(dialog, CForecastDialog::IDC_START_DATE, " 2/29/2020 "));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    EXPECT_TRUE(headless.services.Messages().empty());
    ASSERT_EQ(dialog->m_input->GetNumberRows(), 2);
    EXPECT_EQ(dialog->m_input->GetCellValue(1, 0), "03/01/2020");

    // A row's date typed through its cell's editor: Calculate names it and calculates nothing.
    ASSERT_TRUE(wxtest::EditCell(dialog->m_input, 1, 0, "02/30/2020"));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_CALCULATE));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "Date of row 2: \"02/30/2020\" is not a date. Enter the date as MM/DD/YYYY, for "
              "example 03/21/2019.");
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 0);
    dialog->CloseWindow();
    wxtest::Flush();
}

// With "Use Historic Daily Percentiles" a day whose period holds no history (the run has June
// 2019 alone) is left empty and named, never filled with 0 weather; Calculate then names the
// empty cell, as it does a Temp emptied through its editor. An output typed as no number is
// refused by name and shows the output again.
TEST_F(ProjectionWindow, EmptyWeatherIsNamedNeverCalculatedAsZero)
{
    auto* dialog = new CForecastDialog(nullptr, nullptr, analysis, [] {});
    dialog->Show();
    dialog->Options().AddType = CProjectionOptions::kHistoricPercentiles;
    ASSERT_TRUE(wxtest::TypeInto(dialog, CForecastDialog::IDC_START_DATE, "06/29/2019"));
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(dialog->m_input->GetCellValue(1, projection::kInRH), "25");
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_ADD_DAY));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "No history for 07/01/2019: the climatology run holds no values of its period for "
              "Temp, MaxTmp, MinTmp, RH, MaxRH, MinRH, Wind Spd, so those cells are left empty. "
              "Type the day's weather before Calculate.");
    for (int c = projection::kInTemp; c <= projection::kInWind; ++c)
        EXPECT_EQ(dialog->m_input->GetCellValue(2, c), "") << projection::InputColumnHeading(c);

    const auto calculateSays = [&](const std::string& message)
    {
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_CALCULATE));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, message);
        EXPECT_EQ(dialog->m_output->GetNumberRows(), 0);
    };
    calculateSays("Row 3 (07/01/2019): Temp is empty. Type a number (-130 to 140 F).");
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_REMOVE_DAY));
    ASSERT_TRUE(wxtest::EditCell(dialog->m_input, 0, projection::kInTemp, "  "));
    calculateSays("Row 1 (06/29/2019): Temp is empty. Type a number (-130 to 140 F).");
    ASSERT_TRUE(wxtest::EditCell(dialog->m_input, 0, projection::kInTemp, "80"));
    // Empty precipitation is no rain.
    ASSERT_TRUE(wxtest::EditCell(dialog->m_input, 0, projection::kInPcpAmt, ""));
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::Click(dialog, CForecastDialog::IDC_CALCULATE));
    EXPECT_TRUE(headless.services.Messages().empty());
    ASSERT_EQ(dialog->m_output->GetNumberRows(), 2);

    const wxString erc = dialog->m_output->GetCellValue(0, 2);
    const double stored = dialog->OutputRows()[0].values[1];
    for (const char* typed : {"1,5", "12abc", ""})
    {
        SCOPED_TRACE(typed);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::EditCell(dialog->m_output, 0, 2, typed));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text,
                  *typed ? "ERC of output row 1: \"" + std::string(typed) +
                               "\" is not a number. Type a number."
                         : std::string("ERC of output row 1 is empty. Type a number."));
        EXPECT_EQ(dialog->m_output->GetCellValue(0, 2), erc);
        EXPECT_EQ(dialog->OutputRows()[0].values[1], stored);
    }
    ASSERT_TRUE(wxtest::EditCell(dialog->m_output, 0, 2, " 42 "));
    EXPECT_EQ(dialog->OutputRows()[0].values[1], 42);
    dialog->CloseWindow();
    wxtest::Flush();
}

// Without an output column chosen (a new database has none) Calculate says so and shows no
// table of dates alone; once a column is chosen it calculates. Taken away again after a
// Calculate, Reports && Graphs says so too and opens nothing.
TEST_F(ProjectionWindow, NoOutputColumnGivesAMessageAndNoTableOfDates)
{
    db.ExecuteSQL("DELETE FROM cvrFxVars");
    auto* dialog = new CForecastDialog(nullptr, nullptr, analysis, [] {});
    dialog->OnAddDay();
    EXPECT_FALSE(dialog->OnCalculate());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: No output columns are chosen.\nChoose the outputs to calculate under "
              "Options >>>, Output Columns.");
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 0);
    EXPECT_FALSE(dialog->m_reports->IsEnabled());

    dialog->Options().m_varIDs = {13};
    dialog->ApplyOutputColumns();
    ASSERT_TRUE(dialog->OnCalculate());
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 1);

    headless.services.ClearMessages();
    dialog->Options().m_varIDs.clear();
    dialog->ApplyOutputColumns();
    // The output picker would be answered with Cancel before it shows.
    struct PickerHook : wxModalDialogHook
    {
        PickerHook() { Register(); }
        ~PickerHook() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            if (!dynamic_cast<CForcastGraphsDialog*>(dialog))
                return wxID_NONE;
            shown = true;
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
        bool shown = false;
    } picker;
    dialog->OnReportsAndGraphs();
    EXPECT_FALSE(picker.shown);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text.rfind("ERROR: No output columns are chosen.", 0),
              0u);
    dialog->CloseWindow();
    wxtest::Flush();
}

// A SIG member without observations has no state: Calculate, pressed as the button does it,
// projects the other member and says once which member it left out.
TEST_F(ProjectionWindow, CalculateNamesTheSigMemberLeftOut)
{
    AddStation(db, "400402", "Dry Gauge", 'B');
    AddMember(db, "Pair", "400401", 1.0);
    AddMember(db, "Pair", "400402", 1.0);
    ClimWorkingSet ws;
    ws.key = "SIG - Pair";
    ws.startYear = ws.endYear = 2019;
    ws.startMonth = "June";
    ws.endMonth = "August";
    auto sig = std::make_shared<CClimAnalysis>(&db);
    sig->m_bReadFires = false;
    ASSERT_EQ(sig->Run(projection::RunVariableIds(), ws), kClimDone);
    auto* dialog = new CForecastDialog(nullptr, nullptr, sig, [] {});
    dialog->OnAddDay();
    auto press = [dialog]
    {
        wxWindow* button = dialog->FindWindow(CForecastDialog::IDC_CALCULATE);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, CForecastDialog::IDC_CALCULATE);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    };
    press();
    EXPECT_EQ(dialog->m_output->GetNumberRows(), 1);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].icon, platform::Icon::Information);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "Station 400402 is not part of the projection: it has no daily observations in "
              "2019.\nThe projection is the weighted mean of the other members.");
    press();
    EXPECT_EQ(headless.services.Messages().size(), 1u) << "said once";
    dialog->CloseWindow();
    wxtest::Flush();
}

TEST_F(ProjectionWindow, OptionsDialogShowsPercentsAndStoresFractions)
{
    CProjectionOptions options;
    options.Load(db);      // the new database's row: 0.9, 0.1, 0.9, style 1
    options.LineStyle = 7; // no such style
    CForecastOptionsDialog dialog(nullptr, options, &db);
    EXPECT_EQ(dialog.m_temp->GetValue(), 90);
    EXPECT_EQ(dialog.m_rh->GetValue(), 10);
    // Rule 0 takes no percentiles: the arrows are off, the box still takes typing.
    EXPECT_TRUE(dialog.m_temp->GetBuddy()->IsEnabled());
    EXPECT_FALSE(dialog.m_temp->GetSpinButton()->IsEnabled()) << "rule 0 takes no percentiles";
    EXPECT_EQ(dialog.m_style->GetStringSelection(), "Solid");
    ASSERT_EQ(dialog.m_outputs->GetCount(), 2u); // the fire-danger outputs only
    EXPECT_TRUE(dialog.m_outputs->IsSelected(0));
    EXPECT_EQ(CForecastOptionsDialog::PercentOf(90.0), 100);

    dialog.m_rules[2]->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, CForecastOptionsDialog::IDC_HISTORIC);
    radio.SetEventObject(dialog.m_rules[2]);
    dialog.m_rules[2]->GetEventHandler()->ProcessEvent(radio);
    EXPECT_TRUE(dialog.m_temp->GetSpinButton()->IsEnabled());
    dialog.m_wind->SetValue(75);
    dialog.m_outputs->SetSelection(1);
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(options.AddType, 2);
    EXPECT_DOUBLE_EQ(options.WindPct, 0.75);
    EXPECT_DOUBLE_EQ(options.TempPct, 0.90);
    EXPECT_EQ(options.LineStyle, 7) << "a style the list cannot show is kept unless one is chosen";
    EXPECT_EQ(options.m_varIDs, (std::vector<std::int32_t>{13, 14}));
}

TEST_F(ProjectionWindow, PickerRefusesNothingChosen)
{
    CForcastGraphsDialog picker(nullptr, {{"ERC", 13}, {"BI", 14}});
    EXPECT_FALSE(picker.Accept());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: At least one graph variable or\nGenerate Report must be selected.");
    picker.MoveItems(true, true);
    picker.m_selected->SetSelection(0);
    picker.MoveItems(false, false); // ERC back
    ASSERT_TRUE(picker.Accept());
    EXPECT_EQ(picker.m_ids, std::vector<int>{13}); // BI's id
}
