#include "exchange/FwRecord.h"

#include "db/WxSet.h"
#include "exchange/ImportHelpers.h"

#include <cstdio>
#include <cstdlib>

const std::array<const char*, kMergeColumns> kMergeColumnNames = {
    "UserWX", "SOW",    "Temp",     "RH",     "WDir",   "WS",    "OMC10",   "OMCWood",
    "OMCWoodDate", "TmpMax", "TmpMin", "RHMax", "RHMin", "PPTDUR", "PPTAMT", "Season",
    "GreenHerb", "GreenShrub", "MC1", "MC10", "MC100", "MC1000", "X1000", "MCHerb",
    "MCWood", "GREN", "HStage", "ROS", "ERC", "BI", "FIL", "CORCT2",
    "SolarRadiation", "WetFlag", "GustDir", "GustSpd", "SnowFlag"};

namespace fwrecord
{

int DirectionCode(int d)
{
    if (d >= 23 && d <= 67)
        return 1;
    if (d >= 68 && d <= 112)
        return 2;
    if (d >= 113 && d <= 157)
        return 3;
    if (d >= 158 && d <= 202)
        return 4;
    if (d >= 203 && d <= 247)
        return 5;
    if (d >= 248 && d <= 292)
        return 6;
    if (d >= 293 && d <= 337)
        return 7;
    return 8;
}

int CodeToDegrees(int code)
{
    if (code >= 1 && code <= 8)
        return code * 45;
    return code;
}

std::string Field(const std::string& record, int first, int last)
{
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

namespace
{
long ToInt(const std::string& s)
{
    return std::atol(s.c_str());
}
double ToReal(const std::string& s)
{
    return std::atof(s.c_str());
}
bool IsYes(char c)
{
    return c == 'Y' || c == 'y';
}
} // namespace

void ReadDataFields(const std::string& rec, WxRow& row)
{
    auto& v = row.v;
    const std::string sow = Field(rec, 23, 23);
    if (!IsBlank(sow))
        v[kSOW].SetInt(ToInt(sow));

    const std::string temp = Field(rec, 24, 26);
    long temperature = -999;
    if (!IsBlank(temp))
    {
        temperature = ToInt(temp);
        v[kTemp].SetInt(temperature);
    }

    const std::string moisture = Field(rec, 27, 29);
    if (!IsBlank(moisture))
        v[kRH].SetInt(RHFromMoisture(static_cast<int>(ToInt(Field(rec, 62, 62))),
                                     static_cast<int>(ToInt(moisture)),
                                     static_cast<int>(temperature)));

    const std::string dir = Field(rec, 30, 32);
    const std::string spd = Field(rec, 33, 35);
    if (!IsBlank(dir) && !IsBlank(spd))
    {
        const long d = ToInt(dir);
        const long s = ToInt(spd);
        if (s >= 0 && d >= 0 && d <= 360)
        {
            v[kCORCT2].SetInt(d);
            v[kWDir].SetInt(DirectionCode(static_cast<int>(d)));
            v[kWS].SetInt(s);
        }
    }

    const std::string mc10 = Field(rec, 36, 37);
    if (mc10 != "  " && mc10 != "00")
        v[kOMC10].SetReal(ToReal(mc10));

    const struct
    {
        int first;
        WxMergeColumn column;
    } extremes[] = {{38, kTmpMax}, {41, kTmpMin}, {44, kRHMax}, {47, kRHMin}};
    for (const auto& e : extremes)
    {
        const std::string f = Field(rec, e.first, e.first + 2);
        if (f != "   " && f != "000")
            v[e.column].SetInt(ToInt(f));
    }

    const std::string dur = Field(rec, 50, 51);
    const long duration = IsBlank(dur) ? 0 : ToInt(dur);
    v[kPPTDUR].SetInt(duration);

    const std::string amt = Field(rec, 52, 56);
    if (IsBlank(amt))
        v[kPPTAMT].SetReal(duration > 0 ? 0.005 : 0.0);
    else if (amt.find('.') != std::string::npos)
        v[kPPTAMT].SetReal(ToReal(amt));
    else
        v[kPPTAMT].SetReal(ToReal(amt) / 1000.0);

    v[kWetFlag].SetInt(IsYes(Field(rec, 57, 57)[0]) ? 1 : 0);

    const std::string herb = Field(rec, 58, 59);
    if (!IsBlank(herb))
        v[kGreenHerb].SetInt(ToInt(herb));
    const std::string shrub = Field(rec, 60, 61);
    if (!IsBlank(shrub))
        v[kGreenShrub].SetInt(ToInt(shrub));

    const std::string season = Field(rec, 64, 64);
    if (!IsBlank(season))
    {
        const long s = ToInt(season);
        if (s >= 1 && s <= 4)
            v[kSeason].SetInt(s);
    }

    const std::string solar = Field(rec, 65, 68);
    if (!IsBlank(solar))
        v[kSolarRadiation].SetInt(ToInt(solar));

    const std::string gdir = Field(rec, 69, 71);
    const std::string gspd = Field(rec, 72, 74);
    if (!IsBlank(gdir) && !IsBlank(gspd))
    {
        const long g = ToInt(gdir);
        const long s = ToInt(gspd);
        if (s >= 0 && g >= 1 && g <= 360)
        {
            v[kGustSpd].SetInt(s);
            v[kGustDir].SetInt(g == 360 ? 0 : g);
        }
    }

    v[kSnowFlag].SetInt(IsYes(Field(rec, 75, 75)[0]) ? 1 : 0);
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
    std::string out = fw13 ? "W13" : "W98";
    out.reserve(128);
    out += s.m_StationID;
    char buf[64];
    const COleDateTime& t = s.m_ObsDate;
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                  t.GetHour(), t.GetMinute());
    out += buf;
    std::snprintf(buf, sizeof buf, "%1.1s", s.m_ObsType.c_str());
    out += buf;
    AppendInt(out, s, s.m_SOW, "%1ld", " ");
    AppendInt(out, s, s.m_Temp, "%3ld", "   ");
    AppendInt(out, s, s.m_RH, "%3ld", "   ");

    if (!s.IsFieldNull(&s.m_CORCT2))
        AppendInt(out, s, s.m_CORCT2, "%3ld", "   ");
    else if (!s.IsFieldNull(&s.m_WDir))
    {
        long d = s.m_WDir;
        if (s.m_ObsType == "R")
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
    AppendInt(out, s, s.m_PPTDUR, "%2ld", " 0");
    if (s.IsFieldNull(&s.m_PPTAMT))
        out += "    0";
    else
    {
        std::snprintf(buf, sizeof buf, "%5.0f", s.m_PPTAMT * 1000.0);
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
