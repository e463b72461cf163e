#include "reports/EventLocator.h"

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/Variables.h"
#include "engine/WeatherFunctions.h"
#include "platform/TextCoding.h"
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReport.h"
#include "reports/SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace reports
{
namespace
{
const char* const kCategoryNames[] = {"Avg", "Sum", "Max", "Min", "Daily"};
const char* const kOperatorNames[] = {"=", "<=", ">=", "<", ">"};

const CriteriaKind kDailyKind{"cvrDailyEvents", kCategoryNames, "day", true};

CriteriaVariableLookup LookupIn(const std::vector<EventVariable>& variables)
{
    return [&variables](const std::string& typed, int& id, std::string& name)
    {
        for (const EventVariable& v : variables)
            if (v.name == TrimRight(typed))
            {
                id = v.id;
                name = v.name;
                return true;
            }
        return false;
    };
}
} // namespace

std::vector<EventVariable> LoadEventVariables(CDatabase& db, int sortOrder)
{
    std::vector<EventVariable> out;
    if (!db.TableExists("cvrClimateOptions"))
        return out;
    const char* order = sortOrder == 1   ? "[Variable Name]"
                        : sortOrder == 2 ? "[OptionType],[VarID]"
                                         : "[VarID]";
    CStatement s = db.Prepare(
        std::string(
            "SELECT [VarID],[Variable Name],[ShortName] FROM [cvrClimateOptions] ORDER BY ") +
        order);
    while (s.Step())
    {
        const int id = sqlite3_column_int(s.get(), 0) - 1;
        if (id < 0 || id >= kVariableSlots)
            continue;
        out.push_back({id, TrimRight(ColumnText(s.get(), 1)), TrimRight(ColumnText(s.get(), 2))});
    }
    return out;
}

std::string ValidateEventRows(const std::vector<EventRowText>& rows, int days,
                              const std::vector<EventVariable>& variables,
                              std::vector<EventCriterion>& criteria)
{
    criteria.clear();
    std::vector<CriteriaRowCodes> checked;
    const std::string problem =
        CheckCriteriaRows(rows, days, kDailyKind, LookupIn(variables), checked);
    for (const CriteriaRowCodes& c : checked)
        criteria.push_back({c.name, c.rowOp, c.varId, c.category, c.valueOp, c.value, c.valueType});
    return problem;
}

std::vector<EventRowText> LoadEventRows(CDatabase& db, const std::string& key, int& days)
{
    int first = days;
    std::vector<EventRowText> rows = LoadCriteriaRows(db, kDailyKind, key, first);
    if (!rows.empty())
        days = std::max(first, 1);
    return rows;
}

void SaveEventCriteria(CDatabase& db, const std::string& key,
                       const std::vector<EventCriterion>& criteria, int days)
{
    std::vector<CriteriaRowCodes> rows;
    for (std::size_t i = 0; i < criteria.size(); ++i)
    {
        const EventCriterion& c = criteria[i];
        rows.push_back({i == 0 ? days : c.rowOp, c.category, c.valueOp, c.valueType, c.value, true,
                        c.varID, c.name});
    }
    ReplaceCriteriaRows(db, kDailyKind, key, rows);
}

void SaveDefaultEventRows(CDatabase& db, const std::vector<EventRowText>& rows, int days,
                          const std::vector<EventVariable>& variables)
{
    ReplaceCriteriaRows(db, kDailyKind, kDefaultEventsKey,
                        UncheckedCriteriaRows(rows, days, kDailyKind, LookupIn(variables)));
}

std::string EventRunDescription(const std::vector<EventCriterion>& criteria,
                                const std::vector<EventVariable>& variables)
{
    std::string text = "Event Loc.: ";
    for (std::size_t i = 0; i < criteria.size(); ++i)
    {
        std::string shortName = criteria[i].name;
        for (const EventVariable& v : variables)
            if (v.id == criteria[i].varID)
                shortName = v.shortName;
        text += (i > 0 ? ", " : "") + shortName;
    }
    return text;
}

std::vector<EventReportOption> EventReportOptions(const std::vector<EventCriterion>& criteria)
{
    std::vector<EventReportOption> out;
    for (std::size_t i = 0; i < criteria.size(); ++i)
    {
        const EventCriterion& c = criteria[i];
        const int row = static_cast<int>(i);
        out.push_back({row, "rowOp", i == 0 ? " " : (c.rowOp == 1 ? "OR" : "AND")});
        out.push_back({row, "Variable_Name", c.name});
        out.push_back({row, "category", kCategoryNames[std::clamp(c.category, 0, 4)]});
        out.push_back({row, "valOp", kOperatorNames[std::clamp(c.valueOp, 0, 4)]});
        out.push_back({row, "value", Format("%8.2f", c.value)});
        out.push_back({row, "valType", c.valueType == 1 ? "Percentile" : "Value"});
    }
    return out;
}

bool CompareEventValue(double value, int op, double threshold)
{
    switch (op)
    {
    case EventCriterion::Equal:
        return value == threshold;
    case EventCriterion::LessEqual:
        return value <= threshold;
    case EventCriterion::GreaterEqual:
        return value >= threshold;
    case EventCriterion::Less:
        return value < threshold;
    case EventCriterion::Greater:
        return value > threshold;
    default:
        return false;
    }
}

double EventPercentile(std::vector<double>& values, double percentile)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    long k = static_cast<long>(percentile / 100.0 * n);
    k = std::clamp(k, 0L, static_cast<long>(values.size()) - 1);
    return values[static_cast<std::size_t>(k)];
}

EventSearchResult SearchEventWindows(const std::vector<const EventSeries*>& series,
                                     const std::vector<EventCriterion>& criteria,
                                     const std::vector<double>& thresholds, int days)
{
    EventSearchResult result;
    const std::size_t rows = criteria.size();
    if (rows == 0 || series.size() < rows || thresholds.size() < rows || days < 1)
        return result;
    const EventSeries& shape = *series[0];
    const std::size_t n = static_cast<std::size_t>(days);
    std::vector<double> shown(rows);
    std::vector<char> passed(rows);
    for (std::size_t k = 0; k < shape.seasonStarts.size(); ++k)
    {
        const std::size_t end = shape.SeasonEnd(k);
        std::size_t s = shape.seasonStarts[k];
        while (s + n <= end)
        {
            bool missing = false;
            for (std::size_t i = 0; i < rows; ++i)
            {
                const EventCriterion& c = criteria[i];
                const double* v = &series[i]->values[s];
                double p = 0.0;
                bool pass = true;
                for (std::size_t j = 0; j < n; ++j)
                {
                    const double x = v[j];
                    if (std::isnan(x))
                    {
                        missing = true;
                        pass = false;
                        break;
                    }
                    switch (c.category)
                    {
                    case EventCriterion::Sum:
                    case EventCriterion::Avg:
                        p += x;
                        break;
                    case EventCriterion::Max:
                        p = j == 0 ? x : std::max(p, x);
                        break;
                    case EventCriterion::Min:
                        p = j == 0 ? x : std::min(p, x);
                        break;
                    default: // Daily: every day by itself
                        p = x;
                        if (!CompareEventValue(x, c.valueOp, thresholds[i]))
                            pass = false;
                        break;
                    }
                }
                if (pass && c.category != EventCriterion::Daily)
                {
                    if (c.category == EventCriterion::Avg)
                        p /= days;
                    pass = CompareEventValue(p, c.valueOp, thresholds[i]);
                }
                shown[i] = p;
                passed[i] = pass;
            }
            bool hit = passed[0] != 0;
            for (std::size_t i = 1; i < rows; ++i)
                hit = criteria[i].rowOp == 1 ? (hit || passed[i]) : (hit && passed[i]);
            ++result.windows;
            if (hit)
            {
                result.hits.push_back({s, shown});
                s += n;
            }
            else
            {
                if (missing)
                    ++result.rejects;
                ++s;
            }
        }
    }
    return result;
}

EventSeries SeriesFromRun(const CClimAnalysis& analysis, int id)
{
    EventSeries out;
    if (!analysis.HasBins(id))
        return out;
    const std::vector<CPeriodBin>& bins = analysis.Bins(id);
    const std::vector<PeriodSpan>& periods = analysis.Periods();
    int season = -1;
    for (const SeasonStep& step : SeasonSequence(analysis))
    {
        const std::size_t p = static_cast<std::size_t>(step.period);
        if (p >= bins.size() || p >= periods.size())
            continue;
        if (step.season != season)
        {
            season = step.season;
            out.seasonStarts.push_back(out.values.size());
        }
        const CPeriodBin& bin = bins[p];
        double mean = 0.0;
        const bool has = step.yearIndex < bin.GetYears() && bin.YearCount(step.yearIndex) > 0 &&
                         bin.YearMean(step.yearIndex, mean) && mean != -9999.9;
        out.values.push_back(has ? mean : std::numeric_limits<double>::quiet_NaN());
        out.dates.push_back(
            {bin.GetFirstYear() + step.yearIndex, periods[p].month, periods[p].startDay});
    }
    return out;
}

namespace
{
// The column labels: user variables from their [Abbrev], the others from the variable list.
std::array<std::string, kVariableSlots> UserLabels(const CClimAnalysis& analysis)
{
    std::array<std::string, kVariableSlots> labels;
    CDatabase* db = analysis.Database();
    if (!db)
        return labels;
    try
    {
        if (!db->TableExists("cvrUserVars"))
            return labels;
        CStatement s = db->Prepare("SELECT [VarID],[Abbrev] FROM [cvrUserVars]");
        while (s.Step())
        {
            const long id = static_cast<long>(sqlite3_column_int64(s.get(), 0)) - 1;
            if (id >= 0 && id < kVariableSlots)
                labels[static_cast<std::size_t>(id)] = ColumnText(s.get(), 1);
        }
    }
    catch (const CDBException&)
    {
        // Without the definitions the user-variable columns carry no label.
    }
    return labels;
}
} // namespace

std::string FormatEventBody(const CClimAnalysis& analysis,
                            const std::vector<EventCriterion>& criteria, int days)
{
    static const char* const kTerms[] = {"Avg(%s) ", "Sum(%s) ", "Max(%s) ", "Min(%s) ",
                                         "Daily(%s) "};
    static const char* const kOps[] = {"= ", "<= ", ">= ", "< ", "> "};
    std::string out = "\nEvent Definition:\n";

    std::vector<EventSeries> series;
    series.reserve(criteria.size());
    for (const EventCriterion& c : criteria)
        series.push_back(SeriesFromRun(analysis, c.varID));
    // Every criterion takes the shape of the first (a variable without bins has no values).
    for (EventSeries& s : series)
        if (!series.empty() && s.values.size() != series[0].values.size())
        {
            s.dates = series[0].dates;
            s.seasonStarts = series[0].seasonStarts;
            s.values.assign(series[0].values.size(), std::numeric_limits<double>::quiet_NaN());
        }

    std::vector<double> thresholds;
    for (std::size_t i = 0; i < criteria.size(); ++i)
    {
        const EventCriterion& c = criteria[i];
        double threshold = c.value;
        if (c.valueType == 1)
        {
            std::vector<double> values;
            values.reserve(series[i].values.size());
            for (double v : series[i].values)
                if (!std::isnan(v))
                    values.push_back(v);
            threshold = EventPercentile(values, c.value);
        }
        thresholds.push_back(threshold);

        out += "    ";
        if (i > 0)
            out += c.rowOp == 1 ? "OR " : "AND ";
        out += Format(kTerms[std::clamp(c.category, 0, 4)], c.name.c_str());
        out += kOps[std::clamp(c.valueOp, 0, 4)];
        if (c.valueType == 1)
            out += Format("%.2f Percentile (%.2f)\n", c.value, threshold);
        else
            out += Format("%.2f\n", c.value);
    }
    out += Format("\n         %d-Day Periods\n\n", days);
    const auto labels = UserLabels(analysis);
    out += "DATE      ";
    for (const EventCriterion& c : criteria)
    {
        if (c.varID >= kComputedVariables && c.varID < kVariableSlots)
            out += " " + textcoding::Padded(labels[static_cast<std::size_t>(c.varID)], 5, false);
        else
            out += Format("  %5.5s", GetVariableLabel(c.varID));
    }
    out += "\n------------";
    for (std::size_t i = 0; i < criteria.size(); ++i)
        out += "-------";
    out += "\n";

    std::vector<const EventSeries*> pointers;
    for (const EventSeries& s : series)
        pointers.push_back(&s);
    const EventSearchResult found = SearchEventWindows(pointers, criteria, thresholds, days);
    for (const EventHit& hit : found.hits)
    {
        const EventDate& first = series[0].dates[hit.day];
        out += Format("%02d/%02d/%4d ", first.month, first.day, first.year);
        for (double v : hit.shown)
            out += Format(" %6.2f", v);
        out += "\n";
    }
    out += Format("\n%ld hits out of %ld\n", static_cast<long>(found.hits.size()), found.windows);
    out += Format("%ld rejects for no/missing observations\n", found.rejects);
    return out;
}

std::string LocateEvents(const CClimAnalysis& analysis, const std::vector<EventCriterion>& criteria,
                         int days, bool openWindow)
{
    SeasonReport report(analysis);
    if (!report.Begin())
        return std::string();
    report.WriteHeading("Corvath Event Locator Report\n   Listing of Selected Events\n");
    report.Append(FormatEventBody(analysis, criteria, days));
    std::vector<int> ids;
    for (const EventCriterion& c : criteria)
        ids.push_back(c.varID);
    report.WriteSigBlock(ids);
    report.WriteStampFooter();
    return report.Deliver(openWindow, std::string(),
                          TrimRight(analysis.WorkingSet().key) + " - Events");
}

} // namespace reports
