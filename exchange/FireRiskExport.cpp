/*
 * Builds the fire risk export: time series, percentiles and wind tables in one text, with a wind
 * rose on request. RunFireRiskExport runs the climatology with one-day periods and passes the
 * finished analysis to WriteFireRiskExport. That function first adds the winds of the working
 * set's stations into one FireRiskWinds, because the text and the rose turn its counts into
 * percentages. The ERC and moisture figures come from the analysis's period bins instead. The text
 * goes to a temporary report file, which is then opened in a window.
 */
#include "exchange/FireRiskExport.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/SqlColumns.h"
#include "engine/TempReport.h"
#include "engine/WindCodes.h"
#include "graphs/Winds.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace firerisk
{
namespace
{

using reports::Format;

// Marks a missing value in the series and records below. It has to be found with std::isnan, since
// NaN is unequal even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Day of the year (1 = 1 January) on the year's own calendar; a day beyond its month's end is
// read as the month's last day.
int DayOfYear(int year, int month, int day)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is brought into 1 to 12 before it serves as an index into the two tables.
    month = std::clamp(month, 1, 12);
    const bool leap = IsLeapYear(year);
    const int monthLength = length[month - 1] + (leap && month == 2 ? 1 : 0);
    day = std::clamp(day, 1, monthLength);
    // The leap day is added only after February: 1 March is 59 + 1 = 60 in 2019 and 61 in 2020. 29
    // February 2019 was already clamped to the 28th and gives 59.
    return before[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

// The calendar days of the month/day window in a year, both ends included; a window that wraps
// over the year's end takes 1 January to its end and its start to 31 December.
long WindowDays(int year, const FireRiskSettings& s)
{
    const int first = DayOfYear(year, s.startMonth, s.startDay);
    const int last = DayOfYear(year, s.endMonth, s.endDay);
    const int yearLength = IsLeapYear(year) ? 366 : 365;
    if (first <= last)
        return last - first + 1;
    // A window from 1 November to 31 March in 2019 has first 305 and last 90, so it counts 90 +
    // (365 - 305 + 1) = 151 days.
    return last + (yearLength - first + 1);
}

bool InWindow(int month, int day, const FireRiskSettings& s)
{
    // Month times 100 plus day keeps calendar order without regard to leap years. For a window
    // from 1 November (1101) to 31 March (331), 15 January is 115 and lies inside because it is at
    // or before the end.
    const int start = s.startMonth * 100 + s.startDay;
    const int end = s.endMonth * 100 + s.endDay;
    const int md = month * 100 + day;
    return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
}

// The time-of-day window: equal times take every hour; a start after the end runs over
// midnight.
bool InHours(int hour, int minute, const FireRiskSettings& s)
{
    const int sh = s.startHour, sm = s.startMinute, eh = s.endHour, em = s.endMinute;
    // Without this test, equal times would let through a single minute of the day instead of the
    // whole day.
    if (sh == eh && sm == em)
        return true;
    const int at = hour * 60 + minute;
    const int start = sh * 60 + sm;
    const int end = eh * 60 + em;
    // From 22:00 (1320) to 06:00 (360), 23:30 is 1410 and passes the first test, 05:00 is 300 and
    // passes the second. The minute of the end time itself is included.
    if (start > end)
        return at >= start || at <= end;
    return at >= start && at <= end;
}

// Adds one wind of a record: calm at or below the calm limit, else by speed and direction.
void AddWind(FireRiskWinds& w, int month, long speed, int sector, int column, bool noDirection,
             int calmLimit)
{
    // A negative speed is no wind and enters no count. The month must be 1 to 12, as it indexes
    // the monthly tables below.
    if (speed < 0)
        return;
    if (speed <= calmLimit || noDirection)
    {
        // A calm has no direction, so it counts in the totals of both the direction table and the
        // rose, but in no cell of either.
        ++w.total;
        ++w.calm;
        ++w.roseObservations;
        ++w.monthlyCalm[static_cast<std::size_t>(month - 1)];
        return;
    }
    // The table and the rose are filled separately because a wind may have a column without a
    // sector or the reverse. total grows here and for calms alone, so the cells and the calms
    // together make up 100 percent; roseObservations does the same for the rose. A wind with
    // neither direction is left out of both.
    if (column >= 0 && column < kDirections)
    {
        const int cls = SpeedClass(speed);
        ++w.overall[cls][column];
        ++w.monthly[static_cast<std::size_t>(month - 1)][cls][column];
        ++w.total;
    }
    if (sector >= 0 && sector < winds::kSectors)
    {
        w.rose[sector][winds::RoseClass(speed) - 1] += 1.0;
        ++w.roseObservations;
    }
}

double MeanOf(const CPeriodBin* bin, int yearIndex, bool& has)
{
    double mean = 0.0;
    // A null bin or a year without a mean leaves has false, and the 0 returned is then no value:
    // callers must look at has first.
    has = bin && bin->YearMean(yearIndex, mean);
    return mean;
}

// Fills the missing days of a series (NaN) linearly between the days that have values, and
// with the nearest value before the first and (unless keepTail) after the last.
void FillGaps(std::vector<double>& v, bool truncate, bool keepTail)
{
    const int n = static_cast<int>(v.size());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (!std::isnan(v[i]))
        {
            if (first < 0)
                first = i;
            last = i;
        }
    // A series without a single value stays NaN throughout, and the caller must deal with that.
    if (first < 0)
        return;
    for (int i = 0; i < first; ++i)
        v[i] = v[first];
    if (!keepTail)
        for (int i = last + 1; i < n; ++i)
            v[i] = v[last];
    // a is the last day with a value so far, and the days between it and the next value i are
    // filled once i is reached.
    int a = first;
    for (int i = first + 1; i <= last; ++i)
    {
        if (std::isnan(v[i]))
            continue;
        const int k = i - a - 1;
        for (int j = 1; j <= k; ++j)
        {
            // With 10 on day 3 and 16 on day 6, k is 2 and days 4 and 5 become 12 and 14. With
            // truncate, the day between 10 and 13 becomes 11 instead of 11.5.
            const double value = v[a] + j * (v[i] - v[a]) / (k + 1);
            v[a + j] = truncate ? std::trunc(value) : value;
        }
        a = i;
    }
}

} // namespace

int SpeedClass(long speed)
{
    // Classes are 5 wide, with the lower bound included: speeds 0 to 4 give class 0, 5 to 9 give
    // class 1. The last class also takes the speeds above its width.
    return static_cast<int>(std::clamp(speed / 5, 0L, static_cast<long>(kSpeedClasses - 1)));
}

void AccumulateFireRiskWinds(CDatabase& db, const std::string& stationID, const FireRiskSettings& s,
                             FireRiskWinds& w)
{
    // The function runs once per station on the same tally, so days are station days: two stations
    // with a 30-day window in a single year make 60 possible days. They count whether or not the
    // station has records.
    for (int year = s.startYear; year <= s.endYear; ++year)
        w.possibleDays += WindowDays(year, s);

    // The order by date is needed: the repeated-time test and the day count below compare a record
    // only with the one accepted before it.
    CStatement q =
        db.Prepare("SELECT [ObsDate],[WS],[WDir],[CORCT2],[GustDir],[GustSpd] FROM [WXObs] WHERE "
                   "[StationID] = ?1 AND [ObsDate] >= ?2 AND [ObsDate] < ?3 ORDER BY [ObsDate]");
    q.Bind(1, filters::StationKey(stationID));
    q.Bind(2, sqlcol::YearStartText(s.startYear));
    q.Bind(3, sqlcol::YearEndText(s.endYear));
    sqlite3_stmt* r = q.get();
    // Type 0 takes ten-minute winds, 1 takes gusts and 2 takes both, so with 2 one record can add
    // two winds to the tally.
    const bool tenMinute = s.windType == 0 || s.windType == 2;
    const bool gusts = s.windType == 1 || s.windType == 2;
    // Minus infinity lets the first record pass the repeated-time test whatever its date.
    double previous = -std::numeric_limits<double>::infinity();
    int lastYear = -1, lastDay = -1;
    while (q.Step())
    {
        const std::optional<COleDateTime> date = sqlcol::OptDate(r, 0);
        if (!date)
            continue;
        const int year = date->GetYear();
        const int month = date->GetMonth();
        const int day = date->GetDay();
        if (year < s.startYear || year > s.endYear || !InWindow(month, day, s))
            continue;
        if (!InHours(date->GetHour(), date->GetMinute(), s))
            continue;
        // A repeated date-time (an hourly and a daily record at one time) counts once.
        if (date->m_dt <= previous + 1.0 / 86400.0 / 2.0)
            continue;
        // Dates are in days, so the margin above is half a second, enough to absorb rounding
        // between equal times. previous moves on only for an accepted record, so the first of
        // several at one time is the one that counts.
        previous = date->m_dt;
        const int doy = DayOfYear366(year, month, day);
        if (year != lastYear || doy != lastDay)
        {
            // A day counts at its first accepted record, before the speeds are looked at, so a day
            // whose records hold no wind still has data here.
            ++w.daysWithData;
            lastYear = year;
            lastDay = doy;
        }

        const std::optional<long> speed = sqlcol::OptLong(r, 1);
        const std::optional<long> code = sqlcol::OptLong(r, 2);
        const std::optional<long> azimuth = sqlcol::OptLong(r, 3);
        const std::optional<long> gustDir = sqlcol::OptLong(r, 4);
        const std::optional<long> gustSpeed = sqlcol::OptLong(r, 5);

        // The direction of an azimuth, else of the record's code; a code of 0 is a calm.
        const auto direction =
            [&](const std::optional<long>& degrees, int& sector, int& column, bool& none)
        {
            none = false;
            if (degrees && winds::IsUsableAzimuth(static_cast<double>(*degrees)))
            {
                sector = winds::SectorOfAzimuth(static_cast<double>(*degrees));
                // The table's columns count from 0, one below the direction code.
                column = winds::DirectionCode(static_cast<int>(*degrees)) - 1;
                return true;
            }
            // The code is the record's WDir for gusts as well, so a gust without a usable GustDir
            // takes the direction of the ten-minute wind.
            if (!code)
                return false;
            if (*code == 0)
            {
                none = true;
                return true;
            }
            sector = winds::SectorOfCode(*code);
            column = winds::ColumnOfCode(*code);
            return true;
        };

        if (tenMinute && speed)
        {
            // The answer of direction is not needed: when it finds nothing, sector and column stay
            // -1 and none stays false, and AddWind then counts the wind only if its speed makes it
            // a calm.
            int sector = -1, column = -1;
            bool none = false;
            direction(azimuth, sector, column, none);
            // A speed above the calm limit with direction code 0 is passed as having no direction
            // and so counted as a calm. At or below the limit, AddWind reaches the same result
            // from the speed alone.
            AddWind(w, month, *speed, sector, column, none && *speed > s.calmLimit, s.calmLimit);
        }
        if (gusts && gustSpeed)
        {
            // Starts again from -1, so nothing found for the ten-minute wind carries over to the
            // gust.
            int sector = -1, column = -1;
            bool none = false;
            direction(gustDir, sector, column, none);
            AddWind(w, month, *gustSpeed, sector, column, none && *gustSpeed > s.calmLimit,
                    s.calmLimit);
        }
    }
}

// Orders by ERC alone, lowest first. A NaN would compare equal to everything and upset the sort;
// CollectPercentileRecords makes a record only where an ERC mean exists.
int CompareErcRecords(const PercentileRecord& a, const PercentileRecord& b)
{
    if (a.Erc() > b.Erc())
        return 1;
    if (a.Erc() < b.Erc())
        return -1;
    return 0;
}

// Makes 100 rows from the highest ERC (row 0) to the lowest (row 99), with the mean moistures of
// the records around each row's place. Without records the rows keep their initial values.
std::vector<PercentileRecord> PercentileTable(std::vector<PercentileRecord> records)
{
    std::vector<PercentileRecord> rows(100);
    const int n = static_cast<int>(records.size());
    if (n == 0)
        return rows;
    // Records of equal ERC keep the order they came in, so the same input gives the same groups
    // and the same means.
    std::stable_sort(records.begin(), records.end(),
                     [](const PercentileRecord& a, const PercentileRecord& b)
                     { return CompareErcRecords(a, b) < 0; });
    // step is the share of records per row and w its whole part. 250 records give 2.5 and 2; fewer
    // than 100 give w = 0, and several rows can then fall on one record.
    const double step = n / 100.0;
    const int w = static_cast<int>(step);
    std::vector<bool> claimed(static_cast<std::size_t>(n), false);
    for (int k = 0; k < 100; ++k)
    {
        // With 250 records, row 0 takes index 249, row 1 takes 246 (246.5 cut down) and row 99
        // takes index 1.
        const int i = std::clamp(static_cast<int>(n - k * step - 1), 0, n - 1);
        PercentileRecord& row = rows[static_cast<std::size_t>(k)];
        row.values[0] = records[i].Erc();
        if (k > 0 && row.Erc() == rows[k - 1].Erc())
        {
            // Rows of equal ERC share one set of means. The records of that ERC were claimed by
            // the first such row, so a second search would find other ones.
            row = rows[k - 1];
            continue;
        }
        std::array<double, 8> sum{};
        std::array<int, 8> count{};
        const auto claim = [&](int j)
        {
            // A record counts towards one row at most, and an index beyond either end is passed
            // over, which lets the loops below run without bounds of their own.
            if (j < 0 || j >= n || claimed[j])
                return;
            claimed[j] = true;
            // Each moisture has its own count, so a record that lacks one of them still adds the
            // others.
            for (int v = 1; v < 8; ++v)
                if (!std::isnan(records[j].values[v]))
                {
                    sum[v] += records[j].values[v];
                    ++count[v];
                }
        };
        // Picks up records between this row and the one above. With 250 records, row 0 claims 249
        // and 248, and row 1 at index 246 finds 247 still free. Row 0 has nothing above it.
        if (k > 0)
            for (int j = i; j <= i + w - 1; ++j)
                claim(j);
        for (int j = i; j >= i - w + 1; --j)
            claim(j);
        // Goes on down through records of the same ERC, so ties are not split between rows. With w
        // = 0 the loop above claims nothing, and this one starts at the row's own record.
        for (int j = w == 0 ? i : i - w; j >= 0 && records[j].Erc() == row.Erc(); --j)
            claim(j);
        for (int v = 1; v < 8; ++v)
            // A row that found nothing left to claim keeps the values of its own record.
            row.values[v] = count[v] > 0 ? sum[v] / count[v] : records[i].values[v];
    }
    return rows;
}

// Turns the ERC bins into daily series: the average and deviation over the years, the last year as
// the current one, and a series for each year that has data.
TimeSeries BuildTimeSeries(const CClimAnalysis& a)
{
    TimeSeries t;
    const int n = a.GetPeriodCount();
    const int firstYear = a.GetFirstYear();
    const int lastYear = a.GetLastYear();
    // Held at 0 when the last year lies before the first, as a negative count could not size the
    // vectors.
    const int yearCount = std::max(lastYear - firstYear + 1, 0);
    const int ercId = kVariableIds[0];

    std::vector<double> average(n, kNaN), stdDev(n, kNaN), current(n, kNaN);
    std::vector<std::vector<double>> yearly(yearCount, std::vector<double>(n, kNaN));
    for (int p = 0; p < n; ++p)
    {
        const CPeriodBin* bin = a.GetBin(ercId, p);
        if (bin && bin->GetCount() > 0)
        {
            average[p] = bin->GetMean();
            stdDev[p] = bin->GetStdDev();
        }
        for (int y = 0; y < yearCount; ++y)
        {
            bool has = false;
            const double mean = MeanOf(bin, y, has);
            // Yearly means drop their fraction, so 41.9 is kept as 41; the average over the years
            // keeps it.
            if (has)
                yearly[y][p] = std::trunc(mean);
        }
        // Copied before the gaps are filled, because the current year is filled by another rule
        // than the yearly series.
        if (yearCount > 0)
            current[p] = yearly[yearCount - 1][p];
    }
    FillGaps(average, false, false);
    FillGaps(stdDev, false, false);
    // The tail is kept missing: days after the last year's latest value are not invented, and the
    // export prints them as -9999.
    FillGaps(current, true, true);
    for (int y = 0; y < yearCount; ++y)
    {
        const bool any = std::any_of(yearly[y].begin(), yearly[y].end(),
                                     [](double v) { return !std::isnan(v); });
        // A year without any value is left out of years and yearly alike, so the two keep matching
        // indexes.
        if (!any)
            continue;
        FillGaps(yearly[y], true, false);
        t.years.push_back(firstYear + y);
        std::vector<int> values(n);
        // The conversion to int needs a number: the year has at least one value and its tail is
        // filled too, so no NaN is left here.
        for (int p = 0; p < n; ++p)
            values[p] = static_cast<int>(yearly[y][p]);
        t.yearly.push_back(std::move(values));
    }
    t.average.resize(n);
    t.stdDev.resize(n);
    t.current.resize(n);
    t.dates.resize(n);
    for (int p = 0; p < n; ++p)
    {
        // After filling, a NaN can remain only when the whole series is empty, and the day is then
        // given as 0.
        t.average[p] = std::isnan(average[p]) ? 0.0 : average[p];
        t.stdDev[p] = std::isnan(stdDev[p]) ? 0.0 : stdDev[p];
        t.current[p] = std::isnan(current[p]) ? TimeSeries::kMissing : static_cast<int>(current[p]);
        const PeriodSpan& span = a.Periods()[p];
        // The dates carry the last year for each period, since a row holds that calendar day for
        // several years side by side.
        t.dates[p] = Format("%02d/%02d/%04d", span.month, span.startDay, lastYear);
    }
    return t;
}

// Gives one record for each period and year with an ERC mean. A year missing from a bin adds
// nothing, so the number of records can be below periods times years.
std::vector<PercentileRecord> CollectPercentileRecords(const CClimAnalysis& a)
{
    std::vector<PercentileRecord> records;
    const int n = a.GetPeriodCount();
    const int yearCount = std::max(a.GetLastYear() - a.GetFirstYear() + 1, 0);
    for (int p = 0; p < n; ++p)
    {
        const CPeriodBin* erc = a.GetBin(kVariableIds[0], p);
        if (!erc)
            continue;
        for (int y = 0; y < yearCount; ++y)
        {
            bool has = false;
            const double value = MeanOf(erc, y, has);
            if (!has)
                continue;
            PercentileRecord record;
            record.values[0] = value;
            for (std::size_t v = 1; v < kVariableIds.size(); ++v)
            {
                const double moisture = MeanOf(a.GetBin(kVariableIds[v], p), y, has);
                // has is used again for each moisture; the ERC value is already in the record. A
                // missing moisture becomes NaN, which PercentileTable leaves out of its means.
                record.values[v] = has ? moisture : kNaN;
            }
            records.push_back(record);
        }
    }
    return records;
}

// Lays out the whole export from finished figures and reads no observations itself; w must already
// hold the winds of all stations.
std::string FireRiskExportText(const CClimAnalysis& a, const FireRiskSettings& s,
                               const FireRiskWinds& w, const std::string& printedOn, int runId,
                               const std::string& header)
{
    std::string out = "Corvath Fire Risk Export for Mosslea\n";
    out += Format("   printed on: %s  (from run # %d)\n", printedOn.c_str(), runId);
    out += Format("   using database: %s\n",
                  a.Database() ? a.Database()->GetDatabaseName().c_str() : "");
    out += "\n";
    out += header;
    out += Format("Calm Wind Threshold: %d   Start Time %02d:%02d End Time %02d:%02d\n",
                  s.calmLimit, s.startHour, s.startMinute, s.endHour, s.endMinute);
    out += "Wind Type: ";
    out += s.windType == 1   ? "Wind Gusts\n"
           : s.windType == 2 ? "Ten Minute Average Winds AND Wind Gusts\n"
                             : "Ten Minute Average Winds\n";
    out += "\n";

    // Time series.
    const TimeSeries t = BuildTimeSeries(a);
    const int n = static_cast<int>(t.average.size());
    out += "Time Series Data\n";
    // The second number counts the years that have data, not the span of years, and so matches the
    // yearly columns at the end of each row.
    out += Format("%d %d ERC_AVG ERC_STDDEV ERC_CURR\n", n, static_cast<int>(t.years.size()));
    for (int p = 0; p < n; ++p)
    {
        if (t.current[p] == TimeSeries::kMissing)
            out += Format("%.1f \t%.1f\t-9999\t%s", t.average[p], t.stdDev[p], t.dates[p].c_str());
        else
            out += Format("%.1f \t%.1f \t%d\t%s", t.average[p], t.stdDev[p], t.current[p],
                          t.dates[p].c_str());
        // One column per year, in the order of t.years; days without a value were filled, so the
        // rows are equally long.
        for (const auto& year : t.yearly)
            out += Format("\t%d", year[p]);
        out += "\n";
    }

    // Percentiles, lowest first.
    const std::vector<PercentileRecord> rows = PercentileTable(CollectPercentileRecords(a));
    out +=
        "Percentiles\n ERC       \tFM1       \tFM10       \tFM100       \tFM1000       \tHERB    "
        "   \tWOODY       \tX1000\n";
    // Row 0 of the table holds the highest ERC, so the rows are written backwards. The values
    // stand in the order of kVariableIds.
    for (int k = 99; k >= 0; --k)
    {
        const auto& v = rows[k].values;
        out += Format("%6.1f   \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f\n", v[0],
                      v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }

    // Winds.
    const char* heading = "speed\t  45\t  90\t 135\t 180\t 225\t 270\t 315\t 360\n";
    // Writes the counts as percentages of total, which includes the calms: 5 winds of 200 give
    // 2.50. The cells therefore add up to 100 less the calm share printed after the table. A total
    // of 0 gives zeros instead of a division by zero.
    const auto table = [&](const FireRiskWinds::Table& cells, long total)
    {
        std::string text = heading;
        for (int c = 0; c < kSpeedClasses; ++c)
        {
            // A row is labelled with the upper end of its speed class: class 0 is 5.00, class 2
            // (speeds 10 to 14) is 15.00.
            text += Format("%.2f", 5.0 * (c + 1));
            for (int d = 0; d < kDirections; ++d)
                text += Format("\t%4.2f", total > 0 ? 100.0 * cells[c][d] / total : 0.0);
            text += "\n";
        }
        return text;
    };
    out += "Wind Speed vs Dir\n6 8\n";
    out += table(w.overall, w.total);
    out += Format("%.2f\n", w.total > 0 ? 100.0 * w.calm / w.total : 0.0);
    if (s.monthlySummaries)
        for (int m = 0; m < 12; ++m)
        {
            // No monthly total is kept while counting, so it is summed from the month's calms and
            // cells, the same parts that make up w.total for the year.
            long total = w.monthlyCalm[m];
            for (const auto& row : w.monthly[m])
                for (long cell : row)
                    total += cell;
            out += Format("%s:\n", kMonthNames[m]);
            out += table(w.monthly[m], total);
            out += Format("%.2f\n", total > 0 ? 100.0 * w.monthlyCalm[m] / total : 0.0);
        }
    return out;
}

winds::WindRoseData FireRiskRose(const FireRiskWinds& w, const FireRiskSettings& s,
                                 const std::string& stationText, const std::string& key)
{
    winds::WindRoseData rose;
    // Shares are taken of the observations with calms included, so the sectors add up to less than
    // 100 when there were calms.
    for (int sector = 0; sector < winds::kSectors; ++sector)
        for (int c = 0; c < winds::kRoseSpeedClasses; ++c)
            rose.percent[sector][c] =
                w.roseObservations > 0 ? 100.0 * w.rose[sector][c] / w.roseObservations : 0.0;
    // Has to follow the loop above, since it sums the percentages just set.
    rose.maxSectorPercent = rose.LargestSectorSum();
    rose.observations = w.roseObservations;
    rose.days = w.possibleDays;
    // A day is complete here once it has one accepted record, however many of its hours are
    // missing.
    rose.completeDays = w.daysWithData;
    rose.windsText = winds::WindsText(s.windType);
    rose.stationText = stationText;
    rose.filterText = Format("Annual filter dates:  %d/%d  thru  %d/%d", s.startMonth, s.startDay,
                             s.endMonth, s.endDay);
    rose.yearsText = Format("Data years:  %d - %d", s.startYear, s.endYear);
    rose.hoursText =
        Format("Hours: %02d%02d-%02d%02d", s.startHour, s.startMinute, s.endHour, s.endMinute);
    rose.title = key + " - Wind Rose";
    return rose;
}

// Returns the path of the written file, or an empty string when there is no database, a read fails
// or the file cannot be written; the last two also show a message.
std::string WriteFireRiskExport(CClimAnalysis& a, const FireRiskSettings& s)
{
    CDatabase* db = a.Database();
    if (!db)
        return std::string();
    const ClimWorkingSet& ws = a.WorkingSet();
    const std::string key = TrimRight(ws.key);
    FireRiskWinds w;
    std::string header;
    std::string stationText;
    try
    {
        // The busy cursor ends with the try block, also when an exception leaves it, so it is gone
        // before the warning appears.
        platform::BusyCursor busy;
        // The stations share one tally, so the tables describe the whole working set and not a
        // station at a time.
        for (const std::string& station : winds::WorkingSetStations(*db, ws))
            AccumulateFireRiskWinds(*db, station, s, w);
        header = ReportHeaderText(*db, a.WorkingSetRow());
        stationText = winds::StationText(*db, ws);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return std::string();
    }
    const std::string printedOn =
        platform::FormatTime(platform::Get().Now(), "%m/%d/%Y   at  %I:%M:%S %p");
    const std::string text =
        FireRiskExportText(a, s, w, printedOn, reports::CurrentRunId(), header);

    std::filesystem::path path;
    // A result other than 0 is the error code. The path is filled in by the call and is used in
    // the message as well.
    if (const int error = WriteTempReportFile(a.DatabaseFolder(), text, path))
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: Could not write the report file " + path.string() + ".", error, path.string()));
        return std::string();
    }
    reports::OpenReportWindow(path, key + " - Mosslea Fire Risk Export (unsaved)");
    // Without observations there is no rose to draw, even when it was asked for; the report window
    // opens either way.
    if (s.windRose && w.roseObservations > 0)
        winds::OpenWindRose(FireRiskRose(w, s, stationText, key));
    return path.string();
}

int RunFireRiskExport(CDatabase& db, CCorvathSet& workingSet, const FireRiskSettings& settings,
                      Vornex* library, std::string* path)
{
    // The run takes one-day periods in memory only (the export's header names the period length
    // of the run): the stored working set keeps the analyst's length.
    int result = kClimDatabaseError;
    {
        // The run below is given workingSet, not this object, so this one has to live as long as
        // the one-day setting is needed. Declared before the analysis, it is destroyed after it,
        // once the export is written.
        CRunWorkingSet oneDay(workingSet);
        oneDay.OneDayPeriods();
        CClimAnalysis analysis(&db);
        analysis.SetVornex(library);
        // The export uses no fires, only ERC, moistures and winds, so reading them would be wasted
        // work.
        analysis.m_bReadFires = false;
        result =
            analysis.Run(std::vector<int>(kVariableIds.begin(), kVariableIds.end()), workingSet);
        if (result == kClimDone)
        {
            // A failed write leaves the result at kClimDone and shows only as an empty path. When
            // the run itself does not finish, the caller's path is left untouched.
            const std::string written = WriteFireRiskExport(analysis, settings);
            if (path)
                *path = written;
        }
    }
    return result;
}

} // namespace firerisk
