// The measured runs of an import benchmark: each run imports into a fresh copy of the base
// database and reports the peak resident memory of the import, as Linux counts it (reset before
// a run, read after it), so that a counter can show what one import needed at most.
#pragma once

#include <benchmark/benchmark.h>

#include "db/Database.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace exchange_bench
{

// Makes the peak the memory resident now (a write of "5" to /proc/self/clear_refs).
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset, in MiB (VmHWM of /proc/self/status); 0 when
// the system does not tell.
inline double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
        {
            std::istringstream in(line.substr(6));
            double kib = 0;
            in >> kib;
            return kib / 1024.0;
        }
    return 0.0;
}

// Runs the benchmark's iterations: copies base into folder, opens a log there, and times
// import(db, log), which returns the records it read (a negative count: the run went wrong, and
// the benchmark stops with error). Reports the records a second and the largest peak resident
// memory of one import ("peak_MiB").
template <typename Import>
void RunImports(benchmark::State& state, const std::filesystem::path& folder,
                const std::filesystem::path& base, const char* error, Import&& import)
{
    long records = 0;
    int run = 0;
    double peak = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = folder / ("run" + std::to_string(run++) + ".cvr");
        std::filesystem::copy_file(base, dbFile, std::filesystem::copy_options::overwrite_existing);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        ResetPeakMemory();
        state.ResumeTiming();
        {
            CDatabase db;
            db.Open(dbFile);
            const long read = import(db, log);
            if (read < 0)
                state.SkipWithError(error);
            else
                records += read;
        }
        state.PauseTiming();
        peak = std::max(peak, PeakMemoryMiB());
        std::fclose(log);
        std::filesystem::remove(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(records);
    state.counters["peak_MiB"] = peak;
}

} // namespace exchange_bench
