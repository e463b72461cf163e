// The daily event search over 30 years of a one-day run (whole year, 366 periods) with a 10-day
// window and three criteria (a 10-day rain sum AND a temperature maximum above its 90th
// percentile OR an average humidity below 20); goal under 100 ms for the report body, the
// series taken from the bins and the percentile included.
#include "engine/ClimAnalysis.h"
#include "reports/EventLocator.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
std::unique_ptr<CClimAnalysis> ThirtyYears()
{
    ClimWorkingSet ws;
    ws.key = "BENCH1";
    ws.startYear = 1991;
    ws.endYear = 2020;
    ws.startMonth = "January";
    ws.endMonth = "December";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = "1";
    auto run = std::make_unique<CClimAnalysis>(nullptr);
    run->PrepareResults({0, 2, 8}, ws);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int y = ws.startYear; y <= ws.endYear; ++y)
        for (int p = 0; p < run->GetPeriodCount(); ++p)
        {
            if (u(random) < 0.03)
                continue; // a missing day
            run->AddResultValue(0, p, y, 30.0 + 70.0 * u(random));
            run->AddResultValue(2, p, y, 10.0 + 80.0 * u(random));
            run->AddResultValue(8, p, y, u(random) < 0.7 ? 0.0 : u(random));
        }
    run->CloseResults();
    return run;
}

std::vector<reports::EventCriterion> Criteria()
{
    using C = reports::EventCriterion;
    return {{"Precipitation Amount", 0, 8, C::Sum, C::LessEqual, 0.5, 0},
            {"Temperature", 0, 0, C::Max, C::Greater, 90.0, 1},
            {"Relative Humidity", 1, 2, C::Avg, C::Less, 20.0, 0}};
}

void BM_EventReportBody(benchmark::State& state)
{
    const auto run = ThirtyYears();
    const auto criteria = Criteria();
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::FormatEventBody(*run, criteria, 10));
}
BENCHMARK(BM_EventReportBody)->Unit(benchmark::kMillisecond);

void BM_EventWindowSearch(benchmark::State& state)
{
    const auto run = ThirtyYears();
    const auto criteria = Criteria();
    std::vector<reports::EventSeries> series;
    for (const auto& c : criteria)
        series.push_back(reports::SeriesFromRun(*run, c.varID));
    const std::vector<const reports::EventSeries*> pointers = {&series[0], &series[1], &series[2]};
    const std::vector<double> thresholds = {0.5, 93.0, 20.0};
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::SearchEventWindows(pointers, criteria, thresholds, 10));
}
BENCHMARK(BM_EventWindowSearch)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
