// Clear-sky radiation, as the weather-stream exports compute it once per hourly record: a year
// of hours at one station.
#include "exchange/SolarGeometry.h"

#include <benchmark/benchmark.h>

static void BM_PotentialSolarRadiationYearOfHours(benchmark::State& state)
{
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int day = 0; day < 365; ++day)
            for (int hour = 0; hour < 24; ++hour)
                sum += solar::PotentialSolarRadiation(2021, 1 + day / 31 % 12, 1 + day % 28, hour,
                                                      0, 46.69, 119.69, 650, 0, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 365 * 24);
}
BENCHMARK(BM_PotentialSolarRadiationYearOfHours);
