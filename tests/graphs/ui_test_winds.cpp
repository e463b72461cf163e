// The winds report's windows on the demo database: the options dialog runs the report for the
// WA RAWS stations and opens one rose window per chosen period with its report windows;
// a rose window paints, saves its 800 x 600 image and keeps its data; the fire-risk export's
// dialog starts on the working set and refuses reversed years.
#include "db/WorkingSet.h"
#include "exchange/ui/FireRiskExportDialog.h"
#include "graphs/ui/WindRoseDialog.h"
#include "graphs/ui/WindRoseWindow.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DrawingOutput.h"
#include "platform/Headless.h"
#include "reports/SeasonReport.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{

// Each test gets a fresh fixture: a private copy of the demo database, a working set over it, and
// a document manager with its MDI parent frame. Report windows are diverted to a recording
// callback, so only the rose windows really open.
class WindsWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        // Without the handlers wxImage could not read back the PNG that the rose test saves.
        wxInitAllImageHandlers();
        // The process id keeps simultaneous runs apart. Tests within one process share the path,
        // so whatever an earlier one left is removed before the copy.
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_ui_winds_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" /
                                       "Corvath Demo.cvr",
                                   folder / "Demo.cvr");
        db.Open(folder / "Demo.cvr");
        // Runs on the copy, before the working set opens, so the shipped demo stays unchanged.
        // Both tests rely on these values: the leap year 2020 for the observation count, and the
        // full-year dates for the export dialog's starting state.
        db.ExecuteSQL("UPDATE [cvrDescription] SET [SIG/Station] = 'SIG - WA RAWS', "
                      "[StartYear] = 2020, [EndYear] = 2020, [StartMonth] = 'January', "
                      "[EndMonth] = 'December', [StartDay] = 1, [EndDay] = 31, "
                      "[PeriodLength] = '15'");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();

        manager = new wxDocManager;
        graphs::InstallWindRoseWindows(manager);
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         wxSize(1200, 900));
        parent->Show();
        wxTheApp->SetTopWindow(parent);
        // The callback captures this fixture and returns true without opening anything. The opener
        // it replaces is kept so that TearDown can put it back.
        previousOpener = reports::SetReportWindowOpener(
            [this](const std::filesystem::path& file, const std::string& title)
            {
                reportsOpened.push_back(title);
                files.push_back(file);
                return true;
            });
    }

    // The order matters: documents close while their parent frame exists, the frame goes before
    // the manager it was built on, and the working set is released before the database it points
    // to is closed.
    void TearDown() override
    {
        // Comes first, because the recording callback must not outlive the fixture it captured.
        reports::SetReportWindowOpener(previousOpener);
        // Under a display with CORVATH_HOLD_SECONDS set the windows stay up that long to be
        // looked at.
        if (const char* hold = std::getenv("CORVATH_HOLD_SECONDS"))
            wxtest::PumpUntil([] { return false; }, std::atoi(hold) * 1000);
        manager->CloseDocuments(true);
        // Top-level wx windows are deleted later from the event loop, so events are pumped here
        // and again after Destroy before the manager is deleted.
        wxtest::Flush();
        wxTheApp->SetTopWindow(nullptr);
        parent->Destroy();
        wxtest::Flush();
        delete manager;
        workingSet.reset();
        db.Close();
        std::filesystem::remove_all(folder);
    }

    // Goes through the manager's documents in list order, which is the order they were added, and
    // skips other document types. Only a document's first view counts.
    std::vector<CWindRoseFrame*> RoseFrames() const
    {
        std::vector<CWindRoseFrame*> frames;
        for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
            if (auto* doc = dynamic_cast<CWindRoseDoc*>(node->GetData()))
                if (auto* view = doc->GetFirstView())
                    if (auto* frame = dynamic_cast<CWindRoseFrame*>(view->GetFrame()))
                        frames.push_back(frame);
        return frames;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
    reports::ReportWindowOpener previousOpener;
    std::vector<std::string> reportsOpened;
    std::vector<std::filesystem::path> files;
};

} // namespace

TEST_F(WindsWindows, DemoStationsWindsReportAndRoses)
{
    CWindRoseDialog dialog(parent, db, *workingSet);
    // Run saving is off in the demo: every period on, split, ten-minute winds.
    for (wxCheckBox* box : dialog.m_periods)
        EXPECT_TRUE(box->GetValue());
    EXPECT_TRUE(dialog.m_split->GetValue());
    EXPECT_TRUE(dialog.m_windTypes[0]->GetValue());
    // Only the first period stays on. With splitting still ticked it yields three windows, the
    // part 0000-0300 first and the combined rose last.
    for (int p = 1; p < 5; ++p)
        dialog.m_periods[p]->SetValue(false);
    ASSERT_TRUE(dialog.RunOK());
    wxtest::Flush();

    const auto frames = RoseFrames();
    // Has to stop the test on failure, since frames[2] is used below.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->GetDocument()->GetTitle(),
              "SIG - WA RAWS - Wind Rose - 0000-0300 hrs");
    EXPECT_EQ(frames[2]->GetDocument()->GetTitle(),
              "SIG - WA RAWS - Wind Rose - Combined hourly periods");
    EXPECT_EQ(reportsOpened,
              (std::vector<std::string>{"SIG - WA RAWS - Wind Speed vs Wind Direction",
                                        "SIG - WA RAWS - Wind Frequency Table"}));
    const auto& rose = static_cast<CWindRoseDoc*>(frames[2]->GetDocument())->m_rose;
    EXPECT_EQ(rose.stationText, "Stations: 452701-SADDLE MOUNTAIN, 452918-WELLPINIT");
    // Two stations over the 366 days of 2020 at four hours a day give 2928. The combined rose
    // covers eight hours, 0-3 and 20-23, so complete data would give 5856 and the bound asks for
    // more than half.
    EXPECT_GT(rose.observations, 2 * 366 * 4);
    EXPECT_LE(rose.observations, rose.days * 24);
    EXPECT_EQ(rose.hoursText, "Hrs: 0-3,20-23");

    // The view paints and its image is the rose at 800 x 600.
    frames[2]->Raise();
    frames[2]->Refresh();
    wxtest::Flush();
    const auto image = folder / "rose.png";
    // Draws straight from the document's data into the file, so the picture doesn't depend on the
    // window's size.
    ASSERT_TRUE(graphs::SaveDrawingToFile(image, {800, 600},
                                          [&](graphs::Canvas& canvas, const graphs::Rect& rect)
                                          { winds::DrawWindRose(canvas, rect, rose); }));
    wxImage saved(image.string());
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetWidth(), 800);
    EXPECT_EQ(saved.GetHeight(), 600);
    // The outer ring passes 250 pixels above the centre (300, 300).
    EXPECT_LT(saved.GetRed(300, 50), 100);
    // This corner lies 490 pixels right of and 290 above the centre, well outside the ring, so it
    // shows the white background.
    EXPECT_EQ(saved.GetRed(790, 10), 255);
}

TEST_F(WindsWindows, FireRiskDialogStartsOnTheWorkingSetAndRefusesReversedYears)
{
    CFriskExportDialog dialog(parent, workingSet.get());
    EXPECT_EQ(dialog.m_startYear->GetValue(), 2020);
    EXPECT_EQ(dialog.m_endYear->GetValue(), 2020);
    // Month choices count from zero: 0 is January and 11 is December.
    EXPECT_EQ(dialog.m_startMonth->GetSelection(), 0);
    EXPECT_EQ(dialog.m_endMonth->GetSelection(), 11);
    EXPECT_EQ(dialog.m_endDay->GetValue(), 31);
    EXPECT_EQ(dialog.m_calm->GetValue(), 0);
    EXPECT_TRUE(dialog.m_windTypes[0]->GetValue());

    dialog.m_startYear->SetValue(2020);
    dialog.m_endYear->SetValue(2019);
    EXPECT_FALSE(dialog.Accept());
    // Guards the call to back() below, which is undefined on an empty container.
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ(headless.services.Messages().back().text,
              "Error: End year must be greater than or equal to start year.");

    dialog.m_endYear->SetValue(2020);
    // Unlike the years, the hours may run backwards: 20 to 4 is accepted and both values reach the
    // settings unchanged.
    dialog.m_startHour->SetValue(20);
    dialog.m_endHour->SetValue(4);
    dialog.m_calm->SetValue(3);
    dialog.m_windTypes[2]->SetValue(true);
    dialog.m_rose->SetValue(true);
    ASSERT_TRUE(dialog.Accept());
    const firerisk::FireRiskSettings& s = dialog.Settings();
    EXPECT_EQ(s.startHour, 20);
    EXPECT_EQ(s.endHour, 4);
    EXPECT_EQ(s.calmLimit, 3);
    // The wind type is stored as the index of the chosen radio button.
    EXPECT_EQ(s.windType, 2);
    EXPECT_TRUE(s.windRose);
    EXPECT_FALSE(s.monthlySummaries);
}
