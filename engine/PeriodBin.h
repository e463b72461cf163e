// Periods of the annual window and the period bins that hold one variable's values of one
// period over the years of a run.
//
// A run does not keep daily values by date: every day of every year falls into a period (a run
// of consecutive days of one month of the annual window), and each period keeps the values of
// each year in one bin. The window always lies on the calendar of the non-leap year 1993.
#pragma once

#include "engine/StatAccumulator.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One period: days startDay..endDay of one month (1993 calendar).
struct PeriodSpan
{
    int month = 1;
    int startDay = 1;
    int endDay = 1;
    bool operator==(const PeriodSpan&) const = default;
};

namespace clim
{
// Length of a month on the 1993 calendar (28 for February).
int DaysInMonth1993(int month);
// Day number on the 366-day calendar (1 January = 1, 29 February = 60, 1 March = 61 in every
// year); 29 February only exists in a leap year. -1 for an impossible month or day.
int DayOfYear366(int year, int month, int day);
bool IsLeapYear(int year);
// 29 February on the 366-day calendar.
inline constexpr int kLeapDay366 = 60;
} // namespace clim

// The number of days of a period-length text, read whole by the number rule, alone or before its
// label in brackets ("7" and "+7" give 7, "28 (Monthly)" 28); more than 366 gives 366, and a text
// that is no whole number ("7x", "7.5", "") or none above 0 gives 0.
int ParsePeriodLength(const std::string& text);

// Cuts the annual window startMonth/startDay .. endMonth/endDay into periods of periodLength
// days. Days beyond their month's length on the 1993 calendar are taken as the month's last day
// and days below 1 as 1 (without that the division would never reach the window's end); a
// period length below 1 is taken as 1.
std::vector<PeriodSpan> CutAnnualWindow(int startMonth, int startDay, int endMonth, int endDay,
                                        int periodLength);

// Maps a day of the 366-day calendar to its period: built once per run, so that placing a value
// costs one look-up. 29 February falls into the period that holds 28 February.
class PeriodDayTable
{
public:
    PeriodDayTable() { m_period.fill(-1); }
    explicit PeriodDayTable(const std::vector<PeriodSpan>& periods);
    // The first period (in period order) that holds the day, or -1.
    int PeriodOfDay366(int day366) const
    {
        return day366 >= 1 && day366 <= 366 ? m_period[day366 - 1] : -1;
    }
    int PeriodOf(int month, int day) const;

private:
    std::array<std::int16_t, 366> m_period;
};

// The smallest number of daily values that one year must have in a period of the given number
// of days for its total or mean to count.
int MinObsForDays(int days);
inline int MinObsForPeriod(const PeriodSpan& period)
{
    return MinObsForDays(period.endDay - period.startDay + 1);
}

// A calendar date without time (the bins keep their dates at 13:00).
struct BinDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The values of one variable in one period over a range of years: totals over all years and,
// once closed, one closed CStatAccumulator per year that has values (a year without any costs
// nothing, so a span of thousands of years holds only what its data needs). All values live in
// one array; closing groups them by year and sorts each year's values in place.
class CPeriodBin
{
public:
    CPeriodBin(const BinDate& start, const BinDate& end);
    CPeriodBin(const CPeriodBin&) = delete;
    CPeriodBin& operator=(const CPeriodBin&) = delete;
    CPeriodBin(CPeriodBin&&) noexcept = default;
    CPeriodBin& operator=(CPeriodBin&&) noexcept = default;

    // Adds a value of the given year. Years before the first year count in the first year; a
    // year after the last year has no slot and the value is refused (false). leapDay marks a
    // value of 29 February: it counts like any other value of the period that holds it, and the
    // bin keeps it apart as well, so that a list by day can show it under its own date.
    bool Add(double value, int year, bool leapDay = false);
    // Closes every year and the totals. Called once, after the last value.
    void Finalize();
    bool IsFinalized() const { return m_finalized; }

    // Totals over all years (standard deviation and mean valid once closed).
    int GetCount() const { return m_count; }
    double GetSum() const { return m_sum; }
    double GetMean() const { return m_finalized ? m_mean : (m_count > 0 ? m_sum / m_count : 0.0); }
    double GetStdDev() const { return m_stdDev; }
    // -1 until the first value.
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }

    const BinDate& GetStartDate() const { return m_start; }
    const BinDate& GetEndDate() const { return m_end; }
    int GetYears() const { return m_years; }
    int GetFirstYear() const { return m_firstYear; }

    // The closed accumulator of a year index (0 = first year); an empty one before closing or
    // for an index without a slot.
    CStatAccumulator GetYear(int yearIndex) const;
    // Number and mean of the values of a year index, valid before and after closing.
    int YearCount(int yearIndex) const;
    bool YearMean(int yearIndex, double& mean) const;

    // Calls f(yearIndex, value) for every value, in arrival order before closing and grouped by
    // year after it.
    template <typename F> void ForEachValue(F f) const
    {
        if (!m_finalized)
        {
            for (std::size_t i = 0; i < m_values.size(); ++i)
                f(static_cast<int>(m_yearOf[i]), m_values[i]);
            return;
        }
        for (std::size_t r = 0; r < m_runs.size(); ++r)
            for (std::uint32_t i = m_runs[r].first; i < RunEnd(r); ++i)
                f(static_cast<int>(m_runs[r].year), m_values[i]);
    }

    // The values of a year index split by day: those added as 29 February and the others, each
    // in stored order.
    void SplitLeapDay(int yearIndex, std::vector<double>& others,
                      std::vector<double>& leapDay) const;

    // The number of years that hold values (once closed; before closing, 0).
    int StoredYears() const { return static_cast<int>(m_runs.size()); }
    // The heap memory the bin holds, in bytes.
    std::size_t AllocatedBytes() const;

    // The percentile of every value of every year pooled (0 when empty). Valid once closed.
    double GetPercentileAllYears(double p) const;

private:
    int SlotCount() const { return m_years > 2 ? m_years : 2; }

    double m_sumSquares = 0.0;
    double m_stdDev = 0.0;
    double m_min = -1.0;
    double m_max = -1.0;
    double m_sum = 0.0;
    double m_mean = 0.0;
    int m_count = 0;
    BinDate m_start;
    BinDate m_end;
    int m_years = 0;
    int m_firstYear = 0;
    bool m_finalized = false;
    std::vector<double> m_values;        // arrival order; grouped by year once closed
    std::vector<std::uint16_t> m_yearOf; // year index of each value until closing
    // Built at closing: per year that has values (ascending), where its values start in
    // m_values (sorted within the year), and for years of three values or more, the index of
    // the sum and variance taken in arrival order (for one or two values the order does not
    // change them, so they are taken again when asked).
    struct YearRun
    {
        std::uint32_t first = 0;
        std::uint32_t stats = kNoStats;
        std::uint16_t year = 0;
    };
    static constexpr std::uint32_t kNoStats = 0xFFFFFFFFu;
    std::uint32_t RunEnd(std::size_t r) const
    {
        return r + 1 < m_runs.size() ? m_runs[r + 1].first
                                     : static_cast<std::uint32_t>(m_values.size());
    }
    std::vector<YearRun> m_runs;
    std::vector<std::pair<double, double>> m_runStats; // sum, variance
    // The values of 29 February by year index (also among m_values), in arrival order.
    std::vector<std::pair<std::uint16_t, double>> m_leapDay;
};
