/*
 * Reads typed or imported text into checked numbers and dates, and turns stored numbers back into
 * text. Numbers come in through ReadNumber, which maps the outcome of fieldtext::Decimal to a
 * Typed code; TypedWholeOr, ReadWithin and ReadTypedField then add their tests for whole numbers
 * and bounds. ShownNumber runs the same reader over its own output to prove that the text still
 * means the stored value. Dates go through fieldtext::Date instead. The functions share nothing
 * but constant ranges, so they can be called in any order.
 */
#include "db/ValueRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rules
{

// Looks the name up by exact, case-sensitive comparison, so "rh" finds nothing although "RH" does.
// The returned pointer refers to a constant of the program and must not be freed.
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
        {"PrecipTotal", &kPrecipTotal},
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
    // The one rule of every field of a file (platform/FieldText.h), with an exponent.
    switch (fieldtext::Decimal(text, value, true))
    {
    case fieldtext::Read::Number:
        return Typed::Number;
    case fieldtext::Read::Blank:
        return Typed::Empty;
    case fieldtext::Read::TooLarge:
        // An overflow still counts as a number, so the caller reports it as out of bounds and not
        // as unreadable. The sign comes from the first character after the blanks: " -1e999" gives
        // minus infinity. A text that overflowed has digits, so index 0 exists.
        value = TrimBlanks(text)[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return Typed::Number;
    default:
        return Typed::NotANumber;
    }
}

long TypedWholeOr(std::string_view text, long otherwise)
{
    double value = 0;
    // The bounds are tested before the cast because converting a double that does not fit a long
    // is undefined. "5.5" fails the trunc test, and "3000000000" passes it but exceeds 2147483647;
    // both return `otherwise`.
    if (ReadNumber(text, value) != Typed::Number || !std::isfinite(value) ||
        value != std::trunc(value) || value < -2147483648.0 || value > 2147483647.0)
        return otherwise;
    return static_cast<long>(value);
}

std::string RoundTripText(double value)
{
    char text[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same value.
    // It adds no terminating zero, so the string is built up to the returned end pointer.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string RoundTripText(float value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ShownNumber(double value, int decimals)
{
    if (decimals >= 0 && std::isfinite(value))
    {
        // The largest double has 309 digits before the point; with a sign, the point and the 30
        // decimals allowed below, the text still fits.
        char text[400];
        std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 30), value);
        double read = 0;
        // The padded text is kept when it reads back as exactly the stored value. 22.5 with no
        // decimals prints as "22", which reads as 22, so it falls through to the round-trip text.
        if (ReadNumber(text, read) == Typed::Number && read == value)
            return text;
    }
    const float single = static_cast<float>(value);
    // A value that survives the trip through float is written with a single's digits. 12.3 from a
    // single column is about 12.30000019 as a double, so "12.30" fails the test above and "12.3"
    // is shown here.
    return static_cast<double>(single) == value ? RoundTripText(single) : RoundTripText(value);
}

Checked ReadWithin(std::string_view text, const Range& range, double& value)
{
    switch (ReadNumber(text, value))
    {
    case Typed::Empty:
        return Checked::Empty;
    case Typed::NotANumber:
        return Checked::NotANumber;
    case Typed::Number:
        break;
    }
    // `value` already holds the number when the result is Outside, so a caller must go by the
    // result and not by whether `value` changed.
    return range.Contains(value) ? Checked::Within : Checked::Outside;
}

} // namespace rules

namespace rules
{

std::string BoundsText(double low, double high)
{
    char text[80];
    // %.10g drops trailing zeros, so 1 and 99 give "1 to 99" while 0.01 keeps its decimals.
    std::snprintf(text, sizeof text, "%.10g to %.10g", low, high);
    return text;
}

std::string ReadTypedField(std::string_view label, double low, double high, bool whole,
                           std::string_view text, double& value, std::string_view bounds)
{
    const std::string range = bounds.empty() ? BoundsText(low, high) : std::string(bounds);
    const std::string enter =
        std::string(" Enter a ") + (whole ? "whole number" : "number") + " from " + range + ".";
    const std::string name(label);
    const std::string typed = TrimBlanks(text);
    double read = 0;
    switch (ReadNumber(text, read))
    {
    case Typed::Empty:
        return name + " is empty." + enter;
    case Typed::NotANumber:
        // This text may hold anything, so it goes through fieldtext::Shown; the messages further
        // down quote text that has already read as a number.
        return name + ": \"" + fieldtext::Shown(typed) + "\" is not a number." + enter;
    case Typed::Number:
        break;
    }
    // The fraction test comes before the bounds, so "120.5" for 1 to 99 is told to be whole and
    // not that it is outside. An infinity passes here and is refused by the bounds.
    if (whole && std::isfinite(read) && read != std::trunc(read))
        return name + ": " + typed + " is not a whole number." + enter;
    if (!(read >= low && read <= high))
        return name + ": " + typed + " is outside " + range + "." + enter;
    // The caller's value is written after the last check, so a refused text leaves it as it was.
    value = read;
    return {};
}

std::string ReadTypedDate(std::string_view label, std::string_view text, int& year, int& month,
                          int& day)
{
    const std::string enter = " Enter the date as MM/DD/YYYY, for example 03/21/2019.";
    const std::string typed = TrimBlanks(text);
    if (typed.empty())
        return std::string(label) + " is empty." + enter;
    // The date is read into locals, so year, month and day change together on success and keep
    // their old values on a refusal.
    int y = 0, m = 0, d = 0;
    if (!fieldtext::Date(typed, y, m, d))
        return std::string(label) + ": \"" + fieldtext::Shown(typed) + "\" is not a date." + enter;
    year = y;
    month = m;
    day = d;
    return {};
}

} // namespace rules
