// Seasons of a run, the class-pair tables of the probability and persistence analyses and their
// reports.
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReport.h"

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/Variables.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

namespace reports
{

namespace
{
// Whether a window starting on (month, day) runs across the new year.
bool WindowWraps(const std::vector<PeriodSpan>& periods)
{
    // The periods stand in window order. From December to February the last month, 2, is below the
    // first, 12, so the window wraps. Within a single month the days decide: a window from the
    // 20th round to the 10th wraps too.
    if (periods.empty())
        return false;
    const PeriodSpan& first = periods.front();
    const PeriodSpan& last = periods.back();
    return last.month < first.month || (last.month == first.month && last.endDay < first.startDay);
}

// Whether a period lies after the new year in a window that runs across it.
bool AfterNewYear(const PeriodSpan& p, const PeriodSpan& windowStart)
{
    // Only meaningful when the window wraps: for a start on December 1, January counts as after
    // the new year and December does not.
    return p.month < windowStart.month ||
           (p.month == windowStart.month && p.startDay < windowStart.startDay);
}

// The year count comes from the first selected variable that has bins. Without one, both end years
// count: 1990 to 1999 gives 10.
int YearsOf(const CClimAnalysis& a)
{
    for (int id : a.SelectedIds())
        if (a.HasBins(id) && !a.Bins(id).empty())
            return a.Bins(id).front().GetYears();
    return a.GetLastYear() - a.GetFirstYear() + 1;
}

std::string TrimBlanks(const std::string& text)
{
    // Only spaces are trimmed, not tabs. A text of nothing but spaces gives an empty one.
    const auto b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The year mean of a period, when the year has values.
bool PeriodMean(const CClimAnalysis& a, int id, int period, int yearIndex, double& mean)
{
    const CPeriodBin* bin = a.GetBin(id, period);
    // A missing bin, a year index out of range and a year without values all count as no mean, so
    // callers need not check the index themselves.
    if (!bin || yearIndex < 0 || yearIndex >= bin->GetYears() || bin->YearCount(yearIndex) <= 0)
        return false;
    return bin->YearMean(yearIndex, mean);
}

const char* const kRule = "------------------------------------------------------------------"
                          "------------------------------\n";

void WriteBoundsLine(std::string& out, const std::array<double, kSeasonClasses>& bounds)
{
    out += Format("                             |  %6.2f  |  %6.2f  |  %6.2f  |  %6.2f  |  %6.2f  "
                  "|  %6.2f  |\n",
                  bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
}

// The counts, the conditional and the joint tables (or the no-pairs line), rows labelled with
// the row classes.
void WriteClassTables(std::string& out, ClassTable t, const SeasonClasses& rows)
{
    // An empty row gets a total of 1 so that the conditional table divides by it and prints 0.00.
    // The table was passed by value, so the caller's counts stay as they were.
    for (int r = 0; r < 6; ++r)
        if (t.count[r][6] == 0)
            t.count[r][6] = 1;
    const long n = t.Pairs();
    // Returning here also keeps n from being zero as the divisor of the joint table.
    if (n == 0)
    {
        out += "  Error: No consecutive pairs found.\n\n";
        return;
    }
    auto label = [&](int r)
    { return Format("%7.2f - %7.2f            |", rows.min[r], rows.max[r]); };
    out += kRule;
    for (int r = 0; r < 6; ++r)
    {
        out += label(r);
        for (int c = 0; c < 6; ++c)
            out += Format("%8ld  |", t.count[r][c]);
        out += "\n";
    }
    // The divisor is a function of the row, so one routine prints both tables. A count of 3 in a
    // row of 12, out of 60 pairs, prints as 25.00 in the conditional table and 5.00 in the joint
    // one.
    auto percents = [&](const char* title, auto divisor)
    {
        out += kRule;
        out += title;
        out += kRule;
        for (int r = 0; r < 6; ++r)
        {
            out += label(r);
            for (int c = 0; c < 6; ++c)
                out += Format("%8.2f  |", static_cast<double>(t.count[r][c]) /
                                              static_cast<double>(divisor(r)) * 100.0);
            out += "\n";
        }
    };
    percents("                    Conditional Probability Table (%)\n",
             [&](int r) { return t.count[r][6]; });
    percents("                         Joint Probability Table (%)\n", [&](int) { return n; });
    out += kRule;
}

std::string NoClassesLine(const std::string& name)
{
    return "  Error: No display classes are stored for " + name +
           "; define them in the report's dialog.\n\n";
}
} // namespace

// Lists each period of each year in the order of time, numbered by season, so that
// CountPersistencePairs can tell neighbours from a jump between seasons. In a window across the
// new year, the periods after it take the following year's index.
std::vector<SeasonStep> SeasonSequence(const CClimAnalysis& a)
{
    std::vector<SeasonStep> steps;
    const std::vector<PeriodSpan>& periods = a.Periods();
    if (periods.empty())
        return steps;
    const int years = YearsOf(a);
    const bool wraps = WindowWraps(periods);
    std::vector<bool> after(periods.size(), false);
    if (wraps)
        for (std::size_t p = 0; p < periods.size(); ++p)
            after[p] = AfterNewYear(periods[p], periods.front());
    int season = 0;
    // A wrapping window starts one year early, since the first January belongs to a season begun
    // the year before. With three years and December to February, season 0 has only January and
    // February of year 0, season 1 has December of year 0 with January and February of year 1, and
    // season 3 has only December of year 2.
    for (int s = wraps ? -1 : 0; s < years; ++s)
    {
        bool any = false;
        for (std::size_t p = 0; p < periods.size(); ++p)
        {
            const int y = s + (after[p] ? 1 : 0);
            if (y < 0 || y >= years)
                continue;
            steps.push_back({static_cast<int>(p), y, season});
            any = true;
        }
        // A pass that added no step uses up no number, so seasons count from 0 without gaps.
        if (any)
            ++season;
    }
    return steps;
}

// Returns indices into Periods() and leaves the periods themselves in window order. December,
// January, February gives 1, 2, 0; periods with the same start keep their order.
std::vector<int> CalendarOrder(const CClimAnalysis& a)
{
    std::vector<int> order(a.Periods().size());
    std::iota(order.begin(), order.end(), 0);
    const auto& periods = a.Periods();
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y)
                     {
                         const PeriodSpan& px = periods[static_cast<std::size_t>(x)];
                         const PeriodSpan& py = periods[static_cast<std::size_t>(y)];
                         return px.month != py.month ? px.month < py.month
                                                     : px.startDay < py.startDay;
                     });
    return order;
}

// True only for a period of the single day February 28; a longer one that ends on that day is not
// split.
bool ShowsLeapDayApart(const PeriodSpan& span)
{
    return span.month == 2 && span.startDay == 28 && span.endDay == 28;
}

std::vector<int> ListedDaysOfPeriod(const PeriodSpan& span, int year)
{
    if (ShowsLeapDayApart(span) && clim::IsLeapYear(year))
        return {28, 29};
    // Outside the leap day case a period is listed under its start day alone, however long it is.
    return {span.startDay};
}

std::vector<double> ValuesOnListedDay(const CPeriodBin& bin, int yearIndex, const PeriodSpan& span,
                                      int day)
{
    std::vector<double> values;
    if (ShowsLeapDayApart(span))
    {
        // The bin of February 28 also holds the values of February 29, and this separates them.
        // Any day other than 29 gets the values that are not the leap day's.
        std::vector<double> others, leapDay;
        bin.SplitLeapDay(yearIndex, others, leapDay);
        return day == 29 ? leapDay : others;
    }
    // The bin hands over the values of all its years, so those of other years are passed over. The
    // day plays no part here.
    bin.ForEachValue(
        [&](int y, double v)
        {
            if (y == yearIndex)
                values.push_back(v);
        });
    return values;
}

// Classes are 0 to 5, and index 6 holds the totals. Add(2, 4) raises the cell [2][4], the row
// total [2][6], the column total [6][4] and the grand total [6][6]. Nothing is range checked, so
// callers must drop negative classes first.
void ClassTable::Add(int row, int column)
{
    ++count[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    ++count[static_cast<std::size_t>(row)][6];
    ++count[6][static_cast<std::size_t>(column)];
    ++count[6][6];
}

// Pairs the two variables' means of the same period and year; a is the row and b the column. The
// years are those of the first variable, and PeriodMean turns down any that the second lacks.
ClassTable CountProbabilityPairs(const CClimAnalysis& a, int idA, int idB,
                                 const SeasonClasses& classesA, const SeasonClasses& classesB)
{
    ClassTable t;
    if (!a.HasBins(idA) || !a.HasBins(idB))
        return t;
    const int years = a.Bins(idA).empty() ? 0 : a.Bins(idA).front().GetYears();
    const int periods = a.GetPeriodCount();
    for (int y = 0; y < years; ++y)
        for (int p = 0; p < periods; ++p)
        {
            double ma = 0.0, mb = 0.0;
            if (!PeriodMean(a, idA, p, y, ma) || !PeriodMean(a, idB, p, y, mb))
                continue;
            const int r = classesA.BinOf(ma);
            const int c = classesB.BinOf(mb);
            // A negative class means the mean lies in none of the classes. Such a pair is left out
            // of the totals as well.
            if (r >= 0 && c >= 0)
                t.Add(r, c);
        }
    return t;
}

ClassTable CountPersistencePairs(const CClimAnalysis& a, int id, const SeasonClasses& classes)
{
    ClassTable t;
    if (!a.HasBins(id))
        return t;
    // Says whether the previous mean is the direct neighbour of the next step.
    bool valid = false;
    int season = -1;
    double previous = 0.0;
    for (const SeasonStep& step : SeasonSequence(a))
    {
        if (step.season != season)
        {
            // A new season starts a new chain: its first period has no pair with the last
            // period of the season before.
            season = step.season;
            valid = false;
        }
        double m = 0.0;
        if (!PeriodMean(a, id, step.period, step.yearIndex, m))
        {
            // A gap breaks the chain. With means in periods 1, 2, 4 and 5 but none in 3, the pairs
            // are 1-2 and 4-5; 2 and 4 are not joined.
            valid = false;
            continue;
        }
        if (valid)
        {
            const int today = classes.BinOf(previous);
            const int tomorrow = classes.BinOf(m);
            if (today >= 0 && tomorrow >= 0)
                t.Add(today, tomorrow);
        }
        // A mean outside the classes still becomes the previous one, so its successor finds no
        // pair either, rather than being joined to an older period.
        previous = m;
        valid = true;
    }
    return t;
}

VariableNames ReadVariableNames(CDatabase* db, int id)
{
    VariableNames v;
    // The label is set first and stays when the database is missing or closed, or when no row is
    // found.
    v.name = TrimBlanks(GetVariableLabel(id));
    v.shortName = v.name;
    if (!db || !db->IsOpen())
        return v;
    try
    {
        CStatement s = db->Prepare("SELECT [Variable Name],[ShortName] FROM [cvrClimateOptions] "
                                   "WHERE [VarID] = ?1 LIMIT 1");
        // VarID in the table is one higher than the program's id: id 4 is looked up as 5.
        s.Bind(1, static_cast<std::int64_t>(id + 1));
        if (s.Step())
        {
            auto text = [&](int column)
            {
                const unsigned char* t = sqlite3_column_text(s.get(), column);
                // A NULL column gives an empty text, as a std::string must not be built from a
                // null pointer.
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            v.name = text(0);
            v.shortName = text(1);
        }
    }
    catch (const CDBException&)
    {
        // The label stands in for the names.
    }
    return v;
}

std::string WriteProbabilityAnalysisReport(const CClimAnalysis& a, int idA, int idB,
                                           const SeasonClasses& classesA,
                                           const SeasonClasses& classesB, bool openWindow)
{
    const VariableNames va = ReadVariableNames(a.Database(), idA);
    const VariableNames vb = ReadVariableNames(a.Database(), idB);
    SeasonReport report(a);
    // When the report cannot begin, the result is an empty text and nothing is delivered.
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Probability Analysis Report\n");
    // A reference to the report's own text, so the order of the calls below is the order on the
    // page.
    std::string& out = report.Text();
    out += Format("    %s vs ", va.name.c_str());
    out += Format("%s\n", vb.name.c_str());
    out += "\n";
    out += Format("                                            %s\n", vb.name.c_str());
    out += kRule;
    WriteBoundsLine(out, classesB.min);
    // The name is padded to 26 and followed by three blanks, matching the 29 characters of the row
    // labels so that the bars line up.
    out += Format("%s   |     -    |     -    |     -    |     -    |     -    |     -    |\n",
                  textcoding::Padded(va.name, 26, true).c_str());
    WriteBoundsLine(out, classesB.max);

    ClassTable t;
    // Without classes the table stays empty and the footer reports zero pairs. The message names
    // the first variable if its classes are missing, otherwise the second.
    if (!classesA.defined || !classesB.defined)
        out += NoClassesLine(!classesA.defined ? va.name : vb.name);
    else
    {
        t = CountProbabilityPairs(a, idA, idB, classesA, classesB);
        WriteClassTables(out, t, classesA);
    }
    out += Format("\n%ld data pairs used. %ld records processed.\n%s", t.Pairs(),
                  a.m_nRecordsProcessed, FormatVersionStamp().c_str());
    report.WriteSigBlock({idA, idB});
    return report.Deliver(openWindow, "ProbabilityAnalysis.txt",
                          a.WorkingSet().key + " - " + vb.name + " - Probability Analysis");
}

std::string WritePersistenceReport(const CClimAnalysis& a, int id, const SeasonClasses& classes,
                                   bool openWindow)
{
    const VariableNames v = ReadVariableNames(a.Database(), id);
    SeasonReport report(a);
    if (!report.Begin())
        return {};
    report.WriteHeading("Corvath Persistence Probability Report\n");
    std::string& out = report.Text();
    out += Format("    Variable: %s\n", v.name.c_str());
    if (a.m_bCustomInitUsed)
        out += "(Calculated using at least one custom yearly init)\n";
    out += "\n";
    // Columns are the class of the later period and rows that of the earlier. With periods longer
    // than a day, today and tomorrow stand for neighbouring periods.
    out += Format("                                 Tomorrow's %s\n", v.name.c_str());
    out += kRule;
    WriteBoundsLine(out, classes.min);
    out += "   Today's                   |     -    |     -    |     -    |     -    |     -    |"
           "     -    |\n";
    WriteBoundsLine(out, classes.max);

    ClassTable t;
    // One set of classes serves rows and columns alike, since both sides of a pair come from the
    // same variable.
    if (!classes.defined)
        out += NoClassesLine(v.name);
    else
    {
        t = CountPersistencePairs(a, id, classes);
        WriteClassTables(out, t, classes);
    }
    report.WriteCountFooter(t.Pairs(), RecordsProcessedFor(a, id));
    report.WriteSigBlock({id});
    return report.Deliver(openWindow, "PersistenceProbability.txt",
                          a.WorkingSet().key + " - " + v.name + " - Persistence Probabilities");
}

} // namespace reports
