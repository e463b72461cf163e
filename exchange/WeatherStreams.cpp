#include "exchange/WeatherStreams.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/StationSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/WindCodes.h"
#include "exchange/SolarGeometry.h"
#include "platform/FieldText.h"
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>

namespace streams
{

namespace
{

// Half a second in days: rows closer than this to the previous counted row repeat its time.
constexpr double kHalfSecond = 5.787037037037037e-6;

template <typename T> std::optional<T> Value(CWxSet& s, const T& field)
{
    if (s.IsFieldNull(&field))
        return std::nullopt;
    return field;
}

std::optional<double> Real(CWxSet& s, const float& field)
{
    if (s.IsFieldNull(&field))
        return std::nullopt;
    return static_cast<double>(field);
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    if (!ec && ca == cb)
        return true;
    // Names equal without regard to case are refused as well: on a case-blind disk they are
    // one file.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y)
                      {
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

int ClockTime(const COleDateTime& t)
{
    return t.GetHour() * 100 + t.GetMinute();
}

// The potential radiation of a row's clock time at a station, level ground.
double Potential(const COleDateTime& t, const StationPlace& place)
{
    return solar::PotentialSolarRadiation(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                                          t.GetMinute(), place.latitude, place.longitudeWest,
                                          place.elevation, 0, 0);
}

long Hundredths(double inches);

// The cloud cover of a row whose line carries `lineRain` (nothing when the row has no hourly
// amount): it rains on the line when the rain written there ("%.2f") is above 0.00.
int RowCloudCover(CWxSet& s, const StationPlace& place, std::optional<double> lineRain)
{
    const auto solarRadiation = Value(s, s.m_SolarRadiation);
    const std::optional<double> written =
        lineRain ? std::optional<double>(static_cast<double>(Hundredths(*lineRain)) / 100.0)
                 : std::nullopt;
    // The potential is computed only when it decides the value.
    const double potential =
        solarRadiation && !(written && *written > 0.0) ? Potential(s.m_ObsDate, place) : 0.0;
    return CloudCover(solarRadiation, written, potential);
}

// Days of the daily weather file, fed the counted rows in time order with the rain each brings
// (RainOfRow). A row's rain is rain of its day that fell by the row's time: on the first row of a
// day it begins and ends at that row; on a later row it began at the row before if it is the
// day's first rain, and it ends at the row. A day without counted rows repeats the line of the
// day before it under its own date, but no rain: the rain fell once. A day is a calendar date:
// rows on one day of the year in different years are two days, not one day holding the rain of
// both. No line comes before the first counted row: nothing is known of the days before it.
class WeatherDays
{
public:
    WeatherDays(std::FILE* file, long elevation) : m_file(file), m_elevation(elevation) {}

    void Add(const COleDateTime& t, long temp, long rh, double rain)
    {
        const bool newDay = !m_started || Day(t) != Day(m_current);
        if (newDay && m_started)
        {
            // The day ends; the days up to the row's repeat it.
            Write(Day(m_current), false);
            for (auto d = Day(m_current) + std::chrono::days(1); d < Day(t);
                 d += std::chrono::days(1))
                Write(d, true);
        }
        const COleDateTime before = m_current;
        m_started = true;
        m_current = t;
        rh = std::min(rh, 99L);
        if (newDay)
        {
            m_minTemp = m_maxTemp = temp;
            m_minTime = m_maxTime = ClockTime(t);
            m_minRH = m_maxRH = rh;
            m_rain = 0.0;
            m_timed = false;
            m_rainStart = static_cast<double>(t) + 1.0;
            m_rainEnd = static_cast<double>(t) - 1.0;
        }
        else
        {
            if (temp < m_minTemp)
            {
                m_minTemp = temp;
                m_minTime = ClockTime(t);
            }
            if (temp > m_maxTemp)
            {
                m_maxTemp = temp;
                m_maxTime = ClockTime(t);
            }
            m_minRH = std::min(m_minRH, rh);
            m_maxRH = std::max(m_maxRH, rh);
        }
        if (rain <= 0.0)
            return;
        if (!m_timed)
        {
            m_rainStart = newDay ? static_cast<double>(t) : static_cast<double>(before);
            m_timed = true;
        }
        m_rainEnd = static_cast<double>(t);
        m_rain += rain;
    }

    // The line of the last day.
    void Finish()
    {
        if (m_started)
            Write(Day(m_current), false);
    }

    long Lines() const { return m_lines; }

private:
    using Date = std::chrono::sys_days;
    static Date Day(const COleDateTime& t)
    {
        return Date(std::chrono::year(t.GetYear()) / t.GetMonth() / t.GetDay());
    }

    void Write(Date date, bool repeated)
    {
        const std::chrono::year_month_day ymd(date);
        const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const double hundredths = repeated ? 0.0 : std::round(m_rain * 100.0);
        ++m_lines;
        if (hundredths <= 0.0)
        {
            std::fprintf(m_file, "%d %d %.0f %d %d %ld %ld %ld %ld %ld\n", month, day, 0.0,
                         m_minTime, m_maxTime, m_minTemp, m_maxTemp, m_maxRH, m_minRH, m_elevation);
            return;
        }
        COleDateTime start(m_rainStart), end(m_rainEnd);
        if (start > end)
        {
            start = COleDateTime(std::floor(m_rainStart));
            const COleDateTime quarter = start + COleDateTimeSpan(0, 0, 15, 0);
            if (end < quarter)
                end = quarter;
        }
        std::fprintf(m_file, "%d %d %.0f %d %d %ld %ld %ld %ld %ld %d %d\n", month, day, hundredths,
                     m_minTime, m_maxTime, m_minTemp, m_maxTemp, m_maxRH, m_minRH, m_elevation,
                     ClockTime(start), ClockTime(end));
    }

    std::FILE* m_file;
    long m_elevation;
    bool m_started = false;
    COleDateTime m_current; // the last counted row
    long m_minTemp = 0, m_maxTemp = 0, m_minRH = 0, m_maxRH = 0;
    int m_minTime = 0, m_maxTime = 0;
    double m_rain = 0.0, m_rainStart = 0.0, m_rainEnd = 0.0;
    bool m_timed = false; // the day's rain has its start
    long m_lines = 0;
};

bool IsObservation(CWxSet& s)
{
    return !s.IsFieldNull(&s.m_ObsType) && s.m_ObsType.rfind('O', 0) == 0;
}

// The rain a row brings to the daily weather file. A row's amount (PPTAMT) is the rain of the 24
// hours ending at it, and a row of an hourly series holds its hour's rain (HourlyPrecip), so:
// - a row that holds an hourly rain brings it, whatever its type;
// - a daily observation without one brings its 24 hours' amount where it is a station's daily
//   report: no hourly row of the station lies within those 24 hours (their own rain is stored
//   with them). A daily observation within the 24 hours of it brings only what its amount adds to
//   that one's (never below 0; the rain of the hours they share is counted once);
// - any other row brings nothing: its rain is not known.
class RainOfRow
{
public:
    RainOfRow(CDatabase& db, const std::string& station)
        : m_before(db.Prepare("SELECT [ObsType],[PPTAMT] FROM [WXObs] WHERE [StationID] = ?1 AND "
                              "[ObsDate] > ?2 AND [ObsDate] < ?3 ORDER BY [ObsDate]")),
          m_station(station)
    {
    }

    double Of(CWxSet& s)
    {
        if (!s.IsFieldNull(&s.m_HourlyPrecip))
            return std::max(0.0, static_cast<double>(s.m_HourlyPrecip));
        if (!IsObservation(s) || s.IsFieldNull(&s.m_PPTAMT))
            return 0.0;
        const double amount = std::max(0.0, static_cast<double>(s.m_PPTAMT));
        m_before.Reset();
        m_before.Bind(1, m_station);
        m_before.Bind(2, (s.m_ObsDate - COleDateTimeSpan(1, 0, 0, 0)).ToIsoText());
        m_before.Bind(3, s.m_ObsDate.ToIsoText());
        std::optional<double> earlier; // the amount of a daily observation within its 24 hours
        while (m_before.Step())
        {
            const auto* type =
                reinterpret_cast<const char*>(sqlite3_column_text(m_before.get(), 0));
            if (!type || std::toupper(static_cast<unsigned char>(type[0])) != 'O')
            {
                m_before.Reset();
                return 0.0;
            }
            if (sqlite3_column_type(m_before.get(), 1) != SQLITE_NULL)
                earlier = static_cast<double>(
                    static_cast<float>(sqlite3_column_double(m_before.get(), 1)));
        }
        m_before.Reset();
        return earlier ? std::max(0.0, amount - *earlier) : amount;
    }

private:
    CStatement m_before; // the rows of the 24 hours before a time
    std::string m_station;
};

// An amount in hundredths of an inch as a line shows it ("%.2f").
long Hundredths(double inches)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", inches);
    return std::lround(fieldtext::DecimalOr(text, inches) * 100.0);
}

// The wind file's direction: the azimuth, else the centre of the 8-point code's band, else 0.
long WindFileDirection(CWxSet& s)
{
    if (!s.IsFieldNull(&s.m_CORCT2))
        return s.m_CORCT2;
    if (!s.IsFieldNull(&s.m_WDir) && winds::IsDirectionCode(s.m_WDir))
        return winds::CodeToDegrees(static_cast<int>(s.m_WDir));
    return 0;
}

long OrMissing(CWxSet& s, const long& field)
{
    return s.IsFieldNull(&field) ? -9999L : field;
}

std::string StreamHeading(long elevation, bool gusts)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "RAWS_ELEVATION: %ld\nRAWS_WINDS: %s\nRAWS_UNITS: English\n\n",
                  elevation, gusts ? "Gust" : "Ave");
    return buf;
}

} // namespace

StationPlace ReadStationPlace(CDatabase& db, const std::string& stationId)
{
    StationPlace place;
    CSIGStationSet station(&db);
    station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(stationId));
    station.Open();
    if (!station.IsEOF())
    {
        if (!station.IsFieldNull(&station.m_LatDegrees))
            place.latitude = station.m_LatDegrees;
        if (!station.IsFieldNull(&station.m_LonDegrees))
            place.longitudeWest = -station.m_LonDegrees;
        if (!station.IsFieldNull(&station.m_Elevation))
            place.elevation = station.m_Elevation;
    }
    station.Close();
    return place;
}

int CloudCover(std::optional<long> solarRadiation, std::optional<double> hourlyPrecip,
               double potential)
{
    if (hourlyPrecip && *hourlyPrecip > 0.0)
        return 100;
    if (!solarRadiation || potential <= 100.0)
        return 0;
    const double cover =
        std::trunc(100.0 - 100.0 * static_cast<double>(*solarRadiation) / potential);
    return static_cast<int>(std::clamp(cover, 0.0, 100.0));
}

std::string ValidateStreamOptions(const StreamOptions& o)
{
    if (!o.weather && !o.wind && !o.stream)
        return "ERROR: At least one file type must be selected.";
    if ((o.weather && o.weatherPath.empty()) || (o.wind && o.windPath.empty()) ||
        (o.stream && o.streamPath.empty()))
        return "ERROR: A required file name is blank.";
    const std::pair<bool, const std::string*> chosen[] = {
        {o.weather, &o.weatherPath}, {o.wind, &o.windPath}, {o.stream, &o.streamPath}};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (chosen[i].first && chosen[j].first &&
                SamePath(*chosen[i].second, *chosen[j].second))
                return "ERROR: Identical names selected for output files.";
    // A name typed into a box is checked as one chosen in the file dialog.
    for (const auto& [on, path] : chosen)
        if (on)
            if (std::string reason = platform::FileInUseReason(std::filesystem::u8path(*path));
                !reason.empty())
                return reason;
    return {};
}

StreamResult ExportStreams(CDatabase& db, const CCorvathSet& workingSet, const StreamOptions& o)
{
    StreamResult result;
    const std::string& key = workingSet.m_SIGStation;
    if (filters::IsSigEntry(key) || key.empty())
    {
        result.status = StreamResult::NotAStation;
        result.message = "ERROR: Weather streams are written for one station.\nSelect a station, "
                         "not a SIG, in the working set.";
        return result;
    }
    const std::string station = filters::StationKey(key);

    // Create the chosen files, weather file first; on a failure the others are dropped (a file
    // that was there keeps what it held).
    platform::OutputFile weather, wind, stream;
    const std::tuple<bool, const std::string*, platform::OutputFile*> files[] = {
        {o.weather, &o.weatherPath, &weather},
        {o.wind, &o.windPath, &wind},
        {o.stream, &o.streamPath, &stream}};
    for (const auto& [chosen, path, file] : files)
    {
        if (!chosen)
            continue;
        if (!file->Open(std::filesystem::path(*path)))
        {
            result.status = StreamResult::CannotCreate;
            result.message = platform::WriteFailureText(
                "ERROR:  Can not create output file:\n" + *path, file->Error(), *path);
            return result;
        }
    }
    // Each file is put in place only when it was written whole.
    const auto finish = [&]()
    {
        for (const auto& [chosen, path, file] : files)
        {
            if (!chosen)
                continue;
            if (const int error = file->Commit())
            {
                result.status = StreamResult::CannotWrite;
                result.message = platform::WriteFailureText(
                    "ERROR: Unable to write output file:\n" + *path, error, *path);
                return;
            }
        }
    };

    CWxSet set(&db);
    std::string dates;
    workingSet.BuildDateFilter(dates, "ObsDate", false, false);
    set.m_strFilter = "(" + dates + ") and " + filters::EqualsText("StationID", station);
    set.m_strSort = "[ObsDate]";
    set.Open();
    if (set.IsEOF())
    {
        set.Close();
        result.status = StreamResult::NoRows;
        result.message = "ERROR: No matching weather observation records.\n Redefine Working Set "
                         "Query. \n\n";
        finish();
        return result;
    }
    const StationPlace place = ReadStationPlace(db, station);
    const bool gusts = o.windChoice == 1;
    if (stream.IsOpen())
    {
        std::fputs(StreamHeading(place.elevation, gusts).c_str(), stream.Stream());
        std::fputs("Year  Mth  Day   Time    Temp     RH    HrlyPcp   WindSpd  WindDir CloudCov\n",
                   stream.Stream());
    }

    // The rows the export counts: a date, a temperature and a humidity, and a time more than
    // half a second after the row counted before. A row without a temperature or a humidity is
    // passed over: it writes no line, but its rain counts in the daily weather file with the next
    // counted row, by whose time it fell. A row without a date, or of a time counted already,
    // brings nothing.
    enum class Walk
    {
        Counted,
        PassedOver,
        Left,
    };
    double lastTime = 0.0;
    bool counted = false;
    const auto walk = [&]()
    {
        if (set.IsFieldNull(&set.m_ObsDate) || !set.m_ObsDate.IsValid())
            return Walk::Left;
        const double t = static_cast<double>(set.m_ObsDate);
        if (counted && t <= lastTime + kHalfSecond)
            return Walk::Left;
        if (set.IsFieldNull(&set.m_Temp) || set.IsFieldNull(&set.m_RH))
            return Walk::PassedOver;
        counted = true;
        lastTime = t;
        return Walk::Counted;
    };

    std::optional<WeatherDays> days;
    std::optional<RainOfRow> rainOf;
    double passedRain = 0.0; // the rain of the rows passed over since the last counted row
    if (weather.IsOpen())
    {
        days.emplace(weather.Stream(), place.elevation);
        rainOf.emplace(db, station);
    }
    for (; !set.IsEOF(); set.MoveNext())
    {
        const Walk step = walk();
        if (step == Walk::PassedOver && rainOf)
            passedRain += rainOf->Of(set);
        if (step != Walk::Counted)
            continue;
        const COleDateTime t = set.m_ObsDate;
        // The rain the stream's line carries; the cloud cover of the stream and of the wind file
        // follows it.
        const std::optional<double> lineRain = Real(set, set.m_HourlyPrecip);
        const int cloud = RowCloudCover(set, place, lineRain);

        if (stream.IsOpen())
        {
            const double hourly = lineRain ? *lineRain : -9999.0;
            std::fprintf(
                stream.Stream(),
                "%4d   %2d   %2d   %04d    %4ld   %4ld   %8.2f   %6ld  %6ld  %4d\n", t.GetYear(),
                t.GetMonth(), t.GetDay(), t.GetHour() * 100, set.m_Temp, set.m_RH, hourly,
                gusts ? OrMissing(set, set.m_GustSpd) : OrMissing(set, set.m_WS),
                gusts ? OrMissing(set, set.m_GustDir) : OrMissing(set, set.m_CORCT2), cloud);
            ++result.streamLines;
        }
        if (days)
        {
            days->Add(t, set.m_Temp, set.m_RH, rainOf->Of(set) + passedRain);
            passedRain = 0.0;
        }
        if (wind.IsOpen())
        {
            std::fprintf(wind.Stream(), "%d %d %d %ld %ld %d\n", t.GetMonth(), t.GetDay(),
                         ClockTime(t), set.IsFieldNull(&set.m_WS) ? 0L : set.m_WS,
                         WindFileDirection(set), cloud);
            ++result.windLines;
        }
    }
    set.Close();
    if (days)
    {
        days->Finish();
        result.days = days->Lines();
    }
    finish();
    return result;
}

long WriteWxsFile(CWxSet& set, const std::filesystem::path& path, bool gusts, int* error)
{
    platform::OutputFile out(path);
    // The file is in place only when it was written whole.
    const auto finish = [&](long lines) -> long
    {
        const int failure = out.Commit();
        if (error)
            *error = failure;
        return failure == 0 ? lines : -1;
    };
    if (!out.IsOpen())
    {
        if (error)
            *error = out.Error();
        return -1;
    }
    long count = 0;
    if (!set.IsOpen() || (set.IsEOF() && set.IsBOF()))
    {
        std::fputs(StreamHeading(0, gusts).c_str(), out.Stream());
        std::fputs("Year  Mth  Day   Time    Temp     RH  HrlyPcp   WindSpd  WindDir CloudCov\n",
                   out.Stream());
        return finish(0);
    }
    const bool onRow = !set.IsEOF() && !set.IsBOF();
    const std::int64_t current = onRow ? set.GetCurrentRowId() : 0;
    const std::string firstStation = onRow ? set.m_StationID : std::string();
    std::map<std::string, StationPlace> places;
    CDatabase& db = *set.m_pDatabase;
    const auto placeOf = [&](const std::string& id) -> const StationPlace&
    {
        auto it = places.find(id);
        if (it == places.end())
            it = places.emplace(id, ReadStationPlace(db, id)).first;
        return it->second;
    };

    // The rows stored now, not those the set read when it was opened.
    set.Requery();
    const std::string headStation = onRow ? firstStation : set.m_StationID;
    std::fputs(StreamHeading(placeOf(headStation).elevation, gusts).c_str(), out.Stream());
    std::fputs("Year  Mth  Day   Time    Temp     RH  HrlyPcp   WindSpd  WindDir CloudCov\n",
               out.Stream());
    for (; !set.IsEOF(); set.MoveNext())
    {
        if (set.IsFieldNull(&set.m_ObsDate) || !set.m_ObsDate.IsValid() ||
            set.IsFieldNull(&set.m_Temp) || set.IsFieldNull(&set.m_RH) ||
            set.IsFieldNull(&set.m_HourlyPrecip) || set.IsFieldNull(&set.m_WS) ||
            set.IsFieldNull(&set.m_CORCT2))
            continue;
        long speed = set.m_WS, direction = set.m_CORCT2;
        if (gusts)
        {
            const bool usable = !set.IsFieldNull(&set.m_GustSpd) &&
                                !set.IsFieldNull(&set.m_GustDir) && set.m_GustSpd <= 100 &&
                                set.m_GustDir <= 360;
            speed = usable ? set.m_GustSpd : -9999;
            direction = usable ? set.m_GustDir : -9999;
        }
        const COleDateTime t = set.m_ObsDate;
        const double hourly = static_cast<double>(set.m_HourlyPrecip);
        std::fprintf(out.Stream(),
                     "%4d   %2d   %2d   %04d    %4ld   %4ld   %6.2f   %6ld  %6ld  %4d\n",
                     t.GetYear(), t.GetMonth(), t.GetDay(), ClockTime(t), set.m_Temp, set.m_RH,
                     hourly, speed, direction,
                     RowCloudCover(set, placeOf(set.m_StationID), hourly));
        ++count;
    }
    if (current != 0)
    {
        set.MoveFirst();
        while (!set.IsEOF() && set.GetCurrentRowId() != current)
            set.MoveNext();
    }
    return finish(count);
}

} // namespace streams
