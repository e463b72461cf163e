/*
 * Lays the hourly observations of a station on one continuous time axis per variable and finds
 * each start hour from which a set of criteria holds over a period of given length. Run comes
 * first: it sizes the series and starts the hourly pass, which hands each observation to Add.
 * FormatEventReport then turns percentiles into thresholds, passes the series to SearchEvents and
 * prints the hits, and WriteEventReport puts that text in a file and opens it. The reports depend
 * on the years, series and working set kept by the last Run.
 */
#include "hourly/HourlyEvents.h"

#include "db/Database.h"
#include "engine/TempReport.h"
#include "hourly/DiurnalAnalysis.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "reports/SeasonReport.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

namespace hourly
{
namespace
{
// Marks an hour without a value, since 0 is a real reading. NaN is unequal even to itself, so it
// has to be tested with std::isnan.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Month and day of a day index on the leap-year calendar.
void MonthDayOfIndex(int dayIndex, int& month, int& day)
{
    // Any leap year would do; it makes index 59 come out as 29 February. The year returned is not
    // used.
    int y = 0;
    DateFromDayOfYear366(2004, dayIndex, y, month, day);
}

// Largest (or smallest) value of every window of n values; windows with a missing value get
// whatever the present values give (the search does not read them).
std::vector<double> SlidingExtreme(const std::vector<double>& s, int n, bool largest)
{
    const long size = static_cast<long>(s.size());
    std::vector<double> out(static_cast<std::size_t>(std::max<long>(size, 0)), kMissing);
    // Holds positions whose values run from the best at the front to the worst at the back, so the
    // front is the extreme of the current window. Each position enters and leaves at most once,
    // which keeps the whole search linear whatever n is.
    std::deque<long> q;
    // Equal values count as better, so the later of two equals stays; it remains in the window
    // longer.
    auto better = [largest](double a, double b) { return largest ? a >= b : a <= b; };
    for (long i = 0; i < size; ++i)
    {
        if (!std::isnan(s[i]))
        {
            while (!q.empty() && better(s[i], s[q.back()]))
                q.pop_back();
            q.push_back(i);
        }
        // The result is stored at the window's first hour, not its last. With n = 3 and values 5,
        // 2, 4, 1 the largest are 5 for start 0 and 4 for start 1; starts 2 and 3 have no full
        // window and stay missing.
        const long start = i - n + 1;
        while (!q.empty() && q.front() < start)
            q.pop_front();
        if (start >= 0 && !q.empty())
            out[start] = s[q.front()];
    }
    return out;
}
} // namespace

bool EventWindow::Contains(int dayIndex) const
{
    int month = 0, day = 0;
    MonthDayOfIndex(dayIndex, month, day);
    return InAnnualWindow(startMonth, startDay, endMonth, endDay, month, day);
}

// Equality is exact, without a tolerance. A NaN value fails all five comparisons, and an unknown
// operator never holds.
bool CompareEvent(double value, int op, double threshold)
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

// Takes an actual value of the series by rank, without interpolation, and leaves missing hours out
// of the count.
double PercentileThreshold(const std::vector<double>& values, double percentile)
{
    std::vector<double> present;
    present.reserve(values.size());
    for (double v : values)
        if (!std::isnan(v))
            present.push_back(v);
    // With nothing present the threshold hardly matters: each window of such a series has missing
    // hours, so its row cannot hold.
    if (present.empty())
        return 0.0;
    std::sort(present.begin(), present.end());
    const long n = static_cast<long>(present.size());
    // For 10, 20, 30, 40 the 50th percentile gives index 2, the value 30. The 100th gives index 4,
    // one past the end, which the clamp brings back to 40.
    long index = static_cast<long>(std::trunc(percentile / 100.0 * static_cast<double>(n)));
    index = std::clamp(index, 0L, n - 1);
    return present[static_cast<std::size_t>(index)];
}

// Undoes the cell arithmetic of Add: position kHoursPerYear + 1445 is day index 60, hour 5 of the
// second year, that is 1 March at 05:00.
void PositionDate(long position, int firstYear, int& year, int& month, int& day, int& hour)
{
    const long inYear = position % kHoursPerYear;
    const int dayIndex = static_cast<int>(inYear / 24);
    hour = static_cast<int>(inYear % 24);
    // In a common year the days from 1 March on sit one index later than their day of year.
    int y = 0;
    DateFromDayOfYear366(firstYear + static_cast<int>(position / kHoursPerYear), dayIndex, y, month,
                         day);
    year = y;
}

// Tries each position as the start of a period of `hours` hours. Thresholds must already be in the
// variable's units, with percentiles resolved by the caller.
EventSearchResult SearchEvents(const std::vector<const std::vector<double>*>& series,
                               const std::vector<EventCriterion>& criteria,
                               const std::vector<double>& thresholds, int hours,
                               const EventWindow& window)
{
    EventSearchResult result;
    const std::size_t rows = criteria.size();
    if (rows == 0 || series.size() != rows || thresholds.size() != rows || hours < 1)
        return result;
    // Just the first series is measured, so all of them must have this length; the loops below
    // index the others without a check.
    const long positions = static_cast<long>(series.front()->size());
    const long n = hours;

    // Per row: running counts of missing values and (Hourly rows) of failing values, and the
    // window extremes of Max and Min rows. Sums are added in window order, as a scan would.
    std::vector<std::vector<long>> missing(rows), failing(rows);
    std::vector<std::vector<double>> extreme(rows);
    for (std::size_t k = 0; k < rows; ++k)
    {
        const std::vector<double>& s = *series[k];
        // The extra element lets the count over hours t to end - 1 be read as missing[end] -
        // missing[t]. If hour 2 alone is missing, the counts are 0, 0, 0, 1, 1, and the window of
        // hours 1 and 2 gives 1 - 0 = 1.
        missing[k].assign(static_cast<std::size_t>(positions) + 1, 0);
        for (long i = 0; i < positions; ++i)
            missing[k][i + 1] = missing[k][i] + (std::isnan(s[i]) ? 1 : 0);
        if (criteria[k].category == EventCriterion::Hourly)
        {
            // A missing hour is not counted as failing here; the missing count is looked at first
            // and rules the window out.
            failing[k].assign(static_cast<std::size_t>(positions) + 1, 0);
            for (long i = 0; i < positions; ++i)
                failing[k][i + 1] =
                    failing[k][i] +
                    (!std::isnan(s[i]) && !CompareEvent(s[i], criteria[k].valueOp, thresholds[k])
                         ? 1
                         : 0);
        }
        else if (criteria[k].category == EventCriterion::Max ||
                 criteria[k].category == EventCriterion::Min)
            extreme[k] = SlidingExtreme(s, hours, criteria[k].category == EventCriterion::Max);
    }

    // Whether each day of the leap-year calendar lies in the annual window.
    std::array<bool, 366> inWindowDay{};
    // Worked out once per calendar day, so the scan need not convert a date at each of its
    // positions.
    for (int d = 0; d < 366; ++d)
        inWindowDay[static_cast<std::size_t>(d)] = window.Contains(d);

    result.rows = rows;
    std::vector<double> shown(rows);
    for (long t = 0; t < positions; ++t)
    {
        bool anyMissing = false;
        bool combined = false;
        for (std::size_t k = 0; k < rows; ++k)
        {
            const std::vector<double>& s = *series[k];
            const EventCriterion& c = criteria[k];
            bool holds = false;
            const long end = t + n; // one past the window
            // The length test has to come first, as it keeps the index into the counts within
            // bounds. A period running past the last data year is treated like one with missing
            // hours.
            if (end > positions || missing[k][end] - missing[k][t] > 0)
            {
                anyMissing = true;
                shown[k] = kMissing;
            }
            else
            {
                double v = 0.0;
                switch (c.category)
                {
                case EventCriterion::Avg:
                case EventCriterion::Sum:
                {
                    // Each window is added up afresh. A running total would turn to NaN for good
                    // at the first missing hour and would carry rounding from earlier hours into
                    // the comparison.
                    double sum = 0.0;
                    for (long i = t; i < end; ++i)
                        sum += s[i];
                    v = c.category == EventCriterion::Avg ? sum / static_cast<double>(n) : sum;
                    holds = CompareEvent(v, c.valueOp, thresholds[k]);
                    break;
                }
                case EventCriterion::Max:
                case EventCriterion::Min:
                    // All hours of the window are present at this point, so the stored extreme
                    // covers the full period.
                    v = extreme[k][t];
                    holds = CompareEvent(v, c.valueOp, thresholds[k]);
                    break;
                default: // Hourly: every hour meets the threshold; the last one is shown
                    v = s[end - 1];
                    holds = failing[k][end] - failing[k][t] == 0;
                    break;
                }
                shown[k] = v;
            }
            // Rows combine strictly from top to bottom, without precedence: A OR B AND C means (A
            // OR B) AND C. The first row's rowOp is ignored. A row with missing hours counts as
            // not holding, yet an OR with another row can still make a hit.
            if (k == 0)
                combined = holds;
            else if (c.rowOp == 1)
                combined = combined || holds;
            else
                combined = combined && holds;
        }
        // The day of the first hour decides, even when the period runs on past the end of the
        // annual window.
        const bool inWindow = inWindowDay[static_cast<std::size_t>((t % kHoursPerYear) / 24)];
        if (combined)
        {
            // The annual window is not tested here, because Add stores no hours outside it and a
            // start there has a missing hour. Each hit appends one shown value per row, so both
            // lists must grow together.
            result.hits.push_back(t);
            result.shown.insert(result.shown.end(), shown.begin(), shown.end());
        }
        else if (anyMissing && inWindow)
            ++result.rejects;
        // Counts start hours, not days with data. The unused 29 February of a common year is
        // included when the window covers it, and ends up among the rejects unless the period is a
        // hit.
        if (inWindow)
            ++result.total;
    }
    return result;
}

// ---- the engine -----------------------------------------------------------------------------

CDiurnalAnalysis2::CDiurnalAnalysis2() = default;
// Defined here, where Vornex is a complete type, as the owning pointer needs that to delete it.
CDiurnalAnalysis2::~CDiurnalAnalysis2() = default;

// Null for an id out of range or not run. The analysis owns the vector, and the next Run frees it,
// so the pointer must not be kept across runs.
const std::vector<double>* CDiurnalAnalysis2::Series(int id) const
{
    if (id < 0 || id >= kVariableSlots)
        return nullptr;
    return m_cube[id].get();
}

// Called back by the hourly pass while Run is in progress, after the years and series have been
// set up.
void CDiurnalAnalysis2::Add(const HourlyValues& values)
{
    if (!values.inWindow || values.dayIndex < 0)
        return;
    const int offset = values.year - m_nFirstYear;
    // A year outside the sized range would index outside the vectors.
    if (offset < 0 || offset >= m_nYears)
        return;
    // Counts the observation even when it holds none of the chosen variables.
    ++m_nRecords;
    const int day = DayOfYear366(values.year, values.month, values.day) - 1;
    // In the third data year, 1 February at hour 6 falls at 2 x kHoursPerYear + 31 x 24 + 6. The
    // minute plays no part, so a later observation in the same hour replaces the earlier value.
    const std::size_t cell = static_cast<std::size_t>(offset) * kHoursPerYear +
                             static_cast<std::size_t>(day) * 24 +
                             static_cast<std::size_t>(values.hour);
    for (int id : m_ids)
        if (values.Has(id) && m_cube[id])
            (*m_cube[id])[cell] = values.value[id];
}

int CDiurnalAnalysis2::Run(CDatabase& db, const ClimWorkingSet& workingSet,
                           const std::vector<int>& ids)
{
    std::unique_ptr<platform::Working> working = platform::Get().StartWorking("Processing...");
    if (working)
        working->Reset();
    platform::BusyCursor busy;

    m_workingSet = workingSet;
    m_ids = ids;
    m_nRecords = 0;
    // Cleared before the first return, so a run that fails does not leave the series of an earlier
    // station behind.
    for (auto& slot : m_cube)
        slot.reset();
    if (workingSet.IsSIG())
        return kDiurnalSIG;
    const std::string stationID = workingSet.StationID();
    // Ends the progress display before the message appears; the database error path below does the
    // same.
    auto noRecords = [&working]()
    {
        working.reset();
        platform::Get().Message(
            "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n",
            "Corvath", platform::Buttons::Ok, platform::Icon::None);
        return kDiurnalNoRecords;
    };
    try
    {
        if (!StationDataYears(db, stationID, workingSet.startYear, workingSet.endYear, m_nFirstYear,
                              m_nLastYear))
            return noRecords();
        // The data years have to be known before the series are sized, since their length and the
        // offsets in Add both rest on them.
        m_nYears = m_nLastYear - m_nFirstYear + 1;
        // An id listed twice gets one series, and one outside the slots gets none.
        for (int id : ids)
            if (id >= 0 && id < kVariableSlots && !m_cube[id])
                m_cube[id] = std::make_unique<std::vector<double>>(
                    static_cast<std::size_t>(m_nYears) * kHoursPerYear, kMissing);

        const HourlyStation station = ReadHourlyStation(db, stationID);
        m_strTitle = TrimRight(workingSet.key) + " - " + station.name;
        HourlyPassRequest request;
        request.stationID = stationID;
        request.firstYear = m_nFirstYear;
        request.lastYear = m_nLastYear;
        request.startMonth = MonthFromName(workingSet.startMonth);
        request.startDay = workingSet.startDay;
        request.endMonth = MonthFromName(workingSet.endMonth);
        request.endDay = workingSet.endDay;
        request.ids = ids;
        request.label = m_strTitle;
        // Created at the first run that needs it and kept for later ones.
        if (!m_pVornex && !m_ownVornex)
            m_ownVornex = std::make_unique<Vornex>();
        const int result =
            ReadHourly(db, m_pVornex ? *m_pVornex : *m_ownVornex, request, *this, working.get());
        // The series keep what was stored before the cancel, so they are incomplete and not fit
        // for a report.
        if (result == kHourlyCancelled)
            return kDiurnalCancelled;
        // Data years can exist without a single observation inside the annual window.
        if (m_nRecords == 0)
            return noRecords();
        m_strModelDesc = FormatModelDescriptor(station);
        m_strRunStamp = reports::FormatVersionStamp();
    }
    catch (const CDBException& e)
    {
        working.reset();
        platform::Get().Message(e.GetErrorMessage(), "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        return kDiurnalDatabaseError;
    }
    return kDiurnalDone;
}

// Needs a completed Run. The definition part prints each criterion while collecting its series and
// threshold, in the same order, for the search that follows.
std::string
CDiurnalAnalysis2::FormatEventReport(const std::vector<EventCriterion>& criteria, int hours,
                                     const std::string& databaseName,
                                     const std::array<std::string, kVariableSlots>& userLabels)
{
    static const char* const kCategory[] = {"Avg(%s) ", "Sum(%s) ", "Max(%s) ", "Min(%s) ",
                                            "Hourly(%s) "};
    static const char* const kOperator[] = {"= ", "<= ", ">= ", "< ", "> "};
    static const std::vector<double> kNone;
    std::string out;
    out += "Corvath Event Locator Report\n";
    out += "   Listing of Selected Events\n";
    out += reports::Format("   using database: %s\n", databaseName.c_str());
    out += "\n";
    out += "\nEvent Definition:\n";

    std::vector<double> thresholds;
    std::vector<const std::vector<double>*> series;
    // Stands in for a variable that was not run. It has the full length because SearchEvents
    // expects equal lengths, and being all missing it makes its row never hold.
    const std::vector<double> empty(static_cast<std::size_t>(m_nYears) * kHoursPerYear, kMissing);
    for (std::size_t k = 0; k < criteria.size(); ++k)
    {
        const EventCriterion& c = criteria[k];
        const std::vector<double>* s = Series(c.varIndex);
        series.push_back(s ? s : &empty);
        double threshold = c.value;
        // The percentile is taken over all stored hours of the variable, that is the annual window
        // of all data years, not over period averages or sums.
        if (c.valueType == 1)
            threshold = PercentileThreshold(*series.back(), c.value);
        thresholds.push_back(threshold);

        out += "    ";
        if (k > 0)
            out += c.rowOp == 1 ? "OR " : "AND ";
        out += reports::Format(kCategory[std::clamp(c.category, 0, 4)], TrimRight(c.name).c_str());
        out += kOperator[std::clamp(c.valueOp, 0, 4)];
        if (c.valueType == 1)
            out += reports::Format("%.2f Percentile (%.2f)\n", c.value, threshold);
        else
            out += reports::Format("%.2f\n", c.value);
    }
    out += reports::Format("\n         %d-Hour Periods\n\n", hours);
    out += "DATE          ";
    for (const EventCriterion& c : criteria)
    {
        // Built-in labels are cut to five characters and take seven columns, the width of the
        // values below them. Ids from kComputedVariables on use the caller's abbreviations.
        if (c.varIndex >= 0 && c.varIndex < kComputedVariables)
            out += reports::Format("  %5.5s", GetVariableLabel(c.varIndex));
        else if (c.varIndex >= 0 && c.varIndex < kVariableSlots)
            out += " " +
                   textcoding::Padded(userLabels[static_cast<std::size_t>(c.varIndex)], 5, false);
        else
            out += "       ";
    }
    out += "\n-----------------";
    for (std::size_t k = 0; k < criteria.size(); ++k)
        out += "-------";
    out += "\n";

    EventWindow window;
    window.startMonth = MonthFromName(m_workingSet.startMonth);
    window.startDay = m_workingSet.startDay;
    window.endMonth = MonthFromName(m_workingSet.endMonth);
    window.endDay = m_workingSet.endDay;
    // Overlapping periods are separate hits: a spell of 10 hours that all meet an Hourly criterion
    // gives 5 hits for 6-hour periods.
    const EventSearchResult found = SearchEvents(series, criteria, thresholds, hours, window);
    for (std::size_t i = 0; i < found.hits.size(); ++i)
    {
        int year = 0, month = 0, day = 0, hour = 0;
        PositionDate(found.hits[i], m_nFirstYear, year, month, day, hour);
        out += reports::Format("%02d/%02d/%4d:%02d%02d", month, day, year, hour, 0);
        for (std::size_t k = 0; k < found.rows; ++k)
        {
            // A hit can show NA in one column when another row, joined by OR, fulfilled it.
            const double v = found.Shown(i, k);
            out += std::isnan(v) ? std::string("   NA  ") : reports::Format(" %6.2f", v);
        }
        out += "\n";
    }
    out += reports::Format("\n%ld hits out of %ld\n", static_cast<long>(found.hits.size()),
                           found.total);
    out += reports::Format("%ld rejects for no/missing observations\n", found.rejects);
    out += reports::Format("\n%s\n", reports::FormatVersionStamp().c_str());
    return out;
}

// Returns the path of the written file, or an empty string after showing the error when writing
// fails.
std::string CDiurnalAnalysis2::WriteEventReport(CDatabase& db,
                                                const std::vector<EventCriterion>& criteria,
                                                int hours, const std::filesystem::path& folder)
{
    std::array<std::string, kVariableSlots> userLabels;
    try
    {
        if (db.TableExists("cvrUserVars"))
        {
            CStatement s = db.Prepare("SELECT [VarID],[Abbrev] FROM [cvrUserVars]");
            while (s.Step())
            {
                // Stored ids start at 1, as in cvrClimateOptions. Rows with an id outside the
                // slots or a null abbreviation are passed over.
                const long id = static_cast<long>(sqlite3_column_int64(s.get(), 0)) - 1;
                const unsigned char* text = sqlite3_column_text(s.get(), 1);
                if (id >= 0 && id < kVariableSlots && text)
                    userLabels[static_cast<std::size_t>(id)] = reinterpret_cast<const char*>(text);
            }
        }
    }
    catch (const CDBException&)
    {
        // Without the definitions the user-variable columns carry no label.
    }
    const std::string text = FormatEventReport(criteria, hours, db.GetDatabaseName(), userLabels);
    std::filesystem::path path;
    // A nonzero result is the error code, which goes into the message; no window opens then.
    if (const int error = WriteTempReportFile(folder, text, path))
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: Could not write the report file " + path.string() + ".", error, path.string()));
        return std::string();
    }
    reports::OpenReportWindow(path, TrimRight(m_workingSet.key) + " - Events");
    return path.string();
}

} // namespace hourly
