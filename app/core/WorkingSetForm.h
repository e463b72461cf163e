// The working-set form of a database window without its window: the lists it offers, the
// checks a command runs before it uses the working set, the messages of the year and day
// fields while the user types, the day correction of a save, the entries of the station/SIG
// list and the version stamp of the reports.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace corvath
{

// Items of the period-length list, in list order.
extern const std::array<const char*, 12> kPeriodLengths;
// "January" .. "December".
extern const std::array<const char*, 12> kMonthNames;

// One row of the station metadata grid as the checks see it (cell texts).
struct StationCheckRow
{
    std::string id;           // column 0
    std::string name;         // column 1
    std::string fuelModel;    // column 2
    std::string slopeClass;   // column 4
    std::string climateClass; // column 5
};

// What the form shows, read from its controls.
struct WorkingSetForm
{
    bool stationSelected = false;
    std::string startYear;
    std::string endYear;
    // The range of the end-year spinner (the data years of the choice; reversed when the
    // choice has no data).
    int yearLow = 1900;
    int yearHigh = 2099;
    bool periodLengthSelected = false;
    bool startMonthSelected = false;
    bool endMonthSelected = false;
    std::string startDay;
    std::string endDay;
    std::vector<StationCheckRow> rows;
};

// A whole number of the form read whole by the number rule ("1995", "1995.0", " 7 "); 0 for a
// blank, a fraction and any other text, which the checks name before they read the number.
long FormWholeNumber(const std::string& text);

// The message for a year or day field whose text is not a whole number by the number rule
// (a fraction, text after the digits, no number at all), naming the field and its bounds; the
// empty text for a whole number or a blank text (which the checks refuse in their own words).
std::string NotAWholeNumber(const std::string& text, const char* label, long low, long high);

// The checks in their order; the message of the first that fails, or the empty text when the
// form is valid.
std::string ValidateWorkingSetForm(const WorkingSetForm& form);

// Whether a fuel-model cell names one of the offered models (a letter "A" to "U" other than
// "M", which names no model).
bool IsFuelModelLetter(char letter);

// The message of a day field while it is typed (start: field "Start Day", else "End Day"), or
// the empty text.
std::string DayFieldMessage(const std::string& text, bool start);
// The message of a year field while it is typed, given its own spinner's range; the empty text
// when nothing is to be said (fewer than four characters, a reversed or empty range, a year in
// range).
std::string YearFieldMessage(const std::string& text, int low, int high, bool start);

// The day stored for a day of a month: a day above 28 in February becomes 28, the 31st of
// April, June, September and November the 30th; any other day, and any day of a text that is
// no month name, stays.
long CorrectedDay(long day, const std::string& monthName);

// "CV+4.2 build 24.19 mm/dd/yyyy-HH:MM" with the current local date and time.
std::string MakeVersionStamp();

// Entries of the station/SIG list.
// A station: its identifier without trailing blanks, " - " and its name.
std::string StationListEntry(const std::string& id, const std::string& name);
// A SIG: "SIG - " and its name.
std::string SigListEntry(const std::string& name);
// An entry that begins with "SIG" is a SIG; its name follows "SIG - ".
bool IsSigEntry(const std::string& entry);
std::string SigNameOfEntry(const std::string& entry);
// The identifier of a station entry: the text before " - " (at most six characters), without
// trailing blanks. Identifiers shorter than six characters keep their own text.
std::string StationIdOfEntry(const std::string& entry);
// The working-set key an entry is stored as: the whole entry of a SIG, the identifier of a
// station.
std::string WorkingSetKeyOfEntry(const std::string& entry);
// Whether an entry is the one a stored working-set key names (a key stored by earlier releases
// for a short identifier, "1234 -", names the entry of station 1234).
bool EntryMatchesKey(const std::string& entry, bool isSig, const std::string& key);

// What a command refuses for a working-set key after the form was saved: Percentile Weather
// (32785) and Custom Yearly Initialization (32934) work on one station only. The message, or
// the empty text when the command may go on.
std::string CommandRefusal(int historicalId, const std::string& key);

// The texts of the fire summary commands by the status they receive; entry 0 is also the key
// of the general fire associations.
extern const std::array<const char*, 3> kFireSummaryMessages;

// Sorts list entries as the sorted list shows them (by text, without regard to case).
void SortListEntries(std::vector<std::string>& entries);

} // namespace corvath
