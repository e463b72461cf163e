/*
 * Loads one term from the database and turns it into a text report, returned as a string or
 * written to a temporary file. Load comes first and fills the members; FormatReport and
 * WriteReport only read them. The date lists run in parallel, one entry per dated year, and the
 * key probabilities become days by walking along the stored Weibull curve. AddTermPoints hands
 * waiting days to a fit as points.
 */
#include "reports/TermAnalysis.h"

#include "engine/TempReport.h"
#include "reports/SeasonReport.h"
#include "reports/Terms.h"
#include "reports/WeibullFit.h"

#include <algorithm>
#include <cstdio>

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

} // namespace

void AddTermPoints(CWeibullFit& fit, std::vector<int> waitingDays)
{
    std::sort(waitingDays.begin(), waitingDays.end());
    const double n = static_cast<double>(waitingDays.size());
    // Waiting days 10, 20 and 40 go in at 1/3, 2/3 and 1. Sorting the copy leaves the caller's
    // order alone, and no dates means no points.
    for (std::size_t i = 0; i < waitingDays.size(); ++i)
        fit.AddPoint(waitingDays[i], static_cast<double>(i + 1) / n);
}

std::vector<int> KeyProbabilityDays(const std::vector<double>& probabilities, double shape,
                                    double scale)
{
    std::vector<int> days;
    int day = 0;
    for (double p : probabilities)
    {
        // `day` is not set back between probabilities, so they must ascend: a smaller one after a
        // larger one would get the larger one's day. A curve that first passes 0.5 between days 69
        // and 70 gives 70.
        while (day <= 364 && WeibullCdf(day, shape, scale) < p)
            ++day;
        // Once the search has run past day 364, all later probabilities get -1 as well.
        days.push_back(day <= 364 ? day : -1);
    }
    return days;
}

bool CTermAnalysis::Load(CDatabase& db, long termId)
{
    {
        CTermsSet term(&db);
        term.m_strFilter = "[TermID] = " + std::to_string(termId);
        term.Open();
        if (term.IsEOF())
            return false;
        m_termId = termId;
        m_key = term.m_SIG_Station;
        m_stationText = TermStationText(db, term.m_SIG_Station);
        // Null coefficients become shape 1, scale 1 and R-squared 0.
        m_shape = term.IsFieldNull(&term.m_Coeff1) ? 1.0 : term.m_Coeff1;
        m_scale = term.IsFieldNull(&term.m_Coeff2) ? 1.0 : term.m_Coeff2;
        m_rSquared = term.IsFieldNull(&term.m_Coeff3) ? 0.0 : term.m_Coeff3;
        m_seasonStart = SeasonStartDate(term.m_StartDate);
        m_name = TrimRight(term.m_Name);
        m_comment = TrimRight(term.m_Comment);
    }
    // Cleared so that the same object can be loaded again.
    m_years.clear();
    m_dates.clear();
    m_dateComments.clear();
    m_waits.clear();
    {
        CTermDatesSet dates(&db);
        dates.m_strFilter = "[TermID] = " + std::to_string(termId);
        dates.m_strSort = "[Year]";
        dates.Open();
        for (; !dates.IsEOF(); dates.MoveNext())
        {
            // Undated rows are skipped whole, which keeps the four lists at the same length and
            // index. The waiting day needs m_seasonStart, set in the block above.
            if (!dates.m_Date.IsValid())
                continue;
            m_years.push_back(dates.m_Year);
            m_dates.push_back(dates.m_Date);
            m_dateComments.push_back(TrimRight(dates.m_Comment));
            m_waits.push_back(TermWaitingDay(m_seasonStart, dates.m_Date));
        }
    }
    // The term's own fields have been replaced by now, so after false the object no longer holds
    // what it held before.
    if (m_years.empty())
        return false;
    m_sortedWaits = m_waits;
    std::sort(m_sortedWaits.begin(), m_sortedWaits.end());
    m_probabilities = LoadTermProbabilities(db, termId);
    m_versionStamp = FormatVersionStamp();
    return true;
}

int CTermAnalysis::LongestWait() const
{
    return m_sortedWaits.empty() ? 0 : m_sortedWaits.back();
}

std::string CTermAnalysis::FormatReport() const
{
    std::string out = "Corvath Term Report\n\n";
    out += Format("Station: %s\n", m_stationText.c_str());
    out += Format("Term Name: %s\n", m_name.c_str());
    out += Format("Season Start Day: %d\\%d\n", m_seasonStart.GetMonth(), m_seasonStart.GetDay());
    if (!m_years.empty())
        out += Format("Data Years: %d - %d\n", m_years.front(), m_years.back());
    out += Format("Alpha: %lf\n", m_shape);
    out += Format("Beta: %lf\n", m_scale);
    out += Format("R-Squared: %lf\n\n", m_rSquared);

    // The comment, broken after the first blank at or beyond each further 80 characters.
    out += "Comment:\n";
    // Carriage returns are dropped and not counted. With the first blank past the limit at
    // position 83 the line breaks after it, and the next break is sought from 160, not 163.
    std::size_t position = 0;
    std::size_t limit = 80;
    for (char c : m_comment)
    {
        if (c == '\r')
            continue;
        out += c;
        if ((c == ' ' || c == '\t') && position >= limit)
        {
            out += '\n';
            limit += 80;
        }
        ++position;
    }

    out += "\n\nTerm Dates\n";
    out += "Year    Day    #Days    Comment\n";
    for (std::size_t i = 0; i < m_years.size(); ++i)
        out += Format("%d   %2d/%2d     %3d    %s\n", m_years[i], m_dates[i].GetMonth(),
                      m_dates[i].GetDay(), m_waits[i], m_dateComments[i].c_str());
    out += "\n";

    if (!m_probabilities.empty())
    {
        out += "Key Probabilities\n";
        out += "Probability     Date\n";
        const std::vector<int> days = KeyProbabilityDays(m_probabilities, m_shape, m_scale);
        for (std::size_t i = 0; i < days.size(); ++i)
        {
            if (days[i] >= 0)
            {
                const COleDateTime date = TermDayDate(m_seasonStart, days[i]);
                out += Format(" %0.2f          %s\n", m_probabilities[i],
                              date.Format("%B %d").c_str());
            }
            else
                out +=
                    Format(" %0.2f          %s\n", m_probabilities[i], "Not achieved in 365 days");
        }
    }
    out += Format("\n%s\n", m_versionStamp.c_str());
    return out;
}

std::filesystem::path CTermAnalysis::WriteReport(const std::filesystem::path& folder,
                                                 int* error) const
{
    std::filesystem::path path;
    const int failed = WriteTempReportFile(folder, FormatReport(), path);
    if (error)
        *error = failed;
    if (failed != 0)
        return {};
    return path;
}

} // namespace reports
