#include "exchange/WeatherStreams.h"

#include "db/Filters.h"
#include "db/StationSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/WindCodes.h"
#include "exchange/SolarGeometry.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

int RowCloudCover(CWxSet& s, const StationPlace& place)
{
    const auto solarRadiation = Value(s, s.m_SolarRadiation);
    const auto precip = Real(s, s.m_HourlyPrecip);
    // The potential is computed only when it decides the value.
    const double potential =
        solarRadiation && !(precip && *precip > 0.0) ? Potential(s.m_ObsDate, place) : 0.0;
    return CloudCover(solarRadiation, precip, potential);
}

// One day of the daily weather file.
struct Day
{
    COleDateTime date; // the day's last counted row
    long minTemp = 0, maxTemp = 0;
    int minTime = 0, maxTime = 0;
    long minRH = 0, maxRH = 0;
    std::optional<double> dailyAmount; // PPTAMT of the day's daily observation
    double hourlySum = 0.0;            // HourlyPrecip of the day's rows
    bool hasHourly = false;
    std::optional<COleDateTime> rainStart, rainEnd, dailyTime;

    void Start(const COleDateTime& t, long temp, long rh)
    {
        *this = Day();
        date = t;
        minTemp = maxTemp = temp;
        minTime = maxTime = ClockTime(t);
        minRH = maxRH = std::min(rh, 99L);
    }
    void Add(const COleDateTime& t, long temp, long rh, std::optional<double> pptAmt,
             std::optional<double> hourly, bool dailyObservation)
    {
        date = t;
        if (temp < minTemp)
        {
            minTemp = temp;
            minTime = ClockTime(t);
        }
        if (temp > maxTemp)
        {
            maxTemp = temp;
            maxTime = ClockTime(t);
        }
        rh = std::min(rh, 99L);
        minRH = std::min(minRH, rh);
        maxRH = std::max(maxRH, rh);
        if (dailyObservation && pptAmt)
        {
            dailyAmount = *pptAmt;
            dailyTime = t;
        }
        if (hourly)
        {
            hasHourly = true;
            if (*hourly > 0.0)
            {
                hourlySum += *hourly;
                if (!rainStart)
                    rainStart = t;
                rainEnd = t;
            }
        }
    }
    // The day's rain in inches: the daily observation's 24-hour amount, or, on a day without
    // one, the sum of its hourly amounts.
    double Rain() const
    {
        if (dailyAmount)
            return std::max(0.0, *dailyAmount);
        return hasHourly ? hourlySum : 0.0;
    }
};

void WriteWeatherLine(std::FILE* f, const Day& d, long elevation)
{
    const double hundredths = std::round(d.Rain() * 100.0);
    const int month = d.date.GetMonth(), day = d.date.GetDay();
    if (hundredths > 0.0)
    {
        // Without hourly amounts the rain is placed at the daily observation's time.
        COleDateTime start = d.rainStart ? *d.rainStart : (d.dailyTime ? *d.dailyTime : d.date);
        COleDateTime end = d.rainEnd ? *d.rainEnd : start;
        std::fprintf(f, "%d %d %.0f %d %d %ld %ld %ld %ld %ld %d %d\n", month, day, hundredths,
                     d.minTime, d.maxTime, d.minTemp, d.maxTemp, d.maxRH, d.minRH, elevation,
                     ClockTime(start), ClockTime(end));
    }
    else
        std::fprintf(f, "%d %d %.0f %d %d %ld %ld %ld %ld %ld\n", month, day, 0.0, d.minTime,
                     d.maxTime, d.minTemp, d.maxTemp, d.maxRH, d.minRH, elevation);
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
    return {};
}

StreamResult ExportStreams(CDatabase& db, const CCorvathSet& workingSet, const StreamOptions& o)
{
    StreamResult result;
    const std::string& key = workingSet.m_SIGStation;
    if (key.size() > 6 || key.empty())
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
            result.message = "ERROR:  Can not create output file:\n" + *path;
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

    // Only days that hold counted rows get a line; nothing is written before the first one.
    std::optional<Day> day;
    double lastTime = 0.0;
    for (; !set.IsEOF(); set.MoveNext())
    {
        if (set.IsFieldNull(&set.m_Temp) || set.IsFieldNull(&set.m_RH) ||
            set.IsFieldNull(&set.m_ObsDate) || !set.m_ObsDate.IsValid())
            continue;
        const COleDateTime t = set.m_ObsDate;
        if (day && static_cast<double>(t) <= lastTime + kHalfSecond)
            continue;
        lastTime = static_cast<double>(t);
        const int cloud = RowCloudCover(set, place);

        if (stream.IsOpen())
        {
            const auto precip = Real(set, set.m_HourlyPrecip);
            std::fprintf(stream.Stream(),
                         "%4d   %2d   %2d   %04d    %4ld   %4ld   %8.2f   %6ld  %6ld  %4d\n",
                         t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour() * 100, set.m_Temp,
                         set.m_RH, precip ? *precip : -9999.0,
                         gusts ? OrMissing(set, set.m_GustSpd) : OrMissing(set, set.m_WS),
                         gusts ? OrMissing(set, set.m_GustDir) : OrMissing(set, set.m_CORCT2),
                         cloud);
            ++result.streamLines;
        }
        const bool newDay = !day || day->date.GetYear() != t.GetYear() ||
                            day->date.GetMonth() != t.GetMonth() ||
                            day->date.GetDay() != t.GetDay();
        if (newDay && day && weather.IsOpen())
        {
            WriteWeatherLine(weather.Stream(), *day, place.elevation);
            ++result.days;
        }
        if (wind.IsOpen())
        {
            std::fprintf(wind.Stream(), "%d %d %d %ld %ld %d\n", t.GetMonth(), t.GetDay(),
                         ClockTime(t), set.IsFieldNull(&set.m_WS) ? 0L : set.m_WS,
                         WindFileDirection(set), cloud);
            ++result.windLines;
        }
        if (newDay)
        {
            if (!day)
                day.emplace();
            day->Start(t, set.m_Temp, set.m_RH);
        }
        const bool dailyObservation = !set.IsFieldNull(&set.m_ObsType) && set.m_ObsType == "O";
        day->Add(t, set.m_Temp, set.m_RH, Real(set, set.m_PPTAMT), Real(set, set.m_HourlyPrecip),
                 dailyObservation);
    }
    set.Close();
    if (day && weather.IsOpen())
    {
        WriteWeatherLine(weather.Stream(), *day, place.elevation);
        ++result.days;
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

    set.MoveFirst();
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
        std::fprintf(out.Stream(),
                     "%4d   %2d   %2d   %04d    %4ld   %4ld   %6.2f   %6ld  %6ld  %4d\n",
                     t.GetYear(), t.GetMonth(), t.GetDay(), ClockTime(t), set.m_Temp, set.m_RH,
                     static_cast<double>(set.m_HourlyPrecip), speed, direction,
                     RowCloudCover(set, placeOf(set.m_StationID)));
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
