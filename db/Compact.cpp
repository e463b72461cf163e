#include "db/Compact.h"

#include "db/Database.h"
#include "db/FileLocks.h"
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

bool SyncPath(const fs::path& p, bool directory)
{
    const int fd = ::open(p.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The file the compacted copy is written into: beside the destination, named as partial and held
// until it has taken the destination's name or is removed (platform/OutputFile.h), so that what a
// killed compaction left is told apart and removed by the next compaction to the same file.
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const fs::path& destination)
    {
        fs::path target = destination;
        if (target.parent_path().empty())
            target = fs::current_path() / target;
        platform::RemoveAbandonedPartials(target);
        m_fd = platform::CreatePartialFile(target, m_path);
        if (m_fd < 0)
            m_error = std::strerror(errno);
    }
    ~TemporaryBeside()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    bool Made() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
    int m_fd = -1;
    std::string m_error;
};

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// A partial file of this program's and whatever the database engine kept beside it.
void RemoveWithCompanions(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
    for (const char* suffix : kJournalSuffixes)
        fs::remove(fs::path(p.string() + suffix), ec);
}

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
// memory) has it open: the file is then not copied, or the copy is not used.
int CopyCompacted(const fs::path& source, const fs::path& temp, std::string* message)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return Fail(COMPACT_E_SOURCE, "Could not find file '" + source.string() + "'.", message);
    if (DatabaseInUse(source))
        return InUse(source, message);
    CDatabase db;
    try
    {
        db.Open(source, false, true);
    }
    catch (const CDBException& e)
    {
        return Fail(COMPACT_E_SOURCE, e.m_strError, message);
    }
    try
    {
        CStatement st = db.Prepare("VACUUM INTO ?");
        st.Bind(1, temp.string());
        st.Step();
    }
    catch (const CDBException& e)
    {
        db.Close();
        RemoveWithCompanions(temp);
        return Fail(COMPACT_E_COPY, e.m_strError, message);
    }
    db.Close();
    if (DatabaseInUse(source))
    {
        RemoveWithCompanions(temp);
        return InUse(source, message);
    }
    return COMPACT_OK;
}

int VerifyCopy(const fs::path& temp, std::string* message)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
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
    if (!SyncPath(temp, false))
        return Fail(COMPACT_E_VERIFY, "The compacted copy could not be written to disk.", message);
    return COMPACT_OK;
}

int MoveInto(const fs::path& temp, const fs::path& destination, platform::InUse files,
             std::string* message)
{
    // A destination that another program has open keeps its file and its journal.
    if (DatabaseInUse(destination))
        return InUse(destination, message);
    // A destination's stale journal files would be read with the new file: they go with it.
    if (std::string reason = RemoveJournalsOf(destination); !reason.empty())
        return Fail(COMPACT_E_REPLACE, reason, message);
    // The copy takes the name only from what was checked: a name given meanwhile to a file the
    // program is using is put back and nothing replaced.
    std::string refusal;
    if (const int error = platform::PutInPlace(temp, destination, &refusal, files))
    {
        if (error == platform::kInUse)
            return Fail(COMPACT_E_IN_USE, refusal, message);
        return Fail(COMPACT_E_REPLACE,
                    "Could not replace '" + destination.string() + "': " +
                        platform::FileErrorMessage(error, true, destination.string()),
                    message);
    }
    fs::path folder = destination.parent_path();
    if (folder.empty())
        folder = fs::current_path();
    SyncPath(folder, true);
    return COMPACT_OK;
}

int CompactInto(const fs::path& source, const fs::path& destination, platform::InUse files,
                std::string* message)
{
    const TemporaryBeside temp(destination);
    if (!temp.Made())
        return Fail(COMPACT_E_COPY,
                    "Could not create a file beside '" + destination.string() +
                        "': " + temp.Error(),
                    message);
    int rc = CopyCompacted(source, temp.Path(), message);
    if (rc == COMPACT_OK)
        rc = VerifyCopy(temp.Path(), message);
    if (rc == COMPACT_OK)
        rc = MoveInto(temp.Path(), destination, files, message);
    if (rc != COMPACT_OK)
        RemoveWithCompanions(temp.Path());
    return rc;
}

} // namespace

std::string JournalsInTheWay(const fs::path& database)
{
    for (const char* suffix : kJournalSuffixes)
    {
        const fs::path journal(database.string() + suffix);
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(journal, ec);
        if (!fs::exists(status))
            continue;
        if (fs::is_regular_file(status) &&
            (fs::file_size(journal, ec) == 0 || platform::HoldsDatabaseJournal(journal)))
            continue;
        return "The file '" + journal.string() + "' has the name of a journal of '" +
               database.string() +
               "' but holds no journal; it is left as it is. Move it away or choose another "
               "name.";
    }
    return {};
}

std::string RemoveJournalsOf(const fs::path& database)
{
    if (std::string reason = JournalsInTheWay(database); !reason.empty())
        return reason;
    std::error_code ec;
    for (const char* suffix : kJournalSuffixes)
        fs::remove(fs::path(database.string() + suffix), ec);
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
