// What the readers of delimited files share about the shape of a line and of the date and time
// fields in it. A line holds no more fields than its layout names: one more would put every
// later value into the wrong column (a "1,234" in a comma file), so such a line is refused, while
// empty fields at its end (a line that ends with its delimiter) are no fields. And a date or a
// time is whole or refused, like a number (platform/FieldText.h): "07/01/2019abc", "07x02y2019",
// "1:00x" and "14 30" are none, never read by their leading digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace linefields
{

// The number of fields of a line split at `delimiter`, up to the last that holds more than
// blanks (spaces and tabs; a tab that is the delimiter divides).
std::size_t FieldsHeld(std::string_view line, char delimiter);
// The same for fields already split.
std::size_t FieldsHeld(const std::vector<std::string>& fields);
std::size_t FieldsHeld(const std::vector<std::string_view>& fields);

// The log's text for a line with more fields than its layout: "the line holds 13 fields, more
// than the 12 of its layout".
std::string MoreFieldsText(std::size_t held, std::size_t layout);

// A time of day, blanks around it aside: "H" or "HH" (the hour), "H:MM" or "HH:MM", "HHMM", and
// with `threeDigits` "HMM" ("930"). False for anything else; the hour and minute are not
// range-checked here.
bool ClockTime(std::string_view text, long& hour, long& minute, bool threeDigits = false);

// A date of digits only: "M/D/YYYY" with one or two digits for month and day and four for the
// year, and nothing else.
bool SlashedDate(std::string_view text, long& year, long& month, long& day);

// What may follow a date in a field that the date rule reads as a date with its time: nothing,
// or a blank or "T" and a time of day ("14:30", "14:30:05.5"), then blanks and a zone or
// half-day ("Z", "+00", "-08:00", "UTC", "AM", "PM"). Anything else ("abc", "14:30x") makes the
// field no date.
bool TimeSuffix(std::string_view rest);

} // namespace linefields
