// Import of one FW13 file of 1,000,000 hourly records (ten stations, 100,000 hours each) into an
// empty database, end to end: reading, staging, the move into WXObs with new stations, and the
// derived-field pass of every station.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 10;
constexpr int kHours = 100000;

// The folder of the test file and the databases, removed when the program ends.
struct BenchFolder
{
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("corvath_bench_import_" + std::to_string(::getpid()));
    BenchFolder() { std::filesystem::create_directories(path); }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::filesystem::path Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// The test file, written once: each station's hours in order, one station after the other.
const std::filesystem::path& InputFile()
{
    static const std::filesystem::path file = [] {
        const auto path = Folder() / "million.fw13";
        std::FILE* out = std::fopen(path.string().c_str(), "w");
        const double start = COleDateTime(2000, 1, 1, 0, 0, 0).m_dt;
        char line[128];
        for (int s = 0; s < kStations; ++s)
            for (int h = 0; h < kHours; ++h)
            {
                const COleDateTime t(start + h / 24.0 + 1e-7);
                const int temp = 40 + (h * 7 + s) % 50;
                const int rh = 15 + (h * 13 + s) % 80;
                const int dir = (h * 37) % 360 + 1;
                const int ws = (h * 3) % 25;
                const int rain = (h % 97 == 0) ? 20 : 0;
                std::snprintf(line, sizeof line,
                              "W13%06d%04d%02d%02d%02d00R %3d%3d%3d%3d%2d            %2d%5dN    21 %4d%3d%3dN\n",
                              452700 + s, t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), temp,
                              rh, dir, ws, 10, rain ? 1 : 0, rain, 200 + h % 600, dir, ws + 5);
                std::fputs(line, out);
            }
        std::fclose(out);
        return path;
    }();
    return file;
}

void BM_ImportMillionFw13Records(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const auto& input = InputFile();
    long imported = 0;
    int run = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = Folder() / ("run" + std::to_string(run++) + ".cvr");
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   dbFile, std::filesystem::copy_options::overwrite_existing);
        std::FILE* log = std::fopen((Folder() / "log.txt").string().c_str(), "w");
        state.ResumeTiming();
        {
            CDatabase db;
            db.Open(dbFile);
            CWxImport importer(db);
            const long errors = importer.ImportFw9Fw13File(input, log);
            if (errors != 0)
                state.SkipWithError("the import reported errors");
            imported += importer.m_nRecords;
        }
        state.PauseTiming();
        std::fclose(log);
        std::filesystem::remove(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(imported);
    state.counters["records"] = static_cast<double>(imported) / state.iterations();
}
BENCHMARK(BM_ImportMillionFw13Records)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
