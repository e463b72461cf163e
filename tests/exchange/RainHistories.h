// Generated gauge histories for the property tests of the rain readers: the rain that fell in
// each hour of a few weeks (the truth), the gauge's running totals it leaves, and the file each
// weather reader would be given of it (FW13 hourly records, a WRCC listing in inches or in
// millimetres, the user's own layout with a "Rain Gauge" or with each hour's own amount, FW13
// daily records), with the defects real files have: blank totals and missing markers, gauge
// resets, absent hours, repeated lines, lines out of order, totals past 100 in. Nothing here
// imports: the tests run the files through the readers and compare what is stored with the
// truth.
#pragma once

#include <rapidcheck.h>

#include "db/OleDateTime.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rainhistory
{

// The readers a history is written for.
enum class Reader
{
    Fw13,        // FW13 hourly "R" records: running totals in thousandths (columns 52-56)
    WrccInches,  // a WRCC listing, totals in inches
    WrccMm,      // a WRCC listing, totals in millimetres
    GenericGauge, // the user's own layout with a "Rain Gauge"
    GenericOwn,  // the user's own layout with each hour's own amount ("Hourly Precip")
};

inline const char* Name(Reader r)
{
    switch (r)
    {
    case Reader::Fw13:
        return "FW13";
    case Reader::WrccInches:
        return "WRCC (in)";
    case Reader::WrccMm:
        return "WRCC (mm)";
    case Reader::GenericGauge:
        return "layout, Rain Gauge";
    case Reader::GenericOwn:
        return "layout, Hourly Precip";
    }
    return "?";
}

// Whether the reader's hours count from a gauge's running totals.
inline bool FromTotals(Reader r)
{
    return r != Reader::GenericOwn;
}

// One hour of a history: the reading at its end (hour-ending).
struct Hour
{
    int rain = 0;        // thousandths of an inch fallen in the hour
    bool absent = false; // no line at all
    bool blank = false;  // a line whose rain field is blank or a missing marker
    bool reset = false;  // the gauge was emptied (or set lower) just before this reading
    int resetTo = 0;     // the total it was set to, thousandths (before this hour's rain)
};

struct History
{
    // The first reading: 2023-07-01 at `firstHour`:00.
    int firstHour = 0;
    int base = 0; // the gauge's total at the first reading, thousandths
    std::vector<Hour> hours;
    std::vector<std::size_t> repeated; // hours whose line is given again later in the file
    std::vector<std::size_t> swapped;  // hours whose line changes place with the next one's
    int marker = 0;                    // which missing marker a blank uses (reader's own)
    int offset = 0; // added to every total a file writes: a file whose totals start on another base
    // FW13 files give the 13:00 reading as a daily observation ("O": the amount and duration of
    // its 24 hours, no total), as automatic stations' files do.
    bool fw13Daily = false;

    double Time(std::size_t i) const
    {
        return COleDateTime(2023, 7, 1, 0, 0, 0).m_dt + (firstHour + static_cast<double>(i)) / 24.0;
    }
    // The gauge's running total at each reading, thousandths.
    std::vector<int> Totals() const
    {
        std::vector<int> totals(hours.size());
        int total = base;
        for (std::size_t i = 0; i < hours.size(); ++i)
        {
            if (i > 0 && hours[i].reset)
                total = hours[i].resetTo;
            if (i > 0)
                total += hours[i].rain;
            totals[i] = total;
        }
        return totals;
    }
    // The rain of the hours (from, to], thousandths.
    int Rain(std::size_t from, std::size_t to) const
    {
        int sum = 0;
        for (std::size_t i = from + 1; i <= to && i < hours.size(); ++i)
            sum += hours[i].rain;
        return sum;
    }
    int WetHours(std::size_t from, std::size_t to) const
    {
        int n = 0;
        for (std::size_t i = from + 1; i <= to && i < hours.size(); ++i)
            n += hours[i].rain > 0 ? 1 : 0;
        return n;
    }
    bool AnyDefect() const
    {
        if (!repeated.empty() || !swapped.empty())
            return true;
        for (std::size_t i = 1; i < hours.size(); ++i)
            if (hours[i].absent || hours[i].blank || hours[i].reset)
                return true;
        return hours.empty() || hours[0].absent || hours[0].blank;
    }
};

// The rain of one hour: mostly dry, some traces, showers, storms and now and then (`above2`)
// more than two inches.
inline rc::Gen<int> HourRain(bool above2)
{
    return rc::gen::weightedOneOf<int>({
        {60, rc::gen::just(0)},
        {10, rc::gen::inRange(1, 10)},
        {18, rc::gen::inRange(10, 200)},
        {8, rc::gen::inRange(200, 1000)},
        {above2 ? 2 : 0, rc::gen::inRange(2001, 2800)},
    });
}

// Rain that comes in spells: wet and dry runs of a few hours.
inline rc::Gen<std::vector<int>> Rain(int hours, bool above2)
{
    return rc::gen::map(
        rc::gen::container<std::vector<std::pair<int, std::vector<int>>>>(
            rc::gen::pair(rc::gen::inRange(1, 30),
                          rc::gen::container<std::vector<int>>(12, HourRain(above2)))),
        [hours](const std::vector<std::pair<int, std::vector<int>>>& spells)
        {
            std::vector<int> rain;
            bool wet = false;
            for (const auto& [length, amounts] : spells)
            {
                for (int k = 0; k < length && static_cast<int>(rain.size()) < hours; ++k)
                    rain.push_back(wet ? amounts[static_cast<std::size_t>(k % 12)] : 0);
                wet = !wet;
            }
            rain.resize(static_cast<std::size_t>(hours), 0);
            return rain;
        });
}

struct Defects
{
    bool blanks = true, absent = true, resets = true, repeats = true, disorder = true;
    bool past100 = true; // totals that cross 100 in (not in FW13's five columns of thousandths)
    bool above2 = true;  // hours of more than 2 in (beyond a WRCC listing's limit of a step)
};

// A history of 3 to 9 days of hours with the defects asked for, each rare enough that most
// windows stay known.
inline rc::Gen<History> Histories(Defects d = {})
{
    return rc::gen::exec(
        [d]
        {
            History h;
            const int hours = *rc::gen::inRange(72, 24 * 9);
            h.firstHour = *rc::gen::inRange(0, 24);
            const std::vector<int> rain = *Rain(hours, d.above2);
            const bool high = d.past100 && *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
            h.base = high ? *rc::gen::inRange(97000, 100000) : *rc::gen::inRange(0, 20000);
            h.marker = *rc::gen::inRange(0, 3);
            h.fw13Daily = *rc::gen::arbitrary<bool>();
            h.hours.resize(rain.size());
            // Shrinking moves a number to the low end of its range: to no defect.
            const auto rarely = [](int oneIn) { return *rc::gen::inRange(0, oneIn) == oneIn - 1; };
            for (std::size_t i = 0; i < rain.size(); ++i)
            {
                Hour& hr = h.hours[i];
                hr.rain = rain[i];
                if (i == 0)
                    continue;
                if (d.blanks && rarely(40))
                    hr.blank = true;
                // Absent hours come in runs; the first two hours are given, so that the file is
                // an hourly series (an FW13 file of records a day apart is a daily archive).
                if (d.absent && i >= 2 && !hr.absent && rarely(60))
                {
                    const std::size_t run = static_cast<std::size_t>(*rc::gen::inRange(1, 18));
                    for (std::size_t k = i; k < std::min(rain.size() - 1, i + run); ++k)
                        h.hours[k].absent = true;
                }
                if (d.resets && hr.rain == 0 && rarely(80))
                {
                    hr.reset = true;
                    hr.resetTo = *rc::gen::element(0, 0, 200, 1000);
                }
            }
            // A reset is read at its own hour, below the last total the file gave before it by
            // more than the gauge's resolution (0.01 in): a smaller fall is a dip of the sensor,
            // and one that leaves the gauge no lower is no reset anyone can tell.
            for (std::size_t i = 1; i < h.hours.size(); ++i)
            {
                Hour& hr = h.hours[i];
                if (!hr.reset)
                    continue;
                const std::vector<int> totals = h.Totals();
                std::size_t j = i;
                while (j > 0 && (h.hours[j - 1].absent || h.hours[j - 1].blank))
                    --j;
                if (hr.absent || hr.blank || j == 0 || hr.resetTo + 10 >= totals[j - 1])
                    hr.reset = false;
            }
            std::vector<std::size_t> given;
            for (std::size_t i = 0; i < h.hours.size(); ++i)
                if (!h.hours[i].absent)
                    given.push_back(i);
            if (d.repeats)
                for (std::size_t i : given)
                    if (rarely(50))
                        h.repeated.push_back(i);
            if (d.disorder)
                for (std::size_t k = 0; k + 1 < given.size(); ++k)
                    if (rarely(70))
                    {
                        h.swapped.push_back(given[k]);
                        ++k;
                    }
            return h;
        });
}

// The text of a number of thousandths: "1.234".
inline std::string Thousandths(long v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%03ld", v < 0 ? "-" : "", std::labs(v) / 1000,
                  std::labs(v) % 1000);
    return text;
}

// The lines of the history as the reader's file gives them, in the file's order.
inline std::vector<std::string> Lines(const History& h, Reader reader,
                                      const std::string& station = "123456")
{
    const std::vector<int> totals = h.Totals();
    std::vector<std::string> lines(h.hours.size());
    for (std::size_t i = 0; i < h.hours.size(); ++i)
    {
        const Hour& hr = h.hours[i];
        const COleDateTime t(h.Time(i));
        const int total = totals[i] + h.offset;
        char line[160];
        std::string field;
        switch (reader)
        {
        case Reader::Fw13:
            if (h.fw13Daily && t.GetHour() == 13 && i >= 24)
            {
                // The day's observation: the rain and wet hours of its 24 hours.
                const std::string amount = hr.blank ? "" : std::to_string(h.Rain(i - 24, i));
                const std::string duration = hr.blank ? "" : std::to_string(h.WetHours(i - 24, i));
                std::snprintf(line, sizeof line,
                              "W13%6s%04d%02d%02d1300O0 85 40225 10 8 90 55 80 20%2s%5sN    213 "
                              "800230 20N",
                              station.c_str(), t.GetYear(), t.GetMonth(), t.GetDay(),
                              duration.c_str(), amount.c_str());
                break;
            }
            // Blank, or a marker the reader keeps missing.
            field = !hr.blank ? std::to_string(total) : h.marker == 0 ? "" : h.marker == 1 ? "-99" : "-9999";
            std::snprintf(line, sizeof line,
                          "W13%6s%04d%02d%02d%02d00R0 85 40225 10 8 90 55 80 20  %5sN    213 800230 20N",
                          station.c_str(), t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                          field.c_str());
            break;
        case Reader::WrccInches:
        case Reader::WrccMm:
            if (hr.blank)
                field = h.marker == 0 ? "-99" : h.marker == 1 ? "-9999" : "";
            else if (reader == Reader::WrccInches)
                field = Thousandths(total);
            else
            {
                // 0.001 in is 0.0254 mm: four decimals hold it exactly.
                const long long tenThousandthsMm = static_cast<long long>(total) * 254;
                std::snprintf(line, sizeof line, "%lld.%04lld", tenThousandthsMm / 10000,
                              tenThousandthsMm % 10000);
                field = line;
            }
            std::snprintf(line, sizeof line, "%02d%02d%02d%02d00,%s,5,60", t.GetYear() % 100,
                          t.GetMonth(), t.GetDay(), t.GetHour(), field.c_str());
            break;
        case Reader::GenericGauge:
        case Reader::GenericOwn:
            if (hr.blank)
                field = h.marker == 0 ? "" : h.marker == 1 ? "-99" : "-9999";
            else
                field = Thousandths(reader == Reader::GenericGauge ? total : hr.rain);
            std::snprintf(line, sizeof line, "%s,%02d/%02d/%04d,%02d:00,70,%s", station.c_str(),
                          t.GetMonth(), t.GetDay(), t.GetYear(), t.GetHour(), field.c_str());
            break;
        }
        lines[i] = line;
    }
    // The file's order: absent hours out, swapped pairs, repeated lines again after the next
    // line.
    std::vector<std::string> out;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < h.hours.size(); ++i)
        if (!h.hours[i].absent)
            order.push_back(i);
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
        if (std::find(h.swapped.begin(), h.swapped.end(), order[k]) != h.swapped.end())
        {
            std::swap(order[k], order[k + 1]);
            ++k;
        }
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        out.push_back(lines[order[k]]);
        if (k > 0 && std::find(h.repeated.begin(), h.repeated.end(), order[k - 1]) != h.repeated.end())
            out.push_back(lines[order[k - 1]]);
    }
    return out;
}

// The header a file of the reader begins with.
inline std::string Header(Reader reader)
{
    switch (reader)
    {
    case Reader::WrccInches:
        return ":LST,in,mph,Deg F\n:Date/Time,Precip,Wind,Av Air\n:YYMMDDhhmm,Total,Speed,Temp\n";
    case Reader::WrccMm:
        return ":LST,mm,mph,Deg F\n:Date/Time,Precip,Wind,Av Air\n:YYMMDDhhmm,Total,Speed,Temp\n";
    default:
        return {};
    }
}

// The file of hours [from, to) of the history (its lines in the history's order of the file).
inline std::string File(const History& h, Reader reader, std::size_t from = 0,
                        std::size_t to = static_cast<std::size_t>(-1), int offset = 0,
                        const std::string& station = "123456")
{
    History part = h;
    part.offset = offset;
    to = std::min(to, h.hours.size());
    for (std::size_t i = 0; i < h.hours.size(); ++i)
        if (i < from || i >= to)
            part.hours[i].absent = true;
    std::string text = Header(reader);
    for (const std::string& line : Lines(part, reader, station))
        text += line + "\n";
    return text;
}

// The hours of a daily station's file: its 13:00 readings with at least a day of the history
// before them, whose amount and duration are those of the 24 hours ending then.
inline std::vector<std::size_t> DailyHours(const History& h)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 24; i < h.hours.size(); ++i)
        if ((h.firstHour + static_cast<int>(i)) % 24 == 13)
            out.push_back(i);
    return out;
}

// A daily station's file of the history: FW13 "O" records (amount in thousandths, duration in
// hours) or the user's own layout with "Precip Amt" and "Precip Dur", one line a day at 13:00.
// A day whose hour is absent has no line; one whose hour is blank gives neither amount nor
// duration; repeated hours give their line again.
inline std::string DailyFile(const History& h, bool fw13, const std::string& station = "123456")
{
    std::string text;
    for (std::size_t i : DailyHours(h))
    {
        const Hour& hr = h.hours[i];
        if (hr.absent)
            continue;
        const COleDateTime t(h.Time(i));
        const int amount = h.Rain(i - 24, i), duration = h.WetHours(i - 24, i);
        char line[160];
        if (fw13)
            std::snprintf(line, sizeof line,
                          "W13%6s%04d%02d%02d1300O0 85 40225 10 8 90 55 80 20%2s%5sN    213 "
                          "800230 20N\n",
                          station.c_str(), t.GetYear(), t.GetMonth(), t.GetDay(),
                          hr.blank ? "" : std::to_string(duration).c_str(),
                          hr.blank ? "" : std::to_string(amount).c_str());
        else
            std::snprintf(line, sizeof line, "%s,%02d/%02d/%04d,13:00,70,%s,%s\n", station.c_str(),
                          t.GetMonth(), t.GetDay(), t.GetYear(),
                          hr.blank ? "" : Thousandths(amount).c_str(),
                          hr.blank ? "" : std::to_string(duration).c_str());
        text += line;
        if (std::find(h.repeated.begin(), h.repeated.end(), i) != h.repeated.end())
            text += line;
    }
    return text;
}

} // namespace rainhistory
