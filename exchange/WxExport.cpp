#include "exchange/WxExport.h"

#include "db/DayRain.h"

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

// An amount ("%5.2f"); a trace that the hundredths would show as 0.00 keeps its thousandths, so
// that it reads back as rain.
std::string AmountField(CWxSet& s, const float& field, const char* blank)
{
    if (s.IsFieldNull(&field))
        return blank;
    const double amount = static_cast<double>(field);
    std::string text = PrintfReal("%5.2f", amount);
    if (amount > 0.0 && text.find_first_not_of(" 0.") == std::string::npos)
        text = PrintfReal("%5.3f", amount);
    return text;
}

std::string FieldText(CWxSet& s, int index, const DelimitedOptions& o)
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
        return AmountField(s, s.m_HourlyPrecip, "      ");
    case 25: return IntField(s, s.m_SR_SOW, "%1ld", "      ");
    case 26: return IntField(s, s.m_SR_WetFlag, "%1ld", "      ");
    default: return {};
    }
}
// The amount field of the FW9/FW13 records of hourly rows ("R") is a rain gauge's running total,
// from which a reader counts each hour's rain back as the rise from the total before it. The
// totals written are the gauge's own readings where they agree with the stored hourly rain (the
// rise is the hour's rain; a fall only at a dry hour, which a reader takes as the gauge's reset
// with no rain), else a total counted from the stored hourly rain, from 0 at a station's first
// row; in thousandths, as the field holds them. The rain of the station's other rows (a daily
// "O" record among the hours) counts into the total too, as a gauge counts it; an hour whose rain
// is not known is written blank and adds nothing. Long before the field's digits run out the
// total goes back to 0 at a dry hour; an hour whose rain would still pass them is written blank.
class RunningTotals
{
public:
    RunningTotals(CDatabase& db, const std::string& filter)
    {
        std::string sql = "SELECT rowid,[StationID],[ObsType],[HourlyPrecip],[PrecipTotal],"
                          "julianday([ObsDate]) FROM [WXObs]";
        if (!filter.empty())
            sql += " WHERE (" + filter + ")";
        sql += " ORDER BY [StationID],[ObsDate]";
        CStatement rows = db.Prepare(sql);
        sqlite3_stmt* r = rows.get();
        std::string station;
        Gauge gauge;
        bool first = true;
        // The last hourly row of the station: its id and time, and whether a row lies less than
        // half a day before it (a daily archive's "R" reading has none on either side).
        std::int64_t lastId = 0;
        double lastTime = 0.0;
        bool lastNear = false, haveLast = false;
        const auto settleLast = [&](bool nearAfter)
        {
            if (haveLast && !lastNear && !nearAfter)
                m_daily.insert(lastId);
        };
        while (rows.Step())
        {
            const char* id = reinterpret_cast<const char*>(sqlite3_column_text(r, 1));
            const double time = sqlite3_column_double(r, 5);
            if (first || station != (id ? id : ""))
            {
                settleLast(false);
                haveLast = false;
                station = id ? id : "";
                gauge = Gauge();
                first = false;
            }
            const bool near = haveLast && time - lastTime < dayrain::kSeriesGap;
            settleLast(near);
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(r, 2));
            const std::optional<long> rain = Thousandths(r, 3);
            lastId = sqlite3_column_int64(r, 0);
            lastNear = near;
            lastTime = time;
            haveLast = true;
            if (!type || type[0] != 'R')
            {
                gauge.pending += rain.value_or(0);
                continue;
            }
            m_totals[lastId] = gauge.Next(rain, Thousandths(r, 4));
        }
        settleLast(false);
    }

    // A row of a daily station (no row of its station within half a day): an "R" record of such
    // a row is a daily archive's reading, written with its own amount of 24 hours.
    bool Daily(std::int64_t rowid) const { return m_daily.count(rowid) > 0; }

    // The total of a row, in inches; nothing when the row is written blank.
    std::optional<double> Of(std::int64_t rowid) const
    {
        const auto found = m_totals.find(rowid);
        if (found == m_totals.end() || !found->second)
            return std::nullopt;
        return static_cast<double>(*found->second) / 1000.0;
    }

private:
    static constexpr long kMost = 99990;   // the most a reader takes (99.99 in), in thousandths
    static constexpr long kWrapAt = 50000; // a dry hour from here on takes the total to 0

    static std::optional<long> Thousandths(sqlite3_stmt* r, int column)
    {
        if (sqlite3_column_type(r, column) == SQLITE_NULL)
            return std::nullopt;
        // Amounts are stored in single precision: rounded to the thousandth they were given in.
        const double inches = static_cast<float>(sqlite3_column_double(r, column));
        return std::max(0L, std::lround(inches * 1000.0));
    }

    struct Gauge
    {
        bool started = false; // a total has been written
        long written = 0;     // the total of the last hourly row written with one
        long pending = 0;     // rain of the station's rows since then, not yet in it

        std::optional<long> Next(std::optional<long> rain, std::optional<long> reading)
        {
            const bool fits = reading && *reading <= kMost;
            if (!rain)
            {
                // The gauge's own reading where the hour's rain is not known (the first of a
                // series): a reader counts the next hour from it, as the gauge did.
                pending = 0;
                if (!fits)
                    return std::nullopt;
                started = true;
                written = *reading;
                return *reading;
            }
            const long fell = pending + *rain;
            pending = 0;
            long total = 0;
            if (!started)
                total = fits ? *reading : fell;
            else if (fits && (*reading == written + fell || (fell == 0 && *reading < written)))
                total = *reading;
            else if (fell == 0 && written >= kWrapAt)
                total = 0;
            else if (written + fell > kMost)
            {
                started = false;
                return std::nullopt;
            }
            else
                total = written + fell;
            started = true;
            written = total;
            return total;
        }
    };

    std::unordered_map<std::int64_t, std::optional<long>> m_totals;
    std::unordered_set<std::int64_t> m_daily;
};

} // namespace

std::string DelimitedLine(CWxSet& set, const DelimitedOptions& options)
{
    std::string line;
    bool firstField = true;
    for (int index : options.fields)
    {
        if (!firstField)
            line += options.delimiter;
        firstField = false;
        line += FieldText(set, index, options);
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
        if (!(set.IsEOF() && set.IsBOF()))
            set.MoveFirst();
        std::optional<RunningTotals> totals;
        if (format != Format::Delimited && set.m_pDatabase)
            totals.emplace(*set.m_pDatabase, set.m_strFilter);
        for (; !set.IsEOF(); set.MoveNext())
        {
            std::string line;
            if (format == Format::Delimited)
                line = DelimitedLine(set, options);
            else if (!set.IsFieldNull(&set.m_ObsType) && set.m_ObsType.rfind('R', 0) == 0 &&
                     !(totals && totals->Daily(set.GetCurrentRowId())))
                line = fwrecord::FormatRecord(set, format == Format::Fw13,
                                              totals ? totals->Of(set.GetCurrentRowId())
                                                     : std::nullopt);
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
