// The fire-day climatology statistics listing: the table behind a statistics graph.
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include "engine/ClimAnalysis.h"

#include <optional>
#include <string>
#include <vector>

namespace reports
{

namespace
{

struct RowStats
{
    double mean = 0.0, min = 0.0, max = 0.0, sd = 0.0;
};

// The yearly period totals of a precipitation bin: every year with enough observations gives
// its total. A period in which no year qualifies shows zeros rather than the -1 that an empty
// bin keeps for its extremes.
RowStats PrecipTotals(const CPeriodBin& bin)
{
    const BinDate& s = bin.GetStartDate();
    const BinDate& e = bin.GetEndDate();
    const int minObs = MinObsForDays(e.day - s.day + 1);
    const int lastYear = s.year + std::max(bin.GetYears(), 1) - 1;
    CPeriodBin totals(BinDate{s.year, s.month, s.day}, BinDate{lastYear, e.month, e.day});
    for (int y = 0; y < bin.GetYears(); ++y)
    {
        const CStatAccumulator& a = bin.GetYear(y);
        if (a.GetCount() >= minObs && a.GetCount() > 0)
            totals.Add(a.GetCount() * a.GetMean(), s.year + y);
    }
    totals.Finalize();
    RowStats r;
    if (totals.GetCount() > 0)
        r = {totals.GetMean(), totals.GetMin(), totals.GetMax(), totals.GetStdDev()};
    return r;
}

double OverlayValue(const CClimAnalysis& a, int id, std::size_t period, int year,
                    const GraphListingHeader& graph)
{
    const std::vector<CPeriodBin>& bins = a.Bins(id);
    double mean = 0.0;
    if (!bins.empty())
    {
        const int first = bins[0].GetStartDate().year;
        if (year >= first && year < first + bins[0].GetYears())
            return bins[period].YearMean(year - first, mean) ? mean : 0.0;
    }
    if (graph.auxBins && static_cast<int>(period) < graph.auxPeriodCount &&
        period < graph.auxBins->size())
    {
        const CPeriodBin& aux = (*graph.auxBins)[period];
        const int first = aux.GetStartDate().year;
        if (year >= first && year < first + aux.GetYears())
            return aux.YearMean(year - first, mean) ? mean : 0.0;
    }
    return 0.0;
}

} // namespace

std::string WriteFireDayStatsListing(const CClimAnalysis& a, int id, bool openWindow,
                                     const GraphListingHeader& graph)
{
    const std::string shortName =
        id >= 0 && id < kVariableSlots ? a.m_strShortNames[static_cast<std::size_t>(id)] : "";
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Fire-Day Climatology Stats\n");
    report.Write("\nVariable: %s\n", shortName.c_str());
    if (a.m_bCustomInitUsed)
        report.Append("(Calculated using at least one custom yearly init)\n");
    report.Append("\n");
    const long d = report.Delimiter();

    std::vector<int> overlays;
    for (int year : graph.overlayYears)
        if (year > 0)
            overlays.push_back(year);

    std::string& out = report.Text();
    switch (d)
    {
    case 0:
        out += "Period       Mean        Min        Max        St. Dev.";
        for (std::size_t k = 0; k < 3; ++k)
            if (graph.overlayYears[k] > 0)
                out += Format(k == 0 ? "    %d" : "       %d", graph.overlayYears[k]);
        break;
    case 1:
        out += "Period\tMean\tMin\tMax\tSt. Dev.";
        for (int year : overlays)
            out += Format("\t%d", year);
        break;
    case 2:
        out += "Period,Mean,Min,Max,St. Dev.";
        for (int year : overlays)
            out += Format(",%d", year);
        break;
    case 3:
    case 4:
        out += "Period|Mean|Min|Max|St. Dev.";
        for (int year : overlays)
            out += Format("|%d", year);
        break;
    default:
        break;
    }
    out += "\n-----------------------------------------------------";
    for (std::size_t k = 0; k < overlays.size(); ++k)
        out += d == 0 ? "-----------" : "------";
    out += "\n";

    const std::vector<CPeriodBin>& bins = a.Bins(id);
    if (d <= 4)
    {
        for (std::size_t p = 0; p < bins.size() && p < a.Periods().size(); ++p)
        {
            const CPeriodBin& bin = bins[p];
            if (bin.GetCount() < 1)
                continue;
            const RowStats r =
                id == 8 ? PrecipTotals(bin)
                        : RowStats{bin.GetMean(), bin.GetMin(), bin.GetMax(), bin.GetStdDev()};
            const PeriodSpan& period = a.Periods()[p];
            const char* row = d == 0   ? "%d/%d\t     %6.2f     %6.2f      %6.2f     %6.2f"
                              : d == 1 ? "%d/%d\t%6.2f\t%6.2f\t%6.2f\t%6.2f"
                              : d == 2 ? "%d/%d,%6.2f,%6.2f,%6.2f,%6.2f"
                                       : "%d/%d|%6.2f|%6.2f|%6.2f|%6.2f";
            out += Format(row, period.month, period.startDay, r.mean, r.min, r.max, r.sd);
            const char* cell = d == 0   ? "     %6.2f"
                               : d == 1 ? "\t%6.2f"
                               : d == 2 ? ",%6.2f"
                                        : "|%6.2f";
            for (int year : overlays)
                out += Format(cell, OverlayValue(a, id, p, year, graph));
            out += "\n";
        }
    }
    const std::string key = a.WorkingSet().key;
    return report.Deliver(openWindow, std::string(),
                          Format("%s - %s Stats Listing", key.c_str(), shortName.c_str()));
}

} // namespace reports
