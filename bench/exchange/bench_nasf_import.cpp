// The NASF fire-report reader on one file of 500,000 records (Oregon's 36 counties) into a copy
// of the template, which holds the NASF region of every state with its counties: the header, every
// record's checks and conversions, the region and county look-ups, staging and the move into Fire.
// Reports the records a second and the peak resident memory of the import ("peak_MiB"), which must
// not grow with the file (goal: under 100 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "exchange/NasfImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kRecords = 500000;
constexpr int kCounties = 36;

std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_nasf_import_");
}

const std::filesystem::path& InputFile()
{
    static const std::filesystem::path file = []
    {
        const auto path = Folder() / "nasf.csv";
        std::FILE* out = std::fopen(path.string().c_str(), "w");
        std::fputs("Local Incident ID,Fire Discovery Date,Fire Discovery Time,Incident Name,State,"
                   "County FIPS,County,Statistical Cause Code,Total Acres Burned,Latitude,"
                   "Longitude,Fire Containment Date,Fire Containment Time\n",
                   out);
        for (int i = 0; i < kRecords; ++i)
        {
            const int year = 1990 + i % 30;
            const int month = 1 + i % 12;
            const int day = 1 + i % 28;
            const int county = 1 + 2 * (i % kCounties);
            std::fprintf(out,
                         "OR-%07d,%02d/%02d/%04d,%02d%02d,\"Fire %d, ridge\",OR,%03d,County%d,%d,"
                         "%.1f,%.5f,%.5f,%02d/%02d/%04d,1800\n",
                         i, month, day, year, i % 24, i % 60, i, county, county, 1 + i % 9,
                         0.1 * (i % 5000), 42.0 + (i % 1000) * 0.001, -121.0 - (i % 1000) * 0.001,
                         month, day, year);
        }
        std::fclose(out);
        return path;
    }();
    return file;
}

// The template as it is: its NASF regions and units are those the records name.
const std::filesystem::path& BaseDatabase()
{
    static const std::filesystem::path file = exchange_bench::CopyTemplate(Folder());
    return file;
}

void BM_NasfImport500kPeakMemory(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(1735689600); // 2025-01-01
    const auto& input = InputFile();
    exchange_bench::RunImports(state, Folder(), BaseDatabase(), "the import rejected records",
                               [&](CDatabase& db, std::FILE* log)
                               { return ReadNasfFile(db, input, log) == 0 ? kRecords : -1L; });
}
BENCHMARK(BM_NasfImport500kPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
