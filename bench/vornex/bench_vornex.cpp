// One station-day as the daily pass makes it (moisture step, indices, ignition component) over
// 30 years of days. Goal: at least 2,000,000 station-days per second.
#include "vornex/Vornex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Day
{
    short temp, rh, tmax, rhmax, tmin, rhmin, pptDur;
    double ppt;
    short sow, julian, year, herbGreen, shrubGreen, season, wind;
};

// Thirty years of deterministic weather with a seasonal cycle and rain every few days.
std::vector<Day> ThirtyYears()
{
    std::vector<Day> days;
    for (int index = 0; index < 30 * 365 + 7; ++index)
    {
        Day d{};
        d.year = static_cast<short>(1991 + index / 365);
        d.julian = static_cast<short>(index % 365 + 1);
        const double season = std::sin((d.julian - 110) * 2.0 * 3.14159265358979 / 365.0);
        const double noise = std::sin(index * 0.7) * 5.0 + std::sin(index * 0.13) * 3.0;
        d.tmax = static_cast<short>(std::lround(64 + 26 * season + noise));
        d.tmin = static_cast<short>(d.tmax - 24);
        d.temp = static_cast<short>(d.tmax - 3);
        d.rhmin = static_cast<short>(std::lround(32 - 15 * season - noise));
        d.rhmax = static_cast<short>(std::min(100, d.rhmin + 45));
        d.rh = static_cast<short>(d.rhmin + 3);
        if (index % 7 == 0)
        {
            d.ppt = 0.02 + 0.08 * (index % 5);
            d.pptDur = static_cast<short>(1 + index % 6);
            d.sow = static_cast<short>(index % 3 == 0 ? 6 : 2);
        }
        d.herbGreen = 12;
        d.shrubGreen = 14;
        d.season = static_cast<short>(d.julian < 80 ? 1 : d.julian < 172 ? 2 : d.julian < 266 ? 3 : 4);
        d.wind = static_cast<short>(5 + index % 13);
        days.push_back(d);
    }
    return days;
}

void StationDays(benchmark::State& state)
{
    const std::vector<Day> days = ThirtyYears();
    const short version = static_cast<short>(state.range(0));
    Vornex v;
    double sink = 0;
    for (auto _ : state)
    {
        v.iInitialize(version, 2, 300, 110, 40, 0, 0, 0, 15.0, 20.0, 100, 35.0);
        v.iSetFuelModel('G', 0);
        short year = 0;
        bool first = true;
        for (const Day& d : days)
        {
            if (d.year != year)
            {
                v.iSetAnnualInit(110, 20.0, 100);
                year = d.year;
            }
            double fm1, fm10, fm100, fm1000, herb, wood, cured, x1000, ros, erc, flame;
            int stage, rain, kbdi, sc, intensity, bi, ic;
            v.iCalcMoistWetFlagSnowFlag(first, d.temp, d.rh, d.tmax, d.rhmax, d.tmin, d.rhmin,
                                        d.pptDur, d.ppt, d.sow, -1000.0, d.julian, d.year, 0, 0,
                                        d.herbGreen, d.shrubGreen, d.season, 0, 0, &fm1, &fm10,
                                        &fm100, &fm1000, &herb, &wood, &stage, &cured, &x1000,
                                        &rain, &kbdi);
            v.iCalcIndexes(d.wind, 1, &ros, &sc, &erc, &flame, &intensity, &bi);
            v.iCalcIC(d.temp, d.sow, fm1, sc, &ic);
            first = false;
            sink += erc + bi + ic + kbdi;
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(days.size()));
    state.counters["station_days_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * days.size()),
                           benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(StationDays)->Arg(78)->Arg(88)->Unit(benchmark::kMillisecond);
