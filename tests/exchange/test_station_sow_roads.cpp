// A station's calculated state of weather (SR_SOW, SR_WetFlag) follows its latitude, climate
// class and thresholds on every road that changes them: after each, the stored values are those
// the recalculation command gives. The station is one an hourly import added without a latitude
// (the January 2020 hours of Saddle Mountain from the demo sources, under the id of TANBARK,
// whose catalog block the catalog import reads).
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/StationSets.h"
#include "engine/SowSets.h"
#include "engine/StationOptions.h"
#include "exchange/StationCatalog.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"
#include "refdata/StationEditor.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

const char* const kStation = "045421";

// SR_SOW and SR_WetFlag of every daily record of the station, by row id.
std::map<long long, std::string> StoredSow(CDatabase& db)
{
    std::map<long long, std::string> values;
    CStatement s = db.Prepare("SELECT rowid, IFNULL([SR_SOW],'-') || ',' || "
                              "IFNULL([SR_WetFlag],'-') FROM [WXObs] WHERE [StationID] = ?1 "
                              "AND [ObsType] = 'O'");
    s.Bind(1, std::string(kStation));
    while (s.Step())
        values[sqlite3_column_int64(s.get(), 0)] =
            reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    return values;
}

std::string Scalar(CDatabase& db, const std::string& sql)
{
    CStatement s = db.Prepare(sql);
    if (!s.Step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
        return "NULL";
    return reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
}

class StationSowRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("corvath-sow-roads-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", folder / "roads.cvr");
        // January 2020 of Saddle Mountain, under TANBARK's id.
        std::ifstream in(fs::path(CORVATH_SOURCE_DIR) / "data/demo/452701_saddle_mountain_2020.fw13");
        std::ofstream out(folder / "jan.fw13");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("W13452701202001", 0) == 0)
                out << "W13" << kStation << line.substr(9) << "\n";
        out.close();
        db.Open(folder / "roads.cvr");
        CWxImport importer(db);
        std::FILE* log = std::tmpfile();
        ASSERT_EQ(importer.ImportFw9Fw13File(folder / "jan.fw13", log), 0);
        std::fclose(log);
        ASSERT_GT(importer.m_nRecords, 700);
        // Imported without a latitude: the values are those of latitude 0, class 3 defaults.
        ASSERT_EQ(Scalar(db, "SELECT [LatDegrees] || ',' || [ClimateCls] FROM [WxStation]"),
                  "0.0,0");
        atLatitudeZero = StoredSow(db);
        ASSERT_GT(atLatitudeZero.size(), 25u);
    }
    void TearDown() override
    {
        db.Close();
        fs::remove_all(folder);
    }

    // The stored values equal what the recalculation command gives now, and differ from those
    // of latitude 0 (when the latitude changed).
    void ExpectRecalculated(bool latitudeChanged)
    {
        const auto stored = StoredSow(db);
        RecalcSowWetFlag(db, kStation, "[ObsDate]");
        EXPECT_EQ(stored, StoredSow(db));
        if (latitudeChanged)
        {
            EXPECT_NE(stored, atLatitudeZero);
        }
    }

    std::string ThresholdsRow()
    {
        return Scalar(db, "SELECT [1HR_Drizzle] || '/' || [3HR_DUR_WetFlag] || '/' || "
                          "[24HR_DUR_WetFlag] || '/' || [24HR_AMT_WetFlag] FROM "
                          "[cvrSowThresholds] WHERE [SIG_Station] = '045421'");
    }

    platform::ScopedHeadless headless;
    fs::path folder;
    CDatabase db;
    std::map<long long, std::string> atLatitudeZero;
};

// Each road sets latitude 34.2 (or so) and climate class 2.
TEST_F(StationSowRoads, LatitudeAndClassFromEveryRoad)
{
    // Class 3 defaults as the import made them.
    ASSERT_EQ(ThresholdsRow(), "0.05/3/12/1.0");
    const std::map<std::string, std::function<void()>> roads = {
        {"station grid",
         [&]
         {
             CSIGStationSet s(&db);
             s.m_strFilter = "[StationID] = '045421'";
             s.Open();
             const corvath::StationGridRow loaded = corvath::LoadStationGridRow(s);
             s.Close();
             corvath::StationGridRow typed = loaded;
             typed[corvath::kColLatitude] = "34";
             typed[corvath::kColClimateClass] = "2";
             typed[corvath::kColName] = "TANBARK";
             const std::vector<corvath::StationGridRow> before = {loaded};
             const auto result = corvath::SaveStationGridRows(db, {typed}, 2020, &before);
             EXPECT_TRUE(result.failed.empty());
             EXPECT_EQ(result.derived, std::vector<std::string>{kStation});
         }},
        {"station editor",
         [&]
         {
             refdata::StationValues stored;
             ASSERT_TRUE(refdata::LoadStation(db, kStation, stored));
             refdata::StationValues values = stored;
             values.latitude = 34.2;
             values.climateClass = 2;
             values.name = "TANBARK";
             refdata::SaveStation(db, values, false, &stored);
         }},
        {"station catalog import",
         [&]
         {
             std::FILE* log = std::tmpfile();
             EXPECT_EQ(0, ImportStationCatalog(db,
                                               fs::path(CORVATH_SOURCE_DIR) /
                                                   "tests/exchange/data/catalog/wlstinv1_045421.txt",
                                               log));
             std::fclose(log);
         }},
    };
    for (const auto& [road, take] : roads)
    {
        SCOPED_TRACE(road);
        TearDown();
        SetUp();
        take();
        EXPECT_EQ(Scalar(db, "SELECT [ClimateCls] FROM [WxStation]"), "2");
        ExpectRecalculated(true);
        // The thresholds row, which held the defaults of the class the import knew, follows
        // the new class.
        EXPECT_EQ(ThresholdsRow(), "0.1/2/10/1.5");
    }
}

// Thresholds the user set stay when the class changes; saving new thresholds derives the state
// of weather from them; a save that changes nothing writes nothing.
TEST_F(StationSowRoads, ThresholdsOfTheUsersOwn)
{
    CSowThresholdsSet set(&db);
    OpenSowThresholdsRow(set, kStation);
    SowThresholdEntry entry;
    entry.PCNT_Clear = 30;
    entry.PCNT_Scattered = 20;
    entry.PCNT_Broken = 10;
    entry.HR1_Drizzle = 0.05;
    entry.HR1_Rain = 0.1;
    entry.HR1_Showers = 0.25;
    entry.HR3_DUR_WetFlag = 3;
    entry.HR3_AMT_WetFlag = 0.5;
    entry.HR24_DUR_WetFlag = 12;
    entry.HR24_AMT_WetFlag = 1.0;
    StoreSowThresholds(set, entry);
    set.Close();
    // Lower cloud limits: records clearer than before.
    ExpectRecalculated(false);
    EXPECT_NE(StoredSow(db), atLatitudeZero);

    // The same thresholds saved again: no record is written.
    const long changesBefore = sqlite3_total_changes(db.Handle());
    OpenSowThresholdsRow(set, kStation);
    StoreSowThresholds(set, entry);
    set.Close();
    EXPECT_LE(sqlite3_total_changes(db.Handle()) - changesBefore, 1); // the thresholds row only

    // A new class keeps them.
    refdata::StationValues stored;
    ASSERT_TRUE(refdata::LoadStation(db, kStation, stored));
    refdata::StationValues values = stored;
    values.climateClass = 1;
    values.latitude = 46.7;
    refdata::SaveStation(db, values, false, &stored);
    EXPECT_EQ(Scalar(db, "SELECT [PCNT_Clear] FROM [cvrSowThresholds] WHERE [SIG_Station] = "
                         "'045421'"),
              "30");
    ExpectRecalculated(true);
}

} // namespace
