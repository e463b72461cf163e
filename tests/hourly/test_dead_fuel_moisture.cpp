// The dead-fuel-moisture stick: its geometry, its clock, its input checks and a real season of a
// measured 10-hour fuel stick.
#include "hourly/DeadFuelMoisture.h"
#include "tests/hourly/saddle_mountain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using Qel::DeadFuelMoisture;
using Qel::QelTime;

namespace
{
// Stick sizes of the four timelag classes and the parameters their radius regressions give.
TEST(DeadFuelMoistureStick, RadiusGivesNodesAndSteps)
{
    struct Case
    {
        double radius;
        int nodes, moistureSteps, diffusivitySteps;
    };
    const Case cases[] = {{0.2, 11, 265, 25},
                          {0.64, 11, 60, 9},
                          {2.0, 11, 20, 5},
                          {6.4, 11, 11, 5},
                          // 0.1746/0.1 + 10.727 truncates to 12: an even count gets one node more.
                          {0.1, 13, 0, 0}};
    for (const Case& c : cases)
    {
        DeadFuelMoisture stick(c.radius, "s");
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(stick.nodes(), c.nodes);
        if (c.moistureSteps)
        {
            EXPECT_EQ(stick.moistureSteps(), c.moistureSteps);
            EXPECT_EQ(stick.diffusivitySteps(), c.diffusivitySteps);
        }
        const auto& v = stick.nodeVolumes();
        EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 1.0, 1e-12);
        EXPECT_NEAR(stick.averageMoisture(), 0.3, 1e-12);
    }
}

// Julian dates published in Meeus, "Astronomical Algorithms", chapter 7.
TEST(DeadFuelMoistureClock, JulianDayMatchesPublishedDates)
{
    struct Case
    {
        int y, m, d, h;
        double jd;
    };
    const Case cases[] = {{2000, 1, 1, 12, 2451545.0}, {1582, 10, 15, 0, 2299160.5},
                          {1582, 10, 4, 0, 2299159.5}, {1987, 6, 19, 12, 2446966.0},
                          {1957, 10, 4, 0, 2436115.5}, {1600, 12, 31, 0, 2305812.5}};
    for (const Case& c : cases)
    {
        QelTime t;
        t.set(c.y, c.m, c.d, c.h, 0, 0);
        EXPECT_DOUBLE_EQ(t.julianDay(), c.jd) << c.y << "-" << c.m << "-" << c.d;
    }
}

DeadFuelMoisture Started(double radius)
{
    DeadFuelMoisture stick(radius, "");
    stick.initializeAt(2020, 7, 1, 0, 0, 0, 25.0, 0.3, 0.0, 0.0, 25.0, 0.3, 0.1, 0.0218);
    return stick;
}

TEST(DeadFuelMoistureUpdate, InputChecksRejectOutOfRangeAndAcceptTheLimits)
{
    struct Case
    {
        double et, ta, rh, sol, rain;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {0.0, 20, 0.5, 0, 0, false, "regressive elapsed time of 0 hours."},
        {-1.0, 20, 0.5, 0, 0, false, "regressive elapsed time of -1 hours."},
        {1.0, 20, 0.0009, 0, 0, false, "relative humidity of  0.0009 g/g."},
        {1.0, 20, 1.01, 0, 0, false, "relative humidity of  1.01 g/g."},
        {1.0, -60.5, 0.5, 0, 0, false, "air temperature of  -60.5 oC."},
        {1.0, 60.5, 0.5, 0, 0, false, "air temperature of  60.5 oC."},
        {1.0, 20, 0.5, 2000.5, 0, false, "solar insolation of  2000.5 W/m2."},
        {1.0, 20, 0.001, 0, 0, true, ""},
        {1.0, 20, 1.0, 0, 0, true, ""},
        {1.0, -60, 0.5, 0, 0, true, ""},
        {1.0, 60, 0.5, 2000, 0, true, ""},
        {1.0, 20, 0.5, -50, 0, true, ""},
    };
    for (const Case& c : cases)
    {
        DeadFuelMoisture stick = Started(0.64);
        const double before = stick.averageMoisture();
        testing::internal::CaptureStderr();
        EXPECT_EQ(stick.update(c.et, c.ta, c.rh, c.sol, c.rain, 0.0218), c.accepted) << c.message;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stick.updates(), 1);
        if (c.accepted)
        {
            EXPECT_TRUE(err.empty());
            EXPECT_TRUE(std::isfinite(stick.averageMoisture()));
        }
        else
        {
            EXPECT_EQ(err.rfind("DeadFuelMoisture::update() 1 has a", 0), 0u) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_EQ(stick.averageMoisture(), before);
        }
    }
}

TEST(DeadFuelMoistureUpdate, SameClockTimeIsRejectedAndOneHourStepIsOneHour)
{
    DeadFuelMoisture stick = Started(0.64);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(stick.updateAt(2020, 7, 1, 0, 0, 0, 25.0, 0.3, 0.0, 0.0, 0.0218));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("regressive elapsed time"),
              std::string::npos);
    EXPECT_TRUE(stick.updateAt(2020, 7, 1, 1, 0, 0, 25.0, 0.3, 0.0, 0.0, 0.0218));
    EXPECT_NEAR(stick.lastElapsedHours(), 1.0, 1e-6);
}

// A falling rain total is rejected once and becomes the base of the next reading: rain after it
// counts from the lower total.
TEST(DeadFuelMoistureUpdate, RegressiveRainfallResetsTheTotal)
{
    DeadFuelMoisture a = Started(0.2);
    DeadFuelMoisture b = Started(0.2);
    a.update(1.0, 25, 0.3, 0, 1.0, 0.0218);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(a.update(1.0, 25, 0.3, 0, 0.5, 0.0218));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cumulative rainfall amount of 0.5 cm."),
              std::string::npos);
    b.update(1.0, 25, 0.3, 0, 1.0, 0.0218);
    EXPECT_DOUBLE_EQ(a.averageMoisture(), b.averageMoisture());
    // 0.2 cm of rain on each: a counts from 0.5 cm, b from 1.0 cm.
    EXPECT_TRUE(a.update(1.0, 25, 0.3, 0, 0.7, 0.0218));
    EXPECT_TRUE(b.update(1.0, 25, 0.3, 0, 1.2, 0.0218));
    EXPECT_DOUBLE_EQ(a.averageMoisture(), b.averageMoisture());
    EXPECT_GT(a.averageMoisture(), 0.1);
}

// Dark and lit sub-steps use their own sky temperature; interior nodes never exceed 71 C in the
// hottest sun the checks allow, and moisture stays within the stick's capacity in a downpour.
TEST(DeadFuelMoistureUpdate, RadiationAndBoundsOfTheNodes)
{
    DeadFuelMoisture stick = Started(0.2);
    stick.update(1.0, 25, 0.3, 0, 0.0, 0.0218);
    EXPECT_DOUBLE_EQ(stick.skyTemperature(), 276.2);
    EXPECT_DOUBLE_EQ(stick.radiativeCoefficient(), 0.112467);
    for (int h = 0; h < 6; ++h)
        stick.update(1.0, 60, 0.001, 2000, 0.0, 0.0218);
    EXPECT_DOUBLE_EQ(stick.skyTemperature(), 279.2);
    EXPECT_DOUBLE_EQ(stick.radiativeCoefficient(), 0.116171);
    const auto& t = stick.nodeTemperatures();
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_LE(t[i], 71.0);
    EXPECT_GT(t[0], 60.0); // the sun heats the surface above the air
    double rain = 0;
    for (int h = 0; h < 48; ++h)
    {
        rain += 5.0;
        stick.update(1.0, 15, 1.0, 0, rain, 0.0218);
        EXPECT_LE(stick.averageMoisture(), 0.6);
    }
    EXPECT_GT(stick.averageMoisture(), 0.35);
}

// In constant air a stick comes to the sorption isotherm of the wood (Nelson 1984: Wd =
// C1 (-ln(1 - H))^C2, C1 = 0.1617 - 0.001419 T, C2 = 0.4657 + 0.003578 T). With no sun the surface
// sits a little below air temperature, so its humidity and moisture are a little higher.
TEST(DeadFuelMoistureUpdate, ConstantAirApproachesTheSorptionIsotherm)
{
    for (double rh : {0.2, 0.5, 0.8})
    {
        DeadFuelMoisture stick(0.2, "1h");
        stick.initializeAt(2020, 7, 1, 0, 0, 0, 20.0, rh, 0.0, 0.0, 20.0, rh, 0.3, 0.0218);
        for (int h = 0; h < 240; ++h)
            stick.update(1.0, 20.0, rh, 0.0, 0.0, 0.0218);
        const double isotherm =
            (0.1617 - 0.001419 * 20) * std::pow(-std::log(1 - rh), 0.4657 + 0.003578 * 20);
        SCOPED_TRACE(rh);
        EXPECT_GT(stick.averageMoisture(), isotherm - 0.005);
        EXPECT_LT(stick.averageMoisture(), isotherm + 0.04);
    }
}

// Dew (Nelson 2000): in still saturated air on a clear night the surface radiates below the air
// temperature, so the dew point lies above it and the dry stick takes up condensed water; in
// the same air under a strong sun the surface is warmer than the dew point and no dew forms.
TEST(DeadFuelMoistureUpdate, DewFormsOnASaturatedClearNightOnly)
{
    DeadFuelMoisture night = Started(0.2);
    const double before = night.averageMoisture();
    bool dew = false;
    for (int h = 0; h < 6; ++h)
    {
        night.update(1.0, 10.0, 1.0, 0.0, 0.0, 0.0218);
        dew = dew || night.state() == 4;
    }
    EXPECT_TRUE(dew);
    EXPECT_GT(night.averageMoisture(), before + 0.05);

    DeadFuelMoisture sunny = Started(0.2);
    for (int h = 0; h < 6; ++h)
    {
        sunny.update(1.0, 10.0, 0.99, 900.0, 0.0, 0.0218);
        EXPECT_NE(sunny.state(), 4) << h;
    }
}

// A year of a real station: the modelled 10-hour stick against the measured one. Published
// comparisons of this model with field 10-hour sticks (Carlson et al. 2007, Oklahoma; Nelson
// 2000, Montana) give mean absolute errors of about 1 to 3 percentage points. The bound below
// allows for a sensor stick in an arid station and one model year without tuning; a wrong
// constant in the surface balance or the diffusivity lands far outside it.
TEST(DeadFuelMoistureSeason, SaddleMountainTenHourStick)
{
    const std::vector<saddlemountain::HourRow> rows = saddlemountain::Read();
    ASSERT_GT(rows.size(), 8000u);
    DeadFuelMoisture stick(0.64, "");
    bool started = false;
    double rainCm = 0, prevJd = 0, absSum = 0, biasSum = 0;
    int compared = 0;
    for (const saddlemountain::HourRow& r : rows)
    {
        if (!started && !r.hasStick)
            continue;
        rainCm += r.precipMm / 10.0;
        QelTime t;
        t.set(r.y, r.mo, r.d, r.h, 0, 0);
        const double jd = t.julianDay();
        if (!started || (jd - prevJd) * 24 >= 48)
        {
            stick.initializeAt(r.y, r.mo, r.d, r.h, 0, 0, r.tempC, r.rh / 100, r.solar, rainCm,
                               r.tempC, r.rh / 100,
                               started ? stick.averageMoisture() : r.stick10h / 100, 0.0218);
            started = true;
        }
        else
            stick.updateAt(r.y, r.mo, r.d, r.h, 0, 0, r.tempC, r.rh / 100, r.solar, rainCm, 0.0218);
        prevJd = jd;
        if (r.hasStick)
        {
            const double diff = stick.averageMoisture() * 100 - r.stick10h;
            absSum += std::fabs(diff);
            biasSum += diff;
            ++compared;
        }
    }
    ASSERT_GT(compared, 8000);
    const double mae = absSum / compared;
    const double bias = biasSum / compared;
    RecordProperty("mae_pct", std::to_string(mae));
    RecordProperty("bias_pct", std::to_string(bias));
    std::printf(
        "Saddle Mountain 2020, 10-hour stick: %d hours, MAE %.2f, bias %+.2f (%% moisture)\n",
        compared, mae, bias);
    EXPECT_LT(mae, 4.0);
    EXPECT_LT(std::fabs(bias), 3.0);
}
} // namespace

namespace
{
// A diffusivity refresh takes the nodes below the surface two at a time where the processor
// allows. Each lane must follow the one-node arithmetic through every branch of the isotherm:
// below and at fibre saturation, with and without an isotherm, in humid air and at saturation,
// whichever lane a node falls in. The heat terms are those the weather half works out for a
// real 1-hour stick; the lanes differ from the one-node values only by the rounding of the
// vector library's exponentials.
TEST(DeadFuelMoistureDiffusivity, NodesTwoAtATimeFollowTheOneNodeArithmetic)
{
    DeadFuelMoisture stick(0.2, "1h");
    DeadFuelMoisture::Weather weather = stick.weather();
    DeadFuelMoisture::Step step = stick.makeStep();
    stick.planStart(weather, 2020, 7, 1, 12, 0, 0, 25.0, 0.3, 600.0, 0.0, 31.0, 0.3, 0.1, false,
                    0.0218, step);
    ASSERT_GE(step.heat.size(), 2u);
    DeadFuelMoisture::NodeHeat warm = step.heat[0];
    DeadFuelMoisture::NodeHeat cool = step.heat[1];
    ASSERT_TRUE(warm.isotherm);
    // Without an isotherm the weather half leaves 1 / (c2 c1) at 0; an exponent that would
    // overflow must not leak into the vapour term.
    DeadFuelMoisture::NodeHeat flat = cool;
    flat.isotherm = false;
    flat.invC2c1 = 0.0;
    flat.oneMinusC2 = 1e4;

    const double wfs = 0.3;
    // Nodes in pairs: (below, above), (above, below), (flat below, below), (flat above, above),
    // (equal pair), (at saturation, just below), and a last node alone.
    const std::vector<DeadFuelMoisture::NodeHeat> heat = {warm, cool, cool, warm, flat, warm, flat,
                                                          cool, cool, cool, warm, cool, warm};
    const std::vector<double> w = {0.05, 0.45, 0.35, 0.12, 0.08,  0.2, 0.5,
                                   0.31, 0.15, 0.15, wfs,  0.299, 0.02};
    const int n = static_cast<int>(w.size());
    for (double hsurf : {0.45, 0.99, 1.0})
    {
        SCOPED_TRACE(hsurf);
        DeadFuelMoisture::DiffusivitySurface surface;
        surface.hsurf = hsurf;
        surface.wfs = wfs;
        surface.lnLnH = hsurf < 1.0 ? std::log(-std::log(1.0 - hsurf)) : 0.0;
        surface.specificVolume = 1.0 / 0.4;
        std::vector<double> single(n), paired(n);
        DeadFuelMoisture::nodeDiffusivities(heat.data(), w.data(), 0, n, surface, false,
                                            single.data());
        DeadFuelMoisture::nodeDiffusivities(heat.data(), w.data(), 0, n, surface, true,
                                            paired.data());
        for (int i = 0; i < n; ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_TRUE(std::isfinite(single[i]));
            EXPECT_GT(single[i], 0.0);
            EXPECT_NEAR(paired[i], single[i], 1e-13 * single[i]);
        }
    }
}
} // namespace
