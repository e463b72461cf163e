/*
 * Bins the wind observations of a working set by hour period, direction sector, speed class and
 * calendar day, and turns the counts into two text reports and a set of wind roses. RunWindsReport
 * drives the work: ReadWinds turns database rows into WindRecord values and feeds them to
 * WindsTally::Add, and the report functions and RoseOf then only read the finished tally. Add
 * fills two separate sets of counts, one per period for roses and frequency tables, one per day
 * for the speed-versus-direction table. Records must reach Add in date order, because station days
 * are counted by noticing a change of date.
 */
#include "graphs/Winds.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/SqlColumns.h"
#include "engine/TempReport.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <utility>

namespace winds
{
namespace
{

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a stack buffer first and goes to the heap only when the text needs 512 bytes or
// more with its terminator. vsnprintf returns the full length even when it cuts the text, and that
// length sizes the second attempt.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    // One byte more than the text, because vsnprintf also writes a terminator; the resize below
    // drops it again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started anew before a second
    // pass.
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Month lengths of the 1993 calendar, on which the analysis periods are cut.
constexpr int kMonthLength1993[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int MonthLength(int month)
{
    // The shift by 12 and the modulo let a neighbouring month be asked for across the year's end:
    // 0 gives December and 13 gives January.
    return kMonthLength1993[(month - 1 + 12) % 12];
}

int ClampDay(int month, int day)
{
    // Pulls a day into its month: day 0 becomes 1, and 29 or 30 February becomes 28.
    return std::clamp(day, 1, MonthLength(month));
}

// This array and the next four are indexed by hour period 0 to 5, so their order must follow the
// hour / 4 that WindsTally::Add computes. The combined period 6 has no entry; code that uses them
// handles it separately.
const char* const kPeriodHeadings[kHourPeriods] = {
    "Hourly Period: 0000 - 0300 hours", "Hourly Period: 0400 - 0700 hours",
    "Hourly Period: 0800 - 1100 hours", "Hourly Period: 1200 - 1500 hours (and daily observations)",
    "Hourly Period: 1600 - 1900 hours", "Hourly Period: 2000 - 2300 hours"};
const char* const kCombinedHours[kHourPeriods] = {"0-3, ",   "4-7, ",   "8-11, ",
                                                  "12-15, ", "16-19, ", "20-23"};
const char* const kRoseHours[kHourPeriods] = {"0-3,", "4-7,", "8-11,", "12-15,", "16-19,", "20-23"};
const char* const kHoursTexts[kHourPeriods] = {"Hours: 0000-0300", "Hours: 0400-0700",
                                               "Hours: 0800-1100", "Hours: 1200-1500 + daily obs.",
                                               "Hours: 1600-1900", "Hours: 2000-2300"};
const char* const kTitleHours[kHourPeriods] = {"0000-0300", "0400-0700", "0800-1100",
                                               "1200-1500", "1600-1900", "2000-2300"};
// Indexed by rose class. Each label ends at the lower bound of the next class, so a speed of 4
// counts under 4-8 and not under 1-4. The entry for class 0 is empty because calms get a line of
// their own below the table.
const char* const kRowLabels[kRoseClasses] = {"",          "  1-4    ", "  4-8    ", "  8-13   ",
                                              " 13-19   ", " 19-25   ", " 25-32   ", " 32-39   ",
                                              " 39-47   ", " 47 +    "};
// In row order: direction code minus 1 for the eight directions, then kCalmRow and kTotalRow.
const char* const kTableRowLabels[kTableRows] = {" NE", "  E", " SE", "  S", " SW",
                                                 "  W", " NW", "  N", "CLM", "TOT"};

std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string Trim(std::string text)
{
    text = TrimRight(std::move(text));
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// n must not be negative, since the cast would turn it into a huge length.
std::string Repeat(char c, int n)
{
    return std::string(static_cast<std::size_t>(n), c);
}

std::string Heading(const WindsReportText& text, const char* title)
{
    std::string out = Format("%s - %s\n\n", text.description.c_str(), title);
    out += Format("   printed on: %s  (from run # %d)\n", text.printedOn.c_str(), text.runId);
    out += Format("   using database: %s\n", text.databaseName.c_str());
    out += "\n";
    out += text.header;
    return out;
}

// Cuts the fraction off rather than rounding, so 2 of 3 gives 66. An empty whole gives 0 instead
// of a division by zero, and the result is capped at 100.
long Percent(long part, long whole)
{
    if (whole <= 0)
        return 0;
    return std::min(100L, static_cast<long>(100.0 * part / whole));
}

std::string DaysLine(const WindsTally& tally)
{
    return Format("%ld days (%ld w/ complete wind dirs - %ld%%)\n", tally.Days(),
                  tally.CompleteDays(), Percent(tally.CompleteDays(), tally.Days()));
}

std::string WindTypeLine(int windType)
{
    switch (windType)
    {
    case kGusts:
        return "\nWind type: Gusts\n";
    case kBoth:
        return "\nWind type: Both\n";
    default:
        return "\nWind type: 10-minute average\n";
    }
}

const char* WindTypeWord(int windType)
{
    switch (windType)
    {
    case kGusts:
        return "Gusts";
    case kBoth:
        return "Both";
    default:
        return "Average";
    }
}

// A date as stored ("YYYY-MM-DD HH:MM:SS", or another form the date type reads).
bool ReadDate(sqlite3_stmt* s, int column, int& year, int& month, int& day, int& hour)
{
    // Thirteen bytes reach just past the hour in "YYYY-MM-DD HH", which is as much as the report
    // needs. Minutes and seconds are not looked at.
    if (sqlite3_column_type(s, column) == SQLITE_TEXT && sqlite3_column_bytes(s, column) >= 13)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (digit(t[0]) && digit(t[1]) && digit(t[2]) && digit(t[3]) && t[4] == '-' &&
            digit(t[5]) && digit(t[6]) && t[7] == '-' && digit(t[8]) && digit(t[9]) &&
            (t[10] == ' ' || t[10] == 'T') && digit(t[11]) && digit(t[12]))
        {
            year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
            month = (t[5] - '0') * 10 + (t[6] - '0');
            day = (t[8] - '0') * 10 + (t[9] - '0');
            hour = (t[11] - '0') * 10 + (t[12] - '0');
            // Text of the right shape but with an impossible date or hour is rejected here and
            // does not go on to the general reader below.
            return DayOfYear366(year, month, day) > 0 && hour < 24;
        }
    }
    // Values in other forms, including those not stored as text, go through the slower general
    // date conversion.
    const std::optional<COleDateTime> date = sqlcol::OptDate(s, column);
    if (!date)
        return false;
    year = date->GetYear();
    month = date->GetMonth();
    day = date->GetDay();
    hour = date->GetHour();
    return true;
}

} // namespace

// The limits are tested from the bottom up, so each test needs only its upper bound: 8 fails the
// test against 7, passes the one against 12 and gets class 3. Zero and negative speeds give the
// calm class 0.
int RoseClass(long speed)
{
    if (speed < 1)
        return 0;
    if (speed <= 3)
        return 1;
    if (speed <= 7)
        return 2;
    if (speed <= 12)
        return 3;
    if (speed <= 18)
        return 4;
    if (speed <= 24)
        return 5;
    if (speed <= 31)
        return 6;
    if (speed <= 38)
        return 7;
    if (speed <= 46)
        return 8;
    return 9;
}

// Coarser than RoseClass: calm and 1-3 mph share class 0, and everything from 25 mph up shares
// class 5. A speed of 5 is therefore table class 1 but rose class 2, and the two numbers must not
// be mixed.
int TableClass(long speed)
{
    if (speed <= 3)
        return 0;
    if (speed <= 7)
        return 1;
    if (speed <= 12)
        return 2;
    if (speed <= 18)
        return 3;
    if (speed <= 24)
        return 4;
    return 5;
}

bool WindsOptions::AllPeriods() const
{
    return std::all_of(periods.begin(), periods.end(), [](bool on) { return on; });
}

// ---- binning ----------------------------------------------------------------------------------

WindsTally::WindsTally(const WindsOptions& options)
    : m_options(options), m_rose(kRosePeriods * kSectors * kRoseClasses, 0),
      m_sectorCount(kRosePeriods * kSectors, 0), m_sectorSpeed(kRosePeriods * kSectors, 0.0),
      m_table(kCalendarDays * kTableRows * kTableClasses, 0),
      m_tableTotal(kCalendarDays * kTableRows, 0), m_tableSpeed(kCalendarDays * kTableRows, 0.0)
{
}

// Keeps one open day per station, so the interleaved stations of a SIG do not close each other's
// days. A date that differs from the station's open one starts a new day; if a date came back
// later it would be counted twice, which is why records must be sorted by date.
void WindsTally::CountDay(const WindRecord& r, bool complete)
{
    if (r.station < 0)
        return;
    // The list grows on demand to the highest station index seen; slots without a record keep day
    // -1 and are ignored by CompleteDays.
    if (static_cast<std::size_t>(r.station) >= m_current.size())
        m_current.resize(static_cast<std::size_t>(r.station) + 1);
    StationDay& current = m_current[static_cast<std::size_t>(r.station)];
    const int day = DayOfYear366(r.year, r.month, r.day);
    if (current.year != r.year || current.day != day)
    {
        // Only here is it certain that the previous day has no more records, so its completeness
        // is settled now. A fresh slot with day -1 has no previous day to close.
        if (current.day >= 0 && current.complete)
            ++m_completeDays;
        current = StationDay{r.year, day, true};
        ++m_days;
    }
    // One record with wind but no direction spoils the whole day; nothing sets the flag back until
    // the next day opens.
    if (!complete)
        current.complete = false;
}

long WindsTally::Days() const
{
    return m_days;
}

// Adds the day still open at each station to the closed ones, because no later record arrives to
// close the last day. It can be called at any time without changing the tally.
long WindsTally::CompleteDays() const
{
    long open = 0;
    for (const StationDay& d : m_current)
        if (d.day >= 0 && d.complete)
            ++open;
    return m_completeDays + open;
}

// Station days times hourly records, whatever hour periods were chosen: 10 days give 240, or 480
// with both wind types. With a single period chosen, one record an hour can thus reach only 4 of
// 24, printed as 16%.
long WindsTally::PossibleObservations() const
{
    return m_days * (m_options.windType == kBoth ? 48 : 24);
}

// Counts one wind, ten-minute or gust, in the day table and in the rose. The two are independent:
// a row of -1 keeps it out of the table and a missing sector keeps it out of the rose, so their
// observation totals can differ.
void WindsTally::Pass(int period, int day, long speed, int sector, int tableRow, bool tablePart)
{
    // The table: calm in its own row; otherwise the row of the direction.
    if (tablePart && tableRow >= 0 && day >= 0 && day < kCalendarDays)
    {
        const int cls = speed <= 0 ? 0 : TableClass(speed);
        const long sum = speed <= 0 ? 0 : speed;
        // Each wind goes into its own row and the total row together, so the total row never has
        // to be summed up later. The observation counter after the loop rises only once.
        for (int row : {tableRow, kTotalRow})
        {
            ++m_table[(day * kTableRows + row) * kTableClasses + cls];
            ++m_tableTotal[day * kTableRows + row];
            m_tableSpeed[day * kTableRows + row] += static_cast<double>(sum);
        }
        ++m_tableObservations;
    }
    // The rose: a calm has no direction and counts in the north sector's calm class.
    const int cls = RoseClass(speed);
    if (sector < 0 && cls == 0)
        sector = 0;
    // A wind of 1 mph or more without a sector cannot be placed on the rose and is left out of its
    // observation count too, so it does not affect the percentages.
    if (sector < 0)
        return;
    // The combined period is filled alongside the hour period, so it holds just the chosen hours,
    // as Add has already turned the others away.
    for (int p : {period, kCombined})
    {
        ++m_rose[Index(p, sector) * kRoseClasses + cls];
        ++m_sectorCount[Index(p, sector)];
        m_sectorSpeed[Index(p, sector)] += static_cast<double>(speed);
        ++m_observations[p];
    }
}

// Sorts one record into the tally. The ten-minute speed must be present even when only gusts are
// reported, since a record without it is dropped at once and does not count towards the station
// days.
void WindsTally::Add(const WindRecord& r)
{
    if (!r.speed)
        return;
    const long speed = *r.speed;
    // DayOfYear366 counts from 1 while the table is indexed from 0; a result below 0 here means an
    // impossible date.
    const int day = DayOfYear366(r.year, r.month, r.day) - 1;
    if (day < 0)
        return;

    // The ten-minute wind's direction: its azimuth, else its code.
    int sector = -1;
    if (r.azimuth && IsUsableAzimuth(static_cast<double>(*r.azimuth)))
        sector = SectorOfAzimuth(static_cast<double>(*r.azimuth));
    else if (r.code)
        sector = SectorOfCode(*r.code);
    // Done before the period filter, so days and their completeness are judged on all hours, not
    // just the chosen ones. Only the ten-minute wind decides completeness; a missing gust
    // direction does not matter, and a calm needs no direction.
    CountDay(r, speed <= 0 || sector >= 0);

    // Four hours to a period: hour 13 gives period 3, hours 12 to 15.
    const int period = r.hour / 4;
    if (period < 0 || period >= kHourPeriods || !m_options.periods[period])
        return;

    if (m_options.windType == kTenMinute || m_options.windType == kBoth)
    {
        // A record without azimuth and code has no direction to report.
        if (r.azimuth || r.code)
        {
            // The table row comes from the 8-point code alone, while the rose sector prefers the
            // azimuth. A 10 mph wind with a usable azimuth but no code is therefore counted in the
            // rose and keeps row -1, which leaves it out of the table.
            int row = -1;
            if (speed <= 0)
                row = kCalmRow;
            else if (r.code)
            {
                const long code = *r.code;
                if (IsDirectionCode(code))
                    row = static_cast<int>(code) - 1;
                else if (code == 9 && speed >= 4)
                    row = kCalmRow;
            }
            Pass(period, day, speed, sector, row, true);
        }
    }
    // Not an else branch: with both types chosen, one record can count twice, once per wind.
    // PossibleObservations allows for this with 48 a day.
    if (m_options.windType == kGusts || m_options.windType == kBoth)
    {
        // A gust needs both its values. Unlike the ten-minute wind it has no code to fall back on,
        // so its sector and its table row both come from the degrees in gustDir.
        if (r.gustDir && r.gustSpeed)
        {
            const long gust = *r.gustSpeed;
            const int gustSector = SectorOfAzimuth(static_cast<double>(*r.gustDir));
            if (gustSector >= 0)
            {
                const int row =
                    gust <= 0 ? kCalmRow : DirectionCode(static_cast<int>(*r.gustDir)) - 1;
                Pass(period, day, gust, gustSector, row, true);
            }
        }
    }
}

// ---- analysis periods ---------------------------------------------------------------------

int AnalysisPeriod::FirstIndex() const
{
    // The fixed leap year puts the period on the 366-day calendar of the tally, where 1 March has
    // index 60.
    return DayOfYear366(2000, month, startDay) - 1;
}

int AnalysisPeriod::LastIndex() const
{
    // The index of the last day itself, so loops over a period must include it.
    return DayOfYear366(2000, month, endDay) - 1;
}

// Walks through the window month by month, keeping the next candidate period in current and
// storing it once its end is settled. With a length of 10, January gives 1-10, 11-20 and 21-31,
// and February gives 1-10, 11-20 and 21-28.
std::vector<AnalysisPeriod> AnalysisPeriods(int startMonth, int startDay, int endMonth, int endDay,
                                            int length)
{
    std::vector<AnalysisPeriod> periods;
    startMonth = std::clamp(startMonth, 1, 12);
    endMonth = std::clamp(endMonth, 1, 12);
    startDay = ClampDay(startMonth, startDay);
    endDay = ClampDay(endMonth, endDay);
    // A length of 0 or less would keep the walk from moving forward.
    length = std::max(length, 1);

    AnalysisPeriod current{startMonth, startDay,
                           std::min(startDay + length - 1, MonthLength(startMonth))};
    // A year and a bit is the most a window can hold; the bound only guards the loop.
    for (int guard = 0; guard < 800; ++guard)
    {
        const int last = MonthLength(current.month);
        // The period holding the end day is stored whole, so it may run past the window: with a
        // length of 10 and an end on 15 January, the last period is 11-20. If the end day lies
        // before the start day in the same month, this first matches a year later, which makes the
        // window wrap.
        if (current.month == endMonth && endDay >= current.startDay && endDay <= current.endDay)
        {
            periods.push_back(current);
            break;
        }
        const int x = current.endDay + length; // day of the month after the next window
        if (x <= last)
        {
            periods.push_back(current);
            current = {current.month, current.endDay + 1, std::min(current.endDay + length, last)};
            continue;
        }
        // The next window would cross the month's end.
        const bool restOwnPeriod = x - last <= length / 2;
        // An end day inside current was handled above, so this finds one in the rest of the month.
        // Both branches below cover that rest, and the walk can stop after them. It is worked out
        // before endDay changes.
        const bool endInMonth = current.month == endMonth && endDay >= current.startDay;
        if (restOwnPeriod)
        {
            periods.push_back(current);
            if (current.endDay < last)
                periods.push_back({current.month, current.endDay + 1, last});
        }
        else
        {
            current.endDay = last;
            periods.push_back(current);
        }
        if (endInMonth)
            break;
        // December is followed by January, which carries a wrapping window over the year's end.
        const int next = current.month % 12 + 1;
        current = {next, 1, std::min(length, MonthLength(next))};
    }
    return periods;
}

// ---- reports ------------------------------------------------------------------------------

std::string FrequencyTableReport(const WindsTally& tally, const WindsReportText& text)
{
    const WindsOptions& o = tally.Options();
    std::string out = Heading(text, "Frequency Table");
    for (int p = 0; p < kRosePeriods; ++p)
    {
        if (p < kHourPeriods && !o.split)
            continue;
        // Written before the check of the period, so a period that was not chosen still leaves its
        // blank lines in a split report.
        out += "\n\n";
        if (p < kHourPeriods && !o.periods[p])
            continue;
        if (p < kHourPeriods)
            out += Repeat(' ', 26) + kPeriodHeadings[p] + "\n\n";
        else if (o.AllPeriods())
            out += Repeat(' ', 29) + "Total of all hourly periods\n\n";
        else
        {
            out += Repeat(' ', 26) + "Combined Hours: ";
            for (int k = 0; k < kHourPeriods; ++k)
                if (o.periods[k])
                    out += kCombinedHours[k];
            out += "\n\n";
        }
        const long observations = tally.Observations(p);
        if (observations == 0)
        {
            // Without an observation there is nothing to take percentages of: every cell would
            // read 0.0 and the calm row 100.0 although no hour was calm.
            out += "  No observations used: no record of these hours had a wind speed with a "
                   "direction.\n";
            out += WindTypeLine(o.windType);
            if (p < kHourPeriods)
                out += "\n0 observation records used\n";
            continue;
        }
        out += "  MPH      ____________________________________ Direction "
               "_______________________________\n";
        out += " Range     N    NNE  NE   ENE  E    ESE  SE   SSE  S    SSW  SW   WSW  W    WNW  "
               "NW   NNW  Total\n";
        std::array<float, kSectors> columns{};
        // Starts at class 1, since calms are not shown by direction. With 40 observations, 3 in
        // one cell print as 7.5.
        for (int c = 1; c < kRoseClasses; ++c)
        {
            out += kRowLabels[c];
            float rowSum = 0.0f;
            for (int s = 0; s < kSectors; ++s)
            {
                const float pct =
                    static_cast<float>(tally.RoseCount(p, s, c)) / observations * 100.0f;
                out += Format("%5.1f", static_cast<double>(pct));
                // The sums are built from the unrounded shares, so a printed total can differ
                // slightly from the sum of the printed cells.
                rowSum += pct;
                columns[static_cast<std::size_t>(s)] += pct;
            }
            out += Format(" %5.1f\n", static_cast<double>(rowSum));
        }
        out += "\nTotal (%)";
        float total = 0.0f;
        for (float c : columns)
        {
            out += Format("%5.1f", static_cast<double>(c));
            total += c;
        }
        out += Format(" %5.1f\n", static_cast<double>(total));
        // The calm share is what the other classes leave over: with 4 calms in 40 observations the
        // table adds up to 90.0 and this line shows 10.0.
        out += "\nCalm (<1) " + Repeat(' ', 5 * kSectors) +
               Format("%5.1f\n", static_cast<double>(100.0f - total));
        out += "\nAve Speed";
        double speedSum = 0.0;
        for (int s = 0; s < kSectors; ++s)
        {
            // The count includes the calms placed in the sector, which pull its average down:
            // three winds of 8 mph and one calm in the north sector give 24 / 4 = 6.0.
            const long count = tally.SectorCount(p, s);
            out += Format("%5.1f", count > 0 ? tally.SectorSpeed(p, s) / count : 0.0);
            speedSum += tally.SectorSpeed(p, s);
        }
        // The overall average is taken over all observations of the block, not as a mean of the
        // sector averages, so busy sectors weigh more.
        out += Format(" %5.1f\n (MPH)\n", speedSum / observations);
        out += WindTypeLine(o.windType);
        if (p < kHourPeriods)
            out += Format("\n%ld observation records used\n", observations);
    }
    out += Format("\n%ld total observations used out of a possible %ld (%ld%%)\n",
                  tally.Observations(kCombined), tally.PossibleObservations(),
                  Percent(tally.Observations(kCombined), tally.PossibleObservations()));
    out += DaysLine(tally);
    return out;
}

// Adds up the daily counts over each analysis period, so the cutting of periods can change without
// reading the records again.
std::string SpeedDirectionReport(const WindsTally& tally, const WindsReportText& text)
{
    std::string out = Heading(text, "Wind Speed vs. Direction Report");
    const auto periods =
        AnalysisPeriods(MonthFromName(text.startMonth), text.startDay, MonthFromName(text.endMonth),
                        text.endDay, text.periodLength);
    for (const AnalysisPeriod& period : periods)
    {
        out += Format("%d-Day Period Beginning %d/%d\n", text.periodLength, period.month,
                      period.startDay);
        out += Repeat(' ', 43) +
               Format("Wind Speed(%s), MPH\n", WindTypeWord(tally.Options().windType));
        out += "          0 - 3        4 - 7        8 - 12      13 - 18      19 - 24       >24    "
               "      TOTAL     AVG\n";
        out +=
            "Dir      N   PCT      N   PCT      N   PCT      N   PCT      N   PCT      N   PCT   "
            "   N   PCT   SPEED\n";
        out += Repeat('-', 102) + "\n";

        // The extra last column holds the row total, which lets the print loop below treat it like
        // any speed class.
        std::array<std::array<long, kTableClasses + 1>, kTableRows> counts{};
        std::array<double, kTableRows> speeds{};
        for (int d = period.FirstIndex(); d <= period.LastIndex(); ++d)
            for (int row = 0; row < kTableRows; ++row)
            {
                for (int c = 0; c < kTableClasses; ++c)
                    counts[row][c] += tally.TableCount(d, row, c);
                counts[row][kTableClasses] += tally.TableTotal(d, row);
                speeds[row] += tally.TableSpeed(d, row);
            }
        // The total row's own total is the base of every percentage in the table, so the last cell
        // of that row reads 100.0 when there are observations.
        const long grand = counts[kTotalRow][kTableClasses];
        for (int row = 0; row < kTableRows; ++row)
        {
            out += kTableRowLabels[row];
            for (int c = 0; c <= kTableClasses; ++c)
            {
                const long n = counts[row][c];
                if (n == 0)
                    out += Repeat(' ', 13);
                else
                    out += Format("   %4ld %5.1f", n, grand > 0 ? 100.0 * n / grand : 0.0);
            }
            const long rowTotal = counts[row][kTableClasses];
            if (rowTotal > 0)
                out += Format("  %5.1f\n", speeds[row] / rowTotal);
            else
                out += "\n";
            if (row == kCalmRow)
                out += Repeat('-', 101) + "\n";
        }
        out += "\n";
    }
    out += Format("\n%ld observations used out of a possible %ld (%ld%%)\n",
                  tally.TableObservations(), tally.PossibleObservations(),
                  Percent(tally.TableObservations(), tally.PossibleObservations()));
    out += DaysLine(tally);
    return out;
}

// ---- roses --------------------------------------------------------------------------------

std::vector<int> RosePeriods(const WindsOptions& options)
{
    std::vector<int> out;
    if (options.split)
        for (int p = 0; p < kHourPeriods; ++p)
            if (options.periods[p])
                out.push_back(p);
    out.push_back(kCombined);
    return out;
}

std::string RoseTitle(const WindsOptions& options, int period, const std::string& key)
{
    if (period < kHourPeriods)
        return Format("%s - Wind Rose - %s hrs", key.c_str(), kTitleHours[period]);
    if (options.AllPeriods())
        return key + " - Wind Rose - All hours combined";
    return key + " - Wind Rose - Combined hourly periods";
}

// Collects everything the rose shows except its title, which RunWindsReport sets afterwards.
WindRoseData RoseOf(const WindsTally& tally, int period, const WindsReportText& text)
{
    WindRoseData rose;
    const long observations = tally.Observations(period);
    for (int s = 0; s < kSectors; ++s)
        for (int c = 1; c < kRoseClasses; ++c)
            rose.percent[s][c - 1] =
                observations > 0 ? 100.0 * tally.RoseCount(period, s, c) / observations : 0.0;
    rose.observations = observations;
    rose.days = tally.Days();
    rose.completeDays = tally.CompleteDays();
    // Needs the percentages above, so it must come after the loop.
    rose.maxSectorPercent = rose.LargestSectorSum();
    rose.stationText = text.stationText;
    rose.yearsText = Format("Data years:  %d - %d", text.startYear, text.endYear);
    rose.filterText = Format("Annual filter dates:  %s %d  thru  %s %d", text.startMonth.c_str(),
                             text.startDay, text.endMonth.c_str(), text.endDay);
    const WindsOptions& o = tally.Options();
    if (period < kHourPeriods)
        rose.hoursText = kHoursTexts[period];
    else if (o.AllPeriods())
        rose.hoursText = "All hours combined";
    else
    {
        rose.hoursText = "Hrs: ";
        for (int k = 0; k < kHourPeriods; ++k)
            if (o.periods[k])
                rose.hoursText += kRoseHours[k];
    }
    rose.windsText = WindsText(o.windType);
    return rose;
}

// ---- reading --------------------------------------------------------------------------------

std::vector<std::string> WorkingSetStations(CDatabase& db, const ClimWorkingSet& ws)
{
    std::vector<std::string> stations;
    if (!ws.IsSIG())
    {
        stations.push_back(ws.StationID());
        return stations;
    }
    CStatement s = db.Prepare(
        "SELECT [StationID] FROM [cvrSIGCatalog] WHERE RTRIM([SIG]) = ?1 ORDER BY rowid");
    s.Bind(1, filters::SigKey(ws.SIGName()));
    // Blanks are trimmed on both sides because ReadWinds compares these IDs with trimmed ones from
    // the observations.
    while (s.Step())
        stations.push_back(Trim(sqlcol::Text(s.get(), 0)));
    return stations;
}

std::string StationText(CDatabase& db, const ClimWorkingSet& ws)
{
    CStatement name =
        db.Prepare("SELECT [StationID],[Name] FROM [WxStation] WHERE [StationID] = ?1");
    const auto lookup = [&](const std::string& id, std::string& outId, std::string& outName)
    {
        // The statement is used again for each station, and SQLite takes new bindings only after a
        // reset.
        name.Reset();
        name.Bind(1, filters::StationKey(id));
        if (!name.Step())
            return false;
        outId = TrimRight(sqlcol::Text(name.get(), 0));
        outName = TrimRight(sqlcol::Text(name.get(), 1));
        return true;
    };
    std::string id, stationName;
    if (!ws.IsSIG())
    {
        if (lookup(ws.StationID(), id, stationName) && !id.empty())
            return "Station: " + id + " " + stationName;
        return "Station: " + TrimRight(ws.key);
    }
    std::string text = "Stations: ";
    bool first = true;
    for (const std::string& member : WorkingSetStations(db, ws))
    {
        // Members without a station row are left out. The separator depends on first, not on the
        // position in the list, so a missing first member leaves no stray comma.
        if (!lookup(member, id, stationName))
            continue;
        text += (first ? "" : ", ") + id + "-" + stationName;
        first = false;
    }
    return text;
}

WindsTally ReadWinds(CDatabase& db, const ClimWorkingSet& ws,
                     const std::vector<std::string>& stations, const WindsOptions& options)
{
    WindsTally tally(options);
    // No stations means no records, and the result is a valid tally with all counts at zero.
    if (stations.empty())
        return tally;
    const int startMonth = MonthFromName(ws.startMonth);
    const int endMonth = MonthFromName(ws.endMonth);
    // Month and day become one comparable number: 1 November is 1101 and 28 February is 228. When
    // the start is the larger, the window spans the year's end, and a day fits if it lies after
    // the start or before the end.
    const int start = startMonth * 100 + ws.startDay;
    const int end = endMonth * 100 + ws.endDay;
    const auto inWindow = [&](int month, int day)
    {
        const int md = month * 100 + day;
        return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
    };

    std::string sql = "SELECT [StationID],[ObsDate],[WS],[WDir],[CORCT2],[GustDir],[GustSpd] FROM "
                      "[WXObs] WHERE [ObsDate] >= ?1 AND [ObsDate] < ?2 AND [StationID] IN (";
    for (std::size_t i = 0; i < stations.size(); ++i)
        sql += (i ? ",?" : "?") + std::to_string(i + 3);
    // The tally relies on this order to count each station day once.
    sql += ") ORDER BY [ObsDate]";
    CStatement s = db.Prepare(sql);
    s.Bind(1, sqlcol::YearStartText(ws.startYear));
    s.Bind(2, sqlcol::YearEndText(ws.endYear));
    for (std::size_t i = 0; i < stations.size(); ++i)
        s.Bind(static_cast<int>(i + 3), filters::StationKey(stations[i]));

    sqlite3_stmt* r = s.get();
    std::string lastStation; // as stored
    int lastIndex = -1;
    WindRecord record;
    while (s.Step())
    {
        if (!ReadDate(r, 1, record.year, record.month, record.day, record.hour))
            continue;
        // The SQL bounds work on the date as stored, while the years here come from the date as
        // read, so the range is checked again. The annual window is applied only here.
        if (record.year < ws.startYear || record.year > ws.endYear ||
            !inWindow(record.month, record.day))
            continue;
        // The station's index in the list (rows of one station tend to come together).
        const char* id = reinterpret_cast<const char*>(sqlite3_column_text(r, 0));
        const std::string_view station = id ? std::string_view(id) : std::string_view();
        // The list is searched only when the ID changes. lastStation must be a copy, since the
        // text SQLite hands out is no longer valid after the next step.
        if (lastIndex < 0 || station != lastStation)
        {
            lastStation = std::string(station);
            const auto found = std::find(stations.begin(), stations.end(), Trim(lastStation));
            // A row whose trimmed ID equals no list entry is still counted, under index 0.
            lastIndex = found == stations.end() ? 0 : static_cast<int>(found - stations.begin());
        }
        // The record is reused, but each field is set again for every row, so no value carries
        // over from the row before.
        record.station = lastIndex;
        record.speed = sqlcol::OptLong(r, 2);
        record.code = sqlcol::OptLong(r, 3);
        record.azimuth = sqlcol::OptLong(r, 4);
        record.gustDir = sqlcol::OptLong(r, 5);
        record.gustSpeed = sqlcol::OptLong(r, 6);
        tally.Add(record);
    }
    return tally;
}

// ---- the run --------------------------------------------------------------------------------

bool RunWindsReport(CDatabase& db, CCorvathSet* row, const ClimWorkingSet& ws,
                    const WindsOptions& options, const std::string& description, WindsRun* run)
{
    const std::string key = TrimRight(ws.key);
    WindsReportText text;
    // Files and windows are titled with the key; the description is used only in the heading of
    // the reports.
    text.description = description.size() < 2 ? key : description;
    text.printedOn = platform::FormatTime(platform::Get().Now(), "%m/%d/%Y   at  %I:%M:%S %p");
    text.runId = reports::CurrentRunId();
    text.databaseName = db.GetDatabaseName();
    text.periodLength = std::max(ParsePeriodLength(ws.periodLength), 1);
    text.startMonth = ws.startMonth;
    text.startDay = ws.startDay;
    text.endMonth = ws.endMonth;
    text.endDay = ws.endDay;
    text.startYear = ws.startYear;
    text.endYear = ws.endYear;

    // Optional because the tally has no default constructor and has to outlive the try block.
    std::optional<WindsTally> tally;
    try
    {
        platform::BusyCursor busy;
        const std::vector<std::string> stations = WorkingSetStations(db, ws);
        // Only a SIG can come back empty; a single station always yields a list of one.
        if (ws.IsSIG() && stations.empty())
        {
            platform::Get().Message(
                "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n");
            return false;
        }
        tally.emplace(ReadWinds(db, ws, stations, options));
        text.header = ReportHeaderText(db, row);
        text.stationText = StationText(db, ws);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return false;
    }

    // Both files are written and closed before any window opens.
    const std::filesystem::path folder = db.GetPath().parent_path();
    WindsRun local;
    // Lets the code below record its results without asking whether the caller wants them. An
    // error before this point leaves the caller's run untouched.
    WindsRun& out = run ? *run : local;
    const auto write = [&](const std::string& content) -> std::filesystem::path
    {
        std::filesystem::path path;
        // A non-zero result is an error code. The empty path returned after the message tells the
        // caller that writing failed.
        if (const int error = WriteTempReportFile(folder, content, path))
        {
            platform::ShowError(platform::WriteFailureText(
                "Error: Could not write the report file " + path.string() + ".", error,
                path.string()));
            return {};
        }
        return path;
    };
    out.speedDirectionFile = write(SpeedDirectionReport(*tally, text));
    if (out.speedDirectionFile.empty())
        return false;
    out.frequencyFile = write(FrequencyTableReport(*tally, text));
    if (out.frequencyFile.empty())
    {
        // A failed run should not leave one report of the pair behind. The path stays in out, so
        // its contents mean something only when the function returns true.
        platform::RemoveUnlessInUse(out.speedDirectionFile);
        return false;
    }

    for (int period : RosePeriods(options))
    {
        WindRoseData rose = RoseOf(*tally, period, text);
        rose.title = RoseTitle(options, period, key);
        OpenWindRose(rose);
        // Moved only after the rose is opened, since the move may leave it empty. Roses are
        // appended to those the caller's run already holds.
        out.roses.push_back(std::move(rose));
    }
    reports::OpenReportWindow(out.speedDirectionFile, key + " - Wind Speed vs Wind Direction");
    reports::OpenReportWindow(out.frequencyFile, key + " - Wind Frequency Table");
    return true;
}

} // namespace winds
