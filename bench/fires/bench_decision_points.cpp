// Decision points of a 30-year analysis (about 11,000 days, 600 fire days): the default classes
// and their counts, the report text, and the three graphs drawn at printer-page size (6600 x 5100
// pixels) on a recording canvas, which is what printing a graph costs before the device.
#include "fires/DecisionGraphs.h"
#include "fires/DecisionPoints.h"
#include "fires/FireStats.h"
#include "graphs/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

// Makes one synthetic sample of fire statistics and times two uses of it: setting classes with
// their report text, and drawing. The sample is a function-local static built on the first call,
// and both benchmarks fetch it before their loops, so generating and sorting it are not timed. The
// fixed seed repeats the same random draws on each run.
const CFireStats& Stats()
{
    static CFireStats stats = []
    {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 8.0);
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        std::vector<double> all, fire, large, multi;
        for (int day = 0; day < 30 * 365; ++day)
        {
            const double season = 45.0 + 30.0 * std::sin(day % 365 / 365.0 * 2 * M_PI);
            const double erc = std::round(std::max(0.0, season + noise(random)));
            all.push_back(erc);
            // The chance of a fire grows with the value: 70 gives 70 / 1400, or 5 %. The two draws
            // below are independent, so one fire day can land in both large and multi.
            if (chance(random) < erc / 1400.0)
            {
                fire.push_back(erc);
                if (chance(random) < 0.15)
                    large.push_back(erc);
                if (chance(random) < 0.2)
                    multi.push_back(erc);
            }
        }
        for (auto* v : {&all, &fire, &large, &multi})
            std::sort(v->begin(), v->end());
        CFireStats s("ERC", static_cast<int>(all.size()), static_cast<int>(fire.size()),
                     static_cast<int>(large.size()), static_cast<int>(multi.size()), 13);
        s.allValues = all;
        s.fireDayValues = fire;
        s.lfdValues = large;
        s.mfdValues = multi;
        // Set by hand, so no model is fitted here; the line crosses zero at 80, as -4.0 + 0.05 *
        // 80 = 0.
        s.fdIntercept = -4.0;
        s.fdSlope = 0.05;
        s.varLabel = "ERC";
        return s;
    }();
    return stats;
}

void BM_ClassesAndReport(benchmark::State& state)
{
    const CFireStats& s = Stats();
    for (auto _ : state)
    {
        fires::DecisionClasses c;
        c.SetDefaultClasses(s);
        benchmark::DoNotOptimize(fires::DecisionReportText(c, s, "", true));
    }
}
BENCHMARK(BM_ClassesAndReport)->Unit(benchmark::kMicrosecond);

void BM_GraphsAtPrinterSize(benchmark::State& state)
{
    const CFireStats& s = Stats();
    // Set once outside the loop, unlike in the report benchmark, so that only drawing is timed.
    fires::DecisionClasses c;
    c.SetDefaultClasses(s);
    for (auto _ : state)
    {
        // A new canvas for each iteration keeps recorded operations from piling up.
        graphs::RecordingCanvas canvas({6600, 5100}, true);
        fires::DrawDecisionBars(canvas, {}, c, s);
        fires::DrawDecisionPercentiles(canvas, {}, c, s);
        fires::DrawDecisionProbabilities(canvas, {}, c, s);
        benchmark::DoNotOptimize(canvas.Ops().size());
    }
}
BENCHMARK(BM_GraphsAtPrinterSize)->Unit(benchmark::kMillisecond);

} // namespace
