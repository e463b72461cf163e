// The fire analysis of one station over 30 years with 5,000 fires, after its climatology run:
// fire-day counting with "discards.dat", the six day arrays, the three logistic fits, the
// statistics with and without models (goodness-of-fit groups, sorted values), the fires
// analysis report and the percentiles table. The one-day run itself is made once, outside the
// timed loop (bench_climatology measures the climatology run).
#include "engine/ClimAnalysis.h"
#include "fires/FireAnalysisRun.h"
#include "fires/FireDays.h"
#include "fires/FireStats.h"
#include "fires/LogisticRegression.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace
{

constexpr int kFirstYear = 1990;
constexpr int kYears = 30;
constexpr int kFires = 5000;

std::filesystem::path Folder()
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("corvath_bench_fires_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// An ERC-like value per day with a seasonal swing and noise; a few gaps; fires more likely on
// high days.
CClimAnalysis& Run()
{
    static CClimAnalysis run(nullptr);
    static bool made = false;
    if (made)
        return run;
    ClimWorkingSet ws;
    ws.key = "241513";
    ws.startYear = kFirstYear;
    ws.endYear = kFirstYear + kYears - 1;
    ws.startMonth = "January";
    ws.endMonth = "December";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = "1";
    run.PrepareResults({12}, ws);
    unsigned seed = 20261214;
    auto uniform = [&seed]()
    {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFFFF) / double(0x1000000);
    };
    const int periods = run.GetPeriodCount();
    std::vector<double> value(static_cast<size_t>(kYears) * periods);
    for (int y = 0; y < kYears; ++y)
        for (int p = 0; p < periods; ++p)
        {
            const double v = 40 + 35 * std::sin((p - 80) * 3.14159 / 365) + 15 * uniform();
            value[static_cast<size_t>(y) * periods + p] = v;
            if (uniform() > 0.03) // about 3 % of the days are missing
                run.AddResultValue(12, p, kFirstYear + y, v);
        }
    FireDayTable& fires = run.MutableFireDays();
    for (int placed = 0; placed < kFires;)
    {
        const int y = static_cast<int>(uniform() * kYears);
        const int p = static_cast<int>(uniform() * periods);
        const double v = value[static_cast<size_t>(y) * periods + p];
        if (uniform() > 1.0 / (1.0 + std::exp(-(v - 60) / 8)))
            continue;
        CFireDay& day = fires.At(y, p);
        if (uniform() < 0.3)
        {
            ++day.lightningCount;
            day.lightningSize = std::max(day.lightningSize, 200 * uniform() * uniform());
        }
        else
        {
            ++day.humanCount;
            day.humanSize = std::max(day.humanSize, 100 * uniform() * uniform());
        }
        ++placed;
    }
    run.CloseResults();
    made = true;
    return run;
}

void BM_FireAnalysisOneStation30Years5000Fires(benchmark::State& state)
{
    const CClimAnalysis& run = Run();
    const auto folder = Folder();
    FireDayOptions options;
    options.all = true;
    options.lfAcres = 10;
    options.mfdFires = 3;
    options.varId = 13;
    options.conditional = true;
    for (auto _ : state)
    {
        const FireDayCounts c = CountFireDays(run, options, 0, 5, folder / "discards.dat", "ERC");
        const FireDayArrays a = FillFireDayArrays(run, options, 0, 5, c);
        double fd[2] = {0, 0}, lfd[2] = {0, 0}, mfd[2] = {0, 0};
        const CLogisticRegression m1 = FitFireModel(a.fireFlags, a.values, fd);
        const CLogisticRegression m2 = FitFireModel(a.lfdFlags, a.lfdValues, lfd);
        const CLogisticRegression m3 = FitFireModel(a.mfdFlags, a.mfdValues, mfd);
        CFireStats withModels("ERC", c.nDays, c.nFireDays, c.nLargeFireDays, c.nMultiFireDays, 13);
        withModels.varLabel = "ERC";
        withModels.Build(nullptr, true, true, a, &m1, &m2, &m3);
        CFireStats cumulative("ERC", c.nDays, c.nFireDays, c.nLargeFireDays, c.nMultiFireDays, 13);
        cumulative.Build(nullptr, false, false, a, nullptr, nullptr, nullptr);
        std::string report = withModels.AnalysisReportText(false, false);
        report += cumulative.PercentilesTableText(0);
        benchmark::DoNotOptimize(report);
        state.counters["days"] = c.nDays;
        state.counters["fireDays"] = c.nFireDays;
        state.counters["fdSlope"] = fd[1];
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FireAnalysisOneStation30Years5000Fires)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
