// The month and day of a date cell ("Greenup", "Freeze DOY" ...): what it takes when typed, how
// it is written into the cell when picked, and the message that refuses anything else. (The day
// is read by fieldtext::MonthDay, platform/FieldText.h.)
#pragma once

#include <string>
#include <string_view>

namespace corvath
{

// The cell text of a month and day picked or typed: "MM/DD".
std::string MonthDayCellText(int month, int day);

// The message that refuses a text typed into the date cell `label` names.
std::string MonthDayProblem(std::string_view label, std::string_view text);

} // namespace corvath
