// The one rule by which the import readers take numbers from their fields: a field is a number
// only when all its text is one, blanks around it aside.
#include "platform/FieldText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using fieldtext::Read;

namespace
{

TEST(FieldText, WholeNumbersAreAllTheirTextOrNothing)
{
    const struct
    {
        std::string text;
        Read read;
        long value;
    } cases[] = {
        {"7", Read::Number, 7},
        {"  -12 ", Read::Number, -12},
        {"+7", Read::Number, 7},
        {"\t007\t", Read::Number, 7},
        {"2147483647", Read::Number, 2147483647L},
        {"-2147483648", Read::Number, -2147483647L - 1},
        {"", Read::Blank, 0},
        {"   ", Read::Blank, 0},
        {"2147483648", Read::TooLarge, 0},
        {"99999999999999999999", Read::TooLarge, 0},
        // What a leading-digit read would have turned into a value.
        {"3x", Read::NotANumber, 0},
        {"7z", Read::NotANumber, 0},
        {"12abc", Read::NotANumber, 0},
        {"0x10", Read::NotANumber, 0},
        {"45N", Read::NotANumber, 0},
        {"2.5", Read::NotANumber, 0},
        {"9e9", Read::NotANumber, 0},
        {"1 2", Read::NotANumber, 0},
        {std::string("2\0"
                     "8",
                     3),
         Read::NotANumber, 0},
        {"nan", Read::NotANumber, 0},
        {"N/A", Read::NotANumber, 0},
        {"-", Read::NotANumber, 0},
        {"+-1", Read::NotANumber, 0},
    };
    for (const auto& c : cases)
    {
        long v = -99;
        EXPECT_EQ(fieldtext::Whole(c.text, v), c.read) << fieldtext::Shown(c.text);
        if (c.read == Read::Number)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << "a value left behind for " << fieldtext::Shown(c.text);
    }
}

TEST(FieldText, DecimalNumbersTakeAnExponentOnlyWhereTheFormatWritesOne)
{
    const struct
    {
        std::string text;
        bool exponent;
        Read read;
        double value;
    } cases[] = {
        {"0.25", false, Read::Number, 0.25},
        {" 5. ", false, Read::Number, 5.0},
        {".5", false, Read::Number, 0.5},
        {"-120.25", false, Read::Number, -120.25},
        {"+2", false, Read::Number, 2.0},
        {"9e9", false, Read::NotANumber, 0},
        {"9e9", true, Read::Number, 9e9},
        {"2.5E-3", true, Read::Number, 0.0025},
        {"1e-999", true, Read::Number, 0.0}, // below the smallest double
        {"1e999", true, Read::TooLarge, 0},
        {"-1e400", true, Read::TooLarge, 0},
        {"", false, Read::Blank, 0},
        {"5 acres", false, Read::NotANumber, 0},
        {"12abc", true, Read::NotANumber, 0},
        {"0x10", true, Read::NotANumber, 0},
        {"nan", true, Read::NotANumber, 0},
        {"inf", true, Read::NotANumber, 0},
        {"infinity", true, Read::NotANumber, 0},
        {"N/A", true, Read::NotANumber, 0},
        {"n/a", true, Read::NotANumber, 0},
        {"1.2.3", false, Read::NotANumber, 0},
        {".", false, Read::NotANumber, 0},
        {"1e", true, Read::NotANumber, 0},
        {"1e+", true, Read::NotANumber, 0},
        {"2,5", false, Read::NotANumber, 0}, // never the user's decimal comma
        {std::string("2\0"
                     "8",
                     3),
         false, Read::NotANumber, 0},
    };
    for (const auto& c : cases)
    {
        double v = -99.0;
        EXPECT_EQ(fieldtext::Decimal(c.text, v, c.exponent), c.read)
            << fieldtext::Shown(c.text) << (c.exponent ? " with an exponent" : "");
        EXPECT_DOUBLE_EQ(v, c.read == Read::Number ? c.value : -99.0) << c.text;
    }
    // A column's own limit: single precision here.
    double v = 0.0;
    EXPECT_EQ(fieldtext::Decimal("1e39", v, true, FLT_MAX), Read::TooLarge);
    EXPECT_EQ(fieldtext::Decimal("1e38", v, true, FLT_MAX), Read::Number);
}

TEST(FieldText, WholePartDropsDecimalsOfANumberOnly)
{
    long v = 0;
    EXPECT_EQ(fieldtext::WholePart("14.61", v), Read::Number);
    EXPECT_EQ(v, 14);
    EXPECT_EQ(fieldtext::WholePart("-0.9", v), Read::Number);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(fieldtext::WholePart("208.0", v), Read::Number);
    EXPECT_EQ(v, 208);
    EXPECT_EQ(fieldtext::WholePart("3e9", v, true), Read::TooLarge);
    EXPECT_EQ(fieldtext::WholePart("14.6x", v), Read::NotANumber);
}

// A month and day is read month first, one or two digits each, blanks only around it.
TEST(FieldText, MonthDay)
{
    const struct
    {
        const char* text;
        int month, day; // 0: refused
    } cases[] = {
        {"3/9", 3, 9},   {"03/09", 3, 9}, {" 12/31\t", 12, 31}, {"2/29", 2, 29},
        {"13/45", 0, 0}, {"2/30", 0, 0},  {"4/31", 0, 0},       {"0/12", 0, 0},
        {"3/9/2020", 0, 0}, {"3-9", 0, 0}, {"3/ 9", 0, 0},      {"003/09", 0, 0},
        {"+3/9", 0, 0},  {"3/", 0, 0},    {"", 0, 0},           {"abc", 0, 0},
    };
    for (const auto& c : cases)
    {
        int month = -1, day = -1;
        const bool read = fieldtext::MonthDay(c.text, month, day);
        EXPECT_EQ(read, c.month != 0) << '"' << c.text << '"';
        if (read)
        {
            EXPECT_EQ(month, c.month) << c.text;
            EXPECT_EQ(day, c.day) << c.text;
        }
    }
}

// A full date is read month first with a four-digit year; a day its month lacks in that year is
// no date (leap years by the Gregorian rule), and it is written back as it is read.
TEST(FieldText, Date)
{
    const struct
    {
        const char* text;
        int year, month, day; // 0: refused
    } cases[] = {
        {"3/9/2020", 2020, 3, 9},    {"03/09/2020", 2020, 3, 9}, {" 12/31/1994\t", 1994, 12, 31},
        {"2/29/2000", 2000, 2, 29},  {"2/29/1996", 1996, 2, 29}, {"2/29/1900", 0, 0, 0},
        {"2/29/1995", 0, 0, 0},      {"02/30/1995", 0, 0, 0},    {"13/45/1994", 0, 0, 0},
        {"4/31/2001", 0, 0, 0},      {"0/12/2001", 0, 0, 0},     {"1/0/2001", 0, 0, 0},
        {"3/9/20", 0, 0, 0},         {"3/9/02020", 0, 0, 0},     {"3/9/0999", 0, 0, 0},
        {"2020/3/9", 0, 0, 0},       {"2020-03-09", 0, 0, 0},    {"3/9/2020 14:00", 0, 0, 0},
        {"3/ 9/2020", 0, 0, 0},      {"+3/9/2020", 0, 0, 0},     {"3/9", 0, 0, 0},
        {"abc", 0, 0, 0},            {"", 0, 0, 0},              {"//", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        int year = -1, month = -1, day = -1;
        const bool read = fieldtext::Date(c.text, year, month, day);
        EXPECT_EQ(read, c.year != 0) << '"' << c.text << '"';
        if (read)
        {
            EXPECT_EQ(year, c.year) << c.text;
            EXPECT_EQ(month, c.month) << c.text;
            EXPECT_EQ(day, c.day) << c.text;
            EXPECT_EQ(fieldtext::DateText(year, month, day),
                      (month < 10 ? "0" : "") + std::to_string(month) + '/' +
                          (day < 10 ? "0" : "") + std::to_string(day) + '/' +
                          std::to_string(year));
        }
    }
}

TEST(FieldText, DigitsAndControlBytes)
{
    EXPECT_TRUE(fieldtext::Digits("0507"));
    EXPECT_FALSE(fieldtext::Digits(""));
    EXPECT_FALSE(fieldtext::Digits(" 7"));
    EXPECT_FALSE(fieldtext::Digits("-7"));
    EXPECT_EQ(fieldtext::ControlByte("Alder\tCreek"), std::string::npos);
    EXPECT_EQ(fieldtext::ControlByte(std::string("Al\0der", 6)), 2u);
    // In a key or a name the tab is a control byte like the others.
    EXPECT_EQ(fieldtext::KeyControlByte("Alder\tCreek"), 5u);
    EXPECT_EQ(fieldtext::KeyControlByte(std::string("Al\0der", 6)), 2u);
    EXPECT_EQ(fieldtext::KeyControlByte("CA\xC3\x91ON \x7f"), 7u);
    EXPECT_EQ(fieldtext::KeyControlByte("Alder Creek"), std::string::npos);
    EXPECT_EQ(fieldtext::ControlByteName('\t'), "TAB");
    EXPECT_EQ(fieldtext::Shown(std::string("2\0"
                                           "8\x7f",
                                           4)),
              "2<NUL>8<0x7F>");
}

// Beyond ASCII a key or name refuses what no window shows: the C1 controls, the line and
// paragraph separators and the invisible format characters, each found at its first byte and
// named by its code point. Letters, accented or not, and visible spaces stay.
TEST(FieldText, InvisibleCharactersInKeys)
{
    const struct
    {
        const char* character;
        const char* name;
    } refused[] = {
        {"\xC2\x80", "U+0080"},     {"\xC2\x81", "U+0081"},     {"\xC2\x9F", "U+009F"},
        {"\xC2\xAD", "U+00AD"},     {"\xE1\xA0\x8E", "U+180E"}, {"\xE2\x80\x8B", "U+200B"},
        {"\xE2\x80\x8C", "U+200C"}, {"\xE2\x80\x8D", "U+200D"}, {"\xE2\x80\x8E", "U+200E"},
        {"\xE2\x80\x8F", "U+200F"}, {"\xE2\x80\xA8", "U+2028"}, {"\xE2\x80\xA9", "U+2029"},
        {"\xE2\x80\xAA", "U+202A"}, {"\xE2\x80\xAE", "U+202E"}, {"\xE2\x81\xA0", "U+2060"},
        {"\xE2\x81\xA4", "U+2064"}, {"\xE2\x81\xA6", "U+2066"}, {"\xE2\x81\xA9", "U+2069"},
        {"\xEF\xBB\xBF", "U+FEFF"},
    };
    for (const auto& r : refused)
    {
        const std::string key = std::string("04542") + r.character + "1";
        EXPECT_EQ(fieldtext::KeyControlByte(key), 5u) << r.name;
        EXPECT_EQ(fieldtext::KeyControlName(key, 5), r.name);
        EXPECT_EQ(fieldtext::Shown(key), std::string("04542<") + r.name + ">1");
        // A text that is no key keeps them (a comment may hold a soft hyphen).
        EXPECT_EQ(fieldtext::ControlByte(key), std::string::npos) << r.name;
    }
    EXPECT_EQ(fieldtext::KeyControlName("A\tB", 1), "TAB");
    for (const char* kept : {"CA\xC3\x91ON", "N\xCC\x83", "\xE2\x82\xAC 5", "Ca\xC3\xB1on\xC2\xA0" "Creek"})
        EXPECT_EQ(fieldtext::KeyControlByte(kept), std::string::npos) << kept;
    // A text that is no UTF-8 is judged by its bytes alone.
    EXPECT_EQ(fieldtext::KeyControlByte("04542\x81"), std::string::npos);
}

} // namespace
