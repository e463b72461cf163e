/*
 * Carries a term's name, comment, season start and dates between the database and an editing
 * dialog, fills dates from an event report, and runs the fit. LoadTermEdit and LoadTermDateRows
 * give what is shown; ApplyTermYears, CheckTermDateRows and CheckTermEdit work in memory;
 * SaveTermEdit stores the result. A row's stored id ties it to its record throughout, with 0 for a
 * row not stored yet. SaveTermEdit and KeptTermRows can compare against the state that was read,
 * so changes made elsewhere survive. RunTermFit works on saved dates, which it reads from the
 * database itself.
 */
#include "reports/TermDates.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/TypedNames.h"
#include "db/ValueRules.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"

#include "reports/TermAnalysis.h"
#include "reports/Terms.h"
#include "reports/WeibullFit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include <sqlite3.h>

namespace reports
{

namespace
{

std::string TrimRight(std::string text)
{
    const auto last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return TrimRight(text.substr(first));
}

// Accepts only a text that is a number as a whole, apart from blanks around it. "12a" fails
// because reading stops before its end, yet `value` has then been set to 12, so callers must not
// use it after false.
bool ReadInt(const std::string& text, int& value)
{
    const std::string t = Trim(text);
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    return !t.empty() && result.ec == std::errc() && result.ptr == t.data() + t.size();
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1 to 12 has 0 days, so comparing a day with this length, as ParseTermDay and
// ImportEventDates do, refuses a bad month without a test of its own.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// What the dialog shows of a term row: texts without trailing blanks, the season start's month
// and day (1 January for none).
TermEdit ShownEdit(const CTermsSet& term)
{
    TermEdit edit;
    edit.name = TrimRight(term.m_Name);
    edit.comment = TrimRight(term.m_Comment);
    const COleDateTime start = SeasonStartDate(term.m_StartDate);
    edit.startMonth = start.GetMonth();
    edit.startDay = start.GetDay();
    // A stored 29 February is shown as day 29, whichever day SeasonStartDate gave for it.
    if (term.m_StartDate.IsValid() && term.m_StartDate.GetMonth() == 2 &&
        term.m_StartDate.GetDay() == 29)
        edit.startDay = 29;
    return edit;
}

// A text as it is compared with its stored value: without carriage returns or trailing blanks.
std::string Compared(const std::string& text)
{
    // Line ends with and without a carriage return compare as equal, so they alone do not count as
    // a change.
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return TrimRight(out);
}

bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

} // namespace

std::string MonthDayText(const COleDateTime& date)
{
    if (!date.IsValid())
        return std::string();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", date.GetMonth(), date.GetDay());
    return text;
}

std::string TermDayText(const COleDateTime& date, int rowYear)
{
    if (!date.IsValid())
        return std::string();
    // The year is written only when it is not the row's: in the row of 1990, 12 January 1991 shows
    // as 01/12/1991 and 3 May 1990 as 05/03. ParseTermDay reads both forms.
    if (date.GetYear() == rowYear)
        return MonthDayText(date);
    char text[24];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.GetMonth(), date.GetDay(),
                  date.GetYear());
    return text;
}

bool ParseTermDay(const std::string& text, int rowYear, COleDateTime& date)
{
    // Without a second slash `second` is npos, and the whole text is read as month and day in the
    // row's year.
    const auto first = text.find('/');
    const auto second = first == std::string::npos ? first : text.find('/', first + 1);
    int year = rowYear;
    int month = 0;
    int day = 0;
    if (!fieldtext::MonthDay(text.substr(0, second), month, day))
        return false;
    if (second != std::string::npos &&
        (!ReadInt(text.substr(second + 1), year) || !TermDateFitsRow(rowYear, year)))
        return false;
    // Depends on the year just read: 02/29 is refused in the row of 1991 and taken in that of
    // 1992. `date` is set only after these tests.
    if (day > DaysInMonth(year, month))
        return false;
    date = COleDateTime(year, month, day, 0, 0, 0);
    return date.IsValid();
}

std::vector<TermDateRow> LoadTermDateRows(CDatabase& db, long termId)
{
    std::vector<TermDateRow> rows;
    CTermDatesSet dates(&db);
    dates.m_strFilter = "[TermID] = " + std::to_string(termId);
    dates.m_strSort = "[Year]";
    dates.Open();
    for (; !dates.IsEOF(); dates.MoveNext())
    {
        const int year = static_cast<int>(dates.m_Year);
        rows.push_back({year, TermDayText(dates.m_Date, year), TrimRight(dates.m_Comment),
                        dates.GetCurrentRowId()});
    }
    return rows;
}

bool LoadTermEdit(CDatabase& db, long termId, TermEdit& edit, std::string& key)
{
    CTermsSet term(&db);
    term.m_strFilter = "[TermID] = " + std::to_string(termId);
    term.Open();
    // `edit` and `key` are left as they were when the term does not exist.
    if (term.IsEOF())
        return false;
    edit = ShownEdit(term);
    key = term.m_SIG_Station;
    return true;
}

std::vector<TermDateRow> ApplyTermYears(const std::vector<TermDateRow>& rows, int startYear,
                                        int endYear, std::vector<TermDateRow>* dropped)
{
    if (dropped)
        dropped->clear();
    // An end one year before the start is a valid empty range: 1990 to 1989 drops every row, while
    // 1990 to 1988 returns the rows unchanged.
    if (endYear < startYear - 1)
        return rows;
    std::map<int, std::size_t> kept; // year -> its last row
    for (std::size_t i = 0; i < rows.size(); ++i)
        kept[rows[i].year] = i;
    if (dropped)
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const TermDateRow& row = rows[i];
            // Of several rows of one year only the last stays. A lost row is reported only if it
            // has a day or a comment, as an empty one loses nothing.
            const bool stays = row.year >= startYear && row.year <= endYear && kept[row.year] == i;
            if (!stays && (!Trim(row.day).empty() || !Trim(row.comment).empty()))
                dropped->push_back(row);
        }
    std::vector<TermDateRow> result;
    for (int year = startYear; year <= endYear; ++year)
    {
        const auto found = kept.find(year);
        // Years without a row get an empty one, so the result has exactly one row a year in
        // ascending order.
        result.push_back(found != kept.end() ? rows[found->second] : TermDateRow{year, {}, {}});
    }
    return result;
}

// Stops at the first fault and returns its message, with rows counted from 1; an empty string
// means that all rows pass. Blank days pass, as a year may go undated.
std::string CheckTermDateRows(const std::vector<TermDateRow>& rows)
{
    std::map<int, std::size_t> dated; // year -> the first row that gives it a date
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const TermDateRow& row = rows[i];
        const std::string at = "Error! Row " + std::to_string(i + 1) + ": ";
        COleDateTime date;
        if (!Trim(row.day).empty() && !ParseTermDay(row.day, row.year, date))
        {
            if (std::count(row.day.begin(), row.day.end(), '/') >= 2)
                return at + "\"" + row.day + "\" is not a date (month/day/year) of " +
                       std::to_string(row.year) + " or " + std::to_string(row.year + 1) + ".";
            return at + "\"" + row.day + "\" is not a day (month/day) of " +
                   std::to_string(row.year) + ".";
        }
        // A term holds one date a year: a second one would count the year twice in the fit.
        if (!Trim(row.day).empty())
            if (const auto [first, added] = dated.emplace(row.year, i); !added)
                return at + std::to_string(row.year) + " has a date in row " +
                       std::to_string(first->second + 1) +
                       " already; a term holds one date a year.";
        const std::size_t length = textcoding::Characters(TrimRight(row.comment));
        if (length > static_cast<std::size_t>(kTermCommentWidth))
            return at + "the comment has " + std::to_string(length) +
                   " characters; it holds at most " + std::to_string(kTermCommentWidth) + ".";
    }
    return std::string();
}

std::string CheckTermEdit(const TermEdit& edit)
{
    // Lengths in characters: a letter beyond ASCII counts once. No control byte is stored, as
    // the term file's reader stores none; the name refuses the tab too.
    if (const std::string control = rules::KeyControlMessage("The name", edit.name);
        !control.empty())
        return "Error! " + control;
    // The comment's lines are its own (a term file's comment runs over lines): a line feed is
    // no control character there, every other control byte is.
    if (const std::size_t at = TermCommentControlByte(edit.comment); at != std::string::npos)
        return "Error! The comment holds a control character (" +
               fieldtext::KeyControlName(edit.comment, at) + ").";
    const std::size_t name = textcoding::Characters(edit.name);
    if (name > static_cast<std::size_t>(kTermNameWidth))
        return "Error! The name has " + std::to_string(name) + " characters; it holds at most " +
               std::to_string(kTermNameWidth) + ".";
    const std::size_t comment = textcoding::Characters(edit.comment);
    if (comment > static_cast<std::size_t>(kTermCommentLength))
        return "Error! The comment has " + std::to_string(comment) +
               " characters; it holds at most " + std::to_string(kTermCommentLength) + ".";
    return std::string();
}

namespace
{

bool SameRow(const TermDateRow& a, const TermDateRow& b)
{
    return a.year == b.year && Trim(a.day) == Trim(b.day) &&
           Compared(a.comment) == Compared(b.comment);
}

// An id of 0 marks a row not stored yet and finds nothing, so two new rows are not taken for each
// other. The pointer refers into `rows` and holds only while that list is unchanged.
const TermDateRow* RowById(const std::vector<TermDateRow>& rows, std::int64_t id)
{
    if (id == 0)
        return nullptr;
    for (const TermDateRow& row : rows)
        if (row.stored == id)
            return &row;
    return nullptr;
}

} // namespace

bool SaveTermEdit(CDatabase& db, long termId, const TermEdit& edit,
                  const std::vector<TermDateRow>& rows, const TermAsRead* read)
{
    // Term and dates are written under one transaction that is committed at the very end, so a
    // return before that commits nothing.
    CTransactionScope transaction(db);
    const std::string filter = "[TermID] = " + std::to_string(termId);
    {
        CTermsSet term(&db);
        term.m_strFilter = filter;
        term.Open();
        if (term.IsEOF())
            return false; // deleted: its dates are not written without it
        const TermEdit stored = ShownEdit(term);
        // Changes are measured against what was read, or against the record itself when `read` is
        // not given. A field left alone here is not written, so another window's change to it
        // stays.
        const TermEdit& before = read ? read->edit : stored;
        const std::string name = edit.name.substr(0, kTermNameWidth);
        const bool nameChanged = Compared(name) != Compared(before.name.substr(0, kTermNameWidth));
        const bool commentChanged = Compared(edit.comment) != Compared(before.comment);
        const bool startChanged =
            edit.startMonth != before.startMonth || edit.startDay != before.startDay;
        if (nameChanged || commentChanged || startChanged)
        {
            term.Edit();
            if (nameChanged)
            {
                term.m_Name = name;
                term.SetFieldNull(&term.m_Name, false);
            }
            if (commentChanged)
            {
                term.m_Comment = edit.comment;
                term.SetFieldNull(&term.m_Comment, false);
            }
            if (startChanged)
            {
                // Only month and day come from the dialog; the year is the stored one, or 1985 if
                // there is none. 29 February needs a leap year: with 1985 stored, the date becomes
                // 29 February 2008.
                int year = term.m_StartDate.IsValid() ? term.m_StartDate.GetYear() : 1985;
                if (edit.startMonth == 2 && edit.startDay == 29 && !IsLeap(year))
                    year = 2008;
                term.m_StartDate = COleDateTime(year, edit.startMonth, edit.startDay, 0, 0, 0);
            }
            term.Update();
        }
    }

    // Each shown row over its stored row; stored rows no longer shown go (with `read`, only
    // those that were read: rows another window added stay).
    std::map<std::int64_t, const TermDateRow*> shown;
    for (const TermDateRow& row : rows)
        if (row.stored != 0)
            shown[row.stored] = &row;
    // A blank or unreadable day gives false and is saved as no date, so the rows should have
    // passed CheckTermDateRows before.
    auto wanted = [](const TermDateRow& row, COleDateTime& date)
    { return !Trim(row.day).empty() && ParseTermDay(row.day, row.year, date); };
    std::map<std::int64_t, bool> kept;
    {
        CTermDatesSet dates(&db);
        dates.m_strFilter = filter;
        dates.Open();
        while (!dates.IsEOF())
        {
            const std::int64_t id = dates.GetCurrentRowId();
            const auto found = shown.find(id);
            if (found == shown.end())
            {
                if (!read || RowById(read->rows, id))
                    dates.Delete();
                dates.MoveNext();
                continue;
            }
            kept[found->first] = true;
            const TermDateRow& row = *found->second;
            const TermDateRow* before = read ? RowById(read->rows, id) : nullptr;
            COleDateTime date;
            const bool dated = wanted(row, date);
            bool dateChanged = false, commentChanged = false, yearChanged = false;
            const std::string comment = Compared(row.comment).substr(0, kTermCommentWidth);
            // With a row as read, only cells changed here are written: if the day was changed here
            // and the comment in another window, the record keeps that comment. Without one, the
            // cells are compared with the record.
            if (before)
            {
                dateChanged = Trim(row.day) != Trim(before->day);
                commentChanged = Compared(row.comment) != Compared(before->comment);
                yearChanged = row.year != before->year;
            }
            else
            {
                // Changed when one side has a date and the other none, or when both have one on
                // different days.
                dateChanged =
                    dated != dates.m_Date.IsValid() || (dated && !SameDay(date, dates.m_Date));
                commentChanged = comment != Compared(dates.m_Comment);
                yearChanged = dates.m_Year != row.year;
            }
            if (dateChanged || commentChanged || yearChanged)
            {
                dates.Edit();
                if (yearChanged)
                    dates.m_Year = row.year;
                if (dateChanged)
                {
                    if (dated)
                        dates.m_Date = date;
                    else
                        dates.SetFieldNull(&dates.m_Date);
                }
                if (commentChanged)
                {
                    dates.m_Comment = comment;
                    dates.SetFieldNull(&dates.m_Comment, false);
                }
                dates.Update();
            }
            dates.MoveNext();
        }
    }
    CTermDatesSet added(&db);
    added.Open();
    for (const TermDateRow& row : rows)
    {
        if (row.stored != 0 && kept.count(row.stored))
            continue;
        // A row read and shown unchanged whose stored row another window deleted stays deleted.
        if (read && row.stored != 0)
            if (const TermDateRow* before = RowById(read->rows, row.stored);
                before && SameRow(*before, row))
                continue;
        added.AddNew();
        added.m_TermID = termId;
        added.m_Year = row.year;
        COleDateTime date;
        if (wanted(row, date))
            added.m_Date = date;
        else
            added.SetFieldNull(&added.m_Date);
        added.m_Comment = Compared(row.comment).substr(0, kTermCommentWidth);
        added.SetFieldNull(&added.m_Comment, false);
        added.Update();
    }
    transaction.Commit();
    return true;
}

std::vector<TermDateRow> KeptTermRows(const std::vector<TermDateRow>& read,
                                      const std::vector<TermDateRow>& shown,
                                      const std::vector<TermDateRow>& stored)
{
    // Merges three states: `read` as first loaded, `shown` as edited, `stored` as it is now. Cells
    // changed here win, others take the stored value, and rows added or deleted on either side are
    // settled by their ids.
    std::vector<TermDateRow> out;
    std::map<std::int64_t, bool> used;
    for (const TermDateRow& row : shown)
    {
        if (row.stored != 0)
        {
            const TermDateRow* before = RowById(read, row.stored);
            if (const TermDateRow* now = RowById(stored, row.stored))
            {
                used[row.stored] = true;
                // Starts from the stored row and lays the cells changed here over it. Read 05/10,
                // shown 05/12, and a comment changed elsewhere: the result has 05/12 and the new
                // comment.
                TermDateRow kept = *now;
                if (!before || row.year != before->year)
                    kept.year = row.year;
                if (!before || Trim(row.day) != Trim(before->day))
                    kept.day = row.day;
                if (!before || Compared(row.comment) != Compared(before->comment))
                    kept.comment = row.comment;
                out.push_back(kept);
            }
            else if (!before || !SameRow(*before, row))
            {
                // Deleted elsewhere, changed here: kept as a row to add.
                TermDateRow added = row;
                added.stored = 0;
                out.push_back(added);
            }
            // A row deleted elsewhere and unchanged here is dropped: neither branch adds it.
            continue;
        }
        // Added here: another window may have stored a row of the same year meanwhile.
        TermDateRow kept = row;
        // Looks for a stored row of the year that was neither read nor taken by another shown row.
        // Taking over its id makes a save update that record rather than add a second one for the
        // year; blank cells here are filled from it.
        for (const TermDateRow& now : stored)
            if (now.year == row.year && !used.count(now.stored) && !RowById(read, now.stored))
            {
                used[now.stored] = true;
                kept.stored = now.stored;
                if (Trim(row.day).empty())
                    kept.day = now.day;
                if (Trim(row.comment).empty())
                    kept.comment = now.comment;
                break;
            }
        out.push_back(kept);
    }
    // Rows another window added; rows that were read and are not shown were removed here.
    for (const TermDateRow& now : stored)
        if (!used.count(now.stored) && !RowById(read, now.stored))
            out.push_back(now);
    // Stable, so rows of one year keep their order: shown ones before those added from `stored`.
    std::stable_sort(out.begin(), out.end(),
                     [](const TermDateRow& a, const TermDateRow& b) { return a.year < b.year; });
    return out;
}

namespace
{

// The year whose season holds the date: seasons begin on month/day every year.
int SeasonYear(const COleDateTime& date, int month, int day)
{
    const int year = date.GetYear();
    // A start day beyond the month's end is pulled back, 31 to 30 in April, since the start is
    // built as a date of the event's own year.
    const int first = std::min(day, DaysInMonth(year, month));
    const COleDateTime start(year, month, first, 0, 0, 0);
    // With seasons beginning on 10/01, 5 March 1990 belongs to 1989 and 1 October 1990 to 1990:
    // the first day already counts to the new season.
    return date < start ? year - 1 : year;
}

} // namespace

long ImportEventDates(CDatabase& db, long termId, const std::string& reportPath,
                      const EventSeasons& seasons)
{
    // A result of -1 means that the report could not be opened, with nothing written; 0 means that
    // it held no usable date.
    std::ifstream in;
    if (reportPath.empty() || platform::OpenPlainForReading(in, reportPath) != 0)
        return -1;
    const int startMonth = std::clamp(seasons.startMonth, 1, 12);
    const int startDay = std::clamp(seasons.startDay, 1, 31);
    // The earliest event of each season.
    std::map<int, COleDateTime> firsts;
    for (std::string line; std::getline(in, line);)
    {
        // An event line starts with a date in ten fixed places: two digits, slash, two digits,
        // slash, four digits. Headings and other lines are passed over.
        if (line.size() < 10 || line[2] != '/' || line[5] != '/')
            continue;
        int month = 0, day = 0, year = 0;
        if (!ReadInt(line.substr(0, 2), month) || !ReadInt(line.substr(3, 2), day) ||
            !ReadInt(line.substr(6, 4), year) || year < 1 || day < 1 ||
            day > DaysInMonth(year, month))
            continue;
        const COleDateTime date(year, month, day, 0, 0, 0);
        const int season = SeasonYear(date, startMonth, startDay);
        if (season < seasons.firstYear)
            continue;
        // emplace keeps the entry already there, which is replaced only by an earlier date, so the
        // order of the report's lines does not matter.
        if (const auto [at, added] = firsts.emplace(season, date); !added && date < at->second)
            at->second = date;
    }
    CTransactionScope transaction(db);
    for (const auto& [season, date] : firsts)
    {
        CTermDatesSet dates(&db);
        dates.m_strFilter =
            "[TermID] = " + std::to_string(termId) + " AND [Year] = " + std::to_string(season);
        dates.Open();
        // A season whose year has a row gets it overwritten, date and comment alike; another gets
        // a new row. Both paths end in the one Update.
        if (dates.IsEOF())
        {
            dates.AddNew();
            dates.m_TermID = termId;
            dates.m_Year = season;
        }
        else
            dates.Edit();
        dates.m_Date = date;
        dates.m_Comment = "Added from Event Locator";
        dates.Update();
    }
    transaction.Commit();
    return static_cast<long>(firsts.size());
}

long ImportEventDates(CDatabase& db, long termId, const std::string& reportPath)
{
    EventSeasons seasons;
    {
        CTermsSet term(&db);
        term.m_strFilter = "[TermID] = " + std::to_string(termId);
        term.Open();
        if (!term.IsEOF() && term.m_StartDate.IsValid())
        {
            seasons.startMonth = term.m_StartDate.GetMonth();
            seasons.startDay = term.m_StartDate.GetDay();
        }
    }
    return ImportEventDates(db, termId, reportPath, seasons);
}

long CreateEventTerm(CDatabase& db, const std::string& key, int startYear, int startMonth,
                     int startDay, int firstYear, int lastYear)
{
    CTransactionScope transaction(db);
    // A day past the month's end becomes its last day: 31 turns into 30 in April, 29 into 28 in
    // February 1991.
    if (startDay > DaysInMonth(startYear, startMonth))
        startDay = DaysInMonth(startYear, startMonth);
    const long id = CreateTerm(db, key, COleDateTime(startYear, startMonth, startDay, 0, 0, 0),
                               "Event Locator created Term", true);
    CTermDatesSet dates(&db);
    dates.Open();
    // Gives every year of the range an undated row, which ImportEventDates can later find by year
    // and fill. A last year before the first gives a term without rows.
    for (int year = firstYear; year <= lastYear; ++year)
    {
        dates.AddNew();
        dates.m_TermID = id;
        dates.m_Year = year;
        dates.SetFieldNull(&dates.m_Date);
        dates.m_Comment.clear();
        dates.SetFieldNull(&dates.m_Comment, false);
        dates.Update();
    }
    transaction.Commit();
    return id;
}

std::string FormatProbability(double value)
{
    char text[32];
    // At most four significant digits without trailing zeros: 0.05 stays 0.05, and 0.123456
    // becomes 0.1235.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// Returns at the first bad cell, with `values` then holding only the cells before it. The limits 0
// and 1 themselves are allowed.
std::string CheckTermProbabilities(const std::vector<std::string>& cells,
                                   std::vector<double>& values)
{
    values.clear();
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const std::string row = "Error! Row " + std::to_string(i + 1);
        const std::string text = Trim(cells[i]);
        if (text.empty())
            return row + " cannot be blank!";
        // All of the text is one number: "NaN", "inf", "0x1" and "1,5" are none.
        double value = 0.0;
        if (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value))
            return row + " is not a number!";
        if (value < 0.0)
            return row + " cannot be less than 0.00!";
        if (value > 1.0)
            return row + " cannot be greater than 1.00!";
        values.push_back(value);
    }
    return std::string();
}

// Returns an empty string on success, otherwise the message to show.
std::string RunTermFit(CDatabase& db, long termId)
{
    // A year dated twice (stored by an earlier release) would count twice in the fit.
    {
        // Null and empty dates do not count here; of several such years the query gives the
        // earliest.
        CStatement twice = db.Prepare(
            "SELECT [Year] FROM [cvrTermDates] WHERE [TermID] = ?1 AND [Date] IS NOT NULL AND "
            "[Date] <> '' GROUP BY [Year] HAVING count(*) > 1 ORDER BY [Year] LIMIT 1");
        twice.Bind(1, static_cast<std::int64_t>(termId));
        if (twice.Step())
            return "Error! " + std::to_string(sqlite3_column_int64(twice.get(), 0)) +
                   " has two dates; a term holds one date a year. Clear one of them in the "
                   "term's dates.";
    }
    CTermAnalysis analysis;
    // Load is false for a missing term as well as for one without dates.
    if (!analysis.Load(db, termId))
        return "Error! At least one date needed to run Term module.";
    CWeibullFit fit;
    AddTermPoints(fit, analysis.m_waits);
    fit.Fit();
    CTermsSet term(&db);
    term.m_strFilter = "[TermID] = " + std::to_string(termId);
    term.Open();
    if (term.IsEOF())
        return "Error: No valid dates";
    term.Edit();
    // These are the columns Load reads back as shape, scale and R-squared; `analysis` still holds
    // the old values.
    term.m_Coeff1 = fit.GetShape();
    term.m_Coeff2 = fit.GetScale();
    term.m_Coeff3 = fit.BestRSquared();
    term.Update();
    return std::string();
}

} // namespace reports
