#include "exchange/ImportHelpers.h"

#include "engine/WeatherFunctions.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <cctype>

bool MissingMarker(std::string_view field)
{
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return true;
    const std::string_view t = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    return t == "-9999" || t == "-9999." || t == "-999" || t == "-99" || t == "-" || t == "**";
}

int MonthFromAbbrev(const std::string& text)
{
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (text.size() != 3)
        return 0;
    std::string upper;
    for (char c : text)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 12; ++i)
        if (upper == kMonths[i])
            return i + 1;
    return 0;
}

std::string& TrimTrailingBlanks(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string& TrimCrLf(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

int RHFromMoisture(int moistureType, int reading, int temperature)
{
    switch (moistureType)
    {
    case 1:
        return RHFromWetBulb(FahrenheitToKelvin(temperature), FahrenheitToKelvin(reading), 900.0);
    case 3:
        return RHFromDewPoint(temperature, reading);
    default:
        return reading;
    }
}

std::string ImportLogTime(std::time_t when)
{
    return platform::FormatTime(when, "%m/%d/%Y at %H:%M:%S");
}

std::string ForeignCharacterText(const std::string& line, const char* format,
                                 std::size_t idFirst, std::size_t idCount)
{
    // A control byte or an invisible character is named by the rule of keys and records.
    if (fieldtext::KeyControlByte(line) != std::string::npos)
        return {};
    std::string character;
    const std::size_t at = textcoding::ForeignColumn(line, &character);
    if (at == std::string::npos)
        return {};
    const std::string shown =
        "'" + character + "', " + fieldtext::KeyControlName(character, 0);
    const std::string where = at >= idFirst && at < idFirst + idCount
                                  ? std::string("the station id")
                                  : "column " + std::to_string(at + 1);
    return where + " holds a character (" + shown + ") that has no column of its own in " +
           format;
}
