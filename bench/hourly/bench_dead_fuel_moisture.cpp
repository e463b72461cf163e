// The four dead-fuel-moisture sticks (1, 10, 100 and 1000 hours) over 20 years of hourly weather
// (175,320 station-hours) with their full sub-stepping: the sticks one by one, and a run's four
// sticks as the Nelson reports drive them, on one thread (the serial figure) and side by side on
// two to four threads (goal at least 40,000 station-hours a second on an 8-core machine). The
// threaded rows give wall-clock rates; their moistures are those of the serial row to the bit.
#include "hourly/DeadFuelMoisture.h"
#include "hourly/NelsonDFM.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Hour
{
    int y, mo, d, h;
    double ta, rh, sol, rain;
};

// Diurnal and seasonal cycles of temperature, humidity and sun, with rain now and then.
const std::vector<Hour>& Weather()
{
    static const std::vector<Hour> hours = []
    {
        std::vector<Hour> v;
        std::mt19937 rng(38);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        double rain = 0;
        int doy = 0;
        for (int y = 2000; y < 2020; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= kDays[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0); ++d, ++doy)
                    for (int h = 0; h < 24; ++h)
                    {
                        const double season = std::sin(2 * M_PI * (doy % 365 - 100) / 365.0);
                        const double day = std::sin(2 * M_PI * (h - 9) / 24.0);
                        const double ta = 12 + 10 * season + 7 * day;
                        const double rh = std::clamp(0.55 - 0.2 * season - 0.2 * day, 0.05, 1.0);
                        const double sol = std::max(0.0, 900 * std::sin(M_PI * (h - 6) / 12.0)) *
                                           (h >= 6 && h <= 18 ? 1.0 : 0.0);
                        if (u(rng) < 0.03)
                            rain += 0.1 + 0.5 * u(rng);
                        v.push_back({y, m, d, h, ta, rh, sol, rain});
                    }
        return v;
    }();
    return hours;
}

void BM_FourSticksTwentyYears(benchmark::State& state)
{
    const std::vector<Hour>& w = Weather();
    for (auto _ : state)
    {
        Qel::DeadFuelMoisture sticks[] = {{0.2, "1h"}, {0.64, ""}, {2.0, ""}, {6.4, ""}};
        const Hour& f = w.front();
        for (auto& s : sticks)
            s.initializeAt(f.y, f.mo, f.d, f.h, 0, 0, f.ta, f.rh, f.sol, f.rain, f.ta, f.rh, 0.1,
                           0.0218);
        double sum = 0;
        for (std::size_t i = 1; i < w.size(); ++i)
        {
            const Hour& r = w[i];
            for (auto& s : sticks)
            {
                s.updateAt(r.y, r.mo, r.d, r.h, 0, 0, r.ta, r.rh, r.sol, r.rain, 0.0218);
                sum += s.averageMoisture();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(w.size()));
    state.counters["station_hours_per_s"] =
        benchmark::Counter(static_cast<double>(w.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FourSticksTwentyYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// The readings as the driver hands them to its sticks, in blocks.
const std::vector<hourly::StickReading>& Readings()
{
    static const std::vector<hourly::StickReading> readings = []
    {
        std::vector<hourly::StickReading> v;
        for (const Hour& h : Weather())
        {
            hourly::StickReading r;
            r.year = h.y;
            r.month = h.mo;
            r.day = h.d;
            r.hour = h.h;
            r.when = static_cast<double>(v.size()) / 24.0; // hourly, without gaps
            r.airTempC = h.ta;
            r.relHumidity = h.rh;
            r.solarWm2 = h.sol;
            r.cumRainCm = h.rain;
            v.push_back(r);
        }
        return v;
    }();
    return readings;
}

void BM_NelsonSticksTwentyYears(benchmark::State& state)
{
    const std::vector<hourly::StickReading>& all = Readings();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        hourly::NelsonSticks sticks({0.1, 0.1, 0.1, 0.1}, false, true, threads);
        std::vector<hourly::StickReading> block;
        std::array<std::vector<double>, 4> moisture;
        double sum = 0;
        for (std::size_t i = 0; i < all.size(); i += hourly::NelsonSticks::kBlock)
        {
            block.assign(all.begin() + static_cast<std::ptrdiff_t>(i),
                         all.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(all.size(), i + hourly::NelsonSticks::kBlock)));
            sticks.Advance(block, moisture);
            sum += moisture[0].back() + moisture[3].back();
        }
        benchmark::DoNotOptimize(sum);
        state.counters["threads_used"] = sticks.Threads();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(all.size()));
    state.counters["station_hours_per_s"] = benchmark::Counter(
        static_cast<double>(all.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NelsonSticksTwentyYears)
    ->ArgName("threads")
    ->DenseRange(1, 4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace

BENCHMARK_MAIN();
