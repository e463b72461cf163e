// The weather observation editor over one station with 20 years of hourly observations
// (175,320 rows): opening the grid (the row keys read, the columns fitted, the first screen
// drawn), and a jump to the last row drawn. Needs a display (xvfb-run -a).
#include "db/Database.h"
#include "db/WxSet.h"
#include "gui/DrawingOutput.h"
#include "refdata/ui/WeatherWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

bool StartToolkit()
{
    return graphs::StartToolkitForDrawing();
}

// The database with the station's rows, made once per run.
CDatabase& Database()
{
    static std::unique_ptr<CDatabase> db;
    if (db)
        return *db;
    const fs::path folder =
        fs::temp_directory_path() / ("corvath_bench_obsgrid_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "bench.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
    db = std::make_unique<CDatabase>();
    db->Open(file);
    db->ExecuteSQL(
        "WITH RECURSIVE h(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM h WHERE n < 175319) "
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, Temp, RH, WS, WDir, PPTAMT, SOW, "
        "DailyObs) SELECT '452701', datetime('1991-01-01', '+' || n || ' hours'), 'R', n % 24, "
        "40 + n % 50, 10 + n % 80, n % 25, 1 + n % 8, 0.01 * (n % 7), n % 10, n % 24 = 13 "
        "FROM h");
    EnsureIndexes(*db);
    return *db;
}

struct Window
{
    WxCUG* grid = nullptr;
    std::unique_ptr<CWxSet> set;

    Window() : grid(wxobsui::OpenBareObservationGrid()) {}
    ~Window() { wxobsui::CloseBareObservationGrid(grid); }
    void Open()
    {
        set = std::make_unique<CWxSet>(&Database());
        set->m_strFilter = "[StationID] = '452701'";
        set->m_strSort = "[ObsDate]";
        set->Open();
        grid->DataSource().SetRecordset(set.get());
        grid->Reload();
        grid->GetGridWindow()->Update();
    }
};

void BM_OpenObservationGrid(benchmark::State& state)
{
    if (!StartToolkit())
    {
        state.SkipWithError("no display");
        return;
    }
    Database();
    for (auto _ : state)
    {
        Window window;
        window.Open();
        benchmark::DoNotOptimize(window.grid->GetNumberRows());
    }
}
BENCHMARK(BM_OpenObservationGrid)->Unit(benchmark::kMillisecond);

void BM_JumpToLastRow(benchmark::State& state)
{
    if (!StartToolkit())
    {
        state.SkipWithError("no display");
        return;
    }
    Window window;
    window.Open();
    const int last = window.grid->GetNumberRows() - 1;
    long jump = 0;
    for (auto _ : state)
    {
        // Each jump lands on rows not read before: the last row, then a thousand rows further
        // up each time; the screen's cells are read as the grid draws them.
        const int target = last - static_cast<int>((jump++ % 170) * 1000);
        window.grid->GoToCell(target, 3);
        window.grid->GetGridWindow()->Refresh();
        window.grid->GetGridWindow()->Update();
        for (int row = std::max(0, target - 40); row <= target; ++row)
            for (int col = 0; col < window.grid->GetNumberCols(); ++col)
                benchmark::DoNotOptimize(window.grid->GetCellValue(row, col));
    }
    state.counters["rows"] = last + 1;
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
