// The database side of the saved-run and batch dialogs: lists and filters, the restore's checks
// and its report of missing parts, maintenance settings, purge and deletion, batches and the
// batch and auto-save options.
#include "support_runs.h"

#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace savedruns;

namespace
{

// Rows go in by plain SQL rather than through CRunSave, so a test picks its own run IDs, dates and
// keys.
class SavedRunAdmin : public runs_test::RunsFixture
{
protected:
    // A run with its working-set row.
    void AddRun(int id, const std::string& description, const std::string& key,
                const std::string& created)
    {
        // Values are given by position, so a change to the table's columns must be carried over
        // here. The trailing NULL leaves the run without an include flag.
        Exec("INSERT INTO [cvrRuns] VALUES (" + std::to_string(id) + ",'" + created + "','" +
             created + "'," + SqlQuote(description) + ",NULL)");
        // The padded 'June     ' is deliberate: the list must still show it as "Jun".
        Exec("INSERT INTO [cvrRunDescription] VALUES (" + std::to_string(id) + ",'ws'," +
             SqlQuote(key) + ",1995,2020,'June     ','September',1,30,'1',0,1,0)");
    }
    // IDs rise while the dates fall, so sorting by ID and sorting by date give opposite orders.
    // Keys repeat in pairs (1 and 4, 3 and 5), which lets the sort on the station column show how
    // ties are broken.
    void FiveRuns()
    {
        AddRun(1, "Climatology: ERC", "452701", "2026/01/05-10:00:00");
        AddRun(2, "Severity List: ERC", "SIG - O'Neil Ridge", "2026/01/04-10:00:00");
        AddRun(3, "Ridge's daily listing", "452918", "2026/01/03-10:00:00");
        AddRun(4, "Climatology: BI", "452701", "2026/01/02-10:00:00");
        AddRun(5, "Persistence Prob.: BI", "452918", "2026/01/01-10:00:00");
    }
    // Keeps the order of the rows, so comparing the result checks sorting as well as filtering.
    static std::vector<long> Ids(const std::vector<RunListRow>& rows)
    {
        std::vector<long> ids;
        for (const auto& r : rows)
            ids.push_back(r.runID);
        return ids;
    }
};

TEST_F(SavedRunAdmin, RunListsFilterLiterallyAndFallBackToEveryRun)
{
    FiveRuns();
    // Run 6 has no cvrRunDescription row. It is missing from each expected list below, even where
    // the filter falls back to all runs.
    Exec("INSERT INTO [cvrRuns] VALUES (6,'x','x','no working set',NULL)");
    struct Case
    {
        RunListQuery query;
        std::vector<long> ids;
    };
    // The query holds key text, description text, descending flag and sort. Both texts must match:
    // "452701" with "BI" leaves run 4, since run 1 has the key but is ERC and run 5 is BI under
    // another key. Text matches inside a value and without regard to case. In the last case the
    // SIG comes first, then 452918 (5, 3), then 452701 (4, 1), so ties follow the descending flag
    // too.
    const Case cases[] = {
        {{}, {1, 2, 3, 4, 5}},
        {{"", "climatology", false}, {1, 4}},
        {{"452701", "BI", false}, {4}},
        {{"", "Ridge's", false}, {3}}, // a quote is taken literally
        {{"O'Neil", "", false}, {2}},
        {{"", "%", false}, {1, 2, 3, 4, 5}}, // no match: every run, no wildcard
        {{"", "nothing like it", true}, {5, 4, 3, 2, 1}},
        {{"", "", false, RunSort::CreatedOn}, {5, 4, 3, 2, 1}},
        {{"", "", true, RunSort::SigStation}, {2, 5, 3, 4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(ListRuns(*db, c.query)), c.ids) << c.query.description;

    const RunListRow row = ListRuns(*db).front();
    EXPECT_EQ(row.years, "1995-2020");
    EXPECT_EQ(row.annualFilter, "Jun  1 - Sep 30");
    EXPECT_EQ(row.sigStation, "452701");
    EXPECT_FALSE(row.included);
}

TEST_F(SavedRunAdmin, RestoreChecksTheIdAndReportsAnIncompleteRun)
{
    // Options are stored under the run saved last, so SaveRun has to come first. The second
    // SaveRun moves on to run 2, which therefore has a working set but no options.
    CRunSave save(ws.get());
    ASSERT_TRUE(save.SaveRun("Climatology: ERC", ws.get()));
    ASSERT_TRUE(save.SaveClimateOptions(ws.get()));
    ASSERT_TRUE(save.SaveFireOptions(ws.get()));
    ASSERT_TRUE(save.SaveRun("Severity", ws.get())); // run 2: no options saved

    // After two saves the counter stands at 3. ID 3 is therefore within the accepted range but has
    // no row and gets "not found", while 4 and 0 fall outside the range and get the other message.
    EXPECT_EQ(CheckRestoreId(3, ws.get()), "ERROR: The selected run ID (3) was not found.");
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 3);
    EXPECT_EQ(CheckRestoreId(4, ws.get()), "ERROR: A valid run ID was not selected.\n");
    EXPECT_EQ(CheckRestoreId(0, ws.get()), "ERROR: A valid run ID was not selected.\n");
    EXPECT_EQ(CheckRestoreId(1, ws.get()), "");

    // Clears the flag everywhere, so the 1 found for variable 13 afterwards can only have come
    // from the restore.
    Exec("UPDATE [cvrClimateOptions] SET [Stats Table] = 0");
    EXPECT_EQ(RestoreSavedRun(1, ws.get()), "Settings have been restored from saved run #1.\n");
    EXPECT_EQ(One("SELECT [Stats Table] FROM [cvrClimateOptions] WHERE [VarID] = 13"), "1");

    const std::string partial = RestoreSavedRun(2, ws.get());
    EXPECT_NE(partial.find("Saved run #2 is incomplete"), std::string::npos) << partial;
    EXPECT_NE(partial.find("no climatology options could be found with it"), std::string::npos)
        << partial;
}

namespace
{
// A global because the SQLite hook is a plain function. It is set only in the forked child, so it
// stays null in the test process.
const char* g_stopTable = nullptr;
// Ends the process at the first write of a row of g_stopTable (where a kill came).
void StopOnWrite(void*, int, const char*, const char* table, sqlite3_int64)
{
    // _exit runs no destructors or exit handlers, so the open transaction is neither committed nor
    // rolled back by the dying process, as with a real kill.
    if (g_stopTable && std::strcmp(table, g_stopTable) == 0)
        ::_exit(0);
}
} // namespace

// The four parts of a restore are one transaction: killed at any of them, the working set, the
// climatology options, the stations and the fire options stay as they were stored.
TEST_F(SavedRunAdmin, RestoreKilledMidwayChangesNothing)
{
    CRunSave save(ws.get());
    ASSERT_TRUE(save.SaveRun("Climatology: ERC", ws.get()));
    ASSERT_TRUE(save.SaveClimateOptions(ws.get()));
    ASSERT_TRUE(save.SaveStations(ws.get()));
    ASSERT_TRUE(save.SaveFireOptions(ws.get()));
    // The user moves on.
    Exec("UPDATE [cvrDescription] SET [StartYear] = 2001, [SIG/Station] = '452701'");
    Exec("UPDATE [cvrClimateOptions] SET [CriticalPercentile] = 77");
    Exec("UPDATE [WxStation] SET [NFDRSFM] = 'B', [SlopeCls] = 3");
    Exec("UPDATE [cvrFireOptions] SET [LFAcres] = 250");
    // Also reads the fire associations and overlays, which are compared although no child is
    // stopped at them.
    const auto stored = [this]
    {
        std::vector<std::string> all;
        for (const char* table : {"cvrDescription", "cvrClimateOptions", "WxStation",
                                  "cvrFireOptions", "cvrFireAssociations", "cvrOverlays"})
            for (const std::string& row : Rows(std::string("SELECT * FROM [") + table + "]"))
                all.push_back(row);
        return all;
    };
    // Taken after the edits above, so the stored values differ from saved run 1 and a
    // half-finished restore would show in the comparison.
    const std::vector<std::string> before = stored();
    // An SQLite connection must not be carried across fork, so the parent closes its own first and
    // the child opens a fresh one.
    ws->Close();
    db->Close();

    for (const char* table : {"cvrDescription", "cvrClimateOptions", "WxStation", "cvrFireOptions"})
    {
        SCOPED_TRACE(table);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CDatabase killed;
            killed.Open(dir / "runs.cvr");
            CCorvathSet set(&killed);
            set.Open();
            // Set once the working set is open, so that only writes made by the restore can end
            // the child.
            g_stopTable = table;
            sqlite3_update_hook(killed.Handle(), &StopOnWrite, nullptr);
            RestoreSavedRun(1, &set);
            ::_exit(3); // not stopped
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A crash by signal fails here. Exit code 0 means the hook fired at this table; 3 means
        // the restore ran to its end without writing it.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the restore did not write that table";
        // On reopening, SQLite discards what the child left uncommitted, so the comparison sees
        // the state a user would find after the kill.
        db->Open(dir / "runs.cvr");
        EXPECT_EQ(stored(), before);
        db->Close();
    }
    db->Open(dir / "runs.cvr");
    ws->Open();
}

TEST_F(SavedRunAdmin, MaintenanceSettingsComeFromTheEnabledEdit)
{
    struct Case
    {
        int scheme;
        long limit;
        long stored;
        // Schemes 0 and 1 keep the typed limit. Scheme 2 ignores it, so 40 becomes 1000, and an
        // unknown scheme such as 7 is treated as 2.
        int storedScheme;
    } const cases[] = {{0, 250, 250, 0}, {1, 75, 75, 1}, {2, 40, 1000, 2}, {7, 40, 1000, 2}};
    for (const Case& c : cases)
    {
        const MaintenanceSettings s = SettingsFor(c.scheme, c.limit);
        EXPECT_EQ(s.scheme, c.storedScheme) << c.scheme;
        EXPECT_EQ(s.limit, c.stored) << c.scheme;
    }

    Exec("DELETE FROM [cvrBatchOptions]");
    // With the table empty, reading returns the defaults and also stores them as a row, which the
    // later write updates instead of adding a second.
    const MaintenanceSettings fresh = ReadMaintenance(*db);
    EXPECT_EQ(fresh.scheme, 2);
    EXPECT_EQ(One("SELECT [maintScheme],[maintValue] FROM [cvrBatchOptions]"), "2|1000");
    WriteMaintenance(*db, {1, 250});
    EXPECT_EQ(One("SELECT [maintScheme],[maintValue] FROM [cvrBatchOptions]"), "1|250");
    EXPECT_EQ(Count("cvrBatchOptions"), 1);

    WriteRunSaveOn(*db, false);
    bool found = false;
    EXPECT_FALSE(ReadRunSaveOn(*db, &found));
    EXPECT_TRUE(found);
}

TEST_F(SavedRunAdmin, PurgeKeepsOptionsAndCurrentOverlays)
{
    FiveRuns();
    Exec("INSERT INTO [cvrOverlays] VALUES (3,2001,1,1,1)");
    Exec("INSERT INTO [cvrBatch] VALUES (1,'a',NULL,'b')");
    Exec("INSERT INTO [cvrBatchRuns] VALUES (1,3)");
    PurgeAllRuns(*db);
    for (const char* t : {"cvrRuns", "cvrRunDescription", "cvrBatch", "cvrBatchRuns"})
        EXPECT_EQ(Count(t), 0) << t;
    EXPECT_EQ(Count("cvrOverlays"), 2);
    EXPECT_EQ(Count("cvrBatchOptions"), 1);
    // Numbering restarts at 1 after a purge, so IDs are reused; a row left behind under an old run
    // ID would then attach itself to a new run.
    EXPECT_EQ(CRunSave::NextRunID(ws.get()), 1);
}

TEST_F(SavedRunAdmin, DeletingRunsTakesTheChosenBatchesAndLeavesTheirOtherRuns)
{
    FiveRuns();
    Exec("INSERT INTO [cvrBatch] VALUES (2,'a',NULL,'two'), (7,'a',NULL,'seven')");
    // Run 4 is in both batches, with run 1 beside it in batch 2 and run 5 in batch 7. Deleting it
    // with both batches empties the batch tables, yet runs 1 and 5 survive, leaving 5 - 1 = 4
    // runs.
    Exec("INSERT INTO [cvrBatchRuns] VALUES (2,4),(2,1),(7,4),(7,5)");
    Exec("INSERT INTO [cvrOverlays] VALUES (4,2001,1,1,1)");
    EXPECT_EQ(JoinBatchIds(BatchesOfRun(*db, 4)), "2, 7");
    EXPECT_EQ(JoinBatchIds(BatchesOfRun(*db, 3)), "");

    DeleteRunsAndBatches(*db, {4}, BatchesOfRun(*db, 4));
    EXPECT_EQ(Count("cvrRuns", "[runID] = 4"), 0);
    EXPECT_EQ(Count("cvrRunDescription", "[runID] = 4"), 0);
    EXPECT_EQ(Count("cvrOverlays", "[runID] = 4"), 0);
    EXPECT_EQ(Count("cvrBatch"), 0);
    EXPECT_EQ(Count("cvrBatchRuns"), 0);
    EXPECT_EQ(Count("cvrRuns"), 4);
}

TEST_F(SavedRunAdmin, BatchesAreMadeFromTheIncludedRuns)
{
    FiveRuns();
    EXPECT_EQ(CountIncludedRuns(*db), 0); // new runs have no flag
    EXPECT_TRUE(SetRunIncluded(*db, 2, true));
    EXPECT_TRUE(SetRunIncluded(*db, 5, true));
    EXPECT_FALSE(SetRunIncluded(*db, 9, true));
    std::string error;
    EXPECT_EQ(CreateBatch(*db, "Spring's reports", "2026/03/01-12:00:00", &error), 1);
    // Descriptions are compared without regard to case. The refused attempt uses up no number: the
    // next batch gets 2.
    EXPECT_EQ(CreateBatch(*db, "spring's reports", "2026/03/01-12:00:00", &error), -1);
    EXPECT_EQ(error, "ERROR: That batch description is already in use.");
    SetAllRunsIncluded(*db, true);
    EXPECT_EQ(CreateBatch(*db, "Everything", "2026/03/02-12:00:00", &error), 2);
    // A batch holds the runs included when it was made, so including all runs later does not
    // change batch 1.
    EXPECT_EQ(RunsOfBatch(*db, 1), (std::vector<long>{2, 5}));
    EXPECT_EQ(RunsOfBatch(*db, 2).size(), 5u);

    // Replaces the flags rather than adding to them: all five runs were included, and now just 2
    // and 5 are.
    MarkBatchRuns(*db, 1);
    EXPECT_EQ(One("SELECT group_concat([runID]) FROM [cvrRuns] WHERE [BatchInc] = 1"), "2,5");
    SetRunIncluded(*db, 3, true);
    EXPECT_TRUE(SaveBatch(*db, 1, "Everything")); // another batch's name is accepted
    // The runs still included keep their rows; a newly included one is added after them.
    EXPECT_EQ(RunsOfBatch(*db, 1), (std::vector<long>{2, 5, 3}));
    EXPECT_FALSE(SaveBatch(*db, 9, "x"));

    StampBatch(*db, 1, "2026/03/03-08:00:00");
    BatchRow row;
    ASSERT_TRUE(FindBatch(*db, 1, &row));
    EXPECT_EQ(row.lastRun, "2026/03/03-08:00:00");
    EXPECT_EQ(ListBatches(*db, 3, true).front().batchID, 1);
    EXPECT_EQ(ListBatches(*db, 0, true).front().batchID, 2);

    EXPECT_TRUE(DeleteBatch(*db, 1));
    EXPECT_EQ(Count("cvrBatchRuns", "[batchID] = 1"), 0);
    EXPECT_EQ(Count("cvrRuns"), 5);
    // Deleting a batch leaves the include flags alone, so 2, 5 and 3 are still marked.
    EXPECT_EQ(CountIncludedRuns(*db), 3);
}

TEST_F(SavedRunAdmin, BatchAndAutoSaveOptions)
{
    WriteGeneralOptions(*db, {"  Ridge season  ", true});
    const GeneralBatchOptions general = ReadGeneralOptions(*db);
    EXPECT_EQ(general.runDescription, "Ridge season");
    EXPECT_TRUE(general.promptDescription);

    Exec("DELETE FROM [cvrGraphOptions]");
    Exec("INSERT INTO [cvrGraphOptions] ([AutoSaveWidth],[AutoSaveHeight],[AutoSaveFileType],"
         "[AutoSaveLocation]) VALUES (0,0,3,'')");
    // Read for showing: no size reads as 640 x 480 and nothing is stored.
    const AutoSaveOptions first = ReadAutoSaveOptions(*db, false);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(One("SELECT [AutoSaveWidth],[AutoSaveHeight] FROM [cvrGraphOptions]"), "0|0");

    // Only what was changed is written; a typed folder is trimmed and closed.
    WriteAutoSaveOptions(*db, AutoSaveEdit{" /srv/out ", std::nullopt, 300, 1});
    // The width was nullopt and keeps its stored 0, while " /srv/out " becomes "/srv/out/".
    EXPECT_EQ(One("SELECT [AutoSaveLocation],[AutoSaveWidth],[AutoSaveHeight],[AutoSaveFileType] "
                  "FROM [cvrGraphOptions]"),
              "/srv/out/|0|300|1");
    // An empty folder is a value, not "unchanged": it clears the location and gets no separator.
    // The height stays at 300.
    WriteAutoSaveOptions(*db, AutoSaveEdit{"", 800, std::nullopt, std::nullopt});
    EXPECT_EQ(One("SELECT [AutoSaveLocation],[AutoSaveWidth],[AutoSaveHeight] FROM "
                  "[cvrGraphOptions]"),
              "|800|300");
    // A folder already ending in a backslash gets no second separator.
    EXPECT_EQ(WithClosingSeparator("D:\\Out\\"), "D:\\Out\\");
}

} // namespace
