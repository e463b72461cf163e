// The one rule by which every import reader takes a number out of a field of a file, and the
// control bytes that no stored text may hold.
//
// A field is a number only when all its text is one, blanks (spaces and tabs) around it aside.
// Anything else is not a number and never read as one: no leading digits taken from "12abc" or
// "5 acres", no 0 for "nan" or "N/A", no 16 for "0x10", no 2 for "2<NUL>8". The reader decides
// what a field that is not a number does to its record (most refuse the record with a log line)
// and which texts of its format mean "missing"; both come before or after the rule, never inside
// it. Numbers are read in the C locale, whatever the user's.
#pragma once

#include <cfloat>
#include <cstddef>
#include <string>
#include <string_view>

namespace fieldtext
{

enum class Read
{
    Number,     // the whole text is a number, blanks around it aside
    Blank,      // nothing, or nothing but blanks
    NotANumber, // anything else
    TooLarge,   // a number, but beyond what its column holds
};

// A whole number: an optional sign and digits ("7", "+7", "-12", "007"). A decimal point is not
// part of a whole number. TooLarge beyond a 32-bit integer.
Read Whole(std::string_view text, long& value);

// A decimal number: an optional sign, digits with at most one decimal point and at least one
// digit ("5", "5.", ".5", "-0.25"), and, only where the format writes them (`exponent`), an
// exponent ("2.5e3", "1E-04"). TooLarge when its magnitude is above `limit`; a number too small
// for a double reads as 0.
Read Decimal(std::string_view text, double& value, bool exponent = false, double limit = DBL_MAX);

// The whole part of a decimal number (the decimals are dropped: "14.61" gives 14), for the
// integer columns of delimited files that may carry decimals. TooLarge beyond a 32-bit integer.
Read WholePart(std::string_view text, long& value, bool exponent = false);

// The number the text is by Whole or Decimal, or `otherwise` when it is blank, no number or too
// large: for a stored setting whose default stands in for a value that is no number, and for a
// text that was checked by the rule before. Never the number at the front of a text.
long WholeOr(std::string_view text, long otherwise);
double DecimalOr(std::string_view text, double otherwise, bool exponent = false);

// True when the text is one or more digits and nothing else (no blank, no sign): the parts of a
// date or time written digit by digit.
bool Digits(std::string_view text);

// A day of the year typed month first, "M/D" or "MM/DD", blanks around it allowed: false for any
// other text ("13/45", "3/9/2020", "3-9", "3/ 9", "003/09", "abc", "") and for a day its month
// never has (29 February is a day of February). Every grid and field that takes a month and day
// reads it by this rule.
bool MonthDay(std::string_view text, int& month, int& day);

// A calendar date typed month first, "M/D/YYYY" or "MM/DD/YYYY" with a four-digit year from 1000
// to 9999, blanks around it allowed: false for any other text ("13/45/1994", "2/30/1995",
// "3/9/20", "2020-03-09", "3/9/2020 14:00", "abc", "") and for a day its month does not have in
// that year (29 February only in leap years). Every date typed into a dialog, a text box or a
// grid cell is read by this rule, and every dialog writes its dates as "MM/DD/YYYY" (DateText).
bool Date(std::string_view text, int& year, int& month, int& day);
// A date as the dialogs write it and Date reads it back: "MM/DD/YYYY".
std::string DateText(int year, int month, int day);

// The position of the first control byte of the text (0x00-0x1F but the tab, and 0x7F), or
// std::string_view::npos when it has none.
std::size_t ControlByte(std::string_view text);

// The same for a key or a name (a station id, a fire number, a term's or a unit's name): there
// the tab is a control byte like the others, since a key that holds one is no key a window shows
// or a user types. A tab that separates the fields of a delimited line is no part of a field.
// Beyond ASCII, in a UTF-8 text, the position of the first character that no key shows either:
// a C1 control (U+0080-U+009F, as the single-byte reading of a file gives for the bytes its code
// page leaves unassigned), the line and paragraph separators (U+2028, U+2029) and the invisible
// format characters (the byte-order mark U+FEFF, the zero-width space and joiners, the direction
// marks, embeddings and isolates, the word joiner, the soft hyphen ...). Two ids that differ only
// by one of them would show alike.
std::size_t KeyControlByte(std::string_view text);

// The character at `at` (a position KeyControlByte gave) as a log line or a message names it:
// a control byte by ControlByteName ("TAB", "0x01"), a character beyond ASCII by its code point
// ("U+0081", "U+200B").
std::string KeyControlName(std::string_view text, std::size_t at);

// A control byte as a log line names it: "NUL", "0x01" ... "0x1F" (the tab "TAB"), "0x7F".
std::string ControlByteName(unsigned char byte);

// The text for a log line, each control byte shown by its name in angle brackets ("45<NUL>21"),
// and each invisible character of a UTF-8 text by its code point ("04542<U+0081>").
std::string Shown(std::string_view text);

} // namespace fieldtext
