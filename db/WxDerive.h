// The derived fields of weather observations, as plain computations over one station's rows in
// time order: the daily-record mark, the hourly precipitation from a cumulative gauge, and the
// extremes and totals of the preceding 24 hours.
//
// CWxSet walks its rows and feeds them to these objects one at a time; keeping the arithmetic
// here lets the tests run it on hand-made rows and lets the record set write only what changed.
#pragma once

#include <array>
#include <optional>

namespace wxderive
{

// One day is 1.0 in the date-time scale; half a second in days.
inline constexpr double kHalfSecond = 0.5 / 86400.0;

// Whole hours from one observation time to the next (days in the date-time scale): the
// difference moved half a second away from zero, times 24, truncated toward zero.
int StepHours(double previous, double current);

// The daily-record rule: 1 for an "O" row, 1 for an "R" row at the regular observation hour that
// carries a state of weather, 0 for everything else. Types compare without regard to case.
int DailyObsValue(const char* obsType, std::optional<long> hour, bool sowPresent, long regularHour);

// Hourly precipitation from cumulative gauge readings (PPTAMT). Feed every row in time order;
// rows before the first reading of exactly 0 are passed over and counted.
class HourlyPrecipWalker
{
public:
    struct Result
    {
        bool write = false; // the row takes `hourly` into HourlyPrecip
        double hourly = 0.0;
    };

    // obsDate: the row's date-time (days); reading: PPTAMT (nullopt when null); firstType: the
    // first character of ObsType (0 when empty).
    Result Next(double obsDate, std::optional<double> reading, char firstType);

    bool Started() const { return m_started; }
    long Skipped() const { return m_skipped; }
    double StartDate() const { return m_startDate; }

private:
    bool m_started = false;
    long m_skipped = 0;
    double m_startDate = 0.0;
    double m_prevDate = 0.0;
    double m_prevReading = 0.0;
    double m_prevReference = 0.0;
};

// The 24-hour extremes and precipitation totals. Feed every row in time order.
class Summary24Walker
{
public:
    static constexpr int kMissing = -9999;

    struct Row
    {
        double obsDate = 0.0;
        char firstType = 0;
        std::optional<long> temp, rh;
        std::optional<long> tmpMin, tmpMax, rhMin, rhMax;
        std::optional<long> pptDur;
        std::optional<double> pptAmt;
        std::optional<double> hourlyPrecip;
    };

    // What the row takes; a field left empty is not written.
    struct Result
    {
        bool write = false;
        std::optional<long> tmpMin, tmpMax, rhMin, rhMax;
        std::optional<double> hourlyPrecip;
        std::optional<double> pptAmt;
        std::optional<long> pptDur;
    };

    Result Next(const Row& row);

private:
    std::array<long, 24> m_T{};
    std::array<long, 24> m_H{};
    std::array<double, 24> m_P{};
    std::array<long, 24> m_D{};
    std::array<double, 24> m_A{};
    double m_amt = 0.0;
    long m_dur = 0;
    long m_d0 = 0;
    double m_a0 = 0.0;
    long m_tmin = 0, m_tmax = 0, m_hmin = 0, m_hmax = 0;
    long m_i = 0; // rows processed before the current one
    double m_prevDate = 0.0;
};

} // namespace wxderive
