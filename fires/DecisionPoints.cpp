/*
 * Divides the sorted day values of a fire analysis into classes, counts four kinds of day in them
 * and prints the result as a text table. Limits come from SetDefaultClasses or from typed text,
 * which ReadClassLimits turns into numbers and CheckClassLimits tests for order; neither changes a
 * DecisionClasses. The stored counts are those of the last CountClasses call, so it has to follow
 * a change to limits, classCount or reverse. DecisionReportText prints these counts beside ranges
 * and model probabilities that it works out afresh for each class.
 */
#include "fires/DecisionPoints.h"

#include "db/Database.h"
#include "db/ValueRules.h"
#include "fires/FireStats.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fires
{

namespace
{

// The index of a percentile among n sorted values: trunc(max(0, n f - 1)).
int PercentileIndex(int n, double f)
{
    // Five values put the 90th percentile at trunc(5 * 0.9 - 1) = 3 and the 3rd at 0, where max
    // lifts 0.15 - 1 to 0. For f up to 1 the index stays below n, but it is 0 for n = 0 too, so
    // callers need at least one value.
    return static_cast<int>(std::max(0.0, n * f - 1.0));
}

double Percent(long part, long whole)
{
    // A whole of 0 gives 0, so a class without days still prints a number instead of the result of
    // a division by zero.
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Counts one day kind's sorted values into the classes.
void CountKind(const DecisionClasses& c, const std::vector<double>& values, int& total,
               std::array<int, kMaxDecisionClasses>& perClass)
{
    // Entries of perClass from count on keep their old contents, so readers must stop at
    // classCount. The count has to be at most kMaxDecisionClasses, which CountClasses sees to.
    const int count = c.classCount;
    for (int k = 0; k < count; ++k)
        perClass[k] = 0;
    total = 0;
    const double first = c.limits[0];
    for (double v : values)
    {
        // A value beyond the first limit is dropped before it reaches the total, so the shares in
        // the report are shares of the days inside the classes, not of all days analysed.
        if (c.reverse ? v > first : v < first)
            continue;
        ++total;
        for (int k = 0; k < count; ++k)
        {
            const double L = c.limits[k];
            // The last class has no next limit; testing this first also keeps limits[k + 1] from
            // being read past the array when all nine classes are in use.
            const bool last = k == count - 1;
            if (c.reverse)
            {
                // With limits 100, 60 and 30 a value of 60 is not above 60, so class 1 passes it
                // on and class 2 counts it.
                if (v <= L && (last || v > c.limits[k + 1]))
                {
                    ++perClass[k];
                    break;
                }
            }
            else if (v >= L && (last || v < c.limits[k + 1]))
            {
                // With limits 0, 20 and 40 a value of 20 is not below 20, so it goes to class 2.
                // If two neighbouring limits are equal, the earlier class stays empty.
                ++perClass[k];
                break;
            }
        }
    }
}

} // namespace

bool IsReverseVariable(int varId)
{
    // Both ranges include their ends: 8 and 17 are reverse, 9 and 16 are not.
    return (varId >= 5 && varId <= 8) || (varId >= 17 && varId <= 23);
}

void DecisionClasses::SetDefaultClasses(const CFireStats& stats)
{
    // The values must be in ascending order, since positions are taken as percentiles and the ends
    // as smallest and largest. With fewer than five values the earlier limits, counts and reverse
    // flag all stay.
    const std::vector<double>& v = stats.allValues;
    const int n = static_cast<int>(v.size());
    if (n < 5)
        return;
    reverse = IsReverseVariable(stats.varId);
    if (!reverse)
    {
        const double p = v[PercentileIndex(n, 0.9)];
        // Below 0 the quarter and the half of the 90th percentile would lie above it: the
        // classes then start at the smallest value instead of 0.
        const double base = p < 0.0 ? v[0] : 0.0;
        // A 90th percentile of 80 gives 0, 20, 40 and 80. With a smallest value of -40 and a 90th
        // percentile of -20 the base is -40 and the limits are -40, -35, -30 and -20.
        limits[0] = base;
        limits[1] = base + (p - base) * 0.5 * 0.5;
        limits[2] = base + (p - base) * 0.5;
        limits[3] = p;
        limits[4] = v[PercentileIndex(n, 0.97)];
    }
    else
    {
        const double m = v[n - 1];
        const double p = v[PercentileIndex(n, 0.1)];
        // A largest value of 100 and a 10th percentile of 20 give c = 60, so the limits fall 100,
        // 80, 60, 20 and end with the 3rd percentile.
        const double c = (m - p) * 0.5 + p;
        limits[0] = m;
        limits[1] = (m - c) * 0.5 + c;
        limits[2] = c;
        limits[3] = p;
        limits[4] = v[PercentileIndex(n, 0.03)];
    }
    // Must be set before counting: CountClasses stops at a count of 0 with only the totals
    // cleared.
    classCount = 5;
    CountClasses(stats);
}

void DecisionClasses::CountClasses(const CFireStats& stats)
{
    totalDays = totalFireDays = totalLargeFireDays = totalMultiFireDays = 0;
    if (classCount <= 0)
        return;
    // The count is cut to the array size before CountKind indexes limits and the per-class arrays
    // with it.
    classCount = std::min(classCount, kMaxDecisionClasses);
    CountKind(*this, stats.allValues, totalDays, classDays);
    CountKind(*this, stats.fireDayValues, totalFireDays, classFireDays);
    CountKind(*this, stats.lfdValues, totalLargeFireDays, classLargeFireDays);
    CountKind(*this, stats.mfdValues, totalMultiFireDays, classMultiFireDays);
}

std::string ReadClassLimits(const std::vector<std::string>& texts, std::vector<double>& limits)
{
    // After a refusal limits still holds the numbers read before the bad row, so only an empty
    // return text tells that the list is complete.
    limits.clear();
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        double value = 0.0;
        const rules::Typed typed = rules::ReadNumber(texts[i], value);
        // A blank is no limit (never 0): refused by its class like text that is no number.
        if (typed == rules::Typed::Empty)
            return FireFormat("ERROR: Class %d value is empty. Enter the class's lower limit.\n",
                              static_cast<int>(i) + 1);
        // A NaN would slip through CheckClassLimits, because every comparison with it is false;
        // infinities are refused here as well.
        if (typed == rules::Typed::NotANumber || !std::isfinite(value))
            return FireFormat("ERROR: Class %d value \"%s\" is not a number.\n",
                              static_cast<int>(i) + 1, rules::TrimBlanks(texts[i]).c_str());
        limits.push_back(value);
    }
    return {};
}

std::string CheckClassLimits(const std::vector<double>& values, bool reverse,
                             const CFireStats& stats)
{
    if (values.empty())
        return {};
    if (values.size() > static_cast<size_t>(kMaxDecisionClasses))
        return "Limit of nine(9) classes reached.";
    const bool haveDays = !stats.allValues.empty();
    const double m = haveDays ? stats.allValues.back() : 0.0;
    // Class 1 is compared with the largest observed value here because the loop starts at the
    // second limit. A limit equal to that value passes, and reverse limits are checked for order
    // only.
    if (haveDays && !reverse && values[0] > m)
        return FireFormat("ERROR: Class 1 value %.2f is greater than\n maximum observed value of "
                          "%.2f.\n",
                          values[0], m);
    for (size_t i = 1; i < values.size(); ++i)
    {
        const int r = static_cast<int>(i) + 1;
        const double v = values[i];
        const double p = values[i - 1];
        if (!reverse)
        {
            // Equal limits are refused too, as one of the two classes could never hold a value.
            if (p >= v)
                return FireFormat("ERROR: Class %d value must be greater than Class %d value.\n"
                                  "Class values are lower limits for the class.\nClass values "
                                  "should increase sequentially.",
                                  r, r - 1);
            if (haveDays && v > m)
                return FireFormat("ERROR: Class %d value %.2f is greater than\n maximum observed "
                                  "value of %.2f.\n",
                                  r, v, m);
        }
        else if (v >= p)
            return FireFormat("ERROR: Class %d value must be less than Class %d value.\nClass "
                              "values are upper limits for the class.\nClass values should "
                              "decrease sequentially.",
                              r, r - 1);
    }
    return {};
}

double LastClassEnd(const DecisionClasses& classes, const CFireStats& stats)
{
    // front and back are the smallest and largest only because allValues is sorted. The fixed ends
    // stand in when there is nothing to read them from.
    if (stats.allValues.empty())
        return classes.reverse ? 0.0 : 1000.0;
    return classes.reverse ? stats.allValues.front() : stats.allValues.back();
}

ClassRange DecisionClassRange(const DecisionClasses& c, const CFireStats& stats, int k,
                              bool wholeNumbers)
{
    ClassRange range;
    // A class number outside the current classes yields the range 0 to 0.
    if (k < 0 || k >= c.classCount)
        return range;
    const bool last = k == c.classCount - 1;
    const double L = c.limits[k];
    const double end = LastClassEnd(c, stats);
    if (!c.reverse)
    {
        // From the limit up to just below the next one; the last class takes in the largest.
        // Whole numbers: the smallest and the largest whole value the class counts (L <= v < N).
        if (wholeNumbers)
        {
            // Limits 15.25 and 20 give 16 to 19, and a next limit of 20.5 gives a high of 20.
            // Limits 15.2 and 15.8 enclose no whole value and give 16 to 15, low above high.
            range.low = std::ceil(L);
            range.high = last ? std::floor(end) : std::ceil(c.limits[k + 1]) - 1;
        }
        else
        {
            range.low = L;
            // Only the shown end steps back: with a next limit of 1.00 the range ends at 0.99,
            // while a value of 0.995 is still counted in this class.
            range.high = last ? end : c.limits[k + 1] - 0.01;
        }
    }
    else
    {
        // From just above the next limit up to this one; the last class down to the smallest.
        // Whole numbers: the smallest and the largest whole value the class counts (N < v <= L).
        if (wholeNumbers)
        {
            // Limits 60.5 and 30 give 31 to 60; 30 itself belongs to the next class.
            range.high = std::floor(L);
            range.low = last ? std::ceil(end) : std::floor(c.limits[k + 1]) + 1;
        }
        else
        {
            range.high = L;
            range.low = last ? end : c.limits[k + 1] + 0.01;
        }
    }
    return range;
}

std::string ClassLimitText(double limit, bool wholeNumbers)
{
    return rules::ShownNumber(limit, wholeNumbers ? 0 : 2);
}

bool DecisionWholeNumbers(const CFireStats& stats)
{
    // IDs up to 45 are decided without the database; higher ones are looked up as user variables.
    if (stats.varId <= 45)
        return stats.varId != kRainVarId;
    if (!stats.db || !stats.db->IsOpen() || !stats.db->TableExists("cvrUserVars"))
        return true;
    CStatement st = stats.db->Prepare("SELECT [Decimals] FROM [cvrUserVars] WHERE [VarID] = ?1");
    st.Bind(1, static_cast<std::int64_t>(stats.varId));
    // A NULL in Decimals is read by SQLite as 0 and so also means whole numbers.
    if (st.Step())
        return sqlite3_column_int(st.get(), 0) <= 0;
    return true;
}

double ModelPercent(double b0, double b1, double x)
{
    // The logistic curve: b0 = -2 and b1 = 0.04 give exactly 50 at x = 50. If the exponential
    // overflows to infinity, the result is 0.
    return 100.0 / (1.0 + std::exp(-b0 - b1 * x));
}

namespace
{
// Closes both the header and the class lines. Its asterisks mark the columns that the note under
// the table refers to, so they must stay under their headings.
constexpr const char* kRule =
    "-----------------------*----------*--------------*------------------*-"
    "---------   ------------------------\n";
}

std::string DecisionReportHeader(const CFireStats& s)
{
    std::string h = "Corvath Decision Points\n";
    h += FireFormat("%s\nVariable: %s\n\n", s.siteName.c_str(), s.varName.c_str());
    h += FireFormat(" Time Frame: %d/%d - %d/%d\n", s.startDate.month, s.startDate.day,
                    s.endDate.month, s.endDate.day);
    h += FireFormat(" Data Years: %d - %d\n", s.startDate.year, s.endDate.year);
    h += s.ReportCauseLine();
    h += FireFormat(" Large Fire Day = %d acres\n Multiple Fire Day = %d fires\n\n", s.lfdAcres,
                    s.mfdFires);
    // rfind with position 0 tests only the start of the name.
    if (s.siteName.rfind("SIG", 0) == 0)
    {
        h += FireFormat(" Stations in %s:\n", s.siteName.c_str());
        // No line break is added after an entry, so the station lines have to bring their own.
        for (const std::string& line : s.stationLines)
            h += " " + line;
    }
    else
        h += FireFormat(" %s - %s", s.siteName.c_str(),
                        s.stationLines.empty() ? "" : s.stationLines.front().c_str());
    h += "\n";
    h += "                    Percentages Based On Current Class Definitions             |   "
         "Model Probabilities (%)\n";
    h += "Cls     Index    All-Days     Fire-Days     Large Fire-Days    Multi-Fire-Days |  "
         "Fire      Large    Multi\n";
    h += " #      Range      #   %      # %FD %AD      # %LFD %FD %AD     # %MFD %FD %AD |  "
         "Day       F-Day    F-Day\n";
    h += kRule;
    return h;
}

std::string DecisionReportText(const DecisionClasses& c, const CFireStats& s,
                               const std::string& header, bool wholeNumbers)
{
    std::string text = header;
    // Both formats take the same arguments in the same order and differ only in the range, which
    // fills 11 characters in each (four blanks and 3-3, or 5-5), so the later columns line up.
    const char* wholeLine =
        " %d    %3.0f-%3.0f  %5ld %3.0f  %5ld %3.0f %3.0f  %5ld %3.0f %3.0f %3.0f  %5ld %3.0f "
        "%3.0f %3.0f    %s  %s  %s\n";
    const char* decimalLine =
        " %d%5.2f-%5.2f  %5ld %3.0f  %5ld %3.0f %3.0f  %5ld %3.0f %3.0f %3.0f  %5ld %3.0f "
        "%3.0f %3.0f    %s  %s  %s\n";
    for (int k = 0; k < c.classCount; ++k)
    {
        const ClassRange r = DecisionClassRange(c, s, k, wholeNumbers);
        // An ordinary class's probabilities start at its limit itself.
        const double modelLow = !c.reverse && wholeNumbers ? c.limits[k] : r.low;
        const double modelHigh = r.high;
        // Widened from int to long to match the %ld fields of both formats.
        const long days = c.classDays[k];
        const long fire = c.classFireDays[k];
        const long large = c.classLargeFireDays[k];
        const long multi = c.classMultiFireDays[k];
        // A model that could not be fitted has no probabilities (its zero coefficients would
        // read as 50 % in every class): its columns say so, and the lines below the table why.
        auto model = [&](int which)
        {
            // The text is seven characters wide, like the "%3.0f-%3.0f" it replaces.
            if (!s.ModelFitted(which))
                return std::string("    n/a");
            return FireFormat("%3.0f-%3.0f",
                              ModelPercent(s.Intercept(which), s.Slope(which), modelLow),
                              ModelPercent(s.Intercept(which), s.Slope(which), modelHigh));
        };
        // Each count is followed by its share of its own kind, then of the wider kinds in the
        // class. With 200 of 1000 days and 30 of 60 fire days in a class, the shares are 20, then
        // 50 and 15. The strings from model live until the call ends, so their c_str pointers
        // hold.
        text += FireFormat(
            wholeNumbers ? wholeLine : decimalLine, k + 1, r.low, r.high, days,
            Percent(days, c.totalDays), fire, Percent(fire, c.totalFireDays), Percent(fire, days),
            large, Percent(large, c.totalLargeFireDays), Percent(large, fire), Percent(large, days),
            multi, Percent(multi, c.totalMultiFireDays), Percent(multi, fire), Percent(multi, days),
            model(1).c_str(), model(2).c_str(), model(3).c_str());
    }
    text += kRule;
    text += FireFormat("              %6ld     %6ld         %6ld             %6ld\n",
                       static_cast<long>(c.totalDays), static_cast<long>(c.totalFireDays),
                       static_cast<long>(c.totalLargeFireDays),
                       static_cast<long>(c.totalMultiFireDays));
    text += "Values in columns denoted by an * are displayed in the bar charts.\n";
    const char* const modelNames[3] = {"Fire-Day", "Large-Fire-Day", "Multiple-Fire-Day"};
    // Models are numbered from 1 here as in the calls above, hence the - 1 for the name.
    for (int which = 1; which <= 3; ++which)
        if (const std::string why = s.UnfittedReason(which); !why.empty())
            text += FireFormat("n/a: the %s model could not be fitted: %s.\n",
                               modelNames[which - 1], why.c_str());
    return text;
}

} // namespace fires
