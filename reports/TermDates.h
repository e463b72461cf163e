// What the term dates dialog does with a term: its rows of years with the event date as typed
// (month first whatever the locale) and a comment, the rebuilding of the rows for a range of
// years, the checks, the save and the fit of the Weibull model ("Save && Run").
//
// A row's date lies in the row's year, or in the next year for a season that runs across the new
// year (the event locator files a season's January event under the year the season began). The
// dialog shows the first as "mm/dd" and the second with its year, "mm/dd/yyyy", and keeps each
// date as it is: a Save without a change writes nothing.
#pragma once

#include "db/OleDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

namespace reports
{

struct TermDateRow
{
    int year = 0;
    std::string day; // "mm/dd", or "mm/dd/yyyy" in the next year; empty without the event
    std::string comment;
    std::int64_t stored = 0; // the stored row shown (its row id); 0 for a row not stored
};

struct TermEdit
{
    std::string name;
    std::string comment;
    int startMonth = 1;
    int startDay = 1;
};

// "%m/%d" of a date; empty for one that is not valid.
std::string MonthDayText(const COleDateTime& date);
// A row's date as the dialog shows it: "%m/%d" in the row's year, "%m/%d/%Y" in another year;
// empty for a date that is not valid.
std::string TermDayText(const COleDateTime& date, int rowYear);
// A row's day text as a date: "m/d" in the row's year, or "m/d/yyyy" in the row's year or the
// next (TermDateFitsRow). False when it reads as no such date.
bool ParseTermDay(const std::string& text, int rowYear, COleDateTime& date);

// The term's rows in year order and what the dialog shows of the term.
std::vector<TermDateRow> LoadTermDateRows(CDatabase& db, long termId);
bool LoadTermEdit(CDatabase& db, long termId, TermEdit& edit, std::string& key);

// One row per year from start to end: the row of a year that remains is kept as it is (the last
// row of a year when there are several). The rows unchanged when end < start - 1; empty when
// end = start - 1. `dropped`, when given, receives the rows left out that hold a day or a
// comment.
std::vector<TermDateRow> ApplyTermYears(const std::vector<TermDateRow>& rows, int startYear,
                                        int endYear, std::vector<TermDateRow>* dropped = nullptr);

// The first row whose day does not read as a date of its year (or the next), or whose comment is
// longer than its column, as a message; empty when all rows can be stored.
std::string CheckTermDateRows(const std::vector<TermDateRow>& rows);
// The first of the term's own texts that cannot be stored (a name longer than 40 characters, a
// comment longer than its column), as a message; empty when both can.
std::string CheckTermEdit(const TermEdit& edit);

// What a dialog read of its term (at its opening, or when it read the term again), to which its
// save compares what it shows.
struct TermAsRead
{
    TermEdit edit;
    std::vector<TermDateRow> rows;
};

// Writes what changed, in one transaction: the term's name, comment and season start, and per
// row its year, date and comment; rows not stored yet are added. Without `read`, a value is
// written when it differs from the stored one and stored rows no longer shown are deleted. With
// `read`, a value is written only when it differs from what was read, onto the row as stored now
// (another window's change of another field or row stays); a stored row is deleted only when it
// was read and is no longer shown, and a row that was read, is shown unchanged and is no longer
// stored is not written again. Check the rows first. False, writing nothing, when the term is no
// longer stored.
bool SaveTermEdit(CDatabase& db, long termId, const TermEdit& edit,
                  const std::vector<TermDateRow>& rows, const TermAsRead* read = nullptr);

// The rows a dialog shows after it read its term's rows again (`stored`), having shown `shown`
// since it read `read`: a shown row keeps each field its user changed and takes the stored value
// of the others; a row deleted elsewhere goes unless its user changed it (it is then a new row);
// a row added here takes the stored row of its year that another window added (what was typed
// here winning over it); rows added elsewhere appear; rows removed here stay removed. In year
// order.
std::vector<TermDateRow> KeptTermRows(const std::vector<TermDateRow>& read,
                                      const std::vector<TermDateRow>& shown,
                                      const std::vector<TermDateRow>& stored);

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
