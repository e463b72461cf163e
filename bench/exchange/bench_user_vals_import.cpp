// Import of user-variable values (Data > User Variables > Import Data) of 10,000 and of 160,000
// lines, each line a station, a date and two values, into a copy of the template with two user
// variables defined and no values stored: the reading of every line, the new stations, and the
// merge of every line into cvrUserVals (a look-up of its station and date, then an insert).
// Reports the lines a second by the clock ("records_per_s") and by processor time
// ("records_per_cpu_s") and the peak resident memory ("peak_MiB"); see ImportRuns.h. The time
// of an import grows with its lines, so the two sizes give rates within a factor of two of each
// other (a look-up that scanned the rows stored so far made the larger file sixteen times slower
// a line).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "exchange/UserValsImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 10;

std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_user_vals_");
}

// A file of `lines` lines: the stations in turn, each a day later every kStations lines, from
// 1 January 1950.
std::filesystem::path InputFile(long lines)
{
    const auto path = Folder() / ("values" + std::to_string(lines) + ".txt");
    if (std::filesystem::exists(path))
        return path;
    std::FILE* out = std::fopen(path.string().c_str(), "w");
    const double start = COleDateTime(1950, 1, 1, 0, 0, 0).m_dt;
    for (long i = 0; i < lines; ++i)
    {
        const COleDateTime day(start + static_cast<double>(i / kStations) + 1e-7);
        std::fprintf(out, "10%04ld,%02d/%02d/%04d,%.2f,%ld\n", i % kStations, day.GetMonth(),
                     day.GetDay(), day.GetYear(), 0.25 * static_cast<double>(i % 400), i % 97);
    }
    std::fclose(out);
    return path;
}

// The template with the user variables 1 and 2 (columns of cvrUserVals), made once.
const std::filesystem::path& BaseDatabase()
{
    static const std::filesystem::path file = []
    {
        const auto path = exchange_bench::CopyTemplate(Folder());
        CDatabase db;
        db.Open(path);
        if (!db.TableExists("cvrUserVals"))
            CreateUserValsTable(db);
        db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
        db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [2] REAL");
        return path;
    }();
    return file;
}

void BM_UserValsImport(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const long lines = static_cast<long>(state.range(0));
    uservals::ImportOptions options;
    options.file = InputFile(lines);
    options.delimiters = ",";
    options.columns = {"StationID", "ObsDate", "1", "2"};
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the import refused lines",
        [&](CDatabase& db, std::FILE*)
        {
            std::ostringstream log;
            const uservals::ImportResult result = uservals::ImportUserValues(db, options, log);
            return result.errors == 0 && result.appended == lines ? lines : -1L;
        });
}
// The smaller file several times, so that a busy machine's pauses weigh less in its rate.
BENCHMARK(BM_UserValsImport)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_UserValsImport)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
