// The percentile weather dialogs under a virtual display, on the demo station TANBARK: the
// variable picker, the class controls (a refused breakpoint shows the one in force again), the
// two calculations and the report written by Done (3).
//
// With CORVATH_SCREENSHOT_DIR set, the dialog and the report window are photographed there.
#include "tests/support/modal_steps.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/MainFrame.h"
#include "app/PercentileWeatherDialog.h"
#include "app/RichDoc.h"
#include "app/TextReport.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/textctrl.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

void Screenshot(const std::string& name)
{
    wxtest::ShootDisplay("CORVATH_SCREENSHOT_DIR", name);
}

class PercentileWeatherWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
        if (!fs::exists(demo))
            GTEST_SKIP() << "the demo database has not been built";
        dir = fs::temp_directory_path() / ("corvath_pctwx_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(demo, dir / "Demo.cvr");
        corvath::AppState().m_strDatabaseFolder = dir;
        db.Open(dir / "Demo.cvr");
        db.ExecuteSQL("UPDATE [cvrDescription] SET [SIG/Station] = '045421', [StartYear] = 1990, "
                      "[EndYear] = 2019, [StartMonth] = 'June', [EndMonth] = 'October', "
                      "[StartDay] = 1, [EndDay] = 31");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        if (auto* app = dynamic_cast<CCorvathApp*>(wxTheApp); app && CMainFrame::Get())
        {
            manager = app->GetDocManager();
        }
        else
        {
            manager = new wxDocManager;
            RegisterTextReportTemplate(manager);
            frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath",
                                            wxDefaultPosition, wxSize(1200, 900));
            previousTop = wxTheApp->GetTopWindow();
            wxTheApp->SetTopWindow(frame);
            frame->Show();
        }
    }

    void TearDown() override
    {
        if (!manager)
            return;
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (dynamic_cast<CRichDoc*>(doc))
            {
                doc->Modify(false);
                manager->CloseDocument(doc, true);
            }
        wxtest::Flush();
        if (frame)
        {
            frame->Destroy();
            wxtest::Flush();
            delete manager;
            wxTheApp->SetTopWindow(previousTop);
        }
        workingSet.reset();
        db.Close();
        fs::remove_all(dir);
    }

    std::string LastMessage() const
    {
        const auto& m = headless.services.Messages();
        return m.empty() ? std::string() : m.back().text;
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
    wxWindow* previousTop = nullptr;
};

TEST_F(PercentileWeatherWindows, PickerOffersTheFiveIndicesAndNeedsAChoice)
{
    corvath::AppState().m_nPctWxVarID = 1; // none of the five: nothing preselected
    CWendoVarDialog picker(nullptr);
    // Its title "Percentile Weather Analysis Variable", wider than its list, is not cut.
    EXPECT_GE(picker.GetSize().GetWidth(), picker.TitleBarWidth());
    ASSERT_EQ(picker.List()->GetCount(), 5u);
    EXPECT_EQ(picker.List()->GetString(0), "Ignition Component");
    EXPECT_EQ(picker.List()->GetString(4), "Keetch-Byram Drought Index");
    EXPECT_EQ(picker.List()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(picker.RunOK());
    EXPECT_EQ(LastMessage(), "A variable type must be selected!");
    picker.List()->SetSelection(2);
    ASSERT_TRUE(picker.RunOK());
    EXPECT_EQ(picker.m_nVarID, 13);
    EXPECT_EQ(corvath::AppState().m_nPctWxVarID, 13);
    CWendoVarDialog again(nullptr);
    EXPECT_EQ(again.List()->GetStringSelection(), "Energy Release Component");
}

TEST_F(PercentileWeatherWindows, DemoStationClassesIndicesAndReport)
{
    auto data = std::make_unique<reports::PercentileWeatherData>();
    ASSERT_EQ(reports::LoadPercentileWeather(db, ClimWorkingSet::FromRow(*workingSet), 13,
                                             corvath::AppState().m_Vornex, *data),
              reports::PercentileLoad::Loaded);
    CWendoDialog dialog(nullptr, ClimWorkingSet::FromRow(*workingSet), std::move(data));
    EXPECT_EQ(dialog.GetTitle().utf8_string(),
              "045421 - Percentile Weather for WENDO: ERC - Model: 7B3AE2");
    EXPECT_FALSE(dialog.IndexesButton()->IsEnabled());
    EXPECT_EQ(dialog.Breakpoint(0)->GetValue(), "15");

    // The south-west and west winds of a summer afternoon.
    for (int d : {reports::SW, reports::W})
    {
        dialog.DirectionBox(d)->SetValue(true);
        dialog.OnWindDirection(d);
    }
    EXPECT_TRUE(dialog.IndexesButton()->IsEnabled());
    const auto& classes = dialog.Classes();
    EXPECT_GT(classes.WindDays(), 1000);
    EXPECT_NE(dialog.FrequencyBox()->GetValue().Find("ERC Frequency Distribution"), wxNOT_FOUND);
    // Hotter classes have higher mid-points.
    EXPECT_LT(classes.MidFrom(0), classes.MidFrom(1));
    EXPECT_LT(classes.MidFrom(1), classes.MidFrom(3));

    // A Low of 95 is refused; the edit shows 15 again and the classes stay.
    const int moderateMid = classes.MidFrom(1);
    dialog.Breakpoint(0)->ChangeValue("95");
    dialog.OnBreakpointEdited(0);
    EXPECT_EQ(LastMessage(), "ERROR: Value out of range for LOW.");
    EXPECT_EQ(dialog.Breakpoint(0)->GetValue(), "15");
    EXPECT_EQ(classes.LowBreak(), 15);
    EXPECT_EQ(classes.MidFrom(1), moderateMid);

    dialog.OnCalculateAverages();
    // Drier fuels in the higher classes.
    EXPECT_GT(classes.AverageOf(0, reports::PercentileClasses::FM100),
              classes.AverageOf(3, reports::PercentileClasses::FM100));
    EXPECT_EQ(dialog.Average(3, reports::PercentileClasses::FM1)->GetBuddy()->GetValue(),
              wxString::Format("%.2f", classes.AverageOf(3, reports::PercentileClasses::FM1)));
    dialog.OnCalculateIndexes();
    // The ERC recomputed from a class's averages lies near the class's own mid-point.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(classes.CalculatedERC(c), classes.MidFrom(c), 20) << c;

    // Every class value fits its edit: an index mid-point of three digits (an SC of 156, a KBDI
    // of 650) and a day count of four.
    dialog.Layout();
    auto fits = [](wxTextCtrl* edit, const char* value)
    { return edit->GetSize().x >= edit->GetSizeFromTextSize(edit->GetTextExtent(value).x).x; };
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_TRUE(fits(dialog.MidPoint(c, false), "156")) << c;
        EXPECT_TRUE(fits(dialog.MidPoint(c, true), "650")) << c;
        EXPECT_TRUE(fits(dialog.Observations(c), "4380")) << c;
    }

    if (std::getenv("CORVATH_SCREENSHOT_DIR"))
    {
        dialog.Show();
        Screenshot("percentile_weather_dialog");
        dialog.Hide();
    }

    const std::string path = dialog.WriteReport();
    ASSERT_FALSE(path.empty());
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), classes.FormatReport(ClimWorkingSet::FromRow(*workingSet)));
    EXPECT_NE(text.str().find("Wind Directions: SW, W\n"), std::string::npos);
    Screenshot("percentile_weather_report");
}

// A class without observations shows no averages and no indices. Right after opening no class
// has any; a new Low breakpoint makes Calculate (2) available all the same, and pressing it
// leaves every field empty, where the library run on zero moistures and wind would show an SC
// and ERC. The report leaves those columns blank too.
TEST_F(PercentileWeatherWindows, ClassesWithoutObservationsShowNothing)
{
    auto data = std::make_unique<reports::PercentileWeatherData>();
    ASSERT_EQ(reports::LoadPercentileWeather(db, ClimWorkingSet::FromRow(*workingSet), 13,
                                             corvath::AppState().m_Vornex, *data),
              reports::PercentileLoad::Loaded);
    CWendoDialog dialog(nullptr, ClimWorkingSet::FromRow(*workingSet), std::move(data));
    dialog.Breakpoint(0)->ChangeValue("20");
    dialog.OnBreakpointEdited(0);
    ASSERT_TRUE(dialog.IndexesButton()->IsEnabled());
    wxCommandEvent press(wxEVT_BUTTON, dialog.IndexesButton()->GetId());
    press.SetEventObject(dialog.IndexesButton());
    dialog.IndexesButton()->GetEventHandler()->ProcessEvent(press);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(dialog.Observations(c)->GetValue(), "0") << c;
        EXPECT_EQ(dialog.CalculatedSC(c)->GetValue(), "") << c;
        EXPECT_EQ(dialog.CalculatedERC(c)->GetValue(), "") << c;
        for (int a = 0; a < reports::PercentileClasses::AverageCount; ++a)
        {
            EXPECT_EQ(dialog.Average(c, a)->GetBuddy()->GetValue(), "") << c << " " << a;
            EXPECT_FALSE(dialog.Average(c, a)->IsEnabled()) << c << " " << a;
        }
    }
    if (std::getenv("CORVATH_SCREENSHOT_DIR"))
    {
        dialog.Show();
        Screenshot("percentile_weather_empty_classes");
        dialog.Hide();
    }
    const std::string text = dialog.Classes().FormatReport(ClimWorkingSet::FromRow(*workingSet));
    EXPECT_NE(text.find("     Calculated Spread Comp.\n              Calculated ERC\n\n"
                        "Fuel Moistures\n        1 Hour Fuel Moisture\n"),
              std::string::npos)
        << text;

    // With the south-west winds every class has days again, and shows its values.
    dialog.DirectionBox(reports::SW)->SetValue(true);
    dialog.OnWindDirection(reports::SW);
    dialog.IndexesButton()->GetEventHandler()->ProcessEvent(press);
    int shown = 0;
    for (int c = 0; c < 4; ++c)
        if (dialog.Classes().HasObservations(c))
        {
            EXPECT_NE(dialog.CalculatedERC(c)->GetValue(), "") << c;
            EXPECT_TRUE(dialog.Average(c, 0)->IsEnabled()) << c;
            ++shown;
        }
    EXPECT_GT(shown, 0);
}

// The command as the menu runs it: the picker, the recorded run (its option filed under the
// run's own id), the pass and the dialog, answered here as a user would.
TEST_F(PercentileWeatherWindows, CommandRecordsTheRunAndOpensTheReport)
{
    db.ExecuteSQL("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
    int pickers = 0, dialogs = 0;
    wxtest::ModalSteps steps;
    steps.On<CWendoVarDialog>(
        [&](CWendoVarDialog& picker)
        {
            picker.List()->SetStringSelection("Burning Index");
            ++pickers;
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            picker.ProcessWindowEvent(ok);
        });
    steps.On<CWendoDialog>(
        [&](CWendoDialog& dialog)
        {
            ++dialogs;
            dialog.DirectionBox(reports::S)->SetValue(true);
            dialog.OnWindDirection(reports::S);
            wxCommandEvent done(wxEVT_BUTTON, wxID_OK);
            dialog.ProcessWindowEvent(done);
        });
    RunPercentileWeather(nullptr, db, *workingSet);
    EXPECT_EQ(steps.Waiting(), 0u);
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(corvath::AppState().m_nPctWxVarID, 14);

    CStatement run =
        db.Prepare("SELECT [runID],[Description] FROM [cvrRuns] ORDER BY [runID] DESC");
    ASSERT_TRUE(run.Step());
    const long runID = sqlite3_column_int(run.get(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(run.get(), 1))),
              "Percentile Weather: Burning Index");
    CStatement option =
        db.Prepare("SELECT [runID],[row],[Value] FROM [cvrRunOptions] WHERE [reportID] = 13 AND "
                   "[Variable] = 'varID'");
    ASSERT_TRUE(option.Step());
    EXPECT_EQ(sqlite3_column_int(option.get(), 0), runID);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(option.get(), 2))),
              "14");

    // The report window shows the BI classes of the south winds.
    CRichDoc* report = nullptr;
    for (wxDocument* doc : manager->GetDocumentsVector())
        if (auto* rich = dynamic_cast<CRichDoc*>(doc))
            report = rich;
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->Text().find("Variable: BI\n"), std::string::npos) << report->Text();
    EXPECT_NE(report->Text().find("Wind Directions: S\n"), std::string::npos);
}

} // namespace
