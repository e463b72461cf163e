/*
 * Reads one station's observations into per-direction histograms and derives four percentile
 * classes from them. LoadPercentileWeather steps each accepted record through the daily models,
 * sorts the days into eight direction lists and builds all histograms on shared extremes.
 * PercentileClasses then pools the checked directions; every direction or breakpoint change reruns
 * RecomputeClasses, which drops typed mid-points, averages and indices. CalculateAverages works on
 * the mid-point ranges and must come before CalculateIndexes, which feeds its averages to the same
 * library object that the data pass used. FormatReport prints the current state without
 * calculating missing results.
 */
#include "reports/PercentileWeather.h"

#include "db/Database.h"
#include "engine/DailyPass.h"
#include "engine/SqlColumns.h"
#include "engine/WeatherFunctions.h"
#include "platform/TextCoding.h"
#include "reports/SeasonReport.h"
#include "vornex/Vornex.h"

#include <algorithm>
#include <cmath>

using textcoding::Padded;

using namespace sqlcol;

namespace reports
{

namespace
{

// The columns read per record, in ClimDayRecord field order after the first three: a day's rain
// is the record's own 24-hour amount.
const std::string kColumns = std::string("[StationID],[ObsDate],[ObsType],") + kClimFieldColumns;

// Strips blanks and NULs from the end but only blanks from the front. A text of nothing but blanks
// is emptied by the loop, so the search then finds nothing and the result is empty.
std::string TrimKey(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The value of the chosen variable on a day; false when the day has none.
bool DayValue(int varID, const ClimDayRecord& rec, const DayModelOutputs& o, double& value)
{
    using F = ClimDayRecord;
    // Both helpers leave value untouched when a field they need is missing, so the caller must
    // look at the result before using value.
    auto field = [&rec, &value](F::Field f)
    {
        if (!rec.Has(f))
            return false;
        value = rec.Get(f);
        return true;
    };
    // Needs both fields: with a maximum of 90 and a minimum of 55 the value is 72.5, and with
    // either one absent the day has no value at all.
    auto mean = [&rec, &value](F::Field a, F::Field b)
    {
        if (!rec.Has(a) || !rec.Has(b))
            return false;
        value = (rec.Get(a) + rec.Get(b)) / 2.0;
        return true;
    };
    // Variables 1 to 11 come from the record and can be missing on a day. Variables 12 to 22 come
    // from the model outputs and are present for every day that was stepped, so such a day is not
    // refused here.
    switch (varID)
    {
    case 1:
        return field(F::Temp);
    case 2:
        return mean(F::TmpMax, F::TmpMin);
    case 3:
        return field(F::TmpMin);
    case 4:
        return field(F::TmpMax);
    case 5:
        return field(F::RH);
    case 6:
        return mean(F::RHMax, F::RHMin);
    case 7:
        return field(F::RHMin);
    case 8:
        return field(F::RHMax);
    case 9:
        return field(F::PPTAMT);
    case 10:
        return field(F::PPTDUR);
    case 11:
        return field(F::WS);
    case 12:
        value = o.sc;
        return true;
    case 13:
        // ERC alone is rounded before it enters the histogram, so its bins and class medians rest
        // on whole numbers.
        value = RoundHalfUp(o.erc);
        return true;
    case 14:
        value = o.bi;
        return true;
    case 15:
        value = o.kbdi;
        return true;
    case 16:
        value = o.ic;
        return true;
    case 17:
        value = o.fm1;
        return true;
    case 18:
        value = o.fm10;
        return true;
    case 19:
        value = o.fm100;
        return true;
    case 20:
        value = o.fm1000;
        return true;
    case 21:
        value = o.fmHerb;
        return true;
    case 22:
        value = o.fmWood;
        return true;
    default:
        return false;
    }
}

// Row titles for FormatReport, indexed by PercentileClasses::Average. The order must follow that
// enum, in which wind comes before the 1000-hour moisture, and not the histogram's enum.
const char* const kClassAverageNames[] = {
    "        1 Hour Fuel Moisture", "       10 Hour Fuel Moisture", "      100 Hour Fuel Moisture",
    "    Herbaceous Fuel Moisture", "         Woody Fuel Moisture", "              20' Wind Speed",
    "     1000 Hour Fuel Moisture"};

} // namespace

// ---- histograms ----------------------------------------------------------------------------

void WendoDirectionBins::Build(double minimum, double maximum, const std::vector<WendoObs>& days)
{
    if (m_count < 1)
    {
        // The span is taken between whole numbers outside both extremes: 12.4 to 37.2 gives 38 -
        // 12 = 26, hence 26 bins of width 1.
        const int span = static_cast<int>(std::ceil(maximum) - std::floor(minimum));
        if (span > kMaxBins)
        {
            // Width is the smallest step used that surely brings the count within kMaxBins, which
            // is the size of the fixed arrays. A span of 120 gives width 120 / 50 + 1 = 3 and (120
            // + 2) / 3 = 40 bins; a span of 100 also gives width 3 and 34 bins, the last one
            // reaching past the maximum.
            m_width = span / kMaxBins + 1;
            m_count = (span + m_width - 1) / m_width;
        }
        else
        {
            m_width = 1;
            // When all values are the same whole number the span is 0, and one bin is still needed
            // to hold them.
            m_count = span == 0 ? 1 : span;
        }
        m_lowerBound = static_cast<int>(std::floor(minimum));
        // No day in any direction: the extremes are placeholders and there are no bins.
        if (m_count < 1)
        {
            // A negative span is brought to zero, so BinOf answers -1 from here on. Returning now
            // keeps that -1 from being used as an array index below.
            m_count = 0;
            return;
        }
    }
    for (const WendoObs& day : days)
    {
        // The clamp in BinOf matters here: with bounds 20 to 30 and width 1, a day of exactly 30
        // has offset 10 but belongs in the last bin, 9.
        const int b = BinOf(day.value);
        m_bins[static_cast<std::size_t>(b)].Add(day.value);
        // The order must match the Average enum, because the position in this array is the row of
        // m_averages that takes the sum.
        const double parts[AverageCount] = {day.fm1,    day.fm10,   day.fm100, day.fm1000,
                                            day.fmHerb, day.fmWood, day.wind,  day.kbdi};
        for (int a = 0; a < AverageCount; ++a)
            m_averages[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += parts[a];
    }
    // Until this loop m_averages holds sums; here they become means. An empty bin is not divided
    // and keeps 0, which avoids 0 / 0 and adds nothing when CalculateAverages weights by days.
    for (int b = 0; b < m_count; ++b)
    {
        CStatAccumulator& bin = m_bins[static_cast<std::size_t>(b)];
        bin.Finalize();
        if (bin.GetCount() > 0)
            for (auto& average : m_averages)
                average[static_cast<std::size_t>(b)] /= bin.GetCount();
    }
}

// Truncates the distance from the lower bound in bin widths and clamps it to the existing bins.
// With lower bound 20 and width 3, a value of 27.5 gives 7.5 / 3 = 2.5 and so bin 2; 19 falls into
// bin 0 and very large values into the last bin.
int WendoDirectionBins::BinOf(double value) const
{
    if (m_count < 1)
        return -1;
    const double offset = (value - m_lowerBound) / m_width;
    const long bin = static_cast<long>(std::trunc(offset));
    return static_cast<int>(std::clamp<long>(bin, 0, m_count - 1));
}

// ---- variables and station -----------------------------------------------------------------

const std::array<WendoVariable, 5>& WendoVariables()
{
    // Built once and kept for the life of the program, so callers may hold on to the returned
    // reference and the name pointers.
    static const std::array<WendoVariable, 5> variables = {{{16, "Ignition Component"},
                                                            {12, "Spread Component"},
                                                            {13, "Energy Release Component"},
                                                            {14, "Burning Index"},
                                                            {15, "Keetch-Byram Drought Index"}}};
    return variables;
}

std::string WendoShortName(int varID)
{
    switch (varID)
    {
    case 12:
        return "SC";
    case 13:
        return "ERC";
    case 14:
        return "BI";
    case 15:
        return "KBDI";
    case 16:
        return "IC";
    default:
        return std::string();
    }
}

std::string WendoStation::ModelText() const
{
    // For example, use88 of 1, fuel model G, slope class 2, annual herbs, deciduous and climate
    // class 3 give "8G2AD3". The casts are needed because the long members would not match %d.
    return Format("%d%s%d%c%c%d", use88 != 0 ? 8 : 7, fuelModel.c_str(), static_cast<int>(slopeCls),
                  herbAnnual != 0 ? 'A' : 'P', deciduous != 0 ? 'D' : 'E',
                  static_cast<int>(climateCls));
}

bool InAnnualWindow(int month, int day, int startMonth, int startDay, int endMonth, int endDay)
{
    // Month and day become one number that sorts in calendar order, so 15 June is 615 and 1
    // November is 1101.
    const int at = month * 100 + day;
    const int start = startMonth * 100 + startDay;
    const int end = endMonth * 100 + endDay;
    if (start <= end)
        return at >= start && at <= end;
    // The window crosses the new year, so a day fits when it lies on either side. From 1101 to
    // 331, 15 January (115) passes the second test and 15 June (615) passes neither.
    return at >= start || at <= end;
}

// ---- the data pass -------------------------------------------------------------------------

PercentileLoad LoadPercentileWeather(CDatabase& db, const ClimWorkingSet& ws, int varID,
                                     Vornex& library, PercentileWeatherData& out,
                                     const PercentileProgress& progress)
{
    // Starts from an empty result, because Build adds to its bins and earlier days would otherwise
    // be counted again. On an early return the caller gets only what was filled in so far.
    out = PercentileWeatherData{};
    out.varID = varID;
    out.shortName = WendoShortName(varID);
    const std::string key = TrimKey(textcoding::FirstCharacters(ws.key, 6));
    const ClimStation station = ReadClimStation(db, key);

    // The regular observation hour: hourly records taken then, with a state of weather, count
    // as the day's observation too.
    std::optional<long> regularHour;
    {
        CStatement s = db.Prepare("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?1");
        s.Bind(1, key);
        if (s.Step())
            regularHour = OptLong(s.get(), 0);
    }

    // Columns 0 to 2 are station, date and type, and the record fields follow from column 3, which
    // the reading loop relies on. The date order is also essential, since the daily models are
    // stepped in the order of the rows.
    CStatement s = db.Prepare(
        std::string("SELECT ") + kColumns +
        " FROM [WXObs] WHERE [StationID] = ?1 AND ([ObsType] = 'O' OR ([ObsType] = 'R' AND "
        "[Hour] = ?2 AND [SOW] IS NOT NULL)) AND [ObsDate] >= ?3 AND [ObsDate] < ?4 "
        "ORDER BY [ObsDate], [ObsType]");
    s.Bind(1, station.found ? station.stationID : std::string("\x01"));
    // Without a regular hour the parameter is NULL, and in SQL a comparison with NULL is not true.
    // The 'R' branch then matches no row and only the 'O' records remain.
    if (regularHour)
        s.Bind(2, static_cast<std::int64_t>(*regularHour));
    else
        s.BindNull(2);
    // The lower date is included and the upper one is not, as the comparisons in the query show.
    s.Bind(3, YearStartText(ws.startYear));
    s.Bind(4, YearEndText(ws.endYear));
    sqlite3_stmt* r = s.get();
    // This step already stands on the first row, which is why the loop below is a do-while:
    // stepping again before reading would lose that row. The handle r stays the same for all rows.
    if (!s.Step())
        return PercentileLoad::NoRecords;

    out.station.found = station.found;
    out.station.stationID = station.stationID;
    out.station.name = station.name;
    out.station.fuelModel = station.nfdrsFM;
    out.station.use88 = station.use88.value_or(0);
    out.station.slopeCls = station.slopeCls.value_or(0);
    out.station.herbAnnual = station.herbAnnual.value_or(0);
    out.station.deciduous = station.deciduous.value_or(0);
    out.station.climateCls = station.climateCls.value_or(0);
    out.caption =
        Format("%s - Percentile Weather for WENDO: %s - Model: %s", TrimKey(ws.key).c_str(),
               out.shortName.c_str(), out.station.ModelText().c_str());

    const int startMonth = MonthFromName(ws.startMonth);
    const int endMonth = MonthFromName(ws.endMonth);

    ModelFlags models;
    models.library = true;
    DayModels day(db, station, station.stationID, models, library);
    DailyRecordOrder order(true);
    std::array<std::vector<WendoObs>, DirectionCount> lists;
    bool first = true;
    long taken = 0;
    ClimDayRecord rec;
    do
    {
        // Asked before the row is read, so a cancelled pass ends without running the models for
        // another day.
        if (progress.cancelled && progress.cancelled())
            return PercentileLoad::Cancelled;
        // A fresh record per row, since NULL columns are skipped below and would otherwise keep
        // the previous day's values.
        rec = ClimDayRecord{};
        rec.stationID = Text(r, 0);
        rec.SetDate(DateOfValue(sqlite3_column_value(r, 1)));
        const unsigned char* type = sqlite3_column_text(r, 2);
        rec.obsType = type ? static_cast<char>(type[0]) : 0;
        for (int f = 0; f < ClimDayRecord::FieldCount; ++f)
            if (sqlite3_column_type(r, 3 + f) != SQLITE_NULL)
                rec.Set(static_cast<ClimDayRecord::Field>(f), sqlite3_column_double(r, 3 + f));

        // Within the do-while, continue goes to the s.Step() condition, so a record that is turned
        // down here or further below still moves on to the next row.
        if (!order.Take(rec))
            continue;
        // The new year has to be started before its first day is stepped.
        if (order.NewYear())
            day.StartYear(station.stationID, rec.year);
        ++taken;
        if (progress.record)
            progress.record(taken);
        // The models run before the direction, window and value tests. Days outside the annual
        // window therefore still pass through them in date order, and only their use in the
        // histograms is held back.
        const DayModelOutputs& o = day.Step(rec, first);
        first = false;

        // Codes run from 0 to 8. Code 0 is counted in weatherDays but kept in no list, while a
        // code outside the range drops the day before it is counted.
        const long direction = rec.Int(ClimDayRecord::WDir, 0);
        if (direction < 0 || direction > 8)
            continue;
        if (!InAnnualWindow(rec.month, rec.day, startMonth, ws.startDay, endMonth, ws.endDay))
            continue;
        double value = 0.0;
        if (!DayValue(varID, rec, o, value))
            continue;
        // Counted only after the window and value tests, so this total is the base for the wind
        // percentages in the frequency text and the report.
        ++out.weatherDays;
        if (direction == 0)
            continue; // calm: a weather day of no direction
        WendoObs obs;
        obs.value = value;
        obs.fm1 = o.fm1;
        obs.fm10 = o.fm10;
        obs.fm100 = o.fm100;
        obs.fm1000 = o.fm1000;
        obs.fmHerb = o.fmHerb;
        obs.fmWood = o.fmWood;
        obs.wind = rec.Has(ClimDayRecord::WS) ? rec.Get(ClimDayRecord::WS) : 0.0;
        obs.kbdi = o.kbdi;
        // Code 1 is stored at index 0, so a day with code 3 goes to lists[2], which is SE.
        lists[static_cast<std::size_t>(direction - 1)].push_back(obs);
    } while (s.Step());
    // Asked once more because a cancellation during the last record would not meet the test at the
    // top of the loop.
    if (progress.cancelled && progress.cancelled())
        return PercentileLoad::Cancelled;

    // Each list in value order once, equal values in their arrival order.
    double minimum = 10000000.0, maximum = -10000000.0;
    for (auto& list : lists)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const WendoObs& a, const WendoObs& b) { return a.value < b.value; });
        if (list.empty())
            continue;
        // The lists are sorted, so their ends are their extremes. Empty lists are skipped above
        // because front() and back() need an element.
        minimum = std::min(minimum, list.front().value);
        maximum = std::max(maximum, list.back().value);
        out.windDays += static_cast<long>(list.size());
    }
    if (out.windDays == 0)
        return PercentileLoad::NoWindDays;
    // Directions without days are built too. The class model takes bounds, width and bin count
    // from index 0 for all directions, so that histogram needs its shape even when its list is
    // empty.
    for (std::size_t d = 0; d < lists.size(); ++d)
        out.directions[d].Build(minimum, maximum, lists[d]);
    return PercentileLoad::Loaded;
}

// ---- the classes ---------------------------------------------------------------------------

PercentileClasses::PercentileClasses(const PercentileWeatherData& data) : m_data(data)
{
    // The object keeps a reference to the data, which must outlive it. No direction is checked at
    // the start, so the classes stay empty until SetDirection is called.
    m_frequency.clear();
}

bool PercentileClasses::AnyDirection() const
{
    return std::any_of(m_directions.begin(), m_directions.end(), [](bool b) { return b; });
}

void PercentileClasses::SetDirection(int direction, bool checked)
{
    if (direction < 0 || direction >= DirectionCount)
        return;
    // The recomputation also discards typed mid-points, calculated averages and indices, since
    // they belonged to the former set of directions.
    m_directions[static_cast<std::size_t>(direction)] = checked;
    RecomputeClasses();
}

int PercentileClasses::PercentInClass(int c) const
{
    return m_percent[static_cast<std::size_t>(c)];
}

void PercentileClasses::UpdatePercents()
{
    // Each class gets the width between neighbouring breakpoints, so the four always add up to
    // 100: breaks of 15, 89 and 97 give 15, 74, 8 and 3.
    m_percent = {m_low, m_moderate - m_low, m_high - m_moderate, 100 - m_high};
}

// Takes 2 to 94 and pushes the higher breakpoints up where they would come too close. From the
// starting breaks, 90 moves Moderate to 92 and leaves High at 97; 94 moves Moderate to 96 and High
// to 98.
std::string PercentileClasses::SetLow(int value)
{
    if (value == m_low)
        return std::string();
    if (value > 94 || value < 2)
        return "ERROR: Value out of range for LOW.";
    m_low = value;
    m_moderateLabel = Format("%d -", m_low + 1);
    // Each break stays at least two above the one below. The limit of 94 leaves just enough room
    // for 96 and 98 above it.
    if (m_moderate <= m_low + 1)
    {
        m_moderate = m_low + 2;
        m_highLabel = Format("%d -", m_moderate + 1);
        if (m_high <= m_moderate + 2)
        {
            m_high = m_moderate + 2;
            m_extremeLabel = Format("%d", m_high + 1);
        }
    }
    UpdatePercents();
    RecomputeClasses();
    return std::string();
}

// Never moves the Low break: a value closer than two above it is refused, so with Low at 15 the
// smallest one taken is 17. High gives way upward, to 98 at most.
std::string PercentileClasses::SetModerate(int value)
{
    if (value == m_moderate)
        return std::string();
    if (value > 96 || value <= m_low + 1)
        return "ERROR: Value out of range for MOD.";
    m_moderate = value;
    m_highLabel = Format("%d -", m_moderate + 1);
    if (m_high <= m_moderate + 2)
    {
        m_high = m_moderate + 2;
        m_extremeLabel = Format("%d", m_high + 1);
    }
    UpdatePercents();
    RecomputeClasses();
    return std::string();
}

// The topmost break has nothing above it to push, so it must fit as it is: with Moderate at 89 it
// takes 91 to 98.
std::string PercentileClasses::SetHigh(int value)
{
    if (value == m_high)
        return std::string();
    if (value > 98 || value <= m_moderate + 1)
        return "ERROR: Value out of range for HIGH.";
    m_high = value;
    m_extremeLabel = Format("%d", m_high + 1);
    UpdatePercents();
    RecomputeClasses();
    return std::string();
}

int PercentileClasses::BinCount(int b) const
{
    int n = 0;
    for (int d = 0; d < DirectionCount; ++d)
    {
        const WendoDirectionBins& bins = m_data.directions[static_cast<std::size_t>(d)];
        // The bin number is checked here because DaysIn indexes its array directly. Callers may
        // thus pass any number, and an unknown bin counts as 0.
        if (m_directions[static_cast<std::size_t>(d)] && b >= 0 && b < bins.BinCount())
            n += bins.DaysIn(b);
    }
    return n;
}

int PercentileClasses::RangeBin(int value) const
{
    // Index 0 can stand for every direction, since all are built on the same extremes. The result
    // is -1 when there are no bins.
    return m_data.directions[0].BinOf(value);
}

void PercentileClasses::ResetResults()
{
    m_obs = {};
    m_averages = {};
    m_kbdi = {};
    m_sc = {};
    m_erc = {};
}

void PercentileClasses::ClearResults(int c)
{
    const auto i = static_cast<std::size_t>(c);
    m_averages[i] = {};
    m_kbdi[i] = 0.0;
    m_sc[i] = 0;
    m_erc[i] = 0;
}

void PercentileClasses::RecomputeClasses()
{
    ResetResults();
    // The accumulators are replaced before refilling; otherwise the days of the former selection
    // would still be in the medians.
    for (auto& values : m_classValues)
        values = CStatAccumulator();
    const WendoDirectionBins& shape = m_data.directions[0];
    const int bins = shape.BinCount();
    long pooled = 0;
    for (int b = 0; b < bins; ++b)
        pooled += BinCount(b);
    // Counts the days of the checked directions only, so it can be smaller than the windDays of
    // the data.
    m_windDays = pooled;

    m_frequency =
        Format("%s Frequency Distribution\n%ld Weather Days, %ld Days w/Wind (%.0f%%)\n"
               "Class            Range                  Freq    Relative Cumulative\n",
               m_data.shortName.c_str(), m_data.weatherDays, m_windDays,
               m_data.weatherDays > 0 ? static_cast<double>(m_windDays) / m_data.weatherDays * 100.0
                                      : 0.0);
    if (pooled > 0)
    {
        long cumulative = 0;
        for (int b = 0; b < bins; ++b)
        {
            const int n = BinCount(b);
            cumulative += n;
            // The printed upper end is 0.1 below the next bin's start: lower bound 20 and width 3
            // show bin index 1 as number 2 with 23.0 - 25.9.
            const double from = shape.LowerBound() + static_cast<double>(shape.Width()) * b;
            m_frequency += Format("%4d\t%5.1f - %5.1f\t%6ld\t%5.2f\t%6.2f\n", b + 1, from,
                                  from + shape.Width() - 0.1, static_cast<long>(n),
                                  static_cast<double>(n) / pooled * 100.0,
                                  static_cast<double>(cumulative) / pooled * 100.0);
            // A whole bin goes to the class of its cumulative percent.
            const int p = static_cast<int>(static_cast<double>(cumulative) / pooled * 100.0);
            const int c = p <= m_low        ? Low
                          : p <= m_moderate ? Moderate
                          : p <= m_high     ? High
                                            : Extreme;
            for (int d = 0; d < DirectionCount; ++d)
            {
                if (!m_directions[static_cast<std::size_t>(d)])
                    continue;
                const CStatAccumulator& bin = m_data.directions[static_cast<std::size_t>(d)].Bin(b);
                // The single values are pooled, not the bins, because the class median is taken
                // over the days themselves.
                for (int i = 0; i < bin.GetCount(); ++i)
                    m_classValues[static_cast<std::size_t>(c)].Add(bin.SortedValues()[i]);
            }
        }
        m_frequency += "\n";
    }
    for (int c = 0; c < ClassCount; ++c)
    {
        CStatAccumulator& values = m_classValues[static_cast<std::size_t>(c)];
        values.Finalize();
        if (values.GetCount() == 0)
        {
            // No range: an earlier one would describe days the class no longer has.
            m_from[static_cast<std::size_t>(c)] = m_to[static_cast<std::size_t>(c)] = 0;
            continue;
        }
        const int b = shape.BinOf(values.GetMedian());
        // Both ends start at the lower edge of the median's bin. With lower bound 20, width 3 and
        // a median of 27.5 that is bin 2, so the range is 26 - 26 and stands for the whole bin.
        m_from[static_cast<std::size_t>(c)] = m_to[static_cast<std::size_t>(c)] =
            shape.LowerBound() + shape.Width() * b;
        // Holds the days in the mid-point's bins, not all days of the class. CalculateAverages
        // divides by this number, so it has to change together with the range.
        m_obs[static_cast<std::size_t>(c)] = BinCount(b);
    }
    m_indexesEnabled = true;
}

std::pair<int, int> PercentileClasses::MidPointLimits() const
{
    const WendoDirectionBins& shape = m_data.directions[0];
    // The upper limit is the edge after the last bin. It may be typed although no bin starts
    // there, because BinOf places it in the last bin.
    return {shape.LowerBound(), shape.LowerBound() + shape.Width() * shape.BinCount()};
}

std::string PercentileClasses::SetMidPoint(int c, bool toEnd, int value)
{
    if (c < 0 || c >= ClassCount)
        return std::string();
    const auto i = static_cast<std::size_t>(c);
    static const char* const kNames[ClassCount] = {"LOW", "MOD", "HIGH", "EXT"};
    if ((toEnd ? m_to[i] : m_from[i]) == value)
        return std::string();
    if (!HasObservations(c))
        return Format("ERROR: The %s class has no observations, so no mid-point range.", kNames[c]);
    const auto [lowest, highest] = MidPointLimits();
    if (value < lowest || value > highest)
        return Format("ERROR: A mid-point of %s lies from %d to %d.", m_data.shortName.c_str(),
                      lowest, highest);
    // Works on copies, so that a refusal further down leaves the stored range and count as they
    // were.
    int from = toEnd ? m_from[i] : value;
    int to = toEnd ? value : m_to[i];
    // The end just typed wins: with a range of 26 - 29, a from of 35 gives 35 - 35.
    if (from > to)
    {
        if (toEnd)
            from = to;
        else
            to = from;
    }
    int n = 0;
    // Whole bins are counted even when the typed ends lie inside them. With lower bound 20 and
    // width 3, a range of 27 - 30 covers bins 2 and 3, that is all days from 26 up to 32.
    for (int b = RangeBin(from); b >= 0 && b <= RangeBin(to); ++b)
        n += BinCount(b);
    if (n == 0)
        return Format("ERROR: The mid-point range %d - %d holds no observations of the %s class's "
                      "wind directions.",
                      from, to, kNames[c]);
    m_from[i] = from;
    m_to[i] = to;
    m_obs[i] = n;
    return std::string();
}

std::string PercentileClasses::CalculateAverages()
{
    if (!AnyDirection())
    {
        // Stays off until the next RecomputeClasses, which a change of direction brings about.
        m_indexesEnabled = false;
        return "ERROR: At least one wind direction must be selected!";
    }
    m_averages = {};
    m_kbdi = {};
    // The shown order of the averages against the histogram's.
    static const WendoDirectionBins::Average kSource[AverageCount] = {
        WendoDirectionBins::FM1,   WendoDirectionBins::FM10, WendoDirectionBins::FM100,
        WendoDirectionBins::Herb,  WendoDirectionBins::Wood, WendoDirectionBins::Wind,
        WendoDirectionBins::FM1000};
    for (int c = 0; c < ClassCount; ++c)
    {
        const auto i = static_cast<std::size_t>(c);
        const int first = RangeBin(m_from[i]);
        if (m_obs[i] <= 0 || first < 0)
            continue;
        std::array<double, AverageCount> sums{};
        double kbdi = 0.0;
        for (int b = first; b <= RangeBin(m_to[i]); ++b)
            for (int d = 0; d < DirectionCount; ++d)
            {
                if (!m_directions[static_cast<std::size_t>(d)])
                    continue;
                const WendoDirectionBins& bins = m_data.directions[static_cast<std::size_t>(d)];
                const int n = bins.DaysIn(b);
                // Multiplying a bin's mean by its days restores the sum, so large bins weigh more.
                // Two days averaging 8 and six averaging 4 give (16 + 24) / 8 = 5, not 6.
                for (int a = 0; a < AverageCount; ++a)
                    sums[static_cast<std::size_t>(a)] += n * bins.AverageOf(kSource[a], b);
                kbdi += n * bins.AverageOf(WendoDirectionBins::KBDI, b);
            }
        for (int a = 0; a < AverageCount; ++a)
            m_averages[i][static_cast<std::size_t>(a)] =
                sums[static_cast<std::size_t>(a)] / m_obs[i];
        m_kbdi[i] = kbdi / m_obs[i];
    }
    return std::string();
}

double PercentileClasses::AverageOf(int c, int a) const
{
    return m_averages[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)];
}

void PercentileClasses::SetAverage(int c, int a, double value)
{
    // Typed values replace the calculated average and are what CalculateIndexes reads, until the
    // averages are next calculated or reset.
    if (c >= 0 && c < ClassCount && a >= 0 && a < AverageCount && HasObservations(c))
        m_averages[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)] = value;
}

void PercentileClasses::CalculateIndexes(Vornex& library)
{
    static const short kFactors[ClassCount] = {15, 10, 5, 0};
    for (int c = 0; c < ClassCount; ++c)
    {
        if (!HasObservations(c))
        {
            // Clears the class so that results of an earlier selection do not linger beside an
            // empty range.
            ClearResults(c);
            continue;
        }
        const auto& avg = m_averages[static_cast<std::size_t>(c)];
        // The moistures must be set before iCalcIndexes is called for the same class, as the
        // library keeps them between the two calls. The argument order differs from the enum, with
        // 1000-hour and woody before herbaceous.
        library.iSetMoistures(avg[FM1], avg[FM10], avg[FM100], avg[FM1000], avg[Wood], avg[Herb], 0,
                              static_cast<short>(std::trunc(m_kbdi[static_cast<std::size_t>(c)])),
                              kFactors[c], kFactors[c], 3, 0);
        double ros = 0.0, erc = 0.0, flame = 0.0;
        int sc = 0, intensity = 0, bi = 0;
        // Wind is cut to a whole number, so 7.9 is passed as 7. Of the six outputs only SC and ERC
        // are kept, ERC after rounding half up.
        library.iCalcIndexes(static_cast<short>(std::trunc(avg[Wind])),
                             static_cast<short>(m_data.station.slopeCls), &ros, &sc, &erc, &flame,
                             &intensity, &bi);
        m_sc[static_cast<std::size_t>(c)] = sc;
        m_erc[static_cast<std::size_t>(c)] = static_cast<int>(RoundHalfUp(erc));
    }
}

std::string PercentileClasses::FormatReport(const ClimWorkingSet& ws) const
{
    const WendoStation& st = m_data.station;
    std::string out = "Corvath Percentile Weather Report for WENDO\n\n";
    out += Format(" Station: %s: %s   Variable: %s\n", Padded(ws.key, 6, false).c_str(),
                  Padded(st.name, 20, true).c_str(), m_data.shortName.c_str());
    out += Format(" Model: %s\n         Data Years: %d - %d\n", st.ModelText().c_str(),
                  ws.startYear, ws.endYear);
    out += Format("         Date Range: %s %d - %s %d\n", ws.startMonth.c_str(), ws.startDay,
                  ws.endMonth.c_str(), ws.endDay);
    out += "Wind Directions: ";
    // Printing starts with N, although its index is the last. The names are stored in enum order
    // and looked up by direction, so only this array decides the sequence.
    static const int kOrder[] = {N, NE, E, SE, S, SW, W, NW};
    static const char* const kNames[] = {"NE", "E", "SE", "S", "SW", "W", "NW", "N"};
    bool any = false;
    for (int d : kOrder)
        if (m_directions[static_cast<std::size_t>(d)])
        {
            out += any ? ", " : "";
            out += kNames[d];
            any = true;
        }
    out += "\n\n";
    out += "Percentiles, Probabilities, and Mid-Points\n";
    out += "    Variable/Component Range       Low       Mod       High      Ext\n";
    out += Format("            Percentile Range     0 - %2d    %s %2d    %s %2d    %s - 100\n",
                  m_low, m_moderateLabel.c_str(), m_moderate, m_highLabel.c_str(), m_high,
                  m_extremeLabel.c_str());
    out += Format("       Climatol. Probability        %2d        %2d        %2d        %2d\n",
                  m_percent[0], m_percent[1], m_percent[2], m_percent[3]);
    // A class without observations has no range: its cell is blank.
    std::string mid =
        Format("          Mid-Point %s   ", Padded(m_data.shortName, 6, false).c_str());
    for (int c = 0; c < ClassCount; ++c)
    {
        const auto i = static_cast<std::size_t>(c);
        mid += "  " +
               (HasObservations(c) ? Format("%3d - %3d", m_from[i], m_to[i]) : std::string(9, ' '));
    }
    // Blank cells at the end of the row are cut off. The title always has visible text, so the
    // search finds a character and the row is never erased whole.
    mid.erase(mid.find_last_not_of(' ') + 1);
    out += mid + "\n";
    out += Format("            Num Observations    %6d    %6d    %6d    %6d\n", m_obs[0], m_obs[1],
                  m_obs[2], m_obs[3]);
    // A row of the four classes, each cell ten characters wide and blank for a class without
    // observations.
    auto row = [this](const std::string& title, auto cell)
    {
        std::string line = title;
        for (int c = 0; c < ClassCount; ++c)
            line += HasObservations(c) ? cell(static_cast<std::size_t>(c)) : std::string(10, ' ');
        line.erase(line.find_last_not_of(' ') + 1);
        return line + "\n";
    };
    out += row("     Calculated Spread Comp.",
               [this](std::size_t c) { return Format("       %3d", m_sc[c]); });
    out += row("              Calculated ERC",
               [this](std::size_t c) { return Format("       %3d", m_erc[c]); });
    out += "\n";
    out += "Fuel Moistures\n";
    for (int a = 0; a < AverageCount; ++a)
    {
        // The first cell follows its title after four blanks, the others after three.
        out += row(std::string(kClassAverageNames[a]) + " ", [this, a](std::size_t c)
                   { return Format("   %7.2f", m_averages[c][static_cast<std::size_t>(a)]); });
    }
    out += "\n";
    out += Format(
        " %ld Weather Records Used, %ld Days With Wind (%.2f%%)\n", m_data.weatherDays, m_windDays,
        m_data.weatherDays > 0 ? static_cast<double>(m_windDays) / m_data.weatherDays * 100.0
                               : 0.0);
    return out;
}

std::string PercentileRunDescription(CDatabase& db, int varID)
{
    std::string description = "Percentile Weather: ";
    // A database may lack this table, and preparing the query would then fail, so the bare prefix
    // is returned first.
    if (!db.TableExists("cvrClimateOptions"))
        return description;
    CStatement s = db.Prepare("SELECT [Variable Name] FROM [cvrClimateOptions] WHERE [VarID] = ?1");
    s.Bind(1, static_cast<std::int64_t>(varID));
    if (s.Step())
        description += Text(s.get(), 0);
    return description;
}

} // namespace reports
