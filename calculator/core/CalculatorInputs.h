// The main calculator dialog's lists, its inputs as read from the controls, the checks that
// Calculate runs before anything is computed, and the checks made while a box is edited. Kept
// apart from the dialog so that they are tested without a window.
#pragma once

#include "calculator/core/CalculatorSettings.h"

#include <optional>
#include <span>
#include <string>

namespace calculator
{

// The entries of the dialog's lists, in their order.
std::span<const char* const> FuelModelEntries();
std::span<const char* const> SlopeClassEntries();
std::span<const char* const> StateOfWeatherEntries();
std::span<const char* const> SeasonEntries();

// The number of a list entry, its text before the separator ("3 - Summer" gives 3, "1- Winter"
// 1); 0 for an empty text (no selection).
int ListNumber(const std::string& entry);
// The index of the first entry that begins with prefix, compared without regard to case; -1
// when none does or the prefix is empty.
int FindEntryStartingWith(std::span<const char* const> entries, const std::string& prefix);

// A value read from an edit box, cut toward zero to a 32-bit integer (saturating; not a number
// gives 0).
int TruncToInt(double value);

// A box that takes whole numbers only: its name as messages give it and the bounds its arrows
// keep to.
struct WholeBox
{
    const char* name;
    int low;
    int high;
};
inline constexpr WholeBox kTemperatureBox{"Temperature", -20, 120};
inline constexpr WholeBox kWindSpeedBox{"20' Wind", 0, 99};
inline constexpr WholeBox kGreennessBox{"Woody Greenness", 0, 20};
// The Keetch-Byram drought index runs from 0 (saturated soil) to 800 (the driest the scale
// knows): both boxes that hold one keep to that range, by their arrows and at Calculate.
inline constexpr WholeBox kKbdiBox{"KBDI", 0, 800};
inline constexpr WholeBox kPrevKbdiBox{"Previous Day's KBDI", 0, 800};
inline constexpr WholeBox kMaxTempBox{"Max Temperature", 0, 200};

// A box of the drought calculator that takes decimals, with the bounds its arrows keep to.
struct AmountBox
{
    const char* name;
    double low;
    double high;
};
inline constexpr AmountBox kRainfallBox{"Current Day's Rainfall", 0, 500};
inline constexpr AmountBox kCumPrecipBox{"Cumulative Precip", 0, 500};
inline constexpr AmountBox kAnnualPrecipBox{"Average Annual Precip", 0, 500};

// The message of a number beyond a box's bounds ("Error: Previous Day's KBDI must be from 0 to
// 800"); none for a number within them and for a value that is no number (NaN), which its box
// refuses as such.
std::optional<std::string> OutsideMessage(const char* name, double low, double high, double value);

// A fraction in a whole-number box is refused, never cut to a value nobody typed: the message of
// the rule of every typed whole number, naming the box and its bounds ("Temperature: -20.7 is not
// a whole number. Enter a whole number from -20 to 120."); none for a whole number. A value that
// is no finite number gets none here: the box's other checks refuse it.
std::optional<std::string> FractionMessage(const WholeBox& box, double value);

// The number a box's text holds by the workbench's rule of every typed number (rules::ReadNumber),
// blanks around it allowed; not a number (NaN) when the text is empty or holds anything else
// ("8X5", "1.2.3", "abc"), so that its check names it as such; an infinity for a number too large
// for a double ("1e999"), which its range check refuses.
double BoxNumber(const std::string& text);

// Reads a box's text whole by the same rule: none with `value` set when it is a number (an
// infinity for one too large, which the box's range refuses), else the message that
// names the box ("Error: Max Temperature can not be blank", "Error: Max Temperature: \"abc\"
// is not a number") and `value` unchanged.
std::optional<std::string> ReadNamedBox(const std::string& name, const std::string& text,
                                        double& value);

// Stores a box's number into a settings field (a moisture's fraction dropped, as the file holds
// whole numbers); a box that holds no number (NaN) or an infinity leaves the field as it was.
void StoreBoxValue(double value, int& field);
void StoreBoxValue(double value, float& field);
// The same for a whole-number box: a fraction, which the box refuses, leaves the field as it
// was too.
void StoreBoxValue(double value, const WholeBox& box, int& field);

// What Calculate reads from the controls. An empty list text means no entry is selected.
struct MainInputs
{
    std::string fuelModelText;
    std::string slopeText;
    std::string stateOfWeatherText;
    std::string seasonText;
    bool use88 = false;
    bool rainEvent = false;
    bool deciduous = false;
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWoody = 0;
    double temperature = 0, windSpeed = 0, greenness = 0, kbdi = 0;
};

// The boxes and lists a failed check points at.
enum class InputField
{
    FuelModel,
    SlopeClass,
    StateOfWeather,
    Season,
    Fm1,
    Fm10,
    Fm100,
    Fm1000,
    FmHerb,
    FmWoody,
    Temperature,
    WindSpeed,
    Greenness,
    Kbdi,
};

struct CheckFailure
{
    InputField field;
    std::string message;
};

// The checks of Calculate in their order; the first failure, or none when the day can be
// computed. A box that holds no number (NaN) is named as such ("ERROR: Temperature is not a
// number"), never refused with its range; a fraction in a whole-number box (temperature, wind,
// greenness, drought index) is refused by FractionMessage before its range is checked; the
// drought index keeps to 0 to 800 ("ERROR: KBDI must be from 0 to 800").
std::optional<CheckFailure> CheckMainInputs(const MainInputs& inputs);

// The values the library receives, after the checks passed (so the whole-number ones are whole).
struct DayValues
{
    char fuelModel = 0;
    int slopeClass = 0;
    int stateOfWeather = 0;
    int season = 0;
    bool use88 = false;
    bool rainEvent = false;
    bool deciduous = false;
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWoody = 0;
    int temperature = 0, windSpeed = 0, greenness = 0, kbdi = 0;
};
DayValues ToDayValues(const MainInputs& inputs);

// The nine boxes checked while they are edited and when they are left empty.
enum class CheckedBox
{
    Fm1,
    Fm10,
    Fm100,
    Fm1000,
    FmHerb,
    FmWoody,
    Temperature,
    WindSpeed,
    Greenness,
};

// The message when a box's new text is long enough to be checked and is no number (named as such
// by the rule of every typed number: rules::ReadTypedField) or a number outside the box's range;
// none otherwise.
std::optional<std::string> ChangeCheckMessage(CheckedBox box, const std::string& text);
// The message when the box is left empty.
std::string BlankMessage(CheckedBox box);

// Copies the main dialog's values into the settings record (a moisture's fraction dropped); a box
// that holds no number (NaN), a fraction in a whole-number box, or a drought index beyond 0 to
// 800, leaves its field as it was.
void StoreMainValues(const MainInputs& inputs, CalculatorSettings& settings);

// ERC as shown: the floor of the value, or its ceiling when the fraction is one half or more.
int RoundHalfUp(double value);

} // namespace calculator
