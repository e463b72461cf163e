// Merged graphs: up to four variables of one finished run on one plot, each a line with its own
// value axis (slot 1 outside left, 2 outside right, 3 inside left, 4 inside right), showing the
// averages over the years or the values of one year. The value ranges are taken over all years
// when the merge is made, so every window of one merge shares its axes; the series are built
// once; every drawing (screen, paper, image) draws on a Canvas.
#pragma once

#include "graphs/Canvas.h"
#include "graphs/GraphRun.h"
#include "gui/core/AppState.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace graphs
{

inline constexpr int kMergeSlots = 4;

struct MergeRange
{
    double max = 0.1;
    double min = 0.0;
};

// The value range of each slot's variable (-1: an empty slot, which keeps 0.1 and 0): the
// extremes of the run's and the auxiliary run's period bins, or for precipitation the largest
// yearly period total (its minimum stays 0).
std::array<MergeRange, kMergeSlots> MergeRanges(const CGraphRun& run,
                                                const std::array<int, kMergeSlots>& variables);

// One slot's line as the merge chose it.
struct MergeLine
{
    std::uint32_t colour = 0;
    int width = 1;
    int style = 0;
};

// The lines of the program options' MergeColor, MergeWidth and MergeStyle 1..4.
std::array<MergeLine, kMergeSlots> MergeLinesOf(const corvath::ProgramOptions& program);

class CMergedGraph
{
public:
    struct Slot
    {
        int variable = -1;
        std::string name;
        MergeLine line;
        MergeRange range;
        std::vector<double> series; // one value per period (0 where there is none)
        // Per period, whether the series holds a value there: a period without one is a gap in
        // the curve, never a point at 0.
        std::vector<char> present;
    };

    explicit CMergedGraph(std::shared_ptr<CGraphRun> run);

    // Builds the series of a year (0 or less: the averages over the years) for the slots'
    // variables, with the ranges and lines the merge chose.
    void PrepareSeries(int year, const std::array<int, kMergeSlots>& variables,
                       const std::array<MergeRange, kMergeSlots>& ranges,
                       const std::array<MergeLine, kMergeSlots>& lines);

    // Draws the graph into the rectangle (the printable page when printing).
    void Draw(Canvas& canvas, const Rect& rect);

    const std::shared_ptr<CGraphRun>& Run() const { return m_run; }
    int Year() const { return m_year; }
    const Slot& SlotAt(int k) const { return m_slots[static_cast<std::size_t>(k)]; }
    bool AnySlot() const;
    long ObservationCount() const { return m_observations; }
    bool ShowsModel() const { return m_model; }
    const std::string& TitleText() const { return m_title; }
    const std::string& DataText() const { return m_data; }

    // The drawn value axis of a slot (its minimum lowered to a multiple of the step), valid
    // after a drawing.
    double AxisMin(int k) const { return m_axisMin[static_cast<std::size_t>(k)]; }
    double AxisStepOf(int k) const { return m_step[static_cast<std::size_t>(k)]; }

private:
    std::shared_ptr<CGraphRun> m_run;
    int m_year = 0;
    std::array<Slot, kMergeSlots> m_slots{};
    long m_observations = 0;
    bool m_model = false;
    std::string m_title;
    std::string m_data;
    std::array<double, kMergeSlots> m_axisMin{};
    std::array<double, kMergeSlots> m_step{};
};

} // namespace graphs
