// Small helpers shared by the library's behaviour and state-file tests.
#pragma once

#include "vornex/Vornex.h"

#include <algorithm>
#include <cmath>

namespace vornex_test {

struct Day
{
    int temp = 80, rh = 30;
    int tmax = 80, rhmax = 30, tmin = 80, rhmin = 30;
    int pptDur = 0;
    double ppt = 0.0;
    int sow = 0;
    double stick = -1000.0;
    int julian = 180, year = 2020;
    int herbGreen = 0, shrubGreen = 0, season = 0;
    int wet = 0, snow = 0;
};

struct Out
{
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, herb = 0, wood = 0, cured = 0, x1000 = 0;
    int stage = 0, rainEvent = 0, kbdi = 0;
    short status = 0;
};

inline Out Step(Vornex& v, const Day& d, bool first)
{
    Out o;
    o.status = v.iCalcMoistWetFlagSnowFlag(
        first ? 1 : 0, d.temp, d.rh, d.tmax, d.rhmax, d.tmin, d.rhmin, d.pptDur, d.ppt, d.sow,
        d.stick, d.julian, d.year, 0, 0, d.herbGreen, d.shrubGreen, d.season, d.wet, d.snow,
        &o.fm1, &o.fm10, &o.fm100, &o.fm1000, &o.herb, &o.wood, &o.stage, &o.cured, &o.x1000,
        &o.rainEvent, &o.kbdi);
    return o;
}

struct Indexes
{
    double ros = 0, erc = 0, flame = 0;
    int sc = 0, intensity = 0, bi = 0, ic = 0;
    short status = 0;
};

inline Indexes Calc(Vornex& v, int wind, int slope, int temp = 85, int sow = 0, double fm1 = -1)
{
    Indexes r;
    r.status = v.iCalcIndexes(static_cast<short>(wind), static_cast<short>(slope), &r.ros, &r.sc,
                              &r.erc, &r.flame, &r.intensity, &r.bi);
    if (fm1 >= 0)
        v.iCalcIC(static_cast<short>(temp), static_cast<short>(sow), fm1, r.sc, &r.ic);
    return r;
}

// A deterministic weather year: a seasonal temperature and humidity cycle with rain every
// eleventh day and a wet week in autumn. Day index 0 is 1 January of `firstYear`.
inline Day SyntheticDay(int index, int firstYear = 2001)
{
    Day d;
    d.year = firstYear + index / 365;
    d.julian = index % 365 + 1;
    const double season = std::sin((d.julian - 110) * 2.0 * 3.14159265358979 / 365.0);
    const double wiggle = std::sin(index * 0.7) * 4.0;
    d.tmax = static_cast<int>(std::lround(62 + 28 * season + wiggle));
    d.tmin = d.tmax - 25;
    d.temp = d.tmax - 3;
    d.rhmin = static_cast<int>(std::lround(35 - 18 * season - wiggle));
    d.rhmax = std::min(100, d.rhmin + 45);
    d.rh = d.rhmin + 3;
    if (index % 11 == 0 || (d.julian >= 290 && d.julian < 297))
    {
        d.ppt = 0.05 + 0.1 * (index % 7);
        d.pptDur = 2 + index % 5;
        d.sow = index % 2 ? 6 : 3;
        d.rhmax = 100;
    }
    d.sow = std::max(d.sow, index % 4 == 0 ? 1 : 0);
    d.herbGreen = d.julian > 120 && d.julian < 280 ? 15 : 2;
    d.shrubGreen = d.julian > 120 && d.julian < 280 ? 18 : 4;
    d.season = d.julian < 80 ? 1 : (d.julian < 172 ? 2 : (d.julian < 266 ? 3 : 4));
    return d;
}

} // namespace vornex_test
