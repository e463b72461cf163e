#include "db/Compact.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/FileLocks.h"
#include "db/HeldFiles.h"
#include "platform/FilesInUse.h"
#include "platform/FolderEntry.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

bool SyncPath(const fs::path& p, bool directory)
{
    // A folder is opened as one (which never waits); a file only when it is a plain file, so
    // that a named pipe put under the name never holds the compaction in its open.
    const int fd = directory ? ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : platform::OpenPlainFile(p, O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The file the compacted copy is written into: beside the destination, in its folder held open,
// named as partial and held until it has taken the destination's name or is removed
// (platform/OutputFile.h), so that what a killed compaction left is told apart and removed by the
// next compaction to the same file. The database engine writes into this very file (it is given
// the held file, db/HeldFiles.h), never into what its name holds by then, and only this file
// takes the destination's name.
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const platform::FolderEntry& destination)
    {
        platform::RemoveAbandonedPartials(destination.Pinned());
        std::string name;
        m_fd = platform::CreatePartialFile(destination, name);
        if (m_fd < 0)
        {
            m_error = std::strerror(errno);
            return;
        }
        m_path = destination.Pinned().parent_path() / name;
        m_engine.emplace(m_fd, destination.Dir(), name);
        platform::AtWriteStep(platform::WriteStep::Fill, destination.Dir(), name);
    }
    ~TemporaryBeside()
    {
        m_engine.reset();
        if (m_fd >= 0)
        {
            if (!m_placed)
                platform::RemoveHeldFile(m_fd, m_path);
            ::close(m_fd);
        }
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    bool Made() const { return m_fd >= 0; }
    // Whether the copy went into this very file.
    bool Filled() const
    {
        struct stat st;
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_size > 0;
    }
    const std::string& Error() const { return m_error; }
    // The partial file's name in its folder (through the folder's descriptor).
    const fs::path& Path() const { return m_path; }
    // The name by which the database engine reaches the held file.
    const std::string& EngineName() const { return m_engine->Name(); }
    int Held() const { return m_fd; }
    // The engine is done with the file (its journals went with it).
    void EngineDone() { m_engine.reset(); }
    void Placed() { m_placed = true; }

private:
    fs::path m_path;
    int m_fd = -1;
    bool m_placed = false;
    std::optional<CHeldDatabaseFile> m_engine;
    std::string m_error;
};

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// What tells that a file was written: its size and the time of its last change (nothing there
// is a stamp of its own).
struct ContentStamp
{
    bool exists = false;
    long long size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const ContentStamp&) const = default;
};

ContentStamp StampNow(const fs::path& file)
{
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return {true, static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

// The write lock of the source database, held by a connection of the compaction's own from
// before the copy until the copy has taken the database's place (or the compaction gave up):
// another program cannot commit meanwhile (its write waits, then fails as "database is locked"),
// so no row committed between the copy and the exchange is lost with the file it went into. The
// connection writes nothing: its transaction is rolled back, and its write-ahead log is left
// where it is when it closes, never removed by its name (which by then belongs to the new file's).
// The file, and its write-ahead log, are also stamped when the lock is taken and looked at
// again before the exchange: a change (where no lock could be had: a file this user may only
// read) refuses the exchange.
class SourceWriteLock
{
public:
    SourceWriteLock() = default;
    ~SourceWriteLock() { Release(); }
    SourceWriteLock(const SourceWriteLock&) = delete;
    SourceWriteLock& operator=(const SourceWriteLock&) = delete;

    // Takes the lock of the database `source` (reached by that path), which must be the file
    // `expected` when it is given. Empty when it is held, or when no program can write the file
    // but as another user (then only the stamps guard it); else why it cannot be had. `replaced`:
    // the copy takes the source's own name (the log's name is then the new file's).
    std::string Take(const fs::path& source, const platform::FileKey* expected, bool replaced)
    {
        InstallDescriptorLocks();
        m_source = source;
        const int rc = sqlite3_open_v2(source.string().c_str(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK)
        {
            int persist = replaced ? 1 : 0;
            sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
            sqlite3_busy_timeout(m_db, 0);
            // The write-ahead log is folded into the file and emptied first: the copy is then
            // the file's, and the log and its index beside it, empty, fit any file of the name
            // (the copy's too, once it has taken it, while the lock is still held there).
            const bool folded = Folded();
            const int begun =
                folded ? sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)
                       : SQLITE_BUSY;
            m_locked = begun == SQLITE_OK;
            if (!m_locked && (begun & 0xff) == SQLITE_BUSY)
            {
                Release();
                return "The database '" + source.string() +
                       "' is being written by another program.";
            }
        }
        if (expected && m_db)
        {
            struct stat opened;
            const char* file = sqlite3_db_filename(m_db, "main");
            if (!file || ::stat(file, &opened) != 0 || !(platform::KeyOf(opened) == *expected))
            {
                Release();
                return "The database '" + source.string() +
                       "' was not found where it was when the compaction began (a folder of its "
                       "path was changed meanwhile); nothing was copied.";
            }
        }
        if (!m_locked)
            Release();
        m_file = StampNow(source);
        m_log = StampNow(fs::path(source.string() + "-wal"));
        return {};
    }

    // Why the copy may not take the database's place: the file or its log was written since the
    // lock was taken. Empty when neither was.
    std::string Changed() const
    {
        if (m_source.empty() || (StampNow(m_source) == m_file &&
                                 StampNow(fs::path(m_source.string() + "-wal")) == m_log))
            return {};
        return "The database '" + m_source.string() +
               "' was changed by another program while it was compacted; the compacted copy "
               "would lack that change, so nothing was replaced. Compact it again once no other "
               "program has it open.";
    }

    // Whether the lock is held (and the journals beside the source are its own until released).
    bool Held() const { return m_locked; }
    const fs::path& Source() const { return m_source; }

    void Release()
    {
        if (!m_db)
            return;
        if (m_locked)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_locked = false;
    }

private:
    // Folds a write-ahead log into the file and empties it; true when there is none left to fold
    // (a file in another journal mode has none), false when another program still reads it.
    bool Folded()
    {
        sqlite3_stmt* st = nullptr;
        bool folded = false;
        const int prepared =
            sqlite3_prepare_v2(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
        if (prepared == SQLITE_OK)
        {
            const int rc = sqlite3_step(st);
            folded = rc == SQLITE_DONE || (rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 0) ||
                     (rc & 0xff) != SQLITE_BUSY;
        }
        else // no database at all: nothing to fold (the copy tells what the file is)
            folded = (prepared & 0xff) != SQLITE_BUSY;
        sqlite3_finalize(st);
        return folded;
    }

    fs::path m_source;
    sqlite3* m_db = nullptr;
    bool m_locked = false;
    ContentStamp m_file, m_log;
};

int Fail(int code, const std::string& text, std::string* message)
{
    if (message)
        *message = text;
    return code;
}

int InUse(const fs::path& source, std::string* message)
{
    return Fail(COMPACT_E_IN_USE,
                "The database '" + source.string() + "' is in use by another program.", message);
}

// Copies source into temp; the source connection is closed on return, so that its journal has
// been folded back into the file. A program that holds a lock on the database (or on its shared
// memory) has it open: the file is then not copied, or the copy is not used. `expected` (when
// given) is the file the source's name held when the compaction began: a connection that reached
// another file (a folder of the path swapped meanwhile) copies nothing.
int CopyCompacted(const fs::path& source, const std::string& temp, SourceWriteLock& lock,
                  bool inPlace, std::string* message, const platform::FileKey* expected = nullptr)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return Fail(COMPACT_E_SOURCE, "Could not find file '" + source.string() + "'.", message);
    if (DatabaseInUse(source))
        return InUse(source, message);
    // From here until the copy is in place (or given up) no other program commits to it.
    if (std::string why = lock.Take(source, expected, inPlace); !why.empty())
        return Fail(COMPACT_E_IN_USE, why, message);
    // Read only as it stands: the copy writes nothing to the source, not even its journal mode.
    CDatabase db;
    try
    {
        db.Open(source, false, true, true);
    }
    catch (const CDBException& e)
    {
        return Fail(COMPACT_E_SOURCE, e.m_strError, message);
    }
    if (expected)
    {
        // The file the database engine opened, by the name it resolved the path to.
        struct stat opened;
        const char* file = sqlite3_db_filename(db.Handle(), "main");
        if (!file || ::stat(file, &opened) != 0 || !(platform::KeyOf(opened) == *expected))
        {
            db.Close();
            return Fail(COMPACT_E_SOURCE,
                        "The database '" + source.string() +
                            "' was not found where it was when the compaction began (a folder "
                            "of its path was changed meanwhile); nothing was copied.",
                        message);
        }
    }
    try
    {
        CStatement st = db.Prepare("VACUUM INTO ?");
        st.Bind(1, temp);
        st.Step();
    }
    catch (const CDBException& e)
    {
        db.Close();
        return Fail(COMPACT_E_COPY, e.m_strError, message);
    }
    db.Close();
    if (DatabaseInUseElsewhere(source))
        return InUse(source, message);
    return COMPACT_OK;
}

int VerifyCopy(const TemporaryBeside& temp, std::string* message)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.EngineName().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool ok = rc == SQLITE_OK;
    std::string why;
    if (ok)
    {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        if (!ok)
            why = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (!ok)
        return Fail(COMPACT_E_VERIFY, "The compacted copy could not be verified. " + why, message);
    if (::fsync(temp.Held()) != 0)
        return Fail(COMPACT_E_VERIFY, "The compacted copy could not be written to disk.", message);
    return COMPACT_OK;
}

int MoveInto(TemporaryBeside& temp, const fs::path& destination, platform::InUse files,
             const SourceWriteLock& lock, std::string* message)
{
    // A destination that another program has open keeps its file and its journal (the
    // compaction's own lock of its source aside, when the copy takes the source's place).
    const bool replacesSource = lock.Held() && lock.Source() == destination;
    if (replacesSource ? DatabaseInUseElsewhere(destination) : DatabaseInUse(destination))
        return InUse(destination, message);
    // The copy is of the source as it stood under the lock; a source written since is not
    // replaced by it.
    if (std::string why = lock.Changed(); !why.empty())
        return Fail(COMPACT_E_IN_USE, why, message);
    // A destination's stale journal files would be read with the new file: they go with it. The
    // journals of a source that is compacted in place under its lock are the lock's own (the
    // log emptied): they stay until the lock is released, else another program would make new
    // ones and write past the lock.
    if (!replacesSource)
        if (std::string reason = RemoveJournalsOf(destination, files); !reason.empty())
            return Fail(COMPACT_E_REPLACE, reason, message);
    // The held copy takes the name only from what was checked: a name given meanwhile to a file
    // the program is using is put back and nothing replaced, and a partial name given meanwhile
    // to another file moves nothing.
    std::string refusal;
    if (const int error =
            platform::PutInPlace(temp.Held(), temp.Path(), destination, &refusal, files))
    {
        if (error == platform::kInUse)
            return Fail(COMPACT_E_IN_USE, refusal, message);
        return Fail(COMPACT_E_REPLACE,
                    "Could not replace '" + destination.string() + "': " +
                        platform::FileErrorMessage(error, true, destination.string()),
                    message);
    }
    temp.Placed();
    fs::path folder = destination.parent_path();
    if (folder.empty())
        folder = fs::current_path();
    SyncPath(folder, true);
    return COMPACT_OK;
}

int CompactPinned(const fs::path& source, const platform::FolderEntry& to, platform::InUse files,
                  bool inPlace, std::string* message, const platform::FileKey* sourceKey)
{
    const fs::path destination = to.Pinned();
    // Declared first, so that it is released last: after the copy took the database's place.
    SourceWriteLock lock;
    TemporaryBeside temp(to);
    if (!temp.Made())
        return Fail(COMPACT_E_COPY,
                    "Could not create a file beside '" + destination.string() +
                        "': " + temp.Error(),
                    message);
    int rc = CopyCompacted(source, temp.EngineName(), lock, inPlace, message, sourceKey);
    if (rc == COMPACT_OK && !temp.Filled())
        rc =
            Fail(COMPACT_E_COPY,
                 "The compacted copy of '" + source.string() +
                     "' was not written into the file made for it beside '" + destination.string() +
                     "'; nothing was replaced.",
                 message);
    if (rc == COMPACT_OK)
        rc = VerifyCopy(temp, message);
    temp.EngineDone();
    if (rc == COMPACT_OK)
        rc = MoveInto(temp, destination, files, lock, message);
    const bool ownJournals = lock.Held() && inPlace;
    lock.Release();
    // The lock's empty log and its index, left beside the file for as long as it was held, go
    // now, unless another program has opened the file meanwhile (then they are its).
    if (ownJournals && !DatabaseInUseElsewhere(destination))
        RemoveJournalsOf(destination, files);
    return rc;
}

// A folder held open for the whole compaction and the path that reaches a name in it through the
// descriptor; messages name the folder as the user knows it.
struct HeldFolder
{
    platform::FolderEntry entry;
    int error = 0;
    explicit HeldFolder(const fs::path& file) : error(entry.Open(file)) {}
    fs::path Reached() const { return error == 0 ? entry.Pinned() : fs::path(); }
    // The file the name holds now (links followed), when there is one.
    std::optional<platform::FileKey> Held() const
    {
        struct stat st;
        if (error != 0 || ::fstatat(entry.Dir(), entry.Name().c_str(), &st, 0) != 0)
            return std::nullopt;
        return platform::KeyOf(st);
    }
    void Unpin(std::string& text) const
    {
        if (error != 0)
            return;
        const std::string pinned = entry.Pinned().parent_path().string() + "/";
        const std::string shown = entry.Path().parent_path().string() + "/";
        if (pinned == shown)
            return;
        for (std::size_t at = 0; (at = text.find(pinned, at)) != std::string::npos;
             at += shown.size())
            text.replace(at, pinned.size(), shown);
    }
};

// Every step works in the folders of the source and the destination as they are when the
// compaction begins, held open: a folder of either path swapped meanwhile (for a link to another
// folder) never makes a step read, write, replace or remove a file of another folder, and a copy
// that went anywhere but into the file made for it is never put in the database's place.
int CompactInto(const fs::path& source, const fs::path& destination, platform::InUse files,
                std::string* message)
{
    const HeldFolder to(destination);
    if (to.error != 0)
        return Fail(COMPACT_E_COPY,
                    "Could not create a file beside '" + destination.string() +
                        "': " + std::strerror(to.error),
                    message);
    std::optional<HeldFolder> from;
    if (source != destination)
        from.emplace(source);
    const HeldFolder& sourceFolder = from ? *from : to;
    const fs::path reachedSource = sourceFolder.error == 0 ? sourceFolder.Reached() : source;
    const std::optional<platform::FileKey> sourceKey = sourceFolder.Held();
    std::string said;
    const int rc =
        CompactPinned(reachedSource, to.entry, files, !from.has_value(), &said,
                      sourceKey ? &*sourceKey : nullptr);
    to.Unpin(said);
    if (from)
        from->Unpin(said);
    if (message)
        *message = said;
    return rc;
}

} // namespace

namespace
{

// What stands under the journal name `name` (in folder `dir`) of the database `database`, and
// that stops a new database from taking that name: empty when nothing is there, when the name
// cannot be (no journal can have it) or when it is a journal (a plain file of one name that holds
// one, or nothing); else why, by its real cause. `journal` receives its status when it is one.
std::string JournalProblem(int dir, const std::string& name, const fs::path& database,
                           const char* suffix, struct stat* journal = nullptr)
{
    const std::string shown = database.string() + suffix;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENAMETOOLONG))
        return {};
    const std::string intro =
        "The file '" + shown + "' has the name of a journal of '" + database.string() + "' but ";
    const std::string outro = "; it is left as it is. Move it away or choose another name.";
    if (fd < 0)
    {
        const int error = errno;
        struct stat st;
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return intro + "is a link" + outro;
        return intro + "cannot be read (" + std::strerror(error) + ")" + outro;
    }
    struct stat st;
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = intro + "cannot be read (" + std::strerror(errno) + ")" + outro;
    else if (S_ISDIR(st.st_mode))
        problem = intro + "is a folder" + outro;
    else if (!S_ISREG(st.st_mode))
        problem = intro + "is not a plain file" + outro;
    else if (st.st_size != 0 &&
             !platform::HoldsDatabaseJournal(fs::path("/proc/self/fd") / std::to_string(fd)))
        problem = intro + "holds no journal" + outro;
    ::close(fd);
    if (problem.empty() && journal)
        *journal = st;
    return problem;
}

} // namespace

std::string DatabaseNameReason(const fs::path& database)
{
    const std::string name = database.filename().string();
    const std::size_t longest = platform::kNameMax - std::strlen("-journal");
    if (name.size() <= longest || name.size() > platform::kNameMax)
        return {};
    return "The name of the database\n" + database.string() + "\nis too long (" +
           std::to_string(name.size()) +
           " bytes): the database engine keeps its journal beside the database under its name "
           "followed by \"-journal\", and a file name may have at most " +
           std::to_string(platform::kNameMax) + " bytes. Choose a name of at most " +
           std::to_string(longest) + " bytes.";
}

std::string JournalsInTheWay(const fs::path& database)
{
    platform::FolderEntry owner;
    if (owner.Open(database) != 0)
        return {}; // no folder: no journal either
    for (const char* suffix : kJournalSuffixes)
        if (std::string problem =
                JournalProblem(owner.Dir(), owner.Name() + suffix, database, suffix);
            !problem.empty())
            return problem;
    return {};
}

std::string RemoveJournalsOf(const fs::path& database, platform::InUse files)
{
    // Every step in the database's folder as it is now, held open: the file the journals belong
    // to is checked there, and each journal is removed there, checked as it goes. A folder of the
    // path swapped meanwhile (for the folder of a database that is open, whose log has the same
    // name) never costs another database its journal.
    platform::FolderEntry owner;
    if (owner.Open(database) != 0)
        return {}; // no folder: no journal either
    // A database that this program or another workbench has open keeps its journals.
    if (std::string reason = platform::EntryInUseReason(owner, database, files); !reason.empty())
        return reason;
    for (const char* suffix : kJournalSuffixes)
    {
        const std::string name = owner.Name() + suffix;
        struct stat st;
        st.st_ino = 0;
        // Only what is a journal goes: a plain file of one name that holds one or nothing.
        if (std::string problem = JournalProblem(owner.Dir(), name, database, suffix, &st);
            !problem.empty())
            return problem;
        if (st.st_ino != 0)
            platform::RemoveCheckedAt(owner.Dir(), name, platform::KeyOf(st), &st);
    }
    return {};
}

int CompactDatabase(const fs::path& source, const fs::path& destination, std::string* message)
{
    std::error_code ec;
    if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec))
        return Fail(COMPACT_E_SAME_FILE, "The source and the destination are the same file.",
                    message);
    if (DatabaseInUse(destination))
        return InUse(destination, message);
    // The writer's check, whichever command asks: never a database open in this program or in
    // another workbench, a journal's name of a database, the template. The one exception of a
    // Save As is made in MoveInto: the destination's own stale journals go with the file they
    // belonged to.
    if (std::string reason = platform::FileInUseReason(destination); !reason.empty())
        return Fail(COMPACT_E_IN_USE, reason, message);
    if (std::string reason = DatabaseNameReason(destination); !reason.empty())
        return Fail(COMPACT_E_REPLACE, reason, message);
    if (std::string reason = JournalsInTheWay(destination); !reason.empty())
        return Fail(COMPACT_E_REPLACE, reason, message);
    return CompactInto(source, destination, platform::InUse::All, message);
}

int CompactDatabaseInPlace(const fs::path& file, std::string* message)
{
    // The file itself, wherever links lead: its copy is made beside it and takes its place (a
    // link to it stays a link).
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec)
        real = file;
    // Compaction rewrites the database by design, also while this program has it open (its
    // windows are closed first): the one exception to the writer's check, which still refuses
    // the template and a database another workbench has open.
    if (std::string reason = platform::FileInUseReason(real, platform::InUse::ButOpenDatabases);
        !reason.empty())
        return Fail(COMPACT_E_IN_USE, reason, message);
    if (std::string reason = JournalsInTheWay(real); !reason.empty())
        return Fail(COMPACT_E_REPLACE, reason, message);
    return CompactInto(real, real, platform::InUse::ButOpenDatabases, message);
}
