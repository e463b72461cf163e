/*
 * Holds the column names of Fire and turns field texts into trimmed strings, dates and comparable
 * stamps. The functions keep no state, so they can be called in any order, but a date takes a path
 * through several of them: ParseDate splits the text and checks its shape, ValidDateTime tells
 * whether the parts exist on the calendar, and IsoDateTime writes them for storage. LocalStamp
 * brings a clock reading into the same number form as Stamp, so that the two can be compared.
 */
#include "exchange/FireRecords.h"

#include "exchange/LineFields.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// The index of a name is its FireColumn value, so an entry added or moved here needs the same
// change in the enum. An entry too few would still compile and leave a null pointer at the end,
// which FireColumnList must not append.
const std::array<const char*, kFireColumnCount> kFireColumnNames = {"FireID",
                                                                    "Year",
                                                                    "AgencyID",
                                                                    "RegionID",
                                                                    "UnitID",
                                                                    "SubunitID",
                                                                    "FireNumber",
                                                                    "State",
                                                                    "County",
                                                                    "TotalAcres",
                                                                    "SizeClass",
                                                                    "FireName",
                                                                    "StatisticalCause",
                                                                    "SpecificCause",
                                                                    "GeneralCause",
                                                                    "ClassPeople",
                                                                    "CauseNarr",
                                                                    "Township",
                                                                    "Range",
                                                                    "Section",
                                                                    "SubSection",
                                                                    "LatDD",
                                                                    "LatMM",
                                                                    "LatSS",
                                                                    "LonDD",
                                                                    "LonMM",
                                                                    "LonSS",
                                                                    "Other",
                                                                    "WildNum",
                                                                    "Notes",
                                                                    "Ignition",
                                                                    "Discovery",
                                                                    "FirstAttack",
                                                                    "Reinforcement",
                                                                    "DeclareWildlandFire",
                                                                    "Contain",
                                                                    "StrategyMet",
                                                                    "FireOut",
                                                                    "Slope",
                                                                    "Elevation",
                                                                    "Aspect",
                                                                    "FuelModel",
                                                                    "FireType"};

std::string FireColumnList()
{
    std::string list;
    for (const char* name : kFireColumnNames)
    {
        if (!list.empty())
            list += ",";
        // The brackets quote the name, so that a word SQL uses itself, such as Range, can stand as
        // a column name.
        list += "[";
        list += name;
        list += "]";
    }
    return list;
}

namespace firefield
{
namespace
{
bool IsSpace(char c)
{
    // Compares with fixed ASCII characters, so the locale plays no part and the bytes of a UTF-8
    // character, negative where char is signed, are never taken for blanks.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string Trim(std::string_view text)
{
    std::size_t end = text.size();
    // A text of blanks alone brings end down to 0 here; the loop from the start then has nothing
    // to pass and the result is empty.
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    std::size_t start = 0;
    while (start < end && IsSpace(text[start]))
        ++start;
    return std::string(text.substr(start, end - start));
}

std::string Cut(std::string_view text, std::size_t n)
{
    // A character of a UTF-8 text is never cut in two.
    return Trim(textcoding::FirstCharacters(text, n));
}

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// Checks the shape of a date, not the calendar: 13/45/2019 answers true with month 13 and day 45,
// which ValidDateTime then refuses. The three results may be written before the last check fails,
// so they mean something only when the answer is true.
bool ParseDate(std::string_view text, int& year, int& month, int& day)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    char separator = 0;
    for (int p = 0; p < 3; ++p)
    {
        if (p > 0)
        {
            if (i >= text.size())
                return false;
            const char c = text[i];
            if (c != '/' && c != '-' && c != '.')
                return false;
            // The first separator fixes the second: 7/4/2019 is read, 7/4-2019 is not.
            if (p == 1)
                separator = c;
            else if (c != separator)
                return false;
            ++i;
        }
        // Stopping after four digits keeps a part at 9999 or less, so the sum cannot overflow
        // however long the run of digits is.
        while (i < text.size() && IsDigit(text[i]) && digits[p] < 4)
        {
            parts[p] = parts[p] * 10 + (text[i] - '0');
            ++digits[p];
            ++i;
        }
        // Refuses a part without a digit and one with a fifth digit, which the loop above left
        // unread.
        if (digits[p] == 0 || (i < text.size() && IsDigit(text[i])))
            return false;
    }
    // What follows the date must be its end or its time (with a zone): anything else makes the
    // text no date.
    if (!linefields::TimeSuffix(text.substr(i)))
        return false;
    // The number of digits in the first part chooses the order. 2019-07-04 has four and is read
    // year first; 7/4/2019 has one and is read month first. Three digits come this way too and
    // fail the test for exactly four.
    if (digits[0] > 2)
    {
        year = parts[0];
        month = parts[1];
        day = parts[2];
        return digits[0] == 4 && digits[1] <= 2 && digits[2] <= 2;
    }
    if (digits[1] > 2)
        return false;
    month = parts[0];
    day = parts[1];
    year = parts[2];
    // The digits written decide, not the value: 29 becomes 2029, 30 becomes 1930 and 5 becomes
    // 2005, while 0029 has four digits and stays 29. Three digits are refused.
    if (digits[2] == 2 || digits[2] == 1)
        year += year < 30 ? 2000 : 1900;
    else if (digits[2] != 4)
        return false;
    return true;
}

std::string IsoDateTime(int year, int month, int day, int hour, int minute)
{
    // The limits make sure that a part fits its two digits, or four for the year; a value of 100
    // or more would make '0' + v / 10 run past '9'.
    if (year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 &&
        hour >= 0 && hour <= 99 && minute >= 0 && minute <= 99)
    {
        // The common case, written digit by digit (an import writes several of these a record).
        std::string iso = "0000-00-00 00:00:00";
        auto two = [&iso](std::size_t at, int v)
        {
            iso[at] = static_cast<char>('0' + v / 10);
            iso[at + 1] = static_cast<char>('0' + v % 10);
        };
        // The positions are those of the template: the year 2019 goes in as 20 at 0 and 19 at 2,
        // and the month starts at 5, after the first dash. The seconds stay 00.
        two(0, year / 100);
        two(2, year % 100);
        two(5, month);
        two(8, day);
        two(11, hour);
        two(14, minute);
        return iso;
    }
    char buf[32];
    // The widths here are minimums, so a part outside the ranges above keeps its extra digits or
    // its sign: the year 12345 takes five places, and such texts no longer sort by date.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:00", year, month, day, hour, minute);
    return buf;
}

bool ValidDateTime(int year, int month, int day, int hour, int minute)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years below 100 are refused, so a two-digit year has to be expanded first, as ParseDate
    // does. The month is tested before it is used as an index into kDays.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return false;
    // A century is a leap year only when 400 divides it: 2000 has a 29 February, 1900 has none.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

std::int64_t LocalStamp(std::time_t when)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    // tm counts years from 1900 and months from 0, hence the additions. 4 July 2019 at 15:30
    // becomes 201907041530, which needs 64 bits.
    return Stamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}
} // namespace firefield
