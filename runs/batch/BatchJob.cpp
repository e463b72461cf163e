#include "runs/batch/BatchJob.h"

#include "db/Database.h"
#include "db/TakenBack.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "platform/FieldText.h"
#include "platform/FolderEntry.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "projections/PocketCardOptions.h"
#include "reports/ClimatologyOptions.h"
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReports.h"
#include "runs/RunSave.h"
#include "runs/RunSets.h"
#include "runs/SavedRunAdmin.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <type_traits>

namespace batch
{

namespace fs = std::filesystem;

namespace
{

std::string Printf(const char* format, long a, long b = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// The ways a computation can fail, as the summary names them.
std::string ResultText(int result)
{
    switch (result)
    {
    case kClimNoData:
        return "no valid data values were found";
    case kClimNoMembers:
        return "the SIG has no member stations";
    case kClimDatabaseError:
        return "a database error stopped the computation";
    case kClimNoOutput:
        return "no report was chosen in its climatology options";
    case kClimCancelled:
        return "it was cancelled";
    default:
        return "the computation failed (code " + std::to_string(result) + ")";
    }
}

// The window days kept within their months, as the climatology command runs them.
class ClampedDays
{
public:
    explicit ClampedDays(CCorvathSet& ws) : m_ws(ws), m_start(ws.m_StartDay), m_end(ws.m_EndDay)
    {
        m_ws.m_StartDay = climopts::ClampWindowDay(ws.m_StartMonth, ws.m_StartDay);
        m_ws.m_EndDay = climopts::ClampWindowDay(ws.m_EndMonth, ws.m_EndDay);
    }
    ~ClampedDays()
    {
        m_ws.m_StartDay = m_start;
        m_ws.m_EndDay = m_end;
    }
    ClampedDays(const ClampedDays&) = delete;
    ClampedDays& operator=(const ClampedDays&) = delete;

private:
    CCorvathSet& m_ws;
    long m_start, m_end;
};

bool OneDayReport(int id)
{
    return id == kSeverityListReport || id == kSeveritySummaryReport || id == kDailyListingReport ||
           id == kPocketCardReport;
}

PocketCardOutput& CardOutput()
{
    static PocketCardOutput output;
    return output;
}

// The run's copy of its pocket-card settings; false when the run has none.
bool OpenRunCard(CRunPocketCardSet& card, long runID)
{
    card.m_strFilter = "[runID] = " + std::to_string(runID);
    card.Open();
    return !card.IsEOF();
}

const char* const kNoCardSettings = "the run holds no pocket-card settings";

// A saved option of the run's report; nothing when the key was not saved.
std::optional<std::string> Option(long runID, int reportID, const char* key, CCorvathSet& ws)
{
    std::string value;
    if (!CRunSave::GetReportOption(static_cast<int>(runID), static_cast<short>(reportID), key,
                                   &value, &ws))
        return std::nullopt;
    return value;
}

// A saved option read whole as a number (a whole number where `whole`); nothing when the key
// was not saved or its text is no such number (a damaged option is never read from its leading
// digits).
std::optional<double> NumberOption(long runID, int reportID, const char* key, CCorvathSet& ws,
                                   bool whole = false)
{
    const auto text = Option(runID, reportID, key, ws);
    long integer = 0;
    double value = 0;
    if (!text)
        return std::nullopt;
    if (whole)
        return fieldtext::Whole(*text, integer) == fieldtext::Read::Number
                   ? std::optional<double>(static_cast<double>(integer))
                   : std::nullopt;
    return fieldtext::Decimal(*text, value) == fieldtext::Read::Number ? std::optional(value)
                                                                       : std::nullopt;
}

std::optional<long> WholeOption(long runID, int reportID, const char* key, CCorvathSet& ws)
{
    const auto value = NumberOption(runID, reportID, key, ws, true);
    return value ? std::optional<long>(static_cast<long>(*value)) : std::nullopt;
}

// The six class bounds saved under prefix + "Bin%dMin"/"Bin%dMax"; false when one is missing or
// is no number.
bool ReadClasses(long runID, int reportID, const std::string& prefix, CCorvathSet& ws,
                 reports::SeasonClasses& classes)
{
    for (int k = 0; k < reports::kSeasonClasses; ++k)
    {
        const std::string lo = prefix + "Bin" + std::to_string(k + 1) + "Min";
        const std::string hi = prefix + "Bin" + std::to_string(k + 1) + "Max";
        const auto min = NumberOption(runID, reportID, lo.c_str(), ws);
        const auto max = NumberOption(runID, reportID, hi.c_str(), ws);
        if (!min || !max)
            return false;
        classes.min[k] = *min;
        classes.max[k] = *max;
    }
    classes.defined = true;
    return true;
}

std::vector<int> DistinctReports(CDatabase& db, long runID)
{
    std::vector<int> ids;
    CStatement s = db.Prepare(
        "SELECT DISTINCT [reportID] FROM [cvrRunOptions] WHERE [runID] = ?1 ORDER BY [reportID]");
    s.Bind(1, static_cast<std::int64_t>(runID));
    while (s.Step())
        ids.push_back(sqlite3_column_int(s.get(), 0));
    return ids;
}

bool RunExists(CDatabase& db, long runID)
{
    CStatement s = db.Prepare("SELECT 1 FROM [cvrRuns] WHERE [runID] = ?1 LIMIT 1");
    s.Bind(1, static_cast<std::int64_t>(runID));
    return s.Step();
}

std::string ImageExtension(long fileType)
{
    switch (fileType)
    {
    case 0:
        return "BMP";
    case 1:
        return "GIF";
    case 2:
        return "JPG";
    default:
        return "PNG";
    }
}

// The files of a run folder that the replay is to write, as they were before it. A report takes
// the place of the old file of its name in one step (a rename), so nothing removes the old one
// first and a replay stopped at any point leaves the old report or the new one; a file counts as
// this replay's only when it is not the file that was there before.
// Each file is looked at in the run folder held open (platform::OwnFolder), as the reports are
// written, never by a path that may lead elsewhere by then.
class RunFiles
{
public:
    void Remember(const fs::path& file) { m_before[file] = StampAt(file); }
    bool Made(const fs::path& file) const
    {
        const platform::FileStamp now = StampAt(file);
        if (!now.exists || now.size == 0)
            return false;
        const auto old = m_before.find(file);
        return old == m_before.end() || !(now == old->second);
    }

private:
    // The stamp of the plain file at `file` (no link followed; exists false for anything else).
    static platform::FileStamp StampAt(const fs::path& file)
    {
        platform::FolderEntry entry;
        struct stat st;
        if (entry.Open(file) != 0 || !entry.Status(st) || !S_ISREG(st.st_mode))
            return {};
        platform::FileStamp stamp;
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.changedSeconds = st.st_mtim.tv_sec;
        stamp.changedNanoseconds = st.st_mtim.tv_nsec;
        return stamp;
    }

    std::map<fs::path, platform::FileStamp> m_before;
};

// The note in a run folder whose reports are being replaced. It is written before the first report
// and removed, when still as written, once the run's reports were made: a batch stopped meanwhile
// (a kill included) leaves a folder that says it holds an unfinished run, until a later batch
// finishes the run.
class UnfinishedNote
{
public:
    UnfinishedNote(const fs::path& folder, long batchID, long runID)
    {
        if (folder.empty())
            return;
        m_file = folder / kUnfinishedRunNote;
        const std::string text =
            "Run " + std::to_string(runID) + " of batch " + std::to_string(batchID) +
            " was stopped before all of its reports were written (started " +
            platform::NowText(CRunSave::kTimeFormat) +
            ").\nThe files of this folder may be partly of that run and partly of an earlier "
            "one.\nRun the batch again to replace them; this note goes when the run finishes.\n";
        platform::OutputFile note(m_file);
        int error = note.IsOpen() ? 0 : note.Error();
        if (error == 0)
        {
            note.Write(text);
            error = note.Commit();
        }
        if (error != 0)
        {
            m_problem = platform::WriteFailureText(
                std::string(kUnfinishedRunNote) + " was not written.", error, m_file.string());
            m_file.clear();
        }
        else
            m_stamp = note.Written(); // the very note written: its removal takes that or nothing
    }
    // Why the note could not be written (empty when it was).
    const std::string& Problem() const { return m_problem; }
    void Finished() const
    {
        if (!m_file.empty())
            platform::RemoveIfUnchanged(m_file, m_stamp);
    }

private:
    fs::path m_file;
    platform::FileStamp m_stamp;
    std::string m_problem;
};

// Writes the four restore steps for one run.
void RestoreRun(long runID, CCorvathSet& ws)
{
    const int id = static_cast<int>(runID);
    CRunSave::RestoreRunDescription(id, &ws);
    CRunSave::RestoreClimateOptions(id, &ws);
    CRunSave::RestoreStations(id, &ws);
    CRunSave::RestoreFireOptions(id, &ws);
}

} // namespace

PocketCardOutput SetPocketCardOutput(PocketCardOutput output)
{
    PocketCardOutput previous = std::move(CardOutput());
    CardOutput() = std::move(output);
    return previous;
}

std::string ReportName(int reportID)
{
    switch (reportID)
    {
    case kClimatologyReport:
        return "Climatology";
    case kEventLocatorReport:
        return "Event Locator";
    case kPocketCardReport:
        return "Pocket Card";
    case kPersistenceReport:
        return "Persistence Probability";
    case kSeverityListReport:
        return "Severity List";
    case kSeveritySummaryReport:
        return "Severity Summary";
    case kProbabilityReport:
        return "Probability Analysis";
    case kDailyListingReport:
        return "Daily Listing";
    case kPercentileWeatherReport:
        return "Percentile Weather";
    case kWindsReport:
        return "Winds";
    case kFireAnalysisReport:
        return "Fire Analysis";
    default:
        return "report " + std::to_string(reportID);
    }
}

std::string BatchSummary::Message(BatchMode mode) const
{
    if (noRuns)
        return Printf("Batch %ld holds no saved runs: the runs it held were deleted (by the "
                      "user or by the saved-run maintenance).\nNothing was run, and the batch's "
                      "last run time was not changed.",
                      batchID);
    std::string text;
    // A run that was cancelled or did not write everything is never called complete.
    if (mode == BatchMode::Files && cancelled)
        text = Printf("Batch Autosave Run Cancelled\n%d reports and graphs created before the "
                      "cancel.\n",
                      outputs) +
               "Output saved to: " + batchFolder;
    else if (mode == BatchMode::Files && problems.empty())
        text = Printf("Batch Autosave Run Complete\n%d reports and graphs created.\n", outputs) +
               "Output saved to: " + batchFolder;
    else if (mode == BatchMode::Files)
        text = Printf("Batch Autosave Run Incomplete\nOnly %d reports and graphs were created; "
                      "what was not made is listed below.\n",
                      outputs) +
               "Output saved to: " + batchFolder;
    else
        text = cancelled ? "Batch run cancelled." : "Batch run complete.";
    if (cancelled)
        text += "\n\nThe batch was cancelled: only the runs finished before the cancel were "
                "replayed.";
    if (!problems.empty())
    {
        text += "\n\nNot made:";
        for (const std::string& p : problems)
            text += "\n- " + p;
    }
    return text;
}

fs::path OutputRoot(CDatabase& db)
{
    std::string location;
    bool found = false;
    try
    {
        CStatement s =
            db.Prepare("SELECT [AutoSaveLocation] FROM [cvrGraphOptions] ORDER BY rowid LIMIT 1");
        if (s.Step())
        {
            found = true;
            const unsigned char* t = sqlite3_column_text(s.get(), 0);
            location = TrimBoth(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    catch (const CDBException&)
    {
        found = false;
    }
    // A stored folder may close with either separator.
    while (location.size() > 1 && (location.back() == '\\' || location.back() == '/'))
        location.pop_back();
    std::error_code ec;
    const fs::path databaseFolder = fs::absolute(db.GetPath(), ec).parent_path();
    if (!found || location.empty())
        return databaseFolder;
    // A relative folder (the template's ".") lies in the database's folder, whatever folder
    // the program was started from, so files land and are reported under their whole path.
    fs::path root(location);
    if (root.is_relative())
        root = databaseFolder / root;
    root = root.lexically_normal();
    if (!root.has_filename() && root != root.root_path())
        root = root.parent_path();
    return root;
}

std::string CheckOutputRoot(const fs::path& root)
{
    std::error_code ec;
    if (root.empty() || !fs::exists(root, ec))
        return "The auto-save folder \"" + root.string() +
               "\" does not exist.\nChoose another folder under Batch > Batch/Run Options > "
               "Autosave Options.";
    if (!fs::is_directory(root, ec))
        return "The auto-save folder \"" + root.string() +
               "\" is not a folder.\nChoose another folder under Batch > Batch/Run Options > "
               "Autosave Options.";
    // Can something be written there?
    // A new file of the program's own naming, made and removed again (no file of the user's is
    // taken for it).
    fs::path probe;
    const int fd = platform::CreatePartialFile(root / "corvath-batch-probe", probe);
    if (fd < 0)
        return "Nothing can be written into the auto-save folder \"" + root.string() +
               "\".\nChoose another folder under Batch > Batch/Run Options > Autosave "
               "Options.";
    platform::RemoveHeldFile(fd, probe);
    ::close(fd);
    return {};
}

std::vector<std::string> ClimatologyFileNames(CDatabase& db, const CClimAnalysis& analysis,
                                              const std::string& imageExtension)
{
    std::vector<std::string> names;
    CClimateSet options(&db);
    options.Open();
    for (; !options.IsEOF(); options.MoveNext())
    {
        const int id = static_cast<int>(options.m_VarID) - 1;
        if (id < 0 || id >= kVariableSlots || !analysis.HasBins(id))
            continue;
        const std::string shortName = options.m_ShortName;
        const std::string trimmed = TrimBoth(shortName);
        const bool precip = options.m_VarID == 9;
        // Named as the writers name them: a short name stays part of one name of the folder.
        const auto name = [&](const std::string& text)
        { names.push_back(platform::FileNamePart(text)); };
        if (options.m_StatsTable)
            name(precip ? "precipTable.txt" : trimmed + "StatsTable.txt");
        if (options.m_StatsGraph)
            name(trimmed + "Graph." + imageExtension);
        if (options.m_DataCount)
            name(shortName + "DataCount.txt");
        if (options.m_DailyFreqs)
            name(precip ? trimmed + "StatsTable.txt" : shortName + "FrequencyTable.txt");
    }
    options.Close();
    return names;
}

// ---- the job ----------------------------------------------------------------------------------

CBatchJob::CBatchJob(CDatabase& db, long batchID, BatchMode mode, fs::path outputRoot)
    : m_db(db), m_batchID(batchID), m_mode(mode), m_root(std::move(outputRoot))
{
    if (m_root.empty())
        m_root = OutputRoot(db);
}

fs::path CBatchJob::BatchFolder() const
{
    return m_root / ("Batch" + std::to_string(m_batchID));
}

fs::path CBatchJob::RunFolder(long runID) const
{
    return BatchFolder() / ("Run" + std::to_string(runID));
}

void CBatchJob::RunAll(BatchWorkerProgress& progress)
{
    progress.SetText("Initializing..");
    progress.SetPercent(0);
    std::vector<long> runs;
    try
    {
        runs = savedruns::RunsOfBatch(m_db, m_batchID);
    }
    catch (const CDBException& e)
    {
        m_workerProblems.push_back("The runs of batch " + std::to_string(m_batchID) +
                                   " could not be read: " + e.GetErrorMessage());
        return;
    }
    const double n = static_cast<double>(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k)
    {
        if (progress.Terminating())
            break;
        progress.SetPercent(static_cast<int>(static_cast<double>(k) / n * 100.0));
        progress.SetText("Run " + std::to_string(runs[k]));
        RunOutput output = ComputeRun(runs[k], progress);
        // A run interrupted by Cancel never reaches the replay.
        if (progress.Terminating())
            break;
        m_runs.push_back(std::move(output));
    }
    m_cancelled = progress.Terminating();
    if (!m_cancelled)
    {
        progress.SetText("Batch job complete. Output: " + BatchFolder().string() + "/");
        progress.SetPercent(100);
    }
}

RunOutput CBatchJob::ComputeRun(long runID, BatchWorkerProgress& progress)
{
    RunOutput output;
    output.runID = runID;
    try
    {
        if (!RunExists(m_db, runID))
        {
            m_workerProblems.push_back("Saved run " + std::to_string(runID) + " no longer exists.");
            return output;
        }
        output.workingSet = std::make_shared<CCorvathSet>(&m_db);
        output.workingSet->Open();
        if (output.workingSet->IsEOF())
        {
            m_workerProblems.push_back("Run " + std::to_string(runID) +
                                       ": the database has no working set.");
            return output;
        }
        RestoreRun(runID, *output.workingSet);
        for (int id : DistinctReports(m_db, runID))
        {
            ReplayItem item;
            item.reportID = id;
            ComputeItem(runID, item, output.workingSet, progress);
            output.items.push_back(std::move(item));
            if (progress.Terminating())
                break;
        }
    }
    catch (const CDBException& e)
    {
        m_workerProblems.push_back("Run " + std::to_string(runID) + ": " + e.GetErrorMessage());
        output.items.clear();
    }
    return output;
}

namespace
{
// The engine's messages of one computation, named after the run and report.
class ItemProgress : public BatchProgress
{
public:
    ItemProgress(BatchWorkerProgress& outer, std::string& problem)
        : m_outer(outer), m_problem(problem)
    {
    }
    void SetText(const std::string& text) override { m_outer.SetText(text); }
    bool Terminating() const override { return m_outer.Terminating(); }
    void Report(const std::string& message) override
    {
        std::string m = TrimBoth(message);
        for (char& c : m)
            if (c == '\n')
                c = ' ';
        m_problem += (m_problem.empty() ? "" : "; ") + m;
    }

private:
    BatchWorkerProgress& m_outer;
    std::string& m_problem;
};
} // namespace

void CBatchJob::ComputeItem(long runID, ReplayItem& item,
                            const std::shared_ptr<CCorvathSet>& wsOwner,
                            BatchWorkerProgress& progress)
{
    CCorvathSet& ws = *wsOwner;
    const int id = item.reportID;
    std::vector<int> ids;
    switch (id)
    {
    case kClimatologyReport:
    {
        // The rows the climatology options window lists, as the run it replays took them.
        CClimateSet options(&m_db);
        options.m_strFilter = CClimateSet::kListedKinds;
        options.Open();
        ids = options.SelectedOutputIds();
        options.Close();
        if (ids.empty())
        {
            item.result = kClimNoOutput;
            item.problem = ResultText(kClimNoOutput);
            return;
        }
        break;
    }
    case kPersistenceReport:
    {
        const auto var = WholeOption(runID, id, "varID", ws);
        if (!var || !ReadClasses(runID, id, "", ws, item.classes1))
        {
            item.problem = "its saved options are incomplete";
            return;
        }
        item.varID = static_cast<int>(*var);
        ids = {item.varID - 1};
        break;
    }
    case kSeverityListReport:
    case kSeveritySummaryReport:
    {
        const auto var = WholeOption(runID, id, "varID", ws);
        const auto cp = NumberOption(runID, id, "cp", ws);
        if (!var || !cp)
        {
            item.problem = "its saved options are incomplete";
            return;
        }
        // The variable is saved by its VarID, whatever order the dialog's list had.
        item.varID = static_cast<int>(*var);
        item.percentile = static_cast<int>(*cp);
        const auto direction = WholeOption(runID, id, "radiobutton", ws);
        item.lessThan = direction && *direction != 0;
        ids = {item.varID - 1};
        break;
    }
    case kProbabilityReport:
    {
        const auto var1 = WholeOption(runID, id, "varID1", ws);
        const auto var2 = WholeOption(runID, id, "varID2", ws);
        if (!var1 || !var2 || !ReadClasses(runID, id, "table1-", ws, item.classes1) ||
            !ReadClasses(runID, id, "table2-", ws, item.classes2))
        {
            item.problem = "its saved options are incomplete";
            return;
        }
        item.varID = static_cast<int>(*var1);
        item.varID2 = static_cast<int>(*var2);
        ids = {item.varID - 1, item.varID2 - 1};
        break;
    }
    case kDailyListingReport:
    {
        // Each key read on its own: a key that was not saved, or whose text is no whole number,
        // keeps its starting value.
        reports::ListingOptions& o = item.listing;
        auto flag = [&](const char* key, bool& field)
        {
            if (const auto v = WholeOption(runID, id, key, ws))
                field = *v != 0;
        };
        auto integer = [&](const char* key, auto& field)
        {
            if (const auto v = WholeOption(runID, id, key, ws))
                field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
        };
        flag("checkbox_TotalAcres", o.totalAcres);
        flag("checkbox_NumPerClass", o.numberPerSizeClass);
        flag("checkbox_NumFires", o.numberOfFires);
        flag("checkbox_NumLargeFires", o.numberOfLargeFires);
        integer("spin_LFDAcres", o.largeFireAcres);
        integer("radio_fireCause", o.fireCause);
        flag("checkbox_reportHeader", o.reportHeader);
        flag("checkbox_columnHeader", o.columnHeader);
        flag("checkbox_dateStamp", o.dateTimeStamp);
        integer("radio_DateFormat", o.dateFormat);
        integer("radio_TimeFormat", o.timeFormat);
        flag("checkbox_StnPerRecord", o.stationIdEachRecord);
        flag("checkbox_ExportToDB", item.exportListing);
        ids = reports::ListedIds(m_db);
        if (ids.empty())
        {
            item.problem = "no variable is listed in its climatology options";
            return;
        }
        break;
    }
    case kPocketCardReport:
    {
        // One variable, the one of the run's copy of the card settings.
        CRunPocketCardSet card(&m_db);
        if (!OpenRunCard(card, runID))
        {
            item.problem = kNoCardSettings;
            return;
        }
        const long variable = card.m_varID;
        card.Close();
        if (variable < 0 || variable >= kVariableSlots)
        {
            item.problem = "its pocket-card variable " + std::to_string(variable) + " is unknown";
            return;
        }
        item.varID = static_cast<int>(variable) + 1;
        ids = {item.varID - 1};
        break;
    }
    default:
        // The fire analysis restores its options in the replay; the other reports make nothing.
        return;
    }

    // The analysis keeps the run's working set alive for as long as a window holds it.
    std::shared_ptr<CClimAnalysis> analysis(new CClimAnalysis(&m_db),
                                            [keep = wsOwner](CClimAnalysis* a) { delete a; });
    analysis->m_nRunID = static_cast<int>(runID);
    if (id == kDailyListingReport)
        analysis->m_bReadFires = false;
    ItemProgress itemProgress(progress, item.problem);
    {
        CRunWorkingSet period(ws);
        if (OneDayReport(id))
            period.OneDayPeriods();
        std::optional<ClampedDays> days;
        if (id == kClimatologyReport)
            days.emplace(ws);
        item.result = analysis->RunBatch(ids, ws, false, itemProgress);
    }
    if (item.result != kClimDone)
    {
        const std::string detail = item.problem;
        item.problem = ResultText(item.result) + (detail.empty() ? "" : " (" + detail + ")");
        return;
    }
    item.problem.clear();
    if (id == kPocketCardReport)
        analysis->FreeFireDays(); // the card reads only the period bins
    item.analysis = std::move(analysis);
}

BatchSummary CBatchJob::Replay()
{
    BatchSummary summary;
    summary.batchID = m_batchID;
    summary.batchFolder = BatchFolder().string();
    summary.cancelled = m_cancelled;
    summary.problems = m_workerProblems;
    const int savedRunID = CRunSave::s_nCurrentRunID;
    for (RunOutput& run : m_runs)
    {
        if (!run.workingSet || run.items.empty())
            continue;
        const std::string name = "Run " + std::to_string(run.runID);
        // Reports print the run they come from.
        CRunSave::s_nCurrentRunID = static_cast<int>(run.runID);
        std::string folder;
        try
        {
            RestoreRun(run.runID, *run.workingSet);
            // The run folder is the program's own while it is filled: every write into it (note,
            // reports, images) replaces only a file the program wrote there and never goes
            // through a link (platform::OwnFolder). Its "Batch<n>" and "Run<n>" are made as
            // folders of their own: a link of either name (to a folder of the user's) is no
            // folder of the program's, and nothing of the run is written through it.
            std::optional<platform::OwnFolder> own;
            if (m_mode == BatchMode::Files)
            {
                own.emplace(m_root,
                            std::vector<std::string>{"Batch" + std::to_string(m_batchID),
                                                     "Run" + std::to_string(run.runID)});
                if (own->Error() != 0)
                {
                    summary.problems.push_back(name + ": " + own->Problem());
                    continue;
                }
                folder = RunFolder(run.runID).string() + "/";
            }
            // While the run's reports are replaced one by one, its folder says that it holds an
            // unfinished run; the note goes once every report of the run was made.
            const UnfinishedNote note(m_mode == BatchMode::Files ? RunFolder(run.runID)
                                                                  : fs::path(),
                                      m_batchID, run.runID);
            if (!note.Problem().empty())
                summary.problems.push_back(name + ": " + note.Problem());
            for (ReplayItem& item : run.items)
                summary.outputs += ReplayItemInto(run, item, folder, summary);
            note.Finished();
            m_replayed.push_back(run.runID);
            // The reports went into the run folder the batch made, held open: a folder of its
            // path renamed meanwhile, or replaced by a link (to a folder of the user's), got
            // nothing. Said, with where the reports are now.
            if (own && !own->StillNamed())
            {
                const fs::path where = own->Where();
                summary.problems.push_back(
                    name + ": the folder " + RunFolder(run.runID).string() +
                    " was moved or replaced (by a link or another folder) while the batch wrote "
                    "it; nothing was written through that name. " +
                    (where.empty() ? std::string("The folder the batch made is gone.")
                                   : "The run's files are in the folder the batch made, now " +
                                         where.string() + "."));
                if (!where.empty())
                    summary.batchFolder = where.parent_path().string();
            }
        }
        catch (const CDBException& e)
        {
            summary.problems.push_back(name + ": " + e.GetErrorMessage());
        }
        run.workingSet->Close();
    }
    CRunSave::s_nCurrentRunID = savedRunID;
    return summary;
}

int CBatchJob::ReplayItemInto(const RunOutput& run, ReplayItem& item, const std::string& folder,
                              BatchSummary& summary)
{
    const int id = item.reportID;
    const std::string label = "Run " + std::to_string(run.runID) + ", " + ReportName(id);
    if (!item.problem.empty())
    {
        summary.problems.push_back(label + ": " + item.problem + ".");
        return 0;
    }
    const bool files = m_mode == BatchMode::Files;
    CCorvathSet& ws = *run.workingSet;
    if (id == kFireAnalysisReport)
    {
        CRunSave::RestoreFireOptions(static_cast<int>(run.runID), &ws);
        return files ? 1 : 0;
    }
    if (!item.analysis)
        return 0; // event locator, percentile weather and winds make nothing in a replay
    CClimAnalysis& a = *item.analysis;
    a.m_bBatch = files;
    a.m_strBatchFolder = folder;
    const bool window = !files;
    std::vector<std::string> expected;
    RunFiles runFiles;
    const auto Remember = [&](const fs::path& file) { runFiles.Remember(file); };
    CRunWorkingSet period(ws);
    if (OneDayReport(id))
        period.OneDayPeriods();
    switch (id)
    {
    case kClimatologyReport:
    {
        const ClampedDays days(ws);
        CClimateSet options(&m_db);
        if (files)
        {
            expected = ClimatologyFileNames(
                m_db, a, ImageExtension(savedruns::ReadAutoSaveOptions(m_db, false).fileType));
            for (const std::string& f : expected)
                Remember(fs::path(folder) / f);
        }
        reports::WriteClimatologyReports(item.analysis, options);
        a.m_pClimateSet = nullptr;
        break;
    }
    case kPersistenceReport:
        expected = {"PersistenceProbability.txt"};
        reports::StoreSeasonClasses(m_db, item.varID, item.classes1);
        if (files)
            Remember(fs::path(folder) / expected[0]);
        reports::WritePersistenceReport(a, item.varID - 1, item.classes1, window);
        break;
    case kSeverityListReport:
    case kSeveritySummaryReport:
    {
        const bool summaryReport = id == kSeveritySummaryReport;
        expected = {summaryReport ? "SeveritySummary.txt" : "Severity List.txt"};
        if (files)
            Remember(fs::path(folder) / expected[0]);
        if (summaryReport)
            reports::WriteSeveritySummaryReport(a, item.varID - 1, item.percentile, item.lessThan,
                                                window);
        else
            reports::WriteSeverityListReport(a, item.varID - 1, item.percentile, item.lessThan,
                                             window);
        break;
    }
    case kProbabilityReport:
        expected = {"ProbabilityAnalysis.txt"};
        reports::StoreSeasonClasses(m_db, item.varID, item.classes1);
        reports::StoreSeasonClasses(m_db, item.varID2, item.classes2);
        if (files)
            Remember(fs::path(folder) / expected[0]);
        reports::WriteProbabilityAnalysisReport(a, item.varID - 1, item.varID2 - 1, item.classes1,
                                                item.classes2, window);
        break;
    case kDailyListingReport:
        expected = {"DailyListing.txt"};
        if (files)
            Remember(fs::path(folder) / expected[0]);
        // The export is put in place once the run's settings are taken back (RunBatch).
        reports::WriteDailyListingReport(a, item.listing, window, item.exportListing,
                                         &m_listingExport.emplace());
        if (m_listingExport->definition.empty())
            m_listingExport.reset();
        break;
    case kPocketCardReport:
    {
        // The card data is loaded here, on the interface thread: the logo reader may ask the
        // user about a missing picture.
        auto options = std::make_unique<CPocketCardOptions>();
        {
            CRunPocketCardSet card(&m_db);
            if (!OpenRunCard(card, run.runID))
            {
                summary.problems.push_back(label + ": " + kNoCardSettings + ".");
                return 0;
            }
            LoadRunPocketCardOptions(a, card, *options);
        }
        const PocketCardOutput& output = CardOutput();
        if (files)
        {
            const savedruns::AutoSaveOptions image = savedruns::ReadAutoSaveOptions(m_db, false);
            expected = {"PocketCard." + ImageExtension(image.fileType)};
            const fs::path file = fs::path(folder) / expected[0];
            Remember(file);
            if (output.save)
                output.save(a, *options, file,
                            {static_cast<int>(image.width), static_cast<int>(image.height)});
        }
        else if (!output.show || !output.show(item.analysis, std::move(options)))
            summary.problems.push_back(label + ": its window could not be opened.");
        break;
    }
    default:
        return 0;
    }
    if (!files)
        return 0;
    int made = 0;
    for (const std::string& f : expected)
    {
        if (runFiles.Made(fs::path(folder) / f))
            ++made;
        else
            summary.problems.push_back(label + ": " + f + " was not written.");
    }
    return made;
}

// ---- the whole batch ---------------------------------------------------------------------------

std::vector<std::string> BatchWrittenTables()
{
    // The live settings are written too, though never committed.
    return {"cvrDescription",    "cvrFireAssociations", "cvrOverlays", "cvrClimateOptions",
            "cvrFireOptions",    "cvrSeasonBins",       "WxStation",   "WXObs",
            "cvrBatch",          "cvrRuns"};
}

BatchSummary RunBatch(CDatabase& db, long batchID, BatchMode mode, const fs::path& root,
                      const std::function<void(CBatchJob&)>& compute)
{
    BatchSummary summary;
    // A batch whose saved runs are all gone has nothing to run: it says so and nothing of it
    // changes, its last run time included.
    if (savedruns::RunsOfBatch(db, batchID).empty())
    {
        summary.batchID = batchID;
        summary.noRuns = true;
        return summary;
    }
    std::optional<reports::ListingTable> listing;
    std::vector<long> replayed;
    {
        // Each run's settings go into the live tables that the engine and the reports read,
        // inside writes that are never committed.
        CTakenBackWrites settings(db);
        CBatchJob job(db, batchID, mode, root);
        compute(job);
        summary = job.Replay();
        settings.TakeBack();
        listing = job.TakeListingExport();
        replayed = job.ReplayedRuns();
    }
    if (listing)
    {
        std::string error;
        if (!reports::ReplaceListingTable(db, *listing, &error))
            summary.problems.push_back("The daily listing could not be exported to table "
                                       "'DL_Output' (" +
                                       error + "); the table is left as it was.");
    }
    const std::string now = platform::NowText(CRunSave::kTimeFormat);
    CTransactionScope stamps(db);
    for (long runID : replayed)
        savedruns::StampRun(db, runID, now);
    // Only a batch that ran to its end, and replayed a run, has a last run.
    if (!summary.cancelled && !replayed.empty())
        savedruns::StampBatch(db, batchID, now);
    stamps.Commit();
    return summary;
}

} // namespace batch
