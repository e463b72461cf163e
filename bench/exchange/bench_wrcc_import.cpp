// Import of WRCC RAWS hourly listings of 1,000,000 lines in all (two stations, 500,000 hours of
// each, one file a station) into a database that holds the two stations without observations,
// end to end: header recognition, the checks of every line, the running precipitation total,
// the rows written into WXObs and the 24-hour summaries of the dates received.
//
// Beside it, its baseline (registered first, so that the import reports its share of it): the
// same listings read line by line, each data line's fields split at the commas and inserted into
// WXObs with one prepared statement in one transaction a file (no checks, no summaries), the
// least that storing these lines costs. Each run reports its lines a second by the clock
// ("records_per_s") and by processor time ("records_per_cpu_s"), the peak resident memory
// ("peak_MiB") and, for the import, the share of the baseline's rate ("of_baseline"); see
// ImportRuns.h.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/WrccImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 2;
constexpr int kHours = 500000;
constexpr const char* kBaseline = "wrcc";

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

std::string StationId(int station)
{
    return "45270" + std::to_string(station);
}

// The template with the stations of the listings, made once.
std::filesystem::path BaseDatabase()
{
    const auto base = Folder() / "stations.cvr";
    if (!std::filesystem::exists(base))
    {
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   base);
        CDatabase db;
        db.Open(base);
        for (int s = 0; s < kStations; ++s)
            db.ExecuteDirect("INSERT INTO [WxStation] ([StationID],[RegSchedObs]) VALUES ('" +
                             StationId(s) + "',13)");
    }
    return base;
}

// The baseline: each listing's data lines split at their commas and inserted as they come.
void BM_BaselineParseAndInsert(benchmark::State& state)
{
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the baseline's insert failed",
        [](CDatabase& cdb, std::FILE*) -> long
        {
            CStatement insert = cdb.Prepare(
                "INSERT INTO WXObs (StationID, ObsDate, Hour, ObsType, PPTAMT, WS, CORCT2, Temp, "
                "RH, GustSpd, GustDir, SolarRadiation) VALUES (?,?,?,'R',?,?,?,?,?,?,?,?)");
            sqlite3_stmt* st = insert.get();
            long lines = 0;
            for (int s = 0; s < kStations; ++s)
            {
                const std::string station = StationId(s);
                CTransactionScope transaction(cdb);
                std::FILE* in = std::fopen(InputFile(s).string().c_str(), "rb");
                char line[512];
                while (std::fgets(line, sizeof line, in))
                {
                    if (line[0] < '0' || line[0] > '9')
                        continue; // a header line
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
                    sqlite3_bind_text(st, 1, station.c_str(), 6, SQLITE_STATIC);
                    sqlite3_bind_text(st, 2, date, 19, SQLITE_TRANSIENT);
                    sqlite3_bind_int(st, 3, (line[6] - '0') * 10 + (line[7] - '0'));
                    sqlite3_bind_double(st, 4, v[0]);
                    sqlite3_bind_int(st, 5, static_cast<int>(v[1]));
                    sqlite3_bind_int(st, 6, static_cast<int>(v[2]));
                    sqlite3_bind_int(st, 7, static_cast<int>(v[3]));
                    sqlite3_bind_int(st, 8, static_cast<int>(v[5]));
                    sqlite3_bind_int(st, 9, static_cast<int>(v[6]));
                    sqlite3_bind_int(st, 10, static_cast<int>(v[7]));
                    sqlite3_bind_int(st, 11, static_cast<int>(v[9]));
                    const int rc = sqlite3_step(st);
                    sqlite3_reset(st);
                    if (rc != SQLITE_DONE)
                    {
                        std::fclose(in);
                        return -1;
                    }
                    ++lines;
                }
                std::fclose(in);
                transaction.Commit();
            }
            return lines;
        },
        kBaseline, true);
}
BENCHMARK(BM_BaselineParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportWrccListings(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    for (int s = 0; s < kStations; ++s)
        InputFile(s);
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the import reported errors",
        [](CDatabase& db, std::FILE* log) -> long
        {
            for (int s = 0; s < kStations; ++s)
                if (ImportWrccFile(db, InputFile(s), log, StationId(s), true) != 0)
                    return -1;
            return static_cast<long>(kStations) * kHours;
        },
        kBaseline);
}
BENCHMARK(BM_ImportWrccListings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
