#include "calculator/core/CalculatorInputs.h"

#include "db/ValueRules.h"
#include "platform/FieldText.h"
#include "vornex/FuelModelNames.h"

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>

namespace calculator
{

namespace
{

constexpr std::array<const char*, 5> kSlopes = {"1 : 0 - 25%", "2 : 26 - 40%", "3 : 41 - 55%",
                                                "4 : 56 - 75%", "5 : > 75%"};

constexpr std::array<const char*, 10> kStatesOfWeather = {
    "0 - Clear",         "1 - Scattered Clouds",
    "2 - Broken Clouds", "3 - Overcast",
    "4 - Foggy",         "5 - Drizzling",
    "6 - Raining",       "7 - Snow or Sleet",
    "8 - Showering",     "9 - Thunderstorms in progress"};

constexpr std::array<const char*, 4> kSeasons = {"1- Winter", "2 - Spring", "3 - Summer",
                                                 "4 - Fall"};

bool Within(double value, double low, double high)
{
    // Written so that a value that is not a number fails.
    return value >= low && value <= high;
}

// A number box of the main dialog whose text is no number (or nothing): named as such, never
// refused with the range it would have to keep.
std::string NotANumberMessage(InputField field)
{
    static const char* const names[] = {"",
                                        "",
                                        "",
                                        "",
                                        "1 - Hr FM",
                                        "10 - Hr FM",
                                        "100 - Hr FM",
                                        "1000 - Hr FM",
                                        "Herb FM",
                                        "Woody FM",
                                        "Temperature",
                                        "20' Wind",
                                        "Woody Greenness",
                                        "KBDI"};
    return std::string("ERROR: ") + names[static_cast<int>(field)] + " is not a number";
}

struct BoxRule
{
    const char* name;   // as the messages name the box
    size_t checkedFrom; // characters typed before the box is checked
    double low;
    double high;
    const char* rangeText; // the range as the change message words it
    bool whole;            // the box takes whole numbers
};

const BoxRule& Rule(CheckedBox box)
{
    static const BoxRule rules[] = {
        {"1 - Hr FM", 2, 1.0, 65.0, "1.0 and 65.0", false},
        {"10 - Hr FM", 2, 1.0, 65.0, "1.0 and 65.0", false},
        {"100 - Hr FM", 2, 1.0, 65.0, "1.0 and 65.0", false},
        {"1000 - Hr FM", 2, 1.0, 65.0, "1.0 and 65.0", false},
        {"Herb FM", 3, 30.0, 250.0, "30.0 and 250.0", false},
        {"Woody FM", 3, 50.0, 200.0, "50.0 and 200.0", false},
        {kTemperatureBox.name, 2, kTemperatureBox.low, kTemperatureBox.high, "-20 and 120.0", true},
        {kWindSpeedBox.name, 2, kWindSpeedBox.low, kWindSpeedBox.high, "0 and 99.0", true},
        {kGreennessBox.name, 2, kGreennessBox.low, kGreennessBox.high, "0.0 and 20.0", true},
    };
    return rules[static_cast<int>(box)];
}

} // namespace

std::span<const char* const> FuelModelEntries()
{
    return vornex::FuelModelEntries();
}
std::span<const char* const> SlopeClassEntries()
{
    return kSlopes;
}
std::span<const char* const> StateOfWeatherEntries()
{
    return kStatesOfWeather;
}
std::span<const char* const> SeasonEntries()
{
    return kSeasons;
}

int ListNumber(const std::string& entry)
{
    // The entry's number is all of its text before the separator ("3 - Summer", "1- Winter",
    // "2 : 26 - 40%"); 0 when that is no whole number.
    const std::string_view text(entry);
    long value = 0;
    if (fieldtext::Whole(text.substr(0, text.find_first_of("-:")), value) !=
        fieldtext::Read::Number)
        return 0;
    return static_cast<int>(value);
}

int FindEntryStartingWith(std::span<const char* const> entries, const std::string& prefix)
{
    if (prefix.empty())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string entry = entries[i];
        if (entry.size() < prefix.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < prefix.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(entry[k])) ==
                   std::tolower(static_cast<unsigned char>(prefix[k]));
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

std::optional<std::string> FractionMessage(const WholeBox& box, double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Only whether the number is whole is asked of the rule here: each box checks its range
    // with a message of its own.
    double unused = 0;
    std::string message =
        rules::ReadTypedField(box.name, -HUGE_VAL, HUGE_VAL, true, rules::RoundTripText(value),
                              unused, rules::BoundsText(box.low, box.high));
    if (message.empty())
        return std::nullopt;
    return message;
}

std::optional<std::string> OutsideMessage(const char* name, double low, double high, double value)
{
    if (std::isnan(value) || Within(value, low, high))
        return std::nullopt;
    return std::string("Error: ") + name + " must be from " + rules::BoundsText(low, high);
}

double BoxNumber(const std::string& text)
{
    // The workbench's rule of every typed number: a number too large for a double is an
    // infinity, outside every range, as the workbench's boxes take it.
    double value = 0;
    if (rules::ReadNumber(text, value) != rules::Typed::Number)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

std::optional<std::string> ReadNamedBox(const std::string& name, const std::string& text,
                                        double& value)
{
    double read = 0;
    switch (rules::ReadNumber(text, read))
    {
    case rules::Typed::Number:
        value = read;
        return std::nullopt;
    case rules::Typed::Empty:
        return "Error: " + name + " can not be blank";
    case rules::Typed::NotANumber:
        break;
    }
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return "Error: " + name + ": \"" + fieldtext::Shown(text.substr(first, last - first + 1)) +
           "\" is not a number";
}

std::optional<CheckFailure> CheckMainInputs(const MainInputs& in)
{
    if (in.fuelModelText.empty())
        return CheckFailure{InputField::FuelModel, "ERROR: A fuel model must be selected!"};
    if (in.slopeText.empty())
        return CheckFailure{InputField::SlopeClass, "ERROR: A slope class must be selected!"};
    if (in.stateOfWeatherText.empty())
        return CheckFailure{InputField::StateOfWeather,
                            "ERROR: A State of Weather (SOW) must be selected!"};
    if (in.use88 && in.seasonText.empty())
        return CheckFailure{InputField::Season, "ERROR: A Season must be selected with 88 model!"};

    const struct
    {
        double value;
        InputField field;
        double low, high;
        const char* message;
    } moistures[] = {
        {in.fm1, InputField::Fm1, 1.0, 65.0, "ERROR: 1 - Hr FM must be betweeen 1.0 and 65.0"},
        {in.fm10, InputField::Fm10, 1.0, 65.0, "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0"},
        {in.fm100, InputField::Fm100, 1.0, 65.0,
         "ERROR: 100 - Hr FM must be betweeen 1.0 and 65.0"},
        {in.fm1000, InputField::Fm1000, 1.0, 65.0,
         "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0"},
        {in.fmHerb, InputField::FmHerb, 30.0, 250.0,
         "ERROR: Herb FM must be betweeen 30.0 and 250.0"},
        {in.fmWoody, InputField::FmWoody, 50.0, 200.0,
         "ERROR: Woody FM must be betweeen 50.0 and 200.0"},
    };
    for (const auto& m : moistures)
    {
        if (std::isnan(m.value))
            return CheckFailure{m.field, NotANumberMessage(m.field)};
        if (!Within(m.value, m.low, m.high))
            return CheckFailure{m.field, m.message};
    }

    // The whole-number boxes: a fraction is refused by name before the range is checked.
    const struct
    {
        double value;
        InputField field;
        const WholeBox& box;
        double low, high;
        const char* message;
    } wholes[] = {
        {in.temperature, InputField::Temperature, kTemperatureBox, -20, 120,
         "ERROR: Temperature must be betweeen -20.0 and 120.0"},
        {in.windSpeed, InputField::WindSpeed, kWindSpeedBox, 0, 99,
         "ERROR: 20' Wind must be betweeen 0.0 and 99.0"},
        // Negative greenness is refused only with the 1988 model, which uses it.
        {in.greenness, InputField::Greenness, kGreennessBox, in.use88 ? 0.0 : double(INT_MIN), 20,
         "ERROR: Woody Greenness must be betweeen 0.0 and 20.0"},
        // The drought index keeps to its scale: the library takes any larger index as 800.
        {in.kbdi, InputField::Kbdi, kKbdiBox, 0, 800, "ERROR: KBDI must be from 0 to 800"},
    };
    for (const auto& w : wholes)
    {
        if (std::isnan(w.value))
            return CheckFailure{w.field, NotANumberMessage(w.field)};
        if (auto message = FractionMessage(w.box, w.value))
            return CheckFailure{w.field, *message};
        if (!Within(w.value, w.low, w.high))
            return CheckFailure{w.field, w.message};
    }
    return std::nullopt;
}

DayValues ToDayValues(const MainInputs& in)
{
    DayValues day;
    day.fuelModel = in.fuelModelText.empty() ? 0 : in.fuelModelText.front();
    day.slopeClass = ListNumber(in.slopeText);
    day.stateOfWeather = ListNumber(in.stateOfWeatherText);
    day.season = ListNumber(in.seasonText);
    day.use88 = in.use88;
    day.rainEvent = in.rainEvent;
    day.deciduous = in.deciduous;
    day.fm1 = in.fm1;
    day.fm10 = in.fm10;
    day.fm100 = in.fm100;
    day.fm1000 = in.fm1000;
    day.fmHerb = in.fmHerb;
    day.fmWoody = in.fmWoody;
    day.temperature = TruncToInt(in.temperature);
    day.windSpeed = TruncToInt(in.windSpeed);
    day.greenness = TruncToInt(in.greenness);
    day.kbdi = TruncToInt(in.kbdi);
    return day;
}

std::optional<std::string> ChangeCheckMessage(CheckedBox box, const std::string& text)
{
    const BoxRule& rule = Rule(box);
    if (text.size() < rule.checkedFrom)
        return std::nullopt;
    // The text read whole. A text that is no number is named as such, by the rule and in the
    // words of every number typed into a field of the workbench ("Temperature: \"abc\" is not a
    // number. Enter a whole number from -20 to 120."), never refused with a range.
    const double value = BoxNumber(text);
    if (Within(value, rule.low, rule.high))
        return std::nullopt;
    if (std::isnan(value))
    {
        double unused = 0;
        std::string message =
            rules::ReadTypedField(rule.name, rule.low, rule.high, rule.whole, text, unused);
        if (!message.empty())
            return message;
    }
    return std::string("Error: ") + rule.name + " must be between " + rule.rangeText;
}

std::string BlankMessage(CheckedBox box)
{
    return std::string("Error: ") + Rule(box).name + " can not be blank";
}

void StoreBoxValue(double value, int& field)
{
    // Neither a box without a number nor one too large for any field is stored.
    if (std::isfinite(value))
        field = TruncToInt(value);
}

void StoreBoxValue(double value, float& field)
{
    if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
        field = static_cast<float>(value);
}

void StoreBoxValue(double value, const WholeBox& box, int& field)
{
    if (!FractionMessage(box, value))
        StoreBoxValue(value, field);
}

void StoreMainValues(const MainInputs& in, CalculatorSettings& s)
{
    // No fuel model selected (the settings named one the list does not have): the stored letter
    // stays, never a zero character in its place.
    if (!in.fuelModelText.empty())
        s.fuelModel = in.fuelModelText.front();
    s.slopeClass = ListNumber(in.slopeText);
    s.use88 = in.use88 ? 1 : 0;
    StoreBoxValue(in.temperature, kTemperatureBox, s.temperature);
    StoreBoxValue(in.windSpeed, kWindSpeedBox, s.windSpeed);
    s.stateOfWeather = ListNumber(in.stateOfWeatherText);
    StoreBoxValue(in.fm1, s.fm1);
    StoreBoxValue(in.fm10, s.fm10);
    StoreBoxValue(in.fm100, s.fm100);
    StoreBoxValue(in.fm1000, s.fm1000);
    StoreBoxValue(in.fmHerb, s.fmHerb);
    StoreBoxValue(in.fmWoody, s.fmWoody);
    s.season = ListNumber(in.seasonText);
    StoreBoxValue(in.greenness, kGreennessBox, s.greenness);
    // An index beyond the scale, which Calculate refuses, leaves the stored one as it was.
    if (!OutsideMessage(kKbdiBox.name, kKbdiBox.low, kKbdiBox.high, in.kbdi))
        StoreBoxValue(in.kbdi, kKbdiBox, s.kbdi);
    s.rainEvent = in.rainEvent ? 1 : 0;
    s.deciduous = in.deciduous ? 1 : 0;
}

int RoundHalfUp(double value)
{
    const double floor = std::floor(value);
    return TruncToInt(value - floor >= 0.5 ? std::ceil(value) : floor);
}

} // namespace calculator
