// The pocket card of a 34-year run of one variable in one-day periods (365 periods, about
// 12,400 values): the statistics the window takes once (every value pooled and sorted for the
// percentile), and one drawing of the whole card at the screen size and at a 300-dpi print size
// on the recording canvas (the card's own work, without a toolkit's rasterising).
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "graphs/RecordingCanvas.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{

struct CardRun
{
    CardRun()
    {
        path = std::filesystem::temp_directory_path() /
               ("corvath_bench_card_" + std::to_string(::getpid()) + ".cvr");
        std::filesystem::remove(path);
        db.Open(path);
        run = std::make_unique<CClimAnalysis>(&db);
        ClimWorkingSet ws;
        ws.key = "045421";
        ws.startYear = 1986;
        ws.endYear = 2019;
        ws.periodLength = "1";
        run->PrepareResults({12}, ws);
        for (int y = ws.startYear; y <= ws.endYear; ++y)
            for (int p = 0; p < run->GetPeriodCount(); ++p)
                run->AddResultValue(12, p, y,
                                    60 + 40 * std::sin(p / 58.0) + ((p * 7 + y * 13) % 31));
        run->CloseResults();
        options.m_nVariableId = 12;
        options.m_strVariableName = "Energy Release Component";
        options.m_strShortName = "ERC";
        options.m_strArea = "Angeles Front Country";
        options.m_dCriticalPercentile = 0.9;
        options.m_nRedPct = 70;
        options.m_nYellowPct = 10;
        options.m_nGreenPct = 20;
        options.m_nYear1 = 2009;
        options.m_nYear2 = 2018;
        options.m_nStartYear = 1986;
        options.m_nEndYear = 2019;
        options.m_nPeriodLength = 1;
        options.m_strPastExperience = "Large fires ran when the index stood above its 90th "
                                      "percentile with strong offshore winds.";
    }
    ~CardRun()
    {
        run.reset();
        db.Close();
        std::filesystem::remove(path);
    }

    std::filesystem::path path;
    CDatabase db;
    std::unique_ptr<CClimAnalysis> run;
    CPocketCardOptions options;
};

CardRun& Run()
{
    static CardRun card;
    return card;
}

void BM_PrepareCard(benchmark::State& state)
{
    CardRun& card = Run();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareCard(*card.run, card.options));
}
BENCHMARK(BM_PrepareCard)->Unit(benchmark::kMillisecond);

void BM_DrawCard(benchmark::State& state)
{
    CardRun& card = Run();
    const PocketCardStats stats = PrepareCard(*card.run, card.options);
    const graphs::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    for (auto _ : state)
    {
        graphs::RecordingCanvas canvas(size);
        DrawCard(canvas, {0, 0, size.width, size.height}, *card.run, card.options, stats, {});
        benchmark::DoNotOptimize(canvas.Ops().size());
    }
}
BENCHMARK(BM_DrawCard)->Args({850, 600})->Args({3300, 2550})->Unit(benchmark::kMillisecond);

} // namespace
