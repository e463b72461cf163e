/*
 * Decides whether bytes are well-formed UTF-8, converts other text from the Windows Western code
 * page, and counts, cuts and pads text by characters. CharacterLength is the base: IsUtf8 walks a
 * text with it, and the functions that step through characters check IsUtf8 first, because a
 * length of 0 would keep their loops in place. FirstBytes does without that check and stops at a 0
 * itself. Counting and column layout work on the composed form, so a letter with a combining mark
 * takes one place where a composed twin exists.
 */
#include "platform/TextCoding.h"

#include <glib.h>

#include <memory>

namespace textcoding
{

namespace
{
// The length of the UTF-8 character at `at`; 0 when the bytes there are none.
std::size_t CharacterLength(std::string_view s, std::size_t at)
{
    // Goes through unsigned char, since a plain char may be signed and bytes from 0x80 up would
    // then compare as negative. The caller guarantees that `at` lies inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII
    // characters.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        n = 3;
        if (b == 0xE0)
            low = 0xA0; // no overlong form
        else if (b == 0xED)
            high = 0x9F; // no surrogate
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        n = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    }
    else
        return 0;
    // A character cut off by the end of the text is no character; the check also keeps the reads
    // below inside the text.
    if (at + n > s.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return n;
}

// The characters of the Windows Western code page at 0x80-0x9F; 0 where the page assigns none
// (the byte then stands for the C1 character of its number).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough: the codes come from a single byte or from kHigh, whose largest entry is
// 0x2122. For example 0x20AC becomes E2 82 AC.
void Append(std::string& out, unsigned code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool Ascii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t n = CharacterLength(text, at);
        if (n == 0)
            return false;
        at += n;
    }
    return true;
}

std::string Composed(std::string_view text)
{
    // ASCII is its own composed form, and bytes that are not UTF-8 cannot be normalized, so both
    // are copied as they are.
    if (Ascii(text) || !IsUtf8(text))
        return std::string(text);
    const std::unique_ptr<gchar, decltype(&g_free)> composed(
        g_utf8_normalize(text.data(), static_cast<gssize>(text.size()),
                         G_NORMALIZE_DEFAULT_COMPOSE),
        &g_free);
    // g_utf8_normalize returns a new buffer, released through g_free, or null on failure, in which
    // case the text is kept unchanged.
    return composed ? std::string(composed.get()) : std::string(text);
}

std::string Utf8Text(std::string_view text)
{
    if (IsUtf8(text))
        return Composed(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text)
    {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0x80 becomes 0x20AC; byte 0x81 has a 0 in the table and stays 0x81; bytes below
        // 0x80 or from 0xA0 up are their own code.
        const unsigned code = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
        Append(out, code);
    }
    return out;
}

bool ToUtf8(std::string& text)
{
    if (IsUtf8(text))
    {
        if (!Ascii(text))
            text = Composed(text);
        // False even when composing has changed the text: the result tells of a conversion from
        // the code page, not of a change.
        return false;
    }
    text = Utf8Text(text);
    return true;
}

std::string OneByteColumns(std::string_view text)
{
    if (Ascii(text) || !IsUtf8(text))
        return std::string(text);
    // A letter written decomposed takes one column, as its composed twin does.
    const std::string composed = Composed(text);
    const std::string_view line = composed;
    std::string out;
    out.reserve(line.size());
    for (std::size_t at = 0; at < line.size();)
    {
        const std::size_t n = CharacterLength(line, at);
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[at + i]); };
        unsigned code = byte(0);
        // Drops the length bits of the lead byte and appends six bits from each following byte: C3
        // 91 gives (0x03 << 6) | 0x11 = 0xD1.
        if (n == 2)
            code = ((code & 0x1F) << 6) | (byte(1) & 0x3F);
        else if (n == 3)
            code = ((code & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        else if (n == 4)
            return std::string(line); // beyond the page
        at += n;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        {
            out += static_cast<char>(code);
            continue;
        }
        // The page's additions at 0x80-0x9F (its unassigned bytes stand for their C1 character).
        bool found = false;
        // Code 0x20AC is found at index 0 and becomes byte 0x80. Code 0x81 matches index 1 through
        // its empty entry, while code 0x80 matches nothing, as index 0 is taken.
        for (unsigned b = 0; b < 32 && !found; ++b)
            if ((kHigh[b] ? kHigh[b] : 0x80 + b) == code)
            {
                out += static_cast<char>(0x80 + b);
                found = true;
            }
        // All or nothing: bytes converted so far are dropped and the whole line goes back as
        // UTF-8, so a result never mixes the two encodings.
        if (!found)
            return std::string(line);
    }
    return out;
}

std::size_t ForeignColumn(std::string_view text, std::string* character)
{
    if (Ascii(text) || !IsUtf8(text))
        return std::string_view::npos;
    const std::string composed = Composed(text);
    const std::string_view line = composed;
    std::size_t column = 0;
    for (std::size_t at = 0; at < line.size(); ++column)
    {
        const std::size_t n = CharacterLength(line, at);
        // The character is in the page when, alone, it is laid out as one byte.
        if (n > 1 && OneByteColumns(line.substr(at, n)).size() != 1)
        {
            if (character)
                character->assign(line.substr(at, n));
            return column;
        }
        at += n;
    }
    return std::string_view::npos;
}

bool LettersAndDigits(std::string_view text)
{
    const std::string utf8 = Utf8Text(text);
    if (utf8.empty())
        return false;
    // By the text's length: a NUL byte is a character, and no letter.
    const char* const end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end; p = g_utf8_next_char(p))
        if (*p == '\0' || !g_unichar_isalnum(g_utf8_get_char(p)))
            return false;
    return true;
}

std::size_t Characters(std::string_view text)
{
    if (Ascii(text) || !IsUtf8(text))
        return text.size();
    const std::string composed = Composed(text);
    text = composed;
    std::size_t n = 0;
    // The length cannot be 0 here, because the text passed IsUtf8 and composing keeps it
    // well-formed.
    for (std::size_t at = 0; at < text.size(); ++n)
        at += CharacterLength(text, at);
    return n;
}

std::string FirstCharacters(std::string_view text, std::size_t count)
{
    if (!IsUtf8(text))
        return std::string(text.substr(0, count));
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < text.size(); ++i)
        at += CharacterLength(text, at);
    return std::string(text.substr(0, at));
}

std::string Padded(std::string_view text, std::size_t width, bool leftAligned)
{
    std::string out = FirstCharacters(text, width);
    const std::size_t length = Characters(out);
    // "AB" in a width of 6 gets four blanks, at the end when left-aligned and otherwise at the
    // start.
    if (length < width)
        out.insert(leftAligned ? out.size() : 0, width - length, ' ');
    return out;
}

std::string FirstBytes(std::string_view text, std::size_t bytes)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t n = CharacterLength(text, at);
        // "AAÑ" cut to 3 bytes gives "AA", since the last letter needs bytes 3 and 4. A malformed
        // byte ends the cut as well.
        if (n == 0 || at + n > bytes)
            break;
        at += n;
    }
    return std::string(text.substr(0, at));
}

std::string TextColumns(std::string_view line, std::size_t from, std::size_t count)
{
    if (from >= line.size())
        return {};
    if (IsUtf8(line))
        return FirstCharacters(Composed(line.substr(from)), count);
    // Cut first, converted afterwards: before the conversion a column is one byte, after it a
    // letter may take two or three.
    return Utf8Text(line.substr(from, count));
}

} // namespace textcoding
