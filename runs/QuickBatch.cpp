/*
 * Turns a list of picked station and SIG ids into compiled data sets and computes what the batch
 * window shows of the current one. CompileAll comes first: it fills m_dataSets, narrows their
 * working-set rows and leaves the last data set current with its climatology. Later calls change
 * the selection through SelectDataSet or RecompileKeeping, which replace the climatology and drop
 * the fire results. Those are computed only when asked for and then held, including the finding
 * that there is nothing to show. The free functions read and write the option rows and check the
 * values typed into the dialogs.
 */
#include "runs/QuickBatch.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "engine/SqlColumns.h"
#include "engine/WeatherFunctions.h"
#include "fires/FireAnalysisRun.h"
#include "fires/FireDays.h"
#include "fires/FireOptions.h"
#include "fires/FireStats.h"
#include "fires/FireSummary.h"
#include "fires/LogisticRegression.h"
#include "platform/FieldText.h"

#include <algorithm>
#include <cstdio>
#include <set>

using namespace sqlcol;

namespace
{
// Strips blanks and tabs from the end only, so "AB \t" gives "AB" while leading blanks stay. Text
// made up of blanks gives "".
std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Indexed by BatchTab, so the order here must follow the enum. Extra captions would not compile,
// but a caption too few would leave a null pointer at the end of the table.
const char* const kTabCaptions[kBatchTabCount] = {"Stats Table",
                                                  "Stats Graph",
                                                  "Stats Listing",
                                                  "Percentiles Graph",
                                                  "Daily Frequencies",
                                                  "Data Count",
                                                  "Pocket Card",
                                                  "Daily Listing",
                                                  "Fires Summary",
                                                  "Fires Percentiles",
                                                  "Fires Percentile Graph",
                                                  "Cumulative Fires",
                                                  "Fires Analysis Report",
                                                  "Fires Analysis Graph"};

// Takes the month as the name stored in a working-set row and the year and day as the row's long
// fields.
FireDate DateOf(long year, const std::string& month, long day)
{
    return FireDate{static_cast<int>(year), MonthFromName(month), static_cast<int>(day)};
}
} // namespace

const char* BatchTabCaption(int tab)
{
    return tab >= 0 && tab < kBatchTabCount ? kTabCaptions[tab] : "";
}

std::vector<BatchCandidate> ReadBatchCandidates(CDatabase& db)
{
    std::vector<BatchCandidate> rows;
    try
    {
        // Holds the trimmed ids of stations with observations, so that the user-value pass below
        // adds only stations not yet shown. SIG ids do not go in, as their "SIG - " prefix keeps
        // them apart in the grid.
        std::set<std::string> listed;
        // The inner query gives each station id once, and the name is looked up per id with LIMIT
        // 1, so neither many observations nor repeated WxStation rows can multiply a grid row. A
        // station without a WxStation row is still listed.
        CStatement stations = db.Prepare(
            "SELECT o.[StationID], (SELECT s.[Name] FROM [WxStation] s WHERE s.[StationID] = "
            "o.[StationID] LIMIT 1) FROM (SELECT DISTINCT [StationID] FROM [WXObs]) o ORDER BY "
            "o.[StationID]");
        while (stations.Step())
        {
            const std::string id = TrimRight(Text(stations.get(), 0));
            rows.push_back({id, TrimRight(Text(stations.get(), 1))});
            listed.insert(id);
        }
        CStatement sigs = db.Prepare("SELECT [SIG],[DESCRIPTION] FROM [cvrSIGS]");
        while (sigs.Step())
            rows.push_back(
                {"SIG - " + TrimRight(Text(sigs.get(), 0)), TrimRight(Text(sigs.get(), 1))});
        // The table is tested for first because preparing a statement on a missing table is an
        // error; without it the list just ends after the SIGs.
        if (db.TableExists("cvrUserVals"))
        {
            CStatement users = db.Prepare(
                "SELECT u.[StationID], (SELECT s.[Name] FROM [WxStation] s WHERE s.[StationID] = "
                "u.[StationID] LIMIT 1) FROM (SELECT DISTINCT [StationID] FROM [cvrUserVals]) u "
                "ORDER BY u.[StationID]");
            while (users.Step())
            {
                const std::string id = TrimRight(Text(users.get(), 0));
                // insert().second is true only for an id not seen before: a station with both
                // observations and user values keeps its first row and gets no second one.
                if (listed.insert(id).second)
                    rows.push_back({id, TrimRight(Text(users.get(), 1))});
            }
        }
    }
    catch (const CDBException&)
    {
        // The grid keeps the rows read so far.
    }
    return rows;
}

std::string BatchTitle(const std::vector<std::string>& ids)
{
    std::string title = "Interactive Batch - ";
    for (std::size_t i = 0; i < ids.size(); ++i)
        title += (i ? "," : "") + ids[i];
    return title;
}

std::int64_t EnsureFireOptionsRow(CDatabase& db, const std::string& key,
                                  const FireOptionsDefaults& defaults)
{
    // Looks up before it inserts, so the defaults matter only for a key that has no row; an
    // existing row comes back unchanged, whatever its VarID or fire definitions are.
    CStatement find =
        db.Prepare("SELECT [rowid] FROM [cvrFireOptions] WHERE [SIG/Station] = ?1 LIMIT 1");
    find.Bind(1, key);
    if (find.Step())
        return sqlite3_column_int64(find.get(), 0);
    // A new row starts with all causes (All 1, Lightning and Human 0), Both 1 and Conditional 1.
    CStatement add = db.Prepare(
        "INSERT INTO [cvrFireOptions] ([SIG/Station],[All],[Lightning],[Human],[Cumulative],"
        "[Probability],[Both],[LFAcres],[MFDFires],[Conditional],[VarID]) "
        "VALUES (?1,1,0,0,0,0,1,?2,?3,1,?4)");
    add.Bind(1, key);
    add.Bind(2, static_cast<std::int64_t>(defaults.lfAcres));
    add.Bind(3, static_cast<std::int64_t>(defaults.mfdFires));
    add.Bind(4, static_cast<std::int64_t>(defaults.varId));
    add.Step();
    return db.GetLastInsertRowId();
}

QuickFireOptions ReadQuickFireOptions(CDatabase& db, std::int64_t rowid)
{
    QuickFireOptions options;
    CStatement s = db.Prepare("SELECT [Lightning],[Human],[LFAcres],[MFDFires],[Conditional] "
                              "FROM [cvrFireOptions] WHERE [rowid] = ?1");
    s.Bind(1, rowid);
    // A rowid that matches nothing gives the struct's own defaults: all causes, 10 acres, 5 fires,
    // conditional on.
    if (!s.Step())
        return options;
    // Lightning is tested first, so a row with both flags set reads as 1. With neither flag set
    // the result is 0, whatever the All column holds.
    options.cause = OptLong(s.get(), 0).value_or(0) != 0   ? 1
                    : OptLong(s.get(), 1).value_or(0) != 0 ? 2
                                                           : 0;
    // An empty column keeps the struct's default, here 10 acres and below 5 fires. Conditional
    // differs: when empty it reads as false, although the struct starts with true.
    options.lfAcres = OptLong(s.get(), 2).value_or(options.lfAcres);
    options.mfdFires = OptLong(s.get(), 3).value_or(options.mfdFires);
    options.conditional = OptLong(s.get(), 4).value_or(0) == 1;
    return options;
}

void WriteQuickFireOptions(CDatabase& db, std::int64_t rowid, const QuickFireOptions& options)
{
    CStatement s = db.Prepare(
        "UPDATE [cvrFireOptions] SET [VarID] = 1, [LFAcres] = ?1, [MFDFires] = ?2, "
        "[Cumulative] = 0, [Probability] = 0, [Both] = 1, [Lightning] = ?3, [Human] = ?4, "
        "[All] = ?5, [Conditional] = ?6 WHERE [rowid] = ?7");
    s.Bind(1, static_cast<std::int64_t>(options.lfAcres));
    s.Bind(2, static_cast<std::int64_t>(options.mfdFires));
    s.Bind(3, static_cast<std::int64_t>(options.cause == 1 ? 1 : 0));
    s.Bind(4, static_cast<std::int64_t>(options.cause == 2 ? 1 : 0));
    // All is set for any cause other than 1 or 2, so one of the three flags is 1 and the other two
    // are 0 even for an unexpected value.
    s.Bind(5, static_cast<std::int64_t>(options.cause != 1 && options.cause != 2 ? 1 : 0));
    s.Bind(6, static_cast<std::int64_t>(options.conditional ? 1 : 0));
    s.Bind(7, rowid);
    s.Step();
}

std::optional<long> ParseFireDefinition(const std::string& text, const std::string& field,
                                        std::string& message)
{
    // Cleared first so that a message left from an earlier field cannot be taken for a failure of
    // this one.
    message.clear();
    // The rule of every typed number: the message says what is wrong with the text.
    double value = 0;
    const std::string problem =
        rules::ReadTypedField(field, static_cast<double>(kMinFireDefinition),
                              static_cast<double>(kMaxFireDefinition), true, text, value);
    // The cast cannot overflow, because the accepted value lies between the two bounds passed
    // above.
    if (problem.empty())
        return static_cast<long>(value);
    message = "ERROR: " + problem;
    return std::nullopt;
}

// ---- the document -----------------------------------------------------------------------------

CQuickBatch::CQuickBatch(CDatabase* pDatabase, const ClimWorkingSet& workingSet)
    : m_pDatabase(pDatabase), m_workingSet(workingSet)
{
}

CQuickBatch::~CQuickBatch()
{
    // The fire results and the climatology go before the data sets, since the climatology reads
    // rows that the data sets own. The reset gives up only the batch's share of m_pAnalysis; a
    // holder of another shared_ptr keeps the object alive.
    DropFireCaches();
    m_pAnalysis.reset();
    while (!m_dataSets.empty())
        m_dataSets.pop_back(); // each frees itself and deletes its working-set row
}

bool CQuickBatch::CompileAll(RawClimProgress* progress, Vornex* vornex)
{
    m_messages.clear();
    // The progress percentage is the share of ids handled, failed ones included: with three ids it
    // shows 33, 66 and 100.
    const int selected = static_cast<int>(m_selection.size());
    int done = 0;
    for (const std::string& id : m_selection)
    {
        // Polled before each id, so a stop request does not start another compile. Data sets
        // finished earlier stay in m_dataSets when false is returned, but they have not been
        // fitted and no climatology has been built.
        if (progress && progress->Terminating())
            return false;
        auto data = std::make_unique<CRawClim>(m_pDatabase, id);
        data->m_pProgress = progress;
        const CRawClim::Status status = data->Compile(vornex);
        // The data set outlives the progress object, so the pointer is taken back as soon as the
        // compile returns.
        data->m_pProgress = nullptr;
        ++done;
        if (progress)
            progress->Percent(done * 100 / std::max(selected, 1));
        if (status == CRawClim::Status::Cancelled)
            return false;
        // A failure costs only this id: its data set is destroyed at the end of the loop pass and
        // the next id is tried. The method can therefore return true with no data set at all, and
        // the caller has to look at m_messages.
        if (status != CRawClim::Status::Done)
        {
            m_messages.push_back(id + ": " + data->m_strError);
            continue;
        }
        // An empty data set is reported but still kept, unlike a failed one.
        if (data->m_nYears <= 0)
            m_messages.push_back(id + ": no daily observations; the data set is empty.");
        m_dataSets.push_back(std::move(data));
    }
    // Catches a stop requested while the last id was being compiled, which the test at the top of
    // the loop no longer sees.
    if (progress && progress->Terminating())
        return false;
    if (progress)
    {
        progress->Status("Compiling Data...");
        progress->Percent(100);
        // No stop request is looked at from here on, so cancelling is turned off before the rows
        // are changed.
        progress->DisableCancel();
    }
    for (auto& data : m_dataSets)
    {
        // Ends on the last data set, which becomes the current one. FitWorkingSet does not depend
        // on this pointer.
        m_pCurrent = data.get();
        FitWorkingSet(*data);
    }
    m_nVar = 0;
    m_nTab = 0;
    if (m_pCurrent)
        ComputeClimatology(m_pCurrent);
    return true;
}

void CQuickBatch::FitWorkingSet(CRawClim& data)
{
    if (!data.m_pWorkingSet)
        return;
    CCorvathSet& row = *data.m_pWorkingSet;
    try
    {
        row.Edit();
        row.m_StartDay = m_workingSet.startDay;
        row.m_StartMonth = m_workingSet.startMonth;
        // Each year is taken over only if it falls inside the row's range. With data years 1990 to
        // 2020, a batch of 2000 to 2010 gives 2000 to 2010, while a batch of 1980 to 1985 leaves
        // 1990 to 2020. The end year is compared with the start year as just narrowed, so it
        // cannot be moved before it.
        if (m_workingSet.startYear > row.m_StartYear && m_workingSet.startYear <= row.m_EndYear)
            row.m_StartYear = m_workingSet.startYear;
        row.m_EndDay = m_workingSet.endDay;
        row.m_EndMonth = m_workingSet.endMonth;
        if (m_workingSet.endYear < row.m_EndYear && m_workingSet.endYear >= row.m_StartYear)
            row.m_EndYear = m_workingSet.endYear;
        row.Update();
        // Runs after the row has been stored, so the fire days are rebuilt for the new window. A
        // database error while storing skips this step and adds a message; CompileAll then goes on
        // to the next data set.
        data.BuildFireDays();
    }
    catch (const CDBException& e)
    {
        m_messages.push_back(data.m_strID + ": " + e.GetErrorMessage());
    }
}

void CQuickBatch::DropFireCaches()
{
    m_pFireStats.reset();
    m_pFireSummary.reset();
    // The flags must fall together with the pointers; a flag left set would make the next request
    // return null without computing.
    m_bFireStatsTried = false;
    m_bFireSummaryTried = false;
}

void CQuickBatch::ComputeClimatology(CRawClim* data)
{
    DropFireCaches();
    m_pAnalysis.reset();
    // Counted up even when there is no data set to analyse, so windows also notice that the former
    // climatology is gone.
    ++m_nAnalysisGeneration;
    if (!data || !data->m_pWorkingSet)
        return;
    auto analysis = std::make_shared<CClimAnalysis>(m_pDatabase);
    analysis->m_nRunID = 0; // the batch's graphs take the overlays of no saved run
    if (m_pVornex)
        analysis->SetVornex(m_pVornex);
    try
    {
        analysis->RunFromRawClim(*data);
    }
    catch (const CDBException& e)
    {
        // The analysis is stored below even after a database error, so a non-null m_pAnalysis does
        // not prove that the run finished.
        m_messages.push_back(data->m_strID + ": " + e.GetErrorMessage());
    }
    m_pAnalysis = std::move(analysis);
}

void CQuickBatch::SelectDataSet(CRawClim* data, int engineId)
{
    // Needed for a change of variable alone, when ComputeClimatology, which also drops the caches,
    // is not called.
    DropFireCaches();
    if (data != m_pCurrent)
    {
        ComputeClimatology(data);
        m_pCurrent = data;
    }
    // The engine id counts from 0; the tables' VarID is this value plus 1.
    m_nVar = engineId;
}

fires::CFireSummary* CQuickBatch::FireSummary()
{
    // The flag, not the pointer, tells whether the work was done, so a data set without fires is
    // not counted again at each request. The returned pointer stays owned by the batch and is
    // valid until the caches are dropped.
    if (m_bFireSummaryTried)
        return m_pFireSummary.get();
    m_bFireSummaryTried = true;
    m_pFireSummary.reset();
    if (!m_pCurrent || !m_pCurrent->m_pWorkingSet)
        return nullptr;
    auto summary = std::make_unique<fires::CFireSummary>();
    try
    {
        summary->ComputeForWorkingSet(m_pDatabase, m_pCurrent->m_pWorkingSet.get());
    }
    catch (const CDBException&)
    {
        // A database error gives the same lasting null as a data set without fires, and no message
        // is added.
        return nullptr;
    }
    // The last entry of m_pFiresByYear is taken as the total; an empty list counts as 0 and leaves
    // the summary null.
    const int total = summary->m_pFiresByYear.empty() ? 0 : summary->m_pFiresByYear.back();
    if (total > 0)
        m_pFireSummary = std::move(summary);
    return m_pFireSummary.get();
}

CFireStats* CQuickBatch::FireStats()
{
    // Statistics counted with another gap limit than the one in force now are counted again.
    if (m_bFireStatsTried && m_nFireStatsMaxMissing != m_nMaxMissingWx)
    {
        m_pFireStats.reset();
        m_bFireStatsTried = false;
    }
    if (!m_bFireStatsTried)
    {
        // The limit and the flag are recorded before the work starts, so a failure or an empty
        // result is also kept and its message is not added again at every request. A new attempt
        // needs dropped caches or another limit, for example 7 after 5.
        m_nFireStatsMaxMissing = m_nMaxMissingWx;
        m_bFireStatsTried = true;
        try
        {
            ComputeFireStats();
        }
        catch (const CDBException& e)
        {
            m_pFireStats.reset();
            m_messages.push_back(e.GetErrorMessage());
        }
    }
    return m_pFireStats.get();
}

void CQuickBatch::ComputeFireStats()
{
    // Cleared first, so each early return below leaves null, which FireStats passes on as "no
    // statistics".
    m_pFireStats.reset();
    CRawClim* data = m_pCurrent;
    if (!m_pAnalysis || !data || !data->m_pWorkingSet || !data->HasFireDays())
        return;
    // Tested before the options table is touched: a data set without fires adds no row to
    // cvrFireOptions.
    bool anyFire = false;
    for (const auto& year : data->m_pFireDays)
        for (const CFireDay& day : year)
            anyFire = anyFire || day.Count(0) > 0;
    if (!anyFire)
        return;
    CDatabase& db = *m_pDatabase;

    // The options row of the SIG or station, pointed at the current variable.
    const std::int64_t rowid = EnsureFireOptionsRow(db, data->m_strID, {5, 5, m_nVar + 1});
    {
        // The variable passed above reaches only a newly added row; an existing one still holds
        // the variable of an earlier call.
        CStatement s = db.Prepare("UPDATE [cvrFireOptions] SET [VarID] = ?1 WHERE [rowid] = ?2");
        s.Bind(1, static_cast<std::int64_t>(m_nVar + 1));
        s.Bind(2, rowid);
        s.Step();
    }
    CFireOptionsSet optionsRow(&db);
    optionsRow.m_strFilter = "[rowid] = " + std::to_string(rowid);
    optionsRow.Open();
    if (optionsRow.IsEOF())
        return;
    // The options and the cause mask are copied out here because the record set is closed right
    // after.
    const FireDayOptions options = FireDayOptions::FromRow(optionsRow);
    // The human causes chosen in the fire analysis window's codes dialog, kept in the row.
    const long causeMask = optionsRow.m_CauseFlag;
    optionsRow.Close();
    // A negative choice is treated as 0, all causes. The member is set before the later early
    // returns, so FireCause() follows the row even when no statistics result.
    m_nFireCause = std::max(options.CauseChoice(), 0);

    // The variable's options row.
    std::string shortName;
    double binSize = 1.0;
    {
        CStatement s = db.Prepare("SELECT [ShortName],[BinSize] FROM [cvrClimateOptions] WHERE "
                                  "[VarID] = ?1");
        s.Bind(1, static_cast<std::int64_t>(m_nVar + 1));
        // Without an options row for the variable the name stays empty and the bin size 1.0.
        if (s.Step())
        {
            shortName = TrimRight(Text(s.get(), 0));
            binSize = OptDouble(s.get(), 1).value_or(1.0);
        }
    }

    // The fire analysis counts days: a one-day run of the data set, whatever the window's
    // period length.
    CClimAnalysis run(m_pDatabase);
    // The fires of the row's cause choice, as the fire query selects them for the window.
    run.m_nFireCause = m_nFireCause;
    run.m_nFireCauseMask = causeMask;
    // The cause and its mask have to be set before this call, which selects the fires. The run is
    // a local object, so the climatology shown in the window is not disturbed.
    run.RunFromRawClim(*data, false, "1");
    // No fire of the cause choice: the window finds no fires and makes no analysis either.
    if (!run.FireDays().AnyFire(m_nFireCause))
        return;
    // The counts are addressed by position in the run's own variable list, not by engine id: with
    // ids 0, 3 and 7, variable 3 has index 1. A variable the run does not hold ends the work
    // without statistics.
    const std::vector<int>& ids = run.SelectedIds();
    const auto at = std::find(ids.begin(), ids.end(), m_nVar);
    if (at == ids.end())
        return;
    const int index = static_cast<int>(at - ids.begin());
    // The gaps are filled as the fire analysis window fills them: up to the program option.
    const int maxMissing = m_nMaxMissingWx;
    const std::filesystem::path discards = run.DatabaseFolder() / "discards.dat";
    const FireDayCounts c = CountFireDays(run, options, index, maxMissing, discards, shortName);
    // A problem with the discards file is only reported; the statistics are still made.
    if (!c.discardsProblem.empty())
        m_messages.push_back(c.discardsProblem);
    // Uses the counts from CountFireDays, so both calls must get the same run, options, index and
    // gap limit.
    const FireDayArrays arrays = FillFireDayArrays(run, options, index, maxMissing, c);

    // Each model keeps its own coefficients: the fits write them through their pointer.
    double fdCoef[2] = {0, 0};
    double lfdCoef[2] = {0, 0};
    double mfdCoef[2] = {0, 0};
    // Three separate fits: any fire, large fires and multiple fires, each with its own flags and
    // values. The coefficient arrays are declared before the models, so they outlive them.
    const CLogisticRegression fd = FitFireModel(arrays.fireFlags, arrays.values, fdCoef);
    const CLogisticRegression lfd = FitFireModel(arrays.lfdFlags, arrays.lfdValues, lfdCoef);
    const CLogisticRegression mfd = FitFireModel(arrays.mfdFlags, arrays.mfdValues, mfdCoef);

    const CCorvathSet& row = *data->m_pWorkingSet;
    auto stats = std::make_unique<CFireStats>(shortName, c.nDays, c.nFireDays, c.nLargeFireDays,
                                              c.nMultiFireDays, m_nVar + 1);
    stats->varLabel = shortName;
    stats->nFilled = c.nFilled;
    stats->maxMissing = maxMissing;
    stats->binSize = binSize;
    stats->causeMask = static_cast<int>(causeMask);
    stats->lfdAcres = options.lfAcres;
    stats->mfdFires = options.mfdFires;
    stats->causeClass = m_nFireCause;
    stats->firesDiscarded = c.nDiscarded;
    // The dates come from the data set's own working-set row, while Build below is given the row
    // of the one-day run.
    stats->startDate = DateOf(row.m_StartYear, row.m_StartMonth, row.m_StartDay);
    stats->endDate = DateOf(row.m_EndYear, row.m_EndMonth, row.m_EndDay);
    // The working set as the one-day run took it.
    stats->Build(run.WorkingSetRow(), true, options.conditional, arrays, &fd, &lfd, &mfd);
    stats->runId = 0; // the batch's data sets come from no saved run
    // Handed over last, so an exception on the way cannot leave half-filled statistics in the
    // member.
    m_pFireStats = std::move(stats);
}

// ---- the working set of a data set ------------------------------------------------------------

int SpinDaysOfMonth(const std::string& monthName)
{
    // A name that gives none of the listed month numbers falls to the default of 31.
    switch (MonthFromName(monthName))
    {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

std::string CheckBatchWorkingSet(const BatchWorkingSetValues& v, int firstDataYear,
                                 int lastDataYear)
{
    // The tests run in order and the first failure wins: for data from 1990 to 2020, a start year
    // of 1985 is reported even if the days are wrong too. Days are checked only against 1 to 31
    // here; the length of the month is left to CorrectBatchDays. The branches that do not fill
    // this buffer return directly.
    char text[160];
    if (v.startYear < firstDataYear)
        std::snprintf(text, sizeof text, "Error: Start Year %d less than raw data start year of %d",
                      v.startYear, firstDataYear);
    else if (v.endYear < firstDataYear)
        std::snprintf(text, sizeof text, "Error: End Year %d less than raw data start year of %d",
                      v.endYear, firstDataYear);
    else if (v.startYear > lastDataYear)
        std::snprintf(text, sizeof text,
                      "Error: Start Year %d greater than raw data end year of %d", v.startYear,
                      lastDataYear);
    else if (v.endYear > lastDataYear)
        std::snprintf(text, sizeof text, "Error: End Year %d greater than raw data end year of %d",
                      v.endYear, lastDataYear);
    else if (v.startDay <= 0)
        return "Error: Start Day must be greater than zero";
    else if (v.startDay > 31)
        return "Error: Start Day must be less than or equal to 31";
    else if (v.endDay <= 0)
        return "Error: End Day must be greater than zero";
    else if (v.endDay > 31)
        return "Error: End Day must be less than or equal to 31";
    else
        return std::string();
    return text;
}

namespace
{
// Brings 29 February to 28 in leap years too, and 31 June to 30. For the 30-day months only 31
// itself is changed, so the day should already have passed the upper limit of 31.
int CorrectDay(int day, const std::string& monthName)
{
    const int month = MonthFromName(monthName);
    if (day > 28 && month == 2)
        return 28;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        return 30;
    return day;
}
} // namespace

void CorrectBatchDays(BatchWorkingSetValues& v)
{
    v.startDay = CorrectDay(v.startDay, v.startMonth);
    v.endDay = CorrectDay(v.endDay, v.endMonth);
}

BatchWorkingSetValues BatchWorkingSetValues::FromRow(const CCorvathSet& row)
{
    BatchWorkingSetValues v;
    v.startYear = static_cast<int>(row.m_StartYear);
    v.endYear = static_cast<int>(row.m_EndYear);
    v.startMonth = row.m_StartMonth;
    v.endMonth = row.m_EndMonth;
    v.startDay = static_cast<int>(row.m_StartDay);
    v.endDay = static_cast<int>(row.m_EndDay);
    v.periodLength = row.m_PeriodLength;
    return v;
}

// Only fills the fields; the caller has to enclose it in Edit and Update for the values to reach
// the database.
void BatchWorkingSetValues::WriteTo(CCorvathSet& row) const
{
    row.m_StartYear = startYear;
    row.m_EndYear = endYear;
    row.m_StartMonth = startMonth;
    row.m_EndMonth = endMonth;
    row.m_StartDay = startDay;
    row.m_EndDay = endDay;
    row.m_PeriodLength = periodLength;
}

bool CQuickBatch::RecompileKeeping(CRawClim& data, const BatchWorkingSetValues* keep)
{
    // Copied before the compile, which replaces the working-set row.
    const BatchWorkingSetValues saved =
        keep ? *keep
             : (data.m_pWorkingSet ? BatchWorkingSetValues::FromRow(*data.m_pWorkingSet)
                                   : BatchWorkingSetValues{});
    const bool restore = keep != nullptr;
    const CRawClim::Status status = data.Compile(m_pVornex);
    if (status != CRawClim::Status::Done)
    {
        m_messages.push_back(data.m_strID + ": " + data.m_strError);
        // The compile freed the data set's rows, which the climatology of it reads.
        if (&data == m_pCurrent)
            ComputeClimatology(&data);
        return false;
    }
    // The kept values are written without another check against the new data years. A database
    // error here is not caught as in FitWorkingSet but passes to the caller.
    if (restore && data.m_pWorkingSet)
    {
        CCorvathSet& row = *data.m_pWorkingSet;
        row.Edit();
        saved.WriteTo(row);
        row.Update();
        data.BuildFireDays();
    }
    // Comes last, so that the climatology is built from the restored row and the rebuilt fire
    // days. It also drops the fire caches; for a data set that is not current, nothing held by the
    // batch needs renewing.
    if (&data == m_pCurrent)
        ComputeClimatology(&data);
    return true;
}
