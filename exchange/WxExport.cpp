#include "exchange/WxExport.h"

#include "db/DayRain.h"
#include "db/HourlyRain.h"

#include "db/Database.h"
#include "db/WxSet.h"
#include "exchange/FwRecord.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace wxexport
{

const std::array<const char*, kFieldCount> kFieldCaptions = {
    "Sta.  ",  "Date      ", "Time ",  "Type",  "SOW",   "Temp",   "RH ",     "PcpAmt", "PcpDur",
    "W Spd",   "W Dir",      "W Azi",  "MaxTmp", "MinTmp", "MaxRH", "MinRH", "Sea",    "MC10  ",
    "GrHrb",   "GrShrb",     "WetFlag", "SolRad", "G Spd", "G Dir", "HrlyPcp", "SR_SOW", "SR_WF"};

namespace
{
std::string Printf(const char* format, long value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}
std::string PrintfReal(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string IntField(CWxSet& s, const long& field, const char* format, const char* blank)
{
    return s.IsFieldNull(&field) ? std::string(blank) : Printf(format, field);
}
std::string RealField(CWxSet& s, const float& field, const char* format, const char* blank)
{
    return s.IsFieldNull(&field) ? std::string(blank)
                                 : PrintfReal(format, static_cast<double>(field));
}

std::string DateField(CWxSet& s, int option)
{
    static const char* const kBlank[] = {"          ", "        ", "        ", "     ", "    "};
    const int o = option >= 0 && option <= 4 ? option : 0;
    if (s.IsFieldNull(&s.m_ObsDate) || !s.m_ObsDate.IsValid())
        return kBlank[o];
    const COleDateTime& t = s.m_ObsDate;
    char buf[32];
    switch (o)
    {
    case 1:
        std::snprintf(buf, sizeof buf, "%02d%02d%4d", t.GetMonth(), t.GetDay(), t.GetYear());
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%4d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay());
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%02d/%02d", t.GetMonth(), t.GetDay());
        break;
    case 4:
        std::snprintf(buf, sizeof buf, "%02d%02d", t.GetMonth(), t.GetDay());
        break;
    default:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%4d", t.GetMonth(), t.GetDay(), t.GetYear());
        break;
    }
    return buf;
}

std::string TimeField(CWxSet& s, int option)
{
    if (s.IsFieldNull(&s.m_ObsDate) || !s.m_ObsDate.IsValid())
        return option == 1 ? "    " : "     ";
    char buf[32];
    std::snprintf(buf, sizeof buf, option == 1 ? "%02d%02d" : "%02d:%02d", s.m_ObsDate.GetHour(),
                  s.m_ObsDate.GetMinute());
    return buf;
}

// An amount ("%5.2f"); one with thousandths (a trace that the hundredths would show as 0.00
// among them) keeps them, so that it reads back as the rain it is.
std::string AmountField(CWxSet& s, const float& field, const char* blank)
{
    if (s.IsFieldNull(&field))
        return blank;
    const double amount = static_cast<double>(field);
    if (!std::isfinite(amount))
        return blank;
    const long thousandths = std::lround(amount * 1000.0);
    if (thousandths % 10 != 0)
        return PrintfReal("%5.3f", static_cast<double>(thousandths) / 1000.0);
    return PrintfReal("%5.2f", amount);
}

std::string FieldText(CWxSet& s, int index, const DelimitedOptions& o, bool hourlyBlank)
{
    switch (index)
    {
    case 0:
        return fwrecord::StationColumns(s.m_StationID);
    case 1: return DateField(s, o.dateFormat);
    case 2: return TimeField(s, o.timeFormat);
    case 3:
        if (s.IsFieldNull(&s.m_ObsType))
            return " ";
        return s.m_ObsType.empty() ? std::string() : s.m_ObsType.substr(0, 1);
    case 4: return IntField(s, s.m_SOW, "%1ld", " ");
    case 5: return IntField(s, s.m_Temp, "%3ld", "   ");
    case 6: return IntField(s, s.m_RH, "%3ld", "   ");
    case 7:
        return AmountField(s, s.m_PPTAMT, "     ");
    case 8: return IntField(s, s.m_PPTDUR, "%2ld", "  ");
    case 9: return IntField(s, s.m_WS, "%3ld", "   ");
    case 10: return IntField(s, s.m_WDir, "%ld", " ");
    case 11: return IntField(s, s.m_CORCT2, "%3ld", "   ");
    case 12: return IntField(s, s.m_TmpMax, "%3ld", "   ");
    case 13: return IntField(s, s.m_TmpMin, "%3ld", "   ");
    case 14: return IntField(s, s.m_RHMax, "%3ld", "   ");
    case 15: return IntField(s, s.m_RHMin, "%3ld", "   ");
    case 16: return IntField(s, s.m_Season, "%1ld", " ");
    case 17: return RealField(s, s.m_OMC10, "%6.2f", "      ");
    case 18: return IntField(s, s.m_GreenHerb, "%3ld", "    ");
    case 19: return IntField(s, s.m_GreenShrub, "%3ld", "    ");
    case 20: return IntField(s, s.m_WetFlag, "%1ld", "       ");
    case 21: return IntField(s, s.m_SolarRadiation, "%6ld", "      ");
    case 22: return IntField(s, s.m_GustSpd, "%3ld", "     ");
    case 23: return IntField(s, s.m_GustDir, "%3ld", "     ");
    case 24:
        return hourlyBlank ? std::string("      ") : AmountField(s, s.m_HourlyPrecip, "      ");
    case 25: return IntField(s, s.m_SR_SOW, "%1ld", "      ");
    case 26: return IntField(s, s.m_SR_WetFlag, "%1ld", "      ");
    default: return {};
    }
}

// The amount field of an FW9/FW13 hourly record ("R") is a rain gauge's running total, from
// which a reader counts each hour's rain back as the rise from the total before it; that of a
// daily record ("O") is the rain of its 24 hours, of which a reader takes for its hour the rest
// once the 23 hours before it are known. The records written give back the rain stored:
// - Each line's form is tried on the readers' own count (hourlyrain::RainFromTotals, fed the
//   lines as written so far) and taken only when the count gives the row's stored hourly rain
//   back (to the thousandth the field holds), or leaves it unknown where it is not known. A form
//   that would give an hour a rain it did not have is never written.
// - The total of an hour is the gauge's own reading where that gives the hour's rain back, else
//   the total before it plus the hour's rain, summed unrounded from 1.000 in so that rounding to
//   the thousandth does not build up over a season; where a reading below 0.020 in would leave
//   no fall at hand for an unknown hour after it, the station's readings near 0 are written only
//   where the count's own total does not give the hour back.
// - An hour whose rain is not known goes out, in this order of choice, with a total that leaves
//   it unknown and keeps the gauge's reading stored (a station's first total; a fall of the total
//   after absent or blank hours, which the reader takes for a reset that hides their rain), or
//   blank, as the table holds it where it has neither rain nor reading. A blank line is counted
//   over by the next total: where the table does not count that hour as covered by the next
//   reading (dayrain::Derive: its gauge reading is stored, the rise that follows was refused, or
//   the next hour's rain is its own amount), the next line that would count over it falls
//   instead, and its own hour comes back unknown too; else the days that hold the unknown hour
//   would come back known. The falls start from the count's own total (0.020 in below it), which
//   keeps it above 0.
// - An hour's own amount (no gauge reading stored) after hours absent from the table is its hour's
//   rain only: a rise over the absent hours would make their rain known (and dry). It goes out as
//   a fall of the total (its hour comes back unknown, and so do the days that hold it: the format
//   has no amount of an hour of its own), or blank where no fall is at hand.
// - A station's observation-hour row among its hours ("O") goes out as a daily record with its
//   24-hour amount when the count of that amount gives its hour's rain back; else as an hourly
//   record with the running total, so that neither its hour nor the days around it are lost.
// - The field holds 5 digits of thousandths (99.999 in): a gauge's own readings are written up
//   to 50 in; from there on the total goes back to 1.000 in at a dry hour that follows the hour before
//   it (the reader takes the fall as a reset with no rain), and an hour whose total would still
//   pass 99.999 in is written blank until a dry hour resets it.
// - A daily station's rows (no row of their station within half a day), a daily archive's "R"
//   readings among them, keep their own amount of 24 hours.
class FwAmounts
{
public:
    struct Line
    {
        char type = 'R';              // the record type written
        std::optional<double> amount; // inches; nothing: blank
    };

    FwAmounts(CDatabase& db, const std::string& filter)
    {
        std::string sql = "SELECT rowid,[StationID],[ObsType],[HourlyPrecip],[PrecipTotal],"
                          "julianday([ObsDate]),[PPTAMT] FROM [WXObs]";
        if (!filter.empty())
            sql += " WHERE (" + filter + ")";
        sql += " ORDER BY [StationID],[ObsDate]";
        CStatement rows = db.Prepare(sql);
        sqlite3_stmt* r = rows.get();
        std::string station;
        bool first = true;
        std::vector<Row> stationRows;
        while (rows.Step())
        {
            const char* id = reinterpret_cast<const char*>(sqlite3_column_text(r, 1));
            if (first || station != (id ? id : ""))
            {
                Station(stationRows);
                stationRows.clear();
                station = id ? id : "";
                first = false;
            }
            Row row;
            row.id = sqlite3_column_int64(r, 0);
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(r, 2));
            row.hourlyType = type && type[0] == 'R';
            row.time = sqlite3_column_double(r, 5);
            row.rain = Thousandths(r, 3);
            row.reading = Thousandths(r, 4);
            row.amount = Thousandths(r, 6);
            stationRows.push_back(row);
        }
        Station(stationRows);
    }

    // How the row is written; nothing: as it is stored.
    std::optional<Line> Of(std::int64_t rowid) const
    {
        const auto found = m_lines.find(rowid);
        if (found == m_lines.end())
            return std::nullopt;
        return found->second;
    }

private:
    static constexpr long kMost = 99999;   // the most the field holds (99.999 in), in thousandths
    static constexpr long kWrapAt = 50000; // a dry hour from here on takes the total to 0
    // The fall of a total that the reader takes for a reset (twice the gauge's resolution), in
    // thousandths; and the total that a count of the export's own starts from, so that a fall
    // is at hand long before it reaches 0.
    static constexpr long kResetFall = 20;
    static constexpr double kBase = 1000.0;
    static_assert(kResetFall > hourlyrain::kResolution * 1000.0 + 1.0);

    struct Row
    {
        std::int64_t id = 0;
        double time = 0.0; // julian days
        bool hourlyType = false;
        std::optional<double> rain;    // HourlyPrecip, thousandths
        std::optional<double> reading; // PrecipTotal, thousandths
        std::optional<double> amount;  // PPTAMT, thousandths
    };

    // Amounts are stored in single precision: in thousandths as they were given.
    static std::optional<double> Thousandths(sqlite3_stmt* r, int column)
    {
        if (sqlite3_column_type(r, column) == SQLITE_NULL)
            return std::nullopt;
        const double inches = static_cast<float>(sqlite3_column_double(r, column));
        if (!std::isfinite(inches))
            return std::nullopt;
        return std::max(0.0, inches * 1000.0);
    }

    // What the reader stores of a total or amount written in thousandths.
    static double AsRead(long thousandths)
    {
        return static_cast<double>(static_cast<float>(static_cast<double>(thousandths) / 1000.0));
    }

    // The count gives the stored rain back: both unknown, or within the thousandth the field
    // holds, a wet hour wet and a dry hour dry (a daily record's rest of 0.000001 in is no dry
    // hour: its day would count one wet hour too many).
    static bool GivesBack(const std::optional<double>& counted, const std::optional<double>& rain)
    {
        if (!counted || !rain)
            return !counted && !rain;
        const double read = static_cast<double>(static_cast<float>(*counted)) * 1000.0;
        if ((read > 0.0) != (*rain > 0.0))
            return false;
        // A whole thousandth comes back as itself; an amount with a fraction of one (a layout's
        // 0.0125) as one of the thousandths beside it.
        if (std::fabs(*rain - std::round(*rain)) < 0.01)
            return std::lround(read) == std::lround(*rain);
        return std::fabs(read - *rain) < 1.0 - 1e-6;
    }

    // The reader's count after the lines written so far, and the level its next total counts
    // from (thousandths, unrounded).
    struct Count
    {
        hourlyrain::RainFromTotals rain;
        bool haveTotal = false; // a total has been written
        double level = kBase;
        double lastTotal = 0.0; // the total the reader counts the next step from
        double totalTime = 0.0; // the time of the last total written
    };

    static long Rounded(double thousandths) { return std::lround(thousandths); }

    // The count after an hourly line with `total` (thousandths) or blank; returns the rain it
    // gives the row.
    static std::optional<double> WithTotal(Count& c, double time, std::optional<long> total,
                                           double levelAfter)
    {
        hourlyrain::Reading reading;
        reading.time = time;
        if (total)
            reading.total = AsRead(*total);
        const hourlyrain::RowRain rain = c.rain.Row(reading);
        if (total)
        {
            // A dip within the gauge's resolution is counted on from the higher total.
            const double t = static_cast<double>(*total);
            const bool dip = c.haveTotal && t < c.lastTotal &&
                             c.lastTotal - t <= hourlyrain::kResolution * 1000.0 + 1e-6;
            if (!dip)
            {
                c.lastTotal = t;
                c.level = levelAfter;
            }
            c.haveTotal = true;
            c.totalTime = time;
        }
        return rain.rain;
    }

    static std::optional<double> WithDay(Count& c, double time, std::optional<long> amount)
    {
        const hourlyrain::RowRain rain =
            c.rain.Daily(time, amount ? std::optional<double>(AsRead(*amount)) : std::nullopt);
        if (rain.rain && c.haveTotal)
        {
            c.level += *rain.rain * 1000.0;
            c.lastTotal += *rain.rain * 1000.0;
        }
        return rain.rain;
    }

    // The count after a daily record stands on a whole thousandth: a total that does not rise
    // gives the next hour no rain (a rest of 0.028 in read as 0.0280004 would leave the next
    // dry hour a residue of rain).
    static bool Whole(const Count& after, double time)
    {
        if (!after.haveTotal)
            return true;
        Count probe = after;
        const std::optional<double> next =
            WithTotal(probe, time + 1.0 / 24.0, Rounded(after.level), after.level);
        return !next || *next == 0.0;
    }

    // The gauge's own readings are written where they give the hours back; only where one near
    // 0 leaves no fall at hand for an unknown hour after it (which would then stay blank, and
    // the hours after it unknown) are the readings near 0 written last (`avoidLow`).
    void Station(const std::vector<Row>& rows)
    {
        if (StationPass(rows, false))
            StationPass(rows, true);
    }

    // Returns whether an hour had to stay blank for want of a fall.
    bool StationPass(const std::vector<Row>& rows, bool avoidLow)
    {
        bool stuck = false;
        // The rows that the day windows count over (dayrain::Derive): a row without rain and
        // without the gauge's reading is covered by the next gauge reading of known rain after
        // it, whose rise holds its rain. A row read back so (a blank line) where the table does
        // not cover it must not be covered after the re-import either, or the windows that hold
        // it would come back known: the next line that would cover it (`uncovered`) gives its
        // own hour back unknown instead.
        const std::size_t n = rows.size();
        std::vector<bool> covered(n, false);
        const auto unread = [&rows](std::size_t i) { return !rows[i].rain && !rows[i].reading; };
        for (std::size_t i = n; i-- > 0;)
            if (unread(i) && i + 1 < n)
                covered[i] = unread(i + 1) ? covered[i + 1]
                                           : rows[i + 1].reading && rows[i + 1].rain;
        bool uncovered = false;
        // After a line read back without rain and without a total.
        const auto blank = [&](std::size_t i, bool readBlank)
        { uncovered = readBlank && (uncovered || !covered[i]); };
        Count count;
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const Row& row = rows[i];
            const bool series = (i > 0 && row.time - rows[i - 1].time < dayrain::kSeriesGap) ||
                                (i + 1 < rows.size() &&
                                 rows[i + 1].time - row.time < dayrain::kSeriesGap);
            const bool absentBefore = i > 0 && row.time - rows[i - 1].time > dayrain::kNextHour;
            const std::optional<long> ownAmount =
                row.amount ? std::optional<long>(Rounded(*row.amount)) : std::nullopt;
            if (!series)
            {
                // A daily station's reading of its day, written with its own amount.
                WithDay(count, row.time, ownAmount);
                uncovered = false;
                continue;
            }
            if (!row.hourlyType)
            {
                // The observation of the day among the hours: as a daily record when its amount
                // gives the hour back.
                // An observation whose hour is not known, where no total counts (a series'
                // first row, or one a day after the last total), goes out as an hourly record
                // with a total: the hours after it count from it.
                // So does one after absent hours that holds the gauge's reading: its rise
                // counts their rain, which a daily record's amount would leave unknown.
                const bool reference =
                    (!row.rain && (!count.haveTotal ||
                                   row.time - count.totalTime > hourlyrain::kLookBack)) ||
                    (absentBefore && row.reading);
                Count tried = count;
                if (!reference && GivesBack(WithDay(tried, row.time, ownAmount), row.rain) &&
                    Whole(tried, row.time))
                {
                    count = std::move(tried);
                    blank(i, !row.rain);
                    m_lines[row.id] = Line{
                        'O', ownAmount ? std::optional<double>(static_cast<double>(*ownAmount) /
                                                               1000.0)
                                       : std::nullopt};
                    continue;
                }
                if (!row.rain && !reference)
                {
                    WithDay(count, row.time, std::nullopt);
                    blank(i, true);
                    m_lines[row.id] = Line{'O', std::nullopt};
                    continue;
                }
            }
            // A row without rain or the gauge's reading goes out blank as it is stored, unless the
            // next hour's rain is known and would cover it: then a total that leaves it unknown
            // (where the count starts) keeps the next hour's own.
            const bool asStored = unread(i) && (covered[i] || i + 1 == n || !rows[i + 1].rain);
            if (uncovered && row.rain && count.haveTotal &&
                Rounded(count.lastTotal) < kResetFall)
                stuck = true;
            const Line line = Hourly(count, row, absentBefore, uncovered, asStored, avoidLow);
            blank(i, !line.amount);
            m_lines[row.id] = line;
        }
        return stuck;
    }

    // The hourly line of a row of a series, the count taken on past it.
    // `uncovered`: a line before it is read back blank where the table does not count it as
    // covered; a total of this line that gives it a rain would cover it.
    // `blankFirst`: a blank line is tried first for a row of unknown rain.
    static Line Hourly(Count& count, const Row& row, bool absentBefore, bool uncovered,
                       bool blankFirst, bool avoidLow)
    {
        struct Candidate
        {
            std::optional<long> total;
            double levelAfter = 0.0;
        };
        std::vector<Candidate> candidates;
        const auto fits = [](double t) { return t >= 0.0 && Rounded(t) <= kMost; };
        // The gauge's own reading where it lies well below what the field holds: from there on
        // the count is its own, which goes back to 0 at a dry hour long before the field's
        // digits run out.
        const auto own = [&](double t) { return fits(t) && Rounded(t) < kWrapAt; };
        const bool ownAfterAbsent = absentBefore && !row.reading;
        bool low = false; // the gauge's reading too low to fall from: tried last
        if (row.rain)
        {
            if (*row.rain < 0.5 && count.haveTotal && count.lastTotal >= kWrapAt && !absentBefore)
                candidates.push_back({static_cast<long>(kBase), kBase});
            // The gauge's reading first, unless it lies so low that no fall from it would be at
            // hand for an unknown hour after it (a reset to 0): then the count's own total first.
            low = avoidLow && row.reading && own(*row.reading) &&
                  Rounded(*row.reading) < kResetFall;
            if (row.reading && own(*row.reading) && !low)
                candidates.push_back(
                    {Rounded(*row.reading), static_cast<double>(Rounded(*row.reading))});
            const double counted = count.level + *row.rain;
            if (fits(counted))
                candidates.push_back({Rounded(counted), counted});
        }
        else
        {
            // The gauge's reading first, unless it lies so low that no fall from it is at hand:
            // then a fall from the count's own level, which keeps it above 0 for the falls after.
            if (row.reading && own(*row.reading) && !(avoidLow && Rounded(*row.reading) < kResetFall))
                candidates.push_back(
                    {Rounded(*row.reading), static_cast<double>(Rounded(*row.reading))});
            if (count.haveTotal && Rounded(count.lastTotal) >= kResetFall)
            {
                const long fallen = Rounded(count.lastTotal) - kResetFall;
                candidates.push_back({fallen, static_cast<double>(fallen)});
            }
            if (fits(count.level))
                candidates.push_back({Rounded(count.level), count.level});
            low = avoidLow && row.reading && own(*row.reading) &&
                  Rounded(*row.reading) < kResetFall;
        }
        // A fall of the total after absent or blank hours: the reader takes it for a reset that
        // hides their rain, and leaves the hour unknown with the gauge's reading stored (no hour
        // before it is counted over).
        if (count.haveTotal && Rounded(count.lastTotal) >= kResetFall)
        {
            const long fallen = Rounded(count.lastTotal) - kResetFall;
            candidates.push_back({fallen, static_cast<double>(fallen)});
        }
        if (low)
            candidates.push_back(
                {Rounded(*row.reading), static_cast<double>(Rounded(*row.reading))});
        candidates.push_back({std::nullopt, count.level});
        if (blankFirst && !row.rain)
            candidates.insert(candidates.begin(), Candidate{std::nullopt, count.level});

        // The first form that gives the stored rain back; an own amount after absent hours is
        // no rise over them, and a blank hour before that the table does not cover is not
        // covered by this one.
        const Candidate* chosen = nullptr;
        Count after;
        for (const Candidate& c : candidates)
        {
            Count tried = count;
            const std::optional<double> counted = WithTotal(tried, row.time, c.total, c.levelAfter);
            if ((ownAfterAbsent || uncovered) && c.total && counted)
                continue;
            if (GivesBack(counted, row.rain))
            {
                chosen = &c;
                after = std::move(tried);
                break;
            }
        }
        // None does: the first that leaves the hour unknown (a total where it starts the count
        // anew), never one that gives it a rain it did not have.
        if (!chosen)
            for (const Candidate& c : candidates)
            {
                Count tried = count;
                if (!WithTotal(tried, row.time, c.total, c.levelAfter))
                {
                    chosen = &c;
                    after = std::move(tried);
                    break;
                }
            }
        count = std::move(after);
        Line line;
        if (chosen && chosen->total)
            line.amount = static_cast<double>(*chosen->total) / 1000.0;
        return line;
    }

    std::unordered_map<std::int64_t, Line> m_lines;
};
} // namespace

// The rows whose hourly rain a delimited file cannot carry: a gauge reading's rain that covers
// the hours before it without rain or reading (the rise since the last reading). A file's
// amount is its own hour's, and a reader takes it so: the days that begin after those hours
// would come back known. Their hourly rain is written blank.
static std::unordered_set<std::int64_t> CoveringRows(CDatabase& db, const std::string& filter)
{
    std::string sql = "SELECT rowid,[StationID],[HourlyPrecip] IS NOT NULL,"
                      "[PrecipTotal] IS NOT NULL FROM [WXObs]";
    if (!filter.empty())
        sql += " WHERE (" + filter + ")";
    sql += " ORDER BY [StationID],[ObsDate]";
    CStatement rows = db.Prepare(sql);
    sqlite3_stmt* r = rows.get();
    std::unordered_set<std::int64_t> out;
    std::string station;
    bool unreadBefore = false;
    while (rows.Step())
    {
        const char* id = reinterpret_cast<const char*>(sqlite3_column_text(r, 1));
        if (station != (id ? id : ""))
            unreadBefore = false;
        station = id ? id : "";
        const bool hourly = sqlite3_column_int(r, 2) != 0;
        const bool gauge = sqlite3_column_int(r, 3) != 0;
        if (unreadBefore && hourly && gauge)
            out.insert(sqlite3_column_int64(r, 0));
        unreadBefore = !hourly && !gauge;
    }
    return out;
}

std::string DelimitedLine(CWxSet& set, const DelimitedOptions& options)
{
    return DelimitedLine(set, options, false);
}

std::string DelimitedLine(CWxSet& set, const DelimitedOptions& options, bool hourlyBlank)
{
    std::string line;
    bool firstField = true;
    for (int index : options.fields)
    {
        if (!firstField)
            line += options.delimiter;
        firstField = false;
        line += FieldText(set, index, options, hourlyBlank);
    }
    return line;
}

long WriteFile(CWxSet& set, const std::filesystem::path& path, Format format,
               const DelimitedOptions& options, int* error)
{
    platform::OutputFile out(path);
    if (!out.IsOpen())
    {
        if (error)
            *error = out.Error();
        return -1;
    }
    long count = 0;
    if (set.IsOpen())
    {
        const std::int64_t current = set.IsEOF() || set.IsBOF() ? 0 : set.GetCurrentRowId();
        // What is stored now, not the rows the set read when it was opened: rows another window
        // or an import stored since are written too, and rows deleted since are not.
        set.Requery();
        std::optional<FwAmounts> amounts;
        std::unordered_set<std::int64_t> covering;
        if (format != Format::Delimited && set.m_pDatabase)
            amounts.emplace(*set.m_pDatabase, set.m_strFilter);
        else if (set.m_pDatabase)
            covering = CoveringRows(*set.m_pDatabase, set.m_strFilter);
        for (; !set.IsEOF(); set.MoveNext())
        {
            std::string line;
            if (format == Format::Delimited)
                line = DelimitedLine(set, options, covering.count(set.GetCurrentRowId()) > 0);
            else if (const std::optional<FwAmounts::Line> written =
                         amounts ? amounts->Of(set.GetCurrentRowId()) : std::nullopt)
                line = fwrecord::FormatRecord(set, format == Format::Fw13, written->amount,
                                              written->type);
            else
                line = fwrecord::FormatRecord(set, format == Format::Fw13);
            line += '\n';
            std::fputs(line.c_str(), out.Stream());
            ++count;
        }
        // Back to the row that was current before.
        if (current != 0)
        {
            set.MoveFirst();
            while (!set.IsEOF() && set.GetCurrentRowId() != current)
                set.MoveNext();
        }
    }
    // The file is in place only when it was written whole.
    const int failure = out.Commit();
    if (error)
        *error = failure;
    return failure == 0 ? count : -1;
}

} // namespace wxexport
