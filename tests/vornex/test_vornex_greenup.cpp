// Green-up of the 1978 live-fuel model, against moistures worked by hand from nfdrs.md §4.4
// (herbaceous) and §4.5 (woody) for climate class 2: the green-up ramps lead to the bounded
// green values, and annual herbs gain no moisture once green-up is complete.
#include "support_vornex.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

using vornex_test::Day;
using vornex_test::Out;
using vornex_test::Step;

// How every case is worked out.
//
// Weather: the same every day, with equal extremes (TMAX = TMIN = TEMP, RHMAX = RHMIN = RH) and
// no rain (PPTDUR 0). Then EMCMIN = EMCMAX = EMC(TEMP, RH), so EMCBAR and the 1000-h boundary
// BNDRYT are that EMC whatever the day length (§2.5, §3.5). The 1000-h start is that same EMC,
// so the seven BNDRYT and MC1000 values start there, BDYBAR = PM1000 = EMC and every day
//   MC1000 = PM1000 + 0.3068 (BDYBAR - PM1000) = EMC.
// MC1000 never changes, so DIFF = 0 and X1000 = YX1000 = MC1000 = EMC every day (§4.2).
//
// EMC, PSW-82 Eqs. 1b (10 <= RH < 50) and 1c (RH >= 50):
//   wet spring,      40 F, 100 %: 21.0606 + 0.005565 x 100^2 - 0.00035 x 100 x 40
//                                  - 0.483199 x 100 = 21.0606 + 55.65 - 1.4 - 48.3199 = 26.9907
//   moderate spring, 100 F, 80 %:  21.0606 + 35.616 - 2.8 - 38.65592 = 15.22068
//   dry spring,      80 F, 30 %:   2.22749 + 0.160107 x 30 - 0.014784 x 80
//                                  = 2.22749 + 4.80321 - 1.18272 = 5.84798
//
// Climate class 2 (§4.3, §4.5): HERBGA -100, HERBGB 14, ANNTA -187.7, ANNTB 19.6, PERTA -10.3,
// PERTB 8.3; PREGRN 60, WOODGA -5, WOODGB 8.2. Green-up is declared on day 100 and lasts
// 7 x 2 = 14 days; day n of green-up (n = 1 on the declared day) has GREN = n / 14, and GREN
// reaches 1 on day 113 (n = 14): green-up is complete from that day on.
//
// Potential moistures, MCHRBP = -100 + 14 X1000 and MCWODP = -5 + 8.2 MC1000:
//   wet:      MCHRBP = -100 + 377.8698 = 277.8698  MCWODP = -5 + 221.32374 = 216.32374
//   moderate: MCHRBP = -100 + 213.08952 = 113.08952  MCWODP = -5 + 124.809576 = 119.809576
//   dry:      MCHRBP = -100 + 81.87172 = -18.12828  MCWODP = -5 + 47.953436 = 42.953436
// Green-stage bounds: woody min(200, max(PREGRN, MCWODP)) (§4.5); herbaceous at most 250 (§4.4)
// and, below the green line, not under the 30 % at which herbs count as cured. Bounded targets:
//   wet:      herbaceous min(277.8698, 250) = 250        woody min(200, 216.32374) = 200
//   moderate: herbaceous 113.08952                       woody 119.809576
//   dry:      herbaceous max(-18.12828, 30) = 30         woody max(60, 42.953436) = 60
//
// MCHRBI, the herbaceous moisture of the day before green-up (at most 30): before green-up the
// herbaceous moisture is the 1-h moisture (§4.4, pregreen).
//   wet: fuels flagged wet, so MC1 = 35 and MCHRBI = min(35, 30) = 30.
//   moderate: clear sky (state of weather 0) puts the fuel surface at TEMP + 25 = 125 F and
//     0.75 RH = 60 %: EMCPRM = 21.0606 + 0.005565 x 3600 - 0.00035 x 60 x 125 - 0.483199 x 60
//     = 21.0606 + 20.034 - 2.625 - 28.99194 = 9.47766; MC1 = 1.03 EMCPRM = 9.7619898.
//   dry: surface 105 F, 22.5 %: EMCPRM = 2.22749 + 3.6024075 - 1.55232 = 4.2775775;
//     MC1 = 4.405904825.
//
// Green-up (n = 1..13): MCWOOD = PREGRN + (woody target - PREGRN) n / 14,
//                       MCHERB = MCHRBI + (herbaceous target - MCHRBI) n / 14.
//   wet:      MCWOOD = 60 + 140 n / 14 = 60 + 10 n: 70, 130, 190 on n = 1, 7, 13.
//             MCHERB = 30 + 220 n / 14: 45.7142857, 140, 234.2857143.
//             (Unbounded targets would give 205.16 and 260.17 on n = 13.)
//   moderate: MCWOOD = 60 + 59.809576 n / 14: 64.2721126, 89.904788, 115.5374634.
//             MCHERB = 9.7619898 + 103.3275302 n / 14: 17.1425277, 61.4257549, 105.7089821.
//   dry:      MCWOOD = 60 on every day (unbounded: down to 44.17 on n = 13).
//             MCHERB = 4.405904825 + 25.594095175 n / 14: 6.2340544, 17.2029524, 28.1718503
//             (unbounded: -16.52 on n = 13).
//
// Green-up complete (n = 14 and after; X1000 unchanged, so every later day repeats it):
//   woody: the green value, 200, 119.809576 and 60.
//   wet, perennial: MCHRBP >= 120, green: min(277.8698, 250) = 250.
//   wet, annual: green, and an annual takes up no moisture: min(250, yesterday 234.2857143).
//   moderate, perennial: MCHRBP < 120, transition: clamp(-10.3 + 8.3 x 15.22068, 30, 150)
//     = -10.3 + 126.331644 = 116.031644.
//   moderate, annual: transition, min(-187.7 + 19.6 x 15.22068, yesterday)
//     = min(-187.7 + 298.325328, 105.7089821) = min(110.625328, 105.7089821) = 105.7089821.
//   dry, perennial: transition, clamp(-10.3 + 48.538234, 30, 150) = 38.238234.
//   dry, annual: -187.7 + 114.620408 = -73.079592 <= 30: cured, MCHERB = MC1 = 4.405904825.
TEST(VornexGreenup, RampsLeadToBoundedGreenValuesAndAnnualsGainNothingOnceComplete)
{
    struct Spring
    {
        const char* name;
        int temp, rh, wet;
        double start1000;
        // days n = 1, 7, 13 of green-up, then complete (n = 14 and n = 20)
        double wood[3], herb[3], woodGreen, perennial, annual;
        int perennialStage, annualStage;
    };
    const Spring springs[] = {
        {"wet", 40, 100, 1, 26.9907, {70.0, 130.0, 190.0}, {45.7142857, 140.0, 234.2857143},
         200.0, 250.0, 234.2857143, 3, 3},
        {"moderate", 100, 80, 0, 15.22068, {64.2721126, 89.904788, 115.5374634},
         {17.1425277, 61.4257549, 105.7089821}, 119.809576, 116.031644, 105.7089821, 4, 4},
        {"dry", 80, 30, 0, 5.84798, {60.0, 60.0, 60.0}, {6.2340544, 17.2029524, 28.1718503},
         60.0, 38.238234, 4.405904825, 4, 5},
    };
    constexpr double kTolerance = 1e-6;
    for (const Spring& s : springs)
    {
        for (int annual = 0; annual <= 1; ++annual)
        {
            SCOPED_TRACE(std::string(s.name) + (annual ? ", annual" : ", perennial"));
            Vornex v;
            v.iInitialize(78, 2, 0, 100, 40, static_cast<short>(annual), 0, 0, s.start1000 - 5.0,
                          s.start1000, 0, 30.0);
            Day d;
            d.temp = d.tmax = d.tmin = s.temp;
            d.rh = d.rhmax = d.rhmin = s.rh;
            d.sow = 0;
            d.wet = s.wet;
            for (int julian = 90; julian <= 119; ++julian)
            {
                d.julian = julian;
                const Out o = Step(v, d, julian == 90);
                SCOPED_TRACE(julian);
                ASSERT_NEAR(o.fm1000, s.start1000, 1e-9) << "the 1000-h moisture holds";
                ASSERT_NEAR(o.x1000, s.start1000, 1e-9);
                const int n = julian - 100 + 1;
                if (n < 1)
                {
                    EXPECT_EQ(o.stage, 1);
                    EXPECT_DOUBLE_EQ(o.wood, 60.0);
                    continue;
                }
                if (n < 14)
                {
                    EXPECT_EQ(o.stage, 2);
                }
                const int k = n == 1 ? 0 : n == 7 ? 1 : n == 13 ? 2 : -1;
                if (k >= 0)
                {
                    EXPECT_NEAR(o.wood, s.wood[k], kTolerance);
                    EXPECT_NEAR(o.herb, s.herb[k], kTolerance);
                }
                if (n >= 14)
                {
                    EXPECT_EQ(o.stage, annual ? s.annualStage : s.perennialStage);
                    EXPECT_NEAR(o.wood, s.woodGreen, kTolerance);
                    EXPECT_NEAR(o.herb, annual ? s.annual : s.perennial, kTolerance);
                }
            }
        }
    }
}

// Green-up never carries the moistures past the bounds of the green stage, however wet the
// spring, nor below the pregreen woody moisture and a 30 % herbaceous target however dry; an
// annual never rises from the day green-up completes until the next green-up, whatever the
// weather; and the herbaceous moisture is the 1-h moisture in stages 1, 5 and 6 only. Two
// synthetic years of every climate class, green-up on day 100: the first with a month of soaking
// rain before green-up (the 1000-h moisture climbs far above 25 %), the second with a hot, dry
// spring (it falls below 6 %).
TEST(VornexGreenup, BoundsHoldThroughAnyWeather)
{
    const double pregreen[] = {50.0, 60.0, 70.0, 80.0};
    for (int climate = 1; climate <= 4; ++climate)
    {
        for (int annual = 0; annual <= 1; ++annual)
        {
            SCOPED_TRACE(climate * 10 + annual);
            Vornex v;
            v.iInitialize(78, static_cast<short>(climate), 300, 100, 40,
                          static_cast<short>(annual), 0, 0, 20.0, 25.0, 0, 30.0);
            v.iSetAnnualInit(100, 25.0, 0);
            const int complete = 100 + 7 * climate - 1; // the day GREN reaches 1
            double yesterday = 0.0;
            bool wasAbove200 = false, sawFloor = false;
            for (int index = 0; index < 2 * 365; ++index)
            {
                Day d = vornex_test::SyntheticDay(index);
                if (d.julian >= 60 && d.julian < 130)
                {
                    const bool wet = index < 365;
                    d.temp = d.tmax = wet ? 45 : 95;
                    d.tmin = wet ? 40 : 60;
                    d.rh = d.rhmin = wet ? 100 : 8;
                    d.rhmax = wet ? 100 : 30;
                    d.pptDur = wet ? 20 : 0;
                    d.ppt = wet ? 2.0 : 0.0;
                    d.sow = wet ? 6 : 0;
                }
                if (index == 365)
                    v.iSetAnnualInit(100, 25.0, 0);
                const Out o = Step(v, d, index == 0);
                SCOPED_TRACE(index);
                wasAbove200 |= 8.2 * o.fm1000 - 45.0 > 200.0; // MCWODP of class 4
                EXPECT_LE(o.wood, 200.0);
                EXPECT_GE(o.wood, pregreen[climate - 1]);
                EXPECT_LE(o.herb, 250.0);
                EXPECT_GE(o.herb, 0.0);
                if (annual && (o.stage == 3 || o.stage == 4) && d.julian >= complete)
                {
                    EXPECT_LE(o.herb, yesterday);
                }
                // The stages in which the herbaceous moisture is the 1-h moisture, and no other:
                // the hourly passes give such herbs the hour's 1-h moisture by the stage alone.
                const bool followsOneHour = o.stage == 1 || o.stage == 5 || o.stage == 6;
                EXPECT_EQ(followsOneHour, o.herb == o.fm1) << o.stage << " " << o.herb;
                sawFloor |= !annual && o.herb == 30.0;
                yesterday = o.herb;
            }
            EXPECT_TRUE(wasAbove200) << "the wet spring reaches the bounds";
            if (climate == 4 && !annual)
            {
                EXPECT_TRUE(sawFloor) << "the dry spring takes perennials to their floor";
            }
        }
    }
}
