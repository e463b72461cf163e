// What the readers of delimited files share about the shape of a line and of the date and time
// fields in it. Fields past those a layout names are not read where the format says so (the
// rest of the line is ignored): the reader counts such lines and tells them in one warning per
// file; a format that gives no such rule refuses the line, since a field more could put every
// later value into the wrong column (a "1,234" in a comma file). Empty fields at the end of a
// line (a line that ends with its delimiter) are no fields. And a date or a time is whole or
// refused, like a number (platform/FieldText.h): "07/01/2019abc", "07x02y2019", "1:00x" and
// "14 30" are none, never read by their leading digits.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CLineInput;

namespace linefields
{

// The number of fields of a line split at `delimiter`, every delimiter counted (empty fields
// too): "a,,b" holds 3, "" holds 1.
std::size_t FieldCount(std::string_view line, char delimiter);

// The log's text for the last line of a file that the file ends within (no line end after it)
// and that holds fewer fields than its layout: a file cut short, whose last number may be cut
// too ("-11" of "-119.268"): "the file ends within this line, which holds 4 of the 10 fields of
// its layout: a line cut short, not read".
std::string CutLineText(std::size_t held, std::size_t layout);

// The records of a delimited file in which a quoted field may hold a line break. A line that
// leaves a double quote open (every double quote toggles, as the readers of such files tell a
// quoted delimiter) goes on with the lines after it, joined by "\n", until one closes the
// quote: the record is then those lines, the line break kept in its field. A join is taken only
// when the quote closes within `maxRecord` bytes and the joined record holds no more fields than
// the file's lines do (the layout's, or the most that a line of the file held alone, whichever
// is more): a quote that nothing closes leaves its line a record of its own (Unclosed), and the
// lines read ahead are read again, each for itself, so that one stray quote costs no later
// record.
class QuotedRecords
{
public:
    // `fields` counts the fields of a record as its reader splits it (std::string::npos for a
    // line that begins no record, such as a comment).
    QuotedRecords(CLineInput& input, std::size_t maxRecord, std::size_t layoutFields,
                  std::function<std::size_t(const std::string&)> fields);

    // The next record; false at the end of the file or after a read error.
    bool Next(std::string& record);

    // The first and the last line (from 1) of the record Next gave last.
    long FirstLine() const { return m_first; }
    long LastLine() const { return m_last; }
    // The record's (first) line was longer than the reader reads (its first bytes are given).
    bool Overlong() const { return m_overlong; }
    // The whole length of the record's first line.
    std::size_t LineLength() const { return m_length; }
    // The record's last line had a line end (CLineInput::Ended).
    bool Ended() const { return m_ended; }
    // The record is a line whose open double quote no later line closed.
    bool Unclosed() const { return m_unclosed; }

private:
    struct Line
    {
        std::string text;
        long number = 0;
        std::size_t length = 0;
        bool overlong = false;
        bool ended = false;
    };
    bool Take(Line& line);

    CLineInput& m_input;
    std::size_t m_maxRecord;
    std::size_t m_width;
    std::function<std::size_t(const std::string&)> m_fields;
    std::deque<Line> m_ahead;
    long m_first = 0;
    long m_last = 0;
    std::size_t m_length = 0;
    bool m_overlong = false;
    bool m_ended = false;
    bool m_unclosed = false;
};

// Whether the double quotes of a text leave a quote open (an odd number of them).
bool QuoteOpen(std::string_view text);

// The fields of a line as the NASF and user-defined fire readers split it: every double quote
// toggles, and a comma between quotes becomes a semicolon (so it splits no comma-delimited
// field, and does split a semicolon-delimited one).
std::size_t QuotedFieldCount(std::string_view line, char delimiter);

// Commas between double quotes do not split a field: they become semicolons (a quote toggles).
void ProtectQuotedCommas(std::string& line);

// The number of fields of a line split at `delimiter`, up to the last that holds more than
// blanks (spaces and tabs; a tab that is the delimiter divides).
std::size_t FieldsHeld(std::string_view line, char delimiter);
// The same for fields already split.
std::size_t FieldsHeld(const std::vector<std::string>& fields);
std::size_t FieldsHeld(const std::vector<std::string_view>& fields);

// The log's text for a line with more fields than its layout: "the line holds 13 fields, more
// than the 12 of its layout".
std::string MoreFieldsText(std::size_t held, std::size_t layout);

// The lines of a file that hold more fields than its layout and are read without the fields
// past it: counted while the file is read, told in one warning when it ends.
class ExtraFields
{
public:
    // A record (its number among the file's records; 0 where records are the file's lines) at
    // line `line` of the file holds more fields than the layout.
    void Note(long record, long line);
    long Count() const { return m_count; }
    // "" when no line held more fields; else, for a layout of 25 fields, "364 records, the first
    // Record Number 3 (line 5), hold more fields than the 25 of the layout: the fields after the
    // first 25 were not read." (one record: "Record Number 3 (line 5) holds more fields ...";
    // where records are lines: "364 lines, the first line 3, hold ...", "Line 3 holds ...").
    std::string Warning(std::size_t layout) const;

private:
    long m_count = 0;
    long m_firstRecord = 0;
    long m_firstLine = 0;
};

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
