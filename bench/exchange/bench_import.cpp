// Import of one FW13 file of 1,750,000 hourly records (ten stations, 175,000 hours each) into an
// empty database, end to end: reading, staging, the move into WXObs with new stations, and the
// derived-field pass of every station. Each run reports the peak memory of the process during
// the run ("peak_MB", the kernel's high-water mark of resident memory, reset before the run).
//
// Beside it, its baseline: the same file read line by line, its fields cut out by column and
// inserted into WXObs with one prepared SQLite statement in one transaction (no staging, no
// merge, no derived fields), the least that storing these records costs.
//
// At the end the program prints the records a second of each (by the clock and by the CPU time
// of the process) with its peak memory, and the import's and the re-import's ratios to the
// baseline of the same run. With --benchmark_repetitions=N each figure is the best of its N runs
// (the run least disturbed by other work on the machine).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 10;
constexpr int kHours = 175000;

// The folder of the test files and the databases, removed when the program ends.
std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_import_");
}

// The test file of `hours` records a station, written once: each station's hours in order, one
// station after the other.
std::filesystem::path InputFile(int hours = kHours)
{
    static std::map<int, std::filesystem::path> files;
    if (auto it = files.find(hours); it != files.end())
        return it->second;
    const std::filesystem::path file = [hours]
    {
        const auto path = Folder() / ("records" + std::to_string(hours) + ".fw13");
        std::FILE* out = std::fopen(path.string().c_str(), "w");
        const double start = COleDateTime(1990, 1, 1, 0, 0, 0).m_dt;
        char line[128];
        for (int s = 0; s < kStations; ++s)
            for (int h = 0; h < hours; ++h)
            {
                const COleDateTime t(start + h / 24.0 + 1e-7);
                const int temp = 40 + (h * 7 + s) % 50;
                const int rh = 15 + (h * 13 + s) % 80;
                const int dir = (h * 37) % 360 + 1;
                const int ws = (h * 3) % 25;
                const int rain = (h % 97 == 0) ? 20 : 0;
                std::snprintf(line, sizeof line,
                              "W13%06d%04d%02d%02d%02d00R %3d%3d%3d%3d%2d            %2d%5dN    21 "
                              "%4d%3d%3dN\n",
                              452700 + s, t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), temp,
                              rh, dir, ws, 10, rain ? 1 : 0, rain, 200 + h % 600, dir, ws + 5);
                std::fputs(line, out);
            }
        std::fclose(out);
        return path;
    }();
    files[hours] = file;
    return file;
}

// The best rates of each benchmark over its runs, for the summary.
struct Rates
{
    double wall = 0.0; // records a second by the clock
    double cpu = 0.0;  // records a second of the process's CPU time
    double peakMB = 0.0;
};
std::map<std::string, Rates>& Best()
{
    static std::map<std::string, Rates> best;
    return best;
}

// Times what runs between its making and Stop: the clock and the CPU time of the process.
class Stopwatch
{
public:
    Stopwatch() : m_wall(std::chrono::steady_clock::now()), m_cpu(std::clock()) {}
    // Adds the seconds since the start to the totals.
    void Stop(double& wall, double& cpu) const
    {
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
        cpu += static_cast<double>(std::clock() - m_cpu) / CLOCKS_PER_SEC;
    }

private:
    std::chrono::steady_clock::time_point m_wall;
    std::clock_t m_cpu;
};

void Record(const std::string& name, double records, double wall, double cpu, double peakMB)
{
    if (wall <= 0.0 || cpu <= 0.0)
        return;
    Rates& r = Best()[name];
    r.wall = std::max(r.wall, records / wall);
    r.cpu = std::max(r.cpu, records / cpu);
    r.peakMB = std::max(r.peakMB, peakMB);
}

// The high-water mark of the process's resident memory, in KiB (0 when it cannot be read).
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Sets the high-water mark back to the memory resident now, so that the next reading is the peak
// of what follows.
void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::filesystem::path FreshDatabase(int run)
{
    const auto dbFile = Folder() / ("run" + std::to_string(run) + ".cvr");
    std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", dbFile,
                               std::filesystem::copy_options::overwrite_existing);
    return dbFile;
}

void RemoveDatabase(const std::filesystem::path& file)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix, ec);
}

// Imports the file into the database file: the observations stored. A run whose import reports
// errors is marked as failed.
long ImportInto(benchmark::State& state, const std::filesystem::path& dbFile,
                const std::filesystem::path& input, std::FILE* log)
{
    CDatabase db;
    db.Open(dbFile);
    CWxImport importer(db);
    const long errors = importer.ImportFw9Fw13File(input, log);
    if (errors != 0)
        state.SkipWithError("the import reported errors");
    return importer.m_nStored;
}

// Times one import of the file a run into a fresh copy of the template, which `prepare` may fill
// first (untimed); counts the observations stored and the peak resident memory of the import.
void TimeImports(benchmark::State& state, const std::string& name,
                 const std::filesystem::path& input,
                 const std::function<void(const std::filesystem::path&, std::FILE*)>& prepare)
{
    long stored = 0;
    long peak = 0;
    int run = 0;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = FreshDatabase(run++);
        std::FILE* log = std::fopen((Folder() / "log.txt").string().c_str(), "w");
        prepare(dbFile, log);
        ResetPeak();
        state.ResumeTiming();
        const Stopwatch watch;
        stored += ImportInto(state, dbFile, input, log);
        watch.Stop(wall, cpu);
        state.PauseTiming();
        peak = std::max(peak, PeakResidentKiB());
        std::fclose(log);
        RemoveDatabase(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(stored);
    state.counters["records"] = static_cast<double>(stored) / state.iterations();
    state.counters["peak_MB"] = peak / 1024.0;
    Record(name, static_cast<double>(stored), wall, cpu, peak / 1024.0);
}

void BM_ImportFw13Records(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    TimeImports(state, "import", InputFile(), [](const std::filesystem::path&, std::FILE*) {});
}
BENCHMARK(BM_ImportFw13Records)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same file imported a second time into the database that holds it: every record meets a
// stored observation and is merged into it, and the derived fields are recomputed over the whole
// span of every station.
void BM_ReimportFw13Records(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const auto input = InputFile(static_cast<int>(state.range(0)));
    TimeImports(state, "re-import of " + std::to_string(state.range(0) * kStations), input,
                [&input](const std::filesystem::path& dbFile, std::FILE* log)
                {
                    CDatabase db;
                    db.Open(dbFile);
                    CWxImport importer(db);
                    importer.ImportFw9Fw13File(input, log);
                });
}
BENCHMARK(BM_ReimportFw13Records)
    ->Arg(kHours)
    ->Arg(kHours / 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The baseline: fixed columns cut out and inserted as they come.
void BM_BaselineParseAndInsert(benchmark::State& state)
{
    const auto input = InputFile();
    long inserted = 0;
    long peak = 0;
    int run = 0;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = FreshDatabase(run++);
        ResetPeak();
        state.ResumeTiming();
        const Stopwatch watch;

        sqlite3* db = nullptr;
        sqlite3_open(dbFile.string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO WXObs (StationID, ObsDate, Hour, ObsType, Temp, RH, CORCT2, "
            "WS, OMC10, PPTDUR, PPTAMT, WetFlag, SolarRadiation, GustDir, GustSpd, "
            "SnowFlag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &insert, nullptr);
        std::FILE* in = std::fopen(input.string().c_str(), "rb");
        char line[1024];
        auto field = [&](int first, int last)
        {
            char buf[16];
            const int n = last - first + 1;
            std::memcpy(buf, line + first - 1, static_cast<std::size_t>(n));
            buf[n] = 0;
            return std::atoi(buf);
        };
        while (std::fgets(line, sizeof line, in))
        {
            char date[20];
            std::snprintf(date, sizeof date, "%.4s-%.2s-%.2s %.2s:00:00", line + 9, line + 13,
                          line + 15, line + 17);
            sqlite3_bind_text(insert, 1, line + 3, 6, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, date, 19, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, field(18, 19));
            sqlite3_bind_text(insert, 4, line + 21, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, field(24, 26));
            sqlite3_bind_int(insert, 6, field(27, 29));
            sqlite3_bind_int(insert, 7, field(30, 32));
            sqlite3_bind_int(insert, 8, field(33, 35));
            sqlite3_bind_double(insert, 9, field(36, 37));
            sqlite3_bind_int(insert, 10, field(50, 51));
            sqlite3_bind_double(insert, 11, field(52, 56) / 1000.0);
            sqlite3_bind_int(insert, 12, line[56] == 'Y');
            sqlite3_bind_int(insert, 13, field(65, 68));
            sqlite3_bind_int(insert, 14, field(69, 71));
            sqlite3_bind_int(insert, 15, field(72, 74));
            sqlite3_bind_int(insert, 16, line[74] == 'Y');
            if (sqlite3_step(insert) != SQLITE_DONE)
            {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(insert);
            ++inserted;
        }
        std::fclose(in);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        watch.Stop(wall, cpu);

        state.PauseTiming();
        peak = std::max(peak, PeakResidentKiB());
        RemoveDatabase(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(inserted);
    state.counters["records"] = static_cast<double>(inserted) / state.iterations();
    state.counters["peak_MB"] = peak / 1024.0;
    Record("baseline", static_cast<double>(inserted), wall, cpu, peak / 1024.0);
}
BENCHMARK(BM_BaselineParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

// The rates of the run side by side, and each import's ratio to the baseline.
void PrintSummary()
{
    const auto& best = Best();
    if (best.empty())
        return;
    const auto baseline = best.find("baseline");
    std::printf("\n%-28s %14s %14s %10s %12s %12s\n", "FW13 records", "records/s", "CPU rec/s",
                "peak MB", "to baseline", "(CPU time)");
    for (const auto& [name, r] : best)
    {
        std::printf("%-28s %14.0f %14.0f %10.1f", name.c_str(), r.wall, r.cpu, r.peakMB);
        if (baseline != best.end() && name != "baseline")
            std::printf(" %12.2f %12.2f", r.wall / baseline->second.wall,
                        r.cpu / baseline->second.cpu);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
