#include "gui/core/MonthDayText.h"

#include "platform/FieldText.h"

#include <cstdio>

namespace corvath
{

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One or two digits at `at`; false for none or for more.
bool ReadPart(std::string_view text, std::size_t& at, int& value)
{
    value = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        value = value * 10 + (text[at] - '0');
        ++at;
        if (++digits > 2)
            return false;
    }
    return digits > 0;
}
} // namespace

bool ReadMonthDay(std::string_view text, int& month, int& day)
{
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    int m = 0, d = 0;
    if (!ReadPart(text, at, m) || at >= text.size() || text[at] != '/')
        return false;
    ++at;
    if (!ReadPart(text, at, d))
        return false;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at != text.size())
        return false;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1])
        return false;
    month = m;
    day = d;
    return true;
}

std::string MonthDayCellText(int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", month, day);
    return text;
}

std::string MonthDayProblem(std::string_view label, std::string_view text)
{
    std::string typed(text);
    while (!typed.empty() && IsBlank(typed.back()))
        typed.pop_back();
    while (!typed.empty() && IsBlank(typed.front()))
        typed.erase(typed.begin());
    const std::string what =
        typed.empty() ? std::string(label) + " is empty."
                      : std::string(label) + ": \"" + fieldtext::Shown(typed) + "\" is not a date.";
    return what + " Enter the month and day as MM/DD, for example 03/21. The date was not changed.";
}

} // namespace corvath
