// The per-station option dialogs as windows: what they show of their rows, that a refused value
// keeps the dialog open and the row unchanged, and that OK stores what the controls hold.
// Messages go to the headless services, so no message box waits for a click.
//
// With CORVATH_SCREENSHOT_DIR set, the custom initialisation list, the thresholds dialog and the
// live-fuel-index sheet are also photographed there (import -window root) while they are open.
#include "engine/StationOptions.h"
#include "engine/ui/CustomInitsDialog.h"
#include "engine/ui/LFIPropertySheet.h"
#include "engine/ui/SowDialogs.h"
#include "engine/ui/StationOptionCommands.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "tests/engine/station_options_fixture.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>

using stationfixture::Scalar;

namespace
{
// With CORVATH_SCREENSHOT_DIR set, a picture of the whole virtual screen.
void Screenshot(wxWindow* window, const std::string& name)
{
    if (std::getenv("CORVATH_SCREENSHOT_DIR") == nullptr)
        return;
    window->Raise();
    wxtest::ShootDisplay("CORVATH_SCREENSHOT_DIR", name);
}

// Runs the check on the dialog once it is up and modal, then ends the dialog if the check
// has not ended it.
template <class Dialog> void WhenOpen(std::function<void(Dialog&)> check)
{
    wxTheApp->CallAfter(
        [check]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Dialog*>(w))
                {
                    check(*dialog);
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                    return;
                }
            ADD_FAILURE() << "no dialog open";
        });
}

void Click(wxWindow* parent, int id)
{
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class StationOptionDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        folder = climfixture::FreshFolder(
            std::string("stationopts_ui_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "options.cvr");
        stationfixture::CreateOptionTables(db);
        climfixture::AddStation(db, "041203", "Ridge");
    }
    const std::vector<platform::RecordedMessage>& Messages() const
    {
        return headless.services.Messages();
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
};
} // namespace

TEST_F(StationOptionDialogs, ThresholdsRefuseThenStore)
{
    CSowThresholdsSet set(&db);
    OpenSowThresholdsRow(set, "041203");
    const std::string before = Scalar(db, "SELECT [PCNT_Clear] FROM [cvrSowThresholds]");
    WhenOpen<CSowThresholdsDlg>(
        [&](CSowThresholdsDlg& dialog)
        {
            EXPECT_EQ(dialog.GetTitle(), "SOW and Wet Flag Thresholds");
            Screenshot(&dialog, "sow_thresholds");
            // Clear and scattered both 75: refused, the dialog stays open.
            dialog.Edit(0)->SetValue("75");
            dialog.Edit(1)->SetValue("75");
            Click(&dialog, wxID_OK);
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].text, "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must "
                                          "be in descending order.");
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_EQ(Scalar(db, "SELECT [PCNT_Clear] FROM [cvrSowThresholds]"), before);
            // A valid set, with an amount typed above the arrows' 20.00.
            dialog.Edit(0)->SetValue("95");
            dialog.Edit(9)->SetValue("25.50");
            Click(&dialog, wxID_OK);
            EXPECT_EQ(Messages().size(), 1u);
        });
    CSowThresholdsDlg dialog(nullptr, &set);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_NE(before, "95");
    EXPECT_EQ(Scalar(db, "SELECT [PCNT_Clear] || ',' || [PCNT_Scattered] || ',' || "
                         "[24HR_AMT_WetFlag] FROM [cvrSowThresholds]"),
              "95,75,25.5");
}

// An unknown code shows as the first button (which the runs read it as) and stays stored until
// the user chooses a button of its group.
TEST_F(StationOptionDialogs, UsageOfAnUnknownCodeIsKeptUntilAButtonIsChosen)
{
    db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('041203', 7, 2)");
    CSowOptionsSet set(&db);
    OpenSowOptionsRow(set, "041203");
    WhenOpen<CSowWetFlagOptionsDlg>(
        [&](CSowWetFlagOptionsDlg& dialog)
        {
            EXPECT_TRUE(dialog.Button(0, 0)->GetValue());
            EXPECT_TRUE(dialog.Button(1, 2)->GetValue());
            EXPECT_EQ(dialog.Button(1, 2)->GetLabel(), "Never use SR_WetFlag");
            Click(&dialog, wxID_OK);
        });
    {
        CSowWetFlagOptionsDlg dialog(nullptr, &set);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(Scalar(db, "SELECT [SOW_Usage] || ',' || [WetFlag_Usage] FROM [cvrSowOptions]"),
              "7,2");
    WhenOpen<CSowWetFlagOptionsDlg>(
        [&](CSowWetFlagOptionsDlg& dialog)
        {
            wxRadioButton* second = dialog.Button(0, 1);
            second->SetValue(true);
            wxCommandEvent choose(wxEVT_RADIOBUTTON, second->GetId());
            choose.SetEventObject(second);
            second->ProcessWindowEvent(choose);
            Click(&dialog, wxID_OK);
        });
    {
        CSowWetFlagOptionsDlg dialog(nullptr, &set);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(Scalar(db, "SELECT [SOW_Usage] || ',' || [WetFlag_Usage] FROM [cvrSowOptions]"),
              "1,2");
}

TEST_F(StationOptionDialogs, CustomInitListGridAndSwitch)
{
    CustomInitValues v = CustomInitDefaults(db, "041203", COleDateTime(2026, 1, 1, 0, 0, 0));
    ASSERT_EQ(CreateCustomInits(db, "041203", 1998, 2000, 2026, v, true), "");
    ASSERT_EQ(CreateCustomInits(db, "999999", 1998, 1998, 2026, v, true), "");
    CCustomInitSet set(&db);
    set.m_strFilter = CustomInitStationFilter("041203");
    set.m_strSort = "[Year]";
    set.Open();
    WhenOpen<CCustomInitsDialog>(
        [&](CCustomInitsDialog& dialog)
        {
            CustomInitsCUG* grid = dialog.Grid();
            EXPECT_TRUE(dialog.Switch()->GetValue());
            ASSERT_EQ(grid->GetNumberRows(), 3);
            EXPECT_EQ(grid->GetColLabelValue(5), "CFDRS Start Day");
            EXPECT_EQ(grid->GetCellValue(0, 0), "1998");
            EXPECT_EQ(grid->GetCellValue(2, 0), "2000");
            EXPECT_EQ(grid->GetCellValue(1, 1), "4/15");
            EXPECT_EQ(grid->GetCellValue(1, 2), "100");
            Screenshot(&dialog, "custom_inits");

            // A KBDI of 850 is refused when its edit ends; 300 is stored.
            grid->SetGridCursor(1, kInitColStartKBDI);
            wxGridEvent changing(grid->GetId(), wxEVT_GRID_CELL_CHANGING, grid, 1,
                                 kInitColStartKBDI);
            changing.SetString("850");
            grid->GetEventHandler()->ProcessEvent(changing);
            EXPECT_FALSE(changing.IsAllowed());
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, "Error: KBDI must be between 0 and 800");
            wxtest::Flush();
            if (grid->IsCellEditControlEnabled())
            {
                wxGridCellEditor* editor = grid->GetCellEditor(1, kInitColStartKBDI);
                if (auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl()))
                {
                    EXPECT_EQ(text->GetValue(), "100");
                }
                editor->DecRef();
                grid->DisableCellEditControl();
            }
            grid->SetCellValue(1, kInitColStartKBDI, "300");
            EXPECT_EQ(Scalar(db, "SELECT [StartKBDI] FROM [cvrInit] WHERE [Year]=1999 AND "
                                 "[SIG_Station]='041203'"),
                      "300");

            // A date typed or picked as "%m/%d" is stored in the row's year.
            grid->SetCellValue(0, kInitColGreenup, "05/02");
            EXPECT_EQ(Scalar(db, "SELECT [GreenJulian] FROM [cvrInit] WHERE [Year]=1998 AND "
                                 "[SIG_Station]='041203'"),
                      "1998-05-02 00:00:00");
            EXPECT_EQ(grid->GetCellValue(0, kInitColGreenup), "5/2");

            // Tab from Start1000 passes the separator; Shift+Tab from the first column goes
            // to the previous row's last.
            auto tab = [grid](bool shift)
            {
                wxKeyboardState keys(false, shift);
                wxGridEvent event(grid->GetId(), wxEVT_GRID_TABBING, grid, grid->GetGridCursorRow(),
                                  grid->GetGridCursorCol(), -1, -1, true, keys);
                grid->GetEventHandler()->ProcessEvent(event);
            };
            grid->SetGridCursor(0, kInitColStart1000);
            tab(false);
            EXPECT_EQ(grid->GetGridCursorCol(), kInitColStartUpDay);
            grid->SetGridCursor(1, kInitColYear);
            tab(true);
            EXPECT_EQ(grid->GetGridCursorRow(), 0);
            EXPECT_EQ(grid->GetGridCursorCol(), kInitColDC);

            // Switch off, then Close: every row of this station disabled, the other kept.
            dialog.Switch()->SetValue(false);
            wxCommandEvent toggled(wxEVT_CHECKBOX, 1505);
            toggled.SetEventObject(dialog.Switch());
            dialog.Switch()->GetEventHandler()->ProcessEvent(toggled);
            EXPECT_EQ(grid->GetNumberRows(), 3);
            Click(&dialog, wxID_OK);
        });
    {
        CCustomInitsDialog dialog(nullptr, "041203", &set);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM [cvrInit] WHERE [Enabled]<>0"), "1");
    EXPECT_EQ(Scalar(db, "SELECT [SIG_Station] FROM [cvrInit] WHERE [Enabled]<>0"), "999999");
}

TEST_F(StationOptionDialogs, LFISheetRefusesZeroMaxGSI)
{
    WhenOpen<CLFIPropertySheet>(
        [&](CLFIPropertySheet& sheet)
        {
            EXPECT_EQ(sheet.GetTitle(), "LFI Options");
            EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 3u);
            Screenshot(&sheet, "lfi_sheet");
            sheet.GetBookCtrl()->SetSelection(1);
            wxtest::Flush();
            CLFIPage* herb = sheet.Page(1);
            herb->Spin(6)->GetBuddy()->SetValue("0.00");
            herb->Spin(8)->GetBuddy()->SetValue("200.0");
            Click(&sheet, wxID_OK);
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, "Error: Max GSI (for scaling) must be > 0.0");
            EXPECT_TRUE(sheet.IsModal());
            EXPECT_EQ(Scalar(db, "SELECT [HerbMaxGSI] || ',' || [HerbMax] FROM [cvrLFI] WHERE "
                                 "[SIG_Station]='041203'"),
                      "1.0,250.0");
            // Text that is not a number, and a minimum above its maximum, are refused with
            // the field's message and nothing is stored.
            herb->Spin(6)->GetBuddy()->SetValue("0.75");
            herb->Spin(1)->GetBuddy()->SetValue("4x");
            Click(&sheet, wxID_OK);
            EXPECT_EQ(Messages().back().text, "Temp Min Index Max (C): \"4x\" is not a number. "
                                              "Enter a number from -50 to 200.");
            herb->Spin(1)->GetBuddy()->SetValue("5.0");
            herb->Spin(9)->GetBuddy()->SetValue("220.0");
            Click(&sheet, wxID_OK);
            EXPECT_EQ(Messages().back().text, "Error: Min Herb FM must not be above Max Herb FM");
            EXPECT_TRUE(sheet.IsModal());
            EXPECT_EQ(Scalar(db, "SELECT [HerbMaxGSI] || ',' || [HerbMax] FROM [cvrLFI] WHERE "
                                 "[SIG_Station]='041203'"),
                      "1.0,250.0");
            herb->Spin(9)->GetBuddy()->SetValue("30.0");
            Click(&sheet, wxID_OK);
        });
    CLFIPropertySheet sheet("LFI Options", nullptr, &db, "041203");
    EXPECT_EQ(sheet.ShowModal(), wxID_OK);
    EXPECT_EQ(Scalar(db, "SELECT [HerbMaxGSI] || ',' || [HerbMax] FROM [cvrLFI] WHERE "
                         "[SIG_Station]='041203'"),
              "0.75,200.0");
}

TEST_F(StationOptionDialogs, CustomInitsOpenForEveryStationIdAndNotForASIG)
{
    // "000000" and an id with a letter are stations like any other (they were once refused as
    // ids that do not read as a positive number); only a SIG is refused.
    for (const char* id : {"000000", "A12345", "041203"})
    {
        bool seen = false;
        WhenOpen<CCustomInitsDialog>(
            [&](CCustomInitsDialog& dialog)
            {
                seen = true;
                auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(1506));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->GetLabel(), wxString("Custom Inits for Station: ") + id);
            });
        stationopts::CustomYearlyInits(nullptr, db, id);
        EXPECT_TRUE(seen) << id;
    }
    EXPECT_TRUE(Messages().empty());
    stationopts::CustomYearlyInits(nullptr, db, "SIG - North");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, kCustomInitSigMessage);
}
