// The data count report: observations per period and year of one variable.
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include "engine/ClimAnalysis.h"

#include <string>
#include <vector>

namespace reports
{

// Prints one line per period with a count for each year, then the year totals, adding up both
// directions in a single pass over the bins. An empty path comes back when the report cannot
// begin.
std::string WriteDataCountReport(const CClimAnalysis& a, int id, bool openWindow)
{
    const ReportVariable v = CurrentReportVariable(a, id);
    const ClimWorkingSet& ws = a.WorkingSet();
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Data Count Report\n");
    report.Write("\nVariable: %s\n", v.name.c_str());
    if (a.m_bCustomInitUsed)
        report.Append("(Calculated using at least one custom yearly init)\n");

    // Fixed columns for spaces and commas (and anything negative), else the separator.
    const long d = report.Delimiter();
    const bool fixed = d <= 0 || d == 2;
    const char* sep = d == 1 ? "\t" : (d == 3 || d == 4) ? "|" : " ";

    // 1990 to 1999 gives 10 columns. The lower limit of 1 keeps the table and the totals from
    // having no year at all when the end lies before the start.
    const int years = std::max(ws.endYear - ws.startYear + 1, 1);
    std::string& out = report.Text();
    out += "Period           Year\n";
    for (int j = 0; j < years; ++j)
        out += "      ";
    out += "                  Total #          Total #\n";
    out += "Begins         ";
    for (int j = 0; j < years; ++j)
        out += Format("%6ld", static_cast<long>(ws.startYear + j));
    out += "    Years         Observations\n";
    out += "---------------";
    for (int j = 0; j < years; ++j)
        out += "------";
    out += "------------------------------------\n";

    const std::vector<CPeriodBin>& bins = a.Bins(id);
    std::vector<long> perYear(static_cast<std::size_t>(years), 0);
    long grand = 0;
    // Stops at the shorter of the two lists, because each bin is paired by index with the period
    // that gives its date.
    for (std::size_t p = 0; p < bins.size() && p < a.Periods().size(); ++p)
    {
        const PeriodSpan& period = a.Periods()[p];
        if (fixed)
            out += Format(" %02d/%02d         ", period.month, period.startDay);
        else
            out += Format("%02d/%02d%s", period.month, period.startDay, sep);
        long yearsWithData = 0, observations = 0;
        for (int j = 0; j < years; ++j)
        {
            // A bin may hold fewer years than the working set spans; the years beyond it count as
            // 0 instead of being read out of range.
            const long c = j < bins[p].GetYears() ? bins[p].YearCount(j) : 0;
            if (c == 0)
            {
                // A zero is left blank but keeps its place, with six spaces matching "%6ld" or
                // with a bare separator. Counts of 3, 0 and 5 make 2 years with data and 8
                // observations.
                out += fixed ? "      " : sep;
                continue;
            }
            out += Format("%6ld", c);
            if (!fixed)
                out += sep;
            observations += c;
            perYear[static_cast<std::size_t>(j)] += c;
            // Adds the same counts as the year totals and the line totals, so the grand total
            // agrees with the sum of either.
            grand += c;
            ++yearsWithData;
        }
        if (fixed)
            out += Format("   %6ld         %8ld\n", yearsWithData, observations);
        else
            out += Format(" %s%6ld%s%8ld\n", sep, yearsWithData, sep, observations);
    }
    out += "\n Total         ";
    for (int j = 0; j < years; ++j)
    {
        out += Format("%6ld", perYear[static_cast<std::size_t>(j)]);
        if (!fixed)
            out += sep;
    }
    if (fixed)
        out += Format("                  %8ld\n", grand);
    else
        out += Format(" %s      %s%8ld\n", sep, sep, grand);
    out += "\n";
    report.WriteSigBlock({id});
    // Sets the observations counted here beside the number of records processed for the variable.
    report.WriteCountFooter(grand, RecordsProcessedFor(a, id));
    return report.Deliver(openWindow, v.shortName + "DataCount.txt",
                          ws.key + " - " + v.name + " - Data Count");
}

} // namespace reports
