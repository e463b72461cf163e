// A batch of saved runs computed on a worker thread and replayed into files: the files equal the
// interactive reports, Cancel keeps the finished runs' files and the user's settings, failed runs
// are named and not counted, and an unusable output folder is found before any work. A saved
// pocket-card run replays into the same card the pocket-card command made.
#include "tests/reports/support_reports.h"

#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/PocketCardSettings.h"
#include "reports/ClimatologyOptions.h"
#include "reports/SeasonCommands.h"
#include "reports/SeasonReport.h"
#include "db/CorvathDoc.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/batch/BatchJob.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using reportfixture::ReadAll;

namespace
{

// The progress dialog's side as the worker sees it; `stopWhen` decides, from each status text,
// when the user presses Cancel.
class ScriptedProgress : public batch::BatchWorkerProgress
{
public:
    std::function<bool(const std::string&)> stopWhen;
    std::vector<int> percents;
    std::vector<std::string> texts;

    void SetText(const std::string& text) override
    {
        if (m_stop)
            return;
        texts.push_back(text);
        if (stopWhen && stopWhen(text))
            m_stop = true;
    }
    void SetPercent(int percent) override
    {
        if (!m_stop)
            percents.push_back(percent);
    }
    bool Terminating() const override { return m_stop; }
    void Report(const std::string& message) override { texts.push_back("report: " + message); }

private:
    std::atomic<bool> m_stop{false};
};

class BatchJobTest : public reportfixture::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        db.ExecuteSQL("DELETE FROM [cvrOpts]");
        db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
        CRunSave::s_nCurrentRunID = 0;
        previousRunId = reports::SetCurrentRunIdSource([] { return CRunSave::s_nCurrentRunID; });
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        out = folder / "out";
        fs::create_directories(out);
    }
    void TearDown() override
    {
        reports::SetCurrentRunIdSource(previousRunId);
        CRunSave::s_nCurrentRunID = 0;
        if (workingSet)
            workingSet->Close();
        ReportDatabase::TearDown();
    }

    reports::SeasonClasses Tens()
    {
        reports::SeasonClasses c;
        for (int k = 0; k < 6; ++k)
        {
            c.min[k] = 40 + 10 * k;
            c.max[k] = 50 + 10 * k;
        }
        c.defined = true;
        return c;
    }

    // Three reports made interactively, each saved as a run (ids 1, 2, 3), then batch 1 of them.
    // The files the interactive reports opened are kept by their names in the run folders.
    void MakeInteractiveRuns()
    {
        db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Data Count] = 1 "
                      "WHERE [VarID] = 1");
        CClimateSet options(&db);
        options.Open();
        ASSERT_EQ(climopts::RunFromOptions(db, options, *workingSet, {},
                                           [this](const std::string& d)
                                           { RecordClimatologyRun(d, workingSet.get()); }),
                  kClimDone);
        options.Close();
        seasons::RunContext context;
        ASSERT_EQ(seasons::RunSeverity(db, *workingSet, 9, 90, false, false, context), kClimDone);
        // A bound of three decimals over daily values: the replay counts by it as the run did
        // (a day of 60 degrees is in class 2, not 3).
        reports::SeasonClasses classes = Tens();
        classes.max[1] = classes.min[2] = 60.004;
        workingSet->Edit();
        workingSet->m_PeriodLength = "1";
        workingSet->Update();
        ASSERT_EQ(seasons::RunPersistence(db, *workingSet, 1, classes, context), kClimDone);
        ASSERT_EQ(opened.size(), 4u);
        interactive = {{"Run1/TempStatsTable.txt", ReadAll(opened[0].file)},
                       {"Run1/TempDataCount.txt", ReadAll(opened[1].file)},
                       {"Run2/Severity List.txt", ReadAll(opened[2].file)},
                       {"Run3/PersistenceProbability.txt", ReadAll(opened[3].file)}};
        savedruns::SetAllRunsIncluded(db, true);
        std::string error;
        ASSERT_EQ(savedruns::CreateBatch(db, "Season", "2024/07/15-14:05:09", &error), 1);
        // The user moves on: other years, another station, no reports chosen.
        db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2002, [SIG/Station] = 'TEST02'");
        db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 0, [Data Count] = 0");
        db.ExecuteSQL("UPDATE [WxStation] SET [Name] = 'Renamed' WHERE [StationID] = 'TEST01'");
        opened.clear();
    }

    std::string Settings() { return Settings(db); }
    static std::string Settings(CDatabase& db)
    {
        std::string all;
        for (const char* sql : {"SELECT * FROM [cvrDescription]",
                                "SELECT * FROM [cvrClimateOptions]", "SELECT * FROM [WxStation]",
                                "SELECT * FROM [cvrSeasonBins]", "SELECT * FROM [cvrFireOptions]"})
        {
            CStatement s = db.Prepare(sql);
            while (s.Step())
            {
                for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
                {
                    const unsigned char* t = sqlite3_column_text(s.get(), c);
                    all += t ? reinterpret_cast<const char*>(t) : "NULL";
                    all += '|';
                }
                all += '\n';
            }
        }
        return all;
    }

    // Runs batch 1 with the worker on a thread of its own, then replays it into files.
    batch::BatchSummary RunBatch(ScriptedProgress& progress)
    {
        return batch::RunBatch(db, 1, batch::BatchMode::Files, out,
                               [&](batch::CBatchJob& job)
                               {
                                   std::thread worker([&] { job.RunAll(progress); });
                                   worker.join();
                               });
    }

    reports::RunIdSource previousRunId;
    fs::path out;
    std::vector<std::pair<std::string, std::string>> interactive;
};

TEST_F(BatchJobTest, FilesEqualTheInteractiveReportsAndTheUsersSettingsComeBack)
{
    MakeInteractiveRuns();
    const std::string before = Settings();
    ScriptedProgress progress;
    const batch::BatchSummary summary = RunBatch(progress);

    EXPECT_EQ(summary.outputs, 4) << summary.Message(batch::BatchMode::Files);
    EXPECT_TRUE(summary.problems.empty()) << summary.Message(batch::BatchMode::Files);
    for (const auto& [name, text] : interactive)
    {
        const fs::path file = out / "Batch1" / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(ReadAll(file), text) << name;
    }
    // The replayed reports name their own saved run, as the interactive ones did.
    EXPECT_NE(interactive[0].second.find("(from run # 1)"), std::string::npos);
    EXPECT_NE(interactive[2].second.find("(from run # 2)"), std::string::npos);
    EXPECT_TRUE(opened.empty()); // no window in file mode
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 0, 33, 66, 100}));
    EXPECT_EQ(summary.Message(batch::BatchMode::Files)
                  .rfind("Batch Autosave Run Complete\n4 "
                         "reports and graphs created.\nOutput "
                         "saved to: ",
                         0),
              0u);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 3);

    // Running it again replaces the files.
    fs::remove(out / "Batch1" / "Run1" / "TempDataCount.txt");
    std::ofstream(out / "Batch1" / "Run2" / "Severity List.txt") << "old";
    ScriptedProgress again;
    EXPECT_EQ(RunBatch(again).outputs, 4);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run2" / "Severity List.txt"), interactive[2].second);
}

// A replay stopped just before a new report takes its place (where a kill may come): the run
// folder still holds the old report, whole; nothing removed it before the new one was ready.
TEST_F(BatchJobTest, ReplayStoppedBeforeAReportTakesItsPlaceKeepsTheOldReport)
{
    MakeInteractiveRuns();
    ScriptedProgress first;
    ASSERT_EQ(RunBatch(first).outputs, 4);
    const fs::path severity = out / "Batch1" / "Run2" / "Severity List.txt";
    const fs::path table = out / "Batch1" / "Run1" / "TempStatsTable.txt";
    std::ofstream(severity) << "the first batch's list\n";
    std::ofstream(table) << "the first batch's table\n";

    struct Stopped
    {
    };
    std::vector<std::string> seen; // what the run folder held at the stop
    const reports::ReportReplaceHook previous = reports::SetReportReplaceHook(
        [&](const fs::path&, const fs::path& target)
        {
            if (target.filename() != "Severity List.txt")
                return;
            seen.push_back(ReadAll(target));
            throw Stopped{};
        });
    ScriptedProgress stopped;
    EXPECT_THROW(RunBatch(stopped), Stopped);
    reports::SetReportReplaceHook(previous);

    EXPECT_EQ(seen, (std::vector<std::string>{"the first batch's list\n"}));
    EXPECT_EQ(ReadAll(severity), "the first batch's list\n");
    // Run 1 came before the stop and was replaced whole.
    EXPECT_EQ(ReadAll(table), interactive[0].second);

    // A replay that is not stopped replaces it, and counts it as its own.
    ScriptedProgress again;
    const batch::BatchSummary summary = RunBatch(again);
    EXPECT_EQ(summary.outputs, 4) << summary.Message(batch::BatchMode::Files);
    EXPECT_EQ(ReadAll(severity), interactive[2].second);
}

TEST_F(BatchJobTest, CancelInTheSecondRunKeepsTheFirstRunsFilesAndTheSettings)
{
    MakeInteractiveRuns();
    const std::string before = Settings();
    ScriptedProgress progress;
    bool second = false;
    progress.stopWhen = [&](const std::string& text)
    {
        second = second || text == "Run 2";
        return second && text.rfind("Reading: ", 0) == 0;
    };
    const batch::BatchSummary summary = RunBatch(progress);

    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.outputs, 2);
    // A cancelled batch is never called complete.
    const std::string message = summary.Message(batch::BatchMode::Files);
    EXPECT_EQ(message.rfind("Batch Autosave Run Cancelled\n2 reports and graphs created before "
                            "the cancel.\nOutput saved to: ",
                            0),
              0u)
        << message;
    EXPECT_EQ(message.find("Complete"), std::string::npos) << message;
    EXPECT_EQ(summary.Message(batch::BatchMode::Windows).rfind("Batch run cancelled.", 0), 0u);
    // A cancelled batch did not run to its end: it gets no last-run time.
    {
        CStatement stamp = db.Prepare("SELECT [LastRun] FROM [cvrBatch] WHERE [batchID] = 1");
        ASSERT_TRUE(stamp.Step());
        EXPECT_EQ(sqlite3_column_type(stamp.get(), 0), SQLITE_NULL);
    }
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "TempStatsTable.txt"), interactive[0].second);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "TempDataCount.txt"), interactive[1].second);
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run2"));
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run3"));
    EXPECT_EQ(Settings(), before);
}

// A batch whose saved runs were all deleted by the saved-run maintenance (which takes them out
// of their batches too) runs nothing, says why, and keeps its last run time; so does a batch
// whose listed runs no longer exist.
TEST_F(BatchJobTest, BatchWithoutSavedRunsSaysSoAndRecordsNoRun)
{
    MakeInteractiveRuns();
    for (const char* table : {"cvrRuns", "cvrRunOptions", "cvrBatchRuns"})
        db.ExecuteSQL(std::string("DELETE FROM [") + table + "]");
    const std::string before = Settings();
    for (const batch::BatchMode mode : {batch::BatchMode::Files, batch::BatchMode::Windows})
    {
        bool computed = false;
        const batch::BatchSummary summary =
            batch::RunBatch(db, 1, mode, out, [&](batch::CBatchJob&) { computed = true; });
        EXPECT_FALSE(computed);
        EXPECT_TRUE(summary.noRuns);
        EXPECT_EQ(summary.Message(mode).rfind("Batch 1 holds no saved runs: the runs it held were "
                                              "deleted",
                                              0),
                  0u)
            << summary.Message(mode);
    }
    // Runs listed in the batch that no longer exist: named, and no last run either.
    db.ExecuteSQL("INSERT INTO [cvrBatchRuns] ([batchID],[runID]) VALUES (1, 7), (1, 8)");
    ScriptedProgress progress;
    const batch::BatchSummary gone = RunBatch(progress);
    EXPECT_FALSE(gone.noRuns);
    EXPECT_EQ(gone.problems,
              (std::vector<std::string>{"Saved run 7 no longer exists.",
                                        "Saved run 8 no longer exists."}));
    CStatement stamp = db.Prepare("SELECT [LastRun] FROM [cvrBatch] WHERE [batchID] = 1");
    ASSERT_TRUE(stamp.Step());
    EXPECT_EQ(sqlite3_column_type(stamp.get(), 0), SQLITE_NULL);
    stamp.reset();
    EXPECT_EQ(Settings(), before);
    EXPECT_FALSE(fs::exists(out / "Batch1"));
}

namespace
{
// Ends the process when a row of `table` is written (the child of a kill test).
const char* g_killTable = nullptr;
void KillOnWrite(void*, int, const char*, const char* table, sqlite3_int64)
{
    if (g_killTable && std::strcmp(table, g_killTable) == 0)
        ::_exit(0);
}

long NonEmptyReports(const fs::path& folder)
{
    long n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("CVR", 0) == 0 && entry.path().extension() == ".txt" &&
            fs::file_size(entry.path()) > 0)
            ++n;
    }
    return n;
}
} // namespace

// A batch killed at any point (here: in a forked child, ended where the kill came) leaves the
// user's working set, options and station rows as they were stored, no last-run time, no report
// under a temporary name, and a run folder it was filling that says it holds an unfinished run.
TEST_F(BatchJobTest, KilledBatchLeavesTheUsersSettingsAndNoLastRun)
{
    MakeInteractiveRuns();
    const std::string before = Settings();
    auto lastRun = [](CDatabase& d)
    {
        CStatement s = d.Prepare("SELECT COALESCE([LastRun], 'none') FROM [cvrBatch]");
        s.Step();
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    };
    const std::string lastBefore = lastRun(db);
    struct KillPoint
    {
        const char* name;
        const char* table;         // killed at the first write of a row of this table
        const char* progressText;  // or when the worker shows this text
        const char* replacedFile;  // or just before this report takes its place
        bool unfinishedRun2;
    };
    const KillPoint points[] = {
        {"restoring the first run's stations", "WxStation", nullptr, nullptr, false},
        {"computing the second run", nullptr, "Run 2", nullptr, false},
        {"restoring the climate options", "cvrClimateOptions", nullptr, nullptr, false},
        {"replaying the second run", nullptr, nullptr, "Severity List.txt", true},
        {"stamping the batch", "cvrBatch", nullptr, nullptr, false},
    };
    int copies = 0;
    for (const KillPoint& point : points)
    {
        SCOPED_TRACE(point.name);
        const fs::path copy = folder / ("killed" + std::to_string(++copies) + ".cvr");
        std::string why;
        fs::path made;
        ASSERT_TRUE(CCorvathDoc::BackupDatabase(db, copy, made, why)) << why;
        fs::rename(made, copy);
        const fs::path copyOut = folder / ("out" + std::to_string(copies));
        fs::create_directories(copyOut);
        const long reportsBefore = NonEmptyReports(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CDatabase killed;
            killed.Open(copy);
            g_killTable = point.table;
            sqlite3_update_hook(killed.Handle(), &KillOnWrite, nullptr);
            reports::SetReportReplaceHook(
                [&](const fs::path&, const fs::path& target)
                {
                    if (point.replacedFile && target.filename() == point.replacedFile)
                        ::_exit(0);
                });
            ScriptedProgress progress;
            progress.stopWhen = [&](const std::string& text)
            {
                if (point.progressText && text == point.progressText)
                    ::_exit(0);
                return false;
            };
            try
            {
                batch::RunBatch(killed, 1, batch::BatchMode::Files, copyOut,
                                [&](batch::CBatchJob& job)
                                {
                                    std::thread worker([&] { job.RunAll(progress); });
                                    worker.join();
                                });
            }
            catch (...)
            {
                ::_exit(4);
            }
            ::_exit(3); // not stopped
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the batch was not stopped there";

        CDatabase after;
        after.Open(copy);
        EXPECT_EQ(Settings(after), before);
        EXPECT_EQ(lastRun(after), lastBefore);
        EXPECT_EQ(NonEmptyReports(folder), reportsBefore);
        EXPECT_EQ(fs::exists(copyOut / "Batch1" / "Run2" / batch::kUnfinishedRunNote),
                  point.unfinishedRun2);
        after.Close();
    }

    // A batch that runs to its end gets its last-run time, and the note of a run it finished
    // goes (the note an earlier, stopped batch wrote there: the program's own file).
    const fs::path note = out / "Batch1" / "Run2" / batch::kUnfinishedRunNote;
    fs::create_directories(note.parent_path());
    {
        const platform::OwnFolder run(note.parent_path());
        ASSERT_EQ(platform::WriteWholeFile(note, "stopped earlier\n"), 0);
    }
    ScriptedProgress whole;
    EXPECT_EQ(RunBatch(whole).outputs, 4);
    EXPECT_NE(lastRun(db), lastBefore);
    EXPECT_FALSE(fs::exists(note));
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run1" / batch::kUnfinishedRunNote));
    EXPECT_EQ(Settings(), before);
}

TEST_F(BatchJobTest, FailedRunsAreNamedAndNotCounted)
{
    MakeInteractiveRuns();
    // Run 2 now covers years without weather; run 3 lost one of its class bounds.
    db.ExecuteSQL("UPDATE [cvrRunDescription] SET [StartYear] = 1990, [EndYear] = 1991 WHERE "
                  "[runID] = 2");
    db.ExecuteSQL("DELETE FROM [cvrRunOptions] WHERE [runID] = 3 AND [Variable] = 'Bin3Max'");
    db.ExecuteSQL("INSERT INTO [cvrBatchRuns] VALUES (1, 17)"); // a run deleted since
    ScriptedProgress progress;
    const batch::BatchSummary summary = RunBatch(progress);

    EXPECT_EQ(summary.outputs, 2);
    const std::string message = summary.Message(batch::BatchMode::Files);
    EXPECT_NE(message.find("Run 2, Severity List: no valid data values were found."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Run 3, Persistence Probability: its saved options are incomplete."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Saved run 17 no longer exists."), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run2" / "Severity List.txt"));
    EXPECT_TRUE(headless.services.Messages().empty()); // the worker showed no message box
}

// A saved option is read whole: one whose text only begins with a number is no option, and its
// run is named rather than replayed with the leading digits.
TEST_F(BatchJobTest, SavedOptionsThatAreNoNumbersAreNamed)
{
    MakeInteractiveRuns();
    db.ExecuteSQL("UPDATE [cvrRunOptions] SET [Value] = ' 9x' WHERE [runID] = 2 AND "
                  "[Variable] = 'varID'");
    db.ExecuteSQL("UPDATE [cvrRunOptions] SET [Value] = '1,5' WHERE [runID] = 3 AND "
                  "[Variable] = 'Bin2Min'");
    ScriptedProgress progress;
    const batch::BatchSummary summary = RunBatch(progress);

    EXPECT_EQ(summary.outputs, 2);
    const std::string message = summary.Message(batch::BatchMode::Files);
    for (const char* named : {"Run 2, Severity List: its saved options are incomplete.",
                              "Run 3, Persistence Probability: its saved options are incomplete."})
        EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run2" / "Severity List.txt"));
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run3" / "PersistenceProbability.txt"));
}

// Links planted in the run folders (to the open database, a hard link to it, to a file of the
// user's outside the folder) take nothing: the batch writes through none of them, says what it
// did not write and does not call itself complete; the database and the user's file stay as
// they were. Files named like a running process's write, or with leading zeros, stay too.
TEST_F(BatchJobTest, LinksInTheRunFoldersAreNotWrittenThroughAndAreNamed)
{
    MakeInteractiveRuns();
    const fs::path database = folder / "Golden.cvr";
    const fs::path budget = folder / "budget.txt";
    std::ofstream(budget) << "the user's budget";
    for (const char* run : {"Run1", "Run2", "Run3"})
        fs::create_directories(out / "Batch1" / run);
    fs::create_symlink(database, out / "Batch1" / "Run1" / "TempStatsTable.txt");
    fs::create_symlink(budget, out / "Batch1" / "Run1" / "Unfinished run.txt");
    fs::create_hard_link(database, out / "Batch1" / "Run2" / "Severity List.txt");
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> notLeftOvers = {
        ".PersistenceProbability.txt.corvath-partial-" + running + "-1",
        ".PersistenceProbability.txt.corvath-partial-0" + std::to_string(::getpid()) + "-1",
        ".PersistenceProbability.txt.corvath-partial-1-01",
    };
    for (const std::string& name : notLeftOvers)
        std::ofstream(out / "Batch1" / "Run3" / name) << "not the program's";
    const platform::FileStamp databaseBefore = platform::StampOf(database);
    const std::string before = Settings();

    ScriptedProgress progress;
    const batch::BatchSummary summary = RunBatch(progress);
    const std::string message = summary.Message(batch::BatchMode::Files);

    EXPECT_EQ(message.rfind("Batch Autosave Run Incomplete\nOnly 2 reports and graphs were "
                            "created",
                            0),
              0u)
        << message;
    for (const char* named :
         {"Run 1: Unfinished run.txt was not written.", "Run 1, Climatology: TempStatsTable.txt "
                                                        "was not written.",
          "Run 2, Severity List: Severity List.txt was not written."})
        EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_EQ(message.find("Complete"), std::string::npos);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "TempDataCount.txt"), interactive[1].second);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run3" / "PersistenceProbability.txt"),
              interactive[3].second);
    // Nothing went through the links.
    EXPECT_EQ(ReadAll(budget), "the user's budget");
    EXPECT_TRUE(fs::is_symlink(out / "Batch1" / "Run1" / "TempStatsTable.txt"));
    const platform::FileStamp databaseAfter = platform::StampOf(database);
    EXPECT_EQ(databaseAfter.inode, databaseBefore.inode);
    std::string check;
    ASSERT_TRUE(db.QueryScalar("PRAGMA quick_check", check));
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(Settings(), before);
    for (const std::string& name : notLeftOvers)
        EXPECT_EQ(ReadAll(out / "Batch1" / "Run3" / name), "not the program's") << name;
}

// A batch's "Batch<n>" or "Run<n>" folder that is a link to a folder of the user's is no folder
// of the program's: nothing of the run (its record of the files it wrote, its note, its reports)
// is written into the user's folder, and the run is named in the closing message.
TEST_F(BatchJobTest, ABatchOrRunFolderThatIsALinkIsNotWrittenInto)
{
    MakeInteractiveRuns();
    const fs::path users = folder / "users";
    const auto namesIn = [](const fs::path& place)
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(place))
            names.insert(entry.path().filename().string());
        return names;
    };
    struct Case
    {
        const char* what;
        fs::path link; // the folder of the batch that is a link to the user's folder
        const char* named;
    };
    for (const Case& c : {Case{"the batch folder", out / "Batch1", "Batch1 is a link"},
                          Case{"a run folder", out / "Batch1" / "Run2", "Run2 is a link"}})
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(out / "Batch1");
        fs::remove_all(users);
        fs::create_directories(users);
        std::ofstream(users / "notes.txt") << "the user's notes";
        fs::create_directories(c.link.parent_path());
        fs::create_directory_symlink(users, c.link);

        ScriptedProgress progress;
        const batch::BatchSummary summary = RunBatch(progress);
        const std::string message = summary.Message(batch::BatchMode::Files);

        EXPECT_EQ(message.rfind("Batch Autosave Run Incomplete", 0), 0u) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(namesIn(users), std::set<std::string>{"notes.txt"});
        EXPECT_EQ(ReadAll(users / "notes.txt"), "the user's notes");
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
    // A run folder of its own beside the link is written as before.
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run3" / "PersistenceProbability.txt"),
              interactive[3].second);
}

// A run's folder, or its batch's, replaced by a link to a folder of the user's while the batch
// writes the run (exactly as a report is about to take its name): every report of the run still
// goes into the folder the batch made, held open, never through the link; the user's file of the
// report's name is as it was, and the closing message says where the run's files are now.
TEST_F(BatchJobTest, AFolderReplacedByALinkWhileTheBatchWritesGetsNothing)
{
    MakeInteractiveRuns();
    const fs::path users = folder / "users";
    struct Case
    {
        const char* what;
        fs::path swapped; // the folder replaced by a link
        fs::path report;  // where the report went
    };
    const Case cases[] = {
        {"the run folder", out / "Batch1" / "Run2",
         out / "Batch1" / "Run2.moved" / "Severity List.txt"},
        {"the batch folder", out / "Batch1", out / "Batch1.moved" / "Run2" / "Severity List.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::remove_all(users);
        fs::create_directories(users / "Run2");
        std::ofstream(users / "Severity List.txt") << "the user's list";
        std::ofstream(users / "Run2" / "Severity List.txt") << "the user's list";
        fs::path moved = c.swapped;
        moved += ".moved";
        const reports::ReportReplaceHook previous = reports::SetReportReplaceHook(
            [&](const fs::path&, const fs::path& target)
            {
                if (target.filename() != "Severity List.txt" || fs::is_symlink(c.swapped))
                    return;
                fs::rename(c.swapped, moved);
                fs::create_directory_symlink(users, c.swapped);
            });
        ScriptedProgress progress;
        const batch::BatchSummary summary = RunBatch(progress);
        reports::SetReportReplaceHook(previous);
        const std::string message = summary.Message(batch::BatchMode::Files);

        EXPECT_TRUE(fs::is_symlink(c.swapped));
        EXPECT_EQ(ReadAll(users / "Severity List.txt"), "the user's list");
        EXPECT_EQ(ReadAll(users / "Run2" / "Severity List.txt"), "the user's list");
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(users))
            names.insert(fs::relative(entry.path(), users).string());
        EXPECT_EQ(names, (std::set<std::string>{"Run2", "Run2/Severity List.txt",
                                                 "Severity List.txt"}));
        EXPECT_EQ(ReadAll(c.report), interactive[2].second);
        EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
        EXPECT_EQ(message.rfind("Batch Autosave Run Incomplete", 0), 0u) << message;
    }
}

// A variable's short name is stored text: whatever it holds ("../../x"), the batch files named
// after it stay names of their run folder, and no file outside it (a file of the user's where
// the name would lead) is written.
TEST_F(BatchJobTest, ShortNamesNameFilesOfTheRunFolderOnly)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [ShortName] = '../../x' WHERE [VarID] = 1");
    MakeInteractiveRuns();
    std::ofstream(out / "xStatsTable.txt") << "the user's table";

    ScriptedProgress progress;
    const batch::BatchSummary summary = RunBatch(progress);
    const std::string message = summary.Message(batch::BatchMode::Files);

    EXPECT_EQ(message.find("not written"), std::string::npos) << message;
    EXPECT_EQ(ReadAll(out / "xStatsTable.txt"), "the user's table");
    EXPECT_FALSE(fs::exists(out / "xDataCount.txt"));
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "..%2F..%2FxStatsTable.txt"),
              interactive[0].second);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "..%2F..%2FxDataCount.txt"),
              interactive[1].second);
}

TEST_F(BatchJobTest, UnusableOutputFoldersAreFoundFirst)
{
    EXPECT_EQ(batch::CheckOutputRoot(out), "");
    EXPECT_NE(batch::CheckOutputRoot(out / "missing").find("does not exist"), std::string::npos);
    std::ofstream(out / "plain.txt") << "x";
    EXPECT_NE(batch::CheckOutputRoot(out / "plain.txt").find("is not a folder"), std::string::npos);

    // The root of the graph options, with either closing separator; the database folder
    // without a row.
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    EXPECT_EQ(batch::OutputRoot(db), folder);
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveLocation]) VALUES (' " + out.string() +
                  "\\ ')");
    EXPECT_EQ(batch::OutputRoot(db), out);
    // A relative folder is the database's folder or lies in it, so the files and the closing
    // message name it whole ("Output saved to: ./Batch1" said nothing).
    for (const auto& [stored, expected] : {std::pair<std::string, fs::path>{".", folder},
                                           {"./", folder},
                                           {"auto save", folder / "auto save"},
                                           {"out/../runs", folder / "runs"}})
    {
        db.ExecuteSQL("UPDATE [cvrGraphOptions] SET [AutoSaveLocation] = '" + stored + "'");
        EXPECT_EQ(batch::OutputRoot(db), expected) << stored;
        EXPECT_TRUE(batch::OutputRoot(db).is_absolute()) << stored;
    }
    batch::BatchSummary summary;
    summary.batchFolder = (batch::OutputRoot(db) / "Batch1").string();
    EXPECT_NE(summary.Message(batch::BatchMode::Files)
                  .find("Output saved to: " + (folder / "runs" / "Batch1").string()),
              std::string::npos);
}

// ---- pocket cards ---------------------------------------------------------------------------

// What the batch handed to the card window or the image writer.
struct CardDelivery
{
    std::shared_ptr<CClimAnalysis> analysis;
    std::unique_ptr<CPocketCardOptions> options;
    fs::path file;
    graphs::Size size{0, 0};
    int shown = 0, saved = 0;
};

class BatchPocketCardTest : public BatchJobTest
{
protected:
    void SetUp() override
    {
        BatchJobTest::SetUp();
        previousOutput = batch::SetPocketCardOutput(
            {[this](std::shared_ptr<CClimAnalysis> a, std::unique_ptr<CPocketCardOptions> o)
             {
                 ++delivered.shown;
                 delivered.analysis = std::move(a);
                 delivered.options = std::move(o);
                 return true;
             },
             [this](const CClimAnalysis&, const CPocketCardOptions& o, const fs::path& file,
                    graphs::Size size)
             {
                 ++delivered.saved;
                 delivered.file = file;
                 delivered.size = size;
                 std::ofstream(file) << o.m_strArea; // stands in for the image
                 return true;
             }});
    }
    void TearDown() override
    {
        batch::SetPocketCardOutput(previousOutput);
        BatchJobTest::TearDown();
    }

    // The pocket-card command on the working set (15-day periods stored): the dialog saves the
    // form and records the run, then the card's variable is run in one-day periods and the card
    // data loaded from the settings row. Then batch 1 of the run is made and the user moves on.
    void MakeCardRun()
    {
        CPocketCardSet settings(&db);
        settings.FindOrCreate("TEST01");
        PocketCardForm form = FormFromSettings(settings);
        form.variableId = 0; // temperature
        form.area = "Golden Front";
        form.year1 = 2002;
        form.year2 = 2003;
        form.fires[0] = {"Ridge", COleDateTime(2002, 6, 20, 0, 0, 0)};
        form.extraVar = "Precipitation Amount";
        form.extraThreshold = 3;
        form.criticalPercentile = 80;
        form.respAgency = "Golden District";
        ASSERT_EQ(SavePocketCardForm(*workingSet, settings, form, true,
                                     COleDateTime(2024, 7, 15, 0, 0, 0)),
                  1);

        db.ExecuteSQL("UPDATE [cvrDescription] SET [PeriodLength] = '1'");
        workingSet->Requery();
        directRun = std::make_unique<CClimAnalysis>(&db);
        ASSERT_EQ(directRun->Run(std::vector<int>{0}, *workingSet), kClimDone);
        directRun->FreeFireDays();
        LoadPocketCardOptions(*directRun, settings, 0, direct);
        settings.Close();

        savedruns::SetAllRunsIncluded(db, true);
        std::string error;
        ASSERT_EQ(savedruns::CreateBatch(db, "Cards", "2024/07/15-14:05:09", &error), 1);
        db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2003, [SIG/Station] = 'TEST02', "
                      "[PeriodLength] = '7'");
        db.ExecuteSQL("UPDATE [cvrPocketCard] SET [FireDangerArea] = 'Elsewhere', [Year1] = 2001");
        db.ExecuteSQL("DELETE FROM [cvrClimateOptions] WHERE [VarID] = 1");
    }

    batch::BatchSummary Replay(batch::BatchMode mode)
    {
        ScriptedProgress progress;
        return batch::RunBatch(db, 1, mode, out,
                               [&](batch::CBatchJob& job)
                               {
                                   std::thread worker([&] { job.RunAll(progress); });
                                   worker.join();
                               });
    }

    batch::PocketCardOutput previousOutput;
    CardDelivery delivered;
    std::unique_ptr<CClimAnalysis> directRun;
    CPocketCardOptions direct;
};

TEST_F(BatchPocketCardTest, SavedCardRunOpensTheCardTheCommandMade)
{
    MakeCardRun();
    const batch::BatchSummary summary = Replay(batch::BatchMode::Windows);

    EXPECT_TRUE(summary.problems.empty()) << summary.Message(batch::BatchMode::Windows);
    ASSERT_EQ(delivered.shown, 1);
    EXPECT_EQ(delivered.saved, 0);
    ASSERT_TRUE(delivered.analysis && delivered.options);
    const CPocketCardOptions& card = *delivered.options;
    // The run's own copy of the settings, station, years and variable, not the live ones.
    EXPECT_EQ(card.m_strArea, "Golden Front");
    EXPECT_EQ(card.m_nVariableId, 0);
    EXPECT_EQ(card.m_strShortName, "Temp");
    EXPECT_EQ(card.m_nStartYear, 2001);
    EXPECT_EQ(card.m_nYear1, 2002);
    EXPECT_EQ(card.m_nPeriodLength, 1);
    // TEST01's temperature on 20 June 2002: 58 + (20 * 7 + 2002 * 3 + 6 * 11) % 31.
    EXPECT_DOUBLE_EQ(card.m_dFire1Value, 70.0);

    // Field for field what the pocket-card command loaded.
    EXPECT_EQ(card.m_strVariableName, direct.m_strVariableName);
    EXPECT_EQ(card.m_strIndex, direct.m_strIndex);
    EXPECT_EQ(card.m_nEndYear, direct.m_nEndYear);
    EXPECT_EQ(card.m_nYear2, direct.m_nYear2);
    EXPECT_EQ(card.m_nPeriods, direct.m_nPeriods);
    EXPECT_EQ(card.m_strFire1, direct.m_strFire1);
    EXPECT_EQ(card.m_dtFire1Date, direct.m_dtFire1Date);
    EXPECT_DOUBLE_EQ(card.m_dFire1Value, direct.m_dFire1Value);
    EXPECT_EQ(card.m_strExtraVar, direct.m_strExtraVar);
    EXPECT_EQ(card.m_nExtraVarKind, direct.m_nExtraVarKind);
    EXPECT_EQ(card.m_nExtraThreshold, direct.m_nExtraThreshold);
    EXPECT_DOUBLE_EQ(card.m_dCriticalPercentile, direct.m_dCriticalPercentile);
    EXPECT_EQ(card.m_strRespAgency, direct.m_strRespAgency);
    EXPECT_EQ(std::tie(card.m_nRH, card.m_nTemp, card.m_nWindSpeed),
              std::tie(direct.m_nRH, direct.m_nTemp, direct.m_nWindSpeed));
    EXPECT_EQ(std::tie(card.m_nRedPct, card.m_nYellowPct, card.m_nGreenPct),
              std::tie(direct.m_nRedPct, direct.m_nYellowPct, direct.m_nGreenPct));
    EXPECT_EQ(std::tie(card.m_strLine1, card.m_strLine2, card.m_strLine3),
              std::tie(direct.m_strLine1, direct.m_strLine2, direct.m_strLine3));
    // The curve the card draws comes from the same daily values.
    const PocketCardStats batchStats = PrepareCard(*delivered.analysis, card);
    const PocketCardStats directStats = PrepareCard(*directRun, direct);
    EXPECT_EQ(batchStats.m_nYears, directStats.m_nYears);
    EXPECT_EQ(batchStats.m_nValues, directStats.m_nValues);
    EXPECT_GT(batchStats.m_nValues, 100);
    EXPECT_DOUBLE_EQ(batchStats.m_dPercentileValue, directStats.m_dPercentileValue);
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(BatchPocketCardTest, SavedCardRunWritesItsImageAtTheAutoSaveSize)
{
    MakeCardRun();
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveWidth],[AutoSaveHeight],"
                  "[AutoSaveFileType],[AutoSaveLocation]) VALUES (320,200,2,'')");
    const batch::BatchSummary summary = Replay(batch::BatchMode::Files);

    EXPECT_TRUE(summary.problems.empty()) << summary.Message(batch::BatchMode::Files);
    EXPECT_EQ(summary.outputs, 1);
    EXPECT_EQ(delivered.shown, 0);
    ASSERT_EQ(delivered.saved, 1);
    EXPECT_EQ(delivered.file, out / "Batch1" / "Run1" / "PocketCard.JPG");
    EXPECT_EQ(delivered.size.width, 320);
    EXPECT_EQ(delivered.size.height, 200);
    EXPECT_EQ(ReadAll(delivered.file), "Golden Front");
}

TEST_F(BatchPocketCardTest, CardRunWithoutItsSettingsIsNamedAndMakesNothing)
{
    MakeCardRun();
    db.ExecuteSQL("DELETE FROM [cvrRunPocketCard]");
    for (const batch::BatchMode mode : {batch::BatchMode::Windows, batch::BatchMode::Files})
    {
        const batch::BatchSummary summary = Replay(mode);
        EXPECT_EQ(summary.outputs, 0);
        EXPECT_EQ(delivered.shown + delivered.saved, 0);
        const std::string message = summary.Message(mode);
        EXPECT_NE(message.find("Run 1, Pocket Card: the run holds no pocket-card settings."),
                  std::string::npos)
            << message;
    }
    EXPECT_TRUE(fs::is_directory(out / "Batch1" / "Run1")); // its folder is still made
}

} // namespace

namespace
{

// The "records processed" of each report text, in order.
std::vector<long> RecordsProcessed(const std::vector<std::string>& texts)
{
    std::vector<long> counts;
    for (const std::string& text : texts)
    {
        const auto at = text.find(" records processed.");
        if (at == std::string::npos)
            continue;
        const auto start = text.rfind(' ', at - 1);
        counts.push_back(std::stol(text.substr(start + 1, at - start - 1)));
    }
    return counts;
}

// On the demo database (TANBARK 1986-2019, whose record of 18 December 1987 has no temperature):
// a climatology of one variable, saved as a run and replayed by a batch into windows and into
// files, prints the same "records processed" as the climatology did, and both equal the daily
// records counted here: every daily record of the years for the temperature, only those with a
// temperature and a humidity for the energy release component, whose fire-danger model needs
// them.
TEST(DemoBatchCount, BatchPrintsTheCountOfTheClimatologyItReplays)
{
    const fs::path folder =
        fs::temp_directory_path() / ("corvath_demo_batch_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr",
                  folder / "Demo.cvr");
    platform::ScopedHeadless headless;
    CDatabase db;
    db.Open(folder / "Demo.cvr");
    db.ExecuteSQL("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
    CRunSave::s_nCurrentRunID = 0;
    const auto previousRunId =
        reports::SetCurrentRunIdSource([] { return CRunSave::s_nCurrentRunID; });
    std::vector<std::string> opened;
    const auto previousOpener = reports::SetReportWindowOpener(
        [&opened](const fs::path& file, const std::string&)
        {
            opened.push_back(ReadAll(file));
            return true;
        });
    CCorvathSet workingSet(&db);
    workingSet.Open();

    std::string all, withTempAndRH;
    const std::string records = "SELECT COUNT(*) FROM [WXObs] WHERE [StationID] = '045421' AND "
                                "[DailyObs] = 1 AND substr([ObsDate], 1, 4) BETWEEN '1986' AND "
                                "'2019'";
    db.QueryScalar(records, all);
    db.QueryScalar(records + " AND [Temp] IS NOT NULL AND [RH] IS NOT NULL", withTempAndRH);
    ASSERT_EQ(std::stol(all), std::stol(withTempAndRH) + 1);

    // The third case has a row the climatology options window does not list (a kind it does
    // not show, as a restored older run may bring) with an output still chosen: it is no part of
    // the climatology, so the batch that replays it must leave it out too (the ERC row there
    // would make the pass skip the record without a temperature).
    const struct
    {
        int varID;
        const char* hidden;
        long records;
    } cases[] = {{1, nullptr, std::stol(all)},
                 {13, nullptr, std::stol(withTempAndRH)},
                 {1, "UPDATE [cvrClimateOptions] SET [OptionType] = NULL, [Data Count] = 1 "
                     "WHERE [VarID] = 13",
                  std::stol(all)}};
    int caseNumber = 0;
    for (const auto& c : cases)
    {
        ++caseNumber;
        db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Data Count] = ([VarID] = " +
                      std::to_string(c.varID) + ")");
        if (c.hidden)
            db.ExecuteSQL(c.hidden);
        CClimateSet options(&db);
        options.m_strFilter = climopts::kOptionsFilter;
        opened.clear();
        ASSERT_EQ(climopts::RunFromOptions(db, options, workingSet, {},
                                           [&](const std::string& d)
                                           { RecordClimatologyRun(d, &workingSet); }),
                  kClimDone);
        options.Close();
        EXPECT_EQ(RecordsProcessed(opened), std::vector<long>{c.records}) << c.varID;

        db.ExecuteSQL("UPDATE [cvrRuns] SET [BatchInc] = ([runID] = " +
                      std::to_string(CRunSave::s_nCurrentRunID) + ")");
        std::string error;
        const long batchID = savedruns::CreateBatch(db, "Count " + std::to_string(caseNumber),
                                                    "2024/07/15-14:05:09", &error);
        ASSERT_GT(batchID, 0) << error;
        for (const batch::BatchMode mode : {batch::BatchMode::Windows, batch::BatchMode::Files})
        {
            opened.clear();
            const fs::path out = folder / ("out" + std::to_string(batchID));
            fs::create_directories(out);
            const batch::BatchSummary summary =
                batch::RunBatch(db, batchID, mode, out,
                                [](batch::CBatchJob& job)
                                {
                                    ScriptedProgress progress;
                                    std::thread worker([&] { job.RunAll(progress); });
                                    worker.join();
                                });
            ASSERT_TRUE(summary.problems.empty()) << summary.Message(mode);
            std::vector<std::string> texts = opened;
            if (mode == batch::BatchMode::Files)
                for (const auto& entry : fs::recursive_directory_iterator(out))
                    if (entry.path().extension() == ".txt")
                        texts.push_back(ReadAll(entry.path()));
            EXPECT_EQ(RecordsProcessed(texts), std::vector<long>{c.records}) << c.varID;
        }
    }
    reports::SetReportWindowOpener(previousOpener);
    reports::SetCurrentRunIdSource(previousRunId);
    CRunSave::s_nCurrentRunID = 0;
    workingSet.Close();
    db.Close();
    fs::remove_all(folder);
}

} // namespace
