// The per-station option commands from the working-set view of an open database window: the
// custom yearly initialisations open the station's list and are refused for a SIG; the LFI
// defaults open on the "######" row; the recalculation refuses a station without hourly
// records. Runs on the application object that the shell's window tests start (same program).
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "db/Database.h"
#include "engine/ui/CustomInitsDialog.h"
#include "engine/ui/LFIPropertySheet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace
{
fs::path OptionsDatabase()
{
    const fs::path folder = fs::temp_directory_path() / "corvath-station-option-targets";
    fs::create_directories(folder);
    const fs::path file = folder / "targets.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
    CDatabase db;
    db.Open(file);
    db.ExecuteDirect(
        "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, "
        "LatDegrees, Aspect, PsnOnSlope, UseStick) VALUES "
        "('041203', 'Alpha', 'G', 2, 3, 1500, 45.5, '4', 'M', 1)");
    for (int year = 1990; year <= 1995; ++year)
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES "
                         "('041203', '" +
                         std::to_string(year) + "-06-01 13:00:00', 1, 13)");
    db.ExecuteDirect("INSERT INTO cvrSIGS (SIG) VALUES ('North')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041203')");
    db.ExecuteDirect("UPDATE cvrDescription SET [SIG/Station] = '041203', StartYear = 1990, "
                     "EndYear = 1995, StartMonth = 'June', StartDay = 1, "
                     "EndMonth = 'September', EndDay = 30, PeriodLength = '1'");
    db.Close();
    return file;
}

using apptest::Stored;

// Runs the check on the first open dialog of the type, then closes it.
template <class Dialog> void WhenOpen(std::function<void(Dialog&)> check, bool* seen)
{
    wxTheApp->CallAfter(
        [check, seen]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Dialog*>(w))
                {
                    *seen = true;
                    check(*dialog);
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
        });
}
} // namespace

TEST(StationOptionCommands, RoutedFromTheWorkingSetView)
{
    platform::ScopedHeadless headless;
    const fs::path file = OptionsDatabase();
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "041203 - Alpha"));

    // A station opens its list.
    bool seen = false;
    WhenOpen<CCustomInitsDialog>(
        [](CCustomInitsDialog& dialog)
        {
            auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(1506));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetLabel(), "Custom Inits for Station: 041203");
        },
        &seen);
    EXPECT_TRUE(view->RunCommand(32934));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(headless.services.Messages().empty());

    // The recalculation refuses a station without hourly records.
    EXPECT_TRUE(view->RunCommand(32986));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text.substr(0, 32),
              "Station needs hourly weather to ");

    // LFI defaults: the "######" row, created before the sheet shows.
    seen = false;
    WhenOpen<CLFIPropertySheet>(
        [](CLFIPropertySheet& sheet) { EXPECT_EQ(sheet.GetTitle(), "LFI Options"); }, &seen);
    EXPECT_TRUE(view->RunCommand(32988));
    EXPECT_TRUE(seen);
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM cvrLFI WHERE SIG_Station = '######'"), "1");

    // A SIG is refused with its message and nothing opens.
    const int sig = view->m_station->FindString("SIG - North");
    ASSERT_NE(sig, wxNOT_FOUND);
    view->m_station->SetSelection(sig);
    view->OnSelchangeStation();
    wxtest::Flush();
    headless.services.ClearMessages();
    view->RunCommand(32934);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "You cannot create custom inits for a SIG. To create custom inits for an individual "
              "station within a SIG, first select that station in the 'Working Set' window.");

    doc->DeleteAllViews();
    wxtest::Flush();
}
