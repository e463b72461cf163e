#include "exchange/GenericWxImport.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/WxStaging.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>

using namespace wxstage;

namespace genericwx
{

const std::array<const char*, kFieldCount> kFieldNames = {"Station ID*",
                                                          "Obs Date*",
                                                          "Obs Time*",
                                                          "Obs Type*",
                                                          "SOW",
                                                          "Temp",
                                                          "RH",
                                                          "Wind Dir",
                                                          "Wind Speed",
                                                          "OMC10",
                                                          "Obs MC (Wood)",
                                                          "OMC Wood Date",
                                                          "Temp - Max",
                                                          "Temp - Min",
                                                          "RH - Max",
                                                          "RH - Min",
                                                          "Precip Duration",
                                                          "Precip Amt",
                                                          "Season",
                                                          "Herb Greenness",
                                                          "Woody Greenness",
                                                          "1-hr Moisture",
                                                          "10-hr Moisture",
                                                          "100-hr Moisture",
                                                          "1000-hr Moisture",
                                                          "Solar Radiation",
                                                          "WetFlag ?",
                                                          "Gust Dir",
                                                          "Gust Speed",
                                                          "Hourly Precip",
                                                          "Rain Gauge"};

bool LoadLayout(CDatabase& db, Layout& layout)
{
    layout = Layout{};
    CStatement st = db.Prepare("SELECT [Delimiter],[DateFormat],[TimeFormat],[DupHandling] FROM "
                               "[cvrGenericWxImports] ORDER BY rowid LIMIT 1");
    if (!st.Step())
        return false;
    const long delimiter = sqlite3_column_int(st.get(), 0);
    layout.delimiter = delimiter == 0 ? 0 : delimiter == 1 ? 1 : 2;
    const long date = sqlite3_column_int(st.get(), 1);
    layout.dateFormat = date == 0 ? 0 : date == 1 ? 1 : 2;
    layout.timeFormat = sqlite3_column_int(st.get(), 2) == 0 ? 0 : 1;
    layout.dupHandling = sqlite3_column_int(st.get(), 3) == 1 ? 1 : 0;
    CStatement f = db.Prepare("SELECT [FieldNum] FROM [cvrGenericWxFields] ORDER BY [Rank]");
    std::array<bool, kFieldCount> taken{};
    while (f.Step())
    {
        const int n = sqlite3_column_int(f.get(), 0);
        if (n >= 0 && n < kFieldCount && !taken[static_cast<std::size_t>(n)])
        {
            taken[static_cast<std::size_t>(n)] = true;
            layout.fields.push_back(n);
        }
    }
    return true;
}

void SaveLayout(CDatabase& db, const Layout& layout)
{
    const bool own = db.BeginTrans();
    try
    {
        db.ExecuteDirect("DELETE FROM [cvrGenericWxImports]");
        CStatement add = db.Prepare("INSERT INTO [cvrGenericWxImports] ([Delimiter],[DateFormat],"
                                    "[TimeFormat],[DupHandling]) VALUES (?1,?2,?3,?4)");
        add.Bind(1, static_cast<std::int64_t>(layout.delimiter));
        add.Bind(2, static_cast<std::int64_t>(layout.dateFormat));
        add.Bind(3, static_cast<std::int64_t>(layout.timeFormat));
        add.Bind(4, static_cast<std::int64_t>(layout.dupHandling));
        add.Step();
        db.ExecuteDirect("DELETE FROM [cvrGenericWxFields]");
        CStatement field =
            db.Prepare("INSERT INTO [cvrGenericWxFields] ([FieldNum],[Rank]) VALUES (?1,?2)");
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
        {
            field.Reset();
            field.Bind(1, static_cast<std::int64_t>(layout.fields[i]));
            field.Bind(2, static_cast<std::int64_t>(i));
            field.Step();
        }
        if (own)
            db.CommitTrans();
    }
    catch (...)
    {
        if (own)
            db.Rollback();
        throw;
    }
}

namespace
{
// A field with no value: a missing token, or nothing but blanks.
bool Missing(const std::string& token)
{
    return IsMissingToken(token) || token.find_first_not_of(" \t") == std::string::npos;
}

struct Target
{
    int column; // merge column, or -1
    bool real;
};

// Where each field goes in the row.
Target TargetOf(int field)
{
    switch (field)
    {
    case fSow:
        return {kSOW, false};
    case fTemp:
        return {kTemp, false};
    case fRh:
        return {kRH, false};
    case fWindSpeed:
        return {kWS, false};
    case fOmc10:
        return {kOMC10, true};
    case fOmcWood:
        return {kOMCWood, true};
    case fTempMax:
        return {kTmpMax, false};
    case fTempMin:
        return {kTmpMin, false};
    case fRhMax:
        return {kRHMax, false};
    case fRhMin:
        return {kRHMin, false};
    case fPrecipDuration:
        return {kPPTDUR, false};
    case fPrecipAmount:
        return {kPPTAMT, true};
    case fSeason:
        return {kSeason, false};
    case fHerbGreenness:
        return {kGreenHerb, false};
    case fWoodyGreenness:
        return {kGreenShrub, false};
    case fMc1:
        return {kMC1, true};
    case fMc10:
        return {kMC10, true};
    case fMc100:
        return {kMC100, true};
    case fMc1000:
        return {kMC1000, true};
    case fSolarRadiation:
        return {kSolarRadiation, false};
    case fGustDir:
        return {kGustDir, false};
    case fGustSpeed:
        return {kGustSpd, false};
    default:
        return {-1, false};
    }
}

std::string Cut(const std::string& s, std::size_t n)
{
    return s.size() > n ? s.substr(0, n) : s;
}

long Int(const std::string& s, std::size_t from, std::size_t n)
{
    if (from >= s.size())
        return 0;
    return LeadingInt(s.data() + from, std::min(n, s.size() - from));
}
} // namespace

long ImportFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                const Layout& layout, const Defaults& defaults, bool enableFuture)
{
    platform::BusyCursor busy;
    Log(log, "**************************************************\nImport File Name: %s\n",
        path.string().c_str());
    std::unique_ptr<platform::Working> working =
        platform::Get().StartWorking("Importing Generic Wx Data");
    if (working)
    {
        working->Reset();
        working->SetMessage("Reading: " + path.string());
        working->SetCaption("Importing Generic Wx Data");
    }
    const char delimiter = layout.delimiter == 1 ? ',' : layout.delimiter == 2 ? ';' : '\t';
    bool hasStation = false, hasGauge = false;
    for (int f : layout.fields)
    {
        hasStation = hasStation || f == fStationId;
        hasGauge = hasGauge || f == fRainGauge;
    }
    const std::string defaultStation = hasStation ? std::string() : defaults.station;

    long records = 0, rejected = 0, appended = 0, updated = 0, added = 0;
    long pointValues = 0, degreeValues = 0; // wind directions up to 8, and above 8
    bool cancelled = false;
    std::size_t stations = 0;
    try
    {
        CWxStaging staging(db);
        const double now = COleDateTime(platform::Get().Now()).m_dt;
        // The last gauge reading of each station.
        std::map<std::string, double> gauge;

        db.BeginTrans();
        std::FILE* in =
            std::filesystem::is_directory(path) ? nullptr : std::fopen(path.string().c_str(), "rb");
        if (!in)
            Log(log, "\tError: Unable to open the file.\n");
        else
        {
            char buffer[4097];
            std::array<std::string, kFieldCount> token;
            StagedRow staged;
            for (;;)
            {
                if (!Pump(working.get()))
                {
                    cancelled = true;
                    break;
                }
                if (!std::fgets(buffer, sizeof buffer, in))
                    break;
                std::size_t length = std::strlen(buffer);
                if (length == sizeof buffer - 1 && buffer[length - 1] != '\n' && !std::feof(in))
                    break; // a line longer than 4095 characters ends the file
                if (length == 0 || buffer[0] == '#' || buffer[0] == '\n' || buffer[0] == '\r')
                    continue;
                while (length && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r'))
                    --length;
                const std::string line(buffer, length);

                for (std::string& t : token)
                    t.clear();
                std::size_t start = 0;
                for (int f : layout.fields)
                {
                    if (start > line.size())
                        break;
                    const std::size_t end = line.find(delimiter, start);
                    const std::size_t stop = end == std::string::npos ? line.size() : end;
                    token[static_cast<std::size_t>(f)] = Cut(line.substr(start, stop - start), 249);
                    start = end == std::string::npos ? line.size() + 1 : end + 1;
                }
                if (!defaults.obsType.empty())
                    token[fObsType] = Cut(defaults.obsType, 15);
                if (!defaults.obsTime.empty())
                    token[fObsTime] = Cut(defaults.obsTime, 15);

                ++records;
                if (working)
                    working->SetCount(records);

                std::string station = token[fStationId];
                if (station.empty() && !defaultStation.empty())
                    station = defaultStation;
                const std::string& date = token[fObsDate];
                const std::string& time = token[fObsTime];
                const std::string dateTime = date + " " + time;
                auto reject = [&](const char* format, const std::string& text)
                {
                    Log(log, format, records, text.c_str());
                    ++rejected;
                };
                if (station.empty())
                {
                    Log(log, "\tRecord Number %ld, no StationID\n", records);
                    ++rejected;
                    continue;
                }
                if (station.size() < 6)
                {
                    reject("\tRecord Number %ld, StationID '%s' is not 6 chars in length\n",
                           station);
                    continue;
                }
                if (Missing(date))
                {
                    Log(log, "\tRecord Number %ld, no ObsDate\n", records);
                    ++rejected;
                    continue;
                }
                if (date.size() < 8)
                {
                    reject("\tRecord Number %ld, ObsDate is not valid: %s\n", dateTime);
                    continue;
                }
                long year = 0, month = 0, day = 0;
                if (layout.dateFormat == 1)
                {
                    month = Int(date, 0, 2);
                    day = Int(date, 2, 2);
                    year = Int(date, 4, 4);
                }
                else if (layout.dateFormat == 2)
                {
                    year = Int(date, 0, 4);
                    month = Int(date, 4, 2);
                    day = Int(date, 6, 2);
                }
                else
                {
                    std::size_t dayStart;
                    if (date[1] == '/')
                    {
                        month = Int(date, 0, 1);
                        dayStart = 2;
                    }
                    else
                    {
                        month = Int(date, 0, 2);
                        dayStart = 3;
                    }
                    std::size_t yearStart;
                    if (dayStart + 1 < date.size() && date[dayStart + 1] == '/')
                    {
                        day = Int(date, dayStart, 1);
                        yearStart = dayStart + 2;
                    }
                    else
                    {
                        day = Int(date, dayStart, 2);
                        yearStart = dayStart + 3;
                    }
                    year = Int(date, yearStart, 4);
                }
                if (year < 1900 || year > 2100)
                {
                    reject("\tRecord Number %ld, ObsDate is not valid (bad year): %s.\n", dateTime);
                    continue;
                }
                if (month < 1 || month > 12)
                {
                    reject("\tRecord Number %ld, ObsDate is not valid (bad month): %s.\n",
                           dateTime);
                    continue;
                }
                if (day < 1 || day > 31)
                {
                    reject("\tRecord Number %ld, ObsDate is not valid (bad day): %s.\n", dateTime);
                    continue;
                }
                long hour = 13, minute = 0;
                if (!time.empty())
                {
                    if (time.size() == 3 || time.size() > 5)
                    {
                        reject("\tRecord Number %ld, ObsTime is not valid (bad format): %s.\n",
                               dateTime);
                        continue;
                    }
                    hour = Int(time, 0, 2);
                    minute = time.size() <= 2 ? 0 : Int(time, layout.timeFormat == 1 ? 2 : 3, 2);
                }
                if (hour < 0 || hour > 23)
                {
                    reject("\tRecord Number %ld, ObsTime is not valid (bad hour): %s.\n", dateTime);
                    continue;
                }
                if (minute < 0 || minute > 59)
                {
                    reject("\tRecord Number %ld, ObsTime is not valid (bad minute): %s.\n",
                           dateTime);
                    continue;
                }
                const COleDateTime when(static_cast<int>(year), static_cast<int>(month),
                                        static_cast<int>(day), static_cast<int>(hour), 0, 0);
                if (!when.IsValid())
                {
                    Log(log, "\tRecord Number %ld, Date/Time is not valid: %d/%d/%04d\n", records,
                        static_cast<int>(month), static_cast<int>(day), static_cast<int>(year));
                    ++rejected;
                    continue;
                }
                if (!enableFuture && when.m_dt > now)
                {
                    Log(log, "\tRecord Number %ld, Date is not valid (future): %d/%d/%04d\n",
                        records, static_cast<int>(month), static_cast<int>(day),
                        static_cast<int>(year));
                    ++rejected;
                    continue;
                }

                // A value that does not begin with a number rejects the line: read as 0 it would
                // store a plausible-looking but wrong value (a temperature of 0 for "n/a").
                int notANumber = -1;
                for (int f : layout.fields)
                {
                    const std::string& t = token[static_cast<std::size_t>(f)];
                    const bool numeric = TargetOf(f).column >= 0 || f == fWindDir ||
                                         f == fHourlyPrecip || f == fRainGauge;
                    if (numeric && !Missing(t) && !StartsWithNumber(t))
                    {
                        notANumber = f;
                        break;
                    }
                }
                if (notANumber >= 0)
                {
                    Log(log, "\tRecord Number %ld, %s is not a number: '%s'\n", records,
                        kFieldNames[static_cast<std::size_t>(notANumber)],
                        token[static_cast<std::size_t>(notANumber)].c_str());
                    ++rejected;
                    continue;
                }

                WxRow& r = staged.row;
                r.stationId = station;
                r.obsDate = when.m_dt;
                r.hour = static_cast<int>(hour);
                r.obsType = hour == 13 ? "O" : "R";
                for (WxValue& v : r.v)
                    v.Clear();
                staged.hourlyPrecip.Clear();
                for (int f : layout.fields)
                {
                    const std::string& t = token[static_cast<std::size_t>(f)];
                    if (Missing(t))
                        continue;
                    const Target target = TargetOf(f);
                    if (target.column >= 0)
                    {
                        WxValue& v = r.v[static_cast<std::size_t>(target.column)];
                        if (target.real)
                            v.SetReal(LeadingReal(t));
                        else
                            v.SetInt(LeadingInt(t));
                    }
                    else if (f == fWindDir)
                    {
                        // Kept as read; points or degrees are decided over the whole file.
                        const long d = LeadingInt(t);
                        r.v[kWDir].SetInt(d);
                        if (d > 8 && d <= 360)
                            ++degreeValues;
                        else if (d >= 0 && d <= 8)
                            ++pointValues;
                    }
                    else if (f == fWetFlag)
                        r.v[kWetFlag].SetInt(t[0] == '1' || t[0] == 'Y' || t[0] == 'y' ? 1 : 0);
                    else if (f == fHourlyPrecip && !hasGauge)
                        staged.hourlyPrecip.SetReal(LeadingReal(t));
                    else if (f == fRainGauge)
                    {
                        // The increase over the station's previous reading: 0 for its first
                        // reading, and 0 when the gauge was reset (the reading fell).
                        const double reading = LeadingReal(t);
                        const auto previous = gauge.find(station);
                        double hourly = 0.0;
                        if (previous != gauge.end() && reading >= previous->second)
                            hourly = reading - previous->second;
                        staged.hourlyPrecip.SetReal(hourly);
                        gauge[station] = reading;
                    }
                }
                staging.Stage(staged);
            }
            std::fclose(in);
        }
        if (cancelled)
            db.Rollback();
        else
            db.CommitTrans();

        // A file is read as degrees when most of its directions lie above 8: a stray value in a
        // file of points does not turn every direction of the file into degrees.
        const bool degrees = degreeValues > pointValues;
        if (!cancelled)
        {
            if (working)
            {
                working->Reset();
                working->SetMessage("Updating Database");
            }
            const std::vector<std::string> list = staging.Stations();
            stations = list.size();
            long moved = 0;
            for (const std::string& station : list)
            {
                if (cancelled)
                    break;
                long regularHour = 13;
                staging.RegularHour(station, regularHour);
                double last = -1e9;
                StoredRow row;
                db.BeginTrans();
                staging.ForEachStaged(
                    station, false,
                    [&](StagedRow& s)
                    {
                        if (!Pump(working.get()))
                        {
                            cancelled = true;
                            return false;
                        }
                        if (working)
                            working->SetCount(++moved);
                        const double t = s.row.obsDate;
                        if (t - last <= kHalfSecond)
                            return true;
                        last = t;
                        const bool exists = staging.FindAt(station, t, row);
                        if (exists && layout.dupHandling == 1)
                        {
                            Log(log, "\tStationID %s Date: %s duplicate record rejected\n",
                                station.c_str(), COleDateTime(t).Format("%m/%d/%Y %H:%M").c_str());
                            ++rejected;
                            return true;
                        }
                        if (exists)
                            ++updated;
                        else
                        {
                            row.rowid = 0;
                            for (WxValue& v : row.v)
                                v.Clear();
                            row.hourlyPrecip.Clear();
                            ++appended;
                        }
                        row.obsType = s.row.obsType;
                        row.typeNull = false;
                        for (int i = 0; i < kMergeColumns; ++i)
                        {
                            const WxValue& from = s.row.v[static_cast<std::size_t>(i)];
                            if (!from.IsNull())
                                row.v[static_cast<std::size_t>(i)] = from;
                        }
                        if (!s.hourlyPrecip.IsNull())
                            row.hourlyPrecip = s.hourlyPrecip;
                        // The wind direction as points or degrees.
                        const WxValue& dir = s.row.v[kWDir];
                        if (!dir.IsNull())
                        {
                            const long d = dir.AsLong();
                            if (degrees)
                            {
                                row.v[kCORCT2].SetInt(d);
                                row.v[kWDir].SetInt(d >= 0 && d <= 360 ? DirectionCode(d) : d);
                            }
                            else if (d >= 0 && d <= 8)
                            {
                                long azimuth = 45 * d;
                                if (azimuth > 359)
                                    azimuth = 0;
                                row.v[kWDir].SetInt(d);
                                row.v[kCORCT2].SetInt(azimuth);
                            }
                            else
                            {
                                Log(log,
                                    "\tStationID %s Date: %s wind direction %ld is not a point "
                                    "code "
                                    "(0-8); direction left empty\n",
                                    station.c_str(),
                                    COleDateTime(t).Format("%m/%d/%Y %H:%M").c_str(), d);
                                if (!exists)
                                {
                                    row.v[kWDir].Clear();
                                    row.v[kCORCT2].Clear();
                                }
                            }
                        }
                        std::string type = row.obsType;
                        const char first = type.empty() ? '\0'
                                                        : static_cast<char>(std::toupper(
                                                              static_cast<unsigned char>(type[0])));
                        const int daily =
                            first == 'O' || (first == 'R' && s.row.hour == regularHour &&
                                             !row.v[kSOW].IsNull())
                                ? 1
                                : 0;
                        staging.Write(station, t, s.row.hour, row, daily, true);
                        const WxValue& amount = s.row.v[kPPTAMT];
                        if (!amount.IsNull() && amount.AsDouble() > 2.0)
                            Log(log,
                                "Warning: StationID %s Date: %s Precip Amount = %.2f inches (> "
                                "2.00 "
                                "inches)\n",
                                station.c_str(), COleDateTime(t).Format("%m/%d/%Y").c_str(),
                                amount.AsDouble());
                        return true;
                    });
                if (cancelled)
                    db.Rollback();
                else
                    db.CommitTrans();
            }
            if (!cancelled)
            {
                CStatement find = db.Prepare("SELECT 1 FROM [WxStation] WHERE [StationID] = ?1");
                CStatement add = db.Prepare(
                    "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
                    "[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],"
                    "[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],"
                    "[PsnOnSlope]) VALUES (?1,'                    ',' ',0,0.0,0,0,0,0,"
                    "'1999-04-15 14:00:00','1999-10-15 14:00:00',0,0,0,0,0,' ',' ')");
                for (const std::string& station : list)
                {
                    find.Reset();
                    find.Bind(1, station);
                    if (find.Step())
                        continue;
                    add.Reset();
                    add.Bind(1, station);
                    add.Step();
                    Log(log, "\tAdded Station: %s\n", station.c_str());
                    ++added;
                }
            }
        }
        if (!cancelled && !Pump(working.get()))
            cancelled = true;
        if (!cancelled)
        {
            Log(log,
                "Processed %ld weather records for %d stations:\n\tAppended %ld "
                "records.\n\tUpdated %ld existing records.\n\tRejected %ld records for bad "
                "data.\n\tAdded %d new stations.\n",
                records, static_cast<int>(stations), appended, updated, rejected,
                static_cast<int>(added));
            Log(log, degrees ? "Wind direction values were imported as degrees (0-360).\n"
                             : "Wind direction values were imported as points (1-8).\n");
        }
    }
    catch (const CDBException& e)
    {
        if (db.InTransaction())
            db.Rollback();
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++rejected;
    }
    try
    {
        SaveLayout(db, layout);
    }
    catch (const CDBException& e)
    {
        Log(log, "\tError: the layout could not be stored: %s\n", e.GetErrorMessage().c_str());
    }
    return cancelled ? -1 : rejected;
}

} // namespace genericwx
