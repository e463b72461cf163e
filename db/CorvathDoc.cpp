// The open and close of a user database.
#include "db/CorvathDoc.h"
#include "db/HeldFiles.h"
#include "db/StateFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "db/Database.h"
#include "db/FileLocks.h"
#include "db/NasfHierarchy.h"
#include "db/RunMaintenance.h"
#include "db/Schema.h"
#include "db/SchemaLayout.h"
#include "db/SchemaMaster.h"
#include "db/SchemaSql.h"
#include "db/SessionRows.h"
#include "db/StoredNumbers.h"
#include "db/TemplateLevel.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"
#include "platform/PlainFile.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{

const char* const kUpgradeCaption = "Upgrade Database?";
const char* const kUpgradeText =
    "Upgrade this database to version 4.2?\n\n(After upgrade, this database cannot be opened "
    "with previous versions of CVR.\nIf this is a v3 database, a backup copy will be retained.)";

// The upgrade's question, naming the stored values that the upgrade must change.
std::string UpgradeQuestion(const upgrade::ValueChanges& changes)
{
    std::string question = kUpgradeText;
    if (!changes.empty())
    {
        question += "\n\nThe upgrade changes these stored values:";
        for (const std::string& change : changes)
            question += "\n- " + change;
    }
    return question;
}

void Plain(const std::string& text)
{
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::None);
}

// The quiet tables in the order they are created.
constexpr const char* kQuietTables[] = {
    "cvrSowOptions",
    "cvrSowThresholds",
    "cvrTerm",
    "cvrTermDates",
    "cvrTermPercentiles",
    "cvrUserVars",
    "cvrGenericFireImports",
    "cvrGenericFireFields",
    "cvrGenericWxImports",
    "cvrGenericWxFields",
    "cvrOpts",
    "cvrOverlays",
    "cvrMerges",
    "cvrHourlyEvents",
    "cvrDailyEvents",
    "cvrCandidates",
    "cvrFxOpts",
    "cvrFxVars",
};

// The upgrade tables created after the consent, before the fire-table upgrade.
constexpr const char* kBatchTables[] = {
    "cvrRunDescription",
    "cvrRunClimateOptions",
    "cvrRunFireAssociations",
    "cvrRunFireOptions",
    "cvrRunWxStation",
    "cvrRuns",
    "cvrLFI",
    "cvrReports",
    "cvrRunOptions",
    "cvrReportOptions",
    "cvrBatch",
    "cvrBatchRuns",
    "cvrBatchOptions",
};

// ... and after it.
constexpr const char* kLaterTables[] = {"refDOIUnits", "refDOICause", "cvrFireRisk", "cvrInit",
                                        "cvrRunPocketCard"};

// Tables that a database of every release holds and that the open reads without creating them:
// a file without them is no Corvath database.
constexpr const char* kCoreTables[] = {"WxStation",    "WXObs",         "Fire",
                                       "FireAgency",   "FireRegions",   "FireUnits",
                                       "FireSubunits", "cvrDescription"};

// Counts the commits of a connection while it is watched. Every change of the open is one
// transaction: a commit before the open's own means that part of its changes went into the file
// on their own (a statement that ended the transaction on the way, and what ran after it).
class CommitWatch
{
public:
    explicit CommitWatch(CDatabase& db) : m_handle(db.Handle())
    {
        sqlite3_commit_hook(m_handle, &Count, this);
    }
    ~CommitWatch() { Stop(); }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;

    void Stop()
    {
        if (m_handle)
            sqlite3_commit_hook(m_handle, nullptr, nullptr);
        m_handle = nullptr;
    }
    int Commits() const { return m_commits; }

private:
    static int Count(void* self)
    {
        ++static_cast<CommitWatch*>(self)->m_commits;
        return 0;
    }
    sqlite3* m_handle;
    int m_commits = 0;
};

// Runs one step of the open that works on a table; a database error that ends the open names
// the table and the cause.
template <class Step> void OnTable(const char* table, Step&& step)
{
    try
    {
        step();
    }
    catch (const CDBException& e)
    {
        throw CDBException(std::string("Error: The table ") + table +
                               " could not be brought up to date:\n" + e.m_strError,
                           e.m_nRetCode, e.m_strStateNativeOrigin);
    }
    catch (const schema_sql::Error& e)
    {
        throw CDBException(std::string("Error: The table ") + table +
                           " could not be brought up to date:\n" + e.what());
    }
}

bool IEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether the file can be opened for writing, tried by opening it so (permission bits do not tell
// for every user, nor for an immutable file or one on a read-only mount). Nothing is written.
bool FileTakesWrites(const fs::path& file)
{
    const int fd = platform::OpenPlainFile(file, O_RDWR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Whether a new file can be made in the folder, tried by making one and removing it again.
bool FolderTakesNewFiles(const fs::path& folder)
{
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path probe = where / (".corvath-write-test-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(attempt));
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// What a connection has changed so far: its row changes and the schema's version.
std::pair<std::int64_t, std::int64_t> ChangeMark(CDatabase& db)
{
    std::int64_t version = 0;
    CStatement st = db.Prepare("PRAGMA schema_version");
    if (st.Step())
        version = sqlite3_column_int64(st.get(), 0);
    return {sqlite3_total_changes64(db.Handle()), version};
}

} // namespace

void RecordStateFileWritten(const CDatabase* database, const fs::path& file,
                            const platform::FileStamp& written)
{
    statefiles::Record(database, file, written);
}

int DeleteStateFilesWrittenByThisProgram()
{
    return statefiles::RemoveAll();
}

CCorvathDoc::CCorvathDoc(const ProgramOptions& initial)
    : m_masterPath(MasterDatabasePath()), m_options(initial)
{
}

CCorvathDoc::~CCorvathDoc()
{
    Release();
}

void CCorvathDoc::Release()
{
    if (m_backupHeld >= 0)
        ::close(m_backupHeld);
    m_backupHeld = -1;
    if (m_pWorkingSet)
    {
        try
        {
            if (m_pWorkingSet->IsOpen())
                m_pWorkingSet->Close();
        }
        catch (const CDBException&)
        {
        }
        delete m_pWorkingSet;
        m_pWorkingSet = nullptr;
    }
    if (m_pDatabase)
    {
        // State files the close did not remove stay the program's until it exits.
        statefiles::Forget(m_pDatabase);
        if (m_pDatabase->IsOpen())
            m_pDatabase->Close();
        delete m_pDatabase;
        m_pDatabase = nullptr;
    }
    m_claim.reset();
}

void CCorvathDoc::SyncFlags(const upgrade::UpgradeFlags& f)
{
    m_bNeedsUpgrade = f.needsUpgrade ? 1 : 0;
    m_bFireOptionsUpgraded = f.fireOptionsUpgraded ? 1 : 0;
    m_bWeatherRecalc = f.weatherRecalc ? 1 : 0;
    m_bLFITableFound = f.lfiTableFound;
}

fs::path CCorvathDoc::BackupPath(const fs::path& database, int number)
{
    fs::path p = database;
    const std::string numbered = number > 1 ? "_" + std::to_string(number) : std::string();
    p.replace_filename(database.stem().string() + "_v3" + numbered + database.extension().string());
    return p;
}

bool CCorvathDoc::BackupDatabase(CDatabase& db, const fs::path& database, fs::path& made,
                                 std::string& message, int* heldOut)
{
    // Written into a partial file the program makes beside the backup, exclusively, and holds
    // while it is written (what a killed upgrade left is told apart and removed at the next
    // open); the database engine is handed that very file (db/HeldFiles.h), never what its name
    // holds by then (a second name of another database put there meanwhile is not written
    // through). The held file then takes, by its descriptor, the first backup name that is free:
    // an earlier backup is never written over.
    const fs::path first = BackupPath(database);
    platform::FolderEntry folder;
    if (const int error = folder.Open(first))
    {
        message = std::strerror(error);
        return false;
    }
    std::string name;
    const int held = platform::CreatePartialFile(folder, name);
    if (held < 0)
    {
        message = std::strerror(errno);
        return false;
    }
    const fs::path partial = folder.Pinned().parent_path() / name;
    const auto giveUp = [&](const std::string& why)
    {
        message = folder.Unpinned(why);
        platform::RemoveHeldFile(held, partial);
        ::close(held);
        return false;
    };

    int rc = SQLITE_OK;
    {
        platform::AtWriteStep(platform::WriteStep::Fill, folder.Dir(), name);
        const CHeldDatabaseFile engine(held, folder.Dir(), name);
        sqlite3* dest = nullptr;
        rc = sqlite3_open_v2(engine.Name().c_str(), &dest, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
        {
            // A copy that fails is thrown away whole: it needs no journal of its own.
            sqlite3_exec(dest, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
            sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db.Handle(), "main");
            if (backup)
            {
                rc = sqlite3_backup_step(backup, -1);
                const int finish = sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE)
                    rc = finish;
            }
            else
                rc = sqlite3_errcode(dest);
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            message = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
        sqlite3_close(dest);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        return giveUp(message);
    if (::fsync(held) != 0)
        return giveUp(std::strerror(errno));
    int error = EEXIST;
    for (int number = 1; number < 10000 && error == EEXIST; ++number)
    {
        const fs::path candidate = BackupPath(database, number);
        // The writer's check: a name the program must not write (a journal's name of a
        // database there, a file in use) counts as taken, and so does a name with journals
        // beside it, which the database engine would read with the copy.
        const auto journalBeside = [&candidate]
        {
            std::error_code ec;
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                if (fs::exists(fs::symlink_status(fs::path(candidate.string() + suffix), ec)))
                    return true;
            return false;
        };
        if (!platform::FileInUseReason(candidate).empty() || journalBeside())
            continue;
        // In the folder held open, by the held file's descriptor, only while the name is free.
        error = platform::PutInPlaceNew(
            held, partial, folder.Pinned().parent_path() / candidate.filename());
        if (error == 0)
            made = candidate;
    }
    if (error != 0)
        return giveUp(error == platform::kNameChanged
                          ? platform::FileErrorMessage(error, true, first.string())
                          : std::strerror(error));
    if (heldOut)
        *heldOut = held;
    else
        ::close(held);
    return true;
}

bool CCorvathDoc::OnOpenDocument(const fs::path& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
    {
        Plain("Error: File does not exist:\n" + path.string());
        return false;
    }
    // A database is a plain file: a named pipe (whose open would wait for another program), a
    // socket, a device or a folder is refused by what it is before anything opens it.
    if (mode_t mode = 0; platform::PlainFileStatus(path, &mode) == platform::kNotPlainFile)
    {
        Plain("Error: " + platform::NotPlainFileText(path, mode, false));
        return false;
    }
    // The file itself, wherever links lead: its folder is where the engine keeps the journal,
    // and its permissions are the ones that count.
    fs::path real = fs::canonical(path, ec);
    if (ec)
        real = path;
    if (::access(real.c_str(), W_OK) != 0)
        fs::permissions(real, fs::perms::owner_write, fs::perm_options::add, ec);
    if (!FileTakesWrites(real))
    {
        Plain("Error: Could not gain write access to the file:\n" + path.string());
        return false;
    }
    // The database engine keeps its journal beside the file while it writes: a folder that takes
    // no new file would let the open read the database and then fail at its first write.
    if (!FolderTakesNewFiles(real.parent_path()))
    {
        Plain("Error: The database cannot be opened, because its folder does not allow new "
              "files:\n" +
              real.parent_path().string() +
              "\n\nWhile the database is written, its journal is kept in a file beside it. Copy "
              "the database into a folder that you can write to and open it there.");
        return false;
    }

    // An empty file is no database of any release: opening it would make a new one in its
    // place.
    if (fs::is_regular_file(real, ec) && fs::file_size(real, ec) == 0 && !ec)
    {
        Plain("Error: The file is empty; it is not a Corvath database:\n" + path.string());
        return false;
    }

    // One workbench at a time: a database open in another one is not touched.
    CDatabaseClaim::Result claimed = CDatabaseClaim::Result::Unavailable;
    std::unique_ptr<CDatabaseClaim> claim = CDatabaseClaim::Take(path, claimed);
    if (claimed == CDatabaseClaim::Result::HeldElsewhere)
    {
        Plain("Error: The database is open in another Corvath program:\n" + path.string() +
              "\n\nClose it there before opening it here.");
        return false;
    }
    // What an upgrade of this database that was killed left of its backup copy (the partial copy
    // and the journal beside it) goes now; the copy of an upgrade still running is held and stays.
    platform::RemoveAbandonedPartials(BackupPath(path));

    // The file keeps its own journal mode until the open has accepted it: a refused open leaves
    // every byte of it as it was.
    auto db = std::make_unique<CDatabase>();
    try
    {
        db->Open(path, false, true, true);
        std::string tables;
        db->QueryScalar("SELECT count(*) FROM sqlite_master", tables); // not a database: throws
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.m_strError);
        return false;
    }
    // Damage is found before anything is written to the file: the user is told, and the file
    // stays as it is unless they choose to open it all the same, or (an index that does not match
    // its table, which only the full check reads) to have the indexes rebuilt. A file for which
    // the full check stays fast gets it in place of the page check, which it includes; the page
    // check then tells damaged pages from damaged indexes.
    const bool full = FullCheckStaysFast(*db);
    std::vector<std::string> damage;
    if (!full || !FullDamage(*db).empty())
        damage = DatabaseDamage(*db);
    if (!damage.empty())
    {
        std::string found;
        for (const std::string& line : damage)
            found += line + "\n";
        if (platform::Get().Message(
                "Error: The database is damaged:\n" + path.string() +
                    "\n\nThe check of the file found:\n" + found +
                    "\nOpening it writes to the file and may lose more of its data; a backup copy, "
                    "if there is one, holds it as it was.\n\nOpen the damaged database anyway?",
                "Corvath", platform::Buttons::YesNoDefaultNo,
                platform::Icon::Warning) != platform::Answer::Yes)
            return false;
    }
    for (const char* table : kCoreTables)
        if (!SchemaTableExists(*db, table))
        {
            Plain("Error: The file is not a Corvath database (it has no table " +
                  std::string(table) + "):\n" + path.string());
            return false;
        }
    // Tables that come with the template database: the open cannot make them up.
    if (const std::vector<std::string> lacking = MissingTemplateTables(*db); !lacking.empty())
    {
        std::string names;
        for (const std::string& t : lacking)
            names += (names.empty() ? "" : ", ") + t;
        Plain("Error: The database cannot be opened, because it lacks " +
              std::string(lacking.size() == 1 ? "a table" : "tables") +
              " that the program reads: " + names + "\n" + path.string() +
              "\n\nThe file has not been changed.");
        return false;
    }
    // A text stored where a number belongs (a latitude 'abc') would be read as 0 by every
    // window and report: each is named, and the database is not opened with them.
    TextsInNumberColumns texts;
    try
    {
        texts = FindTextsInNumberColumns(*db);
    }
    catch (const CDBException& e)
    {
        // The search could not read the file: a damaged file that the user chose to open all the
        // same goes on (its damage was told); any other is refused with the driver's message.
        if (damage.empty())
        {
            platform::ShowWarning(e.m_strError);
            return false;
        }
    }
    if (texts.total > 0)
    {
        Plain("Error: The database cannot be opened, because it holds " +
              std::string(texts.total == 1 ? "a text" : "texts") + " where a number belongs:\n" +
              path.string() + "\n\n" + DescribeTextsInNumberColumns(texts) +
              "\nEvery window and report would take " + (texts.total == 1 ? "it" : "them") +
              " as 0. Put a number, or nothing, in " +
              (texts.total == 1 ? "its place" : "their places") + " with the program that wrote " +
              (texts.total == 1 ? "it" : "them") + ".\n\nThe file has not been changed.");
        return false;
    }
    if (full && damage.empty() && !ReadyToWrite(*db, {}, "the open"))
        return false;
    Release();
    m_claim = std::move(claim);
    m_pDatabase = db.release();
    m_strPath = path;
    m_strFolder = path.parent_path();
    m_flags = upgrade::UpgradeFlags();
    SyncFlags(m_flags);

    std::unique_ptr<platform::Working> owned;
    platform::Working* working = nullptr;
    // Everything the open changes is one transaction: a failed open takes it all back, so the
    // file is as it was.
    std::optional<CTransactionScope> changes;
    bool ok = false;
    m_upgradeMessage.clear();
    CommitWatch commits(*m_pDatabase);
    try
    {
        ok = OpenSteps(working, owned, changes);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.m_strError);
        ok = false;
    }
    catch (const schema_sql::Error& e)
    {
        schema_sql::ReportError(e);
        ok = false;
    }
    catch (const std::exception& e)
    {
        platform::ShowWarning(std::string("Error: ") + e.what());
        ok = false;
    }
    CDatabase& conn = *m_pDatabase;
    // Commits before the open's own: part of its changes went into the file on their own.
    const bool partWritten = commits.Commits() > 0;
    commits.Stop();
    const bool changed = changes.has_value();
    // The transaction ended on the way (a failed statement can end it): what was written after
    // that cannot be trusted as a whole upgrade.
    const bool broken = ok && changed && (partWritten || !conn.InTransaction());
    if (broken)
        ok = false;
    if (ok && changed)
    {
        try
        {
            changes->Commit();
        }
        catch (const CDBException& e)
        {
            platform::ShowWarning(e.m_strError);
            ok = false;
        }
    }
    if (!ok && changed)
    {
        // What was not committed never reaches the file: a rollback that fails here is done by
        // the close of the connection (or, after a crash, by the next open of the file).
        try
        {
            if (conn.InTransaction())
                changes->Rollback();
        }
        catch (const CDBException&)
        {
        }
    }
    changes.reset();
    // An open that stopped says what became of the file, and only what was done.
    if (!ok && changed)
    {
        if (partWritten && m_bBackupMade && RestoreFromBackup())
            Plain("Error: The database could not be brought up to date in one piece; it has been "
                  "put back as it was, from the backup copy made at this open:\n" +
                  path.string());
        else if (partWritten)
            Plain("Error: The database could not be brought up to date in one piece, and it could "
                  "not be put back as it was: part of what the open changed is in the file:\n" +
                  path.string() +
                  (m_bBackupMade ? "\n\nThe backup copy made at this open could not be copied "
                                   "back into it:\n" +
                                       m_backupPath.string()
                                 : std::string("\n\nNo backup copy was made at this open.")));
        else if (broken)
            Plain("Error: The database could not be brought up to date in one piece. Nothing the "
                  "open changed has been kept: the file is as it was before the open.\n" +
                  path.string());
        else
            Plain("The open of the database stopped before its end. Nothing it changed has been "
                  "kept: the file is as it was before the open.\n" +
                  path.string());
    }
    if (ok)
    {
        try
        {
            // Tried once before the switch to the write-ahead log, so that an open refused here
            // leaves the file in its own journal mode too.
            {
                CCorvathSet trial(&conn);
                trial.Open(CRecordset::dynaset, "SELECT * FROM cvrDescription");
                trial.Close();
            }
            conn.EnableWriteAheadLog();
            m_pWorkingSet = new CCorvathSet(&conn);
            m_pWorkingSet->Open(CRecordset::dynaset, "SELECT * FROM cvrDescription");
        }
        catch (const CDBException& e)
        {
            platform::ShowWarning(e.m_strError);
            ok = false;
        }
    }
    owned.reset(); // the "Working" window closes on every way out
    if (ok && !m_upgradeMessage.empty())
        Plain(m_upgradeMessage);
    if (!ok)
        Release();
    return ok;
}

bool CCorvathDoc::RestoreFromBackup()
{
    if (!m_bBackupMade || !m_pDatabase || m_pDatabase->InTransaction())
        return false;
    // The very backup this open made, held since, and only while the name the messages give
    // still leads to it: a copy gone from its name is not put back, and a name given meanwhile
    // to another database never puts that database's rows in this one's place.
    if (m_backupHeld < 0)
        return false;
    platform::FolderEntry folder;
    struct stat named, held;
    if (folder.Open(m_backupPath) != 0 || !folder.Status(named) ||
        ::fstat(m_backupHeld, &held) != 0 || !(platform::KeyOf(named) == platform::KeyOf(held)))
        return false;
    const CHeldDatabaseFile backup(m_backupHeld, folder.Dir(), folder.Name());
    sqlite3* source = nullptr;
    bool restored = false;
    if (sqlite3_open_v2(backup.Name().c_str(), &source, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
    {
        if (sqlite3_backup* copy =
                sqlite3_backup_init(m_pDatabase->Handle(), "main", source, "main"))
        {
            const int step = sqlite3_backup_step(copy, -1);
            restored = sqlite3_backup_finish(copy) == SQLITE_OK && step == SQLITE_DONE;
        }
    }
    sqlite3_close(source);
    return restored;
}

bool CCorvathDoc::OpenSteps(platform::Working*& working, std::unique_ptr<platform::Working>& owned,
                            std::optional<CTransactionScope>& changes)
{
    CDatabase& db = *m_pDatabase;

    // Probes: read only.
    std::vector<const SchemaTable*> probed;
    for (const SchemaTable& t : SchemaTables())
        if (t.probeOrder > 0)
            probed.push_back(&t);
    std::sort(probed.begin(), probed.end(),
              [](const SchemaTable* a, const SchemaTable* b)
              { return a->probeOrder < b->probeOrder; });
    std::vector<std::string> missing;
    bool tablesAskUpgrade = false;
    for (const SchemaTable* t : probed)
    {
        const bool present = SchemaTableExists(db, t->name);
        if (IEquals(t->name, "cvrLFI"))
            m_flags.lfiTableFound = present;
        if (!present)
        {
            missing.emplace_back(t->name);
            if (t->group == SchemaGroup::Upgrade || t->group == SchemaGroup::QuietUpgrade)
                tablesAskUpgrade = true;
        }
    }
    auto isMissing = [&](const char* name)
    {
        for (const std::string& m : missing)
            if (IEquals(m, name))
                return true;
        return false;
    };

    // Consent and backup before anything is changed, also when only columns are missing or the
    // open would rewrite rows of existing tables. The stored values that the upgrade must change
    // are named in the question; every other stored value stays.
    m_bBackupMade = false;
    m_backupPath.clear();
    if (m_backupHeld >= 0)
        ::close(m_backupHeld);
    m_backupHeld = -1;
    upgrade::ValueChanges valueChanges;
    const bool rowsPending = RowUpgradePending(isMissing, valueChanges);
    NoteUpgradeChanges(isMissing, valueChanges);
    // Columns that the program reads and that the file lacks (of an older release, or taken out
    // of it) are added by the upgrade too, after the column upgrades of their tables.
    if (tablesAskUpgrade || upgrade::ColumnUpgradePending(db) ||
        !MissingLayoutColumns(db).empty() || rowsPending || !valueChanges.empty())
    {
        // The fire causes are completed by every upgrade (below).
        if (const long fires = FiresWithoutStatisticalCause(db); fires > 0)
            valueChanges.push_back("Fires without a statistical cause (" + std::to_string(fires) +
                                   ") take their general cause as their statistical cause.");
        // ... and so are the saved runs' cause masks.
        upgrade::NoteSavedCauseMasks(db, valueChanges);
        if (platform::Get().Message(UpgradeQuestion(valueChanges), kUpgradeCaption,
                                    platform::Buttons::OkCancel, platform::Icon::None,
                                    {"Upgrade database", "Exit without updating"}) !=
            platform::Answer::Ok)
            return false;
        std::string why;
        if (!BackupDatabase(db, m_strPath, m_backupPath, why, &m_backupHeld))
        {
            Plain("Error: Could not make the backup copy of the database:\n" +
                  BackupPath(m_strPath).string() + "\n\n" + why +
                  "\n\nThe database has not been upgraded.");
            return false;
        }
        m_bBackupMade = true;
    }
    // From here on every change of the open is one transaction, committed when the open ends
    // well.
    changes.emplace(db);
    m_flags.needsUpgrade = tablesAskUpgrade;
    SyncFlags(m_flags);

    if (!isMissing("cvrInit"))
        OnTable("cvrInit", [&] { CompleteInitColumns(); });

    // A table that could not be made whole (its creator has said why) ends the open: the open
    // is taken back, and the next open tries again.
    for (const char* name : kQuietTables)
        if (isMissing(name))
            if (const SchemaTable* t = FindSchemaTable(name); t && !CreateTableReported(db, *t))
                return false;

    owned = platform::Get().StartWorking("Working");
    working = owned.get();
    if (!working)
        Plain("CVR will now perform database upgrade checks...");
    else
    {
        working->Reset();
        working->SetCaption("Checking v4 tables...");
    }

    for (const char* name : kBatchTables)
        if (isMissing(name))
            if (const SchemaTable* t = FindSchemaTable(name); t && !CreateTableReported(db, *t))
                return false;
    OnTable("Fire", [&] { upgrade::UpgradeFireTable(db, m_flags); });
    for (const char* name : kLaterTables)
    {
        if (!isMissing(name))
            continue;
        const SchemaTable* t = FindSchemaTable(name);
        if (!t)
            continue;
        // A local agency 6 makes room before the template's hierarchy (NASF is agency 6 there)
        // comes in with the unit codes; moved afterwards, it would take the template's NASF
        // regions and units with it.
        if (IEquals(name, "refDOIUnits") && !MovePlannedAgencySix())
            return false;
        // The codes come whole from the template or not at all: a copy that could not be made
        // (no template, a database error) ends the open, and the next open tries again. The
        // database's own entries are renumbered as the question said.
        if (IEquals(name, "refDOIUnits") || IEquals(name, "refDOICause"))
        {
            const std::optional<std::vector<HierarchyMove>> unplanned;
            const bool done =
                IEquals(name, "refDOIUnits")
                    ? CopyDOIUnitsFromMaster(db, m_masterPath,
                                             m_renumbering ? m_renumbering->own : unplanned)
                    : CopyDOICauseFromMaster(db, m_masterPath);
            if (!done)
            {
                if (t->failureMessage)
                    Plain(t->failureMessage);
                return false;
            }
        }
        else if (!CreateTableReported(db, *t))
            return false;
    }

    upgrade::PumpRefusingCancel(working);
    if (working)
        working->SetMessage("Checking batch tables...");

    OnTable("cvrSeasonBins", [&] { upgrade::PurgeSeasonBins(db); });
    OnTable("cvrGraphOptions",
            [&] { upgrade::UpgradeGraphOptionsTable(db, m_flags, m_masterPath); });
    OnTable("cvrRuns", [&] { upgrade::UpgradeRunsTable(db); });
    OnTable("cvrBatchOptions", [&] { upgrade::UpgradeBatchOptionsTable(db, m_flags); });
    OnTable("cvrPocketCard", [&] { upgrade::UpgradePocketCardTable(db); });
    OnTable("cvrFireOptions", [&] { upgrade::UpgradeFireOptionsTable(db, m_flags); });
    OnTable("WXObs", [&] { upgrade::UpgradeWxObsTable(db, m_flags); });
    OnTable("WxStation",
            [&] { upgrade::UpgradeWxStationTable(db, m_flags, working, m_masterPath); });
    OnTable("cvrClimateOptions", [&] { upgrade::UpgradeClimateOptionsTable(db); });
    OnTable("cvrRunWxStation", [&] { upgrade::UpgradeRunWxStationTable(db, working); });
    OnTable("cvrOpts", [&] { upgrade::UpgradeOptsTable(db); });
    OnTable("cvrLFI", [&] { upgrade::UpgradeLFITable(db, m_flags); });
    if (!MissingLayoutColumns(db).empty())
    {
        CompleteLayoutColumns(db);
        m_flags.needsUpgrade = true;
    }
    SyncFlags(m_flags);

    // The template's agencies, regions and units come in once, at the open that brings a database
    // of an earlier template to the current level: the newer agencies, and the NASF regions and
    // units its fire files are read by (a region per state, a unit per county). An agency 6 of the
    // database's own makes room for the template's NASF agency first. What the database has
    // stays; what the user deletes or renames afterwards stays so.
    if (TemplateLevelOf(db) < kTemplateLevel)
    {
        if (!MovePlannedAgencySix())
            return false;
        if (!AppendMasterAgencies(db, m_masterPath))
            return false;
        OnTable("FireUnits", [&] { CompleteNasfHierarchy(db); });
        RecordTemplateLevel(db, kTemplateLevel);
    }
    // The fire causes are completed by every upgrade that was asked for (which the question
    // named) and by every one that the steps found needed.
    if (m_flags.needsUpgrade || m_bBackupMade)
    {
        if (working)
            working->Reset();
        if (!SyncFireCauses(db, working))
            return false;
        OnTable("cvrRunFireOptions", [&] { upgrade::RepairSavedCauseMasks(db); });
    }

    OnTable("cvrOpts", [&] { LoadOptions(); });
    OnTable("cvrGraphOptions", [&] { upgrade::CheckAutoSaveFolder(db, m_strFolder); });

    if (m_flags.weatherRecalc)
        OnTable("WXObs", [&] { upgrade::FillHoursAndDailyObs(db, working); });
    // Derived observation columns that the upgrade added empty: the hourly precipitation first,
    // which the state of weather reads.
    if (m_flags.hourlyPrecipAdded)
        OnTable("WXObs", [&] { upgrade::FillHourlyPrecip(db, working, m_flags.dayRainRecounted); });
    // The rain of 24 hours of the stations that read hourly, from their hourly precipitation.
    if (m_flags.dayRainRecounted || m_flags.hourlyPrecipAdded)
        OnTable("WXObs", [&] { upgrade::RecountDayRain(db, working); });
    // The state of weather is derived from the hourly precipitation, the station's latitude and
    // its climate class: anew when any of them came in at this open.
    if ((m_flags.stateOfWeatherAdded || m_flags.hourlyPrecipAdded) && m_deriveStateOfWeather)
        OnTable("WXObs",
                [&]
                {
                    upgrade::ForEveryStation(db, working, "Recalculating SR_SOW/SR_WetFlag",
                                             [&](const std::string& station)
                                             { m_deriveStateOfWeather(db, station); });
                });
    else if (!m_flags.stationsPlaced.empty() && m_deriveStateOfWeather)
        OnTable("WXObs",
                [&]
                {
                    for (const std::string& station : m_flags.stationsPlaced)
                        m_deriveStateOfWeather(db, station);
                });

    if (working)
        working->SetMessage("Performing run maintenance tasks...");
    OnTable("cvrRuns", [&] { RunMaintenance(); });
    if (m_claim && m_claim->Sole())
        OnTable("cvrDescription", [&] { RemoveQuickBatchRowsOfEndedSessions(db); });

    EnsureIndexes(db);
    OnTable("cvrDescription", [&] { WidenDescription(); });

    if (m_flags.needsUpgrade || m_flags.fireOptionsUpgraded)
    {
        upgrade::TryExecute(db, "CREATE INDEX iyear ON Fire (Year)");
        upgrade::TryExecute(db, "CREATE INDEX iFireNumber ON Fire (FireNumber)");
        upgrade::TryExecute(db, "CREATE INDEX iStatisticalCause ON Fire (StatisticalCause)");
    }
    // Every upgrade that changed the file ends with the closing message (shown once the changes
    // are committed), which names the backup copy the upgrade made.
    if (m_flags.needsUpgrade || m_flags.fireOptionsUpgraded || m_bBackupMade)
    {
        m_upgradeMessage = "Updated database: " + db.GetDatabasePathName() +
                           "\n\nThis database has been updated to Corvath v4.2. ";
        if (m_bBackupMade)
            m_upgradeMessage += "\n\nThe database as it was before the upgrade is kept in:\n" +
                                m_backupPath.string();
    }
    return true;
}

void CCorvathDoc::NoteUpgradeChanges(const std::function<bool(const char*)>& isMissing,
                                     upgrade::ValueChanges& changes)
{
    CDatabase& db = *m_pDatabase;
    upgrade::NoteFireNumbers(db, changes);
    upgrade::NoteDayRain(db, changes);
    // An agency 6 of the database's own is moved at the open that brings in the unit codes or the
    // template's level, and the unit codes make room for the template's hierarchy. Both are
    // planned here, once: the question names the numbers of this plan, and the steps store them.
    m_renumbering.reset();
    if (isMissing("refDOIUnits") || TemplateLevelOf(db) < kTemplateLevel)
    {
        m_renumbering = std::make_unique<HierarchyRenumbering>(
            PlanHierarchyRenumbering(db, m_masterPath, isMissing("refDOIUnits")));
        for (std::string& sentence : DescribeHierarchyRenumbering(*m_renumbering))
            changes.push_back(std::move(sentence));
    }
}

bool CCorvathDoc::MovePlannedAgencySix()
{
    // Moved once, as planned; an open without a plan (none was needed) moves nothing.
    if (!m_renumbering || !m_renumbering->agencySix)
        return true;
    const AgencySixMove plan = *m_renumbering->agencySix;
    m_renumbering->agencySix.reset();
    return MoveAgencySix(*m_pDatabase, plan);
}

bool CCorvathDoc::RowUpgradePending(const std::function<bool(const char*)>& isMissing,
                                    upgrade::ValueChanges& changes)
{
    // The steps that rewrite rows or columns of existing tables without a table to create are
    // tried in a transaction that is then taken back: whatever they would change asks first.
    CDatabase& db = *m_pDatabase;
    if (db.InTransaction())
        return true;
    CTransactionScope trial(db);
    bool changed = false;
    try
    {
        for (const char* name : kQuietTables)
            if (isMissing(name))
                if (const SchemaTable* t = FindSchemaTable(name))
                    CreateTableReported(db, *t);
        const auto before = ChangeMark(db);
        if (!isMissing("cvrInit"))
            CompleteInitColumns();
        upgrade::ValueChanges tried;
        upgrade::PurgeSeasonBins(db, &tried);
        upgrade::UpgradeRunsTable(db);
        upgrade::UpgradePocketCardTable(db);
        upgrade::UpgradeFlags flags;
        upgrade::UpgradeFireOptionsTable(db, flags);
        upgrade::UpgradeClimateOptionsTable(db, &tried);
        upgrade::UpgradeRunWxStationTable(db, nullptr);
        upgrade::UpgradeOptsTable(db);
        flags.lfiTableFound = true;
        upgrade::UpgradeLFITable(db, flags);
        changed = ChangeMark(db) != before;
        changes.insert(changes.end(), tried.begin(), tried.end());
    }
    catch (const CDBException&)
    {
        changed = true;
    }
    catch (const schema_sql::Error&)
    {
        changed = true;
    }
    try
    {
        trial.Rollback();
    }
    catch (const CDBException&)
    {
        changed = true;
    }
    return changed;
}

void CCorvathDoc::CompleteInitColumns()
{
    CDatabase& db = *m_pDatabase;
    const auto present = upgrade::DetectColumns(db, "cvrInit", {"StartUpDay", "FFMC", "DMC", "DC"});
    static const char* const statements[] = {
        "ALTER TABLE [cvrInit] ADD [StartUpDay] DATETIME",
        "ALTER TABLE [cvrInit] ADD [FFMC] NUMBER",
        "ALTER TABLE [cvrInit] ADD [DMC] NUMBER",
        "ALTER TABLE [cvrInit] ADD [DC] NUMBER",
    };
    // The values of the columns added now; a column that was there keeps what every row holds.
    static const char* const values[] = {
        "[StartUpDay]=[GreenJulian]",
        "[FFMC]=0",
        "[DMC]=0",
        "[DC]=0",
    };
    std::string set;
    for (std::size_t i = 0; i < 4; ++i)
        if (!present[i] && upgrade::TryExecute(db, statements[i]))
            set += (set.empty() ? "" : ", ") + std::string(values[i]);
    if (!set.empty())
        db.ExecuteSQL("UPDATE [cvrInit] SET " + set);
}

void CCorvathDoc::LoadOptions()
{
    LoadProgramOptions(*m_pDatabase, m_options, m_bRunSaving);
}

void CCorvathDoc::WidenDescription()
{
    CDatabase& db = *m_pDatabase;
    // The description is widened to 100 characters when it is narrower; a wider column keeps
    // its width (narrowing would cut stored descriptions).
    for (const upgrade::CatalogColumn& c : upgrade::ReadCatalog(db, "cvrDescription"))
        if (IEquals(c.name, "Description") && c.precision < 100)
            db.ExecuteSQL("ALTER TABLE [cvrDescription] ALTER COLUMN Description TEXT(100)");
}

void CCorvathDoc::OnCloseDocument()
{
    if (m_pDatabase && m_pDatabase->IsOpen())
    {
        try
        {
            SaveProgramOptions(*m_pDatabase, m_options, m_bRunSaving);
        }
        catch (const CDBException& e)
        {
            platform::ShowWarning(e.m_strError);
        }
    }
    // Only the state files written for this database, each while it is still as written.
    statefiles::RemoveOfDatabase(m_pDatabase);
    Release();
}

void CCorvathDoc::OnEnableRunSaving()
{
    // The switch changes only once the table holds it: saved-run recording reads RunSaveOn from
    // the table, so a switch that could not be stored would show a mark that nothing follows.
    const int wanted = m_bRunSaving ? 0 : 1;
    const std::string refused = std::string("Error: Run saving could not be turned ") +
                                (wanted ? "on" : "off") + "; it stays " + (wanted ? "off" : "on") +
                                ".\n";
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return;
    try
    {
        if (!SaveRunSaving(*m_pDatabase, wanted))
        {
            platform::ShowWarning(refused + "The database holds no program options (the table "
                                            "cvrOpts has no row) to store the switch in.");
            return;
        }
        m_bRunSaving = wanted;
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(refused +
                              "The switch (RunSaveOn of the program options, table "
                              "cvrOpts) could not be stored in the database:\n" +
                              e.m_strError);
    }
}

int CCorvathDoc::RunMaintenance()
{
    return ::RunMaintenance(*m_pDatabase, platform::Get().Now());
}

int CCorvathDoc::DeleteRun(long runID)
{
    return ::DeleteRun(*m_pDatabase, runID);
}

void CCorvathDoc::RecordStateFile(const fs::path& file, const platform::FileStamp& written)
{
    statefiles::Record(m_pDatabase, file, written);
}

std::vector<fs::path> CCorvathDoc::StateFiles() const
{
    return statefiles::FilesOf(m_pDatabase);
}
