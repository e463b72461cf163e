#include "app/core/WorkingSetForm.h"

#include "gui/core/AppServices.h"
#include "db/Filters.h"
#include "db/ValueRules.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace corvath
{

const std::array<const char*, 12> kPeriodLengths = {"1", "2", "3", "4",  "5",  "6",
                                                    "7", "8", "9", "10", "15", "28 (Monthly)"};

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

namespace
{

std::string Format(const char* format, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string Trim(const std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    return TrimRight(text.substr(first));
}

bool Blank(const std::string& text)
{
    return text.empty() || FormWholeNumber(text) == 0;
}

} // namespace

long FormWholeNumber(const std::string& text)
{
    double value = 0;
    if (rules::ReadNumber(text, value) != rules::Typed::Number || value != std::trunc(value) ||
        std::fabs(value) > 1.0e9)
        return 0;
    return static_cast<long>(value);
}

std::string NotAWholeNumber(const std::string& text, const char* label, long low, long high)
{
    double value = 0;
    if (Trim(text).empty() ||
        (rules::ReadNumber(text, value) == rules::Typed::Number && value == std::trunc(value)))
        return {};
    return rules::ReadTypedField(label, static_cast<double>(low), static_cast<double>(high), true,
                                 text, value);
}

bool IsFuelModelLetter(char letter)
{
    return letter >= 'A' && letter <= 'U' && letter != 'M';
}

std::string ValidateWorkingSetForm(const WorkingSetForm& f)
{
    if (!f.stationSelected)
        return "ERROR: No SIG or Station selected for Active Working Set.\n\n";
    // A year or day that is no whole number (a fraction, or text after the digits) is named with
    // its field and bounds before the checks below read its leading digits.
    if (auto m = NotAWholeNumber(f.startYear, "Start Year", f.yearLow, f.yearHigh); !m.empty())
        return m;
    if (Blank(f.startYear))
        return "ERROR: Start year can not zero or blank.\n\n";
    if (auto m = NotAWholeNumber(f.endYear, "End Year", f.yearLow, f.yearHigh); !m.empty())
        return m;
    if (Blank(f.endYear))
        return "ERROR: End year can not zero or blank.\n\n";
    const long startYear = FormWholeNumber(f.startYear);
    const long endYear = FormWholeNumber(f.endYear);
    if (startYear > endYear)
        return "ERROR: End year can not be less then Start Year.\n\n";
    if (startYear < f.yearLow || startYear > f.yearHigh)
        return Format("ERROR: Start year must be from %d - %d\n\n", f.yearLow, f.yearHigh);
    if (endYear < f.yearLow || endYear > f.yearHigh)
        return Format("ERROR: End year must be from %d - %d\n\n", f.yearLow, f.yearHigh);
    if (!f.periodLengthSelected)
        return "ERROR: Analysis period length can not be blank.\n\n";
    if (!f.startMonthSelected)
        return "ERROR: Start month can not be blank.\n\n";
    if (!f.endMonthSelected)
        return "ERROR: End month can not be blank.\n\n";
    if (auto m = NotAWholeNumber(f.startDay, "Start Day", 1, 31); !m.empty())
        return m;
    if (Blank(f.startDay))
        return "ERROR: Start day can not be zero or blank.\n\n";
    if (FormWholeNumber(f.startDay) > 31)
        return "ERROR: Start day can not be greater than 31.\n\n";
    if (auto m = NotAWholeNumber(f.endDay, "End Day", 1, 31); !m.empty())
        return m;
    if (Blank(f.endDay))
        return "ERROR: End day can not be zero or blank.\n\n";
    if (FormWholeNumber(f.endDay) > 31)
        return "ERROR: End day can not be greater than 31.\n\n";
    for (const StationCheckRow& row : f.rows)
    {
        const char* id = row.id.c_str();
        if (Trim(row.name).empty())
            return Format("ERROR: No name for Station %s!", id);
        if (row.fuelModel.empty() || !IsFuelModelLetter(row.fuelModel[0]))
            return Format("ERROR: No NFDRS fuel model for Station %s!", id);
        const long slope = FormWholeNumber(row.slopeClass);
        if (slope < 1 || slope > 5)
            return Format("ERROR: No slope class for Station %s!", id);
        const long climate = FormWholeNumber(row.climateClass);
        if (climate < 1 || climate > 4)
            return Format("ERROR: No climate class for Station %s!", id);
    }
    return {};
}

std::string DayFieldMessage(const std::string& text, bool start)
{
    if (auto m = NotAWholeNumber(text, start ? "Start Day" : "End Day", 1, 31); !m.empty())
        return m;
    const long day = FormWholeNumber(text);
    if (day <= 0 || day >= 32)
        return start ? "Error: Start Day must be from 1 to 31"
                     : "Error: End Day must be from 1 to 31";
    return {};
}

std::string YearFieldMessage(const std::string& text, int low, int high, bool start)
{
    if (text.size() <= 3 || low >= high)
        return {};
    if (auto m = NotAWholeNumber(text, start ? "Start Year" : "End Year", low, high); !m.empty())
        return m;
    const long year = FormWholeNumber(text);
    if (year >= low && year <= high)
        return {};
    return Format(start ? "Error: Start Year must be from %d to %d"
                        : "Error: End Year must be from %d to %d",
                  low, high);
}

long CorrectedDay(long day, const std::string& monthName)
{
    if (day <= 28)
        return day;
    switch (MonthFromName(monthName))
    {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return day == 31 ? 30 : day;
    default:
        return day;
    }
}

std::string MakeVersionStamp()
{
    return std::string("CV+") + kVersionText + " " +
           platform::FormatTime(platform::Get().Now(), "%m/%d/%Y-%H:%M");
}

std::string StationListEntry(const std::string& id, const std::string& name)
{
    return TrimRight(id) + " - " + name;
}

std::string SigListEntry(const std::string& name)
{
    return "SIG - " + name;
}

bool IsSigEntry(const std::string& entry)
{
    return entry.compare(0, 3, "SIG") == 0;
}

std::string SigNameOfEntry(const std::string& entry)
{
    return filters::IsSigEntry(entry) ? entry.substr(6) : std::string();
}

std::string StationIdOfEntry(const std::string& entry)
{
    std::string id = textcoding::FirstCharacters(entry, 6);
    // The separator of a shorter identifier lies within the first six characters.
    const std::size_t separator = entry.find(" -");
    if (separator != std::string::npos && separator < id.size())
        id.resize(separator);
    return TrimRight(id);
}

std::string WorkingSetKeyOfEntry(const std::string& entry)
{
    return IsSigEntry(entry) ? entry : StationIdOfEntry(entry);
}

bool EntryMatchesKey(const std::string& entry, bool isSig, const std::string& key)
{
    if (isSig)
        return entry == key;
    return !key.empty() && !IsSigEntry(key) && StationIdOfEntry(entry) == StationIdOfEntry(key);
}

const std::array<const char*, 3> kFireSummaryMessages = {
    "######",
    "WARNING: No fires filter specified.\n Corvath will not process fires\nwithout Fire "
    "Associations set.\n",
    "Error: No fires found for specified associations.\nCheck your working set data years and "
    "annual filter.\n\n",
};

std::string CommandRefusal(int historicalId, const std::string& key)
{
    const bool sig = filters::IsSigEntry(key);
    if (historicalId == 32785 && sig)
        return "ERROR: Wendo analysis can not be done with SIGs.\n";
    if (historicalId == 32934 && (sig || key.empty()))
        return "You cannot create custom inits for a SIG. To create custom inits for an "
               "individual station within a SIG, first select that station in the 'Working "
               "Set' window.";
    return {};
}

void SortListEntries(std::vector<std::string>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b)
                     {
                         return std::lexicographical_compare(
                             a.begin(), a.end(), b.begin(), b.end(),
                             [](char x, char y)
                             {
                                 return std::tolower(static_cast<unsigned char>(x)) <
                                        std::tolower(static_cast<unsigned char>(y));
                             });
                     });
}

} // namespace corvath
