#include "exchange/LineFields.h"

#include "db/ValueRules.h"
#include "platform/FieldText.h"

#include <cctype>

namespace linefields
{

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool HasContent(std::string_view field, char delimiter)
{
    for (char c : field)
        if (c != ' ' && !(c == '\t' && delimiter != '\t'))
            return true;
    return false;
}

long DigitsValue(std::string_view digits)
{
    long value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Reads 1 to `most` digits at `at`; false when there are none or more.
bool Digits(std::string_view text, std::size_t& at, std::size_t least, std::size_t most,
            long& value)
{
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    const std::size_t n = at - start;
    if (n < least || n > most)
        return false;
    value = DigitsValue(text.substr(start, n));
    return true;
}
} // namespace

std::size_t FieldsHeld(std::string_view line, char delimiter)
{
    std::size_t held = 0, field = 0, start = 0;
    for (;;)
    {
        ++field;
        const std::size_t end = line.find(delimiter, start);
        const std::string_view text = line.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (HasContent(text, delimiter))
            held = field;
        if (end == std::string_view::npos)
            return held;
        start = end + 1;
    }
}

namespace
{
template <class Fields> std::size_t LastHeld(const Fields& fields)
{
    std::size_t held = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (HasContent(fields[i], '\0'))
            held = i + 1;
    return held;
}
} // namespace

std::size_t FieldsHeld(const std::vector<std::string>& fields)
{
    return LastHeld(fields);
}

std::size_t FieldsHeld(const std::vector<std::string_view>& fields)
{
    return LastHeld(fields);
}

std::string MoreFieldsText(std::size_t held, std::size_t layout)
{
    return "the line holds " + std::to_string(held) + " fields, more than the " +
           std::to_string(layout) + " of its layout";
}

void ExtraFields::Note(long record, long line)
{
    if (m_count++ == 0)
    {
        m_firstRecord = record;
        m_firstLine = line;
    }
}

std::string ExtraFields::Warning(std::size_t layout) const
{
    if (m_count == 0)
        return {};
    const std::string first = m_firstRecord > 0 ? "Record Number " + std::to_string(m_firstRecord) +
                                                      " (line " + std::to_string(m_firstLine) + ")"
                                                : "Line " + std::to_string(m_firstLine);
    const std::string fields = " more fields than the " + std::to_string(layout) +
                               " of the layout: the fields after the first " +
                               std::to_string(layout) + " were not read.";
    if (m_count == 1)
        return first + " holds" + fields;
    std::string firstOf = first;
    if (m_firstRecord == 0)
        firstOf[0] = 'l';
    return std::to_string(m_count) + (m_firstRecord > 0 ? " records" : " lines") + ", the first " +
           firstOf + ", hold" + fields;
}

bool ClockTime(std::string_view text, long& hour, long& minute, bool threeDigits)
{
    const std::string inner = rules::TrimBlanks(text);
    const std::string_view t = inner;
    hour = 0;
    minute = 0;
    const std::size_t colon = t.find(':');
    if (colon != std::string_view::npos)
    {
        std::size_t at = 0;
        if (!Digits(t, at, 1, 2, hour) || at != colon)
            return false;
        ++at;
        return Digits(t, at, 2, 2, minute) && at == t.size();
    }
    if (!fieldtext::Digits(t))
        return false;
    switch (t.size())
    {
    case 1:
    case 2:
        hour = DigitsValue(t);
        return true;
    case 3:
        if (!threeDigits)
            return false;
        hour = DigitsValue(t.substr(0, 1));
        minute = DigitsValue(t.substr(1, 2));
        return true;
    case 4:
        hour = DigitsValue(t.substr(0, 2));
        minute = DigitsValue(t.substr(2, 2));
        return true;
    default:
        return false;
    }
}

bool SlashedDate(std::string_view text, long& year, long& month, long& day)
{
    std::size_t at = 0;
    if (!Digits(text, at, 1, 2, month) || at >= text.size() || text[at++] != '/')
        return false;
    if (!Digits(text, at, 1, 2, day) || at >= text.size() || text[at++] != '/')
        return false;
    return Digits(text, at, 4, 4, year) && at == text.size();
}

bool TimeSuffix(std::string_view text)
{
    const std::string inner = rules::TrimBlanks(text);
    std::string_view rest = inner;
    if (rest.empty())
        return true;
    if (rest.front() == 'T')
        rest.remove_prefix(1);
    // The time of day: H[H]:MM, then :SS and a fraction.
    std::size_t at = 0;
    long part = 0;
    if (!Digits(rest, at, 1, 2, part) || at >= rest.size() || rest[at++] != ':' ||
        !Digits(rest, at, 2, 2, part))
        return false;
    if (at < rest.size() && rest[at] == ':')
    {
        ++at;
        if (!Digits(rest, at, 2, 2, part))
            return false;
        if (at < rest.size() && rest[at] == '.')
        {
            ++at;
            if (!Digits(rest, at, 1, 9, part))
                return false;
        }
    }
    const std::string zoneText = rules::TrimBlanks(rest.substr(at));
    const std::string_view zone = zoneText;
    if (zone.empty())
        return true;
    std::string upper(zone);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "Z" || upper == "UTC" || upper == "GMT" || upper == "AM" || upper == "PM")
        return true;
    // An offset: +HH, +HHMM or +HH:MM.
    if (zone.front() != '+' && zone.front() != '-')
        return false;
    at = 1;
    if (!Digits(zone, at, 2, 2, part))
        return false;
    if (at == zone.size())
        return true;
    if (zone[at] == ':')
        ++at;
    return Digits(zone, at, 2, 2, part) && at == zone.size();
}

} // namespace linefields
