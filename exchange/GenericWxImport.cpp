#include "exchange/GenericWxImport.h"

#include "db/Database.h"
#include "db/DayRain.h"
#include "db/HourlyRain.h"
#include "db/OleDateTime.h"
#include "db/ValueRules.h"
#include "exchange/DayChecks.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "exchange/WxStaging.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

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
    CTransactionScope scope(db);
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
    }
    scope.Commit();
}

namespace
{
// The longest line read: a longer line is logged and not read.
constexpr std::size_t kMaxLine = 4095;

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

// A part of a date or time by its position: 0 when the text ends before it; false when its
// characters are not a number.
bool Part(const std::string& s, std::size_t from, std::size_t n, long& value)
{
    value = 0;
    if (from >= s.size())
        return true;
    return fieldtext::Whole(std::string_view(s).substr(from, n), value) == fieldtext::Read::Number;
}

// The key of a station id as the station table compares ids: ASCII letters without case.
std::string StationKey(std::string id)
{
    for (char& c : id)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return id;
}

// Which hours of a station are of an hourly series, by the rule the day's rain is derived by
// (dayrain::kSeriesGap): another row of the station, a line of the file or a stored row, lies
// less than half a day from it. The precipitation amount of a line of such an hour is its hour's
// rain where another line of the file lies that near (the file reads hourly; the day's rain of
// the row is then made from the hours); of a line with no row that near, the day's. A line that
// only stored rows make one of a series (a daily file's line among a station's stored hours) has
// an amount of no meaning the row can keep: the day's rain of the row is made from the hours, and
// the amount need not be its hour's; it is refused by its line. So a line's amount is stored with
// one meaning or refused, never dropped.
class SeriesHours
{
public:
    enum class Kind
    {
        Daily,  // no row of the station within half a day
        Lines,  // another line of the file within half a day
        Stored, // only stored rows within half a day
    };

    SeriesHours(CDatabase& db, const std::string& station, const std::vector<double>& lineTimes)
        : m_station(station),
          m_near(db.Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] > ?2 AND "
                            "[ObsDate] < ?3 AND [ObsDate] <> ?4 LIMIT 1"))
    {
        for (double t : lineTimes)
            m_hours.push_back(HourEnding(t));
        std::sort(m_hours.begin(), m_hours.end());
    }

    Kind Of(double hour)
    {
        const auto at = m_known.find(hour);
        if (at != m_known.end())
            return at->second;
        bool near = false;
        const auto after = std::upper_bound(m_hours.begin(), m_hours.end(), hour + kHalfSecond);
        if (after != m_hours.end() && *after - hour < dayrain::kSeriesGap)
            near = true;
        const auto before = std::lower_bound(m_hours.begin(), m_hours.end(), hour - kHalfSecond);
        if (before != m_hours.begin() && hour - *(before - 1) < dayrain::kSeriesGap)
            near = true;
        Kind kind = near ? Kind::Lines : Kind::Daily;
        if (!near)
        {
            m_near.Reset();
            m_near.Bind(1, m_station);
            m_near.Bind(2, COleDateTime(hour - dayrain::kSeriesGap).ToIsoText());
            m_near.Bind(3, COleDateTime(hour + dayrain::kSeriesGap).ToIsoText());
            m_near.Bind(4, COleDateTime(hour).ToIsoText());
            if (m_near.Step())
                kind = Kind::Stored;
        }
        m_known[hour] = kind;
        return kind;
    }

private:
    std::string m_station;
    CStatement m_near;
    std::vector<double> m_hours;
    std::map<double, Kind> m_known;
};

// A date of the layout's format: its digits and separators where the format puts them, and
// nothing else. The parts are not range-checked here.
bool LayoutDate(const std::string& date, int format, long& year, long& month, long& day)
{
    year = month = day = 0;
    if (date.size() < 8)
        return false;
    if (format == 1)
        return fieldtext::Digits(date) && date.size() == 8 && Part(date, 0, 2, month) &&
               Part(date, 2, 2, day) && Part(date, 4, 4, year);
    if (format == 2)
        return fieldtext::Digits(date) && date.size() == 8 && Part(date, 0, 4, year) &&
               Part(date, 4, 2, month) && Part(date, 6, 2, day);
    return linefields::SlashedDate(date, year, month, day);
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
    bool hasStation = false;
    for (int f : layout.fields)
        hasStation = hasStation || f == fStationId;
    const std::string defaultStation = hasStation ? std::string() : defaults.station;

    long records = 0, rejected = 0, appended = 0, updated = 0, added = 0, dated = 0, lineNo = 0,
         inconsistent = 0, duplicates = 0, timeRepeats = 0, refusedStored = 0;
    // Lines within the hour of the line before them, merged into its record.
    long merged = 0;
    // Errors of the file that are no record (a file that cannot be read, one whose records hold
    // no date of its layout, a database error): they count among the errors the import reports,
    // not among its rejected records.
    long fileErrors = 0;
    // Rows moved with a wind direction, which the wind line of the totals tells.
    long directions = 0;
    linefields::ExtraFields extra;
    bool degrees = false; // a direction above 8 marks the file as degrees
    bool cancelled = false;
    std::size_t stations = 0;
    wxstage::StationTally tally;
    // The times of each station's lines, by StationKey: which stations the file gives as an
    // hourly series.
    std::map<std::string, std::vector<double>> stationTimes;
    try
    {
        CWxStaging staging(db);
        const double now = COleDateTime(platform::Get().Now()).m_dt;
        std::FILE* in = OpenInput(path, log);
        {
            CTransactionScope staged(db);
            if (!in)
                ++fileErrors;
            else
            {
                CLineInput input(in, kMaxLine, CLineInput::Ends::DropBlanks);
                std::string line;
                std::array<std::string, kFieldCount> token;
                std::array<double, kFieldCount> number{};
                StagedRow s;
                // The latest time of each station's lines, and the stations whose lines went
                // back in time.
                std::map<std::string, double> latestRead;
                std::set<std::string> backInTime;
                for (;;)
                {
                    if (!Pump(working.get()))
                    {
                        cancelled = true;
                        break;
                    }
                    if (!input.NextLine(line))
                        break;
                    lineNo = input.LineNumber();
                    if (input.Overlong())
                    {
                        ++records;
                        Log(log,
                            "\tRecord Number %ld, line %ld is longer than %zu characters (%zu): "
                            "not "
                            "read\n",
                            records, lineNo, kMaxLine, input.LineLength());
                        ++rejected;
                        continue;
                    }
                    if (line.empty() || line[0] == '#')
                        continue;
                    // Text written in the Western code page is read as such.
                    textcoding::ToUtf8(line);

                    for (std::string& t : token)
                        t.clear();
                    std::size_t start = 0;
                    for (int f : layout.fields)
                    {
                        if (start > line.size())
                            break;
                        const std::size_t end = line.find(delimiter, start);
                        const std::size_t stop = end == std::string::npos ? line.size() : end;
                        token[static_cast<std::size_t>(f)] =
                            Cut(line.substr(start, stop - start), 249);
                        start = end == std::string::npos ? line.size() + 1 : end + 1;
                    }
                    if (!defaults.obsType.empty())
                        token[fObsType] = Cut(defaults.obsType, 15);
                    if (!defaults.obsTime.empty())
                        token[fObsTime] = Cut(defaults.obsTime, 15);

                    ++records;
                    if (working)
                        working->SetCount(records);
                    // A record with a date of the layout, whatever else it holds: the file is one
                    // of the layout's files.
                    {
                        long y = 0, m = 0, d = 0;
                        if (LayoutDate(token[fObsDate], layout.dateFormat, y, m, d))
                            ++dated;
                    }
                    // The last line of a file cut short within it: its last field may be cut
                    // too (an RH of 4 for 40).
                    if (const std::size_t held = linefields::FieldCount(line, delimiter);
                        !input.Ended() && held < layout.fields.size())
                    {
                        Log(log, "\tRecord Number %ld (line %ld), %s\n", records, lineNo,
                            linefields::CutLineText(held, layout.fields.size()).c_str());
                        ++rejected;
                        continue;
                    }
                    // The rest of the line, after the fields of the layout, is not read.
                    if (linefields::FieldsHeld(line, delimiter) > layout.fields.size())
                        extra.Note(records, lineNo);

                    // The id as every lookup compares it: blanks around it are no part of it.
                    std::string station = rules::TrimBlanks(token[fStationId]);
                    if (station.empty() && !defaultStation.empty())
                        station = defaultStation;
                    const std::string& date = token[fObsDate];
                    const std::string& time = token[fObsTime];
                    const std::string dateTime = daycheck::Printable(date + " " + time);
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
                    // A tab is a control byte in an id too (one that delimits the fields is no
                    // part of one); blanks around the id are none of it.
                    const std::string& idText =
                        token[fStationId].empty() ? station : token[fStationId];
                    if (const std::size_t at = KeyControlByte(idText); at != std::string::npos)
                    {
                        Log(log, "\tRecord Number %ld, StationID '%s' holds a control byte (%s)\n",
                            records, daycheck::Printable(station).c_str(),
                            KeyControlName(idText, at).c_str());
                        ++rejected;
                        continue;
                    }
                    // Characters, not bytes: six letters beyond ASCII are six characters.
                    const std::size_t idLength = textcoding::Characters(station);
                    if (idLength < 6)
                    {
                        reject("\tRecord Number %ld, StationID '%s' is not 6 chars in length\n",
                               station);
                        continue;
                    }
                    // Station ids are kept and looked up by their first six characters: a longer
                    // id would be stored where no lookup finds it.
                    if (idLength > 6)
                    {
                        reject("\tRecord Number %ld, StationID '%s' is longer than 6 chars\n",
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
                    // The date is whole: its digits and separators where the format puts
                    // them, and nothing else.
                    long year = 0, month = 0, day = 0;
                    if (!LayoutDate(date, layout.dateFormat, year, month, day))
                    {
                        reject("\tRecord Number %ld, ObsDate is not valid: %s\n", dateTime);
                        continue;
                    }
                    if (year < 1900 || year > 2100)
                    {
                        reject("\tRecord Number %ld, ObsDate is not valid (bad year): %s.\n",
                               dateTime);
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
                        reject("\tRecord Number %ld, ObsDate is not valid (bad day): %s.\n",
                               dateTime);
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
                        // A time with a colon is read at the colon ("7:45", "13:00") and four
                        // digits as HHMM, whatever the layout's time format; anything else is
                        // no time.
                        if (!linefields::ClockTime(time, hour, minute))
                        {
                            reject("\tRecord Number %ld, ObsTime is not valid (bad format): %s.\n",
                                   dateTime);
                            continue;
                        }
                    }
                    if (hour < 0 || hour > 23)
                    {
                        reject("\tRecord Number %ld, ObsTime is not valid (bad hour): %s.\n",
                               dateTime);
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
                        Log(log, "\tRecord Number %ld, Date/Time is not valid: %d/%d/%04d\n",
                            records, static_cast<int>(month), static_cast<int>(day),
                            static_cast<int>(year));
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

                    // Every numeric value is read whole: one that does not begin with a number
                    // (read as 0 it would store a plausible-looking but wrong value) or that is
                    // too large for its column rejects the line. A value is checked against the
                    // bounds of its column as the file gives it, before a column of whole numbers
                    // drops its decimals: RH 100.9 is refused, not stored as 100.
                    bool bad = false;
                    for (int f : layout.fields)
                    {
                        const std::string& t = token[static_cast<std::size_t>(f)];
                        const Target target = TargetOf(f);
                        const bool real = target.column >= 0
                                              ? target.real
                                              : f == fHourlyPrecip || f == fRainGauge;
                        const bool numeric = target.column >= 0 || f == fWindDir || real;
                        if (!numeric || Missing(t))
                            continue;
                        // Real columns are stored in single precision; integer columns take
                        // the whole part of a number with decimals, once it passed its bounds.
                        double& v = number[static_cast<std::size_t>(f)];
                        const fieldtext::Read n =
                            fieldtext::Decimal(t, v, true, real ? FLT_MAX : 2147483647.0);
                        if (n == fieldtext::Read::Number)
                        {
                            const std::string outside =
                                ValueAsReadOutside(f == fWindDir ? kCORCT2 : target.column, v);
                            if (outside.empty())
                                continue;
                            Log(log, "\tRecord Number %ld, %s\n", records, outside.c_str());
                            bad = true;
                            break;
                        }
                        Log(log,
                            n == fieldtext::Read::TooLarge
                                ? "\tRecord Number %ld, %s is too large a number: '%s'\n"
                                : "\tRecord Number %ld, %s is not a number: '%s'\n",
                            records, kFieldNames[static_cast<std::size_t>(f)],
                            daycheck::Printable(t).c_str());
                        bad = true;
                        break;
                    }
                    if (bad)
                    {
                        ++rejected;
                        continue;
                    }

                    WxRow& r = s.row;
                    r.stationId = station;
                    // Staged at its own time, minutes and all: the move takes the readings in
                    // time order, a later one within an hour as a reading between whole hours.
                    r.obsDate = COleDateTime(static_cast<int>(year), static_cast<int>(month),
                                             static_cast<int>(day), static_cast<int>(hour),
                                             static_cast<int>(minute), 0)
                                    .m_dt;
                    r.hour = static_cast<int>(hour);
                    r.obsType = hour == 13 ? "O" : "R";
                    for (WxValue& v : r.v)
                        v.Clear();
                    // The gauge's running total and the line's own hourly amount: the move counts
                    // the hour's rain from them.
                    s.gauge.Clear();
                    s.hourlyPrecip.Clear();
                    s.srSow.Clear();
                    s.srWetFlag.Clear();
                    for (int f : layout.fields)
                    {
                        const std::string& t = token[static_cast<std::size_t>(f)];
                        if (Missing(t))
                            continue;
                        const double value = number[static_cast<std::size_t>(f)];
                        const Target target = TargetOf(f);
                        // A stick moisture of 0 was not weighed: it stays missing.
                        if (f == fOmc10 && !daycheck::TenHourMoistureMeasured(value))
                            continue;
                        if (target.column >= 0)
                        {
                            WxValue& v = r.v[static_cast<std::size_t>(target.column)];
                            if (target.real)
                                v.SetReal(value);
                            else
                                v.SetInt(static_cast<long>(value));
                        }
                        else if (f == fWindDir)
                        {
                            // Kept as read, in the azimuth's column, whose bounds hold points
                            // and degrees alike; which of them the file gives is decided over the
                            // whole file, and the move checks it against the bounds of either
                            // before it drops its decimals.
                            if (value == std::floor(value))
                                r.v[kCORCT2].SetInt(static_cast<long>(value));
                            else
                                r.v[kCORCT2].SetReal(value);
                        }
                        else if (f == fWetFlag)
                            r.v[kWetFlag].SetInt(t[0] == '1' || t[0] == 'Y' || t[0] == 'y' ? 1 : 0);
                        // Kept with its hour: a later file counts on from it. A negative total
                        // refuses its line by name below, as every amount column's does.
                        else if (f == fRainGauge)
                        {
                            s.gauge.SetReal(value);
                            r.v[kPrecipTotal].SetReal(value);
                        }
                        else if (f == fHourlyPrecip)
                            s.hourlyPrecip.SetReal(value);
                    }
                    // A value outside its bounds refuses the record.
                    if (const std::string refused = OutOfBounds(s); !refused.empty())
                    {
                        Log(log, "\tRecord Number %ld, %s\n", records, refused.c_str());
                        ++rejected;
                        continue;
                    }
                    s.recordNo = records;
                    // Told with the record where it is stored: a line whose hour is stored
                    // already with its values, or one within an hour, tells nothing.
                    s.notes.clear();
                    s.inconsistent = 0;
                    for (const std::string& d : daycheck::LeaveOutInconsistentExtremes(r.v))
                    {
                        s.notes +=
                            "\tWarning: Record Number " + std::to_string(records) + ", " + d + "\n";
                        ++s.inconsistent;
                    }
                    if (const std::string refused = staging.Stage(s); !refused.empty())
                    {
                        Log(log, "\tRecord Number %ld, %s\n", records, refused.c_str());
                        ++rejected;
                        continue;
                    }
                    stationTimes[StationKey(station)].push_back(r.obsDate);
                    // A direction above 8 of an accepted record marks the file as degrees.
                    if (!r.v[kCORCT2].IsNull() && r.v[kCORCT2].AsDouble() > 8.0)
                        degrees = true;
                    // The first line of each station that goes back in time is named: the
                    // readings are taken in time order, not in the file's.
                    auto [latest, fresh] = latestRead.try_emplace(station, r.obsDate);
                    if (!fresh && r.obsDate < latest->second - kHalfSecond &&
                        !backInTime.count(station))
                    {
                        backInTime.insert(station);
                        Log(log,
                            "\tNote: Record Number %ld, StationID %s goes back in time: the "
                            "station's readings are taken in time order, not in the order of "
                            "the file.\n",
                            records, station.c_str());
                    }
                    latest->second = std::max(latest->second, r.obsDate);
                }
                if (!cancelled && LogReadError(input, lineNo, log))
                    ++fileErrors;
                else if (!cancelled && records == 0)
                {
                    // Nothing to read is no file of the layout either (an empty file, one of
                    // comments only).
                    Log(log,
                        "\tError: %s is not a weather file of the chosen layout: it holds no "
                        "record.\n",
                        path.string().c_str());
                    ++fileErrors;
                }
                else if (!cancelled && dated == 0)
                {
                    Log(log,
                        "\tError: %s is not a weather file of the chosen layout: none of its %ld "
                        "%s has a date of the layout.\n",
                        path.string().c_str(), records, records == 1 ? "record" : "records");
                    ++fileErrors;
                }
                if (!cancelled && extra.Count() > 0)
                    Log(log, "\tWarning: %s\n", extra.Warning(layout.fields.size()).c_str());
                std::fclose(in);
            }
            if (!cancelled)
                staged.Commit();
        }

        if (!cancelled)
        {
            if (working)
            {
                working->Reset();
                working->SetMessage("Updating Database");
            }
            const std::vector<std::string> list = staging.Stations();
            long moved = 0;
            CStatement findStation = db.Prepare("SELECT 1 FROM [WxStation] WHERE [StationID] = ?1");
            CStatement addStation = db.Prepare(
                "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
                "[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],"
                "[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],"
                "[PsnOnSlope]) VALUES (?1,'                    ',' ',0,0.0,0,0,0,0,"
                "'1999-04-15 14:00:00','1999-10-15 14:00:00',0,0,0,0,0,' ',' ')");
            for (const std::string& station : list)
            {
                if (cancelled)
                    break;
                long regularHour = 13;
                staging.RegularHour(station, regularHour);
                SeriesHours series(db, station, stationTimes[StationKey(station)]);
                // Whether the file gives the station as an hourly series (a line within half a
                // day of another): its precipitation amount is then an hour's rain.
                const bool hourlySeries = [&]
                {
                    std::vector<double> times = stationTimes[StationKey(station)];
                    std::sort(times.begin(), times.end());
                    for (std::size_t i = 1; i < times.size(); ++i)
                        if (times[i] - times[i - 1] < dayrain::kSeriesGap)
                            return true;
                    return false;
                }();
                // Whether the layout gives an hour's rain at all: only then is an hour without
                // it named.
                const auto gives = [&layout](int f)
                { return std::find(layout.fields.begin(), layout.fields.end(), f) !=
                         layout.fields.end(); };
                const bool rainGiven = gives(fRainGauge) || gives(fHourlyPrecip) ||
                                       (hourlySeries && gives(fPrecipAmount));
                long stationAppended = 0, stationUpdated = 0, stationDirections = 0,
                     stationDuplicates = 0, stationMerged = 0, stationInconsistent = 0;
                // Lines at a time the file gave already, and lines of a stored time refused by
                // "Reject Duplicates": errors of the file, told apart from bad data.
                long stationTimeRepeats = 0, stationRefused = 0;
                StoredRow row;
                // The station's readings in time order: a reading at a time read already is set
                // aside, the first of each hour makes the hour's row, and a later one within the
                // hour is a reading between whole hours. The hourly rain comes from the gauge's
                // totals or the lines' own hourly amounts, the precipitation amount from the
                // lines' own amounts; rain between whole hours goes to the hour after it. The
                // stored rows around the lines count with the rain they hold, and an hour of the
                // file that a stored hour after it may count already keeps what the database
                // holds (hourlyrain::ImportRain).
                hourlyrain::ImportRain rain;
                hourlyrain::RainFromTotals amounts;
                StoredRain around(db, station);
                std::vector<hourlyrain::ImportRain::Result> ready;
                // The hours of the file whose rain is not settled yet: what became of the line,
                // and the id of the row it stored.
                enum class Outcome
                {
                    Refused,   // its hour is stored and "Reject Duplicates" refused it
                    Unchanged, // the stored row holds every value it gives
                    Stored,
                };
                struct Hour
                {
                    long record = 0;
                    Outcome outcome = Outcome::Stored;
                    bool rainOnly = false; // a stored row whose hourly rain alone changed
                    std::int64_t rowid = 0;
                };
                std::deque<Hour> hours; // in the order of their results
                // The lines between whole hours, told once the station is stored: where their
                // rain and amount went.
                struct Between
                {
                    long record = 0, hourRecord = 0;
                    bool hourStored = false;
                    double time = 0.0;
                    bool rainGiven = false, amountGiven = false;
                    double rain = 0.0, amount = 0.0;
                    std::string rainWent, amountWent; // empty: not placed yet
                    std::string rainNote;             // a fall of the gauge's total at it
                    bool rainTaken = false, amountTaken = false;
                    bool destinationStored = false;
                };
                std::vector<Between> between;
                std::unordered_map<long, std::size_t> betweenAt;
                double previous = -1e300;
                long hourRecord = 0;
                bool hourStored = false;
                // Where the parts of a row went: `taken` when the row holds them, else why not.
                auto place = [&](const std::vector<hourlyrain::Part>& parts, bool forRain,
                                 bool taken, bool stored, const std::string& went)
                {
                    for (const hourlyrain::Part& part : parts)
                    {
                        const auto at = betweenAt.find(part.id);
                        if (at == betweenAt.end())
                            continue;
                        Between& b = between[at->second];
                        (forRain ? b.rainWent : b.amountWent) = went;
                        (forRain ? b.rainTaken : b.amountTaken) = taken;
                        b.destinationStored = b.destinationStored || stored;
                    }
                };
                // A stored hour the file does not give keeps its rain: the amounts of the lines
                // within the hour before it are not stored.
                const auto storedTook = [&](double t, const hourlyrain::RowRain& counted)
                {
                    place(counted.parts, true, false, false,
                          "the hour of " + LogTime(t) + ", stored before, keeps its rain");
                };
                // The hours of the file once their rain is settled: the note of an hour stored,
                // and where the rain of the lines within the hour before it went. An hour that a
                // stored hour after it may count already is left without the rain it was written
                // with.
                auto settleHours = [&]
                {
                    for (const hourlyrain::ImportRain::Result& result : ready)
                    {
                        if (hours.empty() || hours.front().record != result.id)
                            continue;
                        const Hour h = hours.front();
                        hours.pop_front();
                        const hourlyrain::RowRain& counted = result.counted;
                        const std::string when = LogTime(HourOf(result.time));
                        switch (h.outcome)
                        {
                        case Outcome::Refused:
                            place(counted.parts, true, false, false,
                                  "the hour of " + when + " is stored already and rejected");
                            break;
                        case Outcome::Unchanged:
                            place(counted.parts, true, counted.rain.has_value(), false, when);
                            break;
                        case Outcome::Stored:
                            if (counted.note == hourlyrain::Note::HeldLater)
                            {
                                staging.ClearHourlyPrecip(h.rowid);
                                // A stored row whose rain alone changed is as it was: the line
                                // stored nothing (a file imported again tells nothing of it).
                                if (h.rainOnly)
                                {
                                    --stationUpdated;
                                    ++stationDuplicates;
                                    place(counted.parts, true, false, false,
                                          "the hour of " + when + " keeps what the database holds");
                                    break;
                                }
                            }
                            if (const std::string note = hourlyrain::NoteText(counted);
                                !note.empty() &&
                                (rainGiven || counted.note != hourlyrain::Note::Missing))
                                Log(log, "\tRecord Number %ld, StationID %s Date: %s: %s\n",
                                    static_cast<long>(result.id), station.c_str(), when.c_str(),
                                    note.c_str());
                            // Without a rain of the line's own, the rain stored for the hour
                            // took them (note None), or none can be counted.
                            place(counted.parts, true, counted.rain.has_value(), true,
                                  counted.rain ? when
                                  : counted.note == hourlyrain::Note::HeldLater
                                      ? "the hour of " + when + " keeps what the database holds"
                                  : counted.note == hourlyrain::Note::None
                                      ? "the hour of " + when + " keeps the rain stored for it"
                                      : "the hour of " + when +
                                            " has no value that it can be added to");
                            break;
                        }
                    }
                    ready.clear();
                };
                // The station's observations, their derived columns and its row, when it is new,
                // are stored together.
                CTransactionScope move(db);
                try
                {
                    // The readings of one hour ending (12:01 to 13:00 make the hour of
                    // 13:00): the last makes the hour's row, those before it are readings
                    // between whole hours, whose rain the row counts. A reading waits for the
                    // next one to tell which it is.
                    StagedRow held;
                    bool holding = false;
                    std::vector<std::size_t> openBetween; // of `between`, before their row
                    auto process = [&](StagedRow& s, bool asRow)
                    {
                        const double t = s.row.obsDate;
                        hourlyrain::Reading forRain, forAmount;
                        forRain.time = forAmount.time = t;
                        forRain.id = forAmount.id = s.recordNo;
                        if (!s.gauge.IsNull())
                            forRain.total = s.gauge.AsDouble();
                        // In an hourly series the precipitation amount of a line is its hour's
                        // rain (where the line gives no other); the day's rain of each row is
                        // then derived from the hours (dayrain).
                        const WxValue& ownAmount = s.row.v[kPPTAMT];
                        const SeriesHours::Kind kind = series.Of(HourEnding(t));
                        const bool hourlySeries = kind != SeriesHours::Kind::Daily;
                        if (kind == SeriesHours::Kind::Stored && !ownAmount.IsNull() &&
                            s.hourlyPrecip.IsNull() && s.gauge.IsNull())
                        {
                            Log(log,
                                "\tRecord Number %ld, StationID %s Date: %s: its precipitation "
                                "amount (%.3f in) is not stored: the station holds observations "
                                "less than 12 hours from it, whose day's rain is made from their "
                                "hours, and no line of the file near it tells the amount as its "
                                "hour's rain\n",
                                s.recordNo, station.c_str(), LogTime(HourEnding(t)).c_str(),
                                ownAmount.AsDouble());
                            s.row.v[kPPTAMT].Clear();
                        }
                        if (!s.hourlyPrecip.IsNull())
                            forRain.amount = s.hourlyPrecip.AsDouble();
                        else if (hourlySeries && !ownAmount.IsNull())
                            forRain.amount = ownAmount.AsDouble();
                        if (!ownAmount.IsNull() && !hourlySeries)
                            forAmount.amount = ownAmount.AsDouble();
                        const double h = HourEnding(t);
                        // The stored rows before the line count first (the row of its hour
                        // is its own).
                        around.Before(asRow ? h : t, rain, ready, storedTook);
                        settleHours();
                        if (!asRow)
                        {
                            Between b;
                            b.record = s.recordNo;
                            b.time = t;
                            b.rainGiven = forRain.total || forRain.amount;
                            b.amountGiven = forAmount.amount.has_value();
                            b.rain = rain.Between(forRain);
                            b.rainNote = hourlyrain::NoteText(rain.Pending().back());
                            b.amount = amounts.Between(forAmount);
                            betweenAt[s.recordNo] = between.size();
                            openBetween.push_back(between.size());
                            between.push_back(std::move(b));
                            around.Reached(t);
                            return;
                        }
                        hourRecord = s.recordNo;
                        hourStored = false;
                        // The row is of the hour it ends: its type and hour are that hour's.
                        s.row.hour = COleDateTime(h).GetHour();
                        s.row.obsType = s.row.hour == 13 ? "O" : "R";
                        const bool exists = staging.FindAt(station, h, row);
                        const bool refused = exists && layout.dupHandling == 1;
                        // The line's hourly rain replaces the stored one, unless the line is
                        // refused.
                        hourlyrain::ImportRain::Row given;
                        given.id = s.recordNo;
                        given.time = h;
                        given.source = hourlyrain::ImportRain::Source::Total;
                        given.value = forRain.total;
                        given.amount = forRain.amount;
                        given.added = !exists;
                        given.holds = !refused;
                        if (exists && !row.hourlyPrecip.IsNull())
                            given.stored = static_cast<double>(
                                static_cast<float>(row.hourlyPrecip.AsDouble()));
                        given.gauge = !exists || !row.v[kPrecipTotal].IsNull();
                        hourlyrain::RowRain counted = rain.Add(given, ready);
                        around.Reached(h);
                        Hour& hour = hours.emplace_back();
                        hour.record = s.recordNo;
                        const hourlyrain::RowRain counted2 = amounts.Row(forAmount);
                        // A rise beyond the bounds of an hour's rain is no rain the gauge
                        // can have measured.
                        if (counted.rain && !rules::kPrecipAmount.Contains(*counted.rain))
                        {
                            Log(log,
                                "\tRecord Number %ld, StationID %s Date: %s: the rise of the "
                                "rain gauge (%g in) is outside %s: its rain is left missing\n",
                                s.recordNo, station.c_str(), LogTime(h).c_str(), *counted.rain,
                                rules::kPrecipAmount.text);
                            counted.rain.reset();
                            rain.Refuse();
                        }
                        s.hourlyPrecip.Clear();
                        if (counted.rain)
                            s.hourlyPrecip.SetReal(*counted.rain);
                        s.row.v[kPPTAMT].Clear();
                        if (counted2.rain)
                            s.row.v[kPPTAMT].SetReal(*counted2.rain);
                        const std::string when = LogTime(h);

                        if (refused)
                        {
                            Log(log,
                                "\tRecord Number %ld, StationID %s Date: %s duplicate record "
                                "rejected\n",
                                s.recordNo, station.c_str(), when.c_str());
                            ++stationRefused;
                            hour.outcome = Outcome::Refused;
                            place(counted2.parts, false, false, false,
                                  "the hour of " + when + " is stored already and rejected");
                            return;
                        }
                        const StoredRow before = row;
                        bool directionRead = false;
                        if (!exists)
                        {
                            row.rowid = 0;
                            for (WxValue& v : row.v)
                                v.Clear();
                            row.hourlyPrecip.Clear();
                            row.srSow.Clear();
                            row.srWetFlag.Clear();
                        }
                        const WxValue storedDir = row.v[kWDir];
                        const WxValue storedAzimuth = row.v[kCORCT2];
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
                        // An amount of the line's own hour replaces the stored rain: a gauge's
                        // reading stored with it would tell the day's rain that the hour holds
                        // the gauge's rise (over the hours before it), which it no longer does.
                        if (!s.hourlyPrecip.IsNull() && s.gauge.IsNull())
                            row.v[kPrecipTotal].Clear();
                        // The wind direction as read, as points or degrees, checked before
                        // its decimals are dropped.
                        const WxValue& dir = s.row.v[kCORCT2];
                        if (!dir.IsNull())
                        {
                            const double read = dir.AsDouble();
                            const long d = static_cast<long>(read);
                            if (degrees && rules::kAzimuth.Contains(read))
                            {
                                row.v[kCORCT2].SetInt(d);
                                row.v[kWDir].SetInt(DirectionCode(d));
                                directionRead = true;
                            }
                            else if (!degrees && rules::kDirectionCode.Contains(read))
                            {
                                long azimuth = 45 * d;
                                if (azimuth > 359)
                                    azimuth = 0;
                                row.v[kWDir].SetInt(d);
                                row.v[kCORCT2].SetInt(azimuth);
                                directionRead = true;
                            }
                            else
                            {
                                char text[160];
                                std::snprintf(
                                    text, sizeof text,
                                    degrees ? "\tStationID %s Date: %s wind direction %g is "
                                              "outside 0-360 degrees; direction left empty\n"
                                            : "\tStationID %s Date: %s wind direction %g is "
                                              "not a point code (0-8); direction left empty\n",
                                    station.c_str(), when.c_str(), read);
                                s.notes += text;
                                row.v[kWDir] = storedDir;
                                row.v[kCORCT2] = storedAzimuth;
                            }
                        }
                        StoredRow sameRain = row;
                        sameRain.hourlyPrecip = before.hourlyPrecip;
                        hour.rainOnly = exists && SameStoredRow(sameRain, before);
                        if (exists && SameStoredRow(row, before))
                        {
                            // The stored observation holds every value of the record.
                            ++stationDuplicates;
                            hour.outcome = Outcome::Unchanged;
                            place(counted2.parts, false, counted2.rain.has_value(), false, when);
                            return;
                        }
                        hourStored = true;
                        ++(exists ? stationUpdated : stationAppended);
                        if (directionRead)
                            ++stationDirections;
                        const std::string& type = row.obsType;
                        const char first = type.empty() ? '\0'
                                                        : static_cast<char>(std::toupper(
                                                              static_cast<unsigned char>(type[0])));
                        const int daily =
                            first == 'O' || (first == 'R' && s.row.hour == regularHour &&
                                             !row.v[kSOW].IsNull())
                                ? 1
                                : 0;
                        hour.rowid = staging.Write(station, h, s.row.hour, row, daily, true);
                        Log(log, "%s", s.notes.c_str());
                        stationInconsistent += s.inconsistent;
                        place(counted2.parts, false, counted2.rain.has_value(), true,
                              counted2.rain ? when
                                            : "the hour of " + when +
                                                  " has no value that it can be added to");
                        const WxValue& amount = s.row.v[kPPTAMT];
                        if (!amount.IsNull() && amount.AsDouble() > 2.0)
                            Log(log,
                                "Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                                "(> 2.00 inches)\n",
                                station.c_str(), COleDateTime(h).Format("%m/%d/%Y").c_str(),
                                amount.AsDouble());
                        // An hour's rain above 2 in is warned of as a day's amount is (a gauge's
                        // total above 2 in is none).
                        if (!s.hourlyPrecip.IsNull() && s.hourlyPrecip.AsDouble() > 2.0)
                            Log(log,
                                "Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                                "(> 2.00 inches)\n",
                                station.c_str(), when.c_str(), s.hourlyPrecip.AsDouble());
                    };
                    // A row tells the lines before it of its hour where it went.
                    const auto take = [&](StagedRow& s, bool asRow)
                    {
                        process(s, asRow);
                        if (!asRow)
                            return;
                        for (const std::size_t at : openBetween)
                        {
                            between[at].hourRecord = hourRecord;
                            between[at].hourStored = hourStored;
                        }
                        openBetween.clear();
                    };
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
                            if (std::fabs(t - previous) <= kHalfSecond)
                            {
                                // A time the file gave already, on an earlier line: it adds
                                // nothing.
                                Log(log,
                                    "\tRecord Number %ld, StationID %s Date: %s duplicate record "
                                    "rejected (time duplicate)\n",
                                    s.recordNo, station.c_str(), LogTime(t).c_str());
                                ++stationTimeRepeats;
                                return true;
                            }
                            previous = t;
                            if (holding)
                                take(held, std::fabs(HourEnding(held.row.obsDate) - HourEnding(t)) >
                                               kHalfSecond);
                            held = s;
                            holding = true;
                            return true;
                        });
                    if (!cancelled && holding)
                        take(held, true);
                    if (cancelled)
                        break; // the scope rolls the station back
                    around.Finish(rain, ready, storedTook);
                    settleHours();
                    // The lines between whole hours: told where the import stored their hour's
                    // row or the row their rain went to; otherwise they repeat what is stored.
                    const std::string after = "no later hour of the file takes it";
                    for (const Between& b : between)
                    {
                        if (!b.hourStored && !b.destinationStored)
                        {
                            ++stationDuplicates;
                            continue;
                        }
                        std::string text = "its other values are not stored";
                        char part[256];
                        if (b.rainGiven)
                        {
                            const std::string& went = b.rainWent.empty() ? after : b.rainWent;
                            std::snprintf(part, sizeof part,
                                          b.rainTaken ? "; its rain (%.3f in) is counted in the "
                                                        "hour of %s"
                                                      : "; its rain (%.3f in) is not stored: %s",
                                          b.rain, went.c_str());
                            text += part;
                            if (!b.rainNote.empty())
                                text += "; " + b.rainNote;
                        }
                        if (b.amountGiven)
                        {
                            const std::string& went = b.amountWent.empty() ? after : b.amountWent;
                            std::snprintf(part, sizeof part,
                                          b.amountTaken ? "; its precipitation amount (%.3f in) "
                                                          "is added to that of %s"
                                                        : "; its precipitation amount (%.3f in) "
                                                          "is not stored: %s",
                                          b.amount, went.c_str());
                            text += part;
                        }
                        Log(log,
                            "\tRecord Number %ld, StationID %s Date: %s: a line within the hour "
                            "of record %ld: %s\n",
                            b.record, station.c_str(), LogTime(b.time).c_str(), b.hourRecord,
                            text.c_str());
                        ++stationMerged;
                    }
                    findStation.Reset();
                    findStation.Bind(1, station);
                    const bool known = findStation.Step();
                    findStation.Reset();
                    if (!known)
                    {
                        addStation.Reset();
                        addStation.Bind(1, station);
                        addStation.Step();
                    }
                    // The calculated state of weather and wet flag of the dates received.
                    double first = 0.0, lastStaged = 0.0;
                    if (staging.StagedRange(station, false, first, lastStaged))
                    {
                        // The day's rain of every row around the hours the file gave, the 13:00
                        // daily rows too, before their state of weather.
                        dayrain::Apply(db, station, HourOf(first), HourEnding(lastStaged) + 1.0);
                        DeriveRange(db, station, first, lastStaged, kDeriveSowWetFlag);
                    }
                    move.Commit();
                    // A station reached under two ids of the file is one station.
                    if (tally.Add(station))
                        ++stations;
                    if (!known)
                    {
                        Log(log, "\tAdded Station: %s\n", station.c_str());
                        ++added;
                    }
                }
                catch (const CDBException& e)
                {
                    Log(log,
                        "\tError: database error while storing station %s: nothing of it was "
                        "stored and the import of this file stopped: %s\n",
                        station.c_str(), e.GetErrorMessage().c_str());
                    ++fileErrors;
                    break;
                }
                appended += stationAppended;
                updated += stationUpdated;
                merged += stationMerged;
                duplicates += stationDuplicates;
                timeRepeats += stationTimeRepeats;
                refusedStored += stationRefused;
                directions += stationDirections;
                inconsistent += stationInconsistent;
            }
        }
        if (!cancelled && !Pump(working.get()))
            cancelled = true;
    }
    catch (const CDBException& e)
    {
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++fileErrors;
    }
    // Stopped or not, the totals tell what was stored.
    {
        Log(log,
            "Processed %ld weather records for %d stations:\n\tAppended %ld "
            "records.\n\tUpdated %ld existing records.\n\tRejected %ld records for bad "
            "data.\n\tAdded %d new stations.\n",
            records, static_cast<int>(stations), appended, updated, rejected,
            static_cast<int>(added));
        if (merged > 0)
            Log(log, "\tMerged %ld lines within an hour into the record of that hour.\n",
                merged);
        if (duplicates > 0)
            Log(log,
                "\tRejected %ld duplicate records: the stored observations of their times hold "
                "every value they give.\n",
                duplicates);
        if (timeRepeats > 0)
            Log(log, "\tRejected %ld duplicate records of a time the file gave already.\n",
                timeRepeats);
        if (refusedStored > 0)
            Log(log,
                "\tRejected %ld duplicate records of a time the station holds (Reject "
                "Duplicates).\n",
                refusedStored);
        if (inconsistent > 0)
            Log(log, "\tLeft out %ld daily extremes that contradict their observation.\n",
                inconsistent);
        // Told only of directions that were stored.
        if (directions > 0)
            Log(log, degrees ? "Wind direction values were imported as degrees (0-360).\n"
                             : "Wind direction values were imported as points (1-8).\n");
    }
    try
    {
        SaveLayout(db, layout);
    }
    catch (const CDBException& e)
    {
        Log(log, "\tError: the layout could not be stored: %s\n", e.GetErrorMessage().c_str());
        ++fileErrors;
    }
    // The errors of the hub's total: the rejected records and the errors of the file.
    return cancelled ? -1 : rejected + timeRepeats + refusedStored + fileErrors;
}

} // namespace genericwx
