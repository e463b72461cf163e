#include "reports/TermDates.h"

#include "reports/TermAnalysis.h"
#include "reports/Terms.h"
#include "reports/WeibullFit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>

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

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

} // namespace

bool ParseMonthDay(const std::string& text, int& month, int& day)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    int m = 0;
    int d = 0;
    if (!ReadInt(text.substr(0, slash), m) || !ReadInt(text.substr(slash + 1), d))
        return false;
    if (d < 1 || d > DaysInMonth(2000, m))
        return false;
    month = m;
    day = d;
    return true;
}

std::string MonthDayText(const COleDateTime& date)
{
    if (!date.IsValid())
        return std::string();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", date.GetMonth(), date.GetDay());
    return text;
}

std::vector<TermDateRow> LoadTermDateRows(CDatabase& db, long termId)
{
    std::vector<TermDateRow> rows;
    CTermDatesSet dates(&db);
    dates.m_strFilter = "[TermID] = " + std::to_string(termId);
    dates.m_strSort = "[Year]";
    dates.Open();
    for (; !dates.IsEOF(); dates.MoveNext())
        rows.push_back({static_cast<int>(dates.m_Year), MonthDayText(dates.m_Date),
                        TrimRight(dates.m_Comment)});
    return rows;
}

bool LoadTermEdit(CDatabase& db, long termId, TermEdit& edit, std::string& key)
{
    CTermsSet term(&db);
    term.m_strFilter = "[TermID] = " + std::to_string(termId);
    term.Open();
    if (term.IsEOF())
        return false;
    edit.name = TrimRight(term.m_Name);
    edit.comment = TrimRight(term.m_Comment);
    const COleDateTime start = SeasonStartDate(term.m_StartDate);
    edit.startMonth = start.GetMonth();
    edit.startDay = start.GetDay();
    if (term.m_StartDate.IsValid() && term.m_StartDate.GetMonth() == 2 &&
        term.m_StartDate.GetDay() == 29)
        edit.startDay = 29;
    key = term.m_SIG_Station;
    return true;
}

std::vector<TermDateRow> ApplyTermYears(const std::vector<TermDateRow>& rows, int startYear,
                                        int endYear)
{
    if (endYear < startYear - 1)
        return rows;
    std::map<int, TermDateRow> kept;
    for (const TermDateRow& row : rows)
        if (!Trim(row.day).empty() || !Trim(row.comment).empty())
            kept[row.year] = row;
    std::vector<TermDateRow> result;
    for (int year = startYear; year <= endYear; ++year)
    {
        const auto found = kept.find(year);
        result.push_back(found != kept.end() ? found->second : TermDateRow{year, {}, {}});
    }
    return result;
}

std::string CheckTermDateRows(const std::vector<TermDateRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const TermDateRow& row = rows[i];
        if (Trim(row.day).empty())
            continue;
        int month = 0;
        int day = 0;
        if (!ParseMonthDay(row.day, month, day) || day > DaysInMonth(row.year, month))
            return "Error! Row " + std::to_string(i + 1) + ": \"" + row.day +
                   "\" is not a day (month/day) of " + std::to_string(row.year) + ".";
    }
    return std::string();
}

void SaveTermEdit(CDatabase& db, long termId, const TermEdit& edit,
                  const std::vector<TermDateRow>& rows)
{
    CTransactionScope transaction(db);
    const std::string filter = "[TermID] = " + std::to_string(termId);
    {
        CTermsSet term(&db);
        term.m_strFilter = filter;
        term.Open();
        if (!term.IsEOF())
        {
            term.Edit();
            term.m_Name = edit.name.substr(0, kTermNameWidth);
            term.m_Comment = edit.comment;
            int year = term.m_StartDate.IsValid() ? term.m_StartDate.GetYear() : 1985;
            if (edit.startMonth == 2 && edit.startDay == 29 && !IsLeap(year))
                year = 2008;
            term.m_StartDate = COleDateTime(year, edit.startMonth, edit.startDay, 0, 0, 0);
            term.Update();
        }
    }
    db.ExecuteSQL("DELETE FROM [cvrTermDates] WHERE " + filter);
    CTermDatesSet dates(&db);
    dates.Open();
    for (const TermDateRow& row : rows)
    {
        dates.AddNew();
        dates.m_TermID = termId;
        dates.m_Year = row.year;
        int month = 0;
        int day = 0;
        if (ParseMonthDay(row.day, month, day) && day <= DaysInMonth(row.year, month))
            dates.m_Date = COleDateTime(row.year, month, day, 0, 0, 0);
        else
            dates.SetFieldNull(&dates.m_Date);
        dates.m_Comment = TrimRight(row.comment).substr(0, kTermCommentWidth);
        dates.SetFieldNull(&dates.m_Comment, false);
        dates.Update();
    }
    transaction.Commit();
}

namespace
{

// The year whose season holds the date: seasons begin on month/day every year.
int SeasonYear(const COleDateTime& date, int month, int day)
{
    const int year = date.GetYear();
    const int first = std::min(day, DaysInMonth(year, month));
    const COleDateTime start(year, month, first, 0, 0, 0);
    return date < start ? year - 1 : year;
}

} // namespace

long ImportEventDates(CDatabase& db, long termId, const std::string& reportPath,
                      const EventSeasons& seasons)
{
    std::ifstream in(reportPath, std::ios::binary);
    if (reportPath.empty() || !in)
        return -1;
    const int startMonth = std::clamp(seasons.startMonth, 1, 12);
    const int startDay = std::clamp(seasons.startDay, 1, 31);
    // The earliest event of each season.
    std::map<int, COleDateTime> firsts;
    for (std::string line; std::getline(in, line);)
    {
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
    if (startDay > DaysInMonth(startYear, startMonth))
        startDay = DaysInMonth(startYear, startMonth);
    const long id = CreateTerm(db, key, COleDateTime(startYear, startMonth, startDay, 0, 0, 0),
                               "Event Locator created Term", true);
    CTermDatesSet dates(&db);
    dates.Open();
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
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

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
        double value = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return row + " is not a number!";
        if (value < 0.0)
            return row + " cannot be less than 0.00!";
        if (value > 1.0)
            return row + " cannot be greater than 1.00!";
        values.push_back(value);
    }
    return std::string();
}

std::string RunTermFit(CDatabase& db, long termId)
{
    CTermAnalysis analysis;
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
    term.m_Coeff1 = fit.GetShape();
    term.m_Coeff2 = fit.GetScale();
    term.m_Coeff3 = fit.BestRSquared();
    term.Update();
    return std::string();
}

} // namespace reports
