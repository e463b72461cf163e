// What the statistics graphs of one finished climatology run share: the run (and the auxiliary
// run over every data year, when one was made), the graph header filled when the first graph
// was asked for, the three overlay slots and the projected line.
//
// The graph windows of a run hold it through shared pointers: the run's period bins and
// fire days live as long as any window (or an off-screen batch drawing) still uses them, and
// are freed once, with the last user.
#pragma once

#include "engine/ClimAnalysis.h"
#include "engine/FireDay.h"
#include "engine/PeriodBin.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace graphs
{

// One overlay year (0: an empty slot) with its line.
struct OverlaySlot
{
    int year = 0;
    std::uint32_t colour = 0; // 0x00BBGGRR
    int width = 1;
    int style = 0; // line style code
};

// The projected line of a fire-danger projection for one variable.
struct GraphProjection
{
    int variable = -1;
    int firstPeriod = 0;             // the period index of the first projected mean
    std::vector<double> means;       // one per projected period
    std::vector<double> dailyValues; // the projected daily values (they widen the value axis)
    bool singlePeriod = false;       // a projection of one period is drawn as a circle
    std::uint32_t colour = 0;        // fill of that circle
};

class CGraphRun
{
public:
    explicit CGraphRun(std::shared_ptr<CClimAnalysis> analysis,
                       std::shared_ptr<CClimAnalysis> auxiliary = {});

    CClimAnalysis& Analysis() const { return *m_analysis; }
    const std::shared_ptr<CClimAnalysis>& AnalysisPtr() const { return m_analysis; }
    const CClimAnalysis* Auxiliary() const { return m_auxiliary.get(); }

    // The auxiliary run's period count (0 without one), the bins of a variable (null when it has
    // none) and its fire days (null without one).
    int AuxPeriodCount() const;
    const std::vector<CPeriodBin>* AuxBins(int variable) const;
    const FireDayTable* AuxFireDays() const;

    // ---- The graph header ----
    std::time_t created = 0;   // when the header was filled
    int variableCount = 0;     // selected variables of the run
    int periodLength = 0;      // days per period
    long recordsProcessed = 0; // daily weather records the run read
    std::string modelText;     // fuel-model descriptor of the station or first SIG member
    std::string title;         // "SIG - name", or "station id-station name"
    std::array<OverlaySlot, 3> overlays{};
    // The variables of the last merge of this run's graphs, one per slot (-1: empty).
    std::array<int, 4> mergeSlots{-1, -1, -1, -1};
    // The projected lines of a fire-danger projection, one per projected variable.
    std::vector<GraphProjection> projections;
    const GraphProjection* ProjectionOf(int variable) const
    {
        for (const GraphProjection& p : projections)
            if (p.variable == variable && variable >= 0)
                return &p;
        return nullptr;
    }

private:
    std::shared_ptr<CClimAnalysis> m_analysis;
    std::shared_ptr<CClimAnalysis> m_auxiliary;
};

} // namespace graphs
