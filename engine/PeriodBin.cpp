#include "engine/PeriodBin.h"
#include "platform/FieldText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace clim
{
int DaysInMonth1993(int month);
}
using clim::DaysInMonth1993;

namespace
{
constexpr int kMonthDays1993[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of the 366-day calendar before the first of each month.
constexpr int kDaysBefore366[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Safety net: a window has at most 366 periods of one day.
constexpr int kMaxPeriods = 400;

int NextMonth(int month)
{
    return month == 12 ? 1 : month + 1;
}

// The end of a period that starts on day s of month m: P days long, pulled back to the month's
// last day.
int PeriodEnd(int s, int m, int length)
{
    return std::min(s + length - 1, DaysInMonth1993(m));
}

const CStatAccumulator& EmptyAccumulator()
{
    static const CStatAccumulator empty = []
    {
        CStatAccumulator a;
        a.Finalize();
        return a;
    }();
    return empty;
}
} // namespace

namespace clim
{
int DaysInMonth1993(int month)
{
    return month >= 1 && month <= 12 ? kMonthDays1993[month - 1] : 0;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DayOfYear366(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1)
        return -1;
    const int length = month == 2 ? (IsLeapYear(year) ? 29 : 28) : kMonthDays1993[month - 1];
    if (day > length)
        return -1;
    return kDaysBefore366[month - 1] + day;
}
} // namespace clim

using clim::DayOfYear366;

int ParsePeriodLength(const std::string& text)
{
    // The form's items carry their label after the number: "28 (Monthly)".
    std::string_view number = text;
    if (const std::size_t label = number.find(" ("); label != std::string_view::npos &&
                                                     !number.empty() && number.back() == ')')
        number = number.substr(0, label);
    long value = 0;
    switch (fieldtext::Whole(number, value))
    {
    case fieldtext::Read::Number:
        return value < 1 ? 0 : static_cast<int>(std::min(value, 366L));
    case fieldtext::Read::TooLarge:
        return number.find('-') == std::string_view::npos ? 366 : 0;
    default:
        return 0;
    }
}

std::vector<PeriodSpan> CutAnnualWindow(int startMonth, int startDay, int endMonth, int endDay,
                                        int periodLength)
{
    std::vector<PeriodSpan> periods;
    if (startMonth < 1 || startMonth > 12 || endMonth < 1 || endMonth > 12)
        return periods;
    // A day that does not exist on the 1993 calendar would never be reached: cap it.
    startDay = std::clamp(startDay, 1, DaysInMonth1993(startMonth));
    endDay = std::clamp(endDay, 1, DaysInMonth1993(endMonth));
    const int P = std::max(periodLength, 1);
    const int h = P / 2;
    const bool wraps = startMonth > endMonth || (startMonth == endMonth && startDay > endDay);

    // Counting.
    int count = 0;
    {
        int m = startMonth;
        int s = startDay;
        int e = PeriodEnd(s, m, P);
        while (count < kMaxPeriods)
        {
            ++count;
            if (m == endMonth && s <= endDay && endDay <= e)
                break;
            if (e + P <= DaysInMonth1993(m))
            {
                s = e + 1;
                e = PeriodEnd(s, m, P);
                continue;
            }
            const int d = e + P - DaysInMonth1993(m);
            if (d <= h)
                ++count;
            if (m == endMonth && s <= endDay && endDay <= DaysInMonth1993(m))
                break;
            m = NextMonth(m);
            s = 1;
            e = PeriodEnd(s, m, P);
        }
    }

    // Filling.
    periods.reserve(count);
    int m = startMonth;
    int s = startDay;
    int e = PeriodEnd(s, m, P);
    while (static_cast<int>(periods.size()) < count)
    {
        periods.push_back({m, s, e});
        const int dim = DaysInMonth1993(m);
        if (e + P <= dim)
        {
            s = e + 1;
            e = PeriodEnd(s, m, P);
        }
        else
        {
            const int d = e + P - dim;
            if (d <= h && static_cast<int>(periods.size()) < count)
            {
                if (e + 1 <= dim)
                    periods.push_back({m, e + 1, dim});
                else
                    periods.back().endDay = dim;
            }
            else
            {
                const bool toMonthEnd = m < endMonth || wraps;
                periods.back().endDay = toMonthEnd ? dim : endDay;
            }
            m = NextMonth(m);
            s = 1;
            e = PeriodEnd(s, m, P);
        }
    }
    return periods;
}

PeriodDayTable::PeriodDayTable(const std::vector<PeriodSpan>& periods)
{
    m_period.fill(-1);
    for (std::size_t i = 0; i < periods.size(); ++i)
    {
        const PeriodSpan& p = periods[i];
        for (int day = p.startDay; day <= p.endDay; ++day)
        {
            const int d366 = DayOfYear366(2000, p.month, day);
            if (d366 > 0 && m_period[d366 - 1] < 0)
                m_period[d366 - 1] = static_cast<std::int16_t>(i);
        }
    }
    // 29 February counts as 28 February.
    m_period[59] = m_period[58];
}

int PeriodDayTable::PeriodOf(int month, int day) const
{
    if (month == 2 && day == 29)
        day = 28;
    return PeriodOfDay366(DayOfYear366(2000, month, day));
}

int MinObsForDays(int n)
{
    switch (n)
    {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
    case 7:
        return 5;
    case 8:
        return 6;
    case 9:
        return 7;
    case 10:
        return 8;
    case 11:
        return 9;
    default:
        return static_cast<int>(0.8 * n);
    }
}

// ---------------------------------------------------------------------------------------------

CPeriodBin::CPeriodBin(const BinDate& start, const BinDate& end)
    : m_start(start), m_end(end), m_years(end.year - start.year + 1), m_firstYear(start.year)
{
}

bool CPeriodBin::Add(double value, int year, bool leapDay)
{
    int index = year - m_firstYear;
    if (index < 0)
        index = 0;
    if (index >= SlotCount() || index > 0xFFFF || m_finalized)
        return false;
    // Most runs add about one value per day and year: room for one per year at the first value
    // avoids regrowth of short periods, and a bin that never gets a value takes none.
    if (m_values.empty() && m_years > 0 && m_years < 1000)
    {
        m_values.reserve(m_years);
        m_yearOf.reserve(m_years);
    }
    m_values.push_back(value);
    m_yearOf.push_back(static_cast<std::uint16_t>(index));
    if (leapDay)
        m_leapDay.emplace_back(static_cast<std::uint16_t>(index), value);
    if (m_count == 0)
    {
        m_min = value;
        m_max = value;
    }
    else
    {
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    ++m_count;
    m_sum += value;
    m_sumSquares += value * value;
    return true;
}

void CPeriodBin::Finalize()
{
    if (m_finalized)
        return;
    m_finalized = true;

    // Group the values by year, keeping their order within a year. A pass in date order adds
    // them grouped already; anything else is sorted by year.
    if (!std::is_sorted(m_yearOf.begin(), m_yearOf.end()))
    {
        std::vector<std::size_t> order(m_values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b)
                         { return m_yearOf[a] < m_yearOf[b]; });
        std::vector<double> values(m_values.size());
        std::vector<std::uint16_t> years(m_values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            values[i] = m_values[order[i]];
            years[i] = m_yearOf[order[i]];
        }
        m_values.swap(values);
        m_yearOf.swap(years);
    }

    // One run per year that has values; years without any take no room.
    std::size_t runs = 0;
    for (std::size_t i = 0; i < m_yearOf.size(); ++i)
        runs += i == 0 || m_yearOf[i] != m_yearOf[i - 1];
    m_runs.reserve(runs);
    for (std::size_t start = 0; start < m_yearOf.size();)
    {
        std::size_t end = start + 1;
        while (end < m_yearOf.size() && m_yearOf[end] == m_yearOf[start])
            ++end;
        YearRun run;
        run.first = static_cast<std::uint32_t>(start);
        run.year = m_yearOf[start];
        const int count = static_cast<int>(end - start);
        double* values = m_values.data() + start;
        if (count >= 3)
        {
            double sum = 0.0, variance = 0.0;
            CStatAccumulator::SumAndVariance(values, count, sum, variance);
            run.stats = static_cast<std::uint32_t>(m_runStats.size());
            m_runStats.emplace_back(sum, variance);
        }
        if (count > 1)
            std::sort(values, values + count);
        m_runs.push_back(run);
        start = end;
    }
    m_yearOf.clear();
    m_yearOf.shrink_to_fit();

    const double n = m_count;
    m_stdDev =
        m_count >= 2 ? std::sqrt(std::fabs(n * m_sumSquares - m_sum * m_sum) / (n * (n - 1))) : 0.0;
    if (m_count > 0)
        m_mean = m_sum / n;
}

CStatAccumulator CPeriodBin::GetYear(int yearIndex) const
{
    if (!m_finalized || yearIndex < 0 || yearIndex >= SlotCount())
        return EmptyAccumulator();
    std::size_t r = static_cast<std::size_t>(yearIndex);
    // Every year has values in most runs: the index is the place.
    if (m_runs.size() != static_cast<std::size_t>(SlotCount()))
    {
        const auto it =
            std::lower_bound(m_runs.begin(), m_runs.end(), yearIndex,
                             [](const YearRun& run, int year) { return run.year < year; });
        if (it == m_runs.end() || it->year != yearIndex)
            return EmptyAccumulator();
        r = static_cast<std::size_t>(it - m_runs.begin());
    }
    const YearRun& run = m_runs[r];
    const double* values = m_values.data() + run.first;
    const int count = static_cast<int>(RunEnd(r) - run.first);
    double sum = 0.0, variance = 0.0;
    if (run.stats != kNoStats)
    {
        sum = m_runStats[run.stats].first;
        variance = m_runStats[run.stats].second;
    }
    else
        CStatAccumulator::SumAndVariance(values, count, sum, variance);
    return CStatAccumulator::ClosedOverSorted(values, count, sum, variance);
}

int CPeriodBin::YearCount(int yearIndex) const
{
    if (m_finalized)
        return GetYear(yearIndex).GetCount();
    int count = 0;
    for (std::uint16_t y : m_yearOf)
        count += y == yearIndex;
    return count;
}

bool CPeriodBin::YearMean(int yearIndex, double& mean) const
{
    if (m_finalized)
    {
        const CStatAccumulator& a = GetYear(yearIndex);
        if (a.GetCount() < 1)
            return false;
        mean = a.GetMean();
        return true;
    }
    int count = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < m_yearOf.size(); ++i)
        if (m_yearOf[i] == yearIndex)
        {
            ++count;
            sum += m_values[i];
        }
    if (count < 1)
        return false;
    mean = sum / count;
    return true;
}

void CPeriodBin::SplitLeapDay(int yearIndex, std::vector<double>& others,
                              std::vector<double>& leapDay) const
{
    others.clear();
    leapDay.clear();
    for (const auto& [year, value] : m_leapDay)
        if (year == yearIndex)
            leapDay.push_back(value);
    std::vector<double> unmatched = leapDay;
    ForEachValue(
        [&](int y, double v)
        {
            if (y != yearIndex)
                return;
            // Each value of 29 February stands once among the year's values.
            const auto same = std::find(unmatched.begin(), unmatched.end(), v);
            if (same != unmatched.end())
                unmatched.erase(same);
            else
                others.push_back(v);
        });
}

std::size_t CPeriodBin::AllocatedBytes() const
{
    return m_values.capacity() * sizeof(double) + m_yearOf.capacity() * sizeof(std::uint16_t) +
           m_runs.capacity() * sizeof(YearRun) +
           m_runStats.capacity() * sizeof(std::pair<double, double>) +
           m_leapDay.capacity() * sizeof(std::pair<std::uint16_t, double>);
}

double CPeriodBin::GetPercentileAllYears(double p) const
{
    if (m_count < 1)
        return 0.0;
    CStatAccumulator pooled;
    for (double v : m_values)
        pooled.Add(v);
    pooled.Finalize();
    return pooled.GetPercentile(p);
}
