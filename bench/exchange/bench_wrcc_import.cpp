// Import of WRCC RAWS hourly listings of 1,000,000 lines in all (two stations, 500,000 hours of
// each, one file a station) into an empty database, end to end: header recognition, the checks
// of every line, the running precipitation total, staging, the move into WXObs and the 24-hour
// summaries of the dates received. Reports lines per second and the peak resident memory.
//
// Beside it, its baseline: the same listings read line by line, each line's fields split at the
// commas and inserted into WXObs with one prepared SQLite statement in one transaction a file (no
// checks, no staging, no summaries), the least that storing these lines costs. At the end the
// program prints both rates and the import's ratio to the baseline of the same run, which can be
// read on a busy machine too (with --benchmark_repetitions=N, the best of N runs of each).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/WrccImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 2;
constexpr int kHours = 500000;

// The folder of the test files and the databases, removed when the program ends.
std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_wrcc_");
}

// One listing of kHours hourly lines from 1 January 1960, written once per station.
std::filesystem::path InputFile(int station)
{
    const auto path = Folder() / ("raws" + std::to_string(station) + ".dat");
    if (std::filesystem::exists(path))
        return path;
    std::FILE* out = std::fopen(path.string().c_str(), "w");
    std::fputs(" Bench station listing\n"
               ":LST,in,mph,Deg,Deg F,Deg F,%,mph,Deg,%,w/m2\n"
               ":Date/Time,Precip,Wind,Wind,Av Air,Fuel,Rel,Mx Gust,Dir,Fuel,Solar\n"
               ":YYMMDDhhmm,Total,Speed,Direc,Temp,Temp,Humidty,Speed,MxGust,Moistur,Rad.\n",
               out);
    const double start = COleDateTime(1960, 1, 1, 0, 0, 0).m_dt;
    double total = 0.0;
    for (int h = 0; h < kHours; ++h)
    {
        const COleDateTime t(start + h / 24.0 + 1e-7);
        if (h % 97 == 0)
            total += 0.05;
        std::fprintf(out, "%02d%02d%02d%02d00,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", t.GetYear() % 100,
                     t.GetMonth(), t.GetDay(), t.GetHour(), total, (h * 3) % 25,
                     (h * 37 + station) % 360, 20 + (h * 7) % 70, 25 + (h * 7) % 80,
                     15 + (h * 13) % 80, (h * 3) % 25 + 5, (h * 41) % 360, 5 + h % 20,
                     (h % 24) * 40);
    }
    std::fclose(out);
    return path;
}

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The best rates of each benchmark over its runs, in lines a second by the clock and by the CPU
// time of the process.
struct Rates
{
    double wall = 0.0;
    double cpu = 0.0;
};
Rates g_import, g_baseline;

struct Stopwatch
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    void Stop(double& wallSeconds, double& cpuSeconds) const
    {
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        cpuSeconds += static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
};

void Record(Rates& best, double lines, double wall, double cpu)
{
    if (wall > 0.0 && cpu > 0.0)
    {
        best.wall = std::max(best.wall, lines / wall);
        best.cpu = std::max(best.cpu, lines / cpu);
    }
}

// A fresh copy of the template with the stations of the listings.
std::filesystem::path FreshDatabase(int run)
{
    const auto dbFile = Folder() / ("run" + std::to_string(run) + ".cvr");
    std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", dbFile,
                               std::filesystem::copy_options::overwrite_existing);
    CDatabase db;
    db.Open(dbFile);
    for (int s = 0; s < kStations; ++s)
        db.ExecuteDirect("INSERT INTO [WxStation] ([StationID],[RegSchedObs]) VALUES ('45270" +
                         std::to_string(s) + "',13)");
    return dbFile;
}

void RemoveDatabase(const std::filesystem::path& dbFile)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(dbFile.string() + suffix, ec);
}

void BM_ImportWrccListings(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    std::filesystem::path inputs[kStations];
    for (int s = 0; s < kStations; ++s)
        inputs[s] = InputFile(s);
    long lines = 0;
    long peak = 0;
    int run = 0;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = FreshDatabase(run++);
        std::FILE* log = std::fopen((Folder() / "log.txt").string().c_str(), "w");
        ResetPeak();
        state.ResumeTiming();
        const Stopwatch watch;
        {
            CDatabase db;
            db.Open(dbFile);
            for (int s = 0; s < kStations; ++s)
            {
                const long errors =
                    ImportWrccFile(db, inputs[s], log, "45270" + std::to_string(s), true);
                if (errors != 0)
                    state.SkipWithError("the import reported errors");
            }
            lines += static_cast<long>(kStations) * kHours;
        }
        watch.Stop(wall, cpu);
        state.PauseTiming();
        peak = std::max(peak, PeakResidentKiB());
        std::fclose(log);
        RemoveDatabase(dbFile);
        state.ResumeTiming();
    }
    Record(g_import, static_cast<double>(lines), wall, cpu);
    state.SetItemsProcessed(lines);
    state.counters["lines"] = static_cast<double>(lines) / state.iterations();
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak / 1024.0;
}
BENCHMARK(BM_ImportWrccListings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The baseline: each listing's data lines split at their commas and inserted as they come.
void BM_BaselineParseAndInsert(benchmark::State& state)
{
    std::filesystem::path inputs[kStations];
    for (int s = 0; s < kStations; ++s)
        inputs[s] = InputFile(s);
    long lines = 0;
    int run = 0;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = FreshDatabase(run++);
        state.ResumeTiming();
        const Stopwatch watch;
        sqlite3* db = nullptr;
        sqlite3_open(dbFile.string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO WXObs (StationID, ObsDate, Hour, ObsType, PPTAMT, WS, "
                           "CORCT2, Temp, RH, GustSpd, GustDir, SolarRadiation) VALUES "
                           "(?,?,?,'R',?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr);
        for (int s = 0; s < kStations; ++s)
        {
            const std::string station = "45270" + std::to_string(s);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            std::FILE* in = std::fopen(inputs[s].string().c_str(), "rb");
            char line[512];
            while (std::fgets(line, sizeof line, in))
            {
                if (line[0] < '0' || line[0] > '9')
                    continue;
                // YYMMDDhhmm, then ten numbers.
                const int yy = (line[0] - '0') * 10 + (line[1] - '0');
                char date[20];
                std::snprintf(date, sizeof date, "%02d%.2s-%.2s-%.2s %.2s:00:00",
                              yy < 30 ? 20 : 19, line, line + 2, line + 4, line + 6);
                double v[10] = {};
                char* p = std::strchr(line, ',');
                for (int i = 0; i < 10 && p; ++i)
                {
                    v[i] = std::strtod(p + 1, &p);
                    p = std::strchr(p, ',');
                }
                sqlite3_bind_text(insert, 1, station.c_str(), 6, SQLITE_STATIC);
                sqlite3_bind_text(insert, 2, date, 19, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 3, (line[6] - '0') * 10 + (line[7] - '0'));
                sqlite3_bind_double(insert, 4, v[0]);
                sqlite3_bind_int(insert, 5, static_cast<int>(v[1]));
                sqlite3_bind_int(insert, 6, static_cast<int>(v[2]));
                sqlite3_bind_int(insert, 7, static_cast<int>(v[3]));
                sqlite3_bind_int(insert, 8, static_cast<int>(v[5]));
                sqlite3_bind_int(insert, 9, static_cast<int>(v[6]));
                sqlite3_bind_int(insert, 10, static_cast<int>(v[7]));
                sqlite3_bind_int(insert, 11, static_cast<int>(v[9]));
                if (sqlite3_step(insert) != SQLITE_DONE)
                {
                    state.SkipWithError(sqlite3_errmsg(db));
                    break;
                }
                sqlite3_reset(insert);
                ++lines;
            }
            std::fclose(in);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
        watch.Stop(wall, cpu);
        state.PauseTiming();
        RemoveDatabase(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(lines);
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    Record(g_baseline, static_cast<double>(lines), wall, cpu);
}
BENCHMARK(BM_BaselineParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-12s %14s %14s %12s %12s\n", "WRCC lines", "lines/s", "CPU lines/s",
                "to baseline", "(CPU time)");
    std::printf("%-12s %14.0f %14.0f\n", "baseline", g_baseline.wall, g_baseline.cpu);
    std::printf("%-12s %14.0f %14.0f", "import", g_import.wall, g_import.cpu);
    if (g_baseline.wall > 0.0 && g_baseline.cpu > 0.0)
        std::printf(" %12.2f %12.2f", g_import.wall / g_baseline.wall,
                    g_import.cpu / g_baseline.cpu);
    std::printf("\n");
    return 0;
}
