// What the term dates dialog does with a term: its rows of years with the event day as typed
// ("month/day", month first whatever the locale) and a comment, the rebuilding of the rows for
// a range of years, the checks, the save and the fit of the Weibull model ("Save && Run").
#pragma once

#include "db/OleDateTime.h"

#include <string>
#include <vector>

class CDatabase;

namespace reports
{

struct TermDateRow
{
    int year = 0;
    std::string day; // "mm/dd", empty for a year without the event
    std::string comment;
};

struct TermEdit
{
    std::string name;
    std::string comment;
    int startMonth = 1;
    int startDay = 1;
};

// "m/d" read month first; the day must exist in that month of a leap year.
bool ParseMonthDay(const std::string& text, int& month, int& day);
// "%m/%d" of a date; empty for one that is not valid.
std::string MonthDayText(const COleDateTime& date);

// The term's rows in year order and what the dialog shows of the term.
std::vector<TermDateRow> LoadTermDateRows(CDatabase& db, long termId);
bool LoadTermEdit(CDatabase& db, long termId, TermEdit& edit, std::string& key);

// One row per year from start to end: what was entered for a year that remains (the last row
// of a year when there are several) is kept. The rows unchanged when end < start - 1; empty
// when end = start - 1.
std::vector<TermDateRow> ApplyTermYears(const std::vector<TermDateRow>& rows, int startYear,
                                        int endYear);

// The first row whose day does not read as a date of its year, as a message; empty when all
// rows read.
std::string CheckTermDateRows(const std::vector<TermDateRow>& rows);

// Writes the term's name, comment and season start and replaces its dates with the rows (date
// comments cut to 150 characters). Check the rows first.
void SaveTermEdit(CDatabase& db, long termId, const TermEdit& edit,
                  const std::vector<TermDateRow>& rows);

// Fits the model to the term's dated years and stores shape, scale and R-squared in the term.
// An empty text on success, else the message.
std::string RunTermFit(CDatabase& db, long termId);

// Where the seasons of an event report begin: the start month and day of its annual window, in
// every year. Seasons of years before firstYear were not searched from their start (a window
// across the new year begins the first year with January), so their events are left out; 0 takes
// every season.
struct EventSeasons
{
    int startMonth = 1;
    int startDay = 1; // 29 February begins a season on the 28th in a year without it
    int firstYear = 0;
};

// Events of an event locator report as term dates. The report's event lines begin with the
// first day of the window as "mm/dd/yyyy" (month first whatever the locale); other lines are
// skipped. A year's season runs from its start day up to the next year's start day, so with a
// window across the new year a season's January and February fall in the next calendar year.
// The first event of each season is written, as the date it fell on, into the term's row of the
// season's year (added when the term has none) with the comment "Added from Event Locator". The
// number of seasons written, or -1 when the file cannot be read.
long ImportEventDates(CDatabase& db, long termId, const std::string& reportPath,
                      const EventSeasons& seasons);
// The same with the seasons beginning on the term's own season start day, every season taken.
long ImportEventDates(CDatabase& db, long termId, const std::string& reportPath);
// A term made for an event report: the key, the season start from the working set's window
// (its start year, month and day), the comment "Event Locator created Term" and an empty row
// for every year of the working set. Returns the id.
long CreateEventTerm(CDatabase& db, const std::string& key, int startYear, int startMonth,
                     int startDay, int firstYear, int lastYear);

// A key probability as the list shows it ("0.25").
std::string FormatProbability(double value);
// The key probabilities typed in a list, checked row by row: the first problem as a message
// ("Error! Row %d cannot be blank!", "... is not a number!", "... cannot be less than 0.00!",
// "... cannot be greater than 1.00!"), or an empty text with the values.
std::string CheckTermProbabilities(const std::vector<std::string>& cells,
                                   std::vector<double>& values);

} // namespace reports
