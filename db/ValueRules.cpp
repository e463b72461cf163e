#include "db/ValueRules.h"

#include <cctype>
#include <cstdlib>
#include <locale.h>

namespace rules
{

const Range* ObservationRange(std::string_view column)
{
    static const struct
    {
        const char* column;
        const Range* range;
    } kColumns[] = {
        {"SOW", &kStateOfWeather},
        {"Temp", &kTemperature},
        {"RH", &kHumidity},
        {"PPTAMT", &kPrecipAmount},
        {"PPTDUR", &kPrecipDuration},
        {"WS", &kWindSpeed},
        {"WDir", &kDirectionCode},
        {"CORCT2", &kAzimuth},
        {"TmpMax", &kTemperature},
        {"TmpMin", &kTemperature},
        {"RHMax", &kHumidity},
        {"RHMin", &kHumidity},
        {"WetFlag", &kFlag},
        {"SolarRadiation", &kSolarRadiation},
        {"GustDir", &kAzimuth},
        {"GustSpd", &kWindSpeed},
        {"HourlyPrecip", &kPrecipAmount},
        {"OMC10", &kFuelMoisture},
        {"Season", &kSeason},
        {"GreenHerb", &kGreenness},
        {"GreenShrub", &kGreenness},
        {"SR_SOW", &kStateOfWeather},
        {"SR_WetFlag", &kFlag},
        {"SnowFlag", &kFlag},
    };
    for (const auto& c : kColumns)
        if (column == c.column)
            return c.range;
    return nullptr;
}

std::string TrimBlanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return std::string(text.substr(b, e - b));
}

Typed ReadNumber(std::string_view text, double& value)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return Typed::Empty;
    auto digit = [&t](std::size_t i)
    { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); };
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    bool digits = false;
    while (digit(i))
        ++i, digits = true;
    if (i < t.size() && t[i] == '.')
    {
        ++i;
        while (digit(i))
            ++i, digits = true;
    }
    if (!digits)
        return Typed::NotANumber;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
    {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digit(i))
            return Typed::NotANumber;
        while (digit(i))
            ++i;
    }
    if (i != t.size())
        return Typed::NotANumber;
    // The form is checked; the conversion in the C locale reads '.' whatever the user's locale.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    value = strtod_l(t.c_str(), nullptr, c);
    return Typed::Number;
}

} // namespace rules

std::size_t ControlByte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return i;
    }
    return std::string_view::npos;
}

std::string ControlByteName(unsigned char byte)
{
    if (byte == 0)
        return "NUL";
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}
