// Opening a report of 50,000 lines in a text-report window (run under a virtual display).
#include "app/RichDoc.h"
#include "app/RichView.h"
#include "app/TextReport.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

struct Workbench
{
    Workbench()
    {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        wxEntryStart(argc, argv);
        wxTheApp->CallOnInit();
        wxSetAssertHandler(nullptr);
        manager = new wxDocManager;
        RegisterTextReportTemplate(manager);
        frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                        wxSize(1000, 700));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
    }
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
};

Workbench& Bench()
{
    static Workbench bench;
    return bench;
}

fs::path WriteReport(int lines)
{
    const fs::path path = fs::temp_directory_path() / "corvath_bench_CVR00000.txt";
    std::ofstream out(path, std::ios::binary);
    char line[128];
    for (int i = 0; i < lines; ++i)
    {
        std::snprintf(
            line, sizeof line,
            "241513  %05d  06/%02d/2004  13  78.0  22.0  5.0  12.4  %6.2f  %6.2f  ERC %3d\n", i,
            i % 30 + 1, (i % 97) * 1.5, (i % 53) * 0.75, i % 100);
        out << line;
    }
    return path;
}

// The window is shown with the whole text loaded; the toolkit then lays the lines out in the
// background while the window already responds.
void BM_OpenTextReport(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    Workbench& bench = Bench();
    const fs::path path = WriteReport(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        wxDocument* doc = OpenTextReport(path, false, "Daily Listing");
        doc->GetFirstView()->GetFrame()->Update();
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        bench.manager->CloseDocuments(true);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenTextReport)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same until the toolkit has laid out every line (all pending work done).
void BM_OpenTextReportFullyLaidOut(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    Workbench& bench = Bench();
    const fs::path path = WriteReport(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        wxDocument* doc = OpenTextReport(path, false, "Daily Listing");
        doc->GetFirstView()->GetFrame()->Update();
        wxTheApp->Yield(true);
        state.PauseTiming();
        bench.manager->CloseDocuments(true);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenTextReportFullyLaidOut)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
