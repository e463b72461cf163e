// Windows of the workbench made on the demo database for the window tests, each as its command
// makes it: the statistics graphs of a run and their merged graph, a term report of fall rains,
// the diurnal window of LOS PRIETOS, a fire analysis, TANBARK's wind rose and pocket card, its
// observations of 2008, and an interactive batch of TANBARK.
#pragma once

#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/MainFrame.h"
#include "app/TermWindows.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/ClimAnalysis.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "graphs/Winds.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/WindRoseWindow.h"
#include "hourly/DiurnalAnalysis.h"
#include "hourly/ui/DiurnalWindow.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/ui/PocketCardWindow.h"
#include "refdata/ui/WeatherWindow.h"
#include "reports/SeasonReports.h"
#include "reports/TermAnalysis.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <functional>
#include <memory>
#include <vector>

namespace apptest
{

// The climatology run of a working set for the variables (ids of the variable list, counted from
// 0: 12 the energy release component, 14 the drought index).
inline std::shared_ptr<CClimAnalysis> Climatology(CDatabase* db, CCorvathSet& workingSet,
                                                  const std::vector<int>& ids)
{
    auto analysis = std::make_shared<CClimAnalysis>(db);
    EXPECT_EQ(kClimDone, analysis->Run(ids, workingSet));
    return analysis;
}

// The statistics graph of a run's drought index (90th and 97th percentiles critical) and, with
// `withErc`, that of its energy release component in the same window; the run's graph document,
// null when none opened.
inline CPeriodDoc* OpenStatisticsGraphs(const std::shared_ptr<CClimAnalysis>& analysis,
                                        bool withErc)
{
    reports::StatisticsGraphRequest request;
    request.analysis = analysis;
    request.variable = 14;
    request.name = "Keetch-Byram Drought Index";
    request.shortName = "KBDI";
    request.criticalPercentile = 90;
    request.criticalPercentile2 = 97;
    auto* graphs = static_cast<CPeriodDoc*>(reports::ShowStatisticsGraph(request));
    if (graphs && withErc)
    {
        request.variable = 12;
        request.name = "Energy Release Component";
        request.shortName = "ERC";
        request.document = graphs;
        reports::ShowStatisticsGraph(request);
    }
    return graphs;
}

// The frame of a run's statistics graphs, or null.
inline wxWindow* GraphFrame(CPeriodDoc* graphs)
{
    auto* view = graphs ? dynamic_cast<CGraphView*>(graphs->GetFirstView()) : nullptr;
    return view ? view->GetFrame() : nullptr;
}

// The Merge dialog of a run's statistics graphs given the energy release component in its
// second row and "Average" as the data, then OK: whether it took them; `opened` is given the
// first merged window it opened, or null.
inline bool MergeAverages(CPeriodDoc* graphs, wxWindow** opened = nullptr)
{
    CMergeDialog dialog(graphs->GetFirstView()->GetFrame(), graphs);
    dialog.Grid()->SetCellValue(1, 0, "ERC");
    wxListBox* list = dialog.DataList();
    list->SetSelection(list->FindString("Average"));
    const bool ok = dialog.OnOK();
    if (opened)
        *opened = dialog.Opened().empty() ? nullptr : dialog.Opened().front();
    return ok;
}

// The term report window of a term "Fall rains" of TANBARK whose seasons begin on the first of
// `seasonMonth`, with one event a year from 2001 on: the event of year 2001 + i falls `waits[i]`
// days into the season (the season's first day counting as 1; waits in rising order), with the
// probability (i + 1) / (n + 1) of n events. The fit is a Weibull distribution of `shape` and
// `scale`.
inline CRichTermDoc* OpenFallRainsReport(CDatabase& db, int seasonMonth, double shape, double scale,
                                         const std::vector<int>& waits)
{
    auto term = std::make_unique<reports::CTermAnalysis>();
    term->m_key = "045421";
    term->m_stationText = "045421 - TANBARK";
    term->m_name = "Fall rains";
    term->m_seasonStart = COleDateTime(2000, seasonMonth, 1, 0, 0, 0);
    term->m_shape = shape;
    term->m_scale = scale;
    const int years = static_cast<int>(waits.size());
    for (int i = 0; i < years; ++i)
    {
        const int year = 2001 + i;
        term->m_years.push_back(year);
        term->m_dates.push_back(COleDateTime(year, seasonMonth, 1, 0, 0, 0) +
                                COleDateTimeSpan(static_cast<double>(waits[i])));
        term->m_dateComments.emplace_back();
        term->m_waits.push_back(waits[i]);
        term->m_sortedWaits.push_back(waits[i]);
        term->m_probabilities.push_back((i + 1) / static_cast<double>(years + 1));
    }
    return OpenTermReport(std::move(term), db, TermYears{2001, 2000 + years});
}

// The working set of the diurnal runs: LOS PRIETOS (452701) in July 2020, the rest as `ws`.
inline ClimWorkingSet LosPrietosJuly2020(ClimWorkingSet ws)
{
    ws.key = "452701";
    ws.startYear = ws.endYear = 2020;
    ws.startMonth = ws.endMonth = "July";
    ws.startDay = 1;
    ws.endDay = 31;
    return ws;
}

// The fire analysis of the energy release component of a working set, as OK in its dialog runs
// it: whether its windows opened.
inline bool RunFireAnalysis(CCorvathSet* workingSet)
{
    fireui::CFireAnalysisDialog dialog(CMainFrame::Get(), workingSet);
    dialog.Variable()->SetStringSelection("Energy Release Component");
    return dialog.Run();
}

// The wind rose of a working set's stations in six-hour periods, described as "045421", on the
// database's connection.
inline CWindRoseView* ShowWindRoseOf(CDatabase& db, const CCorvathSet& workingSet)
{
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(workingSet);
    const winds::WindsOptions options;
    const winds::WindsTally tally =
        winds::ReadWinds(db, ws, winds::WorkingSetStations(db, ws), options);
    winds::WindsReportText text;
    text.description = "045421";
    winds::WindRoseData rose = winds::RoseOf(tally, 6, text);
    rose.title = "045421 - Wind Rose - All hours combined";
    // Drawn from the database, whose connection the window keeps, as the winds command opens it.
    return graphs::ShowWindRose(rose, &db);
}

// The pocket card of a run's energy release component with TANBARK's card settings (made when
// there are none), changed by `adjust` when one is given.
inline CPocketCardView*
ShowTanbarkPocketCard(std::shared_ptr<CClimAnalysis> analysis, CDatabase* db,
                      const std::function<void(CPocketCardOptions&)>& adjust = nullptr)
{
    CPocketCardSet settings(db);
    settings.FindOrCreate("045421");
    auto options = std::make_unique<CPocketCardOptions>();
    LoadPocketCardOptions(*analysis, settings, 12, *options);
    settings.Close();
    if (adjust)
        adjust(*options);
    return pocketcard::ShowPocketCard(std::move(analysis), std::move(options));
}

// The observations window of TANBARK in 2008 (its frame), or null.
inline wxWindow* OpenTanbarkObservations2008(wxDocManager* manager, CDatabase* db)
{
    auto set = std::make_unique<CWxSet>(db);
    set->m_strFilter = "[StationID] = '045421' AND Year([ObsDate]) = 2008";
    set->m_strSort = "[ObsDate]";
    set->Open();
    CWeatherView* view = wxobsui::OpenWeatherWindow(manager, std::move(set));
    return view ? view->GetFrame() : nullptr;
}

// The diurnal window of the temperature at LOS PRIETOS in July 2020, the rest of the working set
// as `workingSet` (its frame), or null.
inline wxWindow* OpenLosPrietosDiurnal(wxDocManager* manager, CDatabase* db,
                                       const CCorvathSet& workingSet)
{
    const ClimWorkingSet ws = LosPrietosJuly2020(ClimWorkingSet::FromRow(workingSet));
    auto analysis = std::make_shared<hourly::CDiurnalAnalysis>();
    if (analysis->Run(*db, ws, {0}) != 0)
        return nullptr;
    const auto views = hourlyui::OpenDiurnalWindows(manager, analysis, {{0, "Temperature"}}, db);
    return views.empty() ? nullptr : views.front()->GetFrame();
}

// The interactive batch window of TANBARK alone over the years from `startYear` to `endYear`,
// the rest of the working set as `ws`, and TANBARK's data set in it. Fails fatally when the batch
// does not compile or its window does not open (call it inside ASSERT_NO_FATAL_FAILURE).
inline void OpenTanbarkBatch(CDatabase* db, ClimWorkingSet ws, int startYear, int endYear,
                             CBatchOutputFrame*& frame, CRawClim*& tanbark)
{
    ws.startYear = startYear;
    ws.endYear = endYear;
    auto batch = std::make_unique<CQuickBatch>(db, ws);
    batch->m_selection = {"045421"};
    ASSERT_TRUE(batch->CompileAll(nullptr));
    tanbark = batch->m_dataSets.at(0).get();
    frame = OpenBatchWindow(std::move(batch));
    ASSERT_NE(frame, nullptr);
}

} // namespace apptest
