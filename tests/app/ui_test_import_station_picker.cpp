// Data > Import..., as an analyst runs it: the WRCC RAWS listings ask for their station with
// "Select a weather station..." (a Station ID / Station Name grid and "Show all stations"), the
// listing's reading within an hour and its repeated hour are told in the log and the summary;
// an FW9/FW13 file whose only record is a stored day says it imported nothing. Runs on the
// application object that the shell's window tests start (same program).
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathView.h"
#include "db/Database.h"
#include "exchange/ui/ImportDialog.h"
#include "platform/Headless.h"
#include "refdata/ui/ListGrid.h"
#include "refdata/ui/SelectionDialogs.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using apptest::Stored;
using wxtest::When;

namespace
{
// A WRCC listing of one station: 01:30 lies within the hour of 01:00 (its rain, 0.20 in, goes to
// the hour that ends after it, 02:00) and the last line repeats 01:00.
const char* const kListing = ":LST,in,mph,Deg,Deg F,%\n"
                             ":Date/Time,Precip,Wind,Wind,Av Air,Rel\n"
                             ":YYMMDDhhmm,Total,Speed,Direc,Temp,Humidty\n"
                             "0701010100,1.00,5,90,60,40\n"
                             "0701010130,1.20,5,90,61,40\n"
                             "0701010200,1.25,5,90,62,40\n"
                             "0701010100,1.25,5,90,63,40\n";

const char* const kFw13 =
    "W13123456202307151300O0 85 40225 10 8 90 55 80 20 2  120N    213 800230 20N\n";
} // namespace

TEST(ImportStationPicker, WrccListingAsksWithThePickerAndTellsEveryLine)
{
    platform::ScopedHeadless headless;
    const fs::path folder =
        fs::temp_directory_path() / ("corvath-import-picker-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "picker.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
    const fs::path listing = folder / "saddle.dat";
    std::ofstream(listing, std::ios::binary) << kListing;
    const fs::path fw13 = folder / "one.fw13";
    std::ofstream(fw13, std::ios::binary) << kFw13;
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("INSERT INTO WxStation (StationID, Name) VALUES ('452701', 'Saddle "
                         "Mountain'), ('045421', 'Tanbark')");
        db.Close();
    }

    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));

    std::vector<std::string> summaries, logs;
    bool picked = false;
    When<CImportDialog>(
        [&](CImportDialog& dialog)
        {
            dialog.m_chooseFiles = [&](const std::string& ext, const std::string&)
            { return std::vector<fs::path>{ext == "fw9" ? fw13 : listing}; };
            dialog.m_showDone = [&](CImportDoneDialog& done)
            {
                summaries.push_back(done.m_strMessage);
                std::ifstream in(done.m_strLogPath, std::ios::binary);
                logs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                done.OnOK();
            };
            // The station of the listing, asked for before its files.
            When<CSelStationDialog>(
                [&](CSelStationDialog& picker)
                {
                    EXPECT_EQ(picker.GetTitle(), "Select a weather station...");
                    CListGrid* grid = picker.Grid();
                    EXPECT_EQ(grid->GetColLabelValue(0), "Station ID");
                    EXPECT_EQ(grid->GetColLabelValue(1), "Station Name");
                    auto* all = wxtest::Find<wxCheckBox>(&picker, CSelPickerDialog::IDC_SHOW_ALL);
                    ASSERT_NE(all, nullptr);
                    EXPECT_EQ(all->GetLabel(), "Show all stations");
                    EXPECT_FALSE(all->GetValue());
                    // Without observations every station is listed.
                    ASSERT_EQ(grid->GetNumberRows(), 2);
                    EXPECT_EQ(grid->Cell(1, 0), "452701");
                    EXPECT_EQ(grid->Cell(1, 1), "Saddle Mountain");
                    wxtest::ClickCell(grid, 1, 0);
                    picked = true;
                    wxtest::Click(&picker, wxID_OK);
                });
            wxtest::Click(&dialog, CImportDialog::IDC_WRCC_FILES);
            // The FW9/FW13 file twice: the second time its record is a stored day.
            wxtest::Click(&dialog, CImportDialog::IDC_FW9_FILES);
            wxtest::Click(&dialog, CImportDialog::IDC_FW9_FILES);
            dialog.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32773));
    EXPECT_TRUE(picked);

    ASSERT_EQ(summaries.size(), 3u);
    // The repeated hour is the listing's one error; the reading within the hour ending at 02:00
    // kept its rain, counted at 02:00; the first reading has no total before it to count from.
    EXPECT_EQ(summaries[0], "Import Complete.\n1 errors were encountered.");
    EXPECT_NE(logs[0].find("\tRecord Number 2, 0701010130 - a reading within the hour of record "
                           "3: its other values are not stored; its rain (0.200 in) is counted in "
                           "the hour of 01/01/2007 02:00\n"),
              std::string::npos)
        << logs[0];
    EXPECT_NE(logs[0].find("\tRecord Number 4, 0701010100 - duplicate record rejected (time "
                           "duplicate)\n"),
              std::string::npos)
        << logs[0];
    EXPECT_NE(logs[0].find("Processed 4 weather records for stations 452701:\n\tAppended 2 "
                           "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for "
                           "bad data.\n\tField value warnings: 0\n\tMerged 1 readings within an "
                           "hour into the record of that hour.\n\tRejected 1 duplicate "
                           "records.\n"),
              std::string::npos)
        << logs[0];
    EXPECT_EQ(Stored(file, "SELECT group_concat(Hour || ':' || Temp || ':' || "
                           "coalesce(round(HourlyPrecip, 2), '-'), ' ') FROM (SELECT * FROM WXObs "
                           "WHERE StationID = '452701' ORDER BY ObsDate)"),
              "1:60:- 2:62:0.25");
    EXPECT_NE(summaries[1].find("Records imported: 1\n"), std::string::npos) << summaries[1];
    EXPECT_NE(summaries[2].find("\n0 errors were encountered.\nRecords imported: 0\n"),
              std::string::npos)
        << summaries[2];
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM WXObs WHERE StationID = '123456'"), "1");

    doc->DeleteAllViews();
    wxtest::Flush();
    fs::remove_all(folder);
}
