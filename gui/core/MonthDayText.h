// The month and day of a date cell ("Greenup", "Freeze DOY" ...): what it takes when typed, how
// it is written into the cell when picked, and the message that refuses anything else.
#pragma once

#include <string>
#include <string_view>

namespace corvath
{

// Reads a month and day typed month first, "M/D" or "MM/DD" with blanks around it allowed: false
// for any other text ("13/45", "3/9/2020", "3-9", "abc", "") and for a day its month never has
// (29 February is a day of February).
bool ReadMonthDay(std::string_view text, int& month, int& day);

// The cell text of a month and day picked or typed: "MM/DD".
std::string MonthDayCellText(int month, int day);

// The message that refuses a text typed into the date cell `label` names.
std::string MonthDayProblem(std::string_view label, std::string_view text);

} // namespace corvath
