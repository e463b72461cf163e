// The statistical summary: period rows and monthly rows of one variable, as means (every
// variable but the precipitation amount) or as totals (the precipitation amount).
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"

#include <cmath>
#include <string>
#include <vector>

namespace reports
{

namespace
{

const char* const kMonthLabels[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Indexed by month minus 1. February has 28 days in every year, since the table only feeds the
// observation threshold of the monthly totals.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A running extreme with the year it fell in; a strictly better value replaces it, so the
// earliest year wins ties.
struct Extreme
{
    // Has no default: users start it at a value the data beats, -10000 for a high and 10000 for a
    // low, and the first year with data then replaces it.
    double value;
    int year = 0;
    void High(double v, int y)
    {
        if (v > value)
            value = v, year = y;
    }
    void Low(double v, int y)
    {
        if (v < value)
            value = v, year = y;
    }
};

// A total of precipitation amounts at the precision the amounts are stored in (thousandths of an
// inch), for comparing totals: the float error of adding the amounts (0.1 + 0.2 against 0.3)
// never makes one of two equal totals the higher.
double StoredTotal(double total)
{
    return std::round(total * 1000.0) / 1000.0;
}

// The running extremes of the years' precipitation totals, compared at the amounts' stored
// precision: of equal totals the earliest year is named. The total kept is the one summed.
struct TotalExtreme
{
    double value;
    int year = 0;
    void High(double v, int y)
    {
        if (StoredTotal(v) > StoredTotal(value))
            value = v, year = y;
    }
    void Low(double v, int y)
    {
        if (StoredTotal(v) < StoredTotal(value))
            value = v, year = y;
    }
};

// Index 0 is the year of the bin's start date, so a bin starting in 1961 gives 1965 for index 4.
// The index is not checked against the bin's years.
int YearNumber(const CPeriodBin& bin, int index)
{
    return bin.GetStartDate().year + index;
}

// Pads what was written since `start` to `width` characters and leaves longer text alone. `start`
// must not lie beyond the end of the text: the difference is unsigned and would wrap.
void PadTo(std::string& out, std::size_t start, std::size_t width)
{
    if (out.size() - start < width)
        out.append(width - (out.size() - start), ' ');
}

} // namespace

// Takes names and critical percentiles from the climate set when there is one; otherwise the label
// found for `id` serves as both names, and the percentiles keep the defaults of ReportVariable.
ReportVariable CurrentReportVariable(const CClimAnalysis& analysis, int id)
{
    ReportVariable v;
    if (analysis.m_pClimateSet)
    {
        v.name = analysis.m_pClimateSet->m_VariableName;
        v.shortName = analysis.m_pClimateSet->m_ShortName;
        v.criticalPercentile = analysis.m_pClimateSet->m_CriticalPercentile;
        v.criticalPercentile2 = analysis.m_pClimateSet->m_CriticalPercentile2;
    }
    else
    {
        v.name = GetVariableLabel(id);
        v.shortName = GetVariableLabel(id);
    }
    return v;
}

// The statistics part of a period row of the means form; `whole` writes no decimals.
static void PrintStatsRowImpl(const CPeriodBin& bin, double p, std::string& out, bool whole)
{
    // Two kinds of statistics are gathered in one pass: `highs` and `lows` get one value a year,
    // the year's maximum and minimum, while `pooled` gets the single observations of all years.
    // The average high is thus a mean of yearly maxima, and the deviation and percentile are those
    // of single observations.
    int years = 0;
    Extreme highMean{-10000.0}, lowMean{10000.0}, highest{-10000.0}, lowest{10000.0};
    CStatAccumulator highs, lows, pooled;
    for (int y = 0; y < bin.GetYears(); ++y)
    {
        const CStatAccumulator& a = bin.GetYear(y);
        // A year without observations is left out of the year count and the extremes; its mean and
        // minimum would otherwise compete as if they were data.
        if (a.GetCount() < 1)
            continue;
        const int year = YearNumber(bin, y);
        ++years;
        highMean.High(a.GetMean(), year);
        lowMean.Low(a.GetMean(), year);
        lows.Add(a.GetMin());
        highs.Add(a.GetMax());
        lowest.Low(a.GetMin(), year);
        highest.High(a.GetMax(), year);
        for (int k = 0; k < a.GetCount(); ++k)
            pooled.Add(a.SortedValues()[k]);
    }
    highs.Finalize();
    lows.Finalize();
    pooled.Finalize();
    out += Format(" %3d ", years);
    // An empty bin gets NA padded to 117 characters, the width of the full row's 17 fields with
    // their gaps. The period label the caller adds next then stays in its column.
    if (bin.GetCount() < 1)
    {
        const std::size_t start = out.size();
        out += "     NA";
        PadTo(out, start, 117);
        return;
    }
    // Both formats use the same field widths, so a change to one must be made to the other, and to
    // the 117 above, for the columns to stay in line.
    const char* format =
        whole ? " %5.0f  %5.0f  %5.0f  %5.0f  %4d  %5.0f  %4d     %5.0f  %4d  %5.0f  %5.0f  %5.0f"
                "  %5.0f  %4d  %5.0f  %5.0f  %5.0f"
              : " %5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %4d     %5.1f  %4d  %5.1f  %5.1f  %5.1f"
                "  %5.1f  %4d  %5.1f  %5.1f  %5.1f";
    out += Format(format, bin.GetMean(), pooled.GetStdDev(), pooled.GetPercentile(p),
                  highMean.value, highMean.year, lowMean.value, lowMean.year, highest.value,
                  highest.year, highs.GetMean(), highs.GetStdDev(), highs.GetMedian(), lowest.value,
                  lowest.year, lows.GetMean(), lows.GetStdDev(), lows.GetMedian());
}

void PrintStatsRow(const CPeriodBin& bin, double p, std::string& out)
{
    PrintStatsRowImpl(bin, p, out, false);
}

void PrintStatsRowWhole(const CPeriodBin& bin, double p, std::string& out)
{
    PrintStatsRowImpl(bin, p, out, true);
}

// Writes one row of totals from a bin's years. A year with data counts towards the highest single
// amount, but towards the totals only with enough observations, because a sum over missing days
// could come out too low.
void PrintPrecipRow(const CPeriodBin& bin, double p, std::string& out)
{
    const BinDate& start = bin.GetStartDate();
    const BinDate& end = bin.GetEndDate();
    // The length comes from the day numbers alone: a period from the 8th to the 14th gives 7 days,
    // and the season bin, whose two dates are both 1 January, gives 1.
    const int minObs = MinObsForDays(end.day - start.day + 1);
    Extreme highest{-10000.0};
    TotalExtreme highTotal{-10000.0}, lowTotal{10000.0};
    CStatAccumulator highs, totals;
    for (int y = 0; y < bin.GetYears(); ++y)
    {
        const CStatAccumulator& a = bin.GetYear(y);
        if (a.GetCount() < 1)
            continue;
        const int year = YearNumber(bin, y);
        highs.Add(a.GetMax());
        highest.High(a.GetMax(), year);
        if (a.GetCount() >= minObs)
        {
            // The sum is won back from the accumulator's mean: 7 observations with a mean of 0.2
            // give 1.4.
            const double total = a.GetCount() * a.GetMean();
            highTotal.High(total, year);
            lowTotal.Low(total, year);
            totals.Add(total);
        }
    }
    highs.Finalize();
    totals.Finalize();
    // Unlike the means row, this column counts the years with a usable total and not the years
    // with data.
    out += Format(" %3d ", totals.GetCount());
    // 89 is the width of the twelve fields of the full row, so the closing label stays in its
    // column.
    if (bin.GetCount() < 1)
    {
        const std::size_t start = out.size();
        out += "     NA";
        PadTo(out, start, 89);
        return;
    }
    // The bin may hold observations though no year had enough of them. The total columns then
    // print zeros in place of the starting values -10000 and 10000, while the extreme amounts are
    // still real.
    const bool anyTotal = totals.GetCount() > 0;
    out +=
        Format(" %6.3f  %6.3f  %6.3f  %5.2f  %4d  %5.2f  %4d     %5.2f  %4d  %6.3f  %6.3f  %6.3f",
               anyTotal ? totals.GetMean() : 0.0, anyTotal ? totals.GetStdDev() : 0.0,
               anyTotal ? totals.GetPercentile(p) : 0.0, anyTotal ? highTotal.value : 0.0,
               anyTotal ? highTotal.year : 0, anyTotal ? lowTotal.value : 0.0,
               anyTotal ? lowTotal.year : 0, highest.value, highest.year, highs.GetMean(),
               highs.GetStdDev(), highs.GetMedian());
}

namespace
{

std::string RuleLine(int width)
{
    return std::string(static_cast<std::size_t>(width), '-') + "\n";
}

long ObservationsOf(const std::vector<CPeriodBin>& bins)
{
    long n = 0;
    for (const CPeriodBin& bin : bins)
        n += bin.GetCount();
    return n;
}

bool BeginReport(SeasonReport& report, const ReportVariable& v, const CClimAnalysis& a,
                 const char* heading)
{
    if (!report.Begin())
        return false;
    report.WriteHeading(heading);
    report.Write("Variable: %s\n", v.name.c_str());
    if (a.m_bCustomInitUsed)
        report.Append("(Calculated using at least one custom yearly init)\n");
    return true;
}

// The monthly rows of the means form.
void WriteMonthlyMeans(const CClimAnalysis& a, int id, std::string& out)
{
    // Builds each month again from its period bins: the outer loop takes a month, the next a year,
    // the innermost the periods of that month. Each year with data yields one mean, one high and
    // one low, which then compete for the extremes.
    const std::vector<CPeriodBin>& bins = a.Bins(id);
    const std::vector<PeriodSpan>& periods = a.Periods();
    // bins[0] supplies the number of years and the year numbers for all bins, so there must be
    // one, and all must cover the same years.
    if (bins.empty())
        return;
    const int yearCount = bins[0].GetYears();
    const bool whole = id == 37 || id == 38;
    for (int m = 1; m <= 12; ++m)
    {
        int yearsWithData = 0;
        long n = 0;
        double pooledSum = 0.0;
        std::vector<double> values;
        Extreme highMean{-10000.0}, lowMean{10000.0}, highest{-10000.0}, lowest{10000.0};
        CStatAccumulator highs, lows;
        for (int y = 0; y < yearCount; ++y)
        {
            long count = 0;
            double sum = 0.0, yearMax = -1e300, yearMin = 1e300;
            for (std::size_t j = 0; j < periods.size() && j < bins.size(); ++j)
            {
                if (periods[j].month != m)
                    continue;
                const CStatAccumulator& acc = bins[j].GetYear(y);
                if (acc.GetCount() < 1)
                    continue;
                count += acc.GetCount();
                // Weights each period by its observations: 10 values with a mean of 50 and 5 with
                // a mean of 56 give 780 / 15 = 52, where averaging the two means would give 53.
                sum += acc.GetCount() * acc.GetMean();
                yearMax = std::max(yearMax, acc.GetMax());
                yearMin = std::min(yearMin, acc.GetMin());
                for (int k = 0; k < acc.GetCount(); ++k)
                    values.push_back(acc.SortedValues()[k]);
            }
            if (count < 1)
                continue;
            n += count;
            pooledSum += sum;
            ++yearsWithData;
            const int year = YearNumber(bins[0], y);
            const double mean = sum / count;
            highMean.High(mean, year);
            lowMean.Low(mean, year);
            lows.Add(yearMin);
            highs.Add(yearMax);
            lowest.Low(yearMin, year);
            highest.High(yearMax, year);
        }
        // A month without data in any year gets no row at all, whereas an empty period still
        // prints NA.
        if (yearsWithData < 1)
            continue;
        highs.Finalize();
        lows.Finalize();
        // These hold for a single observation, which is its own mean and has no spread; dividing
        // by n - 1 would then be a division by zero.
        double mean = values.empty() ? 0.0 : values.front();
        double sd = 0.0;
        if (n > 1)
        {
            mean = pooledSum / n;
            double squares = 0.0;
            for (double v : values)
                squares += (v - mean) * (v - mean);
            // Sample deviation with divisor n - 1: the values 50, 52 and 54 have squares summing
            // to 8, and 8 / 2 = 4 gives a deviation of 2.
            sd = std::sqrt(squares / (n - 1));
        }
        // The monthly rows have no critical percentile: the nine blanks after the deviation stand
        // where the period rows print it.
        const char* format =
            whole ? " %3s     %3d  %5.0f  %5.0f         %5.0f  %4d  %5.0f  %4d     %5.0f  %4d  "
                    "%5.0f  %5.0f  %5.0f  %5.0f  %4d  %5.0f  %5.1f  %5.0f    %3s\n"
                  : " %3s     %3d  %5.1f  %5.1f         %5.1f  %4d  %5.1f  %4d     %5.1f  %4d  "
                    "%5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %5.1f  %5.1f    %3s\n";
        out +=
            Format(format, kMonthLabels[m - 1], yearsWithData, mean, sd, highMean.value,
                   highMean.year, lowMean.value, lowMean.year, highest.value, highest.year,
                   highs.GetMean(), highs.GetStdDev(), highs.GetMedian(), lowest.value, lowest.year,
                   lows.GetMean(), lows.GetStdDev(), lows.GetMedian(), kMonthLabels[m - 1]);
    }
}

} // namespace

// Returns what Deliver gives, or an empty string when the report could not begin. The text is
// appended in page order, so the heading, period rows, month rows and closing blocks have to be
// written in this sequence.
std::string WriteStatsSummaryReport(const CClimAnalysis& a, int id, bool openWindow,
                                    double critical)
{
    const ReportVariable v = CurrentReportVariable(a, id);
    SeasonReport report(a);
    if (!BeginReport(report, v, a, "Corvath Statistical Summary Report\n"))
        return {};
    const int periodLength = ParsePeriodLength(a.WorkingSet().periodLength);
    std::string& out = report.Text();
    out += "                                           Mean, Median, Standard Deviation and "
           "Extreme Values\n";
    out += Format("\n         %d-Day and Monthly Period Means                                    "
                  "    %d-Day and Monthly Extreme Values\n\n",
                  periodLength, periodLength);
    out += "Period   No.          Std.  Critical Highest      Lowest     |                Avg.  "
           "  Std  Median               Avg.   Std   Median Period\n";
    out += "Begins  Years  Mean   Dev.  Pcntile  Avg, Year    Avg, Year  |   High, Year   High  "
           "  Dev.  High    Low, Year   Low    Dev.    Low  Begins\n";
    out += RuleLine(138);
    const std::vector<CPeriodBin>& bins = a.Bins(id);
    const bool whole = id == 37 || id == 38;
    // Stops at the shorter of the two lists, since each row needs a bin and the period it belongs
    // to.
    for (std::size_t j = 0; j < bins.size() && j < a.Periods().size(); ++j)
    {
        const PeriodSpan& period = a.Periods()[j];
        out += Format(" %02d/%02d  ", period.month, period.startDay);
        if (whole)
            PrintStatsRowWhole(bins[j], critical, out);
        else
            PrintStatsRow(bins[j], critical, out);
        out += Format("   %02d/%02d\n", period.month, period.startDay);
    }
    out += "\n         No.          Std.           Highest      Lowest     |                Avg. "
           "   Std  Median               Avg.   Std   Median\n";
    out += "Month   Years  Mean   Dev.           Avg, Year    Avg, Year  |   High, Year   High "
           "   Dev.  High    Low, Year   Low    Dev.    Low   Month\n";
    out += RuleLine(138);
    WriteMonthlyMeans(a, id, out);
    report.WriteSigBlock({id});
    report.WriteCountFooter(ObservationsOf(bins), RecordsProcessedFor(a, id));
    return report.Deliver(openWindow, Trimmed(v.shortName) + "StatsTable.txt",
                          a.WorkingSet().key + " - " + v.name + " - Statistics Table");
}

// Same frame as the means report, but built on totals: a period row sums a year's amounts, a month
// row sums its periods, and the closing season row sums all periods of a year.
std::string WritePrecipSummaryReport(const CClimAnalysis& a, int id, bool openWindow,
                                     double critical)
{
    const ReportVariable v = CurrentReportVariable(a, id);
    SeasonReport report(a);
    if (!BeginReport(report, v, a, "Corvath Statistical Summary Report\n"))
        return {};
    const ClimWorkingSet& ws = a.WorkingSet();
    const int periodLength = ParsePeriodLength(ws.periodLength);
    std::string& out = report.Text();
    out += "                                           Mean, Median, Standard Deviation and "
           "Extreme Values\n";
    out += Format("\n         %d-Day and Monthly Period Mean Totals                            %d-"
                  "Day and Monthly Extreme Values\n\n",
                  periodLength, periodLength);
    out += "Period   No.   Mean    Std.   Critical  Highest      Lowest     |                "
           "Avg.     Std   Median   Period\n";
    out += "Begins  Years  Total   Dev.   Pcntile   Tot, Year    Tot, Year  |   High, Year   "
           "High     Dev.   High    Begins\n";
    out += RuleLine(112);
    const std::vector<CPeriodBin>& bins = a.Bins(id);
    const std::vector<PeriodSpan>& periods = a.Periods();
    for (std::size_t j = 0; j < bins.size() && j < periods.size(); ++j)
    {
        out += Format(" %02d/%02d  ", periods[j].month, periods[j].startDay);
        PrintPrecipRow(bins[j], critical, out);
        out += Format("   %02d/%02d\n", periods[j].month, periods[j].startDay);
    }
    out += "         No.   Mean    Std.   Critical  Highest      Lowest     |                "
           "Avg.     Std   Median\n";
    out += "Month   Years  Total   Dev.   Pcntile   Tot, Year    Tot, Year  |   High, Year   "
           "High     Dev.   High     Month\n";
    out += RuleLine(112);

    // One accumulator per year of the working set: the season's precipitation of each year.
    const int startYear = ws.startYear;
    const int endYear = std::max(ws.endYear, ws.startYear);
    CPeriodBin season(BinDate{startYear, 1, 1}, BinDate{endYear, 1, 1});
    const int yearCount = bins.empty() ? 0 : bins[0].GetYears();
    for (int m = 1; m <= 12; ++m)
    {
        // Integer arithmetic, and the count must exceed the result: 31 days give 24, so 25
        // observations are needed; 28 days give 22, so 23.
        const int threshold = kMonthDays[m - 1] * 8 / 10;
        Extreme highest{-10000.0};
    TotalExtreme highTotal{-10000.0}, lowTotal{10000.0};
        CStatAccumulator highs, totals;
        for (int y = 0; y < yearCount; ++y)
        {
            long count = 0;
            double total = 0.0, yearMax = -1e300;
            const int year = YearNumber(bins[0], y);
            for (std::size_t j = 0; j < periods.size() && j < bins.size(); ++j)
            {
                if (periods[j].month != m)
                    continue;
                const CStatAccumulator& acc = bins[j].GetYear(y);
                if (acc.GetCount() < 1)
                    continue;
                const double periodTotal = acc.GetCount() * acc.GetMean();
                count += acc.GetCount();
                total += periodTotal;
                // Goes in before the month's threshold is tested, so the season holds the amounts
                // of months too sparse to count themselves. It gets one entry per period and year,
                // not one per day.
                season.Add(periodTotal, year);
                yearMax = std::max(yearMax, acc.GetMax());
            }
            if (count < 1)
                continue;
            highs.Add(yearMax);
            highest.High(yearMax, year);
            if (count > threshold)
            {
                highTotal.High(total, year);
                lowTotal.Low(total, year);
                totals.Add(total);
            }
        }
        // A month without one qualifying year gets no row, even if it has some amounts.
        if (totals.GetCount() < 1)
            continue;
        highs.Finalize();
        totals.Finalize();
        out += Format(" %3s     %3d  %6.3f  %6.3f  %6.3f  %5.2f  %4d  %5.2f  %4d     %5.2f  %4d  "
                      "%6.3f  %6.3f  %6.3f    %3s\n",
                      kMonthLabels[m - 1], totals.GetCount(), totals.GetMean(), totals.GetStdDev(),
                      totals.GetPercentile(critical), highTotal.value, highTotal.year,
                      lowTotal.value, lowTotal.year, highest.value, highest.year, highs.GetMean(),
                      highs.GetStdDev(), highs.GetMedian(), kMonthLabels[m - 1]);
    }
    // Must come after the last month has been added and before PrintPrecipRow reads the bin.
    season.Finalize();
    out += RuleLine(112);
    out += "Season\nTotals  ";
    PrintPrecipRow(season, critical, out);
    out += "   Totals\n";
    report.WriteSigBlock({id});
    report.WriteCountFooter(ObservationsOf(bins), a.m_nRecordsProcessed);
    return report.Deliver(openWindow, "precipTable.txt",
                          ws.key + " - " + v.name + " - Statistics Table");
}

} // namespace reports
