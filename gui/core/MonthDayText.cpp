/*
 * Turns numbers into cell text and a rejected entry into a message; neither function checks that
 * the date is valid.
 */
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
} // namespace

std::string MonthDayCellText(int month, int day)
{
    char text[16];
    // Pads to two digits: 3 and 7 give "03/07".
    std::snprintf(text, sizeof text, "%02d/%02d", month, day);
    return text;
}

std::string MonthDayProblem(std::string_view label, std::string_view text)
{
    std::string typed(text);
    // Trimming comes first so that an entry of only spaces or tabs is reported as empty, not
    // quoted.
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
