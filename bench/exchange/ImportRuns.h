// The measured runs of an import benchmark: each run imports into a fresh copy of the base
// database and reports the peak resident memory of the import, as Linux counts it (reset before
// a run, read after it), so that a counter can show what one import needed at most.
//
// A baseline runs the same way: the same file into a fresh copy of the same database, its fields
// cut out and inserted with one prepared statement in one transaction (no checks, no staging, no
// duplicate test), the least that storing these records costs on this machine now. An import
// benchmark registered after its baseline reports its rate as a share of the baseline's
// ("of_baseline", both rates per second of the thread's processor time, which other programs
// on a busy machine disturb far less than the wall clock), so that the ratio can be read on a
// busy machine.
#pragma once

#include <benchmark/benchmark.h>

#include "db/Database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>

namespace exchange_bench
{

// A fresh copy of the program's template database in folder, as "base.cvr": where a benchmark's
// base database starts.
inline std::filesystem::path CopyTemplate(const std::filesystem::path& folder)
{
    const auto path = folder / "base.cvr";
    std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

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

// The processor time of the calling thread, in seconds.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Records a second (of processor time) of the baselines measured in this run, by name.
inline std::map<std::string, double>& BaselineRates()
{
    static std::map<std::string, double> rates;
    return rates;
}

// Runs the benchmark's iterations: copies base into folder, opens a log there, and times
// import(db, log), which returns the records it read (a negative count: the run went wrong, and
// the benchmark stops with error). Reports the records a second of the wall clock
// ("records_per_s") and of the thread's processor time ("records_per_cpu_s"), the largest peak
// resident memory of one import ("peak_MiB") and, when the baseline of that name ran before, the
// share of its rate ("of_baseline"). A baseline run notes its own rate under its name instead.
template <typename Import>
void RunImports(benchmark::State& state, const std::filesystem::path& folder,
                const std::filesystem::path& base, const char* error, Import&& import,
                const std::string& baseline = std::string(), bool isBaseline = false)
{
    long records = 0;
    int run = 0;
    double peak = 0.0;
    double seconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = folder / ("run" + std::to_string(run++) + ".cvr");
        std::filesystem::copy_file(base, dbFile, std::filesystem::copy_options::overwrite_existing);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        ResetPeakMemory();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadSeconds();
        {
            CDatabase db;
            db.Open(dbFile);
            const long read = import(db, log);
            if (read < 0)
                state.SkipWithError(error);
            else
                records += read;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += ThreadSeconds() - cpuStart;
        state.PauseTiming();
        peak = std::max(peak, PeakMemoryMiB());
        std::fclose(log);
        std::filesystem::remove(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(records);
    state.counters["peak_MiB"] = peak;
    state.counters["records_per_s"] = seconds > 0.0 ? records / seconds : 0.0;
    const double rate = cpuSeconds > 0.0 ? records / cpuSeconds : 0.0;
    state.counters["records_per_cpu_s"] = rate;
    if (isBaseline)
        BaselineRates()[baseline] = rate;
    else if (!baseline.empty() && BaselineRates().count(baseline) && BaselineRates()[baseline] > 0)
        state.counters["of_baseline"] = rate / BaselineRates()[baseline];
}

// The fields of a line cut at each delimiter; a delimiter between double quotes does not cut.
inline void CutFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields)
{
    fields.clear();
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == delimiter && !quoted)
        {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.substr(start));
}

// The insert of a fire baseline: FireID ?1, the agency, Year ?2, then each named column (a null
// name is a field that goes nowhere) with the next parameter.
template <std::size_t N>
std::string BaselineFireInsert(int agency, const char* const (&fieldColumns)[N])
{
    std::string columns = "[FireID],[AgencyID],[Year]";
    std::string values = "?1," + std::to_string(agency) + ",?2";
    int parameter = 2;
    for (const char* column : fieldColumns)
        if (column)
        {
            columns += std::string(",[") + column + "]";
            values += ",?" + std::to_string(++parameter);
        }
    return "INSERT INTO Fire (" + columns + ") VALUES (" + values + ")";
}

// The baseline's loop: every line of the file (the first skipped when skipFirst) cut into
// fields, given to bind with the record's number (from 1) to bind the insert's parameters, and
// inserted; one transaction. Returns the records inserted.
template <typename Bind>
long BaselineInsert(CDatabase& db, const std::filesystem::path& input, char delimiter,
                    bool skipFirst, const std::string& insertSql, Bind&& bind)
{
    CTransactionScope transaction(db);
    CStatement insert = db.Prepare(insertSql);
    std::FILE* in = std::fopen(input.string().c_str(), "rb");
    if (!in)
        return -1;
    std::vector<std::string_view> fields;
    char line[4096];
    long records = 0;
    bool first = true;
    while (std::fgets(line, sizeof line, in))
    {
        if (first && skipFirst)
        {
            first = false;
            continue;
        }
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        CutFields(text, delimiter, fields);
        insert.Reset();
        bind(insert, fields, ++records);
        insert.Step();
    }
    std::fclose(in);
    transaction.Commit();
    return records;
}

} // namespace exchange_bench
