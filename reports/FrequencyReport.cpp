// The frequency distribution of the daily values of one variable over the whole run.
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include "engine/ClimAnalysis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace reports
{

namespace
{

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Every value of every year of every period, sorted.
std::vector<double> PooledValues(const CClimAnalysis& a, int id)
{
    std::vector<double> values;
    for (const CPeriodBin& bin : a.Bins(id))
        bin.ForEachValue([&values](int, double value) { values.push_back(value); });
    std::sort(values.begin(), values.end());
    return values;
}

double CriticalValue(const std::vector<double>& values, long percent)
{
    if (values.empty())
        return 0.0;
    const long n = static_cast<long>(values.size());
    long index = static_cast<long>(std::trunc(n * (percent / 100.0)));
    index = std::clamp(index, 0L, n - 1);
    return values[static_cast<std::size_t>(index)];
}

void WriteCriticalAndDays(const ReportVariable& v, const std::vector<double>& values,
                          std::string& out)
{
    out +=
        Format("\n%d%% = %.2f\n%d%% = %.2f\n", static_cast<int>(v.criticalPercentile),
               CriticalValue(values, v.criticalPercentile), static_cast<int>(v.criticalPercentile2),
               CriticalValue(values, v.criticalPercentile2));
    out += Format("%ld Days\n     Range        Frequency  Relative %%  Cumulative %%\n"
                  "-------------------------------------------------------\n",
                  static_cast<long>(values.size()));
}

double Percent(long part, long n)
{
    return n > 0 ? static_cast<double>(part) / n * 100.0 : 0.0;
}

} // namespace

FrequencyClasses MakeFrequencyClasses(double lo, double hi, double largest)
{
    long k = static_cast<long>(std::trunc(hi - lo));
    long w = 1;
    if (k > 100)
    {
        w = k / 100 + 1;
        k = k / w;
    }
    // The largest value always falls into the last class.
    if (largest >= lo + static_cast<double>(k * w))
        ++k;
    return {k, w};
}

std::string WriteFrequencyReport(const CClimAnalysis& a, int id, bool openWindow)
{
    const ReportVariable v = CurrentReportVariable(a, id);
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Frequency Distribution Report\n");
    report.Write("Variable: %s\n", v.name.c_str());
    if (a.m_bCustomInitUsed)
        report.Append("(Calculated using at least one custom yearly init)\n");
    std::string& out = report.Text();

    const std::vector<double> values = PooledValues(a, id);
    const long n = static_cast<long>(values.size());
    const double lo = n > 0 ? std::floor(values.front()) : 0.0;
    const double hi = n > 0 ? std::ceil(values.back()) : 0.0;
    const double largest = n > 0 ? values.back() : 0.0;
    WriteCriticalAndDays(v, values, out);

    const FrequencyClasses classes = MakeFrequencyClasses(lo, hi, largest);
    const long k = classes.count;
    const long w = classes.width;

    const long d = report.Delimiter();
    const char* sep = d == 1 ? "\t" : d == 2 ? "," : (d == 3 || d == 4) ? "|" : " ";
    std::size_t next = 0;
    long cumulative = 0;
    for (long j = 0; j < k; ++j)
    {
        const double lower = lo + static_cast<double>(j * w);
        const double upper = lo + static_cast<double>((j + 1) * w);
        long frequency = 0;
        while (next < values.size() && values[next] < upper)
        {
            if (values[next] >= lower)
                ++frequency;
            ++next;
        }
        cumulative += frequency;
        if (d <= 0)
            out += Format(" %5.1f - %5.1f      %6ld      %5.2f      %6.2f\n", lower, upper - 0.1,
                          frequency, Percent(frequency, n), Percent(cumulative, n));
        else
            out += Format(" %5.1f - %5.1f%s%6ld%s%5.2f%s%6.2f\n", lower, upper - 0.1, sep,
                          frequency, sep, Percent(frequency, n), sep, Percent(cumulative, n));
    }
    report.WriteSigBlock({id});
    report.WriteStampFooter();
    return report.Deliver(openWindow, v.shortName + "FrequencyTable.txt",
                          a.WorkingSet().key + " - " + v.name + " Frequency Distribution");
}

std::string WritePrecipFrequencyReport(const CClimAnalysis& a, int id, bool openWindow)
{
    struct PrecipClass
    {
        const char* label;
        double limit;
    };
    static const PrecipClass kClasses[] = {
        {"       0            ", 0.0},  {"     Trace          ", 0.005},
        {"     0.01           ", 0.01}, {"  0.02 - 0.05       ", 0.05},
        {"  0.06 - 0.10       ", 0.10}, {"  0.11 - 0.20       ", 0.20},
        {"  0.21 - 0.30       ", 0.30}, {"  0.31 - 0.40       ", 0.40},
        {"  0.41 - 0.50       ", 0.50}, {"  0.51 - 0.60       ", 0.60},
        {"  0.61 - 0.70       ", 0.70}, {"  0.71 - 0.80       ", 0.80},
        {"  0.81 - 0.90       ", 0.90}, {"  0.91 - 1.00       ", 1.00},
        {"  1.01 - 1.50       ", 1.50}, {"  1.51 - 2.00       ", 2.00},
        {"  2.01 - 2.50       ", 2.50}, {"  2.51 - 3.00       ", 3.00},
        {"  3.01 - 3.50       ", 3.50}, {"  3.51 - 4.00       ", 4.00},
        {"     > 4.00         ", 0.0},
    };
    constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];

    const ReportVariable v = CurrentReportVariable(a, id);
    const ClimWorkingSet& ws = a.WorkingSet();
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Frequency Distribution Report\n");
    report.Write("Variable: %s\n", v.name.c_str());
    report.Write("       %s %d - %s %d,  %d - %d\n\n", ws.startMonth.c_str(), ws.startDay,
                 ws.endMonth.c_str(), ws.endDay, ws.startYear, ws.endYear);
    std::string& out = report.Text();
    const std::vector<double> values = PooledValues(a, id);
    const long n = static_cast<long>(values.size());
    WriteCriticalAndDays(v, values, out);

    std::size_t next = 0;
    long cumulative = 0;
    for (int c = 0; c < kClassCount; ++c)
    {
        long frequency = 0;
        const bool last = c == kClassCount - 1;
        while (next < values.size() && (last || values[next] <= kClasses[c].limit))
        {
            ++frequency;
            ++next;
        }
        cumulative += frequency;
        out += kClasses[c].label;
        out += Format("%6ld      %5.2f      %6.2f\n", frequency, Percent(frequency, n),
                      Percent(cumulative, n));
    }
    report.WriteSigBlock({id});
    report.WriteStampFooter();
    return report.Deliver(openWindow, Trimmed(v.shortName) + "StatsTable.txt",
                          ws.key + " - " + v.name + " Frequency Distribution");
}

} // namespace reports
