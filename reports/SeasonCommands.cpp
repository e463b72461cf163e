/*
 * Carries out the season report commands: each one runs the climatology engine for the chosen
 * variables and, only when the run ends with kClimDone, hands the finished analysis to a report
 * writer. The probability, persistence and severity commands first save the run and its report
 * options, and their database errors there do not stop the report. The daily listing is split in
 * two: RecordDailyListing saves the choice and marks the listed variables, and RunDailyListing
 * runs what ListedIds returns. Callers pass VarIDs, which are one higher than the ids the engine
 * and the writers take.
 */
#include "reports/SeasonCommands.h"

#include "db/Database.h"
#include "db/OptionSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "platform/Platform.h"
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReport.h"
#include "runs/RunSave.h"

#include <sqlite3.h>

#include <algorithm>

namespace seasons
{

namespace
{

// Records the saved run, its climate and fire options and the report options; a database error
// is dropped (the report still runs).
void Record(CCorvathSet& ws, const std::string& description, short report,
            const std::vector<std::pair<std::string, std::string>>& options)
{
    // One try covers the whole sequence, so the first step that fails also skips the ones after
    // it. SaveRun comes first because the report options are filed under the current run ID.
    try
    {
        CRunSave save(&ws);
        save.SaveRun(description, &ws);
        save.SaveClimateOptions(&ws);
        save.SaveFireOptions(&ws);
        for (const auto& [key, value] : options)
            save.SaveReportOption(CRunSave::s_nCurrentRunID, report, 0, key, value, &ws);
    }
    catch (const CDBException&)
    {
        // The run goes on unrecorded.
    }
}

void AddBounds(std::vector<std::pair<std::string, std::string>>& options, const std::string& prefix,
               const reports::SeasonClasses& c)
{
    // The keys count classes from 1, so prefix "table1-" gives "table1-Bin1Min" to
    // "table1-Bin6Max"; persistence passes an empty prefix and gets "Bin1Min". A bound of 5 is
    // saved as "  5.00", while 50.125 keeps its third decimal.
    for (int k = 0; k < reports::kSeasonClasses; ++k)
    {
        options.emplace_back(reports::Format("%sBin%dMin", prefix.c_str(), k + 1),
                             reports::ClassBoundText(c.min[k], "%6.2f"));
        options.emplace_back(reports::Format("%sBin%dMax", prefix.c_str(), k + 1),
                             reports::ClassBoundText(c.max[k], "%6.2f"));
    }
}

// Runs the ids with the dialog disabled.
int RunAnalysis(CClimAnalysis& analysis, const std::vector<int>& ids, CCorvathSet& ws,
                const RunContext& context)
{
    // Both the library and the enableParent callback are optional; without them the engine runs
    // with its own setting and no window is touched.
    if (context.library)
        analysis.SetVornex(context.library);
    if (context.enableParent)
        context.enableParent(false);
    const int result = analysis.Run(ids, ws);
    if (context.enableParent)
        context.enableParent(true);
    return result;
}

void StoreClasses(CDatabase& db, int varID, const reports::SeasonClasses& classes)
{
    try
    {
        reports::StoreSeasonClasses(db, varID, classes);
    }
    catch (const CDBException&)
    {
        // The row stays as it was; the report uses the classes given.
    }
}

// Shared by both table messages. The first two rules are the ones CheckClasses reports as
// MaxNotAboveMin and GapOrOverlap.
const char* const kTableRules = "The rules are:\nMax must be greater than Min.\nMax must be equal "
                                "to next row's Min.\nAll rows must be filled in.\n";

} // namespace

// Returns an empty string when the variable has no row, its name is NULL or the database fails, so
// a caller building a description needs no error handling of its own.
std::string ShortNameOf(CDatabase& db, int varID)
{
    try
    {
        CStatement s =
            db.Prepare("SELECT [ShortName] FROM [cvrClimateOptions] WHERE [VarID] = ?1 LIMIT 1");
        s.Bind(1, static_cast<std::int64_t>(varID));
        if (s.Step())
        {
            const unsigned char* t = sqlite3_column_text(s.get(), 0);
            return t ? reinterpret_cast<const char*>(t) : "";
        }
    }
    catch (const CDBException&)
    {
    }
    return {};
}

std::string ProbabilityTableMessage(int table)
{
    return reports::Format("ERROR: One or more incorrect table entries\nin table for Index %d.\n",
                           table) +
           kTableRules;
}

std::string PersistenceTableMessage()
{
    return std::string("ERROR: One or more incorrect table entries.\n") + kTableRules;
}

int RunProbabilityAnalysis(CDatabase& db, CCorvathSet& ws, int varID1, int varID2,
                           const reports::SeasonClasses& classes1,
                           const reports::SeasonClasses& classes2, const RunContext& context)
{
    std::string description = "Probability Analysis: " + ShortNameOf(db, varID1);
    // Without a second name the description ends after the first, with no trailing comma.
    if (const std::string second = ShortNameOf(db, varID2); !second.empty())
        description += ", " + second;
    std::vector<std::pair<std::string, std::string>> options;
    options.emplace_back("varID1", reports::Format("%2d", varID1));
    AddBounds(options, "table1-", classes1);
    options.emplace_back("varID2", reports::Format("%2d", varID2));
    AddBounds(options, "table2-", classes2);
    Record(ws, description, kProbabilityReport, options);
    // Storing is a convenience for the next use: the report below takes the classes passed in, not
    // the rows, so a failed store does not change it.
    StoreClasses(db, varID1, classes1);
    StoreClasses(db, varID2, classes2);

    CClimAnalysis analysis(&db);
    // The engine counts variables from 0 and VarIDs from 1: VarIDs 3 and 5 run as ids 2 and 4. The
    // writer must get the same ids.
    const int result = RunAnalysis(analysis, {varID1 - 1, varID2 - 1}, ws, context);
    if (result == kClimDone)
        reports::WriteProbabilityAnalysisReport(analysis, varID1 - 1, varID2 - 1, classes1,
                                                classes2, context.openWindow);
    return result;
}

int RunPersistence(CDatabase& db, CCorvathSet& ws, int varID, const reports::SeasonClasses& classes,
                   const RunContext& context)
{
    // The row is updated even if the analysis later ends without a report.
    StoreClasses(db, varID, classes);
    std::vector<std::pair<std::string, std::string>> options;
    options.emplace_back("varID", reports::Format("%2d", varID));
    AddBounds(options, "", classes);
    Record(ws, "Persistence Prob.: " + ShortNameOf(db, varID), kPersistenceReport, options);

    CClimAnalysis analysis(&db);
    const int result = RunAnalysis(analysis, {varID - 1}, ws, context);
    if (result == kClimDone)
        reports::WritePersistenceReport(analysis, varID - 1, classes, context.openWindow);
    return result;
}

int RunSeverity(CDatabase& db, CCorvathSet& ws, int varID, int percentile, bool lessThan,
                bool summary, const RunContext& context)
{
    // Keeps the percentile in the range SeverityCriticalValue expects: 0 becomes 1 and 150 becomes
    // 100. Done before Record, so the saved run holds the value really used.
    percentile = std::clamp(percentile, 1, 100);
    // The saved run names the variable by its VarID, whatever order the list was in.
    Record(ws, (summary ? "Severity Summary: " : "Severity List: ") + ShortNameOf(db, varID),
           summary ? kSeveritySummaryReport : kSeverityListReport,
           {{"varID", reports::Format("%2d", varID)},
            {"cp", reports::Format("%3d", percentile)},
            {"radiobutton", lessThan ? "1" : "0"}});

    // Severity counts single days, so the run needs one-day periods. They are set after Record,
    // which has by then saved the run, and oneDay stays alive until the report is written.
    CRunWorkingSet oneDay(ws);
    oneDay.OneDayPeriods();
    CClimAnalysis analysis(&db);
    const int result = RunAnalysis(analysis, {varID - 1}, ws, context);
    if (result == kClimDone)
    {
        if (summary)
            reports::WriteSeveritySummaryReport(analysis, varID - 1, percentile, lessThan,
                                                context.openWindow);
        else
            reports::WriteSeverityListReport(analysis, varID - 1, percentile, lessThan,
                                             context.openWindow);
    }
    return result;
}

void RecordDailyListing(CDatabase& db, CCorvathSet& ws, const std::vector<int>& varIDs,
                        const reports::ListingOptions& o, int sortOrder)
{
    try
    {
        CClimateSet options(&db);
        options.SetSortOrder(sortOrder);
        options.Open();
        // A first pass only collects the names, because SaveRun needs the full description before
        // any option can be filed under the run. The names follow the sort order of the set, not
        // the order of varIDs.
        std::string names;
        for (; !options.IsEOF(); options.MoveNext())
            if (std::find(varIDs.begin(), varIDs.end(), options.m_VarID) != varIDs.end())
                names += (names.empty() ? "" : ", ") + options.m_ShortName;
        CRunSave save(&ws);
        save.SaveRun("Daily Listing: " + names, &ws);

        short row = 0;
        for (options.MoveFirst(); !options.IsEOF(); options.MoveNext())
        {
            const auto at = std::find(varIDs.begin(), varIDs.end(), options.m_VarID);
            // Every row is edited, listed or not, so that marks left from an earlier listing are
            // reset to 0.
            options.Edit();
            if (at == varIDs.end())
                options.m_DailyList = 0;
            else
            {
                // The mark is the 1-based place in varIDs: with {7, 3}, VarID 7 gets 1 and VarID 3
                // gets 2. The option rows instead count from 0 in the sort order of the set.
                options.m_DailyList = static_cast<long>(at - varIDs.begin()) + 1;
                save.SaveReportOption(CRunSave::s_nCurrentRunID, kDailyListingReport, row++,
                                      "varID", reports::Format("%2d", options.m_VarID - 1), &ws);
            }
            options.Update();
        }
        options.Close();

        // Called after the loop has updated the marks, so the climate options are saved with the
        // new list in place.
        save.SaveClimateOptions(&ws);
        save.SaveFireOptions(&ws);
        // These options all use row 0 and are told apart by their key; only varID runs over
        // several rows.
        auto option = [&](const char* key, const std::string& value) {
            save.SaveReportOption(CRunSave::s_nCurrentRunID, kDailyListingReport, 0, key, value,
                                  &ws);
        };
        auto flag = [](bool b) { return reports::Format("%2d", b ? 1 : 0); };
        option("checkbox_TotalAcres", flag(o.totalAcres));
        option("checkbox_NumPerClass", flag(o.numberPerSizeClass));
        option("checkbox_NumFires", flag(o.numberOfFires));
        option("checkbox_NumLargeFires", flag(o.numberOfLargeFires));
        option("spin_LFDAcres", reports::Format("%5ld", o.largeFireAcres));
        option("radio_fireCause", reports::Format("%2d", o.fireCause));
        option("checkbox_reportHeader", flag(o.reportHeader));
        option("checkbox_columnHeader", flag(o.columnHeader));
        option("checkbox_dateStamp", flag(o.dateTimeStamp));
        option("radio_DateFormat", reports::Format("%2d", o.dateFormat));
        option("radio_TimeFormat", reports::Format("%2d", o.timeFormat));
        option("checkbox_StnPerRecord", flag(o.stationIdEachRecord));
        CCVROptsSet opts(&db);
        opts.Open();
        // The export setting comes from the options table, not from the listing options, and is
        // left out of the saved run when that table is empty.
        if (!opts.IsEOF())
            option("checkbox_ExportToDB", reports::Format("%2ld", opts.m_DL_Export));
        opts.Close();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

bool DailyListingExportOn(CDatabase& db)
{
    // A missing options row or a database error counts as off, so the listing can still be written
    // without the export.
    try
    {
        CCVROptsSet opts(&db);
        opts.Open();
        const bool on = !opts.IsEOF() && opts.m_DL_Export >= 1;
        opts.Close();
        return on;
    }
    catch (const CDBException&)
    {
        return false;
    }
}

bool ToggleDailyListingExport(CDatabase& db)
{
    bool on = false;
    try
    {
        CCVROptsSet opts(&db);
        opts.Open();
        if (!opts.IsEOF())
        {
            opts.Edit();
            // Any value below 1 turns to 1 and any other to 0, the same threshold
            // DailyListingExportOn uses. Without an options row nothing is stored and the result
            // is false.
            opts.m_DL_Export = opts.m_DL_Export < 1 ? 1 : 0;
            on = opts.m_DL_Export == 1;
            opts.Update();
        }
        opts.Close();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    return on;
}

// Saves no run itself; a caller that wants the listing recorded calls RecordDailyListing.
int RunDailyListing(CDatabase& db, CCorvathSet& ws, const reports::ListingOptions& options,
                    const RunContext& context)
{
    std::vector<int> ids;
    try
    {
        ids = reports::ListedIds(db);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return kClimDatabaseError;
    }
    // With no variable listed the engine is not started and no report is written.
    if (ids.empty())
        return kClimNoOutput;
    CRunWorkingSet oneDay(ws);
    oneDay.OneDayPeriods();
    CClimAnalysis analysis(&db);
    // Must be set before RunAnalysis, which starts the engine.
    analysis.m_bReadFires = false;
    const int result = RunAnalysis(analysis, ids, ws, context);
    // The export setting is read only now, after the run, so the report follows its state at that
    // moment.
    if (result == kClimDone)
        reports::WriteDailyListingReport(analysis, options, context.openWindow,
                                         DailyListingExportOn(db));
    return result;
}

} // namespace seasons
