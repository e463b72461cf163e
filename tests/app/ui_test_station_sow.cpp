// A station that an hourly import added without a latitude, given one in the station grid of the
// database window: its calculated state of weather is derived again for that latitude, equal to
// what the recalculation command gives.
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_database.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathView.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "engine/SowSets.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

using wxtest::Scalar;
using wxtest::StoredSow;

const char* const kNewYear =
    "SELECT [SR_SOW] FROM [WXObs] WHERE [StationID] = '452701' AND [ObsType] = 'O' AND "
    "[ObsDate] = '2020-01-01 13:00:00'";

TEST(StationGridLatitude, DerivesTheStateOfWeatherAgain)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const fs::path folder =
        fs::temp_directory_path() / ("corvath-grid-sow-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "Grid.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
    {
        // January 2020 of Saddle Mountain (demo sources), a station the database does not know.
        std::ifstream in(fs::path(CORVATH_SOURCE_DIR) /
                         "data/demo/452701_saddle_mountain_2020.fw13");
        std::ofstream out(folder / "jan.fw13");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("W13452701202001", 0) == 0)
                out << line << "\n";
    }
    {
        CDatabase db;
        db.Open(file);
        CWxImport importer(db);
        std::FILE* log = std::tmpfile();
        ASSERT_EQ(importer.ImportFw9Fw13File(folder / "jan.fw13", log), 0);
        std::fclose(log);
        db.ExecuteDirect("UPDATE [WxStation] SET [Name] = 'SADDLE MOUNTAIN', [NFDRSFM] = 'T', "
                         "[SlopeCls] = 1, [ClimateCls] = 1 WHERE [StationID] = '452701'");
        db.ExecuteDirect("UPDATE [cvrDescription] SET [SIG/Station] = '452701', "
                         "[StartYear] = 2020, [EndYear] = 2020");
        // Latitude 0: 352 W/m2 is 27.9 % of the clear sky of 1261.8 W/m2 there: overcast.
        EXPECT_EQ(Scalar(db, kNewYear), "3");
        db.Close();
    }

    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    ASSERT_EQ(view->m_grid->GetNumberRows(), 1);
    ASSERT_EQ(view->m_grid->GetCellValue(0, corvath::kColStationID), "452701");
    ASSERT_TRUE(wxtest::EditCell(view->m_grid, 0, corvath::kColLatitude, "47"));
    EXPECT_TRUE(wxtest::SendMenu(view->GetFrame(), wxID_SAVE));
    wxtest::Flush();
    doc->DeleteAllViews();
    wxtest::Flush();

    CDatabase db;
    db.Open(file);
    EXPECT_EQ(Scalar(db, "SELECT [LatDegrees] FROM [WxStation]"), "47.0");
    // At 47 N the clear sky of 1 January at 13:00 is 1370 x 1.03507 x 0.32226 = 457.0 W/m2
    // (declination -22.90 degrees, hour angle 15 degrees): 352 W/m2 is 77.0 %, scattered clouds.
    EXPECT_EQ(Scalar(db, kNewYear), "1");
    const auto stored = StoredSow(db);
    RecalcSowWetFlag(db, "452701", "[ObsDate]");
    EXPECT_EQ(stored, StoredSow(db));
    db.Close();
    fs::remove_all(folder);
}

} // namespace
