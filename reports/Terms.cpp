/*
 * Keeps terms in three tables tied together by the term number: the term itself, its dated years
 * and its probabilities. The record sets at the top map the columns, and the functions below
 * create, copy, compare and delete through them. Work that spans several tables runs inside
 * InTransaction, so a throw leaves no half-written term. Probabilities stored under the number -1
 * are the defaults that a new term receives. The calendar functions at the end put dates of
 * different years on one 365-day scale, so that days can be counted from a season start.
 */
#include "reports/Terms.h"

#include "db/Filters.h"
#include "db/StationSets.h"
#include "platform/FieldText.h"

#include <algorithm>
#include <type_traits>

// ---- record sets ----

CTermsSet::CTermsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange; a column added there needs this count
    // raised too.
    m_nFields = 8;
    m_nDefaultType = dynaset;
}

CTermsSet::~CTermsSet() = default;

// Runs for reading and for writing alike, so each member stays tied to one column in both
// directions.
void CTermsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[TermID]", m_TermID);
    RFX_Text(pFX, "[Name]", m_Name);
    RFX_Date(pFX, "[StartDate]", m_StartDate);
    // The length is passed because the default limit of RFX_Text is far shorter than a term's
    // comment may be.
    RFX_Text(pFX, "[Comment]", m_Comment, 6400);
    RFX_Double(pFX, "[Coeff1]", m_Coeff1);
    RFX_Double(pFX, "[Coeff2]", m_Coeff2);
    RFX_Double(pFX, "[Coeff3]", m_Coeff3);
}

CTermDatesSet::CTermDatesSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

CTermDatesSet::~CTermDatesSet() = default;

void CTermDatesSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[TermID]", m_TermID);
    RFX_Long(pFX, "[Year]", m_Year);
    RFX_Date(pFX, "[Date]", m_Date);
    RFX_Text(pFX, "[Comment]", m_Comment);
}

CTermPercentilesSet::CTermPercentilesSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 2;
    m_nDefaultType = dynaset;
}

CTermPercentilesSet::~CTermPercentilesSet() = default;

void CTermPercentilesSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Double(pFX, "[Percentile]", m_Percentile);
    RFX_Long(pFX, "[TermID]", m_TermID);
}

namespace reports
{

namespace
{

// The same text serves as a record set's filter and after WHERE in plain SQL, so it carries no
// keyword of its own.
std::string IdFilter(long termId)
{
    return "[TermID] = " + std::to_string(termId);
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to cut from and comes back empty.
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Commits on success, rolls back when the work threw (unless a transaction was already open).
template <typename Work> auto InTransaction(CDatabase& db, Work work)
{
    CTransactionScope transaction(db);
    // A void result cannot be held in a variable while the commit runs, hence the two branches.
    if constexpr (std::is_void_v<decltype(work())>)
    {
        work();
        transaction.Commit();
    }
    else
    {
        auto result = work();
        transaction.Commit();
        return result;
    }
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// 29 February becomes the 28th in a common year, where the date would otherwise not exist.
COleDateTime DayInYear(int year, int month, int day)
{
    if (month == 2 && day == 29 && !IsLeap(year))
        day = 28;
    return COleDateTime(year, month, day, 0, 0, 0);
}

} // namespace

// A row takes dates of its own year and of the next, for seasons that cross the new year: row 2008
// accepts 2008 and 2009. As the date is never before the row, checking the row against the first
// year and the date against the last bounds both; a row of the last year accepts that year alone.
bool TermDateFitsRow(int rowYear, int dateYear)
{
    return dateYear >= rowYear && dateYear <= rowYear + 1 && rowYear >= kTermFirstYear &&
           dateYear <= kTermLastYear;
}

// Finds the lowest gap by walking the sorted numbers beside a counter. With 1, 2 and 4 stored, i
// starts at 2, passes 2, becomes 3 and stops before 4, so 3 is returned. Without a gap the result
// is one above the last number. The order is essential, since the loop stops at the first number
// greater than i.
long NextFreeTermId(CDatabase& db)
{
    CTermsSet set(&db);
    set.m_strSort = "[TermID]";
    set.Open();
    if (set.IsEOF() || set.m_TermID > 1)
        return 1;
    long i = 2;
    set.MoveNext();
    while (!set.IsEOF() && i >= set.m_TermID)
    {
        set.MoveNext();
        ++i;
    }
    return i;
}

// Rows left behind under a freed number would otherwise turn up in the new term. The number is not
// reserved, so the caller has to add the term within the same transaction.
long NewTermId(CDatabase& db)
{
    const long id = NextFreeTermId(db);
    db.ExecuteSQL("DELETE FROM [cvrTermDates] WHERE " + IdFilter(id));
    DeleteTermProbabilities(db, id);
    return id;
}

COleDateTime NewTermSeasonStart()
{
    return COleDateTime(1985, 1, 1, 0, 0, 0);
}

long CreateTerm(CDatabase& db, const std::string& key, const COleDateTime& seasonStart,
                const std::string& comment, bool defaultProbabilities)
{
    return InTransaction(db,
                         [&]
                         {
                             const long id = NewTermId(db);
                             CTermsSet set(&db);
                             set.Open();
                             set.AddNew();
                             set.m_SIG_Station = key;
                             set.m_TermID = id;
                             set.m_Name.clear();
                             // Clearing the null flag explicitly has an empty name stored as empty
                             // text instead of Null; the comment below is treated likewise.
                             set.SetFieldNull(&set.m_Name, false);
                             set.m_StartDate = seasonStart;
                             set.m_Comment = comment;
                             set.SetFieldNull(&set.m_Comment, false);
                             set.Update();
                             if (defaultProbabilities)
                                 EnsureTermProbabilities(db, id);
                             return id;
                         });
}

void DeleteTermProbabilities(CDatabase& db, long termId)
{
    db.ExecuteSQL("DELETE FROM [cvrTermPercentiles] WHERE " + IdFilter(termId));
}

std::vector<double> LoadTermProbabilities(CDatabase& db, long termId)
{
    std::vector<double> values;
    CTermPercentilesSet set(&db);
    set.m_strFilter = IdFilter(termId);
    set.m_strSort = "[Percentile]";
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        values.push_back(set.m_Percentile);
    return values;
}

// Replaces the whole set: the old rows go first, then the values are added in the order given. The
// comparison is exact and counts duplicates. An empty list removes whatever the term had.
void SaveTermProbabilities(CDatabase& db, long termId, const std::vector<double>& values)
{
    // The same probabilities stored already (the report reads them in ascending order whatever
    // their order in the table): nothing is written.
    std::vector<double> wanted = values;
    std::sort(wanted.begin(), wanted.end());
    if (LoadTermProbabilities(db, termId) == wanted)
        return;
    InTransaction(db,
                  [&]
                  {
                      DeleteTermProbabilities(db, termId);
                      CTermPercentilesSet set(&db);
                      set.Open();
                      for (double value : values)
                      {
                          set.AddNew();
                          set.m_TermID = termId;
                          set.m_Percentile = value;
                          set.Update();
                      }
                  });
}

// Fills in the defaults only for a term without any probabilities, so a user's own set stays. When
// no defaults are stored, nothing is written.
void EnsureTermProbabilities(CDatabase& db, long termId)
{
    std::string count;
    if (db.QueryScalar("SELECT COUNT(*) FROM [cvrTermPercentiles] WHERE " + IdFilter(termId),
                       count) &&
        count != "0")
        return;
    // The inner block closes this record set before the same table is written to.
    std::vector<double> defaults;
    {
        CTermPercentilesSet set(&db);
        set.m_strFilter = "[TermID] = -1";
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            defaults.push_back(set.m_Percentile);
    }
    if (!defaults.empty())
        SaveTermProbabilities(db, termId, defaults);
}

void CopyTermProbabilities(CDatabase& db, long sourceId, long targetId)
{
    std::vector<double> values;
    {
        CTermPercentilesSet set(&db);
        set.m_strFilter = IdFilter(sourceId);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            values.push_back(set.m_Percentile);
    }
    SaveTermProbabilities(db, targetId, values);
}

// Returns the new number, or 0 when the term does not exist; 0 cannot be mistaken for a term, as
// numbers are handed out from 1. The existence check precedes NewTermId, which already deletes
// rows. The three coefficients are not carried over to the copy.
long CopyTerm(CDatabase& db, long termId)
{
    return InTransaction(
        db,
        [&]() -> long
        {
            CTermsSet source(&db);
            source.m_strFilter = IdFilter(termId);
            source.Open();
            if (source.IsEOF())
                return 0;
            const long id = NewTermId(db);
            CTermsSet target(&db);
            target.Open();
            target.AddNew();
            target.m_SIG_Station = source.m_SIG_Station;
            target.m_Name = source.m_Name;
            target.SetFieldNull(&target.m_Name, source.IsFieldNull(&source.m_Name));
            target.m_StartDate = source.m_StartDate;
            target.m_Comment = source.m_Comment;
            target.SetFieldNull(&target.m_Comment, source.IsFieldNull(&source.m_Comment));
            target.m_TermID = id;
            target.Update();

            CTermDatesSet dates(&db);
            dates.m_strFilter = IdFilter(termId);
            dates.m_strSort = "[Year]";
            dates.Open();
            struct Row
            {
                long year;
                COleDateTime date;
                std::string comment;
            };
            // The rows are collected before any is added, so the reading loop cannot run into the
            // copies going into the same table.
            std::vector<Row> rows;
            for (; !dates.IsEOF(); dates.MoveNext())
                rows.push_back({dates.m_Year, dates.m_Date, dates.m_Comment});
            CTermDatesSet copies(&db);
            copies.Open();
            for (const Row& row : rows)
            {
                copies.AddNew();
                copies.m_TermID = id;
                copies.m_Year = row.year;
                copies.m_Date = row.date;
                // A year without an event has a Null date, and the copy needs the flag set to keep
                // it that way.
                if (row.date.GetStatus() == COleDateTime::null)
                    copies.SetFieldNull(&copies.m_Date);
                copies.m_Comment = row.comment;
                copies.SetFieldNull(&copies.m_Comment, false);
                copies.Update();
            }
            CopyTermProbabilities(db, termId, id);
            return id;
        });
}

void DeleteTerm(CDatabase& db, long termId)
{
    InTransaction(db,
                  [&]
                  {
                      // Dependent rows go before the term they belong to.
                      DeleteTermProbabilities(db, termId);
                      db.ExecuteSQL("DELETE FROM [cvrTermDates] WHERE " + IdFilter(termId));
                      db.ExecuteSQL("DELETE FROM [cvrTerm] WHERE " + IdFilter(termId));
                  });
}

// Deletes a term only if it still looks as CreateTerm left it: blank name and comment, the season
// start passed in, no coefficients, no dates and exactly the default probabilities. Returns true
// only when it was deleted; any doubt, including a failed count, keeps the term.
bool DiscardUntouchedNewTerm(CDatabase& db, long termId, const COleDateTime& seasonStart)
{
    return InTransaction(
        db,
        [&]() -> bool
        {
            CTermsSet set(&db);
            set.m_strFilter = IdFilter(termId);
            set.Open();
            if (set.IsEOF())
                return false;
            const bool untouched =
                Trimmed(set.m_Name).empty() && Trimmed(set.m_Comment).empty() &&
                set.m_StartDate.GetStatus() == COleDateTime::valid &&
                set.m_StartDate == seasonStart && set.IsFieldNull(&set.m_Coeff1) &&
                set.IsFieldNull(&set.m_Coeff2) && set.IsFieldNull(&set.m_Coeff3);
            // A second row under the same number also keeps the term, because DeleteTerm would
            // remove both.
            set.MoveNext();
            const bool one = set.IsEOF();
            set.Close();
            if (!untouched || !one)
                return false;
            std::string dates;
            if (!db.QueryScalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE " + IdFilter(termId),
                                dates) ||
                dates != "0")
                return false;
            // Both lists are loaded in ascending order, so the order of the rows in the table does
            // not matter.
            if (LoadTermProbabilities(db, termId) != LoadTermProbabilities(db, -1))
                return false;
            DeleteTerm(db, termId);
            return true;
        });
}

// Gives the position of the first control byte other than a line feed, counted from the start of
// the whole comment, or npos. For "ab", a line feed, "c" and a byte 1, the first search stops at
// 2, the next starts at 3 and finds offset 1, giving 4.
std::size_t TermCommentControlByte(std::string_view comment)
{
    for (std::size_t from = 0; from < comment.size();)
    {
        const std::size_t at = fieldtext::ControlByte(comment.substr(from));
        if (at == std::string_view::npos)
            return std::string_view::npos;
        if (comment[from + at] != '\n')
            return from + at;
        from += at + 1;
    }
    return std::string_view::npos;
}

// Strips the time of day, and falls back to the start of a new term when the stored date is not
// valid.
COleDateTime SeasonStartDate(const COleDateTime& stored)
{
    if (!stored.IsValid())
        return COleDateTime(1985, 1, 1, 0, 0, 0);
    return DayInYear(stored.GetYear(), stored.GetMonth(), stored.GetDay());
}

namespace
{
// A common year followed by another: every date of the terms' calendar, and the 364 days after
// it, exist there without a 29 February.
constexpr int kTermCalendarYear = 2001;
} // namespace

// Numbers the days from 1 to 365 whatever the year, with 29 February sharing day 59 with the 28th,
// so 1 March is day 60 in leap years too. 0 means no valid date.
int TermCalendarDay(const COleDateTime& date)
{
    if (!date.IsValid())
        return 0;
    const int day = date.GetMonth() == 2 && date.GetDay() == 29 ? 28 : date.GetDay();
    return COleDateTime(kTermCalendarYear, date.GetMonth(), day, 0, 0, 0).GetDayOfYear();
}

int SeasonStartDayOfYear(const COleDateTime& seasonStart)
{
    return TermCalendarDay(seasonStart);
}

// Days from the season start to the event, 0 to 364, by calendar day alone; the years are ignored.
// A start on 1 October is day 274 and an event on 15 January day 15, so -259 wraps to 106. 0
// stands both for an event on the start day and for an invalid date.
int TermWaitingDay(const COleDateTime& seasonStart, const COleDateTime& event)
{
    if (!seasonStart.IsValid() || !event.IsValid())
        return 0;
    const int days = TermCalendarDay(event) - SeasonStartDayOfYear(seasonStart);
    return days < 0 ? days + 365 : days;
}

// The reverse of TermWaitingDay: start day 274 and 106 days give 1 January 2001 plus 379 days,
// which is 15 January 2002. Only month and day carry meaning in the result. An invalid start
// counts from 1 January.
COleDateTime TermDayDate(const COleDateTime& seasonStart, int days)
{
    const int start = seasonStart.IsValid() ? SeasonStartDayOfYear(seasonStart) : 1;
    // One is taken off because day 1 is 1 January itself.
    return COleDateTime(kTermCalendarYear, 1, 1, 0, 0, 0) +
           COleDateTimeSpan(static_cast<double>(start - 1 + days));
}

// A key that IsSigEntry accepts is shown by itself, other keys as number and station name. With
// the database closed or the station not found, the name part stays empty and the dash remains.
std::string TermStationText(CDatabase& db, const std::string& key)
{
    const std::string id = Trimmed(key);
    if (filters::IsSigEntry(id))
        return id;
    std::string name;
    if (db.IsOpen())
    {
        CSIGStationSet stations(&db);
        stations.m_strFilter = "[StationID] = " + SqlQuote(id);
        stations.Open();
        if (!stations.IsEOF())
            name = Trimmed(stations.m_Name);
    }
    return id + " - " + name;
}

} // namespace reports
