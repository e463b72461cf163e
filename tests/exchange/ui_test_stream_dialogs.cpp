// The weather-stream dialogs without a user: the enabling rules and refusals of the three-file
// export, the files it writes and shows, and the weather export's own stream choice; and the
// station metadata export's field lists and refusals.
#include "ExchangeFixture.h"
#include "tests/support/wx_test_app.h"

#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "exchange/ui/StationExportDialog.h"
#include "exchange/ui/StreamExportDialog.h"
#include "exchange/ui/WxExportDialog.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using namespace exchange_test;

namespace
{

// Drives the weather-stream and station export dialogs by setting their controls and calling their
// handlers directly, without showing a window. SetUp stores one station with two observations and
// a working set that spans them, and each test builds its dialogs on that data. The file choosers
// are replaced by hooks that return paths in the test's folder, so a test checks the messages kept
// by the headless services and then the text of the files written. Setting a checkbox from code
// sends no event, so UpdateControls has to be called before the enabling rules are checked.
class StreamDialogs : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The toolkit must be running before a test constructs its first dialog. A failed
        // assertion here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        DatabaseTest::SetUp();
        // The two rows differ on purpose: the 13:00 row has a gust (20 from 230) unlike its wind
        // (8 from 225), so the output shows which pair was taken, while the 14:00 row has no gust
        // at all.
        db->ExecuteDirect(
            "INSERT INTO WxStation (StationID, LatDegrees, LonDegrees, Elevation) VALUES "
            "('123456', 40.0, -105.0, 6000);"
            "INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, RH, HourlyPrecip, WS, CORCT2, "
            "GustSpd, GustDir) VALUES ('123456', '2023-07-15 13:00:00', 'O', 85, 20, 0.0, 8, 225, "
            "20, 230), ('123456', '2023-07-15 14:00:00', 'R', 87, 18, 0.0, 9, 240, NULL, NULL)");
        ws = std::make_unique<CCorvathSet>(db.get());
        ws->m_SIGStation = "123456";
        // January 1 to December 31 of 2023 takes in both observations of July 15.
        ws->m_StartYear = ws->m_EndYear = 2023;
        ws->m_StartMonth = "January";
        ws->m_EndMonth = "December";
        ws->m_StartDay = 1;
        ws->m_EndDay = 31;
    }
    std::unique_ptr<CCorvathSet> ws;
};

TEST_F(StreamDialogs, SwitchesPathsAndOk)
{
    CVANTREKDialog dialog(nullptr, *db, *ws);
    // Opening: every switch off, every path control and the wind radios disabled.
    EXPECT_FALSE(dialog.m_weatherPath->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CVANTREKDialog::IDC_WIND_BROWSE)->IsEnabled());
    EXPECT_FALSE(dialog.m_gusts->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(CVANTREKDialog::IDC_STREAM_LABEL)->IsEnabled());

    // With every switch off this is refused for the missing file type, before any path matters.
    dialog.OnOK();
    EXPECT_TRUE(
        headless.services.HasMessageContaining("ERROR: At least one file type must be selected."));

    dialog.m_weather->SetValue(true);
    dialog.m_stream->SetValue(true);
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.m_weatherPath->IsEnabled());
    EXPECT_TRUE(dialog.m_gusts->IsEnabled());
    // The wind switch was left off, so its path stays disabled although the other two are now
    // open.
    EXPECT_FALSE(dialog.m_windPath->IsEnabled());
    dialog.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining("ERROR: A required file name is blank."));

    // The browse buttons propose each file's extension and filter.
    dialog.m_chooseFile = [&](const std::string& ext, const std::string& filter)
    {
        // The hook serves every browse button, so the filter is compared for the stream's
        // extension only.
        if (ext == "wxs")
        {
            EXPECT_EQ(filter,
                      "Mosslea / VANTREK Weather Stream (*.wxs)|*.wxs|All Files (*.*)|*.*||");
        }
        return folder / ("out." + ext);
    };
    dialog.OnBrowse(0);
    // The same path for the stream is refused too: two writers never share a file.
    dialog.m_streamPath->ChangeValue(wxString::FromUTF8((folder / "out.wtr").string()));
    dialog.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "ERROR: Identical names selected for output files."));

    // Replaces the duplicate path: the stream now goes to out.wxs while the weather file keeps
    // out.wtr from the first browse, which lets the next OK pass.
    dialog.OnBrowse(2);
    dialog.m_gusts->SetValue(true);
    dialog.m_options.windChoice = 1;
    std::vector<std::filesystem::path> shown;
    dialog.m_showFile = [&](const std::filesystem::path& p) { shown.push_back(p); };
    dialog.OnOK();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // Both written files are shown, weather before stream, and nothing is shown for the wind file
    // that was not selected.
    EXPECT_EQ(shown, (std::vector<std::filesystem::path>{folder / "out.wtr", folder / "out.wxs"}));
    // After month, day and rain come pairs drawn from the two observations: hours 1300 and 1400,
    // temperatures 85 and 87, humidities 20 and 18, then the station's elevation.
    EXPECT_EQ(ReadText(folder / "out.wtr"), "7 15 0 1300 1400 85 87 20 18 6000\n");
    const std::string stream = ReadText(folder / "out.wxs");
    EXPECT_NE(stream.find("RAWS_WINDS: Gust\n"), std::string::npos);
    // The last two columns hold the gust speed 20 and direction 230 of the 13:00 row, not its wind
    // of 8 from 225.
    EXPECT_NE(stream.find("  1300      85     20       0.00       20     230"), std::string::npos);
}

TEST_F(StreamDialogs, WeatherExportWritesAStream)
{
    CWxSet set(db.get());
    // The sort order has to be set before Open, which runs the query with it.
    set.m_strSort = "[ObsDate]";
    set.Open();
    CWxExportDialog dialog(nullptr, &set);
    EXPECT_TRUE(dialog.m_stream->IsEnabled());
    dialog.m_stream->SetValue(true);
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.m_gusts->IsEnabled());
    dialog.m_gusts->SetValue(true);
    dialog.m_chooseFile = [&](const std::string& ext, const std::string& filter)
    {
        EXPECT_EQ(filter, "Mosslea / Vantrek Weather Files (*.wxs)|*.wxs|All Files (*.*)|*.*||");
        return folder / ("view." + ext);
    };
    dialog.OnOK();
    // Both rows count, the 'O' and the 'R' observation alike.
    EXPECT_TRUE(headless.services.HasMessageContaining("Export Complete!\n2 records written to\n"));
    const std::string text = ReadText(folder / "view.wxs");
    EXPECT_EQ(text.substr(0, text.find('\n')), "RAWS_ELEVATION: 6000");
    // The 14:00 row has NULL gust columns, so with gusts chosen both become -9999; its ordinary
    // wind of 9 from 240 is not put in their place.
    EXPECT_NE(text.find("2023    7   15   1400      87     18     0.00    -9999   -9999"),
              std::string::npos);
}

TEST_F(StreamDialogs, StationExportFieldsAndRefusals)
{
    CStationExportDialog dialog(nullptr, *db);
    EXPECT_EQ(dialog.m_selected->GetCount(), 33u);
    EXPECT_TRUE(dialog.m_comma->GetValue());
    // Empties the list of 33 preselected fields, first to provoke the refusal and then to build a
    // custom order from nothing.
    dialog.OnRemoveAll();
    dialog.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "ERROR: At least one field must be selected\nfor custom exports."));

    // "Name" then "Station ID", moved to the top; written for the one station with observations.
    for (const char* text : {"Name", "Elevation", "Station ID"})
    {
        dialog.m_available->SetStringSelection(text);
        dialog.OnAdd();
    }
    // The list reads Name, Elevation, Station ID. Moving index 2 to the top gives Station ID,
    // Name, Elevation; moving index 1 to the bottom then gives Station ID, Elevation, Name, the
    // order of the header checked below.
    dialog.m_selected->SetSelection(2);
    dialog.OnTop();
    dialog.m_selected->SetSelection(1);
    dialog.OnBottom();
    dialog.m_chooseFile = [&] { return folder / "stations.txt"; };
    dialog.OnOK();
    const std::string text = ReadText(folder / "stations.txt");
    // The station was stored without a name, so its line ends in an empty field after the last
    // comma.
    EXPECT_NE(text.find("\nStation ID,Elevation,Name\n123456,6000,\n"), std::string::npos) << text;
    EXPECT_TRUE(
        headless.services.HasMessageContaining("Textfile data export Complete!\n1 records"));

    // A SIG without stations.
    CStationExportDialog sig(nullptr, *db, std::string("Empty SIG"));
    sig.m_chooseFile = [&] { return folder / "sig.txt"; };
    sig.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "ERROR: No Wx observations have been imported for any station."));
    // The hook had a path ready, so the missing file shows that the refusal comes without even an
    // empty file being created.
    EXPECT_FALSE(std::filesystem::exists(folder / "sig.txt"));
}

} // namespace
