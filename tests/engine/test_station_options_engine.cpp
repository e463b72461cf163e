// A custom yearly initialisation made the way the create dialog makes it changes the run's
// drought index and 1000-hour moisture for its own year and for no other. Fixture: one station,
// two years (2000 and 2001) of the same July weather; the station starts every year at KBDI 100
// and 1000-hour moisture 20, the custom row starts 2001 at KBDI 400 and 1000-hour moisture 30.
// The two years of the run without the row are alike; with it, 2000 keeps its values exactly and
// 2001 starts drier in KBDI and wetter in 1000-hour moisture.
#include "engine/ClimAnalysis.h"
#include "engine/StationOptions.h"
#include "platform/Headless.h"
#include "tests/engine/station_options_fixture.h"

#include <gtest/gtest.h>

using namespace climfixture;

namespace
{
constexpr int kKBDI = 14;
constexpr int kFM1000 = 19;

struct YearMeans
{
    double kbdi[2];
    double fm1000[2];
};

YearMeans RunTwoYears(CDatabase& db)
{
    ClimWorkingSet ws;
    ws.key = "041203";
    ws.startYear = 2000;
    ws.endYear = 2001;
    ws.startMonth = "July";
    ws.endMonth = "July";
    ws.startDay = 1;
    ws.endDay = 14;
    ws.periodLength = "14";
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({kKBDI, kFM1000}, ws), kClimDone);
    YearMeans m{};
    for (int y = 0; y < 2; ++y)
    {
        EXPECT_EQ(a.Bins(kKBDI)[0].GetYear(y).GetCount(), 14);
        m.kbdi[y] = a.Bins(kKBDI)[0].GetYear(y).GetMean();
        m.fm1000[y] = a.Bins(kFM1000)[0].GetYear(y).GetMean();
    }
    return m;
}
} // namespace

TEST(StationOptionsEngine, CustomInitChangesOnlyItsYear)
{
    platform::ScopedHeadless headless;
    const auto folder = FreshFolder("stationopts_engine");
    CDatabase db;
    db.Open(folder / "two_years.cvr");
    stationfixture::CreateOptionTables(db);
    AddStation(db, "041203", "Ridge");
    for (int year : {2000, 2001})
        for (int day = 1; day <= 14; ++day)
        {
            Obs o;
            o.temp = 85;
            o.rh = 25;
            o.tmax = 92;
            o.tmin = 58;
            o.rhmax = 60;
            o.rhmin = 20;
            o.ws = 6;
            o.pptamt = 0.0;
            o.pptdur = 0;
            AddObs(db, "041203", year, 7, day, o);
        }

    const YearMeans before = RunTwoYears(db);
    EXPECT_NEAR(before.kbdi[0], before.kbdi[1], 1e-9);
    EXPECT_NEAR(before.fm1000[0], before.fm1000[1], 1e-9);

    CustomInitValues v = CustomInitDefaults(db, "041203", COleDateTime(2026, 1, 1, 0, 0, 0));
    v.startKBDI = 400;
    v.start1000 = 30.0;
    ASSERT_EQ(CreateCustomInits(db, "041203", 2001, 2001, 2026, v, true), "");

    const YearMeans after = RunTwoYears(db);
    EXPECT_DOUBLE_EQ(after.kbdi[0], before.kbdi[0]);
    EXPECT_DOUBLE_EQ(after.fm1000[0], before.fm1000[0]);
    EXPECT_GT(after.kbdi[1], before.kbdi[1] + 200.0);
    EXPECT_GT(after.fm1000[1], before.fm1000[1]);

    // The list dialog's switch turned off: the run is back to the station's own start values.
    CCustomInitSet set(&db);
    SetCustomInitsEnabled(set, "041203", false);
    set.Close();
    const YearMeans off = RunTwoYears(db);
    EXPECT_DOUBLE_EQ(off.kbdi[1], before.kbdi[1]);
    EXPECT_DOUBLE_EQ(off.fm1000[1], before.fm1000[1]);
}
