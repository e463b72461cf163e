#include "db/HourlyRain.h"

#include "db/OleDateTime.h"

#include <cmath>
#include <cstdio>

namespace hourlyrain
{

namespace
{
// Half a second in days: times closer than this are the same time.
constexpr double kHalfSecond = 0.5 / 86400.0;

// A difference of totals as the gauge writes them: the noise of binary fractions removed.
double Clean(double inches)
{
    return std::round(inches * 1e6) / 1e6;
}

std::string Time(double days)
{
    return COleDateTime(days).Format("%m/%d/%Y %H:%M");
}
} // namespace

void RainFromTotals::Remember(double time, double from, std::optional<double> rain)
{
    while (!m_counted.empty() && m_counted.front().time < time - kLookBack - 1.0 / 24.0)
        m_counted.pop_front();
    m_counted.push_back({time, from, rain});
    m_prevTime = time;
    m_havePrev = true;
}

RowRain RainFromTotals::Row(const Reading& reading)
{
    RowRain out;
    const double unknownFrom = std::nan("");
    const double previous = m_havePrev ? m_prevTime : unknownFrom;
    out.parts = std::move(m_pending);
    m_pending.clear();
    const double carried = m_carried;
    m_carried = 0.0;
    const bool hasTotal = reading.total && *reading.total >= 0.0;

    if (hasTotal)
    {
        const double total = *reading.total;
        out.total = total;
        if (!m_haveRef)
            out.note = Note::NoEarlierTotal;
        else if (reading.time - m_refTime > kLookBack + kHalfSecond)
        {
            out.note = Note::TooOld;
            out.fromTime = m_refTime;
        }
        else
        {
            double rise = total - m_refTotal;
            if (rise < 0.0)
            {
                out.note = Note::Reset;
                out.fromTotal = m_refTotal;
                rise = 0.0;
            }
            double rain = Clean(rise + carried);
            if (m_jumpLimit > 0.0 && rain > m_jumpLimit)
            {
                out.note = Note::Jump;
                out.rise = rain;
                rain = 0.0;
            }
            else if (m_missingSince && out.note == Note::None)
            {
                out.note = Note::AfterMissing;
                out.fromTime = m_refTime;
                out.fromTotal = m_refTotal - carried;
            }
            out.rain = rain;
        }
        Remember(reading.time, out.rain && m_haveRef ? m_refTime : unknownFrom, out.rain);
        m_haveRef = true;
        m_refTotal = total;
        m_refTime = reading.time;
        m_missingSince = false;
        m_haveLast = true;
        m_lastTotal = total;
        return out;
    }

    if (reading.amount && *reading.amount >= 0.0)
    {
        out.rain = carried == 0.0 ? *reading.amount : Clean(*reading.amount + carried);
        if (m_haveRef)
        {
            // The gauge's next total counts from here: the amount is not counted again.
            m_refTotal += *reading.amount;
            m_refTime = reading.time;
        }
        if (m_haveLast)
            m_lastTotal += *reading.amount;
        Remember(reading.time, carried == 0.0 ? previous : unknownFrom, out.rain);
        return out;
    }

    // Nothing known of the hour: its rain is missing, and the rain of the readings before it
    // waits for the next hour that is known.
    m_missingSince = true;
    m_pending = std::move(out.parts);
    out.parts.clear();
    m_carried = carried;
    Remember(reading.time, unknownFrom, std::nullopt);
    return out;
}

RowRain RainFromTotals::Daily(double time, std::optional<double> dayAmount)
{
    RowRain out;
    out.parts = std::move(m_pending);
    m_pending.clear();
    // The hours of the 24 before it must be known one after the other from the start of the
    // 24 hours (a row without rain may count from further back: none of it fell there).
    double from = time - 1.0;
    double earlier = 0.0;
    bool any = false, whole = dayAmount && *dayAmount >= 0.0 && m_carried == 0.0;
    for (const Counted& c : m_counted)
    {
        if (!whole)
            break;
        if (c.time <= time - 1.0 + kHalfSecond || c.time >= time - kHalfSecond)
            continue;
        any = true;
        const bool dry = c.rain && *c.rain <= 0.0;
        if (!c.rain ||
            !(std::fabs(c.from - from) <= kHalfSecond || (dry && c.from <= from + kHalfSecond)))
            whole = false;
        else
        {
            earlier += *c.rain;
            from = c.time;
        }
    }
    // A day's amount a little below the hours' (the file rounds both) leaves its hour dry.
    constexpr double kRounding = 0.002;
    if (any && whole && *dayAmount - earlier >= -kRounding)
    {
        const double rain = Clean(std::max(0.0, *dayAmount - earlier));
        out.rain = rain;
        if (m_haveRef)
        {
            m_refTotal += rain;
            m_refTime = time;
        }
        if (m_haveLast)
            m_lastTotal += rain;
        Remember(time, from, rain);
        return out;
    }
    m_missingSince = true;
    m_pending = std::move(out.parts);
    out.parts.clear();
    Remember(time, std::nan(""), std::nullopt);
    return out;
}

double RainFromTotals::Between(const Reading& reading)
{
    double rain = 0.0;
    if (reading.total && *reading.total >= 0.0)
    {
        if (m_haveLast && *reading.total >= m_lastTotal)
            rain = Clean(*reading.total - m_lastTotal);
        m_haveLast = true;
        m_lastTotal = *reading.total;
    }
    else if (reading.amount && *reading.amount >= 0.0)
    {
        rain = *reading.amount;
        m_carried += rain;
        if (m_haveRef)
            m_refTotal += rain;
        if (m_haveLast)
            m_lastTotal += rain;
    }
    m_prevTime = reading.time;
    m_havePrev = true;
    m_pending.push_back({reading.id, rain});
    return rain;
}

std::string NoteText(const RowRain& row)
{
    char text[256];
    switch (row.note)
    {
    case Note::AfterMissing:
        std::snprintf(text, sizeof text,
                      "the precipitation total before it is missing: its rain (%.3f in) is "
                      "counted from the last good total (%.3f in at %s)",
                      row.rain.value_or(0.0), row.fromTotal, Time(row.fromTime).c_str());
        return text;
    case Note::NoEarlierTotal:
        return "its rain is left missing: there is no earlier precipitation total to count it "
               "from";
    case Note::TooOld:
        std::snprintf(text, sizeof text,
                      "its rain is left missing: the last good precipitation total (%s) is more "
                      "than 24 hours before it",
                      Time(row.fromTime).c_str());
        return text;
    case Note::Reset:
        std::snprintf(text, sizeof text,
                      "the precipitation total fell from %.3f to %.3f in: taken as a gauge reset, "
                      "its rain is %.3f in",
                      row.fromTotal, row.total, row.rain.value_or(0.0));
        return text;
    case Note::None:
    case Note::Jump:
        break;
    }
    return {};
}

} // namespace hourlyrain
