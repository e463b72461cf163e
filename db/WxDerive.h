// The derived fields of weather observations, as plain computations over one station's rows in
// time order: the daily-record mark and the extremes and totals of the preceding 24 hours (the
// hourly precipitation of a gauge's running totals is hourlyrain's, db/HourlyRain.h).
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
    std::array<bool, 24> m_U{}; // the hours whose rain is not known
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
