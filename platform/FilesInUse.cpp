#include "platform/FilesInUse.h"

#include "platform/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace platform
{

namespace fs = std::filesystem;

namespace
{

// The file behind a path, links followed.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

std::optional<FileId> IdOf(const fs::path& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// The path a write to `path` reaches: its folder's real path and its name, with a link in the
// last place followed even when what it points to is not there yet.
fs::path RealPath(const fs::path& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec)
        p = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
        if (!ec)
            p = folder / p.filename();
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            break;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.lexically_normal();
}

struct OpenDatabase
{
    fs::path file;
    std::optional<FileId> id; // the file as it was opened
};

// Both live until the process ends (never destroyed): a database held in a static of a program or
// test closes after every other static is gone, and still leaves the list as it closes.
std::mutex& Guard()
{
    static std::mutex* guard = new std::mutex;
    return *guard;
}

std::map<const void*, OpenDatabase>& Notes()
{
    static auto* notes = new std::map<const void*, OpenDatabase>;
    return *notes;
}

const char* const kJournals[] = {"-wal", "-shm", "-journal"};

// What `target` (its real path and, when it exists, its file) is of `database`: 0 nothing, 1
// the database itself, 2 one of its journals.
int RelationTo(const fs::path& realTarget, const std::optional<FileId>& target,
               const fs::path& database, const std::optional<FileId>& openedAs)
{
    const fs::path real = RealPath(database);
    if (realTarget == real)
        return 1;
    if (target && ((openedAs && *target == *openedAs) || IdOf(real) == target))
        return 1;
    for (const char* suffix : kJournals)
    {
        fs::path journal = real;
        journal += suffix;
        if (realTarget == journal || (target && IdOf(journal) == target))
            return 2;
    }
    return 0;
}

std::string Refusal(const fs::path& target, const std::string& what)
{
    return "Cannot write to\n" + target.string() + "\nIt is " + what + ".\nChoose another file.";
}

std::atomic<WorkbenchProbe>& Probe()
{
    static std::atomic<WorkbenchProbe> probe{&WorkbenchMarkHeld};
    return probe;
}

// Whether the file at path holds a database engine's journal, whatever its name: a write-ahead
// log (its magic number), a rollback journal (its header's magic) or the shared-memory index of
// a write-ahead log (its version number at the head of both copies of its header).
bool HoldsJournal(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[52] = {};
    struct stat info;
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = plain ? ::pread(fd, head, sizeof head, 0) : -1;
    ::close(fd);
    if (got >= 8)
    {
        static const unsigned char kWal[3] = {0x37, 0x7f, 0x06};
        static const unsigned char kRollback[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
        if ((std::memcmp(head, kWal, 3) == 0 && (head[3] == 0x82 || head[3] == 0x83)) ||
            std::memcmp(head, kRollback, 8) == 0)
            return true;
    }
    if (got == static_cast<ssize_t>(sizeof head))
    {
        constexpr std::uint32_t kIndexVersion = 3007000;
        std::uint32_t first = 0, second = 0;
        std::memcpy(&first, head, 4);
        std::memcpy(&second, head + 48, 4);
        return first == kIndexVersion && second == kIndexVersion;
    }
    return false;
}

// Whether `file` is a database: its first bytes are the database engine's heading. A file that
// cannot be read counts when its extension is one of a database.
bool IsDatabaseFile(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != EACCES && errno != EPERM)
            return false;
        std::string extension = file.extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension == ".cvr" || extension == ".mdb" || extension == ".accdb" ||
               extension == ".db";
    }
    static const char kHeading[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char heading[16] = {};
    struct stat info;
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool database = plain && ::pread(fd, heading, sizeof heading, 0) ==
                                       static_cast<ssize_t>(sizeof heading) &&
                          std::memcmp(heading, kHeading, sizeof heading) == 0;
    ::close(fd);
    return database;
}

// The database whose journal a file of this path would be (the path less its journal suffix),
// empty when the name is no journal's.
fs::path JournalOwner(const fs::path& path)
{
    const std::string name = path.filename().string();
    for (const char* suffix : kJournals)
    {
        const std::size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return path.parent_path() / name.substr(0, name.size() - length);
    }
    return {};
}

} // namespace

bool WorkbenchMarkHeld(const fs::path& database)
{
    const int fd = ::open(database.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        struct flock mark = {};
        mark.l_type = F_WRLCK; // conflicts with any lock of the byte
        mark.l_whence = SEEK_SET;
        mark.l_start = kWorkbenchMarkOffset;
        mark.l_len = 1;
        held = ::fcntl(fd, F_OFD_GETLK, &mark) == 0 && mark.l_type != F_UNLCK;
    }
    ::close(fd);
    return held;
}

void SetWorkbenchProbe(WorkbenchProbe probe)
{
    Probe().store(probe ? probe : &WorkbenchMarkHeld);
}

void NoteOpenDatabase(const void* connection, const fs::path& file)
{
    if (file.empty() || file == ":memory:")
        return;
    OpenDatabase note{file, IdOf(file)};
    std::error_code ec;
    if (const fs::path absolute = fs::absolute(file, ec); !ec)
        note.file = absolute;
    std::lock_guard<std::mutex> lock(Guard());
    Notes()[connection] = std::move(note);
}

void ForgetOpenDatabase(const void* connection)
{
    std::lock_guard<std::mutex> lock(Guard());
    Notes().erase(connection);
}

std::string FileInUseReason(const fs::path& target, InUse files)
{
    if (target.empty())
        return {};
    const fs::path realTarget = RealPath(target);
    const std::optional<FileId> id = IdOf(target);

    std::map<const void*, OpenDatabase> notes;
    if (files == InUse::All)
    {
        std::lock_guard<std::mutex> lock(Guard());
        notes = Notes();
    }
    for (const auto& [connection, open] : notes)
        switch (RelationTo(realTarget, id, open.file, open.id))
        {
        case 1:
            return Refusal(target, "the database " + open.file.string() + ", open in Corvath");
        case 2:
            return Refusal(target, "a journal file of the database " + open.file.string() +
                                       ", open in Corvath");
        default:
            break;
        }

    const fs::path folder = Get().ProgramFolder();
    if (!folder.empty())
    {
        const fs::path templateFile = folder / "corvath4.cvr";
        switch (RelationTo(realTarget, id, templateFile, std::nullopt))
        {
        case 1:
            return Refusal(target, "the template database of Corvath (" + templateFile.string() +
                                       "), from which every new database is made");
        case 2:
            return Refusal(target, "a journal file of the template database of Corvath (" +
                                       templateFile.string() + ")");
        default:
            break;
        }
    }

    // A database another workbench has open: the file itself (by any name, a hard link
    // included: the mark is on the file) or the name of one of its journals.
    if (const WorkbenchProbe probe = Probe().load())
    {
        if (id && probe(realTarget))
            return Refusal(target, "the database " + realTarget.string() +
                                       ", open in another Corvath workbench");
        if (const fs::path owner = JournalOwner(realTarget); !owner.empty() && probe(owner))
            return Refusal(target, "a journal file of the database " + owner.string() +
                                       ", open in another Corvath workbench");
    }
    // A journal by another name (a hard link to another workbench's write-ahead log, to a log a
    // killed program left): what it holds is a database's, whichever database it is.
    if (id && HoldsJournal(target))
        return Refusal(target, "a journal file of a database (it holds a database engine's "
                               "journal)");
    // The name of a journal of any database file there, open or not: the engine would take a
    // file made under it for that database's journal.
    if (const fs::path owner = JournalOwner(realTarget); !owner.empty() && IsDatabaseFile(owner))
        return Refusal(target, "the name of a journal file of the database " + owner.string());
    std::error_code ec;
    if (const fs::path owner = JournalOwner(fs::absolute(target, ec).lexically_normal());
        !ec && !owner.empty() && IsDatabaseFile(owner))
        return Refusal(target, "the name of a journal file of the database " + owner.string());
    return {};
}

bool HoldsDatabaseJournal(const fs::path& path)
{
    return HoldsJournal(path);
}

bool MayWriteTarget(const fs::path& target, InUse files)
{
    const std::string reason = FileInUseReason(target, files);
    if (reason.empty())
        return true;
    ShowWarning(reason);
    return false;
}

} // namespace platform
