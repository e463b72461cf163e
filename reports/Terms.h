// Terms: season-ending (or starting) events of a station or SIG. A term has a name, a season
// start day, a comment, one event date per year (cvrTermDates), the Weibull model fitted to the
// waiting times from the season start to the events (shape, scale and R-squared in Coeff1..3)
// and key probabilities (cvrTermPercentiles) for which the term report names the day the model
// reaches them. Rows of cvrTermPercentiles with TermID -1 are the defaults new terms receive.
#pragma once

#include "db/Recordset.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// cvrTerm: one row per term.
class CTermsSet : public CRecordset
{
public:
    explicit CTermsSet(CDatabase* pDatabase);
    ~CTermsSet() override;

    std::string m_SIG_Station; // a station id (six characters or fewer) or "SIG - " and a name
    long m_TermID = 0;
    std::string m_Name;
    COleDateTime m_StartDate; // its month and day are the season start day
    std::string m_Comment;
    double m_Coeff1 = 0.0; // Weibull shape
    double m_Coeff2 = 0.0; // Weibull scale (per day)
    double m_Coeff3 = 0.0; // R-squared of the fit

    std::string GetDefaultSQL() override { return "[cvrTerm]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrTermDates: one row per term and year; a null Date is a year without the event.
class CTermDatesSet : public CRecordset
{
public:
    explicit CTermDatesSet(CDatabase* pDatabase);
    ~CTermDatesSet() override;

    long m_TermID = 0;
    long m_Year = 1900;
    COleDateTime m_Date;
    std::string m_Comment;

    std::string GetDefaultSQL() override { return "[cvrTermDates]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrTermPercentiles: the key probabilities (0..1) of a term, or the defaults (TermID -1).
class CTermPercentilesSet : public CRecordset
{
public:
    explicit CTermPercentilesSet(CDatabase* pDatabase);
    ~CTermPercentilesSet() override;

    double m_Percentile = 0.0;
    long m_TermID = -1;

    std::string GetDefaultSQL() override { return "[cvrTermPercentiles]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

namespace reports
{

inline constexpr int kTermCommentWidth = 150; // a date comment as stored
inline constexpr int kTermNameWidth = 40;
inline constexpr int kTermCommentLength = 6400; // a term's comment as its column is bound

// The first control byte of a term's comment that the comment cannot hold, or npos: a comment
// runs over lines (a term file writes each line of it as a line of its own, and the dialog's
// comment box takes line breaks), so a line feed is part of it; every other control byte (a
// carriage return, a NUL ...) is not.
std::size_t TermCommentControlByte(std::string_view comment);
// The years a term date may lie in (those of the term dates dialog).
inline constexpr int kTermFirstYear = 1900;
inline constexpr int kTermLastYear = 3000;

// Whether a term date of the year dateYear may stand in the row of rowYear: a row holds the date
// of its own year, or of the next year when its season runs across the new year (the event
// locator files a season's January event under the year the season began); both within the
// years a term date may lie in.
bool TermDateFitsRow(int rowYear, int dateYear);

// The lowest free positive term id ({1, 2, 3} gives 4, {1, 3} gives 2, {2, 3} gives 1).
long NextFreeTermId(CDatabase& db);
// The id of a term about to be added (NextFreeTermId), freed of dates and key probabilities that
// a term of the same id left behind, so that the new term starts with none of them.
long NewTermId(CDatabase& db);

// The season start of a term that New makes (an empty term): 1 January, in 1985.
COleDateTime NewTermSeasonStart();

// Adds a term with the key, an empty name and comment and the season start, under a new id
// (NextFreeTermId); its coefficients stay null. With defaultProbabilities the term receives the
// default key probabilities. Returns the id.
long CreateTerm(CDatabase& db, const std::string& key, const COleDateTime& seasonStart,
                const std::string& comment = std::string(), bool defaultProbabilities = true);

void DeleteTermProbabilities(CDatabase& db, long termId);
// Gives a term without key probabilities of its own a copy of the defaults, in table order.
void EnsureTermProbabilities(CDatabase& db, long termId);
// Replaces the target's key probabilities with copies of the source's.
void CopyTermProbabilities(CDatabase& db, long sourceId, long targetId);
// A copy of a term (name, key, season start, comment, dates and key probabilities) under a new
// id, with null coefficients. Returns the new id, or 0 when the source does not exist.
long CopyTerm(CDatabase& db, long termId);
// Deletes a term with its dates and key probabilities (the defaults stay).
void DeleteTerm(CDatabase& db, long termId);
// Takes back a term that New made and its dialog left unsaved: deletes it (DeleteTerm) only
// while it is still as New made it (the one row of its id, no name, no comment, the season start
// New gave it, never fitted, no dates, the default key probabilities). True when it was deleted;
// a term that anything has written to since stays.
bool DiscardUntouchedNewTerm(CDatabase& db, long termId, const COleDateTime& seasonStart);

// The key probabilities of a term in ascending order (the defaults with termId -1).
std::vector<double> LoadTermProbabilities(CDatabase& db, long termId);
// Replaces the key probabilities of a term (or the defaults, -1) with the values in order; when
// the term holds the same values already, in whatever order, nothing is written.
void SaveTermProbabilities(CDatabase& db, long termId, const std::vector<double>& values);

// The season start day of a term as a valid date: the stored month and day in the stored year,
// 29 February moved to the 28th in a year that has none. An invalid or null value gives
// 1 January 1985.
COleDateTime SeasonStartDate(const COleDateTime& stored);

// Terms count their days on the calendar of a common year, whatever year a date lies in:
// 1 January is day 1 and 31 December day 365, and 29 February is 28 February's day (as every
// seasonal count of the program takes it). The same month and day thus always give the same
// day, in leap years and in others. 0 for a date that is not valid.
int TermCalendarDay(const COleDateTime& date);

// The day of a season start on that calendar (TermCalendarDay). The year a term stores with its
// season start is not shown anywhere (1985 for new terms, 2009 for imported ones, the working
// set's first year for a term of the event locator), so it never moves the season start.
int SeasonStartDayOfYear(const COleDateTime& seasonStart);

// The waiting day of an event: its day on the terms' calendar minus that of the season start,
// plus 365 when that is negative. The season start itself is day 0 in every year and the day
// before it day 364; a season start of 1 October gives an event on 15 January the day 106, and
// an event on 15 March the day 165, in a leap year as in any other (29 February shares 28
// February's day). 0 to 364; 0 when either date is not valid. The fit, the report's "#Days",
// the key probabilities, the graph and the coefficients stored in terms and term files all
// count the days this way: F(w) of the fitted model is the probability that the event has
// happened within w days of the season start.
int TermWaitingDay(const COleDateTime& seasonStart, const COleDateTime& event);

// The calendar date (month and day, in a common year) of waiting day `days` of a season: the
// inverse of TermWaitingDay, used wherever a waiting day is shown as a date (the key
// probabilities, the graph's axis and its pointer readout).
COleDateTime TermDayDate(const COleDateTime& seasonStart, int days);

// The key of a station or SIG as shown: a station (six characters or fewer) as "id - name",
// a SIG key alone; blanks trimmed.
std::string TermStationText(CDatabase& db, const std::string& key);

} // namespace reports
