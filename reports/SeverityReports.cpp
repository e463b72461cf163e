// The seasonal severity list and summary: days beyond the value at a percentile of all the
// variable's values, their departures from it by year and month, and rating factors of each year
// against the average year.
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReport.h"

#include "engine/ClimAnalysis.h"

#include <algorithm>
#include <cmath>

namespace reports
{

namespace
{
// Callers use the text only for a delimiter above 0, so the space serves values of 5 and more; 0
// selects the fixed columns instead.
const char* DelimiterText(long d)
{
    return d == 1 ? "\t" : d == 2 ? "," : (d == 3 || d == 4) ? "|" : " ";
}

// The rules are as wide as their tables. The monthly one is 103: 7 characters for " Year |" and
// twelve columns of 8.
const std::string kHyphens65(65, '-');
const std::string kHyphens103(103, '-');
const std::string kHyphens84(84, '-');

// Strict in both directions: with a critical value of 50, a value of 50 never counts, 51 counts
// for "greater than" and 49 for "less than".
bool Qualifies(double v, double critical, bool lessThan)
{
    return lessThan ? v < critical : v > critical;
}

// Calls f(value) for every value of a year index in a period's bin, in stored order.
template <typename F> void ForYearValues(const CPeriodBin& bin, int yearIndex, F f)
{
    // Goes through the whole bin and passes on one year's values, so a caller looping over years
    // reads each bin once per year.
    bin.ForEachValue(
        [&](int y, double v)
        {
            if (y == yearIndex)
                f(v);
        });
}

// The opening shared by both forms, up to the percentile line.
void WriteOpening(SeasonReport& report, const CClimAnalysis& a, const VariableNames& v, double p,
                  bool lessThan, double critical)
{
    // Must run before the delimiter is asked for, because WriteHeading is what reads it from the
    // options row.
    report.WriteHeading("Corvath Seasonal Severity Report\n");
    std::string& out = report.Text();
    out += Format("Variable: %s\n", v.name.c_str());
    if (a.m_bCustomInitUsed)
        out += "(Calculated using at least one custom yearly init)\n";
    out += "\n";
    out += Format("    %s Values %s %.2fth Percentile Value of %.2f\n\n", v.name.c_str(),
                  lessThan ? "Less Than" : "Greater Than", p, critical);
}
} // namespace

// Pools the values of all periods and years, sorts them and picks one by rank, without
// interpolation. For 200 values and p = 90 the index is 180, the 181st smallest. Multiplying first
// matters because 0.29 x 100 comes out just under 29 in floating point and would be cut to 28.
double SeverityCriticalValue(const CClimAnalysis& a, int id, double p, long* count)
{
    std::vector<double> values;
    if (a.HasBins(id))
        for (const CPeriodBin& bin : a.Bins(id))
            bin.ForEachValue([&](int, double v) { values.push_back(v); });
    // Set even when there are no values, so a count of 0 tells an empty variable from a critical
    // value that really is 0.
    if (count)
        *count = static_cast<long>(values.size());
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // p x n / 100 rather than p / 100 x n: exact for whole percentiles.
    const double index = std::trunc(p * static_cast<double>(values.size()) / 100.0);
    // At p = 100 the index equals the number of values, one past the end: 200 becomes 199, the
    // largest value. The empty case has returned above, so the upper bound is at least 0.
    const long i = std::clamp(static_cast<long>(index), 0L, static_cast<long>(values.size()) - 1);
    return values[static_cast<std::size_t>(i)];
}

// Adds up days and departures by year and month. Index 0 to 11 of a row is the month, index 12 the
// total.
SeverityTables ComputeSeverity(const CClimAnalysis& a, int id, double p, bool lessThan)
{
    SeverityTables t;
    // t.values receives the number of all values, not only of those beyond the critical one; the
    // summary's footer prints it.
    t.critical = SeverityCriticalValue(a, id, p, &t.values);
    if (!a.HasBins(id) || a.Bins(id).empty())
        return t;
    const std::vector<CPeriodBin>& bins = a.Bins(id);
    // The first bin's year count and first year are applied to every bin, so the bins of a
    // variable must cover the same years.
    const int years = bins.front().GetYears();
    t.firstYear = bins.front().GetFirstYear();
    // A negative year count would turn into a huge size when converted, hence the floor of 0.
    t.years.assign(static_cast<std::size_t>(std::max(years, 0)), {});
    // Bins and periods are matched by index, and the loop stops at the shorter of the two.
    for (int y = 0; y < years; ++y)
        for (std::size_t p2 = 0; p2 < bins.size() && p2 < a.Periods().size(); ++p2)
        {
            // All values of a period go to the month of that period, which must be 1 to 12 to stay
            // clear of the total at index 12.
            const int month = a.Periods()[p2].month;
            ForYearValues(bins[p2], y,
                          [&](double v)
                          {
                              // Leaves only the lambda; the next value follows.
                              if (!Qualifies(v, t.critical, lessThan))
                                  return;
                              const double d = std::fabs(t.critical - v);
                              // Each qualifying value goes into four cells. With a critical value
                              // of 40, a 46.5 in June of the third year adds one day and 6.5 to
                              // years[2][5], years[2][12], allYears[5] and allYears[12].
                              for (SeverityTables::Cell* c :
                                   {&t.years[static_cast<std::size_t>(y)][month - 1],
                                    &t.years[static_cast<std::size_t>(y)][12],
                                    &t.allYears[month - 1], &t.allYears[12]})
                              {
                                  ++c->days;
                                  c->departure += d;
                              }
                          });
        }
    return t;
}

// Walks the bins itself instead of using ComputeSeverity, since each line needs the value's own
// date. Returns an empty text when no file can be reserved.
std::string WriteSeverityListReport(const CClimAnalysis& a, int id, double p, bool lessThan,
                                    bool openWindow)
{
    const VariableNames v = ReadVariableNames(a.Database(), id);
    long n = 0;
    const double critical = SeverityCriticalValue(a, id, p, &n);
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    WriteOpening(report, a, v, p, lessThan, critical);
    const long delimiter = report.Delimiter();
    const char* d = DelimiterText(delimiter);
    std::string& out = report.Text();
    out += "   Period                     Cumulative     Number of Days\n";
    out += "   Begins         Value       Departure\t  Exceeded (per Year)\n";
    // Without bins the report still gets its column headings and a footer with 0 observations.
    if (a.HasBins(id) && !a.Bins(id).empty())
    {
        const std::vector<CPeriodBin>& bins = a.Bins(id);
        const int years = bins.front().GetYears();
        const int firstYear = bins.front().GetFirstYear();
        // A window across the new year is listed in date order within each calendar year.
        const std::vector<int> order = CalendarOrder(a);
        for (int y = 0; y < years; ++y)
        {
            const int year = firstYear + y;
            out += kHyphens65 + "\n";
            out += Format("                             %d\n", year);
            out += kHyphens65 + "\n";
            // Both running figures restart with each year. With a critical value of 40, the values
            // 42 and 45 give lines with 2.00 and 1, then 7.00 and 2.
            double total = 0.0;
            long k = 0;
            for (int period : order)
            {
                // The entries of `order` are period indexes, valid for the periods and the bins
                // alike.
                const PeriodSpan& span = a.Periods()[static_cast<std::size_t>(period)];
                const CPeriodBin& bin = bins[static_cast<std::size_t>(period)];
                // 29 February follows 28 February under its own date.
                for (int day : ListedDaysOfPeriod(span, year))
                    for (double value : ValuesOnListedDay(bin, y, span, day))
                    {
                        if (!Qualifies(value, critical, lessThan))
                            continue;
                        ++k;
                        total += std::fabs(value - critical);
                        if (delimiter > 0)
                            out += Format(" %02d/%02d/%d%s%9.2f%s%12.2f%s%ld\n", span.month, day,
                                          year, d, value, d, total, d, k);
                        else
                            out += Format(" %02d/%02d/%d   %9.2f     %12.2f           %ld\n",
                                          span.month, day, year, value, total, k);
                    }
            }
        }
    }
    // n counts every value of the variable, not just the days listed.
    report.WriteCountFooter(n, RecordsProcessedFor(a, id));
    report.WriteSigBlock({id});
    // The file name matters only for a batch analysis and the title only when a window opens.
    return report.Deliver(openWindow, "Severity List.txt",
                          a.WorkingSet().key + " - " + v.name + " - Severity List");
}

// Prints four tables from one ComputeSeverity result, so their figures agree with each other.
std::string WriteSeveritySummaryReport(const CClimAnalysis& a, int id, double p, bool lessThan,
                                       bool openWindow)
{
    const VariableNames v = ReadVariableNames(a.Database(), id);
    const SeverityTables t = ComputeSeverity(a, id, p, lessThan);
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    WriteOpening(report, a, v, p, lessThan, t.critical);
    const long delimiter = report.Delimiter();
    // Empty without a delimiter, which lets the same statements write both layouts. With one, it
    // follows every monthly cell, so those rows end in a delimiter.
    const std::string d = delimiter > 0 ? DelimiterText(delimiter) : "";
    std::string& out = report.Text();
    const char* months = "     Jan     Feb     Mar     Apr     May     Jun     Jul     Aug     Sep"
                         "     Oct     Nov     Dec\n";

    out += "                                    Departure Values Table\n";
    out += "                      Cumulative Departure Values by Year by Month\n";
    out += kHyphens103 + "\n" + " Year |" + months + kHyphens103 + "\n";
    for (std::size_t y = 0; y < t.years.size(); ++y)
    {
        out += Format(" %d |", t.firstYear + static_cast<int>(y)) + d;
        // Stops at December; the year's total in cell 12 is kept for the ratings table.
        for (int m = 0; m < 12; ++m)
            out += Format("%8.2f", t.years[y][m].departure) + d;
        out += "\n";
    }

    out += "\n\n                                 Days of Departure Table\n";
    out += "                        Number of Departure Days by Year by Month\n";
    out += kHyphens103 + "\n" + " Year |" + months + kHyphens103 + "\n";
    for (std::size_t y = 0; y < t.years.size(); ++y)
    {
        out += Format(" %d |", t.firstYear + static_cast<int>(y)) + d;
        for (int m = 0; m < 12; ++m)
            out += Format("%8ld", t.years[y][m].days) + d;
        out += "\n";
    }

    out += "\n\n                                    Average Table\n";
    out += "                  Average Cumulative Departure and Departure Days by Month\n";
    out += kHyphens103 + "\n" + "  Avg |" + months + kHyphens103 + "\n";
    out += "Depart|" + d;
    for (int m = 0; m < 12; ++m)
    {
        // The average is per departure day over all years, not per year: 30.00 over 12 days prints
        // 2.50. A month without such days prints 0.00.
        const SeverityTables::Cell& c = t.allYears[m];
        out += Format("%8.2f", c.days > 0 ? c.departure / static_cast<double>(c.days) : 0.0) + d;
    }
    out += "\n Days |" + d;
    for (int m = 0; m < 12; ++m)
        out += Format("%8ld", t.allYears[m].days) + d;
    out += "\n";

    out += "\n\n                                Annual Ratings Table\n";
    out += "                        Totals and Ratings for Departure by Year\n";
    out += kHyphens84 + "\n";
    out += "                      Totals        |             Rating Factors\n";
    out += kHyphens84 + "\n";
    out += " Year |    Departure   |   Days   |   Departure   |   Days   |   Departure x Days    "
           "            \n";
    out += kHyphens84 + "\n";
    const long years = static_cast<long>(t.years.size());
    long sumDays = 0;
    double sumDeparture = 0.0;
    for (const auto& row : t.years)
    {
        sumDays += row[12].days;
        sumDeparture += row[12].departure;
    }
    // Keeps both divisions below from a zero divisor: no years at all, or no qualifying day in any
    // year. The message goes into the report, which is still delivered.
    if (years < 1 || sumDays == 0)
        out += "\n    Error: No days encountered.\n";
    else
    {
        // D and E are the days and the departure of the average year; years without a qualifying
        // day count in the divisor.
        const double D = static_cast<double>(sumDays) / static_cast<double>(years);
        const double E = sumDeparture / static_cast<double>(years);
        for (std::size_t y = 0; y < t.years.size(); ++y)
        {
            const double dep = t.years[y][12].departure;
            const long days = t.years[y][12].days;
            // A factor of 1 is the average year. For three years with 10, 20 and 30 days and
            // departures of 60, 60 and 240, D is 20 and E is 120; the third year rates 2.00 for
            // departure, 1.50 for days and 3.00 for the product.
            const double rd = E > 0.0 ? dep / E : 0.0;
            const double rn = static_cast<double>(days) / D;
            const int year = t.firstYear + static_cast<int>(y);
            if (delimiter > 0)
                out += Format(" %d |%s%8.2f%s%6ld%s%7.2f%s%6.2f%s%6.2f\n", year, d.c_str(), dep,
                              d.c_str(), days, d.c_str(), rd, d.c_str(), rn, d.c_str(), rd * rn);
            else
                out += Format(" %d |    %8.2f    %6ld        %7.2f      %6.2f       %6.2f\n", year,
                              dep, days, rd, rn, rd * rn);
        }
    }
    // The footer comes before the SIG block, which supplies the line break that the footer leaves
    // out.
    report.WriteCountFooter(t.values, RecordsProcessedFor(a, id));
    report.WriteSigBlock({id});
    return report.Deliver(openWindow, "SeveritySummary.txt",
                          a.WorkingSet().key + " - " + v.name + " - Severity Summary");
}

} // namespace reports
