#include "exchange/FwxImport.h"

#include "db/DayRain.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/StoreGate.h"
#include "exchange/DayChecks.h"
#include "exchange/FwRecord.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"
#include "platform/Platform.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using namespace wxstage;

namespace
{
// The longest line of the layout: a longer line is not read.
constexpr std::size_t kMaxLine = 159;

// Columns a..a+n-1 (0-based) of the line's text; columns past its end read as blanks.
std::string Columns(const std::string& line, std::size_t first, std::size_t n)
{
    std::string s = first < line.size() ? line.substr(first, n) : std::string();
    s.resize(n, ' ');
    return s;
}

bool Blank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}

// The number fields of one line. A blank field, one holding a missing-value marker ("-99",
// "**", "-" ...), and "000" where the layout says so, is missing;
// a field whose text is not a number rejects the line (the first such field is named in the log
// line, with its columns, as FW9/FW13 records name theirs). Columns are counted from 0 here and
// from 1 in the log.
class NumberFields
{
public:
    // `cutAt`: the length of a line that the file ends within (npos for a line with its line
    // end): a field that it cuts holds only the digits before the cut (15 read as 1), so it is
    // missing, and named (CutText).
    explicit NumberFields(const std::string& line, std::size_t cutAt = std::string::npos)
        : m_line(line), m_cutAt(cutAt)
    {
    }

    // Whether the end of a line cut short falls within the field.
    bool Cut(std::size_t first, std::size_t n) const
    {
        return m_cutAt != std::string::npos && first < m_cutAt && first + n > m_cutAt;
    }
    // The warning of the field cut, empty when none is.
    const std::string& CutText() const { return m_cutText; }
    void NoteCut(const char* name, std::size_t first, std::size_t n)
    {
        if (!m_cutText.empty())
            return;
        char text[200];
        std::snprintf(text, sizeof text,
                      "the file ends within the record, in its %s field (columns %zu-%zu): the "
                      "field is stored as missing, not as the digits before the end",
                      name, first + 1, first + n);
        m_cutText = text;
    }

    std::optional<long> Int(const char* name, std::size_t first, std::size_t n,
                            bool zeroIsBlank = false)
    {
        return Read<long>(name, first, n, zeroIsBlank,
                          [](const std::string& s, long& v) { return fieldtext::Whole(s, v); });
    }

    std::optional<double> Real(const char* name, std::size_t first, std::size_t n,
                               bool zeroIsBlank = false)
    {
        return Read<double>(name, first, n, zeroIsBlank,
                            [](const std::string& s, double& v)
                            { return fieldtext::Decimal(s, v); });
    }

    // Empty while every field read so far holds a number or nothing.
    const std::string& Rejection() const { return m_rejection; }

private:
    // The field's number, nothing for a blank field (or "000" where that means none), and the
    // line's rejection for a text that is not a number.
    template <class T, class Parse>
    std::optional<T> Read(const char* name, std::size_t first, std::size_t n, bool zeroIsBlank,
                          Parse parse)
    {
        const std::string s = Columns(m_line, first, n);
        if (Cut(first, n))
        {
            NoteCut(name, first, n);
            return std::nullopt;
        }
        if (!m_rejection.empty() || (zeroIsBlank && s == "000") || MissingMarker(s))
            return std::nullopt;
        T v{};
        switch (parse(s, v))
        {
        case fieldtext::Read::Number:
            return v;
        case fieldtext::Read::Blank:
            return std::nullopt;
        default:
            Reject(name, first, n, s);
            return std::nullopt;
        }
    }

    void Reject(const char* name, std::size_t first, std::size_t n, const std::string& text)
    {
        m_rejection = fwrecord::NotANumberText(name, static_cast<int>(first + 1),
                                               static_cast<int>(first + n), text);
    }

    const std::string& m_line;
    std::size_t m_cutAt = std::string::npos;
    std::string m_rejection;
    std::string m_cutText;
};

void Set(WxValue& v, std::optional<long> value)
{
    if (value)
        v.SetInt(*value);
    else
        v.Clear();
}

void FlagField(char c, WxValue& v)
{
    if (c == 'Y' || c == 'y')
        v.SetInt(1);
    else if (c == 'N' || c == 'n')
        v.SetInt(0);
    else
        v.Clear();
}

// What one station's move stored, added to the file's totals once it is committed.
struct StationCounts
{
    long appended = 0, duplicates = 0;
    long leftOut = 0, inconsistent = 0; // the warnings of the records stored
};
} // namespace

long ImportFwxFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                   bool enableFuture, const WrccChoice& choice)
{
    std::unique_ptr<platform::Working> working =
        platform::Get().StartWorking("Importing Weather Data");
    if (working)
    {
        working->Reset();
        working->SetMessage("Reading: " + path.string());
        working->SetCaption("Importing Weather Data");
    }
    Log(log,
        "\n*****************************************************************\nImport File "
        "Name: %s\n",
        path.string().c_str());

    long errors = 0, badDate = 0, lineNo = 0, processed = 0, appended = 0, duplicates = 0,
         newStations = 0, stations = 0, records = 0, leftOut = 0, inconsistent = 0, notANumber = 0,
         badId = 0, overlong = 0, unreadable = 0, skipped = 0;
    bool cancelled = false;
    StationTally tally;
    try
    {
        CWxStaging staging(db);
        const double now = COleDateTime(platform::Get().Now()).m_dt;
        std::FILE* in = OpenInput(path, log);
        {
            CTransactionScope staged(db);
            if (!in)
                ++errors;
            else
            {
                CLineInput input(in, kMaxLine);
                std::string line;
                StagedRow s;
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
                        LogOverlongLine(input, lineNo, kMaxLine, false, log);
                        ++errors;
                        ++overlong;
                        continue;
                    }
                    // A line of blanks only (an editor's last line end, a gap) is no record and
                    // no error: it is passed over, as FW9/FW13 readers pass it.
                    if (line.find_first_not_of(" \t") == std::string::npos)
                        continue;
                    // A line written in UTF-8 is read one character a column; a character the
                    // Western code page lacks has no column of its own there, and every field
                    // after it would be read from the wrong columns.
                    if (const std::string foreign =
                            ForeignCharacterText(line, "an FWX record", 0, 6);
                        !foreign.empty())
                    {
                        if (!Blank(Columns(line, 0, 6)))
                            ++records;
                        Log(log, "\tError: Line Number %ld, %s: line not read\n", lineNo,
                            foreign.c_str());
                        ++errors;
                        ++unreadable;
                        continue;
                    }
                    // An id of a letter in two bytes (or decomposed) in a line laid out one
                    // byte (or code point) a column: read one character a column its date is
                    // not where it belongs.
                    if (const std::string shifted = ShiftedColumnsText(
                            line, 0, 6,
                            [](const std::string& columns)
                            {
                                long month = 0, day = 0;
                                return columns.size() >= 12 &&
                                       fieldtext::Digits(Columns(columns, 6, 2)) &&
                                       fieldtext::Whole(Columns(columns, 8, 2), month) ==
                                           fieldtext::Read::Number &&
                                       fieldtext::Whole(Columns(columns, 10, 2), day) ==
                                           fieldtext::Read::Number &&
                                       month >= 1 && month <= 12 && day >= 1 && day <= 31;
                            });
                        !shifted.empty())
                    {
                        ++records;
                        Log(log, "\tError: Line Number %ld, %s: line not read\n", lineNo,
                            shifted.c_str());
                        ++errors;
                        ++badId;
                        continue;
                    }
                    // The id as its characters: a character no id shows (a C1 control the
                    // single-byte reading gives, a zero-width space, a byte-order mark ...) would
                    // make a second station that looks like the first.
                    const std::string idText = textcoding::TextColumns(line, 0, 6);
                    // A line written in UTF-8 is read one character a column.
                    line = textcoding::OneByteColumns(line);

                    const std::string idField = Columns(line, 0, 6);
                    // A line with a station id and a date where the layout has them.
                    if (!Blank(idField) && fieldtext::Digits(Columns(line, 6, 6)))
                        ++records;
                    if (const std::size_t at = KeyControlByte(idField); at != std::string::npos)
                    {
                        Log(log,
                            "\tLine Number %ld, the station id holds a control byte (%s) in "
                            "column %zu: line not read\n",
                            lineNo,
                            KeyControlName(idField, at).c_str(), at + 1);
                        ++errors;
                        ++badId;
                        continue;
                    }
                    if (const std::size_t at = KeyControlByte(idText); at != std::string::npos)
                    {
                        Log(log,
                            "\tLine Number %ld, the station id '%s' holds a control character "
                            "(%s): line not read\n",
                            lineNo, fieldtext::Shown(idText).c_str(),
                            KeyControlName(idText, at).c_str());
                        ++errors;
                        ++badId;
                        continue;
                    }
                    std::string station = idField;
                    TrimTrailingBlanks(station);
                    for (char& c : station)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (Blank(station))
                    {
                        Log(log, "Line number %ld, %s\n", lineNo, importtext::kBlankStationId);
                        ++errors;
                        ++badDate;
                        continue;
                    }
                    if (!StationIdAsText(station))
                    {
                        Log(log,
                            "\tLine Number %ld, the station id '%s' takes more than 6 "
                            "characters: line not read\n",
                            lineNo, station.c_str());
                        ++errors;
                        ++badId;
                        continue;
                    }
                    const std::string yy = Columns(line, 6, 2);
                    if (!fieldtext::Digits(yy))
                    {
                        Log(log, "Line number %ld, %s: %s\n", lineNo, importtext::kInvalidDate,
                            daycheck::Printable(yy).c_str());
                        ++errors;
                        ++badDate;
                        continue;
                    }
                    const int y2 = (yy[0] - '0') * 10 + (yy[1] - '0');
                    const int year = y2 < 30 ? 2000 + y2 : 1900 + y2;
                    long monthValue = 0, dayValue = 0;
                    const std::string monthText = Columns(line, 8, 2),
                                      dayText = Columns(line, 10, 2);
                    const bool monthRead =
                        fieldtext::Whole(monthText, monthValue) == fieldtext::Read::Number;
                    if (!monthRead ||
                        fieldtext::Whole(dayText, dayValue) != fieldtext::Read::Number)
                    {
                        Log(log, "\tLine Number %ld, %s: %s\n", lineNo, importtext::kInvalidDate,
                            monthRead
                                ? fwrecord::NotANumberText("day", 11, 12, dayText).c_str()
                                : fwrecord::NotANumberText("month", 9, 10, monthText).c_str());
                        ++errors;
                        ++badDate;
                        continue;
                    }
                    const int month = static_cast<int>(monthValue);
                    const int day = static_cast<int>(dayValue);
                    const COleDateTime when(year, month, day, 13, 0, 0);
                    if (!when.IsValid() || (!enableFuture && when.m_dt > now))
                    {
                        Log(log, "\tLine Number %ld, %s: %d/%d/%04d\n", lineNo,
                            importtext::kInvalidDate, month, day, year);
                        ++errors;
                        ++badDate;
                        continue;
                    }

                    // Every number field is read before anything is staged: a field that is
                    // not a number rejects the line and is never read as its leading digits.
                    NumberFields n(line, input.Ended() ? std::string::npos : line.size());
                    const auto sow = n.Int("state of weather", 12, 1);
                    const auto temperatureRead = n.Int("temperature", 13, 3);
                    const auto moisture = n.Int("moisture", 16, 3);
                    // The moisture type matters only to a moisture reading: 1 a wet bulb, 3 a
                    // dew point, any other digit (or a blank) the relative humidity itself.
                    const auto moistureType =
                        moisture ? n.Int("moisture type", 60, 1) : std::optional<long>();
                    const auto greenHerb = n.Int("herbaceous greenness", 19, 3);
                    const auto windCode = n.Int("wind direction", 27, 1);
                    const auto windSpeed = n.Int("wind speed", 28, 3);
                    const auto omc = n.Real("10-hour fuel moisture", 32, 3, true);
                    const auto greenShrub = n.Int("shrub greenness", 35, 3);
                    const auto tmpMax = n.Int("maximum temperature", 38, 3, true);
                    const auto tmpMin = n.Int("minimum temperature", 41, 3, true);
                    const auto rhMax = n.Int("maximum relative humidity", 44, 3, true);
                    const auto rhMin = n.Int("minimum relative humidity", 47, 3, true);
                    const auto season = n.Int("season", 50, 1);
                    const auto duration = n.Int("precipitation duration", 51, 2);
                    const std::string amount = Columns(line, 53, 4);
                    std::optional<double> amountValue;
                    const bool amountCut = n.Cut(53, 4);
                    if (amountCut)
                        n.NoteCut("precipitation amount", 53, 4);
                    else if (amount.find('T') == std::string::npos && !MissingMarker(amount))
                    {
                        if (amount.find('.') != std::string::npos)
                            amountValue = n.Real("precipitation amount", 53, 4);
                        else if (const auto hundredths = n.Int("precipitation amount", 53, 4))
                            amountValue = static_cast<double>(*hundredths) / 100.0;
                    }
                    // The calculated state of weather lies past column 60 and is read only
                    // where the line holds it.
                    bool haveSrSow = false;
                    long srSow = 0;
                    if (line.size() > 62 && line[62] != ' ')
                        if (const auto v = n.Int("calculated state of weather", 62, 1))
                        {
                            haveSrSow = true;
                            srSow = *v;
                        }
                    if (!n.Rejection().empty())
                    {
                        Log(log, "\tError: Line Number %ld, %s\n", lineNo, n.Rejection().c_str());
                        ++errors;
                        ++notANumber;
                        continue;
                    }

                    WxRow& r = s.row;
                    for (WxValue& v : r.v)
                        v.Clear();
                    s.hourlyPrecip.Clear();
                    r.stationId = station;
                    r.obsDate = when.m_dt;
                    r.obsType = "O";
                    r.hour = 13;
                    // Values outside their physical bounds are left out, as in FW9/FW13 records
                    // (the temperature before the moisture is converted with it).
                    std::vector<std::string> dropped;
                    if (!n.CutText().empty())
                        dropped.push_back(n.CutText());
                    Set(r.v[kSOW], sow);
                    if (temperatureRead && !daycheck::TemperatureInBounds(*temperatureRead))
                        dropped.push_back(rules::Outside("Temp",
                                                         static_cast<double>(*temperatureRead),
                                                         rules::kTemperature) +
                                          ": not stored");
                    else
                        Set(r.v[kTemp], temperatureRead);
                    if (moisture)
                    {
                        std::optional<long> temperature;
                        if (!r.v[kTemp].IsNull())
                            temperature = r.v[kTemp].AsLong();
                        std::string why;
                        Set(r.v[kRH], daycheck::Humidity(moistureType.value_or(0), *moisture,
                                                         temperature, why));
                        if (!why.empty())
                            dropped.push_back(why);
                    }
                    Set(r.v[kGreenHerb], greenHerb);
                    Set(r.v[kWDir], windCode);
                    Set(r.v[kWS], windSpeed);
                    // A zero stick moisture, however written ("000", "  0", " 00"), was not
                    // measured.
                    if (omc && daycheck::TenHourMoistureMeasured(*omc))
                        r.v[kOMC10].SetReal(*omc);
                    Set(r.v[kGreenShrub], greenShrub);
                    Set(r.v[kTmpMax], tmpMax);
                    Set(r.v[kTmpMin], tmpMin);
                    Set(r.v[kRHMax], rhMax);
                    Set(r.v[kRHMin], rhMin);
                    if (season && *season >= 1 && *season <= 4)
                        r.v[kSeason].SetInt(*season);
                    // A blank or missing duration is missing, not 0 hours; a blank amount is
                    // missing, or a trace where the duration tells of rain, and a marker is
                    // missing.
                    Set(r.v[kPPTDUR], duration);
                    if (amountCut)
                        r.v[kPPTAMT].Clear();
                    else if (amount.find('T') != std::string::npos)
                        r.v[kPPTAMT].SetReal(0.005);
                    else if (Blank(amount))
                    {
                        if (duration && *duration > 0)
                            r.v[kPPTAMT].SetReal(0.005);
                    }
                    else if (MissingMarker(amount))
                        r.v[kPPTAMT].Clear();
                    else
                        r.v[kPPTAMT].SetReal(*amountValue);
                    // The flags lie past column 60 and are read only where the line holds them.
                    s.srSow.Clear();
                    s.srWetFlag.Clear();
                    if (line.size() > 61)
                        FlagField(line[61], r.v[kWetFlag]);
                    if (haveSrSow)
                        s.srSow.SetInt(srSow);
                    if (line.size() > 63)
                        FlagField(line[63], s.srWetFlag);
                    for (std::string& outside : LeaveOutOfBounds(s))
                        dropped.push_back(std::move(outside));
                    const std::vector<std::string> contradicting =
                        daycheck::LeaveOutInconsistentExtremes(r.v);
                    // Told with the record where it is stored: a record the station holds
                    // already (a file imported again) stores nothing and tells nothing.
                    s.notes.clear();
                    std::vector<std::string> warnings = dropped;
                    warnings.insert(warnings.end(), contradicting.begin(), contradicting.end());
                    for (const std::string& d : warnings)
                        s.notes +=
                            "\tWarning: Line Number " + std::to_string(lineNo) + ", " + d + "\n";
                    s.leftOut = static_cast<long>(dropped.size());
                    s.inconsistent = static_cast<long>(contradicting.size());
                    // Nothing outside its bounds is left in the row: the staging takes it.
                    s.recordNo = lineNo;
                    if (const std::string refused = staging.Stage(s); !refused.empty())
                    {
                        Log(log, "\tError: Line Number %ld, %s\n", lineNo, refused.c_str());
                        ++errors;
                    }
                    if (working && lineNo % 100 == 0)
                        working->SetCount(lineNo);
                }
                if (!cancelled && LogReadError(input, lineNo, log))
                    ++errors;
                else if (!cancelled && records == 0)
                {
                    Log(log,
                        "\tError: %s is not an FWX file: none of its %ld lines is an FWX record "
                        "(a station id in columns 1-6 and a date in columns 7-12).\n",
                        path.string().c_str(), lineNo);
                    ++errors;
                }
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
            for (const std::string& id : staging.Stations())
            {
                if (!Pump(working.get()))
                {
                    cancelled = true;
                    break;
                }
                // The station's row, its observations and their derived columns are stored
                // together.
                CTransactionScope move(db);
                MatchResult match;
                double first = 0.0, last = 0.0;
                StationCounts counts;
                try
                {
                    if (!MatchStation(db, id, log, choice, match))
                    {
                        // Skipped by the user: its records are counted, none is stored.
                        staging.ForEachStaged(id, false,
                                              [&skipped](StagedRow&)
                                              {
                                                  ++skipped;
                                                  return true;
                                              });
                        continue;
                    }
                    staging.StagedRange(id, false, first, last);
                    const std::string& target = match.target;
                    double previous = COleDateTime(1900, 1, 1, 1, 1, 1).m_dt;
                    StoredRow row;
                    // The days the file added, with their 24 hours' amounts: the hourly
                    // precipitation pass counts their hours, and no other row's.
                    std::vector<CWxSet::ImportReading> given;
                    staging.ForEachStaged(
                        id, false,
                        [&](StagedRow& s)
                        {
                            if (!Pump(working.get()))
                            {
                                cancelled = true;
                                return false;
                            }
                            const double t = s.row.obsDate;
                            ++processed;
                            if (working)
                                working->SetCount(processed);
                            if (t < previous || t - previous <= kHalfSecond)
                            {
                                Log(log,
                                    "\tLine Number %ld, StationID %s Date: %s duplicate record "
                                    "rejected (a day an earlier line gave)\n",
                                    s.recordNo, s.row.stationId.c_str(), LogTime(t).c_str());
                                ++counts.duplicates;
                                return true;
                            }
                            previous = t;
                            // A day the station already holds, at any hour and of any type, is
                            // kept.
                            if (staging.AnyOnDay(target, t))
                            {
                                Log(log,
                                    "\tLine Number %ld, StationID %s Date: %s duplicate record "
                                    "rejected (the station holds this day)\n",
                                    s.recordNo, s.row.stationId.c_str(), LogTime(t).c_str());
                                ++counts.duplicates;
                                return true;
                            }
                            row.rowid = 0;
                            row.obsType = s.row.obsType;
                            row.typeNull = false;
                            row.v = s.row.v;
                            row.hourlyPrecip.Clear();
                            row.srSow = s.srSow;
                            row.srWetFlag = s.srWetFlag;
                            staging.Write(target, t, s.row.hour, row, 1, false);
                            ++counts.appended;
                            Log(log, "%s", s.notes.c_str());
                            counts.leftOut += s.leftOut;
                            counts.inconsistent += s.inconsistent;
                            const WxValue& amount = s.row.v[kPPTAMT];
                            CWxSet::ImportReading reading;
                            reading.time = t;
                            reading.type = 'O';
                            reading.added = true;
                            reading.holds = true;
                            if (!amount.IsNull())
                                reading.value = amount.AsDouble();
                            given.push_back(reading);
                            if (!amount.IsNull() && amount.AsDouble() > 2.0)
                                Log(log,
                                    "Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                                    "(> 2.00 inches)\n",
                                    s.row.stationId.c_str(), LogTime(t).c_str(), amount.AsDouble());
                            return true;
                        });
                    if (cancelled)
                        break; // the scope rolls the station back
                    // A station the file added nothing to (a file imported again) keeps what
                    // was derived, and its notes are not written again.
                    if (counts.appended > 0)
                    {
                        DeriveImportRain(db, target, first, last, given, log);
                        dayrain::Apply(db, target, first, last + 1.0);
                        DeriveRange(db, target, first, last, kDeriveSowWetFlag);
                    }
                    move.Commit();
                    Log(log, "%s", match.addedLog.c_str());
                }
                catch (const CDBException& e)
                {
                    Log(log,
                        "\tError: database error while storing station %s: nothing of it was "
                        "stored and the import of this file stopped: %s\n",
                        id.c_str(), e.GetErrorMessage().c_str());
                    ++errors;
                    break;
                }
                // A station reached under two ids of the file is one station.
                if (tally.Add(match.target))
                    ++stations;
                if (match.added)
                    ++newStations;
                appended += counts.appended;
                duplicates += counts.duplicates;
                leftOut += counts.leftOut;
                inconsistent += counts.inconsistent;
            }
        }
    }
    catch (const CDBException& e)
    {
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++errors;
    }
    if (!cancelled && !Pump(working.get()))
        cancelled = true;
    // Stopped or not, the totals tell what was stored.
    Log(log, "Processed %ld weather records for %d stations:\n", processed,
        static_cast<int>(stations));
    if (stations > 0)
    {
        Log(log,
            "\tProcessed %ld weather records.\n\tAppended %ld records.\n\tRejected %ld duplicate "
            "records.\n\tRejected %ld records for bad date field.\n\tAdded %d new stations.\n",
            processed, appended, duplicates, badDate, static_cast<int>(newStations));
        if (leftOut > 0)
            Log(log, "\tLeft out %ld values outside their physical bounds.\n", leftOut);
        if (inconsistent > 0)
            Log(log, "\tLeft out %ld daily extremes that contradict their observation.\n",
                inconsistent);
    }
    if (notANumber > 0)
        Log(log, "\tRejected %ld records for a field that is not a number.\n", notANumber);
    if (badId > 0)
        Log(log, "\tRejected %ld lines for their station id.\n", badId);
    if (overlong > 0)
        Log(log, "\tRejected %ld lines longer than %zu characters.\n", overlong, kMaxLine);
    if (skipped > 0)
        Log(log, "\tSkipped %ld records of the stations not imported.\n", skipped);
    if (unreadable > 0)
        Log(log, "\tRejected %ld lines holding a character that has no column of its own.\n",
            unreadable);
    return cancelled ? -1 : errors;
}
