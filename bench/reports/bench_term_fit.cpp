// The Weibull fit of a term's waiting days as "Save && Run" does it on the user-interface
// thread: one Levenberg-Marquardt run, then the grid of nine restarts when the first fit's
// R-squared is below 0.95 (the worse case, forced here by scattered days). Terms hold one
// point per dated year: 30 (a typical record), 110 (a century) and 1101 (every year the term
// dates dialog allows).
#include <benchmark/benchmark.h>

#include "reports/TermAnalysis.h"
#include "reports/WeibullFit.h"

#include <vector>

namespace
{

std::vector<int> ScatteredDays(int n)
{
    std::vector<int> days;
    unsigned state = 20261214u;
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        days.push_back(1 + static_cast<int>((state >> 8) % 366u));
    }
    return days;
}

void BM_TermFit(benchmark::State& state)
{
    const std::vector<int> days = ScatteredDays(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        reports::CWeibullFit fit;
        reports::AddTermPoints(fit, days);
        fit.Fit();
        benchmark::DoNotOptimize(fit.BestRSquared());
    }
}
BENCHMARK(BM_TermFit)->Arg(30)->Arg(110)->Arg(1101)->Unit(benchmark::kMillisecond);

} // namespace
