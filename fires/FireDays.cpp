/*
 * Turns daily weather values and fire records into the day counts and per-day arrays of a fire
 * analysis, and lists the fires that fell on days without usable weather. Both kinds of input, a
 * climatology run and rows made outside it, are wrapped in a DaySource, which hands out one
 * YearDays per year or season. Counting and filling each walk those years, ask YearDays whether a
 * gap can be filled and classify each examined day. Counting comes first: its totals size the
 * arrays, so both passes need the same source, options and gap limit. Positions in YearDays and
 * columns in the fire table must stay aligned.
 */
#include "fires/FireDays.h"

#include "db/Filters.h"
#include "db/FireSets.h"
#include "engine/ClimAnalysis.h"
#include "engine/FireDay.h"
#include "engine/WeatherFunctions.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

// These are 0-based ids like DaySource::id, not the 1-based varId of FireDayOptions. FillArrays
// compares them with the id to choose the rounding and the way a gap is filled.
constexpr int kPrecipAmount = 8;
constexpr int kPrecipDuration = 9;
constexpr int kWindSpeed = 10;
constexpr int kWindDirection = 23;
constexpr int kStateOfWeather = 24;

// What one year (one row) holds for the analysis variable: per day position whether it is a day
// of that year at all, whether it has a value, the value, its day number on the 366-day calendar
// (counting upward across the new year, for the dates of the discards list) and its serial
// (consecutive real days, for the length of a gap).
class YearDays
{
public:
    YearDays(int year, int count, int maxMissing) : m_maxMissing(maxMissing), m_year(year)
    {
        // Each position starts as a real day without a value. FromRun leaves the exists flags as
        // they are; only FromRows clears some of them.
        m_exists.assign(count, true);
        m_has.assign(count, false);
        m_value.assign(count, 0.0);
        m_dayNumber.assign(count, 0);
        m_serial.assign(count, 0);
    }

    // One year of a climatology run of one-day periods.
    static YearDays FromRun(const CClimAnalysis& run, int id, int yearIndex, int maxMissing)
    {
        const auto& periods = run.Periods();
        const int count = static_cast<int>(periods.size());
        YearDays yd(run.GetFirstYear() + yearIndex, count, maxMissing);
        const auto& bins = run.Bins(id);
        // The guard keeps an empty period list from being indexed; the loop then does nothing and
        // the year has no days.
        const int startMonth = count > 0 ? periods[0].month : 1;
        for (int p = 0; p < count; ++p)
        {
            // Days of a window that runs across the new year keep counting upward.
            int n = DayOfYear366(2000, periods[p].month, periods[p].startDay);
            // In a window from November to February, 5 January is day 5 and becomes 371, so it
            // sorts after 31 December (366) and the differences between serials stay gap lengths.
            if (periods[p].month < startMonth)
                n += 366;
            yd.m_dayNumber[p] = n;
            yd.m_serial[p] = n;
            double mean = 0.0;
            // A position beyond the stored bins, or a year for which YearMean reports nothing,
            // stays without a value and is later filled or discarded.
            if (p < static_cast<int>(bins.size()) && bins[p].YearMean(yearIndex, mean))
            {
                yd.m_has[p] = true;
                yd.m_value[p] = mean;
            }
        }
        return yd;
    }

    // One row of day values made outside the run.
    static YearDays FromRows(const FireDayRows& rows, int row, int maxMissing)
    {
        const int count = rows.Days();
        YearDays yd(rows.FirstYear() + row, count, maxMissing);
        int serial = 0;
        for (int p = 0; p < count; ++p)
        {
            yd.m_dayNumber[p] = rows.DayNumber(p);
            yd.m_exists[p] = rows.IsDay(row, p);
            if (!yd.m_exists[p])
                continue;
            // Only real days advance the serial. Across 29 February of a common year the serials
            // of 28 February and 1 March are therefore consecutive, and the missing date does not
            // lengthen a gap.
            yd.m_serial[p] = ++serial;
            const double v = rows.Value(row, p);
            // Negative is the mark for no value in FireDayRows, so zero counts as a real value
            // here.
            if (v >= 0.0)
            {
                yd.m_has[p] = true;
                yd.m_value[p] = v;
            }
        }
        return yd;
    }

    int Count() const { return static_cast<int>(m_has.size()); }
    bool Exists(int p) const { return m_exists[p]; }
    bool Has(int p) const { return m_has[p]; }
    // Gives 0.0 for a day without a value, so ask Has first.
    double Value(int p) const { return m_value[p]; }
    int DayNumber(int p) const { return m_dayNumber[p]; }
    int Serial(int p) const { return m_serial[p]; }
    int Year() const { return m_year; }

    // The next day with a value within maxMissing days after g that closes a short enough gap
    // after the day with a value of serial lastDay; -1 when the gap is not filled.
    int FillPartner(int g, bool hadValue, int lastDay) const
    {
        // Days before the year's first value have no left neighbour and are not filled. The
        // callers reset hadValue for each year, so a gap is not bridged from one row to the next.
        if (!hadValue)
            return -1;
        // The search counts positions, the limit counts real days. The extra position makes room
        // for a 29 February that does not exist: with a limit of 1, a gap on 28 February must
        // still reach 1 March, two positions on.
        const int limit = std::min(Count() - 1, g + m_maxMissing + 1);
        for (int c = g + 1; c <= limit; ++c)
            if (m_exists[c] && m_has[c])
            {
                const int d = m_serial[c];
                // The whole gap is measured, not just the part after g. With a limit of 2 and
                // values at serials 10 and 15, day 13 does find day 15 within reach, but 15 - 10 -
                // 1 = 4 missing days, so it stays unfilled. The result is the same for each day of
                // a gap: all are filled or none.
                return d > 0 && d - lastDay - 1 <= m_maxMissing ? c : -1;
            }
        return -1;
    }

private:
    int m_maxMissing;
    int m_year = 0;
    std::vector<bool> m_exists;
    std::vector<bool> m_has;
    std::vector<double> m_value;
    std::vector<int> m_dayNumber;
    std::vector<int> m_serial;
};

// Where the days of a count come from: a climatology run or rows made outside it.
struct DaySource
{
    explicit DaySource(const FireDayTable& table) : fires(table) {}
    // Held by reference: the table must outlive the source. The year function likewise refers to
    // the run or rows it was built from.
    const FireDayTable& fires;
    int years = 0;
    // Builds the YearDays of a 0-based year or season index. The gap limit is already bound inside
    // it, so FillPartner needs no further argument for it.
    std::function<YearDays(int)> year;
    int id = -1;        // 0-based variable id (-1: none, nothing is counted)
    bool exact = false; // values as stored, gaps interpolated without rounding
    std::string key;    // heading of the discards list
    int firstYear = 0, lastYear = 0, startMonth = 1, startDay = 1, endMonth = 12, endDay = 31;
};

// Large and multi are set only together with fire, so the large-fire and multiple-fire days are
// subsets of the fire days.
struct DayKind
{
    bool fire = false;
    bool large = false;
    bool multi = false;
};

// Fires are counted for the chosen cause alone, and with no cause chosen all three flags stay
// false. Requiring k.fire means that even a threshold of 0 fires does not make a day without fires
// a multiple-fire day.
DayKind Classify(const CFireDay& f, const FireDayOptions& o)
{
    DayKind k;
    const int cause = o.CauseChoice();
    if (cause < 0)
        return k;
    const int count = f.Count(cause);
    k.fire = count > 0;
    k.large = k.fire && f.HasFireOf(cause, o.lfAcres);
    k.multi = k.fire && count >= o.mfdFires;
    return k;
}

// Translates a position in the run's selected list into a variable id. With ids {3, 8}, index 1
// gives 8 and index 2 gives -1, which later means that nothing is counted.
int VariableId(const CClimAnalysis& run, int index)
{
    const auto& ids = run.SelectedIds();
    return index >= 0 && index < static_cast<int>(ids.size()) ? ids[index] : -1;
}

} // namespace

// The three cause flags are copied unchecked. If more than one is set, CauseChoice takes all
// before human and human before lightning.
FireDayOptions FireDayOptions::FromRow(const CFireOptionsSet& row)
{
    FireDayOptions o;
    o.lightning = row.m_Lightning;
    o.human = row.m_Human;
    o.all = row.m_All;
    o.lfAcres = static_cast<int>(row.m_LFAcres);
    o.mfdFires = static_cast<int>(row.m_MFDFires);
    o.varId = row.m_VarID;
    o.conditional = row.m_Conditional;
    return o;
}

namespace
{

// The returned source refers to the run and its fire-day table, so it must not outlive the run.
// Its exact flag stays false, which selects the rounding and the per-variable gap rules in
// FillArrays.
DaySource RunSource(const CClimAnalysis& run, int id, int maxMissing)
{
    DaySource src(run.FireDays());
    src.years = run.GetLastYear() - run.GetFirstYear() + 1;
    src.year = [&run, id, maxMissing](int yi)
    { return YearDays::FromRun(run, id, yi, maxMissing); };
    // A variable without bins is treated like an unknown one: the id becomes -1 and both passes
    // skip the days.
    src.id = id >= 0 && run.HasBins(id) ? id : -1;
    const ClimWorkingSet& ws = run.WorkingSet();
    src.key = ws.key;
    src.firstYear = ws.startYear;
    src.lastYear = ws.endYear;
    src.startMonth = MonthFromName(ws.startMonth);
    src.startDay = static_cast<int>(ws.startDay);
    src.endMonth = MonthFromName(ws.endMonth);
    src.endDay = static_cast<int>(ws.endDay);
    return src;
}

// Makes the counts in one pass and writes each discarded fire as it is met. An examined day closes
// the stretch of unexamined days before it, and the end of the year closes the last stretch. The
// list is optional: without a stream the same counts are made and only the printing is skipped.
FireDayCounts CountDaysListing(const DaySource& src, const FireDayOptions& options,
                               int maxMissing, const std::filesystem::path& discardsFile,
                               const std::string& shortName, bool* listed, std::string& problem)
{
    (void)maxMissing;
    FireDayCounts counts;
    // The list is written whole or not at all; it counts as listed only when it was. It replaces
    // only the program's own list: a link or another file of its name stays as it is.
    platform::OutputFile list(discardsFile, platform::Replace::OwnFileOnly);
    std::FILE* file = list.Stream();
    // Commits the list on every way out, the early return included. Being declared after the list,
    // it is destroyed first, while the list still exists. It runs after the returned counts are
    // formed, so the outcome has to leave through references and not through the counts.
    struct Finish
    {
        platform::OutputFile& list;
        bool* listed;
        std::string& problem;
        const std::filesystem::path& path;
        ~Finish()
        {
            const int error = list.IsOpen() ? list.Commit() : list.Error();
            if (listed)
                *listed = error == 0;
            // With an empty path no problem text is made, though listed still turns false on an
            // error.
            if (error != 0 && !path.empty())
                problem = platform::WriteFailureText(
                    "The list of discarded fires was not written to " + path.string() + ".",
                    error, path.string());
        }
    } finish{list, listed, problem, discardsFile};
    if (file)
    {
        const std::string site = filters::IsSigEntry(src.key) ? src.key : "Station: " + src.key;
        std::fprintf(file, "Discards for %s\n", site.c_str());
        std::fprintf(file, "(Fire records with no corresponding weather record)\nVariable: %s\n",
                     shortName.c_str());
        std::fprintf(file, "Data Years: %d - %d\n", src.firstYear, src.lastYear);
        std::fprintf(file, "Time Frame: %d/%d - %d/%d\n", src.startMonth, src.startDay,
                     src.endMonth, src.endDay);
    }

    // Without a variable the counts stay zero and the list ends after its heading; no fire is
    // reported as discarded.
    if (src.id < 0)
        return counts;
    const FireDayTable& fires = src.fires;
    const int years = src.years;

    // Lists and counts the fires of the days from..to (exclusive) of a year, none examined.
    auto discard = [&](const YearDays& yd, int yearIndex, int from, int to)
    {
        for (int n = from; n < to; ++n)
        {
            // Position 29 February of a common year is passed over, since no date can be printed
            // for it.
            if (!yd.Exists(n))
                continue;
            const CFireDay& f = fires.At(yearIndex, n);
            // The fires of the cause choice: with all causes those of no recorded cause go
            // with the human-caused ones (every fire that is not lightning).
            const int human = options.all     ? f.humanCount + f.unknownCount
                              : options.human ? f.humanCount
                                              : 0;
            const int lightning = options.all || options.lightning ? f.lightningCount : 0;
            if (human <= 0 && lightning <= 0)
                continue;
            int y = 0, m = 0, d = 0;
            const int dayNumber = yd.DayNumber(n);
            // Day numbers start at 1 but this call takes an offset from 0, so 1 January, number 1,
            // is passed as 0.
            DateFromDayOfYear366(yd.Year(), dayNumber - 1, y, m, d);
            if (human > 0)
            {
                // The total grows by fires, not by days: a day with 3 human-caused and 2 lightning
                // fires adds 5 and prints two lines.
                counts.nDiscarded += human;
                if (file)
                    std::fprintf(file, "%2d/%2d/%d\t%ld human caused fires\n", m, d, y,
                                 static_cast<long>(human));
            }
            if (lightning > 0)
            {
                counts.nDiscarded += lightning;
                if (file)
                    std::fprintf(file, "%2d/%2d/%d\t%ld lightning caused fires\n", m, d, y,
                                 static_cast<long>(lightning));
            }
        }
    };

    for (int yi = 0; yi < years; ++yi)
    {
        const YearDays yd = src.year(yi);
        // First position not yet dealt with. With values at positions 0 and 5 and a limit of 2,
        // days 1 to 4 are not examined; on reaching 5, discard gets the range 1 to 5 (exclusive)
        // and scanStart becomes 6.
        int scanStart = 0;
        bool hadValue = false;
        int lastDay = 0;
        for (int g = 0; g < yd.Count(); ++g)
        {
            if (!yd.Exists(g))
                continue;
            bool examined = false;
            if (yd.Has(g))
            {
                examined = true;
                hadValue = true;
                // Only a day with its own value moves lastDay. If filled days moved it too, the
                // rest of a gap would be measured too short.
                lastDay = yd.Serial(g);
            }
            else if (yd.FillPartner(g, hadValue, lastDay) >= 0)
            {
                examined = true;
                ++counts.nFilled;
            }
            if (!examined)
                continue;
            // Must come before scanStart moves on. The range ends before g, so the fires of the
            // examined day itself are not discarded.
            discard(yd, yi, scanStart, g);
            scanStart = g + 1;
            ++counts.nDays;
            const DayKind kind = Classify(fires.At(yi, g), options);
            if (kind.fire)
            {
                ++counts.nFireDays;
                counts.nLargeFireDays += kind.large ? 1 : 0;
                counts.nMultiFireDays += kind.multi ? 1 : 0;
            }
            if (kind.large)
            {
                int y = 0, m = 0, d = 0;
                DateFromDayOfYear366(yd.Year(), yd.DayNumber(g) - 1, y, m, d);
                // The day number is worked out again from the date, because the position's own
                // number may be above 366. A 5 January in a season begun in 2001 is stored as
                // (2002, 5), not (2001, 371).
                counts.largeFireDays.emplace_back(y, DayOfYear366(y, m, d));
            }
        }
        // The days after the year's last examined day have no weather either.
        discard(yd, yi, scanStart, yd.Count());
    }
    return counts;
}

// Repeats the walk of the counting pass with the same FillPartner and Classify tests, so each
// examined day yields one entry. The counts must come from the same source, options and gap limit;
// otherwise the final resize would cut off or pad the large-fire and multiple-fire arrays.
FireDayArrays FillArrays(const DaySource& src, const FireDayOptions& options,
                         const FireDayCounts& counts)
{
    FireDayArrays a;
    // With 90 examined days of which 12 are fire days, conditional arrays get 12 entries. With no
    // fire day they get 90 zeros instead of being empty.
    const int nObs = options.conditional && counts.nFireDays > 0 ? counts.nFireDays : counts.nDays;
    a.fireFlags.reserve(counts.nDays);
    a.values.reserve(counts.nDays);
    a.lfdFlags.reserve(nObs);
    a.lfdValues.reserve(nObs);
    a.mfdFlags.reserve(nObs);
    a.mfdValues.reserve(nObs);

    const int id = src.id;
    if (id >= 0)
    {
        const FireDayTable& fires = src.fires;
        const int years = src.years;
        const bool exact = src.exact;
        // Precipitation amount keeps its fraction, as do values from outside the run; other
        // variables are rounded half up.
        auto rounded = [id, exact](double v)
        { return exact || id == kPrecipAmount ? v : RoundHalfUp(v); };
        // Kept outside the year loop, yet not carried across years: hadValue starts false each
        // year, so no gap is filled before last is set again.
        double last = 0.0;
        for (int yi = 0; yi < years; ++yi)
        {
            const YearDays yd = src.year(yi);
            bool hadValue = false;
            int lastDay = 0;
            for (int g = 0; g < yd.Count(); ++g)
            {
                if (!yd.Exists(g))
                    continue;
                double v = 0.0;
                if (yd.Has(g))
                {
                    v = rounded(yd.Value(g));
                    // Stores the rounded value, so a filled gap starts from the same number that
                    // was entered for the day before it.
                    last = v;
                    lastDay = yd.Serial(g);
                    hadValue = true;
                }
                else
                {
                    const int c = yd.FillPartner(g, hadValue, lastDay);
                    if (c < 0)
                        continue;
                    // An exact source takes the default branch whatever its id, so its gaps are
                    // interpolated for every variable.
                    switch (exact ? -1 : id)
                    {
                    case kPrecipAmount:
                    case kPrecipDuration:
                        v = 0.0;
                        break;
                    case kWindSpeed:
                    case kWindDirection:
                    case kStateOfWeather:
                        v = last;
                        break;
                    default:
                    {
                        const double next = rounded(yd.Value(c));
                        const int d = yd.Serial(c);
                        // With 10 at serial 4 and 16 at serial 7, serial 5 gets 10 + 1 * 6 / 3 =
                        // 12 and serial 6 gets 14. Both days use the same end points, as last and
                        // lastDay do not move on filled days. The divisor is positive because the
                        // partner lies after the last valued day.
                        const double between = last + static_cast<double>(yd.Serial(g) - lastDay) *
                                                          (next - last) / (d - lastDay);
                        v = exact ? between : RoundHalfUp(between);
                        break;
                    }
                    }
                }
                const DayKind kind = Classify(fires.At(yi, g), options);
                a.values.push_back(v);
                a.fireFlags.push_back(kind.fire ? 1.0 : 0.0);
                // The fire-day arrays above take each examined day; only the large-fire and
                // multiple-fire arrays are narrowed to fire days.
                if (!options.conditional || kind.fire)
                {
                    a.lfdFlags.push_back(kind.large ? 1.0 : 0.0);
                    a.lfdValues.push_back(v);
                    a.mfdFlags.push_back(kind.multi ? 1.0 : 0.0);
                    a.mfdValues.push_back(v);
                }
            }
        }
    }
    // Conditional arrays without any fire day keep their zeros.
    a.lfdFlags.resize(nObs, 0.0);
    a.lfdValues.resize(nObs, 0.0);
    a.mfdFlags.resize(nObs, 0.0);
    a.mfdValues.resize(nObs, 0.0);
    return a;
}

// The counting, with the reason the list was not written (its writer's, which is done only once
// the counting has ended) in the counts.
FireDayCounts CountDays(const DaySource& src, const FireDayOptions& options, int maxMissing,
                        const std::filesystem::path& discardsFile, const std::string& shortName,
                        bool* listed)
{
    // Kept apart from the counts because it is filled in only when the inner function's locals are
    // destroyed, after its result has been formed. Reading it after the call is what makes it
    // complete.
    std::string problem;
    FireDayCounts counts =
        CountDaysListing(src, options, maxMissing, discardsFile, shortName, listed, problem);
    counts.discardsProblem = std::move(problem);
    return counts;
}

} // namespace

FireDayCounts CountFireDays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                            int maxMissing, const std::filesystem::path& discardsFile,
                            const std::string& shortName, bool* listed)
{
    const int id = VariableId(run, index);
    return CountDays(RunSource(run, id, maxMissing), options, maxMissing, discardsFile, shortName,
                     listed);
}

// Pass the counts that CountFireDays returned for the same run, options, index and gap limit,
// since they set the array sizes.
FireDayArrays FillFireDayArrays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                                int maxMissing, const FireDayCounts& counts)
{
    return FillArrays(RunSource(run, VariableId(run, index), maxMissing), options, counts);
}

// ---- day values made outside the run -------------------------------------------------------

FireDayRows::FireDayRows(const std::string& key, int firstYear, int lastYear, int startMonth,
                         int startDay, int endMonth, int endDay)
    : m_key(key), m_firstYear(firstYear), m_lastYear(std::max(lastYear, firstYear)),
      m_startMonth(startMonth), m_startDay(startDay), m_endMonth(endMonth), m_endDay(endDay)
{
    // A window day above 28 in February is taken as 28.
    const int sd = startMonth == 2 ? std::min(startDay, 28) : startDay;
    const int ed = endMonth == 2 ? std::min(endDay, 28) : endDay;
    m_start366 = std::max(DayOfYear366(2000, startMonth, sd), 1);
    const int end366 = std::max(DayOfYear366(2000, endMonth, ed), 1);
    m_days = end366 - m_start366 + 1;
    // From 1 November (306) to 28 February (59) the difference is 59 - 306 + 1 = -246, and adding
    // 366 gives 120 days. A window ending the day before it starts gives 0 and so becomes the full
    // 366.
    if (m_days <= 0)
        m_days += 366; // the window runs across the new year: every calendar day has a position
    // One block, row after row, with -1 marking each day as having no value until Set stores one.
    m_values.assign(static_cast<std::size_t>(Years()) * m_days, -1.0f);
}

// With a window from 1 November (306) and first year 2000, 5 January 2002 gives 5 - 306 = -301,
// hence position 65 and row 2 - 1 = 1, the season begun in 2001. On false, row and position are
// left untouched.
bool FireDayRows::Position(int year, int month, int day, int& row, int& position) const
{
    const int d366 = DayOfYear366(year, month, day);
    if (d366 < 1)
        return false;
    int p = d366 - m_start366;
    int r = year - m_firstYear;
    if (p < 0)
    {
        // After the new year in a window across it: the season began the year before.
        p += 366;
        --r;
    }
    // Also refuses dates before a window that stays within one year. For 1 June to 30 September
    // (start 152, 122 days), 1 May is 122 - 152 + 366 = 336, which is past the last position.
    if (p >= m_days || r < 0 || r >= Years())
        return false;
    row = r;
    position = p;
    return true;
}

bool FireDayRows::IsDay(int row, int position) const
{
    int offset = m_start366 - 1 + position; // offset on the 366-day calendar
    int year = m_firstYear + row;
    if (offset >= 366)
    {
        offset -= 366;
        ++year;
    }
    // Offset 59 from 1 January is 29 February. The year tested is the one the day falls in: for a
    // season begun in 1999 that runs past the new year, it is 2000.
    return offset != 59 || IsLeapYear(year);
}

// A row or position out of range is ignored without notice.
void FireDayRows::Set(int row, int position, float value)
{
    if (row >= 0 && row < Years() && position >= 0 && position < m_days)
        m_values[static_cast<std::size_t>(row) * m_days + position] = value;
}

// Out of range reads the same as a day without a value, so callers cannot tell the two apart.
float FireDayRows::Value(int row, int position) const
{
    if (row < 0 || row >= Years() || position < 0 || position >= m_days)
        return -1.0f;
    return m_values[static_cast<std::size_t>(row) * m_days + position];
}

namespace
{
// The fire days of rows: per row and position, the fires discovered on that day.
FireDayTable RowFires(const FireDayRows& rows, const std::vector<FireRecord>& fires)
{
    FireDayTable table(rows.Years(), rows.Days());
    for (const FireRecord& f : fires)
    {
        int row = 0, position = 0;
        // A fire outside the window or the years is left out altogether: it counts neither for a
        // day nor as discarded.
        if (!rows.Position(f.year, f.month, f.day, row, position))
            continue;
        table.At(row, position).Add(f.statisticalCause, f.totalAcres);
    }
    return table;
}

// Refers to both rows and table, so the callers keep the table in a local variable for as long as
// the source is used.
DaySource RowSource(const FireDayRows& rows, const FireDayTable& fires, int maxMissing)
{
    DaySource src(fires);
    src.years = rows.Years();
    src.year = [&rows, maxMissing](int row) { return YearDays::FromRows(rows, row, maxMissing); };
    // Any id from 0 up lets the counting run. It selects no variable here, because exact overrides
    // the rules that depend on the id.
    src.id = 0;
    src.exact = true;
    src.key = rows.Key();
    src.firstYear = rows.FirstYear();
    src.lastYear = rows.LastYear();
    rows.Window(src.startMonth, src.startDay, src.endMonth, src.endDay);
    return src;
}
} // namespace

FireDayCounts CountFireDays(const FireDayRows& rows, const std::vector<FireRecord>& fires,
                            const FireDayOptions& options, int maxMissing,
                            const std::filesystem::path& discardsFile, const std::string& shortName,
                            bool* listed)
{
    const FireDayTable table = RowFires(rows, fires);
    return CountDays(RowSource(rows, table, maxMissing), options, maxMissing, discardsFile,
                     shortName, listed);
}

FireDayArrays FillFireDayArrays(const FireDayRows& rows, const std::vector<FireRecord>& fires,
                                const FireDayOptions& options, int maxMissing,
                                const FireDayCounts& counts)
{
    const FireDayTable table = RowFires(rows, fires);
    return FillArrays(RowSource(rows, table, maxMissing), options, counts);
}
