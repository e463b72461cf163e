/*
 * Turns the check-box choices of the climatology options rows into list texts, a run description
 * and a complete run. RunFromOptions drives the run: it checks the years, clamps the window days,
 * asks RunDescription for the text, has the run recorded, runs the analysis and passes it to the
 * report step. RunDescription, ClearAllOutputs and the report step all walk the caller's
 * CClimateSet cursor, so a caller cannot count on staying on its row. The texts built from a
 * column and those built from a row must stay worded alike, because UpdateOutputList finds an
 * entry by its text.
 */
#include "reports/ClimatologyOptions.h"

#include "db/Database.h"
#include "db/OptionSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "engine/WeatherFunctions.h"
#include "platform/Platform.h"
#include "reports/SeasonReports.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace climopts
{

namespace
{

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string OutputSuffix(int column)
{
    switch (column)
    {
    case kStatsTable:
        return " - Summary Statistics Table";
    case kStatsGraph:
        return " - Summary Statistics Graph";
    case kDailyFreqs:
        return " - Daily Frequencies Table";
    case kDataCount:
        return " - Analysis Period Data Count Table";
    default:
        return {};
    }
}

// The period minimum and maximum tables are listed here but have no case in OutputSuffix, so
// UpdateOutputList can neither add nor remove them.
std::vector<std::string> OutputListEntries(const CClimateSet& row)
{
    std::vector<std::string> entries;
    const std::string& name = row.m_VariableName;
    if (row.m_StatsTable)
        entries.push_back(name + " - Summary Statistics Table");
    if (row.m_StatsGraph)
        entries.push_back(name + " - Summary Statistics Graph");
    if (row.m_DailyFreqs)
        entries.push_back(name + " - Daily Frequencies Table");
    if (row.m_PeriodMins)
        entries.push_back(name + " - Analysis Period Minimums Table");
    if (row.m_PeriodMaxs)
        entries.push_back(name + " - Analysis Period Maximums Table");
    if (row.m_DataCount)
        entries.push_back(name + " - Analysis Period Data Count Table");
    return entries;
}

void UpdateOutputList(std::vector<std::string>& list, const std::string& variableName, int column,
                      bool set)
{
    const std::string text = variableName + OutputSuffix(column);
    // Without this return, clearing a column that has no suffix would search for the bare variable
    // name and erase the first entry starting with it.
    if (OutputSuffix(column).empty())
        return;
    if (set)
    {
        list.push_back(text);
        return;
    }
    const std::string wanted = Lower(text);
    // An entry shorter than the wanted text cannot match, since compare then sees different
    // lengths. The loop must end after erase, which invalidates the iterator.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (Lower(*it).compare(0, wanted.size(), wanted) == 0)
        {
            list.erase(it);
            return;
        }
}

// February 29 becomes 28 whatever the years are. Days in 31-day months pass through unchanged.
long ClampWindowDay(const std::string& monthName, long day)
{
    const int month = MonthFromName(monthName);
    if (month == 2 && day > 28)
        return 28;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        return 30;
    return day;
}

std::string RunDescription(CClimateSet& options)
{
    std::string names;
    // The loop has no MoveFirst, so it relies on Open or Requery to put the cursor on the first
    // row.
    if (!options.IsOpen())
        options.Open();
    else
        options.Requery();
    for (; !options.IsEOF(); options.MoveNext())
    {
        if (!(options.m_DataCount || options.m_StatsGraph || options.m_StatsTable ||
              options.m_DailyFreqs))
            continue;
        if (!names.empty())
            names += ", ";
        names += options.m_ShortName;
    }
    // The prefix is added only when a name was found, because RunFromOptions takes an empty text
    // to mean that nothing is chosen.
    return names.empty() ? std::string() : "Climatology: " + names;
}

void ClearAllOutputs(CClimateSet& options)
{
    try
    {
        if (!options.IsOpen())
            options.Open();
        else
            options.Requery();
        for (; !options.IsEOF(); options.MoveNext())
        {
            // Each row has its own Edit and Update pair. The period minimum and maximum choices
            // are not touched.
            options.Edit();
            options.m_StatsTable = false;
            options.m_StatsGraph = false;
            options.m_DailyFreqs = false;
            options.m_DataCount = false;
            options.Update();
        }
    }
    catch (const CDBException&)
    {
        // The walk ends here; what was cleared stays cleared.
    }
}

int AdvanceSortOrder(CDatabase& db, int current)
{
    // The order cycles 0, 1, 2, 0; any other value, such as 7, also goes to 0.
    const int next = current == 0 ? 1 : current == 1 ? 2 : 0;
    try
    {
        CCVROptsSet opts(&db);
        opts.Open();
        if (!opts.IsEOF())
        {
            opts.Edit();
            opts.m_VarSortOrder = next;
            opts.Update();
        }
        opts.Close();
    }
    catch (const CDBException& e)
    {
        // A failed write is only shown. The new order is still returned, so it can differ from the
        // stored one.
        platform::ShowWarning(e.GetErrorMessage());
    }
    return next;
}

int RunFromOptions(CDatabase& db, CClimateSet& options, CCorvathSet& workingSet,
                   const std::function<void(bool)>& enableMainWindow,
                   const std::function<void(const std::string&)>& recordRun)
{
    // Equal years pass, which allows a run over a single year.
    if (workingSet.m_EndYear < workingSet.m_StartYear)
    {
        platform::Get().Message("ERROR: End year can not be less then Start Year.\n\n");
        return 1;
    }
    // The days of the window for this run only: the working set gets its own days back after
    // the run, so that a later save of the form does not store the run's days.
    struct DaysBack
    {
        // A reference, so the destructor writes to the caller's set on every way out, early
        // returns and exceptions included. The original days must be captured before the clamping
        // below.
        CCorvathSet& set;
        long start, end;
        ~DaysBack()
        {
            set.m_StartDay = start;
            set.m_EndDay = end;
        }
    } daysBack{workingSet, workingSet.m_StartDay, workingSet.m_EndDay};
    workingSet.m_StartDay = ClampWindowDay(workingSet.m_StartMonth, workingSet.m_StartDay);
    workingSet.m_EndDay = ClampWindowDay(workingSet.m_EndMonth, workingSet.m_EndDay);

    std::string description;
    try
    {
        description = RunDescription(options);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return 1;
    }
    if (description.empty())
    {
        platform::Get().Message("ERROR: No reports selected.\n\n");
        return 1;
    }
    // The saved run is recorded before the analysis is made, so that the reports name it. A
    // recording that could not be stored (a full disk) left nothing behind; nothing runs.
    if (recordRun)
    {
        try
        {
            recordRun(description);
        }
        catch (const CDBException& e)
        {
            platform::ShowError("ERROR: The run could not be saved in the database, so the "
                                "climatology was not run.\n" +
                                e.GetErrorMessage());
            return 1;
        }
    }

    // The window is disabled only after the last early return, so none of those returns has to
    // enable it again.
    if (enableMainWindow)
        enableMainWindow(false);
    int result = 1;
    {
        // Graph windows may keep a share of the analysis after the run.
        auto analysis = std::make_shared<CClimAnalysis>(&db);
        result = analysis->RunClimatology(options, workingSet);
        // A 1 from the report step means a graph document exists, whose window may hold the
        // analysis longer than this call. The pointer is cleared so that it does not refer to the
        // caller's options set later.
        if (result == kClimDone && reports::WriteClimatologyReports(analysis, options) == 1)
            analysis->m_pClimateSet = nullptr; // the options set stays with this window
    }
    if (enableMainWindow)
        enableMainWindow(true);
    return result;
}

} // namespace climopts
