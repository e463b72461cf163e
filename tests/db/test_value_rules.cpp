// The number rule of typed values: a number only when the whole text is one, blanks around it
// aside. The editors' own tables show the bounds; here the forms the reading turns on.
#include "db/ValueRules.h"

#include <gtest/gtest.h>

#include <cmath>

using rules::Typed;

TEST(ValueRules, ATextIsANumberOnlyWhenAllOfItIsOne)
{
    struct Case
    {
        const char* text;
        Typed typed;
        double value;
    };
    const Case cases[] = {
        {"", Typed::Empty, 0},          {" \t ", Typed::Empty, 0},
        {"42", Typed::Number, 42},      {"\t-3.5 ", Typed::Number, -3.5},
        {"+7", Typed::Number, 7},       {".5", Typed::Number, 0.5},
        {"5.", Typed::Number, 5},       {"2.5e3", Typed::Number, 2500},
        {"1E-2", Typed::Number, 0.01},  {"-1e+2", Typed::Number, -100},
        {"0x10", Typed::NotANumber, 0}, {"nan", Typed::NotANumber, 0},
        {"-inf", Typed::NotANumber, 0}, {"12abc", Typed::NotANumber, 0},
        {"1,5", Typed::NotANumber, 0},  {"1.2.3", Typed::NotANumber, 0},
        {"- 3", Typed::NotANumber, 0},  {"3 4", Typed::NotANumber, 0},
        {".", Typed::NotANumber, 0},    {"-", Typed::NotANumber, 0},
        {"1e", Typed::NotANumber, 0},   {"1e+", Typed::NotANumber, 0},
        {"e5", Typed::NotANumber, 0},   {"2\n", Typed::NotANumber, 0},
        {"9e9", Typed::Number, 9e9},
    };
    for (const Case& c : cases)
    {
        double value = -1;
        EXPECT_EQ(rules::ReadNumber(c.text, value), c.typed) << '"' << c.text << '"';
        if (c.typed == Typed::Number)
        {
            EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
    // A text with a NUL inside is not a number, and a number beyond a double is outside every
    // range rather than a number of another size.
    double value = 0;
    EXPECT_EQ(rules::ReadNumber(std::string_view("2\0"
                                                 "8",
                                                 3),
                                value),
              Typed::NotANumber);
    EXPECT_EQ(rules::ReadNumber("1e400", value), Typed::Number);
    EXPECT_FALSE(rules::kTemperature.Contains(value));
    EXPECT_FALSE(rules::kTemperature.Contains(std::nan("")));
}

// A value is checked against its bounds as it was typed, before a whole-number column drops its
// decimals: 100.9 is beyond 0 to 100 though its whole part is not.
TEST(ValueRules, AValueBeyondItsBoundsAsTypedIsOutside)
{
    using rules::Checked;
    const struct
    {
        const char* text;
        const rules::Range& range;
        Checked checked;
    } cases[] = {
        {"100.9", rules::kHumidity, Checked::Outside},
        {"140.9", rules::kTemperature, Checked::Outside},
        {"999.5", rules::kWindSpeed, Checked::Outside},
        {"-0.5", rules::kStateOfWeather, Checked::Outside},
        {"-130.5", rules::kTemperature, Checked::Outside},
        {"1e400", rules::kHumidity, Checked::Outside},
        {"100", rules::kHumidity, Checked::Within},
        {"-130", rules::kTemperature, Checked::Within},
        {" 0 ", rules::kStateOfWeather, Checked::Within},
        {"", rules::kHumidity, Checked::Empty},
        {"NaN", rules::kHumidity, Checked::NotANumber},
        {"12abc", rules::kHumidity, Checked::NotANumber},
    };
    for (const auto& c : cases)
    {
        double value = 0;
        EXPECT_EQ(rules::ReadWithin(c.text, c.range, value), c.checked) << c.text;
    }
}

// What an editor shows of a stored value reads back as that value, in its own precision.
TEST(ValueRules, TheShownTextOfAStoredValueReadsBackAsIt)
{
    EXPECT_EQ(rules::RoundTripText(12.3f), "12.3");
    EXPECT_EQ(rules::RoundTripText(34.206944444444446), "34.206944444444446");
    for (const double stored : {34.2069444, 0.1, 1.0 / 3.0, -117.76055555555556, 1e-300})
    {
        double read = 0;
        ASSERT_EQ(rules::ReadNumber(rules::RoundTripText(stored), read), Typed::Number);
        EXPECT_EQ(read, stored);
    }
    for (const float stored : {12.345678f, 0.125f, 6.1f})
    {
        double read = 0;
        ASSERT_EQ(rules::ReadNumber(rules::RoundTripText(stored), read), Typed::Number);
        EXPECT_EQ(static_cast<float>(read), stored);
    }
}

// A grid shows a stored number with its column's decimals where they show that number, and
// with every digit it has where they would show another (22.5 of a column of whole numbers
// showed "22"); a single keeps its own digits.
TEST(ValueRules, AGridShowsTheNumberItHolds)
{
    struct Case
    {
        double value;
        int decimals;
        const char* shown;
    };
    const Case cases[] = {
        {22.5, 0, "22.5"},
        {60.5, 0, "60.5"},
        {60, 0, "60"},
        {-3, 0, "-3"},
        {90, 2, "90.00"},
        {0.126, 2, "0.126"},
        {0.125, 2, "0.125"},
        {7.5, 2, "7.50"},
        {1234567, -1, "1234567"},
        {0.1, -1, "0.1"},
        {static_cast<double>(0.13f), 2, "0.13"},
        {1.0 / 3, 2, "0.3333333333333333"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rules::ShownNumber(c.value, c.decimals), c.shown) << c.value;
        double read = 0;
        ASSERT_EQ(rules::ReadNumber(rules::ShownNumber(c.value, c.decimals), read), Typed::Number);
        EXPECT_EQ(static_cast<float>(read), static_cast<float>(c.value));
    }
}
