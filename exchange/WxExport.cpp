#include "exchange/WxExport.h"

#include "db/WxSet.h"
#include "exchange/FwRecord.h"
#include "platform/OutputFile.h"

#include <cstdio>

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
    case 7: return RealField(s, s.m_PPTAMT, "%5.2f", "     ");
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
    case 24: return RealField(s, s.m_HourlyPrecip, "%5.2f", "      ");
    case 25: return IntField(s, s.m_SR_SOW, "%1ld", "      ");
    case 26: return IntField(s, s.m_SR_WetFlag, "%1ld", "      ");
    default: return {};
    }
}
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
        for (; !set.IsEOF(); set.MoveNext())
        {
            std::string line = format == Format::Delimited
                                   ? DelimitedLine(set, options)
                                   : fwrecord::FormatRecord(set, format == Format::Fw13);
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
