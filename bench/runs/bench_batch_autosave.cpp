// A batch of 20 saved one-station climatology runs (twenty seasons of daily weather, the
// temperature's and ERC's stats tables and data counts) computed and written to files: the
// worker's pass over every run, then the replay into the run folders. Goal: under 3 s.
#include "db/Database.h"
#include "db/Schema.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/batch/BatchJob.h"
#include "tests/engine/clim_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class NoProgress : public batch::BatchWorkerProgress
{
public:
    void SetText(const std::string&) override {}
    void SetPercent(int) override {}
    bool Terminating() const override { return false; }
    void Report(const std::string&) override {}
};

struct BatchDatabase
{
    platform::ScopedHeadless headless;
    fs::path folder;
    CDatabase db;

    BatchDatabase()
    {
        folder = fs::temp_directory_path() / ("corvath_bench_batch_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "out");
        db.Open(folder / "Batch.cvr");
        CreateAllTables(db);
        db.ExecuteSQL("DROP TABLE [cvrLFI]");
        db.ExecuteSQL("DELETE FROM [cvrOpts]");
        db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
        climfixture::AddStation(db, "BENCH1", "Bench Ridge", 'G', 44.5);
        db.ExecuteSQL("BEGIN");
        for (int year = 1995; year <= 2014; ++year)
            for (int month = 5; month <= 9; ++month)
                for (int day = 1; day <= 30; ++day)
                {
                    climfixture::Obs o;
                    const int k = day * 7 + year * 3 + month * 11;
                    o.temp = 55 + k % 35;
                    o.rh = 10 + (k * 5) % 75;
                    o.tmax = *o.temp + 10;
                    o.tmin = *o.temp - 20;
                    o.rhmax = std::min(100, *o.rh + 30);
                    o.rhmin = std::max(1, *o.rh - 8);
                    o.ws = 2 + k % 12;
                    o.pptamt = (day * 13 + year) % 11 == 0 ? 0.25 : 0.0;
                    o.pptdur = *o.pptamt > 0.0 ? 3 : 0;
                    climfixture::AddObs(db, "BENCH1", year, month, day, o);
                }
        db.ExecuteSQL("COMMIT");
        db.ExecuteSQL("DELETE FROM [cvrClimateOptions]");
        db.ExecuteSQL("INSERT INTO [cvrClimateOptions] VALUES ('Temperature','Temp',1,1,0,1,0,0,"
                      "0,0,1,90,97,0)");
        db.ExecuteSQL("INSERT INTO [cvrClimateOptions] VALUES ('Energy Release Component','ERC',"
                      "13,1,0,1,0,0,0,0,1,90,97,0)");
        db.ExecuteSQL("DELETE FROM [cvrDescription]");
        // Twenty saved runs, one season each.
        for (int year = 1995; year <= 2014; ++year)
        {
            db.ExecuteSQL("DELETE FROM [cvrDescription]");
            db.ExecuteSQL("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],"
                          "[EndYear],[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],"
                          "[Use78],[Use88],[UseCanadian]) VALUES ('Season','BENCH1'," +
                          std::to_string(year) + "," + std::to_string(year) +
                          ",'May','September',1,30,'7',0,0,0)");
            CCorvathSet ws(&db);
            ws.Open();
            RecordClimatologyRun("Climatology: Temp, ERC", &ws);
            ws.Close();
        }
        savedruns::SetAllRunsIncluded(db, true);
        std::string error;
        savedruns::CreateBatch(db, "Twenty seasons", "2026/01/01-00:00:00", &error);
    }
    ~BatchDatabase()
    {
        db.Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void BM_BatchOfTwentyRunsToFiles(benchmark::State& state)
{
    BatchDatabase data;
    int outputs = 0;
    for (auto _ : state)
    {
        NoProgress progress;
        outputs = batch::RunBatch(data.db, 1, batch::BatchMode::Files, data.folder / "out",
                                  [&](batch::CBatchJob& job) { job.RunAll(progress); })
                      .outputs;
    }
    state.counters["files"] = outputs;
}
BENCHMARK(BM_BatchOfTwentyRunsToFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
