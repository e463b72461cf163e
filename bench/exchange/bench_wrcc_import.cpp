// Import of WRCC RAWS hourly listings of 1,000,000 lines in all (two stations, 500,000 hours of
// each, one file a station) into an empty database, end to end: header recognition, the checks
// of every line, the running precipitation total, staging, the move into WXObs and the 24-hour
// summaries of the dates received. Reports lines per second and the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdio>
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

void BM_ImportWrccListings(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    std::filesystem::path inputs[kStations];
    for (int s = 0; s < kStations; ++s)
        inputs[s] = InputFile(s);
    long lines = 0;
    long peak = 0;
    int run = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = Folder() / ("run" + std::to_string(run++) + ".cvr");
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   dbFile, std::filesystem::copy_options::overwrite_existing);
        std::FILE* log = std::fopen((Folder() / "log.txt").string().c_str(), "w");
        {
            CDatabase db;
            db.Open(dbFile);
            for (int s = 0; s < kStations; ++s)
                db.ExecuteDirect(
                    "INSERT INTO [WxStation] ([StationID],[RegSchedObs]) VALUES ('45270" +
                    std::to_string(s) + "',13)");
        }
        ResetPeak();
        state.ResumeTiming();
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
        state.PauseTiming();
        peak = std::max(peak, PeakResidentKiB());
        std::fclose(log);
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(dbFile.string() + suffix, ec);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(lines);
    state.counters["lines"] = static_cast<double>(lines) / state.iterations();
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak / 1024.0;
}
BENCHMARK(BM_ImportWrccListings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
