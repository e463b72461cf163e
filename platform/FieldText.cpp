/*
 * Reads numbers and dates from text and makes control characters in text visible. Whole, Decimal
 * and WholePart trim blanks and report Blank, NotANumber, TooLarge or Number; Decimal passes the
 * text through DecimalForm before std::from_chars, and WholePart and DecimalOr build on it. The
 * date readers accept month-first text with slashes. Output arguments are written only on success,
 * so a caller's earlier value survives a refusal. Keys are held to a stricter rule than other
 * text: KeyControlByte also stops at tabs and invisible Unicode characters.
 */
#include "platform/FieldText.h"

#include <glib.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace fieldtext
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text without the blanks around it.
std::string_view Inner(std::string_view text)
{
    // Only spaces and tabs count as blanks, so a line break stays and makes the number readers
    // refuse the text. A text of blanks alone gives an empty view.
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Whether the text is a decimal number of the form; `scale` gets the power of ten of its first
// significant digit (for telling an overflow from an underflow).
bool DecimalForm(std::string_view t, bool exponent, long& scale)
{
    // Reads an optional sign, digits with at most one point and, when allowed, an exponent.
    // "120.5" gives scale 2, "0.004" gives -3 and "5e3" gives 3.
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    bool digits = false, point = false, significant = false;
    long before = 0;  // digits before the point from the first significant one
    long leading = 0; // zeros after the point before the first significant digit
    for (; i < t.size(); ++i)
    {
        const char c = t[i];
        if (IsDigit(c))
        {
            digits = true;
            if (c != '0')
                significant = true;
            if (!point && significant)
                ++before;
            else if (point && !significant)
                ++leading;
        }
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    // A sign or a point alone has no digit and is refused, while "5." and ".5" pass.
    if (!digits)
        return false;
    long power = 0;
    if (i < t.size())
    {
        if (!exponent || (t[i] != 'e' && t[i] != 'E'))
            return false;
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            negative = t[i++] == '-';
        if (i >= t.size())
            return false;
        for (; i < t.size(); ++i)
        {
            if (!IsDigit(t[i]))
                return false;
            // The exponent stops growing at six digits, which avoids overflow and is already far
            // beyond the range of a double.
            if (power < 100000)
                power = power * 10 + (t[i] - '0');
        }
        if (negative)
            power = -power;
    }
    scale = (before > 0 ? before - 1 : -leading - 1) + power;
    return true;
}

} // namespace

Read Whole(std::string_view text, long& value)
{
    const std::string_view t = Inner(text);
    if (t.empty())
        return Read::Blank;
    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-')
        negative = t[i++] == '-';
    if (i == t.size())
        return Read::NotANumber;
    std::int64_t v = 0;
    bool large = false;
    for (; i < t.size(); ++i)
    {
        if (!IsDigit(t[i]))
            return Read::NotANumber;
        // Beyond INT32_MAX no digits are added, so v stays within 64 bits, but the loop goes on:
        // "99999999999x" is NotANumber, not TooLarge.
        if (v <= INT32_MAX)
            v = v * 10 + (t[i] - '0');
        else
            large = true;
    }
    if (negative)
        v = -v;
    // Tested after the sign is applied, so -2147483648 is accepted and 2147483648 is not.
    if (large || v > INT32_MAX || v < INT32_MIN)
        return Read::TooLarge;
    value = static_cast<long>(v);
    return Read::Number;
}

Read Decimal(std::string_view text, double& value, bool exponent, double limit)
{
    const std::string_view t = Inner(text);
    if (t.empty())
        return Read::Blank;
    long scale = 0;
    // Checked first because from_chars would also accept "inf" and "nan", and an exponent even
    // where the caller allows none.
    if (!DecimalForm(t, exponent, scale))
        return Read::NotANumber;
    // from_chars takes no plus sign and reads in the C locale.
    const std::size_t skip = t[0] == '+' ? 1 : 0;
    double v = 0.0;
    const auto [ptr, ec] =
        std::from_chars(t.data() + skip, t.data() + t.size(), v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
    {
        // from_chars gives one error for both too large and too small, and the scale tells them
        // apart: "1e400" has 400 and is refused, "1e-400" has -400 and becomes a zero that keeps
        // its sign.
        if (scale > 0)
            return Read::TooLarge;
        v = t[0] == '-' ? -0.0 : 0.0; // below the smallest double
    }
    else if (ec != std::errc() || ptr != t.data() + t.size())
        return Read::NotANumber;
    if (!std::isfinite(v) || std::fabs(v) > limit)
        return Read::TooLarge;
    value = v;
    return Read::Number;
}

long WholeOr(std::string_view text, long otherwise)
{
    long value = 0;
    return Whole(text, value) == Read::Number ? value : otherwise;
}

double DecimalOr(std::string_view text, double otherwise, bool exponent)
{
    double value = 0;
    return Decimal(text, value, exponent) == Read::Number ? value : otherwise;
}

Read WholePart(std::string_view text, long& value, bool exponent)
{
    double v = 0.0;
    const Read r = Decimal(text, v, exponent);
    if (r != Read::Number)
        return r;
    // Cut toward zero before the range test: 12.9 gives 12, -0.7 gives 0, and 2147483647.5 still
    // fits.
    const double whole = std::trunc(v);
    if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX))
        return Read::TooLarge;
    value = static_cast<long>(whole);
    return Read::Number;
}

bool Digits(std::string_view text)
{
    // MonthDay relies on this to reject a missing part, such as the month in "/4".
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

bool MonthDay(std::string_view text, int& month, int& day)
{
    const std::string_view inner = Inner(text);
    const std::size_t slash = inner.find('/');
    if (slash == std::string_view::npos)
        return false;
    const std::string_view m = inner.substr(0, slash), d = inner.substr(slash + 1);
    // The size and digit tests also refuse inner blanks and a second slash: "7/4" passes, "7 /4"
    // and "7/4/24" do not.
    if (m.size() > 2 || d.size() > 2 || !Digits(m) || !Digits(d))
        return false;
    const int mm = m.size() == 1 ? m[0] - '0' : (m[0] - '0') * 10 + (m[1] - '0');
    const int dd = d.size() == 1 ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
    // February has 29 days here because there is no year to decide it.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mm < 1 || mm > 12 || dd < 1 || dd > kDays[mm - 1])
        return false;
    month = mm;
    day = dd;
    return true;
}

bool Date(std::string_view text, int& year, int& month, int& day)
{
    const std::string_view inner = Inner(text);
    const std::size_t first = inner.find('/');
    if (first == std::string_view::npos)
        return false;
    const std::size_t second = inner.find('/', first + 1);
    if (second == std::string_view::npos)
        return false;
    const std::string_view m = inner.substr(0, first);
    const std::string_view d = inner.substr(first + 1, second - first - 1);
    const std::string_view y = inner.substr(second + 1);
    if (m.empty() || d.empty() || m.size() > 2 || d.size() > 2 || y.size() != 4 || !Digits(m) ||
        !Digits(d) || !Digits(y))
        return false;
    int mm = 0, dd = 0, yy = 0;
    for (char c : m)
        mm = mm * 10 + (c - '0');
    for (char c : d)
        dd = dd * 10 + (c - '0');
    for (char c : y)
        yy = yy * 10 + (c - '0');
    if (yy < 1000 || mm < 1 || mm > 12 || dd < 1)
        return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 is divisible by 100 but not by 400 and so has no 29 February; 2000 has one.
    const bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
    if (dd > kDays[mm - 1] + (mm == 2 && leap ? 1 : 0))
        return false;
    year = yy;
    month = mm;
    day = dd;
    return true;
}

std::string DateText(int year, int month, int day)
{
    char buffer[32];
    // 2024, 7, 4 gives "07/04/2024", which Date reads back. The values are not checked here.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", month, day, year);
    return buffer;
}

std::size_t ControlByte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Goes through unsigned char, because where char is signed the bytes of UTF-8 characters
        // would be negative and pass for control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return i;
    }
    return std::string_view::npos;
}

namespace
{
// The character of a UTF-8 text at byte `at` when it is no ASCII one and the text there is UTF-8;
// -1 otherwise.
gunichar WideCharacterAt(std::string_view text, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) < 0x80)
        return static_cast<gunichar>(-1);
    // A UTF-8 character has at most four bytes, and the count keeps GLib from reading past the end
    // of the view. GLib answers -1 for invalid and -2 for cut-off text; both become -1.
    const std::size_t left = std::min<std::size_t>(text.size() - at, 4);
    const gunichar c = g_utf8_get_char_validated(text.data() + at, static_cast<gssize>(left));
    return c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)
               ? static_cast<gunichar>(-1)
               : c;
}

// The characters that a key or name never holds beyond ASCII: the C1 controls, the line and
// paragraph separators and the invisible format characters (the byte-order mark, the zero-width
// characters, the direction marks and embeddings, the soft hyphen ...), by the Unicode
// character database.
bool Invisible(gunichar c)
{
    switch (g_unichar_type(c))
    {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

std::string CodePoint(gunichar c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}
} // namespace

std::size_t KeyControlByte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The scan goes byte by byte. Continuation bytes do not start a character, so
        // WideCharacterAt gives -1 for them and they pass; bytes that are no UTF-8 pass as well.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return i;
        if (c >= 0x80)
            if (const gunichar wide = WideCharacterAt(text, i);
                wide != static_cast<gunichar>(-1) && Invisible(wide))
                return i;
    }
    return std::string_view::npos;
}

std::string KeyControlName(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return {};
    const gunichar wide = WideCharacterAt(text, at);
    if (wide != static_cast<gunichar>(-1))
        return CodePoint(wide);
    return ControlByteName(static_cast<unsigned char>(text[at]));
}

std::string ControlByteName(unsigned char byte)
{
    if (byte == 0)
        return "NUL";
    if (byte == '\t')
        return "TAB";
    static const char kHex[] = "0123456789ABCDEF";
    // The high and the low half of the byte each pick a digit: 27 gives 1 and 11, hence "0x1B".
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

std::string Shown(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (ControlByte(std::string_view(&c, 1)) != std::string_view::npos)
        {
            out += "<" + ControlByteName(static_cast<unsigned char>(c)) + ">";
            continue;
        }
        // An invisible character is named where it stands, so that a log line shows it.
        if (const gunichar wide = WideCharacterAt(text, i);
            wide != static_cast<gunichar>(-1) && Invisible(wide))
        {
            out += "<" + CodePoint(wide) + ">";
            // Skips the remaining bytes of the character; the loop adds the last step itself. A
            // soft hyphen has two bytes, so i moves on by one here.
            i += static_cast<std::size_t>(g_utf8_skip[static_cast<unsigned char>(c)]) - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace fieldtext
