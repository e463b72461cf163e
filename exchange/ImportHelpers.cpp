/*
 * Decides whether text cut from an import record is a value, and builds the log wording for
 * records and ids that cannot be used. MissingValue rests on MissingMarker and adds a range test.
 * The two line checks complement each other: ForeignCharacterText reports a character that cannot
 * take one column, while ShiftedColumnsText looks for an id whose extra bytes or code points moved
 * the later fields. The message builders return an empty string when they have nothing to report,
 * so a caller tests for empty. No state is kept between calls.
 */
#include "exchange/ImportHelpers.h"

#include "engine/WeatherFunctions.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <cctype>
#include <vector>

bool MissingMarker(std::string_view field)
{
    const std::size_t first = field.find_first_not_of(" \t");
    // Leaving here for an all-blank field also guarantees that find_last_not_of below finds a
    // character, so the length cannot wrap.
    if (first == std::string_view::npos)
        return true;
    const std::string_view t = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    // The whole trimmed text must match, so "-9" and "-99.5" are not markers.
    return t == "-9999" || t == "-9999." || t == "-999" || t == "-99" || t == "-" || t == "**";
}

bool MissingValue(std::string_view field, double low, double high)
{
    if (!MissingMarker(field))
        return false;
    // Only markers and blanks get this far. With bounds -180 to 180, "-99" reads as -99 and is
    // kept as a value, while "-999" falls below low and is missing. "**" is no number, so it is
    // missing whatever the bounds.
    double value = 0.0;
    return fieldtext::Decimal(field, value) != fieldtext::Read::Number || value < low ||
           value > high;
}

int MonthFromAbbrev(const std::string& text)
{
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (text.size() != 3)
        return 0;
    std::string upper;
    // The cast to unsigned char matters: toupper is undefined for a negative char, which a byte
    // beyond ASCII can be.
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
    // Only the wet bulb path converts to Kelvin; the dew point path passes both temperatures on in
    // Fahrenheit.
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
    // Columns count from 0 in the code and from 1 in the message, so position 8 is told as "column
    // 9". The id range excludes its end: with idFirst 0 and idCount 6, positions 0 to 5 name the
    // station id.
    const std::string where = at >= idFirst && at < idFirst + idCount
                                  ? std::string("the station id")
                                  : "column " + std::to_string(at + 1);
    return where + " holds a character (" + shown + ") that has no column of its own in " +
           format;
}

std::string ShiftedColumnsText(const std::string& line, std::size_t idFirst, std::size_t idCount,
                               const std::function<bool(const std::string& columns)>& fits)
{
    // A line that already fits at one character a column is not shifted, and the byte and code
    // point readings below only make sense for UTF-8.
    if (!textcoding::IsUtf8(line) || fits(textcoding::OneByteColumns(line)))
        return {};
    // Byte offsets of the code points of the line; the line from a code point on, one byte a
    // column, is the line laid out by code points.
    std::vector<std::size_t> starts;
    // UTF-8 continuation bytes have the top bits 10, so they are skipped: "é" (C3 A9) adds one
    // start, at C3. byCodePoints then keeps just that first byte, enough to hold the column.
    for (std::size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    std::string byCodePoints;
    for (const std::size_t at : starts)
        byCodePoints += line[at];
    // A code point number past the end maps to the line's length, so a short line gives a short or
    // empty id rather than an index out of range.
    const auto codePoint = [&starts, &line](std::size_t n)
    { return n < starts.size() ? starts[n] : line.size(); };
    struct Layout
    {
        const char* unit;
        const std::string& columns;
        std::size_t from, to; // the id's bytes
    };
    const Layout layouts[] = {
        {"bytes", line, std::min(idFirst, line.size()), std::min(idFirst + idCount, line.size())},
        {"code points", byCodePoints, codePoint(idFirst), codePoint(idFirst + idCount)},
    };
    for (const Layout& layout : layouts)
    {
        const std::string id = line.substr(layout.from, layout.to - layout.from);
        const std::size_t characters = textcoding::Characters(id);
        // An id with as many characters as columns caused no shift. "café " in six bytes has five
        // characters, one fewer than its six columns, so it goes on to the fits test.
        if (characters >= idCount || !fits(layout.columns))
            continue;
        std::string shown = textcoding::Composed(id);
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        while (!shown.empty() && shown.front() == ' ')
            shown.erase(0, 1);
        return "the station id '" + shown + "' is written in " + std::to_string(idCount) + " " +
               layout.unit + " for its " + std::to_string(characters) +
               " characters (a letter in more than one byte or decomposed): read one character a "
               "column, the record's fields after it are shifted";
    }
    return {};
}

std::string StationIdRefusal(const std::string& id)
{
    if (id.empty())
        return "is empty";
    // Most ids are ASCII letters and digits: told without decoding.
    if (std::all_of(id.begin(), id.end(), [](char c)
                    { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return std::string();
    if (textcoding::LettersAndDigits(id))
        return std::string();
    // The first character that is no letter or digit, as the log shows it.
    const std::string utf8 = textcoding::Utf8Text(id);
    // Steps one whole UTF-8 character at a time, the first byte plus its continuation bytes, so
    // the message never shows half a letter.
    for (std::size_t at = 0; at < utf8.size();)
    {
        std::size_t length = 1;
        while (at + length < utf8.size() &&
               (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
            ++length;
        const std::string character = utf8.substr(at, length);
        if (!textcoding::LettersAndDigits(character))
        {
            if (const std::size_t control = fieldtext::KeyControlByte(character);
                control != std::string::npos)
                return "holds a control character (" + fieldtext::KeyControlName(character, control) +
                       "), which is neither a letter nor a digit";
            return "holds '" + character + "', which is neither a letter nor a digit";
        }
        at += length;
    }
    // Reached when the id was refused as a whole although no single character of it was.
    return "holds a character that is neither a letter nor a digit";
}
