// A batch of saved runs computed on a worker thread and replayed into files: the files equal the
// interactive reports, Cancel keeps the finished runs' files and the user's settings, failed runs
// are named and not counted, and an unusable output folder is found before any work.
#include "tests/reports/support_reports.h"

#include "reports/ClimatologyOptions.h"
#include "reports/SeasonCommands.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/batch/BatchJob.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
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
        ASSERT_EQ(seasons::RunPersistence(db, *workingSet, 1, Tens(), context), kClimDone);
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

    std::string Settings()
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
        batch::LiveSettings keep(db);
        batch::CBatchJob job(db, 1, batch::BatchMode::Files, out);
        std::thread worker([&] { job.RunAll(progress); });
        worker.join();
        batch::BatchSummary summary = job.Replay();
        keep.Restore();
        return summary;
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
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "TempStatsTable.txt"), interactive[0].second);
    EXPECT_EQ(ReadAll(out / "Batch1" / "Run1" / "TempDataCount.txt"), interactive[1].second);
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run2"));
    EXPECT_FALSE(fs::exists(out / "Batch1" / "Run3"));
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
}

} // namespace
