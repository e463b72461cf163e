// A 30-year statistics graph of one-day periods over the whole year, with three overlay years
// and fire-day markers, drawn at 1600 x 1200: into an image in memory, and through to a PNG
// file. Needs a display (xvfb-run -a).
#include "engine/ClimAnalysis.h"
#include "graphs/StatisticsGraph.h"
#include "gui/DrawingOutput.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace
{

// Builds a synthetic analysis, wraps it in a statistics graph and times how long the graph takes
// to render, with and without writing a file. Each benchmark first starts the toolkit and gives up
// with an error if that fails. It then makes its own graph outside the loop, so neither the data
// nor the statistics are timed. Each iteration draws the same graph into a new image.
bool StartToolkit()
{
    graphs::KeepDrawingMemory(); // as the workbench does at start
    return graphs::StartToolkitForDrawing();
}

// The steps depend on their order: PrepareResults fixes the period count that the fill loop needs,
// CloseResults comes after the last value, and ComputeStatistics runs once the options are in
// place. The run shares ownership of the analysis, which therefore outlives this function.
std::shared_ptr<graphs::CStatisticsGraph> MakeGraph()
{
    ClimWorkingSet ws;
    ws.key = "452701";
    ws.startYear = 1991;
    ws.endYear = 2020;
    ws.startMonth = "January";
    ws.endMonth = "December";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = "1";
    auto analysis = std::make_shared<CClimAnalysis>(nullptr);
    analysis->PrepareResults({13}, ws); // energy release component
    const int periods = analysis->GetPeriodCount();
    for (int year = ws.startYear; year <= ws.endYear; ++year)
        for (int p = 0; p < periods; ++p)
        {
            // Half a sine wave spans the year: about 13.5 at period 0, 40 at period 100 and the
            // peak of 75 near period 282.
            const double season = 40.0 + 35.0 * std::sin((p - 100) * 3.14159 / 365.0);
            // Repeatable scatter without a random generator, from -10.0 to 9.9 in steps of 0.1.
            const double noise = ((year * 7919 + p * 104729) % 200) / 10.0 - 10.0;
            analysis->AddResultValue(13, p, year, std::max(0.0, season + noise));
            // The fire table is indexed by years since the start, so 1994 is row 3, while
            // AddResultValue takes the calendar year.
            CFireDay& day = analysis->MutableFireDays().At(year - ws.startYear, p);
            // In 1991 the first match is period 10, with 3 fires and 60 acres. Counts run from 1
            // to 4 and sizes from 0 to 120, on both sides of the limits of 3 fires and 100 acres
            // set below.
            if ((year + p) % 23 == 0)
            {
                day.lightningCount = 1 + (p % 4);
                day.lightningSize = (p % 7) * 20.0;
            }
        }
    analysis->CloseResults();
    auto run = std::make_shared<graphs::CGraphRun>(analysis);
    run->title = "452701-Saddle Mountain";
    run->periodLength = 1;
    // The overlay years have to lie within 1991 to 2020 to have values to draw.
    run->overlays = {graphs::OverlaySlot{1994, 0x0000FF, 2, 0},
                     graphs::OverlaySlot{2006, 0xFF0000, 2, 1},
                     graphs::OverlaySlot{2015, 0x008000, 2, 3}};
    graphs::CGraphOptions o;
    o.variable = 13;
    o.variableName = "Energy Release Component";
    o.cp1 = 0.9;
    o.cp2 = 0.97;
    o.statisticalBars = false;
    o.cp1Line = o.cp2Line = o.maxLine = o.minLine = 1;
    o.averageWidth = 2;
    o.fireDays = o.largeFireDays = o.multiFireDays = 1;
    o.largeFireAcres = 100;
    o.multiFireCount = 3;
    o.horizontalLines = 1;
    o.horizontalStyle = "Dot";
    auto graph = std::make_shared<graphs::CStatisticsGraph>(run, o);
    graph->ComputeStatistics();
    return graph;
}

void BM_StatisticsGraphToImage(benchmark::State& state)
{
    if (!StartToolkit())
    {
        state.SkipWithError("no display");
        return;
    }
    auto graph = MakeGraph();
    for (auto _ : state)
    {
        wxImage image = graphs::RenderToImage({1600, 1200},
                                              [&](graphs::Canvas& canvas, const graphs::Rect& rect)
                                              { graph->Draw(canvas, rect); });
        benchmark::DoNotOptimize(image.GetData());
    }
}
BENCHMARK(BM_StatisticsGraphToImage)->Unit(benchmark::kMillisecond);

void BM_StatisticsGraphToPng(benchmark::State& state)
{
    if (!StartToolkit())
    {
        state.SkipWithError("no display");
        return;
    }
    auto graph = MakeGraph();
    // The process ID keeps benchmarks running at the same time from writing to one file. Each
    // iteration overwrites it.
    const auto path = std::filesystem::temp_directory_path() /
                      ("corvath_bench_graph_" + std::to_string(::getpid()) + ".png");
    for (auto _ : state)
    {
        wxImage image = graphs::RenderToImage({1600, 1200},
                                              [&](graphs::Canvas& canvas, const graphs::Rect& rect)
                                              { graph->Draw(canvas, rect); });
        if (!graphs::WriteImageFile(image, path))
        {
            state.SkipWithError("the image was not written");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
    // file_size throws when the file is missing, as it can be after a failed write, so that case
    // reports 0.
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0);
    std::filesystem::remove(path);
}
BENCHMARK(BM_StatisticsGraphToPng)->Unit(benchmark::kMillisecond);

} // namespace
