#include "db/DayRain.h"

#include "db/Database.h"
#include "db/OleDateTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace dayrain
{

namespace
{

// A sum of hourly amounts, each kept in single precision, to the ten-thousandth of an inch.
double Rounded(double sum)
{
    return std::round(sum * 10000.0) / 10000.0;
}

// The largest 24 hours' amount the table keeps (the bound of PPTAMT).
constexpr double kMostRain = 99.99;

std::optional<double> RealOf(sqlite3_stmt* st, int i)
{
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    const double v = sqlite3_column_double(st, i);
    if (std::isnan(v))
        return std::nullopt;
    return v;
}

} // namespace

Window::Counted Window::Add(const Row& row)
{
    Counted counted;
    // The rows that a day's window and the row before it can reach.
    const double keepFrom = row.time - 1.0 - kSeriesGap - kSameTime;
    std::size_t drop = 0;
    while (drop < m_rows.size() && m_rows[drop].time < keepFrom)
        ++drop;
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<long>(drop));
    const bool series = !m_rows.empty() && row.time - m_rows.back().time < kSeriesGap;
    m_rows.push_back(row);
    if (!series)
        return counted;
    counted.decided = true;
    const std::vector<DayRain> day = Derive(m_rows, row.time, row.time);
    for (const DayRain& d : day)
        if (d.index + 1 == m_rows.size())
        {
            counted.amount = d.amount;
            counted.duration = d.duration;
        }
    return counted;
}

bool InSeries(const std::vector<Row>& rows, std::size_t index)
{
    const double t = rows[index].time;
    return (index > 0 && t - rows[index - 1].time < kSeriesGap) ||
           (index + 1 < rows.size() && rows[index + 1].time - t < kSeriesGap);
}

std::vector<DayRain> Derive(const std::vector<Row>& rows, double first, double last)
{
    std::vector<DayRain> out;
    const std::size_t n = rows.size();
    // Running sums over the rows: the known rain, the rows without it and the wet ones.
    std::vector<double> rain(n + 1, 0.0);
    // A row without rain and without the gauge's reading (a blank total) is counted over: the
    // next gauge reading whose rain is known holds its rain with its own (`covered`), as it
    // holds that of absent hours.
    const auto unread = [&rows](std::size_t i) { return !rows[i].hourly && !rows[i].gauge; };
    std::vector<bool> covered(n, false);
    for (std::size_t i = n; i-- > 0;)
        if (unread(i) && i + 1 < n)
            covered[i] = unread(i + 1) ? covered[i + 1]
                                       : rows[i + 1].gauge && rows[i + 1].hourly.has_value();
    // The rows whose wet hours are not known (rain over absent hours or over hours counted
    // over).
    std::vector<long> unknown(n + 1, 0), wet(n + 1, 0), vague(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto& h = rows[i].hourly;
        const bool afterAbsent = i > 0 && rows[i].time - rows[i - 1].time > kNextHour;
        const bool afterUnread = i > 0 && covered[i - 1];
        // Hours absent before the row whose rain the row does not hold (no gauge reading).
        const bool absentUnknown = afterAbsent && !rows[i].gauge;
        rain[i + 1] = rain[i] + (h ? static_cast<double>(static_cast<float>(*h)) : 0.0);
        unknown[i + 1] = unknown[i] + ((h && !absentUnknown) || covered[i] ? 0 : 1);
        wet[i + 1] = wet[i] + (h && *h > 0.0 ? 1 : 0);
        // A gauge's rise over hours it alone read tells how much fell in them, not in how many.
        vague[i + 1] = vague[i] + ((afterAbsent || afterUnread) && h && *h > 0.0 ? 1 : 0);
    }
    const auto byTime = [](const Row& r, double t) { return r.time < t; };
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = rows[i].time;
        if (t < first - kSameTime || t > last + kSameTime || !InSeries(rows, i))
            continue;
        DayRain day;
        day.index = i;
        const double start = t - 1.0;
        // The rows after the start of the 24 hours up to the row's time (rows at its very time
        // included), and the row before them.
        const std::size_t lo = static_cast<std::size_t>(
            std::lower_bound(rows.begin(), rows.end(), start + kSameTime, byTime) - rows.begin());
        std::size_t hi = i + 1;
        while (hi < n && rows[hi].time <= t + kSameTime)
            ++hi;
        // The first row's rain is of these 24 hours only where the count stood on the row
        // before them: a row of known rain or of the gauge's reading. After a row without
        // either (a blank total), the gauge's next reading holds the rain since an earlier one.
        // A row counted over is known only with the reading that counts it within the 24 hours.
        const bool whole = lo > 0 && std::fabs(rows[lo - 1].time - start) <= kSameTime &&
                           (!unread(lo - 1) || (rows[lo].hourly && !rows[lo].gauge)) &&
                           !covered[hi - 1];
        if (whole && unknown[hi] - unknown[lo] == 0)
        {
            const double sum = Rounded(rain[hi] - rain[lo]);
            if (sum <= kMostRain)
            {
                day.amount = sum;
                if (vague[hi] == vague[lo])
                    day.duration = std::min<long>(24, wet[hi] - wet[lo]);
            }
        }
        // A daily observation keeps its own reading where its 24 hours are not known.
        if (!day.amount && rows[i].daily)
        {
            day.amount = rows[i].amount;
            day.duration = rows[i].duration;
        }
        out.push_back(day);
    }
    return out;
}

bool InHourlySeries(CDatabase& db, std::int64_t rowid)
{
    CStatement row = db.Prepare("SELECT [StationID],[ObsDate] FROM [WXObs] WHERE rowid = ?1");
    row.Bind(1, rowid);
    if (!row.Step() || sqlite3_column_type(row.get(), 0) == SQLITE_NULL)
        return false;
    const std::string station(reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0)),
                              static_cast<std::size_t>(sqlite3_column_bytes(row.get(), 0)));
    const unsigned char* iso = sqlite3_column_text(row.get(), 1);
    const COleDateTime when =
        iso ? COleDateTime::FromIsoText(
                  reinterpret_cast<const char*>(iso),
                  static_cast<std::size_t>(sqlite3_column_bytes(row.get(), 1)))
            : COleDateTime();
    if (!when.IsValid())
        return false;
    CStatement near = db.Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] > ?2 "
                                 "AND [ObsDate] < ?3 AND rowid <> ?4 LIMIT 1");
    near.Bind(1, station);
    near.Bind(2, COleDateTime(when.m_dt - kSeriesGap).ToIsoText());
    near.Bind(3, COleDateTime(when.m_dt + kSeriesGap).ToIsoText());
    near.Bind(4, rowid);
    return near.Step();
}

long Apply(CDatabase& db, const std::string& station, double first, double last)
{
    CStatement read = db.Prepare(
        "SELECT rowid,[ObsDate],upper(substr([ObsType],1,1)),[HourlyPrecip],[PPTAMT],[PPTDUR],"
        "[PrecipTotal] IS NOT NULL "
        "FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND [ObsDate] <= ?3 "
        "ORDER BY [ObsDate]");
    CStatement write =
        db.Prepare("UPDATE [WXObs] SET [PPTAMT] = ?1, [PPTDUR] = ?2 WHERE rowid = ?3");
    sqlite3_stmt* st = read.get();
    std::vector<Row> rows;
    std::vector<std::int64_t> ids;
    long written = 0;
    // A block of days at a time, with the day and a half before it and the half day after it
    // that its rows' 24 hours and series reach: the memory stays that of a block.
    constexpr double kBlock = 30.0;
    for (double from = first; from <= last; from += kBlock)
    {
        const double to = std::min(last, from + kBlock);
        read.Reset();
        read.Bind(1, station);
        read.Bind(2, COleDateTime(from - 1.0 - kSeriesGap - kSameTime).ToIsoText());
        read.Bind(3, COleDateTime(to + kSeriesGap + kSameTime).ToIsoText());
        rows.clear();
        ids.clear();
        while (read.Step())
        {
            const unsigned char* iso = sqlite3_column_text(st, 1);
            if (!iso)
                continue;
            const COleDateTime when =
                COleDateTime::FromIsoText(reinterpret_cast<const char*>(iso),
                                          static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
            if (!when.IsValid())
                continue;
            Row r;
            r.time = when.m_dt;
            const unsigned char* type = sqlite3_column_text(st, 2);
            r.daily = type && type[0] == 'O';
            r.hourly = RealOf(st, 3);
            r.amount = RealOf(st, 4);
            if (sqlite3_column_type(st, 5) != SQLITE_NULL)
                r.duration = static_cast<long>(sqlite3_column_int64(st, 5));
            r.gauge = sqlite3_column_int64(st, 6) != 0;
            rows.push_back(r);
            ids.push_back(sqlite3_column_int64(st, 0));
        }
        read.Reset();
        for (const DayRain& day : Derive(rows, from, to))
        {
            const Row& r = rows[day.index];
            const bool sameAmount =
                day.amount.has_value() == r.amount.has_value() &&
                (!day.amount || static_cast<float>(*day.amount) == static_cast<float>(*r.amount));
            if (sameAmount && day.duration == r.duration)
                continue;
            write.Reset();
            if (day.amount)
                write.Bind(1, *day.amount);
            else
                write.BindNull(1);
            if (day.duration)
                write.Bind(2, static_cast<std::int64_t>(*day.duration));
            else
                write.BindNull(2);
            write.Bind(3, ids[day.index]);
            write.Step();
            ++written;
        }
    }
    return written;
}

long ApplyAll(CDatabase& db)
{
    // Each station over the dates it holds.
    struct Span
    {
        std::string station;
        std::string from, to;
    };
    std::vector<Span> spans;
    {
        CStatement list = db.Prepare("SELECT [StationID],MIN([ObsDate]),MAX([ObsDate]) FROM "
                                     "[WXObs] WHERE [StationID] IS NOT NULL GROUP BY [StationID]");
        const auto text = [&list](int i)
        {
            const unsigned char* t = sqlite3_column_text(list.get(), i);
            return t ? std::string(reinterpret_cast<const char*>(t),
                                   static_cast<std::size_t>(sqlite3_column_bytes(list.get(), i)))
                     : std::string();
        };
        while (list.Step())
            spans.push_back({text(0), text(1), text(2)});
    }
    long written = 0;
    for (const Span& s : spans)
    {
        const COleDateTime from = COleDateTime::FromIsoText(s.from);
        const COleDateTime to = COleDateTime::FromIsoText(s.to);
        if (from.IsValid() && to.IsValid())
            written += Apply(db, s.station, from.m_dt, to.m_dt);
    }
    return written;
}

} // namespace dayrain
