#include "exchange/FwRecord.h"

#include "db/ValueRules.h"
#include "db/WxSet.h"
#include "engine/WindCodes.h"
#include "exchange/DayChecks.h"
#include "exchange/ImportHelpers.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

const std::array<const char*, kMergeColumns> kMergeColumnNames = {
    "UserWX",   "SOW",        "Temp",           "RH",      "WDir",      "WS",
    "OMC10",    "OMCWood",    "OMCWoodDate",    "TmpMax",  "TmpMin",    "RHMax",
    "RHMin",    "PPTDUR",     "PPTAMT",         "Season",  "GreenHerb", "GreenShrub",
    "MC1",      "MC10",       "MC100",          "MC1000",  "X1000",     "MCHerb",
    "MCWood",   "GREN",       "HStage",         "ROS",     "ERC",       "BI",
    "FIL",      "CORCT2",     "SolarRadiation", "WetFlag", "GustDir",   "GustSpd",
    "SnowFlag", "PrecipTotal"};

namespace fwrecord
{

int DirectionCode(int d)
{
    return winds::DirectionCode(d);
}

int CodeToDegrees(int code)
{
    return winds::CodeToDegrees(code);
}

std::string StationColumns(const std::string& id)
{
    return textcoding::Padded(id, 6, false);
}

std::string Field(const std::string& record, int first, int last)
{
    if (first >= 1 && last >= first && static_cast<std::size_t>(last) <= record.size())
        return record.substr(static_cast<std::size_t>(first - 1),
                             static_cast<std::size_t>(last - first + 1));
    std::string out(static_cast<std::size_t>(last - first + 1), ' ');
    for (int c = first; c <= last; ++c)
        if (static_cast<std::size_t>(c) <= record.size())
            out[static_cast<std::size_t>(c - first)] = record[static_cast<std::size_t>(c - 1)];
    return out;
}

bool IsBlank(const std::string& field)
{
    for (char c : field)
        if (c != ' ')
            return false;
    return true;
}

std::string NotANumberText(const char* field, int first, int last, const std::string& text)
{
    char columns[32];
    if (first == last)
        std::snprintf(columns, sizeof columns, "column %d", first);
    else
        std::snprintf(columns, sizeof columns, "columns %d-%d", first, last);
    return std::string("not a number in the ") + field + " field (" + columns + "): \"" +
           fieldtext::Shown(text) + "\"";
}

int LayoutLength(const std::string& record)
{
    return record.compare(0, 3, "W98") == 0 ? 68 : 75;
}

namespace
{

// The bounds of the values a record carries are those of the stored values.
using rules::Range;

// Whether a field may be a missing-value marker: a marker has a '-' or a '*', and a field of
// blanks is one only with a tab among them (a field of spaces alone reads as blank all the same).
bool MayBeMarker(std::string_view field)
{
    for (const char c : field)
        if (c == '-' || c == '*' || c == '\t')
            return true;
    return false;
}

bool IsYes(char c)
{
    return c == 'Y' || c == 'y';
}

// Reads the fields of one record, in column order, into the row.
class FieldReader
{
public:
    FieldReader(const std::string& record, WxRow& row, ReadResult& result)
        : m_rec(record), m_row(row), m_result(result)
    {
        const int length = static_cast<int>(record.size());
        m_layout = LayoutLength(record);
        m_fw9 = m_layout == 68;
        if (length < m_layout)
            m_result.shortAt = length + 1;
        m_length = length;
    }

    // Whether the field lies wholly within the record. An FW9 record reads the columns past its
    // layout (the gust and snow fields) as blanks.
    bool Present(int first, int last) const
    {
        if (last <= m_length)
            return true;
        return m_fw9 && m_length >= m_layout && first > m_layout;
    }

    std::string Text(int first, int last) const { return Field(m_rec, first, last); }

    // The same columns without a copy where they lie within the record (Present).
    std::string_view View(int first, int last)
    {
        if (first >= 1 && last >= first && last <= m_length)
            return std::string_view(m_rec).substr(static_cast<std::size_t>(first - 1),
                                                  static_cast<std::size_t>(last - first + 1));
        m_padded = Text(first, last);
        return m_padded;
    }

    // An integer field: false when it is blank or missing; a field that is not a number rejects
    // the record.
    bool Integer(const char* name, int first, int last, long& value)
    {
        if (!Present(first, last) || !m_result.rejection.empty())
            return false;
        const std::string_view text = View(first, last);
        // A field of blanks, or one holding a missing-value marker ("-99", "**", "-" ...).
        if (MayBeMarker(text) && MissingMarker(text))
            return false;
        switch (fieldtext::Whole(text, value))
        {
        case fieldtext::Read::Blank:
            return false;
        case fieldtext::Read::Number:
            return true;
        default:
            break;
        }
        m_result.rejection = NotANumberText(name, first, last, std::string(text));
        return false;
    }

    bool Decimal(const char* name, int first, int last, double& value)
    {
        if (!Present(first, last) || !m_result.rejection.empty())
            return false;
        const std::string_view text = View(first, last);
        // A field of blanks, or one holding a missing-value marker ("-99", "**", "-" ...).
        if (MayBeMarker(text) && MissingMarker(text))
            return false;
        switch (fieldtext::Decimal(text, value))
        {
        case fieldtext::Read::Blank:
            return false;
        case fieldtext::Read::Number:
            return true;
        default:
            break;
        }
        m_result.rejection = NotANumberText(name, first, last, std::string(text));
        return false;
    }

    // Notes a value left out for its bounds.
    void Drop(const char* what, const std::string& value, const char* bounds)
    {
        m_result.dropped.push_back(std::string(what) + " " + value + " is outside " + bounds +
                                   ": not stored");
    }

    // A value within the range is stored in the column; another is dropped.
    void Bounded(WxMergeColumn column, const char* what, long value, const Range& range)
    {
        if (!range.Contains(static_cast<double>(value)))
            Drop(what, std::to_string(value), range.text);
        else
            m_row.v[column].SetInt(value);
    }

    bool Rejected() const { return !m_result.rejection.empty(); }

private:
    const std::string& m_rec;
    std::string m_padded; // a field read past the end of the record
    WxRow& m_row;
    ReadResult& m_result;
    int m_length = 0;
    int m_layout = 75;
    bool m_fw9 = false;
};

std::string Decimal1(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

ReadResult ReadDataFields(const std::string& rec, WxRow& row)
{
    ReadResult result;
    FieldReader f(rec, row, result);
    auto& v = row.v;
    long sow = 0;
    if (f.Integer("state of weather", 23, 23, sow))
        v[kSOW].SetInt(sow);

    long temperature = 0;
    bool haveTemperature = false;
    if (f.Integer("temperature", 24, 26, temperature))
    {
        if (!rules::kTemperature.Contains(static_cast<double>(temperature)))
            f.Drop("temperature", std::to_string(temperature), rules::kTemperature.text);
        else
        {
            v[kTemp].SetInt(temperature);
            haveTemperature = true;
        }
    }

    long moisture = 0;
    const bool haveMoisture = f.Integer("moisture", 27, 29, moisture);

    long dir = 0, spd = 0;
    const bool haveDir = f.Integer("wind direction", 30, 32, dir);
    const bool haveSpd = f.Integer("wind speed", 33, 35, spd);
    if (haveDir && haveSpd)
    {
        const bool speedIn = rules::kWindSpeed.Contains(static_cast<double>(spd));
        if (speedIn && rules::kAzimuth.Contains(static_cast<double>(dir)))
        {
            v[kCORCT2].SetInt(dir);
            v[kWDir].SetInt(DirectionCode(static_cast<int>(dir)));
            v[kWS].SetInt(spd);
        }
        else if (!speedIn)
            f.Drop("wind speed", std::to_string(spd), rules::kWindSpeed.text);
        else
            f.Drop("wind direction", std::to_string(dir), rules::kAzimuth.text);
    }

    // A zero stick moisture, however written ("00", " 0", "0 "), was not measured.
    if (f.Present(36, 37))
    {
        double omc = 0.0;
        if (f.Decimal("10-hour fuel moisture", 36, 37, omc) &&
            daycheck::TenHourMoistureMeasured(omc))
        {
            if (!rules::kFuelMoisture.Contains(omc))
                f.Drop("10-hour fuel moisture", Decimal1(omc), rules::kFuelMoisture.text);
            else
                v[kOMC10].SetReal(omc);
        }
    }

    const struct
    {
        int first;
        WxMergeColumn column;
        const char* name;
        bool temperature;
    } extremes[] = {{38, kTmpMax, "maximum temperature", true},
                    {41, kTmpMin, "minimum temperature", true},
                    {44, kRHMax, "maximum relative humidity", false},
                    {47, kRHMin, "minimum relative humidity", false}};
    for (const auto& e : extremes)
    {
        long value = 0;
        if (f.Present(e.first, e.first + 2) && f.Text(e.first, e.first + 2) != "000" &&
            f.Integer(e.name, e.first, e.first + 2, value))
        {
            f.Bounded(e.column, e.name, value,
                      e.temperature ? rules::kTemperature : rules::kHumidity);
        }
    }

    // Precipitation. A blank or missing duration or amount is missing, never 0: no rain is
    // told only by a 0. The amount of an hourly record is the gauge's running total, of which a
    // blank is simply missing; a daily record with a duration and a blank amount (not a marker)
    // had a trace. Fields missing from a record cut short stay missing.
    long duration = 0;
    bool durationKnown = false;
    if (f.Present(50, 51) && f.Integer("precipitation duration", 50, 51, duration))
    {
        durationKnown = true;
        if (!rules::kPrecipDuration.Contains(static_cast<double>(duration)))
        {
            f.Drop("precipitation duration", std::to_string(duration), rules::kPrecipDuration.text);
            durationKnown = false;
        }
        else
            v[kPPTDUR].SetInt(duration);
    }
    if (f.Present(52, 56))
    {
        const std::string amt = f.Text(52, 56);
        // An hourly record's amount is the running total of its gauge (a daily archive's "R"
        // reading at its regular hour is moved back to the day's amount when the file is
        // stored, as its station then reads no other hour).
        const bool hourly = f.Text(22, 22) == "R" || f.Text(22, 22) == "r";
        double amount = 0.0;
        if (IsBlank(amt))
        {
            if (!hourly && durationKnown && duration > 0)
                v[kPPTAMT].SetReal(0.005);
        }
        else if (f.Decimal("precipitation amount", 52, 56, amount))
        {
            if (amt.find('.') == std::string::npos)
                amount /= 1000.0;
            const rules::Range& bound = hourly ? rules::kPrecipTotal : rules::kPrecipAmount;
            if (!bound.Contains(amount))
                f.Drop(hourly ? "precipitation total" : "precipitation amount", Decimal1(amount),
                       bound.text);
            else
                v[hourly ? kPrecipTotal : kPPTAMT].SetReal(amount);
        }
    }

    if (f.Present(57, 57))
        v[kWetFlag].SetInt(IsYes(f.Text(57, 57)[0]) ? 1 : 0);

    long herb = 0, shrub = 0;
    if (f.Integer("herbaceous greenness", 58, 59, herb))
        f.Bounded(kGreenHerb, "herbaceous greenness", herb, rules::kGreenness);
    if (f.Integer("shrub greenness", 60, 61, shrub))
        f.Bounded(kGreenShrub, "shrub greenness", shrub, rules::kGreenness);

    long moistureType = 0;
    f.Integer("moisture type", 62, 62, moistureType);

    long season = 0;
    if (f.Integer("season code", 64, 64, season))
        f.Bounded(kSeason, "season code", season, rules::kSeason);

    long solar = 0;
    if (f.Integer("solar radiation", 65, 68, solar))
        f.Bounded(kSolarRadiation, "solar radiation", solar, rules::kSolarRadiation);

    long gdir = 0, gspd = 0;
    const bool haveGustDir = f.Integer("gust direction", 69, 71, gdir);
    const bool haveGustSpd = f.Integer("gust speed", 72, 74, gspd);
    if (haveGustDir && haveGustSpd)
    {
        // A gust direction of 0 is the layout's "no gust".
        const bool speedIn = rules::kWindSpeed.Contains(static_cast<double>(gspd));
        if (speedIn && gdir != 0 && rules::kAzimuth.Contains(static_cast<double>(gdir)))
        {
            v[kGustSpd].SetInt(gspd);
            v[kGustDir].SetInt(gdir == 360 ? 0 : gdir);
        }
        else if (!speedIn)
            f.Drop("gust speed", std::to_string(gspd), rules::kWindSpeed.text);
        else if (gdir != 0)
            f.Drop("gust direction", std::to_string(gdir), rules::kAzimuth.text);
    }

    if (f.Present(75, 75))
        v[kSnowFlag].SetInt(IsYes(f.Text(75, 75)[0]) ? 1 : 0);

    // The moisture last: its conversion needs the temperature and the moisture type.
    if (haveMoisture && !f.Rejected())
    {
        std::string why;
        std::optional<long> t;
        if (haveTemperature)
            t = temperature;
        if (const auto rh = daycheck::Humidity(moistureType, moisture, t, why))
            v[kRH].SetInt(*rh);
        else
            result.dropped.push_back(why);
    }

    if (f.Rejected())
    {
        for (WxValue& value : v)
            value.Clear();
        result.dropped.clear();
    }
    return result;
}

namespace
{
void AppendInt(std::string& out, CWxSet& set, const long& field, const char* format,
               const char* blank)
{
    if (set.IsFieldNull(&field))
    {
        out += blank;
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, format, field);
    out += buf;
}
} // namespace

std::string FormatRecord(CWxSet& s, bool fw13)
{
    return FormatRecord(s, fw13,
                        s.IsFieldNull(&s.m_PPTAMT)
                            ? std::nullopt
                            : std::optional<double>(static_cast<double>(s.m_PPTAMT)));
}

std::string FormatRecord(CWxSet& s, bool fw13, const std::optional<double>& amount)
{
    return FormatRecord(s, fw13, amount, s.m_ObsType.empty() ? ' ' : s.m_ObsType[0]);
}

std::string FormatRecord(CWxSet& s, bool fw13, const std::optional<double>& amount, char type)
{
    std::string out = fw13 ? "W13" : "W98";
    out.reserve(128);
    char buf[64];
    // The station id fills its six columns whatever its length (a shorter id right-aligned, as
    // the reader trims it), so that every later field keeps its columns.
    out += StationColumns(s.m_StationID);
    const COleDateTime& t = s.m_ObsDate;
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                  t.GetHour(), t.GetMinute());
    out += buf;
    if (type != '\0' && type != ' ')
        out += type;
    else
    {
        std::snprintf(buf, sizeof buf, "%1.1s", s.m_ObsType.c_str());
        out += buf;
    }
    AppendInt(out, s, s.m_SOW, "%1ld", " ");
    AppendInt(out, s, s.m_Temp, "%3ld", "   ");
    AppendInt(out, s, s.m_RH, "%3ld", "   ");

    if (!s.IsFieldNull(&s.m_CORCT2))
        AppendInt(out, s, s.m_CORCT2, "%3ld", "   ");
    else if (!s.IsFieldNull(&s.m_WDir))
    {
        long d = s.m_WDir;
        if (type == 'R')
            d = CodeToDegrees(static_cast<int>(d));
        std::snprintf(buf, sizeof buf, "%3ld", d);
        out += buf;
    }
    else
        out += "   ";

    AppendInt(out, s, s.m_WS, "%3ld", "   ");
    if (s.IsFieldNull(&s.m_OMC10))
        out += "  ";
    else
    {
        std::snprintf(buf, sizeof buf, "%2.0f", static_cast<double>(s.m_OMC10));
        out += buf;
    }
    AppendInt(out, s, s.m_TmpMax, "%3ld", "   ");
    AppendInt(out, s, s.m_TmpMin, "%3ld", "   ");
    AppendInt(out, s, s.m_RHMax, "%3ld", "   ");
    AppendInt(out, s, s.m_RHMin, "%3ld", "   ");
    // A missing duration or amount is written blank, as the reader reads it back: a 0 would
    // come back as a day or an hour without rain.
    AppendInt(out, s, s.m_PPTDUR, "%2ld", "  ");
    if (!amount)
        out += "     ";
    else
    {
        std::snprintf(buf, sizeof buf, "%5.0f", *amount * 1000.0);
        out += buf;
    }
    if (s.IsFieldNull(&s.m_WetFlag))
        out += " ";
    else
        out += s.m_WetFlag == 1 ? "Y" : "N";
    AppendInt(out, s, s.m_GreenHerb, "%2ld", "  ");
    AppendInt(out, s, s.m_GreenShrub, "%2ld", "  ");
    out += "21";
    AppendInt(out, s, s.m_Season, "%1ld", " ");
    AppendInt(out, s, s.m_SolarRadiation, "%4ld", "    ");
    if (fw13)
    {
        // A north gust is stored as 0, which the reader would drop: write it as 360.
        if (!s.IsFieldNull(&s.m_GustDir) && s.m_GustDir == 0)
            out += "360";
        else
            AppendInt(out, s, s.m_GustDir, "%3ld", "   ");
        AppendInt(out, s, s.m_GustSpd, "%3ld", "   ");
        if (s.IsFieldNull(&s.m_SnowFlag))
            out += " ";
        else
            out += s.m_SnowFlag == 1 ? "Y" : "N";
    }
    if (out.size() > 127)
        out.resize(127);
    return out;
}

} // namespace fwrecord
