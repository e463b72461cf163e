#include "db/HourlyRain.h"

#include "db/OleDateTime.h"

#include <algorithm>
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

// A step of totals: one that differs from 0 only by the noise of binary fractions (a total
// counted on from stored single-precision rain) is 0, no fall of the gauge.
double NoNoise(double step)
{
    return Clean(step) == 0.0 ? 0.0 : step;
}

// An hour's rain as stored: a whole number of thousandths of an inch (the resolution of the
// totals the readers give), so that no binary residue of a difference of totals or of a single
// precision value is taken for rain.
static_assert(kRainStep == 0.001, "Whole counts thousandths");
double Whole(double inches)
{
    return static_cast<double>(std::llround(inches * 1000.0)) / 1000.0;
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

RainFromTotals::Step RainFromTotals::Judge(double total, double time) const
{
    Step out;
    out.accepted = total;
    double step = NoNoise(total - m_lastTotal);
    if (step < 0.0 && Clean(-step) <= kResolution + 1e-9)
    {
        // A dip within the gauge's resolution: the count goes on from the higher total.
        out.accepted = m_lastTotal;
        step = 0.0;
    }
    else if (step < 0.0)
    {
        out.note = Note::Reset;
        step = 0.0;
    }
    else if (m_jumpLimit > 0.0)
    {
        // The limit is of a step of one hour: k hours since the last total allow k times it.
        const double hours = std::ceil((time - m_lastTime) * 24.0 - 1.0 / 60.0);
        const double limit = m_jumpLimit * std::max(1.0, hours);
        if (Clean(step) > limit + 1e-9)
            out.note = Note::Jump;
    }
    out.rain = out.note == Note::None ? step : 0.0;
    return out;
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
    const bool jumpBefore = m_jumpSince;
    m_jumpSince = false;
    const bool hasTotal = reading.total && *reading.total >= 0.0;
    // Hours absent from the file since the row before it (within the day that counts).
    const bool absent = m_haveRow && reading.time - m_lastRowTime > 1.0 / 24.0 + 1.0 / 1440.0;
    const double rowBefore = m_lastRowTime;
    m_haveRow = true;
    m_lastRowTime = reading.time;

    if (hasTotal)
    {
        const double total = *reading.total;
        double accepted = total;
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
            // The rises of the readings between whole hours since the last good total, then the
            // step of this reading from the one before it.
            const double between = m_lastTotal - m_refTotal;
            const Step step = Judge(total, reading.time);
            accepted = step.accepted;
            out.note = step.note;
            if (step.note == Note::Reset)
                out.fromTotal = m_lastTotal;
            else if (step.note == Note::Jump)
                out.rise = Clean(total - m_lastTotal);
            if (out.note == Note::None && jumpBefore)
                out.note = Note::JumpBefore;
            if (m_missingSince && out.note == Note::None)
            {
                out.note = Note::AfterMissing;
                out.fromTime = m_readTime;
                out.fromTotal = m_readTotal;
                out.since = Clean(m_countedSince);
            }
            // A refused rise leaves the hour missing: none of its rain can be known; so does a
            // reset after absent hours: the rain that fell while they were absent went with it.
            if (out.note == Note::Reset && (absent || m_missingSince))
                out.fromTime = absent ? rowBefore : m_readTime;
            else if (out.note != Note::Jump && out.note != Note::JumpBefore)
                out.rain = Whole(between + step.rain + carried);
            if (out.note == Note::None && absent && out.rain)
            {
                out.note = Note::OverAbsent;
                out.fromTime = rowBefore;
            }
        }
        Remember(reading.time, out.rain && m_haveRef ? m_refTime : unknownFrom, out.rain);
        m_haveRef = true;
        m_refTotal = accepted;
        m_refTime = reading.time;
        m_shift = 0.0;
        m_missingSince = false;
        m_haveLast = true;
        m_lastTotal = accepted;
        m_lastTime = reading.time;
        m_readTotal = total;
        m_readTime = reading.time;
        m_countedSince = 0.0;
        return out;
    }

    if (reading.amount && *reading.amount >= 0.0)
    {
        // The amounts of the readings before it are this hour's; the rises of totals among them
        // wait for the next total, which counts them.
        std::vector<Part> rises;
        for (auto it = out.parts.begin(); it != out.parts.end();)
            if (it->own)
                ++it;
            else
            {
                rises.push_back(std::move(*it));
                it = out.parts.erase(it);
            }
        m_pending = std::move(rises);
        m_jumpSince = jumpBefore;
        out.rain = Whole(*reading.amount + carried);
        if (absent)
        {
            // The amount is the hour's own: the rain of the hours before it is not known.
            out.note = Note::OverAbsent;
            out.own = true;
            out.fromTime = rowBefore;
        }
        if (m_haveRef)
        {
            // The gauge's next total counts from here: the amount is not counted again.
            m_refTotal += *reading.amount;
            m_refTime = reading.time;
        }
        if (m_haveLast)
            m_lastTotal += *reading.amount;
        m_countedSince += *reading.amount;
        Remember(reading.time, carried == 0.0 ? previous : unknownFrom, out.rain);
        return out;
    }

    // Nothing known of the hour: its rain is missing, and the rain of the readings before it
    // waits for the next hour that is known.
    out.note = Note::Missing;
    m_missingSince = true;
    m_jumpSince = jumpBefore;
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
        const double rain = Whole(std::max(0.0, *dayAmount - earlier));
        out.rain = rain;
        if (m_haveRef)
        {
            m_refTotal += rain;
            m_refTime = time;
        }
        if (m_haveLast)
            m_lastTotal += rain;
        m_countedSince += rain;
        m_haveRow = true;
        m_lastRowTime = time;
        Remember(time, from, rain);
        return out;
    }
    out.note = dayAmount && *dayAmount >= 0.0 ? Note::DayUnknown : Note::Missing;
    m_missingSince = true;
    m_pending = std::move(out.parts);
    out.parts.clear();
    m_haveRow = true;
    m_lastRowTime = time;
    Remember(time, std::nan(""), std::nullopt);
    return out;
}

double RainFromTotals::Between(const Reading& reading)
{
    Part part;
    part.id = reading.id;
    if (reading.total && *reading.total >= 0.0)
    {
        const double total = *reading.total;
        double accepted = total;
        if (m_haveLast)
        {
            const Step step = Judge(total, reading.time);
            accepted = step.accepted;
            part.note = step.note;
            if (step.note == Note::Reset)
            {
                part.fromTotal = m_lastTotal;
                part.total = total;
            }
            else if (step.note == Note::Jump)
            {
                part.rise = Clean(total - m_lastTotal);
                // The row that would hold it has no rain that can be known.
                m_jumpSince = true;
            }
            else
                part.rain = Clean(step.rain);
            // A step that gives no rain moves the reference with it: the row counts the rises
            // before it and after it, not across it.
            if (part.note != Note::None && m_haveRef)
            {
                const double moved = accepted - m_lastTotal;
                m_refTotal += moved;
                m_shift += moved;
            }
        }
        m_haveLast = true;
        m_lastTotal = accepted;
        m_lastTime = reading.time;
    }
    else if (reading.amount && *reading.amount >= 0.0)
    {
        part.rain = *reading.amount;
        part.own = true;
        m_carried += part.rain;
        if (m_haveRef)
            m_refTotal += part.rain;
        if (m_haveLast)
            m_lastTotal += part.rain;
    }
    m_prevTime = reading.time;
    m_havePrev = true;
    m_pending.push_back(part);
    return part.rain;
}

std::string NoteText(const Part& part)
{
    if (part.note != Note::Reset)
        return {};
    char text[160];
    std::snprintf(text, sizeof text,
                  "the precipitation total fell from %.3f to %.3f in: taken as a gauge reset",
                  part.fromTotal, part.total);
    return text;
}

RowRain ImportRain::Add(const Row& row, std::vector<Result>& ready)
{
    // A row more than a day before this one has no later hour left that may hold its rain.
    while (!m_pending.empty() && row.time - m_pending.front().result.time > kLookBack + kHalfSecond)
    {
        ready.push_back(std::move(m_pending.front().result));
        m_pending.pop_front();
    }
    Held e;
    e.result.id = row.id;
    e.result.time = row.time;
    e.hadRain = row.stored.has_value();
    e.storedBefore = m_lastStored;
    bool keeps = false; // keeps a known stored rain, not counted again
    RowRain counted;
    const bool fromFile = row.source != Source::Stored && row.source != Source::StoredTotal;
    const bool given =
        fromFile && ((row.value && *row.value >= 0.0) ||
                     (row.source == Source::Total && row.amount && *row.amount >= 0.0));
    if (row.source == Source::StoredTotal && row.value && *row.value >= 0.0)
    {
        // The gauge's stored total: the totals after it count from it; the row keeps its rain.
        Reading total;
        total.time = row.time;
        total.total = row.value;
        counted = m_rain.Row(total);
        keeps = row.stored.has_value();
        m_storedRef = std::make_pair(row.time, *row.value);
    }
    else if (!given)
    {
        // An hour without a total of the file: its stored rain is its own amount, a missing one
        // a missing hour.
        Reading own;
        own.time = row.time;
        own.amount = row.stored;
        counted = m_rain.Row(own);
        keeps = row.stored.has_value();
        // A row of the file gives no rain of its own: the readings before it that its stored
        // rain took are told with it.
        if (fromFile)
        {
            e.result.counted.parts = std::move(counted.parts);
            if (!row.stored)
                e.result.counted.note = Note::Missing;
            counted = e.result.counted;
        }
    }
    else
    {
        if (row.source == Source::Total)
        {
            Reading total;
            total.time = row.time;
            total.id = static_cast<long>(row.id);
            if (row.value && *row.value >= 0.0)
                total.total = row.value;
            else
                total.amount = row.amount;
            e.result.counted = m_rain.Row(total);
            // The count stands on a stored total of another import: not where the file meets a
            // stored hour that holds another total than the file's (the two read the gauge
            // otherwise), nor over a rise larger than a heavy shower's, whatever the hours
            // between (a base that differs by an inch would pass for rain over a few of them).
            if (m_storedRef && total.total && e.result.counted.rain)
            {
                RowRain& counted = e.result.counted;
                if (!row.added)
                {
                    counted.rain.reset();
                    counted.note = Note::NoEarlierTotal;
                }
                else if (counted.note == Note::None || counted.note == Note::OverAbsent)
                {
                    // The log names the stored total and the rise it gave.
                    counted.note = Note::StoredTotal;
                    counted.fromTime = m_storedRef->first;
                    counted.fromTotal = m_storedRef->second;
                    counted.total = *total.total;
                    if (*total.total - m_storedRef->second > kStoredRiseLimit + 1e-9)
                        counted.rain.reset();
                }
                else if (*total.total - m_storedRef->second > kStoredRiseLimit + 1e-9)
                {
                    counted.rain.reset();
                    counted.note = Note::NoEarlierTotal;
                }
            }
            if (total.total)
                m_storedRef.reset();
        }
        else
            e.result.counted = m_rain.Daily(row.time, row.value);
        const std::optional<double>& rain = e.result.counted.rain;
        e.result.write =
            row.holds && rain &&
            !(row.stored && static_cast<float>(*row.stored) == static_cast<float>(*rain));
        keeps = row.stored && !(row.holds && rain);
        if (keeps)
            e.result.counted.kept = row.stored;
        counted = e.result.counted;
    }
    // A stored rain that holds its own hour's only (no gauge's reading: a line's own amount, a
    // daily observation's rest) counts no hour before it.
    if (keeps && row.gauge)
        HoldBefore(row.time);
    if (!row.added)
        m_lastStored = row.time;
    if (fromFile)
        m_pending.push_back(std::move(e));
    return counted;
}

void ImportRain::HoldBefore(double time)
{
    for (Held& p : m_pending)
        if (p.result.write && !p.hadRain && time - p.result.time <= kLookBack + kHalfSecond &&
            time - p.result.time > kHalfSecond && p.storedBefore &&
            *p.storedBefore >= time - kLookBack - kHalfSecond)
        {
            RowRain& counted = p.result.counted;
            counted.note = Note::HeldLater;
            counted.rise = counted.rain.value_or(0.0);
            counted.rain.reset();
            counted.fromTime = time;
            p.result.write = false;
        }
}

void ImportRain::Refuse()
{
    if (m_pending.empty())
        return;
    Held& last = m_pending.back();
    last.result.counted.rain.reset();
    last.result.write = false;
    // The row keeps the rain it held: the rows before it may be counted in it.
    if (last.hadRain)
        HoldBefore(last.result.time);
}

void ImportRain::Finish(std::vector<Result>& ready)
{
    for (Held& p : m_pending)
        ready.push_back(std::move(p.result));
    m_pending.clear();
}

std::string NoteText(const RowRain& row)
{
    char text[256];
    switch (row.note)
    {
    case Note::AfterMissing:
        if (row.since > 0.0)
            std::snprintf(text, sizeof text,
                          "the precipitation total before it is missing: its rain (%.3f in) is "
                          "counted from the last total read (%.3f in at %s), after the %.3f in "
                          "counted for the hours since",
                          row.rain.value_or(0.0), row.fromTotal, Time(row.fromTime).c_str(),
                          row.since);
        else
            std::snprintf(text, sizeof text,
                          "the precipitation total before it is missing: its rain (%.3f in) is "
                          "counted from the last good total (%.3f in at %s)",
                          row.rain.value_or(0.0), row.fromTotal, Time(row.fromTime).c_str());
        return text;
    case Note::JumpBefore:
        return "its rain is left missing: a precipitation total read within the hour before it "
               "rose beyond the limit";
    case Note::OverAbsent:
        if (row.own)
            std::snprintf(text, sizeof text,
                          "the hours after %s are absent from the file: its rain (%.3f in) is "
                          "its own hour's, theirs is not known",
                          Time(row.fromTime).c_str(), row.rain.value_or(0.0));
        else
            std::snprintf(text, sizeof text,
                          "the hours after %s are absent from the file: its rain (%.3f in) is "
                          "the rise of the precipitation total over them and its own hour",
                          Time(row.fromTime).c_str(), row.rain.value_or(0.0));
        return text;
    case Note::NoEarlierTotal:
    case Note::TooOld:
    {
        char left[64] = "its rain is left missing";
        if (row.kept)
            std::snprintf(left, sizeof left, "its rain is left as the database holds it (%.3f in)",
                          *row.kept);
        if (row.note == Note::NoEarlierTotal)
            std::snprintf(text, sizeof text,
                          "%s: there is no earlier precipitation total to count it from", left);
        else
            std::snprintf(text, sizeof text,
                          "%s: the last good precipitation total (%s) is more than 24 hours "
                          "before it",
                          left, Time(row.fromTime).c_str());
        return text;
    }
    case Note::Reset:
        if (!row.rain)
        {
            std::snprintf(text, sizeof text,
                          "the precipitation total fell from %.3f to %.3f in after hours without "
                          "a total since %s: taken as a gauge reset, the rain of those hours and "
                          "of this one is not known",
                          row.fromTotal, row.total, Time(row.fromTime).c_str());
            return text;
        }
        std::snprintf(text, sizeof text,
                      "the precipitation total fell from %.3f to %.3f in: taken as a gauge reset, "
                      "its rain is %.3f in",
                      row.fromTotal, row.total, row.rain.value_or(0.0));
        return text;
    case Note::HeldLater:
        std::snprintf(text, sizeof text,
                      "its rain (%.3f in) is left as the database holds it: the stored hour of %s "
                      "after it may count it already",
                      row.rise, Time(row.fromTime).c_str());
        return text;
    case Note::StoredTotal:
        if (row.rain)
            std::snprintf(text, sizeof text,
                          "its rain (%.3f in) is counted from the precipitation total another "
                          "import stored for %s (%.3f in): the rise to %.3f in",
                          *row.rain, Time(row.fromTime).c_str(), row.fromTotal, row.total);
        else
            std::snprintf(text, sizeof text,
                          "its rain is left missing: the rise from the precipitation total "
                          "another import stored for %s (%.3f in) to %.3f in is more than %.2f "
                          "in, taken for a total on another base",
                          Time(row.fromTime).c_str(), row.fromTotal, row.total, kStoredRiseLimit);
        return text;
    case Note::DayUnknown:
        return "its rain is left missing: the hours of the 24 before it are not all known, so "
               "the rest of its 24 hours' amount is no hour's rain that can be told";
    case Note::Missing:
        return "the file gives no precipitation total or amount for it: its rain is left missing";
    case Note::None:
    case Note::Jump:
        break;
    }
    return {};
}

} // namespace hourlyrain
