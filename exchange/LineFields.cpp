/*
 * Tells the shape of delimited text: how many fields a line holds, where a quoted field runs on
 * over a line break, and whether a date or time field is whole. The counters and the date and time
 * readers are plain functions without shared state, built on the small digit and blank helpers at
 * the top. The record reader keeps a queue of lines: it reads ahead while a quote is open and
 * gives those lines back when the join fails. The tally of lines with extra fields is filled
 * during a read and turned into one sentence at its end.
 */
#include "exchange/LineFields.h"

#include "db/ValueRules.h"
#include "platform/FieldText.h"
#include "platform/LineInput.h"

#include <algorithm>

#include <cctype>

namespace linefields
{

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// With a tab as the delimiter a tab counts as content; with another delimiter it is a blank like
// the space.
bool HasContent(std::string_view field, char delimiter)
{
    for (char c : field)
        if (c != ' ' && !(c == '\t' && delimiter != '\t'))
            return true;
    return false;
}

// Needs digits only and does not check for overflow: the callers here pass at most nine, and
// 999999999 fits a 32-bit long.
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
    // The whole run is taken before it is measured, so 123 with a most of 2 fails instead of
    // leaving the 3 behind. On failure at has moved all the same, and value is untouched.
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    const std::size_t n = at - start;
    if (n < least || n > most)
        return false;
    value = DigitsValue(text.substr(start, n));
    return true;
}
} // namespace

std::size_t FieldCount(std::string_view line, char delimiter)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter)) + 1;
}

std::string CutLineText(std::size_t held, std::size_t layout)
{
    return "the file ends within this line, which holds " + std::to_string(held) + " of the " +
           std::to_string(layout) + " fields of its layout: a line cut short, not read";
}

bool QuoteOpen(std::string_view text)
{
    return std::count(text.begin(), text.end(), '"') % 2 != 0;
}

std::size_t QuotedFieldCount(std::string_view line, char delimiter)
{
    std::size_t fields = 1;
    bool quoted = false;
    for (const char c : line)
    {
        // The quoted comma is tested before the delimiter: otherwise a comma file would count it
        // as a divider.
        if (c == '"')
            quoted = !quoted;
        else if (quoted && c == ',')
            fields += delimiter == ';' ? 1 : 0;
        else if (c == delimiter)
            ++fields;
    }
    return fields;
}

void ProtectQuotedCommas(std::string& line)
{
    bool quoted = false;
    // Replaced byte for byte, so the length of the line and the place of its other text stay as
    // they were.
    for (char& c : line)
    {
        if (c == '"')
            quoted = !quoted;
        else if (quoted && c == ',')
            c = ';';
    }
}

QuotedRecords::QuotedRecords(CLineInput& input, std::size_t maxRecord, std::size_t layoutFields,
                             std::function<std::size_t(const std::string&)> fields)
    : m_input(input), m_maxRecord(maxRecord), m_width(layoutFields), m_fields(std::move(fields))
{
}

bool QuotedRecords::Take(Line& line)
{
    // Lines given back by Next come before new input. They carry their own number, length and
    // flags, since m_input by then tells of a later line.
    if (!m_ahead.empty())
    {
        line = std::move(m_ahead.front());
        m_ahead.pop_front();
        return true;
    }
    if (!m_input.NextLine(line.text))
        return false;
    line.number = m_input.LineNumber();
    line.length = m_input.LineLength();
    line.overlong = m_input.Overlong();
    line.ended = m_input.Ended();
    return true;
}

bool QuotedRecords::Next(std::string& record)
{
    Line first;
    if (!Take(first))
        return false;
    // These tell of the first line whatever follows; a join that succeeds replaces only m_last and
    // m_ended.
    m_first = m_last = first.number;
    m_length = first.length;
    m_overlong = first.overlong;
    m_ended = first.ended;
    m_unclosed = false;
    // An overlong line is never joined: only its first bytes are at hand, and a quote open there
    // may close in the rest.
    if (first.overlong || !QuoteOpen(first.text))
    {
        // A line that is no record (npos: a comment) tells nothing of the file's width.
        if (const std::size_t n = first.overlong ? std::string::npos : m_fields(first.text);
            n != std::string::npos)
            m_width = std::max(m_width, n);
        record = std::move(first.text);
        return true;
    }
    // The quote is open: the record goes on over the lines after it, until one closes it.
    std::vector<Line> taken;
    std::string joined = first.text;
    bool closed = false;
    Line next;
    while (Take(next))
    {
        // The 1 is the line break put between the lines. A line that does not fit still goes into
        // taken, since it has left the input and must be given back.
        const bool usable = !next.overlong && joined.size() + 1 + next.text.size() <= m_maxRecord;
        if (!usable)
        {
            taken.push_back(std::move(next));
            break;
        }
        joined += '\n';
        joined += next.text;
        // Counts the quotes of this line alone: an odd number closes the open quote, an even
        // number leaves it open.
        const bool closes = QuoteOpen(next.text);
        taken.push_back(std::move(next));
        if (closes)
        {
            closed = true;
            break;
        }
    }
    // A stray quote may meet the quote of a later record, and the width test refuses that join.
    // With a width of 3, a,b,"c followed by d,e",f joins to 4 fields. A count of npos fails the
    // test as well.
    if (closed && m_fields(joined) <= m_width)
    {
        m_last = taken.back().number;
        m_ended = taken.back().ended;
        record = std::move(joined);
        return true;
    }
    // No line closes the quote (or the join reads as more than one record): the line is a
    // record of its own, and the lines read ahead are read again.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        m_ahead.push_front(std::move(*it));
    m_unclosed = true;
    record = std::move(first.text);
    return true;
}

std::size_t FieldsHeld(std::string_view line, char delimiter)
{
    std::size_t held = 0, field = 0, start = 0;
    for (;;)
    {
        ++field;
        const std::size_t end = line.find(delimiter, start);
        const std::string_view text = line.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Takes the position of the field, not a tally, so empty fields before a filled one count:
        // a,,c, gives 3.
        if (HasContent(text, delimiter))
            held = field;
        if (end == std::string_view::npos)
            return held;
        start = end + 1;
    }
}

namespace
{
// The fields are split already, so the zero byte stands in as a delimiter and a tab is a blank.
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
    // Only the first call keeps its numbers; later ones just raise the count.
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
    // Here the name of the first line stands in mid-sentence, hence the small l; "Record Number"
    // keeps its capitals.
    std::string firstOf = first;
    if (m_firstRecord == 0)
        firstOf[0] = 'l';
    return std::to_string(m_count) + (m_firstRecord > 0 ? " records" : " lines") + ", the first " +
           firstOf + ", hold" + fields;
}

bool ClockTime(std::string_view text, long& hour, long& minute, bool threeDigits)
{
    // t is a view into inner, so inner must live as long as t is used.
    const std::string inner = rules::TrimBlanks(text);
    const std::string_view t = inner;
    hour = 0;
    minute = 0;
    const std::size_t colon = t.find(':');
    if (colon != std::string_view::npos)
    {
        // In "14:30" the digits end at index 2, the colon; in "14 :30" they end before the blank,
        // and the time is refused. The hour may be filled already when false is returned.
        std::size_t at = 0;
        if (!Digits(t, at, 1, 2, hour) || at != colon)
            return false;
        ++at;
        return Digits(t, at, 2, 2, minute) && at == t.size();
    }
    if (!fieldtext::Digits(t))
        return false;
    // The length alone decides: 7 is 7:00 and 1430 is 14:30, while five digits or more fail.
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
    // The size is tested before text[at++], which reads the slash and steps over it. For 7/1/2019
    // the day starts at index 2 and the year at 4.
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
    // Only takes the numbers that Digits reads; their form is tested here, not their range.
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
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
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
    // The colon is optional: +0530 and +05:30 both pass, while "+05:" fails for want of digits.
    if (zone[at] == ':')
        ++at;
    return Digits(zone, at, 2, 2, part) && at == zone.size();
}

} // namespace linefields
