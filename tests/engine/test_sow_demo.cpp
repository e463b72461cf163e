// The calculated state of weather of the demo database: stored as the recalculation gives it,
// for the stations' own latitudes and the thresholds of their climate classes.
#include "tests/support/demo_database.h"

#include "db/Database.h"
#include "engine/SowSets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

class DemoSow : public wxtest::DemoDatabaseTest
{
protected:
    DemoSow() : DemoDatabaseTest("corvath-demo-sow-") {}

    std::map<long long, std::string> Stored() { return wxtest::StoredSow(db); }
    std::string Scalar(const std::string& sql) { return wxtest::Scalar(db, sql); }
};

TEST_F(DemoSow, StoredValuesAreTheRecalculation)
{
    const auto stored = Stored();
    long daily = 0;
    for (const char* station : {"045421", "452701", "452918"})
        daily += RecalcSowWetFlag(db, station, "[ObsDate]");
    EXPECT_GT(daily, 600); // the two Washington stations' daylight observations
    EXPECT_EQ(stored, Stored());
}

// Worked by hand from the clear-sky formula (declination from the day of the year, hour angle
// 15 degrees at 13:00, eccentricity factor) and the cloud limits 85/75/50 of classes 1 and 2.
// Every record here but one has no 24-hour precipitation and at least 25 W/m2, so its code is the
// cloud code of its percentage of clear sky: 0 from 85 %, 1 from 75 %, 2 from 50 %, else 3
// (4 only above 95 % humidity, which none has), and it is not wet.
//
//   station, time             D         decl.    cos Z    E        clear   measured  %      code
//   452701 2020-01-01 13:00   1.5417   -22.900   0.32714  1.03507  463.9   352       75.9   1
//   452701 2020-03-15 13:00  75.5417    -1.752   0.63996  1.00991  885.4   446       50.4   2
//   452701 2020-05-06 13:00 127.5417    16.924   0.84566  0.98083 1136.4   707       62.2   2
//          (0.197 in over 2 h, the three hours before dry: case B; 2 h and 0.197 in are
//           within class 1's 8 h and 2.0 in: not wet)
//   452701 2020-06-21 13:00 173.5417    23.481   0.89760  0.96715 1189.3   637       53.6   2
//   452701 2020-09-30 13:00 274.5417    -4.707   0.60056  0.99858  821.6   645       78.5   1
//   452701 2020-12-10 13:00 345.5417   -23.252   0.32143  1.03252  454.7    63       13.9   3
//   452918 2020-01-01 13:00   1.5417   -22.900   0.30821  1.03507  437.1   152       34.8   3
//   452918 2020-02-10 13:00  41.5417   -14.189   0.44631  1.02696  627.9   511       81.4   1
//   452918 2020-11-20 13:00 325.5417   -20.650   0.34469  1.02601  484.5   220       45.4   3
//
// At latitude 0 the first of them would be 352 / 1261.8 = 27.9 % of clear sky: 3.
TEST_F(DemoSow, SampleHoursAsWorkedByHand)
{
    const struct
    {
        const char* station;
        const char* time;
        int solarRadiation;
        const char* expected; // SR_SOW,SR_WetFlag
    } cases[] = {
        {"452701", "2020-01-01 13:00:00", 352, "1,0"}, {"452701", "2020-03-15 13:00:00", 446, "2,0"},
        {"452701", "2020-05-06 13:00:00", 707, "2,0"}, {"452701", "2020-06-21 13:00:00", 637, "2,0"},
        {"452701", "2020-09-30 13:00:00", 645, "1,0"}, {"452701", "2020-12-10 13:00:00", 63, "3,0"},
        {"452918", "2020-01-01 13:00:00", 152, "3,0"}, {"452918", "2020-02-10 13:00:00", 511, "1,0"},
        {"452918", "2020-11-20 13:00:00", 220, "3,0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.station) + " " + c.time);
        const std::string where = std::string(" FROM [WXObs] WHERE [StationID] = '") + c.station +
                                  "' AND [ObsDate] = '" + c.time + "' AND [ObsType] = 'O'";
        EXPECT_EQ(Scalar("SELECT [SolarRadiation]" + where), std::to_string(c.solarRadiation));
        EXPECT_EQ(Scalar("SELECT [SR_SOW] || ',' || [SR_WetFlag]" + where), c.expected);
    }
}

// The thresholds rows carry the defaults of each station's climate class (TANBARK and
// Wellpinit class 2, Saddle Mountain class 1).
TEST_F(DemoSow, ThresholdsFollowTheClimateClasses)
{
    const std::string row = "SELECT [1HR_Drizzle] || '/' || [1HR_Rain] || '/' || [1HR_Showers] || "
                            "'/' || [3HR_DUR_WetFlag] || '/' || [3HR_AMT_WetFlag] || '/' || "
                            "[24HR_DUR_WetFlag] || '/' || [24HR_AMT_WetFlag] FROM "
                            "[cvrSowThresholds] WHERE [SIG_Station] = ";
    EXPECT_EQ(Scalar(row + "'452701'"), "0.1/0.15/0.5/2/0.75/8/2.0");
    EXPECT_EQ(Scalar(row + "'452918'"), "0.1/0.15/0.5/2/0.75/10/1.5");
    EXPECT_EQ(Scalar(row + "'045421'"), "0.1/0.15/0.5/2/0.75/10/1.5");
}

} // namespace
