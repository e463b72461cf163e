// The hourly analyses' costly paths:
// - the hourly pass over 20 years of one station's hourly readings (175,320 readings and one
//   daily observation a day) with every variable 0..44, the database read included; goal at
//   least 500,000 records a second;
// - the hourly event search over 30 years of hourly values with a 24-hour window and two rows
//   (a 24-hour rain sum AND a 24-hour wind maximum, the rain threshold a percentile); goal
//   under 200 ms.
#include "hourly/HourlyEvents.h"
#include "hourly/HourlyPass.h"
#include "platform/Headless.h"
#include "tests/hourly/hourly_fixture.h"
#include "vornex/Vornex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace
{
// Times two separate jobs: a pass over hourly readings stored in a database, and a search for
// events in hourly series held in memory. For the first, a function-local static builds the
// database file once and hands out its path; the benchmark opens it and streams the rows into a
// counting sink. The second makes its rain and wind series itself, then derives the thresholds and
// searches inside the loop. Fixed seeds make the same random draws on each run.
constexpr int kFirstYear = 2000;
constexpr int kYears = 20;

// Does as little as possible per row, so the time measured is that of the pass. The sum gives the
// values a use, and the row count feeds the rate.
struct Counter : hourly::HourlySink
{
    long rows = 0;
    double sum = 0;
    void Add(const hourly::HourlyValues& v) override
    {
        ++rows;
        sum += v.value[12];
    }
};

// A station with kYears of hourly readings: a diurnal temperature and humidity cycle over a
// seasonal one, wind, occasional rain, and the day's observation at 13:00.
const std::filesystem::path& Database()
{
    static const std::filesystem::path path = []
    {
        const auto folder = climfixture::FreshFolder("bench_hourly");
        const auto file = folder / "hourly.cvr";
        CDatabase db;
        db.Open(file);
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "100001", "BENCH STATION");
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-3.0, 3.0);
        db.BeginTrans();
        CStatement s = hourlyfixture::PrepareInsert(db);
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
            for (int doy = 0; doy < 365; ++doy)
            {
                // Adding doy days to 1 January yields the month and day. Each year gets 365 days,
                // so a leap year ends on 30 December.
                const COleDateTime day = COleDateTime(y, 1, 1, 0, 0, 0) + COleDateTimeSpan(doy);
                // Lowest at doy 15, with 55 - 25 = 30, and highest half a year later, near 80.
                const double season = 55.0 - 25.0 * std::cos(2 * M_PI * (doy - 15) / 365.0);
                // Drawn once per day, so all 24 hours agree on whether it is wet; about one day in
                // nine is.
                const bool wet = random() % 9 == 0;
                for (int h = 0; h < 24; ++h)
                {
                    hourlyfixture::Reading r;
                    r.y = day.GetYear(), r.m = day.GetMonth(), r.d = day.GetDay(), r.h = h;
                    // Peaks at 15:00 and bottoms out at 03:00. Humidity subtracts it, so the
                    // warmest hour is the driest.
                    const double cycle = std::cos(2 * M_PI * (h - 15) / 24.0);
                    r.temp = static_cast<int>(season + 12 * cycle + noise(random));
                    r.rh = std::clamp(static_cast<int>(55 - 25 * cycle + noise(random)), 5, 100);
                    // The extra 3 offsets the noise: at worst 6 - 4 - 3 + 3 = 2, so the speed is
                    // never negative.
                    r.ws = static_cast<int>(6 + 4 * cycle + noise(random) + 3);
                    r.wdir = (h * 7 + doy) % 9;
                    r.tmax = static_cast<int>(season + 12);
                    r.tmin = static_cast<int>(season - 12);
                    r.rhmax = 85, r.rhmin = 25;
                    r.pptamt = wet ? 0.25 : 0.0;
                    // A wet day's rain falls in its first six hours, 6 * 0.04 = 0.24 in all.
                    r.hourlyPrecip = wet && h < 6 ? 0.04 : 0.0;
                    hourlyfixture::Add(s, "100001", r);
                    if (h == 13)
                    {
                        // The reading is reused after it has been added as an hourly row, so the
                        // daily observation carries the same weather. The next hour starts from a
                        // new Reading, and the flag does not carry over.
                        r.daily = true;
                        r.h = 13, r.mi = 0;
                        // The observation comes at the same time and takes the hour.
                        hourlyfixture::Add(s, "100001", r);
                    }
                }
            }
        // Assigning an empty statement releases the prepared insert before the close; an SQLite
        // connection cannot fully close while one of its statements is live.
        s = CStatement();
        db.CommitTrans();
        db.Close();
        return file;
    }();
    return path;
}

void BM_HourlyPassEveryVariable(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    CDatabase db;
    db.Open(Database());
    Vornex library;
    hourly::HourlyPassRequest request;
    request.stationID = "100001";
    request.firstYear = kFirstYear;
    request.lastYear = kFirstYear + kYears - 1;
    request.ids.resize(kComputedVariables);
    // Fills the list with 0, 1, 2 and so on up to kComputedVariables - 1, so every computed
    // variable is requested.
    std::iota(request.ids.begin(), request.ids.end(), 0);
    long rows = 0;
    for (auto _ : state)
    {
        // A new sink per iteration makes rows the count of one pass. Multiplying it by the
        // iterations below works because each pass reads the same data.
        Counter sink;
        hourly::ReadHourly(db, library, request, sink, nullptr);
        benchmark::DoNotOptimize(sink.sum);
        rows = sink.rows;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_HourlyPassEveryVariable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HourlyEventSearch30Years24Hours(benchmark::State& state)
{
    const long positions = 30L * hourly::kHoursPerYear;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> rain(static_cast<std::size_t>(positions));
    std::vector<double> wind(rain.size());
    for (std::size_t i = 0; i < rain.size(); ++i)
    {
        // About one hour in 200 is missing, and in both series at once; NaN marks it.
        const bool gap = random() % 200 == 0;
        // Nine hours in ten are dry; the others get 0 to 0.20 in steps of 0.01, so a draw of 0.52
        // gives round(10.4) / 100 = 0.10.
        rain[i] = gap ? std::numeric_limits<double>::quiet_NaN()
                      : (u(random) < 0.9 ? 0.0 : std::round(u(random) * 20) / 100);
        wind[i] = gap ? std::numeric_limits<double>::quiet_NaN() : std::round(u(random) * 30);
    }
    hourly::EventCriterion sum;
    sum.category = hourly::EventCriterion::Sum;
    sum.valueOp = hourly::EventCriterion::GreaterEqual;
    sum.valueType = 1;
    // A percentile rank and not an amount of rain: the loop turns it into a threshold, while the
    // wind row's 25 is used as it is.
    sum.value = 95;
    hourly::EventCriterion max;
    max.rowOp = 0;
    max.category = hourly::EventCriterion::Max;
    max.valueOp = hourly::EventCriterion::Greater;
    max.value = 25;
    hourly::EventWindow window;
    window.startMonth = 6, window.endMonth = 9, window.endDay = 30;
    long hits = 0;
    for (auto _ : state)
    {
        // Thresholds, series and criteria are matched by position, rain first and wind second, so
        // a change of order has to be made in all three. The percentile is worked out inside the
        // loop and counts towards the time.
        const std::vector<double> thresholds = {hourly::PercentileThreshold(rain, sum.value),
                                                max.value};
        const auto found = hourly::SearchEvents({&rain, &wind}, {sum, max}, thresholds, 24, window);
        hits = static_cast<long>(found.hits.size());
        benchmark::DoNotOptimize(found.total);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(BM_HourlyEventSearch30Years24Hours)->Unit(benchmark::kMillisecond);

} // namespace
