// Term files (".trm"): one term with its season start, Weibull coefficients and yearly dates,
// exchanged with the WENDO tool. One quoted field per line:
//
//     "Term","","Version 6.00"        header (the first 24 characters, any case)
//     "<name>"                        "Term" when the name is empty
//     "<comment line>" ...            one line per comment line; "" for an empty comment
//     ""                              ends the comment
//     "<month>","<day>"               season start
//     "<shape>"
//     "<scale>"
//     "<m>/<d>/<yyyy>","<comment>"    one line per dated year (the comment part only when
//                                     there is a comment)
//     "<m>/<d>/<yyyy>","<comment>","<row year>"
//                                     a date filed under the year before its own (a season
//                                     across the new year); readers that take two fields
//                                     see the date and its comment
//
// Double quotes inside a field are doubled and a quoted date comment may hold commas and
// apostrophes; an empty comment line is written as a single blank. Shape and scale are written
// with all their digits; a term without a fit is written with 0 and 0 and read back without
// one, and any other shape or scale must be a finite number above 0. Years without an event are
// not written. Dates are always month/day/year, each the event's own date; a date read without a
// row year goes to the row of its own year. A file is read whole before anything is stored:
// a file that is not complete up to the scale line, or that has a line that does not read, adds
// nothing. A line does not read when a number in it is not all a number, when a shape or scale
// lies outside a model, when a date is no calendar date of the years 1900 to 3000, or when a
// name, comment or date comment holds a control byte or more than its column holds (40, 6400
// and 150 characters), and when a date is the second of its row's year (a term holds one date a
// year).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CDatabase;

namespace reports
{

struct TermFileDate
{
    int year = 0; // of the date itself
    int month = 0;
    int day = 0;
    std::string comment;
    int rowYear = 0; // the year of the row it stands in, when that is not the date's own
    int RowYear() const { return rowYear != 0 ? rowYear : year; }
};

struct TermFileData
{
    std::string name;
    std::string comment; // lines separated by line feeds
    int startMonth = 1;
    int startDay = 1;
    double shape = 0.0;
    double scale = 0.0;
    std::vector<TermFileDate> dates;
};

inline constexpr const char* kTermFileHeader = "\"Term\",\"\",\"Version 6.00\"";

std::string FormatTermFile(const TermFileData& data);
// False with the reason when the text is not a complete term file.
bool ParseTermFile(const std::string& text, TermFileData& data, std::string& error);

// A term of the database as a file's data: its dated years in the order year, date.
bool LoadTermFileData(CDatabase& db, long termId, TermFileData& data);
// Stores a term read from a file for the key: a new term (season start in 2009, or in 2008
// for 29 February), its dates and the default key probabilities. Returns the new id.
long StoreTermFileData(CDatabase& db, const TermFileData& data, const std::string& key);

// Writes a term to a file; the number of date lines written, or -1 with the message.
long ExportTermFile(CDatabase& db, long termId, const std::filesystem::path& path,
                    std::string& error);
// Reads a term file and stores it for the key; the new id, or 0 with the message.
long ImportTermFile(CDatabase& db, const std::filesystem::path& path, const std::string& key,
                    std::string& error);

} // namespace reports
