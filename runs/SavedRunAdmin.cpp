#include "runs/SavedRunAdmin.h"

#include "db/Database.h"
#include "db/RowNotices.h"
#include "db/WorkingSet.h"
#include "platform/TextCoding.h"
#include "runs/RunSave.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <variant>

namespace savedruns
{

namespace
{

// A savepoint that is rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(CDatabase& db) : m_db(db) { m_db.ExecuteDirect("SAVEPOINT savedruns"); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit()
    {
        m_db.ExecuteDirect("RELEASE savedruns");
        m_done = true;
    }
    ~Transaction()
    {
        if (m_done || !m_db.IsOpen())
            return;
        sqlite3_exec(m_db.Handle(), "ROLLBACK TO savedruns", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db.Handle(), "RELEASE savedruns", nullptr, nullptr, nullptr);
    }

private:
    CDatabase& m_db;
    bool m_done = false;
};

std::optional<std::string> TextAt(const CStatement& s, int col)
{
    if (sqlite3_column_type(s.get(), col) == SQLITE_NULL)
        return std::nullopt;
    const unsigned char* t = sqlite3_column_text(s.get(), col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
}

std::string TextOr(const CStatement& s, int col, const std::string& fallback = {})
{
    return TextAt(s, col).value_or(fallback);
}

std::optional<long> LongAt(const CStatement& s, int col)
{
    if (sqlite3_column_type(s.get(), col) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s.get(), col));
}

void Exec(CDatabase& db, const std::string& sql, std::initializer_list<std::int64_t> ids = {})
{
    CStatement s = db.Prepare(sql);
    int k = 1;
    for (std::int64_t id : ids)
        s.Bind(k++, id);
    while (s.Step())
    {
    }
}

long Scalar(CDatabase& db, const std::string& sql, std::initializer_list<std::int64_t> ids = {})
{
    CStatement s = db.Prepare(sql);
    int k = 1;
    for (std::int64_t id : ids)
        s.Bind(k++, id);
    return s.Step() ? LongAt(s, 0).value_or(0) : 0;
}

const char* SortText(RunSort sort)
{
    switch (sort)
    {
    case RunSort::SigStation:
        return "d.[SIG_Station]";
    case RunSort::CreatedOn:
        return "r.[CreatedOn]";
    case RunSort::LastRun:
        return "r.[LastRun]";
    case RunSort::Years:
        return "d.[StartYear]";
    case RunSort::AnnualFilter:
        return "d.[StartMonth]";
    case RunSort::Description:
        return "r.[Description]";
    case RunSort::RunID:
        break;
    }
    return "r.[runID]";
}

std::vector<RunListRow> QueryRuns(CDatabase& db, const RunListQuery& q, bool filtered)
{
    std::string sql =
        "SELECT r.[runID],d.[SIG_Station],d.[StartYear],d.[EndYear],d.[StartMonth],"
        "d.[StartDay],d.[EndMonth],d.[EndDay],r.[Description],r.[CreatedOn],r.[LastRun],"
        "r.[BatchInc] FROM [cvrRuns] r, [cvrRunDescription] d WHERE r.[runID] = d.[runID]";
    int next = 1;
    int descParam = 0, sigParam = 0;
    if (filtered && !q.description.empty())
    {
        descParam = next++;
        sql += " AND instr(lower(r.[Description]), lower(?" + std::to_string(descParam) + ")) > 0";
    }
    if (filtered && !q.sigStation.empty())
    {
        sigParam = next++;
        sql += " AND instr(lower(d.[SIG_Station]), lower(?" + std::to_string(sigParam) + ")) > 0";
    }
    const std::string dir = q.descending ? " DESC" : "";
    sql += std::string(" ORDER BY ") + SortText(q.sort) + dir;
    if (q.sort != RunSort::RunID)
        sql += ", r.[runID]" + dir;
    CStatement s = db.Prepare(sql);
    if (descParam)
        s.Bind(descParam, q.description);
    if (sigParam)
        s.Bind(sigParam, q.sigStation);
    std::vector<RunListRow> rows;
    while (s.Step())
    {
        RunListRow row;
        if (auto id = LongAt(s, 0))
        {
            row.runID = *id;
            row.hasRunID = true;
        }
        row.sigStation = TrimRight(TextOr(s, 1, "Station"));
        const auto y1 = LongAt(s, 2), y2 = LongAt(s, 3);
        if (y1 && y2)
        {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%4ld-%4ld", *y1, *y2);
            row.years = buf;
        }
        const auto sm = TextAt(s, 4), em = TextAt(s, 6);
        const auto sd = LongAt(s, 5), ed = LongAt(s, 7);
        if (sm && em && sd && ed)
            row.annualFilter = FormatAnnualFilter(*sm, *sd, *em, *ed);
        row.description = TrimRight(TextOr(s, 8));
        row.createdOn = TextOr(s, 9);
        row.lastRun = TextOr(s, 10);
        row.included = LongAt(s, 11).value_or(0) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<RunListRow> ListRuns(CDatabase& db, const RunListQuery& query)
{
    if (!query.description.empty() || !query.sigStation.empty())
    {
        auto rows = QueryRuns(db, query, true);
        if (!rows.empty())
            return rows;
    }
    return QueryRuns(db, query, false);
}

std::string FormatAnnualFilter(const std::string& startMonth, long startDay,
                               const std::string& endMonth, long endDay)
{
    const std::string a = TrimBoth(startMonth).substr(0, 3);
    const std::string b = TrimBoth(endMonth).substr(0, 3);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-3s %2ld - %-3s %2ld", a.c_str(), startDay, b.c_str(), endDay);
    return buf;
}

// ---- Restore ----

std::string CheckRestoreId(int runID, CCorvathSet* pWorkingSet)
{
    const int next = CRunSave::NextRunID(pWorkingSet);
    CRunSave::s_nCurrentRunID = next;
    if (runID < 1 || runID > next)
        return "ERROR: A valid run ID was not selected.\n";
    if (Scalar(*pWorkingSet->m_pDatabase, "SELECT COUNT(*) FROM [cvrRuns] WHERE [runID] = ?",
               {runID}) == 0)
    {
        char buf[96];
        std::snprintf(buf, sizeof buf, "ERROR: The selected run ID (%d) was not found.", runID);
        return buf;
    }
    return {};
}

std::string RestoreSavedRun(int runID, CCorvathSet* pWorkingSet)
{
    CDatabase& db = *pWorkingSet->m_pDatabase;
    // What the run holds, looked at before the steps change anything.
    const bool hasDescription =
        Scalar(db, "SELECT COUNT(*) FROM [cvrRunDescription] WHERE [runID] = ?", {runID}) > 0;
    const bool hasClimate =
        Scalar(db, "SELECT COUNT(*) FROM [cvrRunClimateOptions] WHERE [runID] = ?", {runID}) > 0;
    // The four parts are one transaction: a failure or a kill at any step leaves every stored
    // setting as it was.
    {
        CTransactionScope restore(db);
        try
        {
            CRunSave::RestoreRunDescription(runID, pWorkingSet);
            CRunSave::RestoreClimateOptions(runID, pWorkingSet);
            CRunSave::RestoreStations(runID, pWorkingSet);
            CRunSave::RestoreFireOptions(runID, pWorkingSet);
            restore.Commit();
        }
        catch (...)
        {
            // The working set shows its stored row again once the steps are taken back.
            try
            {
                restore.Rollback();
                pWorkingSet->Move(0);
            }
            catch (const CDBException&)
            {
                // The restore's own error is the one the caller is to see.
            }
            throw;
        }
    }
    // The open windows read again what the restore replaced.
    RowsChanged(&db, "cvrDescription", {std::to_string(pWorkingSet->GetCurrentRowId())});
    // (The stations' calculated state of weather follows their restored latitude and class.)
    for (const char* table : {"cvrRuns", "cvrClimateOptions", "WxStation", "WXObs",
                              "cvrSowThresholds", "cvrFireOptions", "cvrFireAssociations",
                              "cvrOverlays"})
        RowsChanged(&db, table);

    std::vector<std::string> missing;
    if (!hasDescription)
        missing.push_back("working set");
    if (!hasClimate)
        missing.push_back("climatology options");
    char buf[128];
    if (missing.empty())
    {
        std::snprintf(buf, sizeof buf, "Settings have been restored from saved run #%d.\n", runID);
        return buf;
    }
    std::string list;
    for (std::size_t k = 0; k < missing.size(); ++k)
        list += (k == 0 ? "" : (k + 1 == missing.size() ? " and " : ", ")) + missing[k];
    std::snprintf(buf, sizeof buf, "Saved run #%d is incomplete: ", runID);
    return buf + ("no " + list +
                  " could be found with it, so the current ones were kept.\nThe other settings "
                  "have been restored.\n");
}

// ---- Maintenance ----

MaintenanceSettings ReadMaintenance(CDatabase& db)
{
    MaintenanceSettings settings;
    CStatement s = db.Prepare("SELECT [maintScheme],[maintValue] FROM [cvrBatchOptions] LIMIT 1");
    if (s.Step())
    {
        settings.scheme = static_cast<int>(LongAt(s, 0).value_or(2));
        settings.limit = LongAt(s, 1).value_or(0);
        return settings;
    }
    s.reset();
    Exec(db, "INSERT INTO [cvrBatchOptions] ([maintScheme],[maintValue],[PromptDesc]) "
             "VALUES (2,1000,0)");
    return settings;
}

void WriteMaintenance(CDatabase& db, const MaintenanceSettings& settings)
{
    Transaction t(db);
    if (Scalar(db, "SELECT COUNT(*) FROM [cvrBatchOptions]") == 0)
        Exec(db, "INSERT INTO [cvrBatchOptions] ([maintScheme],[maintValue],[PromptDesc]) "
                 "VALUES (2,1000,0)");
    Exec(db,
         "UPDATE [cvrBatchOptions] SET [maintScheme] = ?, [maintValue] = ? WHERE rowid = "
         "(SELECT rowid FROM [cvrBatchOptions] ORDER BY rowid LIMIT 1)",
         {settings.scheme, settings.limit});
    t.Commit();
}

MaintenanceSettings SettingsFor(int scheme, long limit)
{
    if (scheme == 0 || scheme == 1)
        return {scheme, limit};
    return {2, 1000};
}

bool ReadRunSaveOn(CDatabase& db, bool* found)
{
    CStatement s = db.Prepare("SELECT [RunSaveOn] FROM [cvrOpts] ORDER BY rowid LIMIT 1");
    const bool row = s.Step();
    if (found)
        *found = row;
    return row && LongAt(s, 0).value_or(0) != 0;
}

std::string NoRunsMessage(CDatabase& db, const std::string& message)
{
    if (ReadRunSaveOn(db))
        return message;
    return message + "\n\nRun saving is off, so the reports you run are not saved. Turn it on "
                     "with Batch > Enable Run Saving.";
}

void WriteRunSaveOn(CDatabase& db, bool on)
{
    Exec(db,
         "UPDATE [cvrOpts] SET [RunSaveOn] = ? WHERE rowid = (SELECT rowid FROM [cvrOpts] ORDER "
         "BY rowid LIMIT 1)",
         {on ? 1 : 0});
}

void PurgeAllRuns(CDatabase& db)
{
    Transaction t(db);
    for (const char* table : {"cvrRuns", "cvrRunOptions", "cvrRunWxStation", "cvrRunFireOptions",
                              "cvrRunClimateOptions", "cvrRunFireAssociations", "cvrRunDescription",
                              "cvrRunPocketCard", "cvrBatchRuns", "cvrBatch"})
        Exec(db, std::string("DELETE FROM [") + table + "]");
    Exec(db, "DELETE FROM [cvrOverlays] WHERE [runID] > 0");
    t.Commit();
}

std::vector<long> BatchesOfRun(CDatabase& db, long runID)
{
    std::vector<long> ids;
    CStatement s =
        db.Prepare("SELECT [batchID] FROM [cvrBatchRuns] WHERE [runID] = ? ORDER BY rowid");
    s.Bind(1, static_cast<std::int64_t>(runID));
    while (s.Step())
        ids.push_back(LongAt(s, 0).value_or(0));
    return ids;
}

std::string JoinBatchIds(const std::vector<long>& ids, const char* separator)
{
    std::string out;
    for (std::size_t k = 0; k < ids.size(); ++k)
        out += (k == 0 ? "" : separator) + std::to_string(ids[k]);
    return out;
}

void DeleteRunsAndBatches(CDatabase& db, const std::vector<long>& runs,
                          const std::vector<long>& batches)
{
    Transaction t(db);
    for (long run : runs)
    {
        for (const char* table :
             {"cvrRuns", "cvrRunOptions", "cvrRunWxStation", "cvrRunFireOptions",
              "cvrRunClimateOptions", "cvrRunFireAssociations", "cvrRunDescription",
              "cvrRunPocketCard"})
            Exec(db, std::string("DELETE FROM [") + table + "] WHERE [runID] = ?", {run});
        Exec(db, "DELETE FROM [cvrOverlays] WHERE [runID] = ? AND [runID] > 0", {run});
    }
    for (long batch : batches)
    {
        Exec(db, "DELETE FROM [cvrBatchRuns] WHERE [batchID] = ?", {batch});
        Exec(db, "DELETE FROM [cvrBatch] WHERE [batchID] = ?", {batch});
    }
    t.Commit();
}

// ---- Batches ----

bool SetRunIncluded(CDatabase& db, long runID, bool included)
{
    if (Scalar(db, "SELECT COUNT(*) FROM [cvrRuns] WHERE [runID] = ?", {runID}) == 0)
        return false;
    Exec(db, "UPDATE [cvrRuns] SET [BatchInc] = ? WHERE [runID] = ?", {included ? 1 : 0, runID});
    return true;
}

void SetAllRunsIncluded(CDatabase& db, bool included)
{
    if (included)
        Exec(db, "UPDATE [cvrRuns] SET [BatchInc] = 1 WHERE [BatchInc] IS NULL OR [BatchInc] <> 1");
    else
        Exec(db, "UPDATE [cvrRuns] SET [BatchInc] = 0 WHERE [BatchInc] = 1");
}

long CountIncludedRuns(CDatabase& db)
{
    return Scalar(db, "SELECT COUNT(*) FROM [cvrRuns] WHERE [BatchInc] = 1");
}

std::vector<BatchRow> ListBatches(CDatabase& db, int sortColumn, bool descending)
{
    static const char* const ascending[] = {"[batchID],[LastRun]", "[Description],[batchID]",
                                            "[CreatedOn],[Description]", "[LastRun],[Description]"};
    static const char* const down[] = {"[batchID] DESC", "[Description] DESC", "[CreatedOn] DESC",
                                       "[LastRun] DESC"};
    if (sortColumn < 0 || sortColumn > 3)
        sortColumn = 0;
    const std::string sql =
        std::string("SELECT [batchID],[Description],[CreatedOn],[LastRun] FROM [cvrBatch] WHERE "
                    "[batchID] > -1 ORDER BY ") +
        (descending ? down : ascending)[sortColumn];
    CStatement s = db.Prepare(sql);
    std::vector<BatchRow> rows;
    while (s.Step())
        rows.push_back(
            {LongAt(s, 0).value_or(0), TrimRight(TextOr(s, 1)), TextOr(s, 2), TextOr(s, 3)});
    return rows;
}

bool FindBatch(CDatabase& db, long batchID, BatchRow* row)
{
    CStatement s = db.Prepare("SELECT [batchID],[Description],[CreatedOn],[LastRun] FROM "
                              "[cvrBatch] WHERE [batchID] = ? LIMIT 1");
    s.Bind(1, static_cast<std::int64_t>(batchID));
    if (!s.Step())
        return false;
    if (row)
        *row = {LongAt(s, 0).value_or(0), TrimRight(TextOr(s, 1)), TextOr(s, 2), TextOr(s, 3)};
    return true;
}

bool BatchDescriptionInUse(CDatabase& db, const std::string& description)
{
    CStatement s = db.Prepare(
        "SELECT COUNT(*) FROM [cvrBatch] WHERE RTRIM([Description]) = RTRIM(?1) COLLATE NOCASE");
    s.Bind(1, description);
    return s.Step() && LongAt(s, 0).value_or(0) > 0;
}

namespace
{
void AddIncludedRuns(CDatabase& db, long batchID)
{
    Exec(db,
         "INSERT INTO [cvrBatchRuns] ([batchID],[runID]) SELECT ?, [runID] FROM [cvrRuns] "
         "WHERE [BatchInc] = 1 ORDER BY rowid",
         {batchID});
}
} // namespace

long CreateBatch(CDatabase& db, const std::string& description, const std::string& createdOn,
                 std::string* error)
{
    if (BatchDescriptionInUse(db, description))
    {
        if (error)
            *error = "ERROR: That batch description is already in use.";
        return -1;
    }
    Transaction t(db);
    // The id after the last stored batch.
    CStatement last = db.Prepare("SELECT [batchID] FROM [cvrBatch] ORDER BY rowid DESC LIMIT 1");
    const long id = last.Step() ? LongAt(last, 0).value_or(0) + 1 : 1;
    last.reset();
    CStatement add = db.Prepare(
        "INSERT INTO [cvrBatch] ([batchID],[Description],[CreatedOn]) VALUES (?1,?2,?3)");
    add.Bind(1, static_cast<std::int64_t>(id));
    add.Bind(2, description);
    add.Bind(3, createdOn);
    add.Step();
    add.reset();
    AddIncludedRuns(db, id);
    t.Commit();
    return id;
}

bool SaveBatch(CDatabase& db, long batchID, const std::optional<std::string>& description)
{
    if (!FindBatch(db, batchID))
        return false;
    Transaction t(db);
    if (description)
    {
        CStatement s = db.Prepare("UPDATE [cvrBatch] SET [Description] = ?1 WHERE [batchID] = ?2");
        s.Bind(1, *description);
        s.Bind(2, static_cast<std::int64_t>(batchID));
        s.Step();
        s.reset();
    }
    // The batch's rows of runs still included stay as they are: only runs no longer included
    // leave, and newly included ones are added.
    Exec(db,
         "DELETE FROM [cvrBatchRuns] WHERE [batchID] = ? AND [runID] NOT IN (SELECT [runID] "
         "FROM [cvrRuns] WHERE [BatchInc] = 1)",
         {batchID});
    Exec(db,
         "INSERT INTO [cvrBatchRuns] ([batchID],[runID]) SELECT ?, [runID] FROM [cvrRuns] "
         "WHERE [BatchInc] = 1 AND [runID] NOT IN (SELECT [runID] FROM [cvrBatchRuns] WHERE "
         "[batchID] = ?) ORDER BY rowid",
         {batchID, batchID});
    t.Commit();
    return true;
}

bool DeleteBatch(CDatabase& db, long batchID)
{
    if (!FindBatch(db, batchID))
        return false;
    DeleteRunsAndBatches(db, {}, {batchID});
    return true;
}

void MarkBatchRuns(CDatabase& db, long batchID)
{
    Transaction t(db);
    Exec(db, "UPDATE [cvrRuns] SET [BatchInc] = 0");
    Exec(db,
         "UPDATE [cvrRuns] SET [BatchInc] = 1 WHERE [runID] IN (SELECT [runID] FROM "
         "[cvrBatchRuns] WHERE [batchID] = ?)",
         {batchID});
    t.Commit();
}

void StampBatch(CDatabase& db, long batchID, const std::string& lastRun)
{
    CStatement s = db.Prepare("UPDATE [cvrBatch] SET [LastRun] = ?1 WHERE [batchID] = ?2");
    s.Bind(1, lastRun);
    s.Bind(2, static_cast<std::int64_t>(batchID));
    s.Step();
}

void StampRun(CDatabase& db, long runID, const std::string& lastRun)
{
    CStatement s = db.Prepare("UPDATE [cvrRuns] SET [LastRun] = ?1 WHERE [runID] = ?2");
    s.Bind(1, lastRun);
    s.Bind(2, static_cast<std::int64_t>(runID));
    s.Step();
}

std::vector<long> RunsOfBatch(CDatabase& db, long batchID)
{
    std::vector<long> ids;
    CStatement s =
        db.Prepare("SELECT [runID] FROM [cvrBatchRuns] WHERE [batchID] = ? ORDER BY rowid");
    s.Bind(1, static_cast<std::int64_t>(batchID));
    while (s.Step())
        ids.push_back(LongAt(s, 0).value_or(0));
    return ids;
}

// ---- Options ----

GeneralBatchOptions ReadGeneralOptions(CDatabase& db)
{
    GeneralBatchOptions o;
    CStatement s =
        db.Prepare("SELECT [runDesc],[PromptDesc] FROM [cvrBatchOptions] ORDER BY rowid LIMIT 1");
    if (s.Step())
    {
        o.runDescription = textcoding::FirstCharacters(TextOr(s, 0), 70);
        o.promptDescription = LongAt(s, 1).value_or(0) != 0;
    }
    return o;
}

void WriteGeneralOptions(CDatabase& db, const GeneralBatchOptions& options)
{
    WriteGeneralOptionChanges(db,
                              GeneralBatchEdit{options.runDescription, options.promptDescription});
}

void WriteGeneralOptionChanges(CDatabase& db, const GeneralBatchEdit& edit)
{
    Transaction t(db);
    if (Scalar(db, "SELECT COUNT(*) FROM [cvrBatchOptions]") == 0)
        Exec(db, "INSERT INTO [cvrBatchOptions] ([maintScheme],[maintValue],[PromptDesc]) "
                 "VALUES (2,1000,0)");
    const char* where =
        " WHERE rowid = (SELECT rowid FROM [cvrBatchOptions] ORDER BY rowid LIMIT 1)";
    if (edit.runDescription)
    {
        CStatement s =
            db.Prepare(std::string("UPDATE [cvrBatchOptions] SET [runDesc] = ?1") + where);
        s.Bind(1, TrimBoth(*edit.runDescription));
        s.Step();
    }
    if (edit.promptDescription)
    {
        CStatement s =
            db.Prepare(std::string("UPDATE [cvrBatchOptions] SET [PromptDesc] = ?1") + where);
        s.Bind(1, static_cast<std::int64_t>(*edit.promptDescription ? 1 : 0));
        s.Step();
    }
    t.Commit();
}

std::string WithClosingSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

AutoSaveOptions ReadAutoSaveOptions(CDatabase& db, bool storeDefaults)
{
    AutoSaveOptions o;
    CStatement s = db.Prepare("SELECT [AutoSaveLocation],[AutoSaveWidth],[AutoSaveHeight],"
                              "[AutoSaveFileType] FROM [cvrGraphOptions] ORDER BY rowid LIMIT 1");
    if (!s.Step())
        return o;
    o.hasRow = true;
    o.location = TextOr(s, 0);
    o.width = LongAt(s, 1).value_or(0);
    o.height = LongAt(s, 2).value_or(0);
    o.fileType = LongAt(s, 3).value_or(3);
    s.reset();
    const bool fix = o.width == 0 || o.height == 0;
    if (o.width == 0)
        o.width = 640;
    if (o.height == 0)
        o.height = 480;
    if (fix && storeDefaults)
        Exec(db,
             "UPDATE [cvrGraphOptions] SET [AutoSaveWidth] = ?, [AutoSaveHeight] = ? WHERE rowid "
             "= (SELECT rowid FROM [cvrGraphOptions] ORDER BY rowid LIMIT 1)",
             {o.width, o.height});
    return o;
}

void WriteAutoSaveOptions(CDatabase& db, const AutoSaveEdit& edit)
{
    std::string sets;
    std::vector<std::variant<std::int64_t, std::string>> values;
    const auto set = [&](const char* column, std::variant<std::int64_t, std::string> value)
    {
        sets += std::string(sets.empty() ? "" : ", ") + "[" + column + "] = ?";
        values.push_back(std::move(value));
    };
    if (edit.width)
        set("AutoSaveWidth", static_cast<std::int64_t>(*edit.width));
    if (edit.height)
        set("AutoSaveHeight", static_cast<std::int64_t>(*edit.height));
    if (edit.fileType)
        set("AutoSaveFileType", static_cast<std::int64_t>(*edit.fileType));
    if (edit.location)
        set("AutoSaveLocation", WithClosingSeparator(TrimBoth(*edit.location)));
    if (sets.empty())
        return;
    CStatement s = db.Prepare("UPDATE [cvrGraphOptions] SET " + sets +
                              " WHERE rowid = (SELECT rowid FROM [cvrGraphOptions] ORDER BY rowid "
                              "LIMIT 1)");
    int index = 1;
    for (const auto& value : values)
        std::visit([&](const auto& v) { s.Bind(index++, v); }, value);
    s.Step();
}

} // namespace savedruns
