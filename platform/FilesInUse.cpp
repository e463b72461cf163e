#include "platform/FilesInUse.h"

#include "platform/FolderEntry.h"
#include "platform/Platform.h"
#include "platform/PlainFile.h"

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
#include <string_view>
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

std::string Refusal(const fs::path& target, const std::string& what)
{
    return "Cannot write to\n" + target.string() + "\nIt is " + what + ".\nChoose another file.";
}

std::atomic<WorkbenchProbe>& Probe()
{
    static std::atomic<WorkbenchProbe> probe{&WorkbenchMarkHeld};
    return probe;
}

// Whether the open file fd holds a database engine's journal, whatever its name: a write-ahead
// log (its magic number), a rollback journal (its header's magic) or the shared-memory index of
// a write-ahead log (its version number at the head of both copies of its header).
bool HoldsJournalAt(int fd)
{
    unsigned char head[52] = {};
    struct stat info;
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = plain ? ::pread(fd, head, sizeof head, 0) : -1;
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

// Whether the file `name` of the folder `dir` is a database: its first bytes are the database
// engine's heading. A file that cannot be read counts when its extension is one of a database.
bool IsDatabaseFileAt(int dir, const std::string& name)
{
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != EACCES && errno != EPERM)
            return false;
        std::string extension = fs::path(name).extension().string();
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

// The name of the database whose journal a file of this name would be (the name less its
// journal suffix), empty when the name is no journal's.
std::string JournalOwnerName(const std::string& name)
{
    for (const char* suffix : kJournals)
    {
        const std::size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return name.substr(0, name.size() - length);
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

namespace
{

// The open databases of this program, unless the check leaves them out.
std::map<const void*, OpenDatabase> OpenDatabases(InUse files)
{
    if (files != InUse::All)
        return {};
    std::lock_guard<std::mutex> lock(Guard());
    return Notes();
}

// What the file `id` is of `database`: 0 nothing, 1 the database itself, 2 one of its journals.
int RelationOf(const FileId& id, const fs::path& database, const std::optional<FileId>& openedAs)
{
    if ((openedAs && id == *openedAs) || IdOf(database) == id)
        return 1;
    for (const char* suffix : kJournals)
        if (IdOf(fs::path(database.string() + suffix)) == id)
            return 2;
    return 0;
}

fs::path TemplateFile()
{
    const fs::path folder = Get().ProgramFolder();
    return folder.empty() ? fs::path() : folder / "corvath4.cvr";
}

// The path of the open file fd, for the probes that take a path: the very file, whatever its
// names are by now.
fs::path DescriptorPath(int fd)
{
    return fs::path("/proc/self/fd") / std::to_string(fd);
}

// Whether the file is a database open in this program, whatever the check counts.
bool OpenHere(const FileId& id)
{
    std::lock_guard<std::mutex> lock(Guard());
    for (const auto& [connection, open] : Notes())
        if (RelationOf(id, open.file, open.id) == 1)
            return true;
    return false;
}

// What the open plain file fd is of the program's own kinds, told by its first bytes: "a
// database file", "an owner mark of Corvath", "a state file of Corvath"; empty for anything else.
std::string OwnKindAt(int fd)
{
    static const char kDatabase[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    static const std::string_view kOwnerStamp = "corvath owner stamp ";
    static const std::string_view kStateFile = "VORNEX-STATE\n";
    char head[32] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0)
        return {};
    const std::string_view text(head, static_cast<std::size_t>(got));
    if (text.size() >= sizeof kDatabase && std::memcmp(head, kDatabase, sizeof kDatabase) == 0)
        return "a database file";
    if (text.substr(0, kOwnerStamp.size()) == kOwnerStamp)
        return "an owner mark of Corvath";
    if (text.substr(0, kStateFile.size()) == kStateFile)
        return "a state file of Corvath";
    return {};
}

} // namespace

std::string OpenFileInUseReason(int fd, const fs::path& shown, const fs::path& reached,
                                InUse files)
{
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return {};
    const FileId id{info.st_dev, info.st_ino};
    for (const auto& [connection, open] : OpenDatabases(files))
        switch (RelationOf(id, open.file, open.id))
        {
        case 1:
            return Refusal(shown, "the database " + open.file.string() + ", open in Corvath");
        case 2:
            return Refusal(shown, "a journal file of the database " + open.file.string() +
                                      ", open in Corvath");
        default:
            break;
        }
    if (const fs::path templateFile = TemplateFile(); !templateFile.empty())
        switch (RelationOf(id, templateFile, std::nullopt))
        {
        case 1:
            return Refusal(shown, "the template database of Corvath (" + templateFile.string() +
                                      "), from which every new database is made");
        case 2:
            return Refusal(shown, "a journal file of the template database of Corvath (" +
                                      templateFile.string() + ")");
        default:
            break;
        }
    // Only a plain file is a database or a journal.
    if (!S_ISREG(info.st_mode))
        return {};
    // A database another workbench has open: the mark is on the file, by whatever name.
    if (const WorkbenchProbe probe = Probe().load(); probe && probe(DescriptorPath(fd)))
        return Refusal(shown, "the database " + reached.string() +
                                  ", open in another Corvath workbench");
    // A journal by another name (a hard link to another workbench's write-ahead log, to a log a
    // killed program left): what it holds is a database's, whichever database it is.
    if (HoldsJournalAt(fd))
        return Refusal(shown, "a journal file of a database (it holds a database engine's "
                              "journal)");
    // A file with other names is written in place: never when it is a database (closed, named
    // otherwise) or another file of the program's own kinds, told by what it holds. The database
    // that a compaction rewrites by design is the one exception.
    if (info.st_nlink > 1 && !(files == InUse::ButOpenDatabases && OpenHere(id)))
        if (const std::string kind = OwnKindAt(fd); !kind.empty())
            return Refusal(shown, "another name (a hard link) of " + kind +
                                      ": a write would go into that file itself");
    return {};
}

std::string JournalNameReason(const FolderEntry& entry, const fs::path& shown, InUse files)
{
    const std::string owner = JournalOwnerName(entry.Name());
    if (owner.empty() || !entry.IsOpen())
        return {};
    const fs::path ownerPath = entry.Path().parent_path() / owner;
    struct stat info;
    if (::fstatat(entry.Dir(), owner.c_str(), &info, 0) != 0)
        return {};
    const FileId id{info.st_dev, info.st_ino};
    for (const auto& [connection, open] : OpenDatabases(files))
        if (RelationOf(id, open.file, open.id) == 1)
            return Refusal(shown, "a journal file of the database " + open.file.string() +
                                      ", open in Corvath");
    if (const fs::path templateFile = TemplateFile();
        !templateFile.empty() && RelationOf(id, templateFile, std::nullopt) == 1)
        return Refusal(shown, "a journal file of the template database of Corvath (" +
                                  templateFile.string() + ")");
    if (!S_ISREG(info.st_mode))
        return {};
    FolderEntry database;
    if (database.OpenBeside(entry, owner) != 0)
        return {};
    if (const WorkbenchProbe probe = Probe().load(); probe && probe(database.Pinned()))
        return Refusal(shown, "a journal file of the database " + ownerPath.string() +
                                  ", open in another Corvath workbench");
    // The name of a journal of any database file there, open or not: the engine would take a
    // file made under it for that database's journal.
    if (IsDatabaseFileAt(entry.Dir(), owner))
        return Refusal(shown, "the name of a journal file of the database " + ownerPath.string());
    return {};
}

std::string EntryInUseReason(const FolderEntry& entry, const fs::path& shown, InUse files,
                             FileKey* examined)
{
    if (examined)
        *examined = FileKey{};
    if (std::string reason = JournalNameReason(entry, shown, files); !reason.empty())
        return reason;
    struct stat named;
    if (!entry.Status(named))
        return {};
    if (examined)
        *examined = KeyOf(named);
    if (S_ISLNK(named.st_mode))
        return {};
    // Opened to be looked at (a plain file only: opening a device may do something); the
    // descriptor is what is checked.
    int fd = -1;
    if (S_ISREG(named.st_mode))
        fd = ::openat(entry.Dir(), entry.Name().c_str(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // Not to be read: the file is told by what it is (device and inode) alone.
        const FileId id{named.st_dev, named.st_ino};
        for (const auto& [connection, open] : OpenDatabases(files))
            if (const int relation = RelationOf(id, open.file, open.id))
                return Refusal(shown, std::string(relation == 1 ? "the database "
                                                                : "a journal file of the database ") +
                                          open.file.string() + ", open in Corvath");
        const fs::path templateFile = TemplateFile();
        if (!templateFile.empty() && RelationOf(id, templateFile, std::nullopt) != 0)
            return Refusal(shown, "the template database of Corvath (" + templateFile.string() +
                                      ") or a journal file of it");
        return {};
    }
    struct stat opened;
    if (examined && ::fstat(fd, &opened) == 0)
        *examined = KeyOf(opened);
    std::string reason = OpenFileInUseReason(fd, shown, entry.Path(), files);
    ::close(fd);
    return reason;
}

std::string FileInUseReason(const fs::path& target, InUse files)
{
    if (target.empty())
        return {};
    FolderEntry entry;
    if (entry.Open(target) != 0)
        return {};
    // The name as given (a journal's name refused even when it is a link), then what it leads to.
    if (std::string reason = JournalNameReason(entry, target, files); !reason.empty())
        return reason;
    if (entry.FollowLinks() != 0)
        return {};
    // Only a plain file is written: a named pipe, a socket or a device is refused by what it is
    // (looked at, never opened). A folder is told as such by the writers themselves.
    if (struct stat st; entry.Status(st) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
                        !S_ISLNK(st.st_mode))
        return NotPlainFileText(target, st.st_mode, true);
    return EntryInUseReason(entry, target, files);
}

bool HoldsDatabaseJournal(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool holds = HoldsJournalAt(fd);
    ::close(fd);
    return holds;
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
