// The main calculator dialog's checks: Calculate's table in its order, the checks while a box is
// edited and when it is left empty, the list numbers, ERC rounding and what Close stores.
#include "calculator/core/CalculatorInputs.h"
#include "db/ValueRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace calculator;

namespace
{

// A day that passes every check (the 1988 model, so every check applies).
MainInputs GoodDay()
{
    MainInputs in;
    in.fuelModelText = "G - Short-Needle (Heavy Dead)";
    in.slopeText = "1 : 0 - 25%";
    in.stateOfWeatherText = "1 - Scattered Clouds";
    in.seasonText = "3 - Summer";
    in.use88 = true;
    in.fm1 = 4;
    in.fm10 = 5;
    in.fm100 = 10;
    in.fm1000 = 12;
    in.fmHerb = 30;
    in.fmWoody = 60;
    in.temperature = 80;
    in.windSpeed = 5;
    in.greenness = 5;
    in.kbdi = 100;
    return in;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(CalculateChecks, EachRejectedValueWithItsMessage)
{
    ASSERT_FALSE(CheckMainInputs(GoodDay()));
    struct Case
    {
        std::function<void(MainInputs&)> change;
        InputField field;
        const char* message;
    } cases[] = {
        {[](MainInputs& m) { m.fuelModelText.clear(); }, InputField::FuelModel,
         "ERROR: A fuel model must be selected!"},
        {[](MainInputs& m) { m.slopeText.clear(); }, InputField::SlopeClass,
         "ERROR: A slope class must be selected!"},
        {[](MainInputs& m) { m.stateOfWeatherText.clear(); }, InputField::StateOfWeather,
         "ERROR: A State of Weather (SOW) must be selected!"},
        {[](MainInputs& m) { m.seasonText.clear(); }, InputField::Season,
         "ERROR: A Season must be selected with 88 model!"},
        {[](MainInputs& m) { m.fm1 = 0.99; }, InputField::Fm1,
         "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0"},
        {[](MainInputs& m) { m.fm1 = 65.01; }, InputField::Fm1,
         "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0"},
        {[](MainInputs& m) { m.fm10 = 0; }, InputField::Fm10,
         "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0"},
        {[](MainInputs& m) { m.fm100 = 66; }, InputField::Fm100,
         "ERROR: 100 - Hr FM must be betweeen 1.0 and 65.0"},
        {[](MainInputs& m) { m.fm1000 = -1; }, InputField::Fm1000,
         "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0"},
        {[](MainInputs& m) { m.fmHerb = 29.9; }, InputField::FmHerb,
         "ERROR: Herb FM must be betweeen 30.0 and 250.0"},
        {[](MainInputs& m) { m.fmHerb = 250.1; }, InputField::FmHerb,
         "ERROR: Herb FM must be betweeen 30.0 and 250.0"},
        {[](MainInputs& m) { m.fmWoody = 49; }, InputField::FmWoody,
         "ERROR: Woody FM must be betweeen 50.0 and 200.0"},
        {[](MainInputs& m) { m.fmWoody = 201; }, InputField::FmWoody,
         "ERROR: Woody FM must be betweeen 50.0 and 200.0"},
        {[](MainInputs& m) { m.temperature = -21; }, InputField::Temperature,
         "ERROR: Temperature must be betweeen -20.0 and 120.0"},
        {[](MainInputs& m) { m.temperature = 121; }, InputField::Temperature,
         "ERROR: Temperature must be betweeen -20.0 and 120.0"},
        {[](MainInputs& m) { m.windSpeed = 100; }, InputField::WindSpeed,
         "ERROR: 20' Wind must be betweeen 0.0 and 99.0"},
        {[](MainInputs& m) { m.windSpeed = -1; }, InputField::WindSpeed,
         "ERROR: 20' Wind must be betweeen 0.0 and 99.0"},
        {[](MainInputs& m) { m.greenness = 21; }, InputField::Greenness,
         "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {[](MainInputs& m) { m.greenness = -3; }, InputField::Greenness,
         "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        {[](MainInputs& m)
         {
             m.use88 = false;
             m.greenness = 25;
         },
         InputField::Greenness, "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        // A fraction in a whole-number box is refused by name, never cut to a value nobody
        // typed; it is refused as no whole number before its range is looked at.
        {[](MainInputs& m) { m.temperature = -20.7; }, InputField::Temperature,
         "Temperature: -20.7 is not a whole number. Enter a whole number from -20 to 120."},
        {[](MainInputs& m) { m.temperature = 150.5; }, InputField::Temperature,
         "Temperature: 150.5 is not a whole number. Enter a whole number from -20 to 120."},
        {[](MainInputs& m) { m.windSpeed = 99.9; }, InputField::WindSpeed,
         "20' Wind: 99.9 is not a whole number. Enter a whole number from 0 to 99."},
        {[](MainInputs& m) { m.greenness = -0.5; }, InputField::Greenness,
         "Woody Greenness: -0.5 is not a whole number. Enter a whole number from 0 to 20."},
        {[](MainInputs& m)
         {
             m.use88 = false;
             m.greenness = -3.5;
         },
         InputField::Greenness,
         "Woody Greenness: -3.5 is not a whole number. Enter a whole number from 0 to 20."},
        {[](MainInputs& m) { m.kbdi = 250.7; }, InputField::Kbdi,
         "KBDI: 250.7 is not a whole number. Enter a whole number from 0 to 800."},
        // Text such as "nan" reads as not-a-number: refused as such, not passed on to the
        // library.
        {[](MainInputs& m) { m.fm10 = kNaN; }, InputField::Fm10,
         "ERROR: 10 - Hr FM is not a number"},
        {[](MainInputs& m) { m.temperature = kNaN; }, InputField::Temperature,
         "ERROR: Temperature is not a number"},
        {[](MainInputs& m) { m.windSpeed = INFINITY; }, InputField::WindSpeed,
         "ERROR: 20' Wind must be betweeen 0.0 and 99.0"},
        // The first failure wins: no fuel model and a bad moisture report the fuel model.
        {[](MainInputs& m)
         {
             m.fuelModelText.clear();
             m.fm1 = 0;
         },
         InputField::FuelModel, "ERROR: A fuel model must be selected!"},
        {[](MainInputs& m)
         {
             m.fmWoody = 0;
             m.temperature = 500;
         },
         InputField::FmWoody, "ERROR: Woody FM must be betweeen 50.0 and 200.0"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        MainInputs in = GoodDay();
        cases[i].change(in);
        const auto failure = CheckMainInputs(in);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->field, cases[i].field);
        EXPECT_EQ(failure->message, cases[i].message);
    }
}

TEST(CalculateChecks, AcceptedEdges)
{
    const std::function<void(MainInputs&)> accepted[] = {
        [](MainInputs& m) { m.fm1 = 1.0; },
        [](MainInputs& m) { m.fm1 = 65.0; },
        [](MainInputs& m) { m.fm1000 = 64.99; },
        [](MainInputs& m) { m.fmHerb = 30.0; },
        [](MainInputs& m) { m.fmHerb = 250.0; },
        [](MainInputs& m) { m.fmWoody = 50.0; },
        [](MainInputs& m) { m.fmWoody = 200.0; },
        [](MainInputs& m) { m.temperature = -20; },
        [](MainInputs& m) { m.temperature = 120; },
        [](MainInputs& m) { m.windSpeed = 0; },
        [](MainInputs& m) { m.windSpeed = 99; },
        [](MainInputs& m) { m.greenness = 0; },
        [](MainInputs& m) { m.greenness = 20; },
        // The 1978 model: no season needed, negative greenness accepted.
        [](MainInputs& m)
        {
            m.use88 = false;
            m.seasonText.clear();
        },
        [](MainInputs& m)
        {
            m.use88 = false;
            m.greenness = -3;
        },
        // The drought index keeps to its scale, edges included.
        [](MainInputs& m) { m.kbdi = 0; },
        [](MainInputs& m) { m.kbdi = 800; },
    };
    for (size_t i = 0; i < std::size(accepted); ++i)
    {
        MainInputs in = GoodDay();
        accepted[i](in);
        const auto failure = CheckMainInputs(in);
        EXPECT_FALSE(failure) << "case " << i << ": " << failure->message;
    }
}

TEST(CalculateChecks, ValuesSentAfterTheChecks)
{
    MainInputs in = GoodDay();
    in.use88 = false;
    in.seasonText.clear();
    in.temperature = -20;
    in.windSpeed = 99;
    in.greenness = -3;
    in.kbdi = 123;
    in.fm1 = 4.6;
    in.stateOfWeatherText = "9 - Thunderstorms in progress";
    in.slopeText = "5 : > 75%";
    ASSERT_FALSE(CheckMainInputs(in));
    const DayValues day = ToDayValues(in);
    EXPECT_EQ(day.fuelModel, 'G');
    EXPECT_EQ(day.slopeClass, 5);
    EXPECT_EQ(day.stateOfWeather, 9);
    EXPECT_EQ(day.season, 0); // no season with the 1978 model: 0 reaches the library
    EXPECT_EQ(day.temperature, -20);
    EXPECT_EQ(day.windSpeed, 99);
    EXPECT_EQ(day.greenness, -3);
    EXPECT_EQ(day.kbdi, 123);
    EXPECT_DOUBLE_EQ(day.fm1, 4.6); // moistures keep their fractions
}

TEST(CalculateChecks, BoxTextIsANumberOnlyAsAWhole)
{
    EXPECT_EQ(BoxNumber("12"), 12.0);
    EXPECT_EQ(BoxNumber(" -20.5 "), -20.5);
    EXPECT_EQ(BoxNumber("1e1"), 10.0);
    for (const char* text : {"", "  ", "8X5", "x40", "1.2.3", "NNE", "1a", "nan", "inf"})
        EXPECT_TRUE(std::isnan(BoxNumber(text))) << text;
    // A number too large for a double is one, beyond every range.
    EXPECT_EQ(BoxNumber("1e999"), HUGE_VAL);
    EXPECT_EQ(BoxNumber("-1e999"), -HUGE_VAL);
    for (const char* text : {"0,5", "0x10", "12abc", "5 6", "- 3"})
        EXPECT_TRUE(std::isnan(BoxNumber(text))) << text;
}

// Every box takes the texts the workbench's boxes take, by the same rule: a text that is no
// number is named as such at Calculate, while it is typed and in the drought calculator; a
// number outside the range, also one too large for a double, gets the range.
TEST(CalculateChecks, BoxesTakeTheTextsOfTheWorkbench)
{
    const char* const unicodeMinusFive = "\xE2\x88\x92"
                                         "5";
    for (const char* text : {"abc", "1,000", "12abc", "1e", "", "  5 ", "+5", "5.", ".5", "0x10",
                             unicodeMinusFive, "5e1", "1e999", "-1e999", "150", "- 5"})
    {
        SCOPED_TRACE(text);
        double unused = 0;
        const bool number = rules::ReadNumber(text, unused) == rules::Typed::Number;
        const std::string workbench =
            rules::ReadTypedField("Temperature", -20, 120, false, text, unused);
        const auto named = [](const std::string& message)
        { return message.find("is not a number") != std::string::npos; };
        EXPECT_EQ(named(workbench), !number && rules::TrimBlanks(text) != "") << workbench;

        MainInputs in = GoodDay();
        in.temperature = BoxNumber(text);
        const auto failure = CheckMainInputs(in);
        const std::string message = failure ? failure->message : "";
        EXPECT_EQ(named(message), !number) << message;
        // A number is checked by its range.
        EXPECT_EQ(message.find("must be") != std::string::npos, number && !workbench.empty())
            << message;

        const auto typed = ChangeCheckMessage(CheckedBox::Temperature, text);
        if (std::string(text).size() >= 2)
        {
            EXPECT_EQ(typed && named(*typed), named(workbench)) << (typed ? *typed : "");
        }

        double kbdi = -1;
        const auto read = ReadNamedBox("Max Temperature", text, kbdi);
        EXPECT_EQ(read && named(*read), named(workbench)) << (read ? *read : "");
        EXPECT_EQ(!read, number);
    }
}

// The drought index keeps to its scale, 0 to 800: the library would take any larger index as
// 800 without a word. A box without a number is named as such, never refused with its range.
TEST(CalculateChecks, KbdiKeepsToItsScaleAndABoxWithoutANumberIsNamed)
{
    const struct
    {
        const char* text;
        double MainInputs::*box;
        InputField field;
        const char* message; // empty: accepted
    } cases[] = {
        {"abc", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI is not a number"},
        {"2,5", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI is not a number"},
        {"1,000", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI is not a number"},
        {"-5", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI must be from 0 to 800"},
        {"801", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI must be from 0 to 800"},
        {"2001", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI must be from 0 to 800"},
        {"99999", &MainInputs::kbdi, InputField::Kbdi, "ERROR: KBDI must be from 0 to 800"},
        {"0", &MainInputs::kbdi, InputField::Kbdi, ""},
        {"800", &MainInputs::kbdi, InputField::Kbdi, ""},
        {"abc", &MainInputs::temperature, InputField::Temperature,
         "ERROR: Temperature is not a number"},
        {"", &MainInputs::fm10, InputField::Fm10, "ERROR: 10 - Hr FM is not a number"},
        {"2,5", &MainInputs::fmHerb, InputField::FmHerb, "ERROR: Herb FM is not a number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        MainInputs in = GoodDay();
        in.*c.box = BoxNumber(c.text);
        const auto failure = CheckMainInputs(in);
        if (!*c.message)
        {
            EXPECT_FALSE(failure) << failure->message;
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->message, c.message);
    }
}

TEST(CalculateChecks, ListNumbersAreTheTextBeforeTheSeparator)
{
    for (auto entries : {SlopeClassEntries(), StateOfWeatherEntries(), SeasonEntries()})
        for (const char* entry : entries)
            EXPECT_EQ(std::to_string(ListNumber(entry)), std::string(1, entry[0])) << entry;
    EXPECT_EQ(ListNumber(""), 0);
    EXPECT_EQ(ListNumber("3x - Summer"), 0);
}

TEST(CalculateChecks, StoringKeepsTheFieldOfABoxWithoutANumber)
{
    CalculatorSettings s;
    MainInputs in;
    in.temperature = BoxNumber("x");
    in.fm1 = BoxNumber("");
    in.windSpeed = BoxNumber("12");
    in.kbdi = BoxNumber("abc");
    // A fraction in a whole-number box is no value of it either; a moisture's is dropped.
    in.greenness = BoxNumber("7.5");
    in.fm10 = BoxNumber("6.8");
    StoreMainValues(in, s);
    EXPECT_EQ(s.temperature, 80);
    EXPECT_EQ(s.fm1, 4);
    EXPECT_EQ(s.kbdi, 100);
    EXPECT_EQ(s.windSpeed, 12);
    EXPECT_EQ(s.greenness, 5);
    EXPECT_EQ(s.fm10, 6);
}

TEST(ChangeChecks, CheckedOnlyOnceLongEnough)
{
    struct Case
    {
        CheckedBox box;
        const char* text;
        const char* message; // nullptr: no message
    } cases[] = {
        {CheckedBox::Fm10, "0", nullptr}, // one character: not yet checked
        {CheckedBox::Fm10, "80", "Error: 10 - Hr FM must be between 1.0 and 65.0"},
        {CheckedBox::Fm10, "65", nullptr},
        {CheckedBox::Fm1, "00", "Error: 1 - Hr FM must be between 1.0 and 65.0"},
        {CheckedBox::Fm100, "70", "Error: 100 - Hr FM must be between 1.0 and 65.0"},
        {CheckedBox::Fm1000, "99", "Error: 1000 - Hr FM must be between 1.0 and 65.0"},
        {CheckedBox::FmHerb, "25", nullptr}, // two characters: not yet checked
        {CheckedBox::FmHerb, "300", "Error: Herb FM must be between 30.0 and 250.0"},
        {CheckedBox::FmHerb, "250", nullptr},
        {CheckedBox::FmWoody, "201", "Error: Woody FM must be between 50.0 and 200.0"},
        {CheckedBox::Temperature, "-5", nullptr},
        {CheckedBox::Temperature, "-30", "Error: Temperature must be between -20 and 120.0"},
        {CheckedBox::Temperature, "121", "Error: Temperature must be between -20 and 120.0"},
        {CheckedBox::WindSpeed, "99", nullptr},
        {CheckedBox::WindSpeed, "100", "Error: 20' Wind must be between 0 and 99.0"},
        {CheckedBox::Greenness, "21", "Error: Woody Greenness must be between 0.0 and 20.0"},
        {CheckedBox::Greenness, "-1", "Error: Woody Greenness must be between 0.0 and 20.0"},
        // Read whole: a text that is no number, also one whose leading digits lie within the
        // range, is named as such in the words of every typed number, never refused by range.
        {CheckedBox::Temperature, "abc",
         "Temperature: \"abc\" is not a number. Enter a whole number from -20 to 120."},
        {CheckedBox::WindSpeed, "1,000",
         "20' Wind: \"1,000\" is not a number. Enter a whole number from 0 to 99."},
        {CheckedBox::Temperature, "1,5",
         "Temperature: \"1,5\" is not a number. Enter a whole number from -20 to 120."},
        {CheckedBox::Fm10, "12abc",
         "10 - Hr FM: \"12abc\" is not a number. Enter a number from 1 to 65."},
        {CheckedBox::FmWoody, "abc",
         "Woody FM: \"abc\" is not a number. Enter a number from 50 to 200."},
        {CheckedBox::Greenness, "nan",
         "Woody Greenness: \"nan\" is not a number. Enter a whole number from 0 to 20."},
        // A number too large for any double is a number, outside the range.
        {CheckedBox::Temperature, "1e999", "Error: Temperature must be between -20 and 120.0"},
    };
    for (const Case& c : cases)
    {
        const auto message = ChangeCheckMessage(c.box, c.text);
        if (c.message)
        {
            ASSERT_TRUE(message) << c.text;
            EXPECT_EQ(*message, c.message);
        }
        else
            EXPECT_FALSE(message) << c.text << ": " << *message;
    }
}

TEST(ChangeChecks, BlankMessages)
{
    EXPECT_EQ(BlankMessage(CheckedBox::Fm1), "Error: 1 - Hr FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::Fm10), "Error: 10 - Hr FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::Fm100), "Error: 100 - Hr FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::Fm1000), "Error: 1000 - Hr FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::FmHerb), "Error: Herb FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::FmWoody), "Error: Woody FM can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::Temperature), "Error: Temperature can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::WindSpeed), "Error: 20' Wind can not be blank");
    EXPECT_EQ(BlankMessage(CheckedBox::Greenness), "Error: Woody Greenness can not be blank");
}

TEST(Lists, NumbersAndPrefixMatches)
{
    EXPECT_EQ(ListNumber("3 - Summer"), 3);
    EXPECT_EQ(ListNumber("1- Winter"), 1);
    EXPECT_EQ(ListNumber("5 : > 75%"), 5);
    EXPECT_EQ(ListNumber(""), 0);
    EXPECT_EQ(FuelModelEntries().size(), 20u);
    EXPECT_EQ(FindEntryStartingWith(FuelModelEntries(), "g"), 6);
    EXPECT_EQ(FindEntryStartingWith(FuelModelEntries(), "U"), 19);
    EXPECT_EQ(FindEntryStartingWith(FuelModelEntries(), "M"), -1); // there is no model M
    EXPECT_EQ(FindEntryStartingWith(FuelModelEntries(), std::string(1, '\0')), -1);
    EXPECT_EQ(FindEntryStartingWith(SlopeClassEntries(), "4"), 3);
    EXPECT_EQ(FindEntryStartingWith(SlopeClassEntries(), "6"), -1);
    EXPECT_EQ(FindEntryStartingWith(StateOfWeatherEntries(), "0"), 0);
    EXPECT_EQ(FindEntryStartingWith(SeasonEntries(), "1"), 0);
    EXPECT_EQ(FindEntryStartingWith(SeasonEntries(), "0"), -1);
}

TEST(Results, ErcRoundsHalfUp)
{
    EXPECT_EQ(RoundHalfUp(41.5), 42);
    EXPECT_EQ(RoundHalfUp(41.49), 41);
    EXPECT_EQ(RoundHalfUp(0.0), 0);
    EXPECT_EQ(RoundHalfUp(12.999), 13);
    EXPECT_EQ(RoundHalfUp(-2.5), -2); // floor -3, fraction 0.5: the ceiling
}

TEST(Close, StoresWholeNumbers)
{
    MainInputs in = GoodDay();
    in.fm1 = 4.6;
    in.temperature = -12;
    in.rainEvent = true;
    in.kbdi = 250;
    CalculatorSettings s;
    StoreMainValues(in, s);
    EXPECT_EQ(s.fuelModel, 'G');
    EXPECT_EQ(s.slopeClass, 1);
    EXPECT_EQ(s.use88, 1);
    EXPECT_EQ(s.fm1, 4);
    EXPECT_EQ(s.temperature, -12);
    EXPECT_EQ(s.season, 3);
    EXPECT_EQ(s.stateOfWeather, 1);
    EXPECT_EQ(s.kbdi, 250);
    EXPECT_EQ(s.rainEvent, 1);
    EXPECT_EQ(s.deciduous, 0);
    // Nothing selected: the stored fuel-model letter stays (no zero character is written to the
    // file), the slope class is number 0.
    in.fuelModelText.clear();
    in.slopeText.clear();
    s.fuelModel = 'Z';
    StoreMainValues(in, s);
    EXPECT_EQ(s.fuelModel, 'Z');
    EXPECT_EQ(s.slopeClass, 0);
}
