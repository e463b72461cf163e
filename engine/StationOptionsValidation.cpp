/*
 * Turns the text typed into the station option dialogs into values, and checks those values before
 * they are stored. A check answers with an empty string for acceptance or with the message to
 * show, stopping at the first failure. The yearly grid is driven by one column table, which
 * supplies the headings, bounds and reset texts used by its cell check. The weather thresholds go
 * through two steps: reading fills an entry with values and with messages for unreadable texts,
 * then validation picks between those messages and its own. The functions keep no state between
 * calls; the only static data is constant.
 */
#include "engine/StationOptionsValidation.h"

#include "db/Filters.h"
#include "db/ValueRules.h"
#include "engine/LFIEngine.h"
#include "platform/FieldText.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Fills a message that holds exactly one int conversion such as %d. The result is cut at 159
// characters, so a longer message needs a larger buffer.
std::string Format(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

// ---- custom yearly initialisations ----

const char* const kCustomInitSigMessage =
    "You cannot create custom inits for a SIG. To create custom inits for an individual station "
    "within a SIG, first select that station in the 'Working Set' window.";

bool CustomInitsAllowedFor(const std::string& key)
{
    // An empty key, meaning no station is selected, is refused as well as a SIG.
    return !key.empty() && !filters::IsSigEntry(key);
}

// Looks a column up by its enum value. The reference points to static storage, so callers may keep
// it.
const CustomInitColumnInfo& CustomInitColumnInfoOf(int column)
{
    // The position of a row is its CustomInitColumn value, so the rows must stay in the order of
    // that enum; the empty row at index 4 is the separator.
    static const CustomInitColumnInfo columns[kInitColumns] = {
        {"Year", 1, false, false, 0, 0, 0, 0, "", ""},
        {"Greenup", 1, false, true, 0, 0, 0, 0, "", ""},
        // The station's own starting values have the same bounds.
        {"StartKBDI", 1, true, false, 3, 0, rules::kStartKbdi.low, rules::kStartKbdi.high, "100",
         "Error: KBDI must be between 0 and 800"},
        {"Start1000", 1, true, false, 3, 0, rules::kStart1000.low, rules::kStart1000.high, "15",
         "Error: Start FM 1000 must be between 0 and 100"},
        {"", 0, false, false, 0, 0, 0, 0, "", ""},
        {"CFDRS Start Day", 2, false, true, 0, 0, 0, 0, "", ""},
        {"FFMC", 1, true, false, 3, 2, 0, 101, "85", "Error: FFMC must be between 0 and 101"},
        {"DMC", 1, true, false, 4, 2, 0, 2000, "6", "Error: DMC must be between 0 and 2000"},
        {"DC", 1, true, false, 4, 2, 0, 2000, "15", "Error: DC must be between 0 and 2000"},
    };
    // Stands in for a column outside 0..8. It is neither date nor numeric, so CheckCustomInitCell
    // accepts whatever text comes with it.
    static const CustomInitColumnInfo none{"", 0, false, false, 0, 0, 0, 0, "", ""};
    return column >= 0 && column < kInitColumns ? columns[column] : none;
}

// Takes one of three paths by the column's kind: date columns are parsed as month/day, numeric
// ones are read against the table's bounds, and the rest pass unread.
std::string CheckCustomInitCell(int column, const std::string& text, std::string& resetText)
{
    const CustomInitColumnInfo& info = CustomInitColumnInfoOf(column);
    // Cleared first so that no earlier text survives. A refused date also leaves it empty, since
    // only the numeric refusals set it.
    resetText.clear();
    if (info.date)
    {
        // A day of the year as month/day ("3/9", "03/09"); anything else is refused by name.
        int month = 0, day = 0;
        // Only the success of the parse matters here; the month and day it yields are dropped.
        if (fieldtext::MonthDay(text, month, day))
            return {};
        return "Error: " + std::string(info.heading) + " \"" + rules::TrimBlanks(text) +
               "\" is not a day of the year. Enter the month and day as month/day, for example "
               "3/9.";
    }
    if (!info.numeric)
        return {};
    // A cell is a number only when all its text is one, and it lies within the column's bounds
    // as typed (101.5 is beyond FFMC's 101, -0.5 below DMC's 0); an empty cell is refused.
    const rules::Range range{info.minimum, info.maximum, ""};
    const std::string message = info.rangeMessage;
    double value = 0;
    switch (rules::ReadWithin(text, range, value))
    {
    case rules::Checked::Empty:
        // A blank is never a number (never a starting value of 0): named like the others.
        resetText = info.resetText;
        // The range message is appended without its own "Error: " (7 characters), so the prefix
        // appears once: an empty FFMC cell gives "Error: FFMC is empty. FFMC must be between 0 and
        // 101".
        return "Error: " + std::string(info.heading) + " is empty. " +
               message.substr(message.rfind("Error: ", 0) == 0 ? 7 : 0);
    case rules::Checked::NotANumber:
        resetText = info.resetText;
        return "Error: \"" + rules::TrimBlanks(text) + "\" is not a number. " +
               message.substr(message.rfind("Error: ", 0) == 0 ? 7 : 0);
    case rules::Checked::Outside:
        resetText = info.resetText;
        return message;
    case rules::Checked::Within:
        break;
    }
    // The start KBDI is stored whole.
    if (column == kInitColStartKBDI && value != std::trunc(value))
    {
        // Reached by a value such as 100.5, which lies within 0..800 and so passed the range check
        // above.
        resetText = info.resetText;
        return "Error: \"" + rules::TrimBlanks(text) + "\" is not a whole number. " +
               message.substr(message.rfind("Error: ", 0) == 0 ? 7 : 0);
    }
    return {};
}

GridCellPos NextCustomInitCell(GridCellPos cell, long rowCount)
{
    // Steps from column 3 straight to 5, so the separator at 4 never gets the focus.
    if (cell.column == kInitColStart1000)
        return {cell.row, kInitColStartUpDay};
    if (cell.column + 1 < kInitColumns)
        return {cell.row, cell.column + 1};
    // From column 8 of row 0 in a two-row grid this gives row 1, column 0; in the last row, or
    // with a row count of 0, the cell comes back unchanged.
    if (cell.row + 1 < rowCount)
        return {cell.row + 1, kInitColYear};
    return cell;
}

GridCellPos PreviousCustomInitCell(GridCellPos cell, long rowCount)
{
    (void)rowCount;
    // The mirror of the forward step: column 5 goes back to 3, over the separator.
    if (cell.column == kInitColStartUpDay)
        return {cell.row, kInitColStart1000};
    if (cell.column > 0)
        return {cell.row, cell.column - 1};
    // Going back needs no row count, because row 0 is the only limit: row 1, column 0 leads to row
    // 0, column 8.
    if (cell.row > 0)
        return {cell.row - 1, kInitColumns - 1};
    return cell;
}

std::string FormatMonthDay(int month, int day)
{
    // Two ints of up to 11 characters, the slash and the terminator take 24 bytes at most, so the
    // text is never cut.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", month, day);
    return text;
}

std::string ValidateCustomInitYears(int startYear, int endYear, int currentYear)
{
    // Both limits are inclusive. With 2020 as the current year, 1960 and 2020 pass while 1959 and
    // 2021 are refused.
    if (startYear < kFirstCustomInitYear || startYear > currentYear)
        return Format("Invalid starting year entered. (Year must be between 1960 and %d.)",
                      currentYear);
    if (endYear < kFirstCustomInitYear || endYear > currentYear)
        return Format("Invalid ending year entered. (Year must be between 1960 and %d.)",
                      currentYear);
    // Equal years pass and describe a range of a single year.
    if (endYear < startYear)
        return "Invalid years. (End year cannot be earlier than start year.)";
    return {};
}

// ---- state of weather ----

std::optional<long> ReadUpDownText(const std::string& text, long lo, long hi)
{
    // The rule of every typed whole number (rules::ReadTypedField): "12.0" is 12, "12.5" none.
    double value = 0;
    // The range is compared as double before the conversion, since casting a double that does not
    // fit into a long is undefined. The comparison is negated so that NaN, which fails every
    // comparison, is refused too.
    if (rules::ReadNumber(text, value) != rules::Typed::Number || value != std::trunc(value) ||
        !(value >= static_cast<double>(lo) && value <= static_cast<double>(hi)))
        return std::nullopt;
    return static_cast<long>(value);
}

double ReadAmountText(const std::string& text)
{
    // The whole text as a number: "12abc", "0x10", "NaN" and a number too large are none, and
    // read as not a number, which the amount's "> 0.0" check refuses.
    double value = 0;
    if (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Reads each text twice: first for its value, then to decide whether it needs a message of its
// own. The indices into texts and notANumber are the same, and ValidateSowThresholds uses them
// again, so all three places must change together.
SowThresholdEntry ReadSowThresholdTexts(const std::string (&texts)[10])
{
    SowThresholdEntry e;
    // The percentages are read from 0 although the check starts at 1: "0" arrives as the number 0
    // and is then refused by the field's own range message.
    e.PCNT_Clear = ReadUpDownText(texts[0], 0, 100);
    e.PCNT_Scattered = ReadUpDownText(texts[1], 0, 100);
    e.PCNT_Broken = ReadUpDownText(texts[2], 0, 100);
    e.HR1_Drizzle = ReadAmountText(texts[3]);
    e.HR1_Rain = ReadAmountText(texts[4]);
    e.HR1_Showers = ReadAmountText(texts[5]);
    e.HR3_DUR_WetFlag = ReadUpDownText(texts[6], 1, 3);
    e.HR3_AMT_WetFlag = ReadAmountText(texts[7]);
    e.HR24_DUR_WetFlag = ReadUpDownText(texts[8], 1, 24);
    e.HR24_AMT_WetFlag = ReadAmountText(texts[9]);
    // A text that is no whole number is named with its field and the bounds its check keeps.
    struct Whole
    {
        int index;
        const char* label;
        double low, high;
        const char* bounds;
    } const wholes[] = {{0, "PCNT_Clear", 1, 100, ""},
                        {1, "PCNT_Scattered", 1, 100, ""},
                        {2, "PCNT_Broken", 1, 100, ""},
                        {6, "3HR_DUR_WetFlag", 1, 3, ""},
                        {8, "24HR_DUR_WetFlag", 1, 24, "3HR_DUR_WetFlag to 24"}};
    for (const Whole& w : wholes)
    {
        double value = 0;
        // Tests only for wholeness, not for the bounds. "150" for PCNT_Clear leaves the optional
        // empty but stores no message, so validation answers with "must be from 1..100"; "12.5"
        // goes on to get a message here.
        if (rules::ReadNumber(texts[w.index], value) == rules::Typed::Number &&
            std::isfinite(value) && value == std::trunc(value))
            continue; // a whole number: the field's own check says what is wrong with it
        e.notANumber[w.index] =
            rules::ReadTypedField(w.label, w.low, w.high, true, texts[w.index], value, w.bounds);
    }
    // An amount that is no number is named as one; a number is left to its own checks.
    const std::pair<int, const char*> amounts[] = {{3, "1HR_Drizzle"},
                                                   {4, "1HR_Rain"},
                                                   {5, "1HR_Showers"},
                                                   {7, "3HR_AMT_WetFlag"},
                                                   {9, "24HR_AMT_WetFlag"}};
    for (const auto& [index, label] : amounts)
    {
        double value = 0;
        const rules::Typed typed = rules::ReadNumber(texts[index], value);
        // The finite test matches ReadAmountText, so an amount that became NaN there also gets a
        // message here.
        if (typed == rules::Typed::Number && std::isfinite(value))
            continue;
        const std::string enter = " Enter a number greater than 0.0.";
        // An empty 1HR_Rain gives "Error: 1HR_Rain is empty. Enter a number greater than 0.0.";
        // other text is quoted in the message.
        e.notANumber[index] = std::string("Error: ") + label +
                              (typed == rules::Typed::Empty
                                   ? std::string(" is empty.")
                                   : ": \"" + fieldtext::Shown(rules::TrimBlanks(texts[index])) +
                                         "\" is not a number.") +
                              enter;
    }
    return e;
}

// The order of the checks matters beyond which message is shown: the comparisons between fields
// dereference optionals that the range checks before them have proved to be filled.
std::string ValidateSowThresholds(const SowThresholdEntry& e)
{
    // An empty optional counts as out of range, so a value that passes can be dereferenced
    // afterwards.
    auto inRange = [](const std::optional<long>& v, long lo, long hi)
    { return v && *v >= lo && *v <= hi; };
    // A field's own message, or the one that says its text is no number of its kind.
    auto refused = [&e](int index, const char* message)
    { return e.notANumber[index].empty() ? std::string(message) : e.notANumber[index]; };
    if (!inRange(e.PCNT_Clear, 1, 100))
        return refused(0, "Error: PCNT_Clear must be from 1..100");
    if (!inRange(e.PCNT_Scattered, 1, 100))
        return refused(1, "Error: PCNT_Scattered must be from 1..100");
    if (!inRange(e.PCNT_Broken, 1, 100))
        return refused(2, "Error: PCNT_Broken must be from 1..100");
    // Strictly descending: 90, 60, 30 passes, while 90, 60, 60 is refused.
    if (!(*e.PCNT_Clear > *e.PCNT_Scattered && *e.PCNT_Scattered > *e.PCNT_Broken))
        return "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order.";
    // Written as a negated "greater than" because NaN must fail; a test for "<= 0.0" would let an
    // unreadable amount through.
    if (!(e.HR1_Drizzle > 0.0))
        return refused(3, "Error: 1HR_Drizzle must be > 0.0");
    if (!(e.HR1_Rain > 0.0))
        return refused(4, "Error: 1HR_Rain must be > 0.0");
    if (!(e.HR1_Showers > 0.0))
        return refused(5, "Error: 1HR_Showers must be > 0.0");
    // Also strict, so two equal amounts are refused.
    if (!(e.HR1_Drizzle < e.HR1_Rain && e.HR1_Rain < e.HR1_Showers))
        return "Error: 1HR_Drizzle, 1HR_Rain, 1HR_Showers must be in ascending order.";
    if (!inRange(e.HR3_DUR_WetFlag, 1, 3))
        return refused(6, "Error: 3HR_DUR_WetFlag must be from 1 to 3");
    // Reads the 3-hour duration, so it has to stay after that field's check. With a 3-hour
    // duration of 3, a 24-hour duration of 2 is refused and 3 is accepted.
    if (!e.HR24_DUR_WetFlag || *e.HR24_DUR_WetFlag < *e.HR3_DUR_WetFlag || *e.HR24_DUR_WetFlag > 24)
        return refused(8, "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24");
    if (!(e.HR3_AMT_WetFlag > 0.0))
        return refused(7, "Error: 3HR_AMT_WetFlag must be > 0.0");
    if (!(e.HR24_AMT_WetFlag > 0.0))
        return refused(9, "Error: 24HR_AMT_WetFlag must be > 0.0");
    if (!(e.HR24_AMT_WetFlag > e.HR3_AMT_WetFlag))
        return "Error: 24HR_AMT_WetFlag must be > 3HR_AMT_WetFlag";
    return {};
}

int SowUsageButton(long code)
{
    // A code such as 7 selects button 0, which SowUsageCode turns into 0, so an unknown code does
    // not survive the round trip.
    return code == 1 || code == 2 ? static_cast<int>(code) : 0;
}

long SowUsageCode(int button)
{
    // Any button value other than 1 or 2, a negative one included, gives code 0.
    return button == 2 ? 2 : button == 1 ? 1 : 0;
}

// ---- live fuel index ----

LFIPageValues LFIPageDefaults(int kind)
{
    LFIPageValues v;
    // The woody page differs from the member defaults only in its minimum moisture, 60 instead of
    // 30.
    if (kind == 2)
        v.MinFM = 60.0;
    return v;
}

// Runs from single values to pairs: all numbers must be finite before any are compared, because a
// comparison with NaN is false and the moisture test at the end would let it pass.
std::string ValidateLFIPage(int kind, const LFIPageValues& v)
{
    const bool herb = kind == 1;
    const std::string maxFM = herb ? "Max Herb FM" : "Max Woody FM";
    const std::string minFM = herb ? "Min Herb FM" : "Min Woody FM";
    struct Field
    {
        double value;
        std::string name;
    };
    // The first six entries must remain minimum and maximum pairs in this order, since the loop
    // below compares entries 0 and 1, 2 and 3, 4 and 5.
    std::vector<Field> fields = {{v.TMinMin, "Temp Min Index Min (C)"},
                                 {v.TMinMax, "Temp Min Index Max (C)"},
                                 {v.VPDMin, "VPD Index Min"},
                                 {v.VPDMax, "VPD Index Max"},
                                 {v.DaylenMin, "Day Length Index Min (sec)"},
                                 {v.DaylenMax, "Day Length Index Max (sec)"}};
    // Appended after the six index bounds so that the pairs keep their places. For the general
    // page these four values are left out and cannot cause a refusal.
    if (kind == 1 || kind == 2)
        fields.insert(fields.end(), {{v.MaxGSI, "Max GSI (for scaling)"},
                                     {v.Greenup, "Greenup Threshold"},
                                     {v.MaxFM, maxFM},
                                     {v.MinFM, minFM}});
    // Text that is not a number arrives here as not a number; it is never stored as 0.
    for (const Field& f : fields)
        if (!std::isfinite(f.value))
            return "Error: " + f.name + " must be a number";
    // Each index rises from its minimum to its maximum: the minimum must be below it.
    for (std::size_t i = 0; i < 6; i += 2)
        if (!(fields[i].value < fields[i + 1].value))
            return "Error: " + fields[i].name + " must be less than " + fields[i + 1].name;
    if (kind == 1 || kind == 2)
    {
        if (std::string message = ValidateLFIMaxGSI(v.MaxGSI); !message.empty())
            return message;
        // Equal moistures are accepted here, unlike the index bounds, where the minimum must be
        // strictly lower.
        if (v.MinFM > v.MaxFM)
            return "Error: " + minFM + " must not be above " + maxFM;
    }
    return {};
}
