// How the library's models behave: convergence to equilibrium, the effect of rain, the
// different timelags, live-fuel stages, ERC and BI against drying, the 1988 revisions, and the
// conventions of the callers (missing values, sub-daily steps, yearly initialisation).
#include "support_vornex.h"
#include "vornex/NfdrsModel.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vornex_test::Calc;
using vornex_test::Day;
using vornex_test::Out;
using vornex_test::Step;

namespace {

Vornex Station(int version = 78, int climate = 2, int freeze = 0, int green = 0,
               int herbAnnual = 0, int deciduous = 0, double start1000 = 20.0, int kbdi = 0)
{
    Vornex v;
    v.iInitialize(static_cast<short>(version), static_cast<short>(climate),
                  static_cast<short>(freeze), static_cast<short>(green), 40,
                  static_cast<short>(herbAnnual), static_cast<short>(deciduous), 0,
                  start1000 - 5.0, start1000, static_cast<short>(kbdi), 40.0);
    return v;
}

// Runs `days` identical days and returns the last day's outputs.
Out Hold(Vornex& v, Day d, int days, bool first = false)
{
    Out o;
    for (int i = 0; i < days; ++i)
    {
        o = Step(v, d, first && i == 0);
        d.julian = d.julian % 365 + 1;
    }
    return o;
}

} // namespace

// Constant weather with equal extremes: EMCMIN = EMCMAX = EMC(80 F, 30 %)
// = 2.22749 + 0.160107 x 30 - 0.014784 x 80 = 5.84798 % (PSW-82 Eq. 1b), so the 100-h and
// 1000-h moistures must settle there. Under a clear sky the fuel surface is at 105 F and
// 22.5 %: EMCPRM = 2.22749 + 3.60241 - 1.55232 = 4.27758, 1-h = 1.03 EMCPRM = 4.40591,
// 10-h = 1.28 EMCPRM = 5.47530.
TEST(VornexBehaviour, MoisturesConvergeToEquilibriumUnderConstantWeather)
{
    Vornex v = Station(78, 2, 0, 0, 0, 0, 30.0);
    const Out o = Hold(v, Day{}, 250, true);
    EXPECT_NEAR(o.fm100, 5.84798, 1e-4);
    EXPECT_NEAR(o.fm1000, 5.84798, 1e-3);
    EXPECT_NEAR(o.fm1, 4.40591, 1e-4);
    EXPECT_NEAR(o.fm10, 5.47530, 1e-4);
    // and from a dry start the same equilibrium is reached from below
    Vornex dry = Station(78, 2, 0, 0, 0, 0, 3.0);
    Day humid;
    humid.rh = humid.rhmax = humid.rhmin = 60;
    const Out h = Hold(dry, humid, 250, true);
    const double emc = vornex::Emc(80, 60); // PSW-82 Eq. 1c
    EXPECT_NEAR(h.fm100, emc, 1e-4);
    EXPECT_NEAR(h.fm1000, emc, 1e-3);
}

TEST(VornexBehaviour, RainRaisesMoistures)
{
    Vornex v = Station();
    const Out dry = Hold(v, Day{}, 60, true);
    Day rain;
    rain.sow = 6;
    rain.pptDur = 8;
    rain.ppt = 1.2;
    rain.rhmax = 100;
    rain.julian = 240;
    Vornex copy = v;
    const Out wet = Step(v, rain, false);
    EXPECT_EQ(wet.fm1, 35.0);
    EXPECT_EQ(wet.fm10, 35.0);
    EXPECT_GT(wet.fm100, dry.fm100 + 3.0);
    EXPECT_GT(wet.fm1000, dry.fm1000);
    EXPECT_EQ(wet.rainEvent, 1);

    // Without an observed duration, the amount gives one: 1.2 in at 0.25 in/h in climate
    // class 2 is trunc(4.8 + 0.49) = 5 hours (INT-169 Eq. 39).
    Vornex a = copy, b = copy;
    Day amountOnly = rain;
    amountOnly.pptDur = 0;
    Day fiveHours = rain;
    fiveHours.pptDur = 5;
    EXPECT_DOUBLE_EQ(Step(a, amountOnly, false).fm100, Step(b, fiveHours, false).fm100);

    // A wet flag or snow cover wets the fine fuels under a clear sky.
    Vornex c = copy;
    Day flagged;
    flagged.wet = 1;
    EXPECT_EQ(Step(c, flagged, false).fm1, 35.0);
}

// After a step from humid to dry weather the 1-h fuels are at once at their new value, the
// 100-h fuels have gone 1 - 0.87 exp(-0.24) = 31.6 % of the way and the 1000-h fuels, whose
// boundary is a seven-day mean, much less.
TEST(VornexBehaviour, OneHourRespondsFasterThanThousandHour)
{
    Vornex v = Station();
    Day humid;
    humid.rh = humid.rhmax = humid.rhmin = 80;
    const Out before = Hold(v, humid, 250, true);
    Vornex settled = Station();
    const Out after = Hold(settled, Day{}, 250, true);
    const Out one = Step(v, Day{}, false);
    const auto share = [](double now, double from, double to) { return (now - from) / (to - from); };
    const double s1 = share(one.fm1, before.fm1, after.fm1);
    const double s100 = share(one.fm100, before.fm100, after.fm100);
    const double s1000 = share(one.fm1000, before.fm1000, after.fm1000);
    EXPECT_NEAR(s1, 1.0, 1e-9);
    EXPECT_NEAR(s100, 0.3156338, 1e-4);
    EXPECT_LT(s1000, 0.1);
    EXPECT_GT(s1000, 0.0);
}

// The drought index through the daily step: a hot dry spell raises it towards 800 but never
// past it, cold days (below 50 F) do not dry, and a soaking rain takes it to the drought factor
// of an index of 0.
TEST(VornexBehaviour, KbdiFollowsKeetchByramRules)
{
    Vornex v = Station(78, 2, 0, 0, 0, 0, 20.0, 700);
    Day hot;
    hot.tmax = 100;
    Out o = Hold(v, hot, 400, true);
    EXPECT_GT(o.kbdi, 780);
    EXPECT_LE(o.kbdi, 800);
    Day cold;
    cold.temp = cold.tmax = 45;
    const int kbdi = o.kbdi;
    o = Hold(v, cold, 5);
    EXPECT_EQ(o.kbdi, kbdi);
    Day soaking = hot;
    soaking.ppt = 9.0;
    soaking.pptDur = 10;
    o = Step(v, soaking, false);
    // 800 - 100 x (9.0 - 0.20) < 0, so the day's index is DF(0, 100 F, 40 in).
    EXPECT_EQ(o.kbdi, vornex::RoundHalfUp(vornex::KbdiDroughtFactor(0, 100, 40)));
}

// A day whose rain is not known (-10000) holds KBDI and its rain spell: a hot day that would
// dry the soil leaves it as it was, and rain on the next day joins the spell of the day before
// (0.15 + 0.15 in: past the spell's first 0.20 in), where a known dry day between ends it.
TEST(VornexBehaviour, KbdiIsHeldOnADayWithoutKnownRain)
{
    Day hot;
    hot.tmax = 100;
    Day wet = hot;
    wet.ppt = 0.15;
    Day unknown = hot;
    unknown.ppt = -10000.0;
    Vornex held = Station(78, 2, 0, 0, 0, 0, 20.0, 300);
    Vornex dried = Station(78, 2, 0, 0, 0, 0, 20.0, 300);
    const int before = Step(held, wet, true).kbdi;
    EXPECT_EQ(Step(dried, wet, true).kbdi, before);
    EXPECT_EQ(Step(held, unknown, false).kbdi, before);
    const int dry = Step(dried, hot, false).kbdi;
    EXPECT_GT(dry, before);
    // The spell: 0.10 in over its first 0.20 takes KBDI down by 10 before the day's drying;
    // after the dry day the 0.15 in are a new spell's first and take nothing.
    const int afterHeld = Step(held, wet, false).kbdi;
    const int afterDry = Step(dried, wet, false).kbdi;
    EXPECT_LT(afterHeld - before, afterDry - dry);
}

// A day whose rain is not known takes no rain in the 100-h and 1000-h moistures, also when a
// duration was recorded for it: from the equilibrium of constant weather (5.84798 %, see above)
// the 100-h moisture stays there, as INT-169 Eq. 37 gives with PPTDUR 0 (BNDRYH = EMCBAR),
// where a known rain of 8 hours takes it to
//   BNDRYH = ((24 - 8) EMCBAR + 8 (0.5 x 8 + 41)) / 24,
//   MC100 = YMC100 + (BNDRYH - YMC100)(1 - 0.87 exp(-0.24)).
TEST(VornexBehaviour, ADurationWithoutKnownRainIsNoRain)
{
    const double emc = 5.84798;
    Vornex settled = Station(78, 2, 0, 0, 0, 0, 30.0);
    Hold(settled, Day{}, 250, true);
    Day unknown;
    unknown.ppt = -10000.0;
    unknown.pptDur = 8;
    Day rained;
    rained.ppt = 0.5;
    rained.pptDur = 8;
    Vornex a = settled;
    const Out held = Step(a, unknown, false);
    EXPECT_NEAR(held.fm100, emc, 1e-4);
    EXPECT_NEAR(held.fm1000, emc, 1e-3);
    Vornex b = settled;
    const Out wet = Step(b, rained, false);
    const double boundary = ((24.0 - 8.0) * emc + 8.0 * (0.5 * 8.0 + 41.0)) / 24.0;
    EXPECT_NEAR(wet.fm100, emc + (boundary - emc) * (1.0 - 0.87 * std::exp(-0.24)), 1e-3);
    EXPECT_GT(wet.fm1000, held.fm1000 + 0.1);
    // The days after go on from the moistures of no rain.
    Vornex c = settled;
    Hold(c, Day{}, 1);
    EXPECT_NEAR(Step(a, Day{}, false).fm1000, Step(c, Day{}, false).fm1000, 1e-9);
}

TEST(VornexBehaviour, ErcAndBiRiseAsFuelsDry)
{
    for (char model : std::string("ABCDEFGHIJKLNOPQRSTU"))
    {
        for (int version : {78, 88})
        {
            Vornex v = Station(version);
            ASSERT_EQ(v.iSetFuelModel(model, 0), Vornex::kOk) << model;
            double lastErc = -1;
            int lastBi = -1;
            for (double dead = 30; dead >= 2; dead -= 2)
            {
                const double live = 60 + dead * 5;
                v.iSetMoistures(dead * 0.8, dead, dead * 1.2, dead * 1.5, live, live, 0, 0, 0,
                                0, 3, 0);
                const vornex_test::Indexes r = Calc(v, 10, 1);
                SCOPED_TRACE(std::string(1, model) + " " + std::to_string(version) + " " +
                             std::to_string(dead));
                EXPECT_GE(r.erc, lastErc);
                EXPECT_GE(r.bi, lastBi);
                lastErc = r.erc;
                lastBi = r.bi;
            }
            EXPECT_GT(lastErc, 0.0) << model;
            EXPECT_GT(lastBi, 0) << model;
        }
    }

    // Through the daily step: a drying spell after rain, model G.
    Vornex v = Station();
    v.iSetFuelModel('G', 0);
    Day rain;
    rain.sow = 6;
    rain.pptDur = 10;
    rain.ppt = 2.0;
    rain.rhmax = 100;
    Hold(v, rain, 5, true);
    double lastErc = -1;
    for (int day = 0; day < 20; ++day)
    {
        Day dry;
        dry.julian = 190 + day;
        Step(v, dry, false);
        const double erc = Calc(v, 5, 1).erc;
        EXPECT_GT(erc, lastErc) << "day " << day;
        lastErc = erc;
    }
}

TEST(VornexBehaviour, IgnitionComponentRisesAsFineFuelsDry)
{
    Vornex v = Station();
    v.iSetFuelModel('G', 0);
    int lastIc = -1;
    for (double fm1 = 25; fm1 >= 2; fm1 -= 1)
    {
        int ic = -1;
        EXPECT_EQ(v.iCalcIC(85, 0, fm1, 10.0, &ic), Vornex::kOk);
        EXPECT_GE(ic, lastIc) << fm1;
        lastIc = ic;
    }
    EXPECT_GT(lastIc, 0);
    int ic = -1;
    v.iCalcIC(85, 0, 5.0, 0.0, &ic);
    EXPECT_EQ(ic, 0) << "no spread, no reportable fire";
}

// Green-up, green, curing and freeze of an annual herbaceous fuel (PSW-82; ref. §4.4): climate
// class 1, green-up declared on day 100 (one week), freeze on day 280.
TEST(VornexBehaviour, LiveFuelStagesFollowGreenupAndFreeze)
{
    Vornex v = Station(78, 1, 280, 100, 1);
    Day mild;
    mild.temp = 60;
    mild.tmax = 65;
    mild.tmin = 40;
    mild.rh = mild.rhmin = 60;
    mild.rhmax = 100;
    mild.pptDur = 6;
    int lastStage = 0;
    bool sawGreen = false, sawCured = false;
    for (int jd = 60; jd <= 300; ++jd)
    {
        Day d = jd < 180 ? mild : Day{};
        d.julian = jd;
        if (jd >= 180)
        {
            d.tmax = 100;
            d.rh = d.rhmin = d.rhmax = 8;
        }
        const Out o = Step(v, d, jd == 60);
        SCOPED_TRACE(jd);
        if (jd < 100)
        {
            EXPECT_EQ(o.stage, 1);
            EXPECT_DOUBLE_EQ(o.herb, o.fm1);
            EXPECT_EQ(o.wood, 50.0); // pregreen, climate class 1
        }
        else if (jd < 106)
        {
            EXPECT_EQ(o.stage, 2); // GREN = (jd - 100 + 1) / 7 reaches 1 on day 106
            EXPECT_GT(o.wood, 50.0);
        }
        else if (jd < 280)
        {
            EXPECT_GE(o.stage, 3);
            EXPECT_LE(o.stage, 5);
            EXPECT_GE(o.stage, lastStage) << "annuals do not green again";
            sawGreen |= o.stage == 3;
            if (o.stage == 5)
            {
                sawCured = true;
                EXPECT_DOUBLE_EQ(o.herb, o.fm1);
            }
        }
        else
        {
            EXPECT_EQ(o.stage, 6);
            EXPECT_DOUBLE_EQ(o.herb, o.fm1);
            EXPECT_EQ(o.wood, 50.0);
        }
        if (jd >= 106 && jd < 280)
            lastStage = o.stage;
    }
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(sawCured);
}

// The 1988 revisions change the results only where SE-273 changes the model.
TEST(VornexBehaviour, The1988RevisionsDifferWhereTheyShould)
{
    const auto indexes = [](int version, int deciduous, int rainEvent, int kbdi, int shrubGreen,
                            char model = 'C') {
        Vornex v = Station(version, 2, 0, 0, 0, deciduous);
        v.iSetFuelModel(model, 0);
        v.iSetMoistures(5, 7, 10, 15, 100, 80, static_cast<short>(rainEvent),
                        static_cast<short>(kbdi), 15, static_cast<short>(shrubGreen), 3, 0);
        return Calc(v, 15, 1);
    };
    // The same fuel model and moistures give the same indices in both versions when no 1988
    // input is in play, for a model whose 1988 row keeps the 1978 values (G); model C's 1988
    // woody load (0.8 t/ac, 0.5 in 1978) changes both indices.
    EXPECT_DOUBLE_EQ(indexes(78, 0, 0, 0, 20, 'G').erc, indexes(88, 0, 0, 0, 20, 'G').erc);
    EXPECT_DOUBLE_EQ(indexes(78, 0, 0, 0, 20, 'G').ros, indexes(88, 0, 0, 0, 20, 'G').ros);
    const auto base78 = indexes(78, 0, 0, 0, 20);
    const auto base88 = indexes(88, 0, 0, 0, 20);
    EXPECT_NE(base78.erc, base88.erc);
    EXPECT_NE(base78.ros, base88.ros);

    // Drought fuel: nothing up to KBDI 100, more ERC beyond, only in 1988.
    EXPECT_DOUBLE_EQ(indexes(88, 0, 0, 100, 20, 'G').erc, indexes(78, 0, 0, 100, 20, 'G').erc);
    EXPECT_GT(indexes(88, 0, 0, 600, 20, 'G').erc, indexes(88, 0, 0, 300, 20, 'G').erc);
    EXPECT_GT(indexes(88, 0, 0, 300, 20, 'G').erc, indexes(78, 0, 0, 300, 20, 'G').erc);
    EXPECT_DOUBLE_EQ(indexes(78, 0, 0, 600, 20, 'G').erc, indexes(78, 0, 0, 0, 20, 'G').erc);

    // Deciduous shrubs in full leaf shelter the bed: less wind, less spread; leafless, none.
    EXPECT_LT(indexes(88, 1, 0, 0, 20).ros, base88.ros);
    EXPECT_DOUBLE_EQ(indexes(88, 1, 0, 0, 0).ros, base88.ros);
    EXPECT_DOUBLE_EQ(indexes(78, 1, 0, 0, 20).ros, base78.ros);
    EXPECT_DOUBLE_EQ(indexes(88, 1, 0, 0, 20).erc, base88.erc) << "wind does not change ERC";

    // Rain event: the wind factor is damped in 1988 only.
    EXPECT_LT(indexes(88, 0, 1, 0, 20).ros, base88.ros);
    EXPECT_DOUBLE_EQ(indexes(78, 0, 1, 0, 20).ros, base78.ros);

    // Greenness: with a season code the 1988 live moistures are the post-green-up 1978
    // moistures scaled by greenness / 20; without one the 1978 live model runs.
    const auto live = [](int version, int season, int herbGreen, int shrubGreen) {
        Vornex v = Station(version, 2, 0, 100);
        Day d;
        d.julian = 200;
        d.season = season;
        d.herbGreen = herbGreen;
        d.shrubGreen = shrubGreen;
        d.rh = d.rhmin = 15;
        d.rhmax = 60;
        d.tmin = 55;
        return Hold(v, d, 3, true);
    };
    const Out full = live(88, 3, 20, 20);
    const Out half = live(88, 3, 10, 10);
    const Out as78 = live(78, 3, 10, 10);
    const Out noSeason = live(88, 0, 10, 10);
    EXPECT_NEAR(half.herb, full.herb / 2.0, 1e-9) << "greenness factor / 20";
    EXPECT_NEAR(half.wood, std::max(60.0, full.wood / 2.0), 1e-9);
    EXPECT_DOUBLE_EQ(noSeason.herb, as78.herb);
    EXPECT_DOUBLE_EQ(noSeason.wood, as78.wood);
    EXPECT_DOUBLE_EQ(full.fm1000, as78.fm1000) << "dead fuels are the same in both versions";
    const Out winter = live(88, 1, 10, 10);
    EXPECT_EQ(winter.stage, 6);
    EXPECT_DOUBLE_EQ(winter.herb, winter.fm1);
}

// Callers pass -10000 for a missing daily extreme: the observation's own value stands in.
TEST(VornexBehaviour, MissingExtremesFallBackOnTheObservation)
{
    Vornex a = Station(), b = Station();
    Day missing;
    missing.temp = 75;
    missing.rh = 35;
    missing.tmax = missing.tmin = missing.rhmax = missing.rhmin = -10000;
    Day same = missing;
    same.tmax = same.tmin = 75;
    same.rhmax = same.rhmin = 35;
    for (int i = 0; i < 10; ++i)
    {
        const Out x = Step(a, missing, i == 0);
        const Out y = Step(b, same, i == 0);
        EXPECT_DOUBLE_EQ(x.fm100, y.fm100);
        EXPECT_DOUBLE_EQ(x.fm1000, y.fm1000);
        EXPECT_EQ(x.kbdi, y.kbdi);
    }
}

// Sticks: a stick reading replaces the modelled 10-h moisture; -1000 means no stick.
TEST(VornexBehaviour, TenHourStick)
{
    Vornex v = Station();
    Day d;
    d.stick = 12.0;
    const Out o = Step(v, d, true);
    EXPECT_EQ(o.fm10, 12.0);
    EXPECT_NEAR(o.fm1, (4.0 * 4.27758 + 12.0) / 5.0, 1e-4); // PSW-82: (4 EMCPRM + MC10) / 5
    d.stick = -1000.0;
    EXPECT_NEAR(Step(v, d, false).fm10, 1.28 * 4.27758, 1e-4);
}

// The reduced step of hourly listings gives the 1-h and 10-h moistures of the observation and
// leaves every daily model as it was.
TEST(VornexBehaviour, SubDailyStepLeavesDailyModels)
{
    Vornex a = Station(), b = Station();
    Step(a, Day{}, true);
    Step(b, Day{}, true);
    Day night;
    night.temp = 50;
    night.rh = 90;
    night.sow = 3;
    double fm1 = 0, fm10 = 0, x1000 = 0;
    int stage = 0, rain = 0;
    EXPECT_EQ(a.iCalcMoistWetFlagSnowFlag2(0, 50, 90, 50, 90, 50, 90, 0, 0.0, 3, -1000.0, 180,
                                           2020, 0, 0, 0, 0, 0, 0, 0, &fm1, &fm10, &stage,
                                           nullptr, &x1000, &rain),
              Vornex::kOk);
    EXPECT_NEAR(fm1, 1.03 * vornex::Emc(55, 90), 1e-9);
    EXPECT_NEAR(fm10, 1.28 * vornex::Emc(55, 90), 1e-9);
    for (int day = 1; day < 10; ++day)
    {
        Day d;
        d.julian = 180 + day;
        const Out x = Step(a, d, false);
        const Out y = Step(b, d, false);
        EXPECT_DOUBLE_EQ(x.fm100, y.fm100);
        EXPECT_DOUBLE_EQ(x.fm1000, y.fm1000);
        EXPECT_DOUBLE_EQ(x.herb, y.herb);
        EXPECT_EQ(x.kbdi, y.kbdi);
    }
}

// A yearly initialisation restarts the 1000-h model and KBDI at the next daily step.
TEST(VornexBehaviour, AnnualInitialisation)
{
    Vornex v = Station(78, 2, 0, 0, 0, 0, 20.0, 0);
    Hold(v, Day{}, 100, true);
    v.iSetAnnualInit(120, 30.0, 300);
    Day d;
    d.julian = 1;
    d.year = 2021;
    d.tmax = 45; // no drying: the index stays at the start value
    d.temp = 45;
    const Out o = Step(v, d, false);
    EXPECT_EQ(o.kbdi, 300);
    EXPECT_GT(o.fm1000, 25.0);
    EXPECT_LT(o.fm1000, 30.0);
    EXPECT_EQ(o.stage, 1);
}

TEST(VornexBehaviour, FuelModelTableAndStatuses)
{
    Vornex v;
    EXPECT_EQ(v.GetL1(), 0.0) << "no fuel model yet";
    EXPECT_EQ(v.SetNFDRSVersion(78), Vornex::kOk);
    EXPECT_EQ(v.iSetFuelModel('g', 0), Vornex::kOk);
    EXPECT_EQ(v.GetL1(), 2.5);
    EXPECT_EQ(v.GetL10(), 2.0);
    EXPECT_EQ(v.GetL100(), 5.0);
    EXPECT_EQ(v.GetL1000(), 12.0);
    EXPECT_EQ(v.GetLHerb(), 0.5);
    EXPECT_EQ(v.GetLWood(), 0.5);
    EXPECT_EQ(v.GetLDrought(), 0.0);
    EXPECT_EQ(v.GetSG1(), 2000.0);
    EXPECT_EQ(v.GetSG10(), 109.0);
    EXPECT_EQ(v.GetSG100(), 30.0);
    EXPECT_EQ(v.GetSG1000(), 8.0);
    EXPECT_EQ(v.GetSGHerb(), 2000.0);
    EXPECT_EQ(v.GetSGWood(), 1500.0);
    EXPECT_EQ(v.GetHD(), 8000.0);
    EXPECT_EQ(v.GetMXD(), 25.0);
    EXPECT_EQ(v.GetSCM(), 30.0);
    EXPECT_EQ(v.GetDepth(), 1.0);
    EXPECT_EQ(v.GetWindFC(), 0.4);
    EXPECT_EQ(v.SetNFDRSVersion(88), Vornex::kOk);
    EXPECT_GT(v.GetLDrought(), 0.0);
    EXPECT_EQ(v.SetNFDRSVersion(77), Vornex::kBadArgument);
    EXPECT_GT(v.GetLDrought(), 0.0) << "version kept";

    // Model A has no 10-h fuel: the calculator disables that box.
    v.iSetFuelModel('A', 0);
    EXPECT_EQ(v.GetL10(), 0.0);
    EXPECT_EQ(v.GetL1(), 0.2);

    // No model M, nor any other letter.
    EXPECT_EQ(v.iSetFuelModel('M', 0), Vornex::kNoFuelModel);
    EXPECT_EQ(v.GetL1(), 0.0);
    vornex_test::Indexes r = Calc(v, 10, 1);
    EXPECT_EQ(r.status, Vornex::kNoFuelModel);
    EXPECT_EQ(r.sc, 0);
    EXPECT_EQ(r.bi, 0);

    // A moisture step before any set-up is refused.
    Vornex fresh;
    EXPECT_EQ(Step(fresh, Day{}, true).status, Vornex::kNotInitialized);
    // Out-of-range set-up values are replaced and reported.
    EXPECT_EQ(fresh.iInitialize(78, 9, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0),
              Vornex::kBadArgument);
    EXPECT_EQ(Step(fresh, Day{}, true).status, Vornex::kOk);
}

TEST(VornexBehaviour, SnowCoverMeansNoFireCharacteristics)
{
    Vornex v = Station();
    v.iSetFuelModel('G', 0);
    Day snow;
    snow.snow = 1;
    const Out o = Step(v, snow, true);
    EXPECT_EQ(o.fm1, 35.0);
    const vornex_test::Indexes r = Calc(v, 20, 3, 85, 0, o.fm1);
    EXPECT_EQ(r.sc, 0);
    EXPECT_EQ(r.erc, 0.0);
    EXPECT_EQ(r.bi, 0);
    EXPECT_EQ(r.ic, 0);
    Step(v, Day{}, false);
    EXPECT_GT(Calc(v, 20, 3).sc, 0) << "snow gone";
}

// Indices are reported rounded half up: 41.5 gives 42, 41.49 gives 41.
TEST(VornexBehaviour, RoundHalfUp)
{
    EXPECT_EQ(vornex::RoundHalfUp(41.5), 42);
    EXPECT_EQ(vornex::RoundHalfUp(41.49), 41);
    EXPECT_EQ(vornex::RoundHalfUp(0.5), 1);
    EXPECT_EQ(vornex::RoundHalfUp(0.49999), 0);
    EXPECT_EQ(vornex::RoundHalfUp(0.0), 0);
    EXPECT_EQ(vornex::RoundHalfUp(-0.5), 0);
    EXPECT_EQ(vornex::RoundHalfUp(-0.51), -1);
}

// Unchecked input from dialogs (the KBDI calculator passes what is typed; a maximum temperature
// of 32767 or a not-a-number amount) gives bounded results, never a garbage index.
TEST(VornexBehaviour, UncheckedInputsGiveBoundedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Vornex v;
    EXPECT_EQ(v.iCalcKBDI(0.0, 32767, 9.0, 800, 18.0), 800);
    EXPECT_EQ(v.iCalcKBDI(0.0, 32767, 9.0, 100, 18.0), 800);
    EXPECT_EQ(v.iCalcKBDI(nan, 90, nan, 300, nan), v.iCalcKBDI(0.0, 90, 0.0, 300, 0.0));
    EXPECT_EQ(v.iCalcKBDI(inf, 90, 0.0, 300, 40.0), 0 + v.iCalcKBDI(9.0, 90, 0.0, 0, 40.0));
    EXPECT_EQ(v.iCalcFFWI(32767, -5, 32767), 100);

    v.iInitialize(88, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
    v.iSetFuelModel('G', 0);
    EXPECT_EQ(v.iSetMoistures(nan, inf, -1, 5, 100, 100, 1, 32767, 99, -4, 7, 0),
              Vornex::kBadArgument);
    const vornex_test::Indexes r = Calc(v, 32767, 9);
    EXPECT_TRUE(std::isfinite(r.erc));
    EXPECT_TRUE(std::isfinite(r.ros));
    EXPECT_GE(r.bi, 0);
    int ic = -1;
    v.iCalcIC(32767, 12, nan, inf, &ic);
    EXPECT_GE(ic, 0);
    EXPECT_LE(ic, 100);

    Day odd;
    odd.ppt = nan;
    odd.stick = inf;
    odd.tmax = 32767;
    odd.julian = 999;
    const Out o = Step(v, odd, true);
    EXPECT_EQ(o.status, Vornex::kBadArgument);
    EXPECT_TRUE(std::isfinite(o.fm100));
    EXPECT_TRUE(std::isfinite(o.fm1000));
    EXPECT_GE(o.kbdi, 0);
    EXPECT_LE(o.kbdi, 800);
}
