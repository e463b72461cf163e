#include "platform/OutputFile.h"

#include "platform/FolderNames.h"
#include "platform/FieldText.h"
#include "platform/FilesInUse.h"
#include "platform/FolderEntry.h"
#include "platform/PlainFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace platform
{

namespace fs = std::filesystem;

bool ProcessRuns(long pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::vector<std::string> NamesIn(int dir)
{
    std::vector<std::string> names;
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* listing = ::fdopendir(fd);
    if (!listing)
    {
        ::close(fd);
        return names;
    }
    while (const struct dirent* e = ::readdir(listing))
    {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The marks of the program's own files: a write's partial file is
// ".<target's name>.corvath-partial-<process id>-<n>", a window's owner mark
// ".<file's name>.corvath-owner-<process id>". A person names no file so; and a clean-up takes
// only the whole form, nothing before the leading dot and nothing after the numbers.
constexpr std::string_view kPartialMark = ".corvath-partial-";
constexpr std::string_view kOwnerMark = ".corvath-owner-";
// The journals a database engine keeps beside a file it writes (a compacted copy, a backup).
constexpr std::string_view kJournals[] = {"-journal", "-wal", "-shm"};
// What a partial file's name adds to the target's name: the dot, the mark, a process id and a
// count of up to nine digits each, and the longest journal suffix an engine may add to it.
constexpr std::size_t kPartialRoom = 1 + kPartialMark.size() + 9 + 1 + 9 + 8;
// What an owner mark's name adds: the dot, the mark and a process id.
constexpr std::size_t kOwnerRoom = 1 + kOwnerMark.size() + 9;

// Whether `text` is a number of at most nine digits as the program writes one (no leading zero);
// its value in `value`.
bool Number(std::string_view text, long& value)
{
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// What the name of a partial file tells: the name (or, for a long one, the part of the name,
// ShortNamePart) of the file it was to become, the writer's process, and the journal suffix when
// the name is that of an engine's journal beside it.
struct PartialParts
{
    std::string target;
    long pid = 0;
    std::string_view journal;
};

// Whether `name` is exactly the name of a partial file (or of a journal beside one).
bool ParsePartial(std::string_view name, PartialParts& parts)
{
    parts.journal = {};
    for (std::string_view journal : kJournals)
        if (name.size() > journal.size() &&
            name.compare(name.size() - journal.size(), journal.size(), journal) == 0 &&
            name.find(kPartialMark) != std::string_view::npos)
        {
            // "-journal" after the count: the rest must be a partial file's name itself.
            std::string_view rest = name.substr(0, name.size() - journal.size());
            const std::size_t dash = rest.rfind('-');
            long count = 0;
            if (dash != std::string_view::npos && Number(rest.substr(dash + 1), count))
            {
                parts.journal = journal;
                name = rest;
            }
            break;
        }
    if (name.size() < 2 || name[0] != '.')
        return false;
    const std::size_t mark = name.rfind(kPartialMark);
    if (mark == std::string_view::npos || mark < 2)
        return false;
    const std::string_view numbers = name.substr(mark + kPartialMark.size());
    const std::size_t dash = numbers.find('-');
    long count = 0;
    if (dash == std::string_view::npos || !Number(numbers.substr(0, dash), parts.pid) ||
        !Number(numbers.substr(dash + 1), count) || parts.pid <= 0)
        return false;
    parts.target = std::string(name.substr(1, mark - 1));
    return true;
}

// Whether a file is of the user the program runs as: a clean-up takes nothing of another user's,
// whatever its name or text (in a shared folder another user may plant any of them).
bool OwnUsers(const struct stat& st)
{
    return st.st_uid == ::geteuid();
}

// Removes the plain file `name` of folder dir that no descriptor holds (and, when `inode` is
// given, only that file); true when it was removed.
bool RemoveUnheld(int dir, const std::string& name, std::uint64_t inode = 0)
{
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    bool removed = false;
    // Held by this descriptor while it is removed, so that no writer takes it up meanwhile.
    // A partial file has one name: a file with others (a link another program put under such a
    // name) is not the program's to remove; nor is a file of another user's (a shared folder).
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        OwnUsers(opened) && (inode == 0 || static_cast<std::uint64_t>(opened.st_ino) == inode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = RemoveCheckedAt(dir, name, KeyOf(opened));
    ::close(fd);
    return removed;
}

// A new partial file for the target `name` in folder dir, that no other writer has and that this
// writer holds: its descriptor (and `created`, its name), or -1 with errno set.
int CreatePartialAt(int dir, const std::string& name, std::string& created);

// Creates the partial file beside the target, with the permissions of the file it replaces when
// there is one (else the usual ones, less the umask).
int CreateBeside(int dir, const std::string& name, const struct stat* existing,
                 std::string& created)
{
    const int fd = CreatePartialAt(dir, name, created);
    if (fd >= 0 && existing)
        (void)::fchmod(fd, existing->st_mode & 07777);
    return fd;
}

// Whether a file that came out of a name in the folder of `in` as a new file took the name (or
// that took the name meanwhile) may be given up for the new file: anything but a folder or a
// file the program is using (`files` says which count); a link only where `links` says so (a
// write through a link must not put a file in the link's place).
AcceptReplaced MayGiveUp(const FolderEntry& in, bool links, InUse files = InUse::All)
{
    return [&in, links, files](int, const std::string& name, const struct stat& st)
    {
        if (S_ISLNK(st.st_mode))
            return links;
        // A folder, a named pipe, a socket, a device: never the program's to give up.
        if (!S_ISREG(st.st_mode))
            return false;
        FolderEntry there;
        return there.OpenBeside(in, name) == 0 &&
               EntryInUseReason(there, there.Path(), files).empty();
    };
}

// Checks the file the entry holds, which `st` describes: 0 when it may be replaced; kInUse (and
// `reason`) for a file the program is using; kNameChanged when the file looked at is not the one
// `st` describes (the name was given to another file meanwhile), so that no writer ever takes a
// file it did not check for the one it did.
int CheckHeld(const FolderEntry& entry, const struct stat& st, const fs::path& shown,
              std::string& reason, InUse files = InUse::All)
{
    FileKey examined;
    reason = EntryInUseReason(entry, shown, files, &examined);
    if (!reason.empty())
        return kInUse;
    return examined == KeyOf(st) ? 0 : kNameChanged;
}

// Why what the entry leads to (through a link, link by link) must not be written; for the writes
// that never go through a link, so that they name a file the program is using as such.
std::string ReasonThrough(const FolderEntry& entry, const fs::path& shown)
{
    FolderEntry reached;
    if (reached.OpenBeside(entry, entry.Name()) != 0)
        return {};
    if (std::string reason = JournalNameReason(reached, shown); !reason.empty())
        return reason;
    if (reached.FollowLinks() != 0)
        return {};
    return EntryInUseReason(reached, shown);
}

// Puts a new file holding `text` in the place of the entry: it is written whole under a partial
// name and then takes the name, so whatever had the name before (a link, another name of some
// file) only loses it; nothing is written through it. A name that holds a file the program is
// using is not taken. 0, or the error number.
int PutNewFile(const FolderEntry& entry, std::string_view text)
{
    struct stat there;
    const bool exists = entry.Status(there);
    std::string reason;
    if (exists && !S_ISLNK(there.st_mode))
        if (const int error = CheckHeld(entry, there, entry.Path(), reason))
            return error;
    std::string partial;
    const int fd = CreatePartialAt(entry.Dir(), entry.Name(), partial);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    struct stat mine;
    int error = ::fstat(fd, &mine) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, text);
    std::string left;
    if (error == 0)
        error = exists ? ReplaceCheckedAt(entry.Dir(), partial, entry.Name(), KeyOf(there), fd,
                                          MayGiveUp(entry, true), &left)
                       : PlaceNewAt(entry.Dir(), partial, entry.Name(), fd,
                                    MayGiveUp(entry, true), &left);
    if (error != 0 && ::fstat(fd, &mine) == 0)
        RemoveCheckedAt(entry.Dir(), partial, KeyOf(mine));
    if (!left.empty())
        NoteLeftByWrite((entry.Path().parent_path() / left).string());
    ::close(fd);
    return error;
}

} // namespace

// ---- the file the user confirmed ----

namespace
{

std::string ConfirmationKey(const fs::path& target)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    return (ec ? target : absolute).lexically_normal().string();
}

// The confirmations this thread holds, the latest last.
std::vector<const ConfirmedTarget*>& Confirmations()
{
    thread_local std::vector<const ConfirmedTarget*> held;
    return held;
}

} // namespace

ConfirmedTarget::ConfirmedTarget(const fs::path& target)
    : m_target(ConfirmationKey(target)), m_held(true)
{
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0)
    {
        m_existed = true;
        m_reached = KeyOf(st);
    }
    if (::lstat(m_target.c_str(), &st) == 0)
    {
        m_nameExisted = true;
        m_named = KeyOf(st);
    }
    Confirmations().push_back(this);
}

ConfirmedTarget::~ConfirmedTarget()
{
    auto& held = Confirmations();
    for (auto it = held.begin(); it != held.end(); ++it)
        if (*it == this)
        {
            held.erase(it);
            break;
        }
}

ConfirmedTarget::ConfirmedTarget(ConfirmedTarget&& other) noexcept
{
    *this = std::move(other);
}

ConfirmedTarget& ConfirmedTarget::operator=(ConfirmedTarget&& other) noexcept
{
    if (this == &other)
        return *this;
    auto& held = Confirmations();
    // This one's note goes; the other's note is this one's from now on, in its place.
    for (auto it = held.begin(); it != held.end(); ++it)
        if (*it == this)
        {
            held.erase(it);
            break;
        }
    for (auto& note : held)
        if (note == &other)
            note = this;
    m_target = std::move(other.m_target);
    m_held = other.m_held;
    m_existed = other.m_existed;
    m_nameExisted = other.m_nameExisted;
    m_reached = other.m_reached;
    m_named = other.m_named;
    other.m_held = false;
    other.m_target.clear();
    return *this;
}

void ConfirmedTarget::Written(const FileKey& file) const
{
    // A name that was no link holds the file written itself.
    if (!m_nameExisted || m_named == m_reached)
    {
        m_nameExisted = true;
        m_named = file;
    }
    m_existed = true;
    m_reached = file;
}

const ConfirmedTarget* ConfirmationOf(const fs::path& target)
{
    const auto& held = Confirmations();
    if (held.empty() || target.empty())
        return nullptr;
    const std::string key = ConfirmationKey(target);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if ((*it)->Target() == key)
            return *it;
    return nullptr;
}

std::string NotConfirmedText(const fs::path& target)
{
    return "Cannot write to\n" + target.string() +
           "\nThe name no longer holds the file you chose to replace: another file (or a link) "
           "was put there meanwhile. It was left as it is and nothing was written. Try again.";
}

fs::path PartialFileName(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + ShortNamePart(target.filename().string(), kPartialRoom) +
                             std::string(kPartialMark) + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1) % 1000000000u);
    const fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(name) : folder / name;
}

bool IsPartialFileName(const std::string& name)
{
    PartialParts parts;
    return ParsePartial(name, parts) && parts.journal.empty();
}

namespace
{

int CreatePartialAt(int dir, const std::string& name, std::string& created)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string candidate = PartialFileName(name).string();
        const int fd =
            ::openat(dir, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // Held, and still under its name: a removal of abandoned files that came between the
        // creation and the lock has taken it away.
        struct stat opened, named;
        if (!HoldPartialFile(fd) || ::fstat(fd, &opened) != 0 ||
            ::fstatat(dir, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(opened, named))
        {
            ::close(fd);
            continue;
        }
        created = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int CreatePartialFile(const fs::path& target, fs::path& created)
{
    FolderEntry entry;
    if (const int error = entry.Open(target))
    {
        errno = error;
        return -1;
    }
    std::string name;
    const int fd = CreatePartialAt(entry.Dir(), entry.Name(), name);
    if (fd >= 0)
        created = target.parent_path().empty() ? fs::path(name) : target.parent_path() / name;
    return fd;
}

bool HoldPartialFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A file system without such locks holds nothing: nothing there is taken for abandoned.
    return errno != EWOULDBLOCK;
}

namespace
{

// Removes from the folder the partial files (and the engine's journals beside them) whose
// process no longer runs and that no write holds. `target` set: only those of that file; empty:
// those of any file.
int RemoveLeftPartialsAt(int dir, const std::string& target)
{
    const std::string part = target.empty() ? std::string() : ShortNamePart(target, kPartialRoom);
    std::vector<std::string> abandoned;
    std::vector<std::pair<std::string, std::string>> journals; // a journal and its partial file
    for (const std::string& name : NamesIn(dir))
    {
        PartialParts parts;
        if (!ParsePartial(name, parts))
            continue;
        // A running process's write is never taken for a left-over, whatever file it names.
        if (ProcessRuns(parts.pid) || (!part.empty() && parts.target != part))
            continue;
        if (parts.journal.empty())
            abandoned.push_back(name);
        else
            journals.emplace_back(name, name.substr(0, name.size() - parts.journal.size()));
    }
    int removed = 0;
    for (const std::string& file : abandoned)
        if (RemoveUnheld(dir, file))
            ++removed;
    // What a killed removal left set aside (of any file: the whole folder is cleaned): only the
    // very file its name says it was for, of a process that has ended.
    if (target.empty())
        for (const std::string& name : NamesIn(dir))
        {
            long pid = 0;
            std::uint64_t inode = 0;
            if (ParseAsideName(name, pid, inode) && !ProcessRuns(pid) &&
                RemoveUnheld(dir, name, inode))
                ++removed;
        }
    // A journal goes once its partial file is gone: then it belongs to no running write.
    for (const auto& [journal, partial] : journals)
    {
        struct stat st;
        if (::fstatat(dir, partial.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
            RemoveUnheld(dir, journal))
            ++removed;
    }
    return removed;
}

int RemoveLeftPartials(const fs::path& folder, const std::string& target)
{
    FolderEntry entry;
    if (entry.Open((folder.empty() ? fs::path(".") : folder) / "x") != 0)
        return 0;
    return RemoveLeftPartialsAt(entry.Dir(), target);
}

} // namespace

int RemoveAbandonedPartials(const fs::path& target)
{
    const std::string name = target.filename().string();
    if (name.empty())
        return 0;
    return RemoveLeftPartials(target.parent_path(), name);
}

int RemoveAbandonedWrites(const fs::path& folder)
{
    return RemoveLeftPartials(folder, std::string());
}

namespace
{

FileStamp StampOfStat(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.changedSeconds = st.st_mtim.tv_sec;
    stamp.changedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

struct stat StatOfStamp(const FileStamp& stamp)
{
    struct stat st = {};
    st.st_size = stamp.size;
    st.st_mtim.tv_sec = stamp.changedSeconds;
    st.st_mtim.tv_nsec = stamp.changedNanoseconds;
    return st;
}

} // namespace

FileStamp StampOf(const fs::path& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return StampOfStat(st);
}

FileStamp StampOfOpen(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return StampOfStat(st);
}

bool RemoveIfUnchanged(const fs::path& path, const FileStamp& stamp)
{
    if (!stamp.exists)
        return false;
    FolderEntry entry;
    if (entry.Open(path) != 0)
        return false;
    const struct stat st = StatOfStamp(stamp);
    return RemoveCheckedAt(entry.Dir(), entry.Name(), FileKey{stamp.device, stamp.inode}, &st);
}

namespace
{

std::string OwnerMarkName(const std::string& file, long pid)
{
    return "." + ShortNamePart(file, kOwnerRoom) + std::string(kOwnerMark) + std::to_string(pid);
}

// The text of an owner mark: the program's stamp of the file, one line.
std::string OwnerStamp(const FileStamp& stamp)
{
    return "corvath owner stamp " + std::to_string(stamp.device) + " " +
           std::to_string(stamp.inode) + " " + std::to_string(stamp.size) + " " +
           std::to_string(stamp.changedSeconds) + " " + std::to_string(stamp.changedNanoseconds) +
           "\n";
}

// Reads the stamp an owner mark holds: only a plain file of the program's own user whose whole
// text is the program's stamp is one (another user may read a stamp and plant a copy of it).
// `key` receives the mark file itself.
bool ReadOwnerStamp(int dir, const std::string& mark, FileStamp& stamp, FileKey* key = nullptr)
{
    const int fd = ::openat(dir, mark.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[256];
    struct stat st;
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OwnUsers(st) && st.st_size < 256)
        got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got <= 0)
        return false;
    const std::string whole(text, static_cast<std::size_t>(got));
    FileStamp read;
    int end = -1;
    if (std::sscanf(whole.c_str(), "corvath owner stamp %llu %llu %lld %lld %lld%n", &read.device,
                    &read.inode, &read.size, &read.changedSeconds, &read.changedNanoseconds,
                    &end) != 5 ||
        end < 0)
        return false;
    read.exists = true;
    if (OwnerStamp(read) != whole)
        return false;
    stamp = read;
    if (key)
        *key = KeyOf(st);
    return true;
}

// Removes this process's mark of `file` in the folder dir, only when it is a mark (a plain
// file holding the program's stamp).
void RemoveMarkAt(int dir, const std::string& file)
{
    const std::string mark = OwnerMarkName(file, ::getpid());
    FileStamp stamp;
    FileKey key;
    if (ReadOwnerStamp(dir, mark, stamp, &key))
        RemoveCheckedAt(dir, mark, key);
}

// Writes this process's mark of the file at the entry beside it, in the entry's folder (for a
// write, the folder it holds open: the mark lies beside the very file written, however the
// folders of its path change meanwhile).
bool WriteOwnerMarkAt(const FolderEntry& file, const FileStamp& stamp)
{
    FolderEntry mark;
    int error = mark.OpenBeside(file, OwnerMarkName(file.Name(), ::getpid()));
    if (error == 0)
        error = PutNewFile(mark, OwnerStamp(stamp));
    if (error != 0)
    {
        errno = error;
        return false;
    }
    return true;
}

bool WriteOwnerMark(const fs::path& file, const FileStamp& stamp)
{
    FolderEntry entry;
    if (const int error = entry.Open(file))
    {
        errno = error;
        return false;
    }
    return WriteOwnerMarkAt(entry, stamp);
}

// The files this process made as its own, by name: the stamp of the file it made last under each
// name, as its writer took it from the file itself. A name is looked up as the absolute path
// spelled without "." and "..".
std::mutex& MadeGuard()
{
    static std::mutex guard;
    return guard;
}

std::map<std::string, FileStamp>& Made()
{
    static std::map<std::string, FileStamp> made;
    return made;
}

std::string MadeKey(const fs::path& file)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

void NoteMade(const fs::path& file, const FileStamp& stamp)
{
    if (!stamp.exists)
        return;
    std::lock_guard<std::mutex> lock(MadeGuard());
    Made()[MadeKey(file)] = stamp;
}

FileStamp MadeStamp(const fs::path& file)
{
    std::lock_guard<std::mutex> lock(MadeGuard());
    const auto it = Made().find(MadeKey(file));
    return it == Made().end() ? FileStamp{} : it->second;
}

void ForgetMade(const fs::path& file, const FileStamp& stamp)
{
    std::lock_guard<std::mutex> lock(MadeGuard());
    const auto it = Made().find(MadeKey(file));
    if (it != Made().end() && it->second == stamp)
        Made().erase(it);
}

} // namespace

FileStamp MarkOwned(const fs::path& file)
{
    // Never what the name holds now: the file this process made there, or nothing.
    const FileStamp stamp = MadeStamp(file);
    if (stamp.exists)
        WriteOwnerMark(file, stamp);
    return stamp;
}

FileStamp MarkOwned(const fs::path& file, const FileStamp& stamp)
{
    if (stamp.exists)
    {
        WriteOwnerMark(file, stamp);
        NoteMade(file, stamp);
    }
    return stamp;
}

void UnmarkOwned(const fs::path& file)
{
    FolderEntry entry;
    if (entry.Open(file) == 0)
        RemoveMarkAt(entry.Dir(), entry.Name());
}

bool ReleaseOwned(const fs::path& file, const FileStamp& stamp)
{
    const bool removed = RemoveIfUnchanged(file, stamp);
    UnmarkOwned(file);
    ForgetMade(file, stamp);
    return removed;
}

int RemoveFilesOfEndedOwners(const fs::path& folder)
{
    FolderEntry place;
    if (place.Open((folder.empty() ? fs::path(".") : folder) / "x") != 0)
        return 0;
    const int dir = place.Dir();
    const std::vector<std::string> names = NamesIn(dir);
    std::vector<std::pair<std::string, std::string>> ended; // a mark and the part it names
    for (const std::string& name : names)
    {
        const std::size_t at = name.rfind(kOwnerMark);
        long pid = 0;
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2 ||
            !Number(std::string_view(name).substr(at + kOwnerMark.size()), pid) || pid <= 0 ||
            ProcessRuns(pid))
            continue;
        ended.emplace_back(name, name.substr(1, at - 1));
    }
    int removed = 0;
    for (const auto& [mark, part] : ended)
    {
        // A mark is the program's only when its text is the program's stamp: anything else of
        // that name is the user's, and so is the file it would name.
        FileStamp stamp;
        FileKey key;
        if (!ReadOwnerStamp(dir, mark, stamp, &key))
            continue;
        // The file of the mark: its name, or for a long one the name whose part the mark has.
        std::string file = part;
        if (IsShortenedPart(part, kOwnerRoom))
            for (const std::string& name : names)
                if (name.size() > part.size() && ShortNamePart(name, kOwnerRoom) == part)
                    file = name;
        // Only a file of the program's own user, checked on the file itself (no link followed);
        // the removal takes that very file (device and inode) or nothing.
        struct stat there;
        const struct stat st = StatOfStamp(stamp);
        if (::fstatat(dir, file.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && OwnUsers(there) &&
            RemoveCheckedAt(dir, file, FileKey{stamp.device, stamp.inode}, &st))
            ++removed;
        RemoveCheckedAt(dir, mark, key);
    }
    return removed;
}

int RemoveEmptyFiles(const fs::path& folder, const std::function<bool(const std::string&)>& pick)
{
    FolderEntry place;
    if (place.Open((folder.empty() ? fs::path(".") : folder) / "x") != 0)
        return 0;
    const int dir = place.Dir();
    int removed = 0;
    for (const std::string& name : NamesIn(dir))
    {
        struct stat st;
        if (!pick(name) || ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size != 0 || !OwnUsers(st))
            continue;
        if (RemoveCheckedAt(dir, name, KeyOf(st), &st))
            ++removed;
    }
    return removed;
}

namespace
{

// ---- folders the program fills on its own, and its record of what it wrote there ----

constexpr const char* kRecordName = ".corvath-written";

fs::path RealFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        absolute = folder;
    const fs::path real = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : real).lexically_normal();
}

// A folder the program fills: by its real path when it was registered and by the folder itself,
// so that a folder swapped for another under its name still counts, and so does the folder
// reached by another name.
struct OwnFolderNote
{
    fs::path path;
    FileKey key;
    bool keyed = false;
};

std::mutex& OwnFoldersGuard()
{
    static std::mutex guard;
    return guard;
}

std::multimap<const OwnFolder*, OwnFolderNote>& OwnFolders()
{
    static std::multimap<const OwnFolder*, OwnFolderNote> folders;
    return folders;
}

bool InOwnFolder(const fs::path& target, int dir)
{
    const fs::path folder = RealFolder(target.parent_path());
    struct stat st;
    const bool keyed = ::fstat(dir, &st) == 0;
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    for (const auto& [owner, note] : OwnFolders())
        if (note.path == folder || (keyed && note.keyed && note.key == KeyOf(st)))
            return true;
    return false;
}

// What makes a file the one the program made: the file itself (device and inode) and, where the
// file system keeps it, the time it was made, so that a file made later under a reused inode is
// not taken for it. An edit in place keeps it; a file put in the name's place does not.
struct FileIdentity
{
    unsigned long long device = 0, inode = 0;
    long long bornSeconds = 0, bornNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of a plain file of one name at the entry (no link followed); false for anything
// else.
bool IdentityOf(int dir, const std::string& name, FileIdentity& id)
{
    struct statx sx;
    if (::statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_NLINK | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode) || sx.stx_nlink != 1)
        return false;
    id.device = (static_cast<unsigned long long>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    id.inode = sx.stx_ino;
    if (sx.stx_mask & STATX_BTIME)
    {
        id.bornSeconds = sx.stx_btime.tv_sec;
        id.bornNanoseconds = sx.stx_btime.tv_nsec;
    }
    return true;
}

// The record of a folder: for each name the program wrote there, the identity of the file it
// made. Lines "<device> <inode> <seconds> <nanoseconds> <name>"; a record that is not a plain
// file (a link) counts as empty.
std::map<std::string, FileIdentity> ReadRecord(int dir)
{
    std::map<std::string, FileIdentity> record;
    const int fd = ::openat(dir, kRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return record;
    struct stat st;
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 22))
    {
        char buffer[8192];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        FileIdentity id;
        int at = -1;
        if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %n", &id.device, &id.inode,
                        &id.bornSeconds, &id.bornNanoseconds, &at) != 4 ||
            at <= 0 || static_cast<std::size_t>(at) >= line.size())
            continue;
        record[line.substr(static_cast<std::size_t>(at))] = id;
    }
    return record;
}

// `st` (when given): the file the caller looked at, which the one recorded must be.
bool WrittenByProgramAt(int dir, const std::string& name, const struct stat* st = nullptr)
{
    FileIdentity id;
    if (!IdentityOf(dir, name, id) || (st && id.inode != st->st_ino))
        return false;
    const auto record = ReadRecord(dir);
    const auto entry = record.find(name);
    return entry != record.end() && entry->second == id;
}

// Notes in the folder's record that the program made the file now at the entry (gone: its entry
// goes). The record is rewritten whole under a lock on the folder.
void Record(const FolderEntry& written)
{
    const std::string& name = written.Name();
    if (name.empty() || name.find('\n') != std::string::npos)
        return;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    const int dir = written.Dir();
    const bool locked = written.Readable() && ::flock(dir, LOCK_EX) == 0;
    std::map<std::string, FileIdentity> record = ReadRecord(dir);
    FileIdentity made;
    if (IdentityOf(dir, name, made))
        record[name] = made;
    else
        record.erase(name);
    std::string text;
    for (const auto& [file, id] : record)
    {
        // Entries of files that went or were put in another's place are of no use any more.
        FileIdentity now;
        if (!IdentityOf(dir, file, now) || !(now == id))
            continue;
        text += std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
                std::to_string(id.bornSeconds) + " " + std::to_string(id.bornNanoseconds) + " " +
                file + "\n";
    }
    FolderEntry recordFile;
    if (recordFile.OpenBeside(written, kRecordName) == 0)
        PutNewFile(recordFile, text);
    if (locked)
        ::flock(dir, LOCK_UN);
}

std::string NotOwnText(const fs::path& target)
{
    return "Cannot write to\n" + target.string() +
           "\nThe name is taken by a file that Corvath did not write there (a link, a file with "
           "other names, or a file of someone else's); it was left as it is.";
}

} // namespace

OwnFolder::OwnFolder(const fs::path& folder) : m_folder(RealFolder(folder))
{
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Register(fd);
    if (fd >= 0)
        ::close(fd);
}

fs::path OwnFolder::Where() const
{
    if (m_dir < 0)
        return m_folder;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", m_dir);
    std::error_code ec;
    const fs::path now = fs::read_symlink(link, ec);
    return ec || now.empty() || now.string().find(" (deleted)") != std::string::npos ? fs::path()
                                                                                     : now;
}

bool OwnFolder::StillNamed() const
{
    if (m_dir < 0)
        return true;
    struct stat held, named;
    return ::fstat(m_dir, &held) == 0 && ::lstat(m_named.c_str(), &named) == 0 &&
           S_ISDIR(named.st_mode) && SameFile(held, named);
}

OwnFolder::OwnFolder(const fs::path& root, const std::vector<std::string>& made)
{
    // The root is the user's: made when it is not there, and reached as its path leads.
    std::error_code ec;
    fs::create_directories(root, ec);
    fs::path path = RealFolder(root);
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
    {
        m_error = errno;
        m_problem = "The folder " + path.string() + " cannot be opened: " +
                    FileErrorMessage(m_error, false, path.string());
        return;
    }
    for (const std::string& name : made)
    {
        path /= name;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            m_error = EINVAL;
        else if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST)
            m_error = errno;
        // The folder itself, never what a link of its name leads to.
        const int next = m_error != 0 ? -1
                                      : ::openat(dir, name.c_str(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_error == 0 && next < 0)
        {
            m_error = errno;
            struct stat st;
            if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                m_error = ELOOP;
        }
        ::close(dir);
        dir = next;
        if (m_error != 0)
        {
            m_problem =
                m_error == ELOOP
                    ? "the folder " + path.string() +
                          " is a link to another folder: the program writes only into a folder it "
                          "made there, never through a link. Nothing was written into it; remove "
                          "the link to have the batch make its folder."
                : m_error == ENOTDIR
                    ? "the folder " + path.string() +
                          " could not be made: a file of that name is there, and it is left as "
                          "it is."
                    : "the folder " + path.string() + " could not be made: " +
                          FileErrorMessage(m_error, true, path.string());
            return;
        }
    }
    m_folder = path;
    Register(dir);
    // Held while this lives: every write named into it (by the path the batch names it by, or
    // its real one) goes into this very folder, never where its path leads by then.
    m_dir = dir;
    fs::path named = fs::absolute(root, ec);
    if (ec)
        named = root;
    for (const std::string& name : made)
        named /= name;
    m_named = named.lexically_normal();
    HoldFolderPath(m_folder, m_dir, this);
    HoldFolderPath(m_named, m_dir, this);
}

void OwnFolder::Register(int fd)
{
    OwnFolderNote note{m_folder, {}, false};
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0)
    {
        note.key = KeyOf(st);
        note.keyed = true;
    }
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    OwnFolders().emplace(this, note);
}

OwnFolder::~OwnFolder()
{
    ReleaseFolderPaths(this);
    if (m_dir >= 0)
        ::close(m_dir);
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    OwnFolders().erase(this);
}

bool WrittenByProgram(const fs::path& path)
{
    FolderEntry entry;
    return entry.Open(path) == 0 && WrittenByProgramAt(entry.Dir(), entry.Name());
}

int RenameOwnFile(const fs::path& from, const std::string& toName, FileStamp& moved)
{
    moved = FileStamp{};
    if (toName.empty() || toName == "." || toName == ".." || toName.find('/') != std::string::npos)
        return EINVAL;
    if (toName.size() > kNameMax)
        return ENAMETOOLONG;
    FolderEntry entry;
    if (const int error = entry.Open(from))
        return error;
    struct stat checked;
    if (!entry.Status(checked))
        return errno;
    if (!WrittenByProgramAt(entry.Dir(), entry.Name(), &checked))
        return kNotOwnFile;
    if (const int error = RenameNoReplaceAt(entry.Dir(), entry.Name(), toName))
        return error;
    struct stat there;
    if (::fstatat(entry.Dir(), toName.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(there.st_mode) || !SameFile(there, checked))
    {
        // Another file had the old name by the time it was renamed: it takes that name back.
        RenameNoReplaceAt(entry.Dir(), toName, entry.Name());
        return kNameChanged;
    }
    moved = StampOfStat(there);
    return 0;
}

int RenameNoReplace(const fs::path& from, const fs::path& to)
{
    FolderEntry source, destination;
    if (const int error = source.Open(from))
        return error;
    if (const int error = destination.Open(to))
        return error;
    if (::renameat2(source.Dir(), source.Name().c_str(), destination.Dir(),
                    destination.Name().c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    if (::linkat(source.Dir(), source.Name().c_str(), destination.Dir(),
                 destination.Name().c_str(), 0) != 0)
        return errno;
    ::unlinkat(source.Dir(), source.Name().c_str(), 0);
    return 0;
}

namespace
{

// Where a write left a file that is not the program's (another program's, put under a name the
// write used): noted for the write's message.
void NoteLeft(const FolderEntry& entry, const std::string& left)
{
    if (!left.empty())
        NoteLeftByWrite((entry.Path().parent_path() / left).string());
}

} // namespace

int PutInPlace(int held, const fs::path& partial, const fs::path& target, std::string* reason,
               InUse files)
{
    ClearLeftByWrite();
    FolderEntry entry;
    if (const int error = entry.Open(target))
        return error;
    const std::string from = partial.filename().string();
    struct stat there;
    const bool exists = entry.Status(there);
    if (exists && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode) && !S_ISDIR(there.st_mode))
    {
        if (reason)
            *reason = NotPlainFileText(target, there.st_mode, true);
        return kNotPlainFile;
    }
    // The name holds what the user confirmed (the link itself, for a link), or still nothing.
    const ConfirmedTarget* confirmed = ConfirmationOf(target);
    if (confirmed && (exists != confirmed->NameExisted() ||
                      (exists && KeyOf(there) != confirmed->Named())))
    {
        if (reason)
            *reason = NotConfirmedText(target);
        return kNameChanged;
    }
    if (exists)
    {
        if (S_ISDIR(there.st_mode))
            return EISDIR;
        std::string why;
        if (const int error = CheckHeld(entry, there, target, why, files))
        {
            if (reason)
                *reason = std::move(why);
            return error;
        }
    }
    const AcceptReplaced accept = MayGiveUp(entry, true, files);
    std::string left;
    const int error =
        exists ? ReplaceCheckedAt(entry.Dir(), from, entry.Name(), KeyOf(there), held, accept,
                                  &left)
               : PlaceNewAt(entry.Dir(), from, entry.Name(), held, accept, &left);
    NoteLeft(entry, left);
    struct stat placed;
    if (error == 0 && confirmed && ::fstat(held, &placed) == 0)
        confirmed->Written(KeyOf(placed));
    return error;
}

int PutInPlaceNew(int held, const fs::path& partial, const fs::path& target)
{
    ClearLeftByWrite();
    FolderEntry entry;
    if (const int error = entry.Open(target))
        return error;
    std::string left;
    const int error =
        PlaceNewAt(entry.Dir(), partial.filename().string(), entry.Name(), held, {}, &left);
    NoteLeft(entry, left);
    return error;
}

bool RemoveHeldFile(int held, const fs::path& partial)
{
    struct stat st;
    FolderEntry entry;
    if (held < 0 || ::fstat(held, &st) != 0 || entry.Open(partial) != 0)
        return false;
    std::string left;
    const bool removed = RemoveCheckedAt(entry.Dir(), entry.Name(), KeyOf(st), nullptr, &left);
    NoteLeft(entry, left);
    return removed;
}

int CreatePartialFile(const FolderEntry& beside, std::string& created)
{
    return CreatePartialAt(beside.Dir(), beside.Name(), created);
}

bool RemoveUnlessInUse(const fs::path& path)
{
    FolderEntry entry;
    struct stat st;
    std::string reason;
    return entry.Open(path) == 0 && entry.Status(st) && !S_ISDIR(st.st_mode) &&
           CheckHeld(entry, st, path, reason) == 0 &&
           RemoveCheckedAt(entry.Dir(), entry.Name(), KeyOf(st));
}

int WriteAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int CreateNewFile(const fs::path& path)
{
    FolderEntry entry;
    if (const int error = entry.Open(path))
    {
        errno = error;
        return -1;
    }
    if (!ReasonThrough(entry, path).empty())
    {
        errno = kInUse;
        return -1;
    }
    return ::openat(entry.Dir(), entry.Name().c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int WriteOwnedFile(const fs::path& target, std::string_view bytes, const FileStamp* reserved,
                   FileStamp* written)
{
    if (!reserved)
    {
        OutputFile out(target, Replace::NewOwnedFile);
        if (!out.IsOpen())
            return out.Error();
        out.Write(bytes);
        const int error = out.Commit();
        if (error == 0 && written)
            *written = out.Written();
        return error;
    }
    FolderEntry entry;
    if (const int error = entry.Open(target))
        return error;
    if (!ReasonThrough(entry, target).empty())
        return kInUse;
    std::string partial;
    const int fd = CreatePartialAt(entry.Dir(), entry.Name(), partial);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    struct stat made;
    if (error == 0 && ::fstat(fd, &made) != 0)
        error = errno;
    // The mark first: from the moment the file has its name, a later clean-up can prove it ours.
    if (error == 0 && !WriteOwnerMarkAt(entry, StampOfStat(made)))
        error = errno != 0 ? errno : EIO;
    if (error == 0)
    {
        // Only the empty file this process reserved under the name is replaced.
        struct stat there;
        if (!entry.Status(there) || !S_ISREG(there.st_mode) ||
            there.st_dev != reserved->device || there.st_ino != reserved->inode)
            error = kNotOwnFile;
        else
            error = ReplaceCheckedAt(entry.Dir(), partial, entry.Name(),
                                     FileKey{reserved->device, reserved->inode}, fd);
        // The mark goes back to what it said of the reservation.
        if (error != 0)
            WriteOwnerMarkAt(entry, *reserved);
    }
    if (error != 0 && ::fstat(fd, &made) == 0)
        RemoveCheckedAt(entry.Dir(), partial, KeyOf(made));
    ::close(fd);
    if (error == 0)
    {
        NoteMade(target, StampOfStat(made));
        if (written)
            *written = StampOfStat(made);
    }
    return error;
}

ssize_t OutputFile::WriteCookie(void* cookie, const char* data, std::size_t size)
{
    auto* self = static_cast<OutputFile*>(cookie);
    if (self->m_error != 0)
    {
        errno = self->m_error;
        return 0;
    }
    if (const int error = WriteAll(self->m_fd, std::string_view(data, size)))
    {
        self->Fail(error);
        errno = self->m_error;
        // The stream counts a short write as its error.
        return 0;
    }
    return static_cast<ssize_t>(size);
}

void OutputFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

bool OutputFile::Refuse(int error, std::string reason)
{
    m_error = error;
    m_refusal = std::move(reason);
    return false;
}

bool OutputFile::Failed(int error)
{
    m_error = error;
    return false;
}

bool OutputFile::Open(const fs::path& target, Replace replace)
{
    return DoOpen(target, replace, {});
}

bool OutputFile::OpenKept(const fs::path& target, OwnKind isOwn)
{
    return DoOpen(target, Replace::AnyFile, std::move(isOwn));
}

namespace
{

std::string KeptText(const fs::path& target)
{
    return "Cannot write to\n" + target.string() +
           "\nIt holds something that could not be read as the program's own file of that name "
           "(a database, or a file of another kind); it was left as it is.";
}

} // namespace

bool OutputFile::MayGiveUpKept(const std::string& name) const
{
    const int fd = ::openat(m_entry.Dir(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool own = m_keep(fd);
    ::close(fd);
    return own;
}

void OutputFile::KeepTemporaryKey(int fd)
{
    struct stat st;
    m_temporaryKey = ::fstat(fd, &st) == 0 ? KeyOf(st) : FileKey{};
}

bool OutputFile::DoOpen(const fs::path& target, Replace replace, OwnKind keep)
{
    Discard();
    ClearLeftByWrite();
    m_written = FileStamp{};
    m_keep = std::move(keep);
    m_error = 0;
    m_refusal.clear();
    m_own = false;
    m_confirmed = nullptr;
    m_asked = target;
    m_target = target;
    if (target.empty())
        return Failed(ENOENT);
    if (const int error = m_entry.Open(target))
        return Failed(error);
    // Before anything is written or cleaned up: never a file the program is using, nor a name
    // that a database beside would take for its journal.
    if (std::string reason = JournalNameReason(m_entry, target); !reason.empty())
        return Refuse(kInUse, std::move(reason));
    m_markOwned = replace == Replace::NewOwnedFile;
    if (m_markOwned || replace == Replace::OwnFileOnly || InOwnFolder(target, m_entry.Dir()))
    {
        if (std::string reason = ReasonThrough(m_entry, target); !reason.empty())
            return Refuse(kInUse, std::move(reason));
        return OpenOwn(target);
    }

    // Through a link to the file it names, so that the link stays a link: followed here, link
    // by link, and what it leads to is checked as the name itself is.
    if (const int error = m_entry.FollowLinks())
        return Failed(error);
    if (m_entry.Followed())
    {
        m_target = m_entry.Path();
        if (std::string reason = JournalNameReason(m_entry, target); !reason.empty())
            return Refuse(kInUse, std::move(reason));
    }
    struct stat st;
    const bool exists = m_entry.Status(st);
    if (exists && S_ISLNK(st.st_mode)) // a link put there since it was followed
        return Failed(kNameChanged);
    // Only a plain file is written: anything else is refused by what it is, before it is opened.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return Refuse(kNotPlainFile, NotPlainFileText(target, st.st_mode, true));
    // The file the user confirmed, and no other: what the name holds now must be what it held
    // when the question was answered.
    m_confirmed = ConfirmationOf(target);
    if (m_confirmed && (exists != m_confirmed->Existed() ||
                        (exists && KeyOf(st) != m_confirmed->Reached())))
        return Refuse(kNameChanged, NotConfirmedText(target));
    // A file the program keeps, found under another name of some file: replaced only when it is
    // the program's own kind; anything else (a closed database's second name) is kept beside.
    if (exists && m_keep && S_ISREG(st.st_mode) && st.st_nlink > 1 &&
        !MayGiveUpKept(m_entry.Name()))
        return Refuse(kNotOwnFile, KeptText(m_target));
    if (exists)
    {
        std::string reason;
        if (const int error = CheckHeld(m_entry, st, target, reason))
            return error == kInUse ? Refuse(kInUse, std::move(reason)) : Failed(error);
        if (S_ISDIR(st.st_mode))
            return Failed(EISDIR);
        // A file that may not be written is not replaced either (the rename would not ask).
        if (::faccessat(m_entry.Dir(), m_entry.Name().c_str(), W_OK, 0) != 0)
            return Failed(errno);
        // A file the program keeps replaces only its own kind.
        if (m_keep && !MayGiveUpKept(m_entry.Name()))
            return Refuse(kNotOwnFile, KeptText(m_target));
    }
    // A file with other names (hard links) is written in place.
    bool inPlace = exists && st.st_nlink > 1;

    int fd = -1;
    if (!inPlace)
    {
        // What writes of this target that were killed left beside it goes now, and what killed
        // writes of other files left in the same folder.
        RemoveLeftPartialsAt(m_entry.Dir(), std::string());
        fd = CreateBeside(m_entry.Dir(), m_entry.Name(), exists ? &st : nullptr, m_temporary);
        if (fd >= 0)
            KeepTemporaryKey(fd);
        if (fd < 0)
        {
            const int error = errno;
            // A file that may be written in a folder that takes no new file.
            if (exists && (error == EACCES || error == EPERM || error == EROFS))
                inPlace = true;
            else
                return Failed(error);
        }
        m_replaced = exists;
        m_replacedKey = exists ? KeyOf(st) : FileKey{};
    }
    if (inPlace)
    {
        fd = OpenInPlace(target);
        if (fd < 0)
            return false;
    }
    m_fd = fd;
    return AttachStream();
}

int OutputFile::OpenInPlace(const fs::path& shown)
{
    // Opened first, never created and never through a link; then the very file opened is
    // checked, and only then is what it held given up.
    int fd = ::openat(m_entry.Dir(), m_entry.Name().c_str(),
                      O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EISDIR))
        fd = ::openat(m_entry.Dir(), m_entry.Name().c_str(),
                      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        Failed(errno == ELOOP ? kNameChanged : errno);
        return -1;
    }
    struct stat st;
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    // Only a plain file is written (a named pipe put there since it was looked at included).
    if (error == 0 && !S_ISREG(st.st_mode))
    {
        ::close(fd);
        Refuse(kNotPlainFile, NotPlainFileText(shown, st.st_mode, true));
        return -1;
    }
    // The very file confirmed, and no other.
    if (error == 0 && m_confirmed &&
        (!m_confirmed->Existed() || KeyOf(st) != m_confirmed->Reached()))
    {
        ::close(fd);
        Refuse(kNameChanged, NotConfirmedText(shown));
        return -1;
    }
    // Writes wait as a plain open's would.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (error == 0)
        if (std::string reason = OpenFileInUseReason(fd, shown, m_entry.Path());
            !reason.empty())
        {
            ::close(fd);
            Refuse(kInUse, std::move(reason));
            return -1;
        }
    if (error == 0 && m_keep && !m_keep(fd))
    {
        ::close(fd);
        Refuse(kNotOwnFile, KeptText(m_target));
        return -1;
    }
    if (error == 0 && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error != 0)
    {
        ::close(fd);
        Failed(error);
        return -1;
    }
    return fd;
}

bool OutputFile::AttachStream()
{
    cookie_io_functions_t io{};
    io.write = &OutputFile::WriteCookie;
    m_stream = ::fopencookie(this, "w", io);
    if (!m_stream)
    {
        const int error = errno != 0 ? errno : ENOMEM;
        Discard();
        m_error = error;
        return false;
    }
    std::setvbuf(m_stream, nullptr, _IOFBF, 1 << 16);
    return true;
}

bool OutputFile::OpenOwn(const fs::path& target)
{
    struct stat st;
    const bool exists = m_entry.Status(st);
    if (!exists && errno != ENOENT)
        return Failed(errno);
    // Only a plain file of one name that the program wrote there is replaced; nothing is
    // written through a link.
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode))
        return Refuse(kNotPlainFile, NotPlainFileText(target, st.st_mode, true));
    if (exists && m_markOwned)
        return Refuse(EEXIST, NotOwnText(target));
    if (exists && !WrittenByProgramAt(m_entry.Dir(), m_entry.Name(), &st))
        return Refuse(kNotOwnFile, NotOwnText(target));
    if (exists)
    {
        std::string reason;
        if (const int error = CheckHeld(m_entry, st, target, reason))
            return error == kInUse ? Refuse(kInUse, std::move(reason)) : Failed(error);
    }
    m_replaced = exists;
    m_replacedKey = exists ? KeyOf(st) : FileKey{};
    RemoveLeftPartialsAt(m_entry.Dir(), std::string());
    const int fd = CreateBeside(m_entry.Dir(), m_entry.Name(), exists ? &st : nullptr,
                                m_temporary);
    if (fd < 0)
        return Failed(errno);
    KeepTemporaryKey(fd);
    m_own = true;
    m_fd = fd;
    return AttachStream();
}

bool OutputFile::Write(std::string_view bytes)
{
    if (!m_stream)
    {
        Fail(EBADF);
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size())
        Fail(EIO);
    return m_error == 0;
}

void OutputFile::CloseStream()
{
    if (m_stream)
    {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_fd >= 0)
    {
        if (::close(m_fd) != 0)
            Fail(errno);
        m_fd = -1;
    }
}

int OutputFile::Commit()
{
    if (!m_stream)
        return m_error != 0 ? m_error : EBADF;
    // The last buffer, then the close: either may be where a full disk shows.
    if (std::fflush(m_stream) != 0)
        Fail(errno);
    if (std::ferror(m_stream))
        Fail(EIO);
    // The new file stays held until it has the target's name: no other write of the target takes
    // it for one that a killed write left.
    const int hold = m_temporary.empty() ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    CloseStream();
    struct stat written;
    if (m_error == 0 && hold >= 0 && ::fstat(hold, &written) != 0)
        Fail(errno);
    if (m_error == 0 && !m_temporary.empty())
    {
        // A new owned file is marked before it has its name, beside it in the folder written.
        if (m_markOwned && !WriteOwnerMarkAt(m_entry, StampOfStat(written)))
            Fail(errno != 0 ? errno : EIO);
        if (m_error == 0)
        {
            // The name still holds what was checked at the open (or nothing): else nothing is
            // replaced.
            // A name the user gave may have been saved to by another window meanwhile: that
            // file gives way as the one checked would have; a file of the program's own only as
            // checked.
            // A file the program keeps: whatever came out of the name is judged again, the
            // file that was checked too (it may have been written in place meanwhile).
            AcceptReplaced accept = m_own ? AcceptReplaced() : MayGiveUp(m_entry, false);
            if (m_keep)
                accept = [this, general = std::move(accept)](int dir, const std::string& name,
                                                             const struct stat& st)
                { return general(dir, name, st) && MayGiveUpKept(name); };
            std::string left;
            const int error =
                m_replaced ? ReplaceCheckedAt(m_entry.Dir(), m_temporary, m_entry.Name(),
                                              m_keep ? FileKey{} : m_replacedKey, hold, accept,
                                              &left)
                           : PlaceNewAt(m_entry.Dir(), m_temporary, m_entry.Name(), hold, accept,
                                        &left);
            NoteLeft(m_entry, left);
            // The partial name is the held file's no more (its name went with the placing, or
            // another program gave it to a file of its own): it is not removed again.
            if (error == 0 || !left.empty())
                m_temporary.clear();
            if (error == 0)
            {
                m_written = StampOfStat(written);
                // The file written is the one confirmed from now on.
                if (const ConfirmedTarget* confirmed = ConfirmationOf(m_asked))
                    confirmed->Written(KeyOf(written));
            }
            else if (m_own && (error == EEXIST || error == kNameChanged))
            {
                m_refusal = NotOwnText(m_target);
                Fail(kNotOwnFile);
            }
            else if (m_keep && error == kNameChanged)
            {
                m_refusal = KeptText(m_target);
                Fail(kNotOwnFile);
            }
            else
                Fail(error == EEXIST ? kNameChanged : error);
        }
        if (m_error == 0 && m_own && !m_markOwned)
            Record(m_entry);
        if (m_error == 0 && m_markOwned)
            NoteMade(m_target, m_written);
        if (m_error != 0 && m_markOwned)
            RemoveMarkAt(m_entry.Dir(), m_entry.Name());
    }
    if (hold >= 0)
        ::close(hold);
    if (m_error != 0)
    {
        const int error = m_error;
        Discard();
        m_error = error;
        return error;
    }
    m_temporary.clear();
    m_own = m_markOwned = m_replaced = false;
    return 0;
}

void OutputFile::Discard()
{
    const int error = m_error;
    CloseStream();
    m_error = error;
    // Only the file made for the write goes: another file put under its name meanwhile stays.
    if (!m_temporary.empty() && m_entry.IsOpen())
        RemoveCheckedAt(m_entry.Dir(), m_temporary, m_temporaryKey);
    m_temporary.clear();
}

int WriteWholeFile(const fs::path& target, std::string_view bytes, Replace replace)
{
    OutputFile out(target, replace);
    if (!out.IsOpen())
        return out.Error();
    out.Write(bytes);
    return out.Commit();
}

bool ReadWholeFile(int fd, std::string& text, std::size_t limit)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > limit)
        return false;
    text.clear();
    char buffer[65536];
    for (off_t at = 0;;)
    {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
        if (text.size() > limit)
            return false;
    }
}

int WriteKeptFile(const fs::path& target, std::string_view bytes,
                  const std::function<bool(std::string_view text)>& isOwn)
{
    OutputFile out;
    out.OpenKept(target,
                 [&isOwn](int fd)
                 {
                     std::string text;
                     return ReadWholeFile(fd, text, 1 << 20) && isOwn(text);
                 });
    if (!out.IsOpen())
        return out.Error();
    out.Write(bytes);
    return out.Commit();
}

std::string FileNamePart(std::string_view text, std::string_view alsoEscaped, bool leadingDot)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' ||
            alsoEscaped.find(static_cast<char>(c)) != std::string_view::npos ||
            (leadingDot && i == 0 && c == '.'))
        {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
        else
            name += static_cast<char>(c);
    }
    return name;
}

std::string FileErrorMessage(int errorNumber, bool saving, const std::string& path)
{
    std::string text;
    switch (errorNumber)
    {
    case kInUse:
        // The writer's refusal of a file the program is using names that file.
        if (saving)
            if (std::string reason = FileInUseReason(path); !reason.empty())
                return reason;
        text = saving ? "Unable to write to %1, it is read-only or opened by someone else."
                      : "Unable to read from %1, it is opened by someone else.";
        break;
    case kNotPlainFile:
        return NotPlainFileText(path, saving);
    case kNotOwnFile:
        if (saving)
            return NotOwnText(path);
        text = "Failed to open document.";
        break;
    case kNameChanged:
        text = saving ? "Cannot write to\n%1\nThe name was given to another file (or a link) "
                        "while it was written; that file was left as it is and nothing was "
                        "written. Try again."
                      : "%1\nThe name was given to another file while it was read.";
        // A file another program put under a name the write used stays there: said where.
        if (saving && !LeftByWrite().empty())
            text += "\nA file that another program put under a name the write was using was "
                    "left there, as it is:\n" +
                    LeftByWrite();
        break;
    case ENOENT:
    case ENOTDIR:
        text = "%1\nCannot find this file.\nVerify that the correct path and file name are given.";
        break;
    case ENAMETOOLONG:
        text = "%1\nThe name of this file, or of a folder on its path, is longer than the system "
               "allows (255 bytes a name).\nChoose a shorter name.";
        break;
    case ELOOP:
        text = "%1\nThe path goes through too many links, or through a link that leads back to "
               "itself.";
        break;
    case EISDIR:
        text = "%1\nThis is a folder, not a file.";
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // no room for the file within the size a file may have
        text = "Destination disk drive is full.";
        break;
    case EACCES:
    case EPERM:
        text = saving ? "Unable to write to %1, it is read-only or opened by someone else."
                      : "Unable to read from %1, it is opened by someone else.";
        break;
    case EROFS:
        text = saving ? "Unable to write to %1, the disk it is on is read-only."
                      : "Unable to read from %1, it is opened by someone else.";
        break;
    case ETXTBSY:
        text = saving ? "Unable to write to %1, it is a program that is running."
                      : "Unable to read from %1, it is opened by someone else.";
        break;
    case EMFILE:
    case ENFILE:
        text = saving ? "Unable to write to %1: too many files are open.\nClose some windows and "
                        "try again."
                      : "Unable to read from %1: too many files are open.\nClose some windows "
                        "and try again.";
        break;
    case ENOMEM:
        text = saving ? "Unable to write to %1: there is not enough memory."
                      : "Unable to read from %1: there is not enough memory.";
        break;
    case EXDEV:
    case EMLINK:
    case ENOTEMPTY:
        text = saving ? "Unable to write to %1: the file system refused to give the new file its "
                        "name (" + std::string(std::strerror(errorNumber)) + ")."
                      : "Failed to open document.";
        break;
    case ENODEV:
    case ENXIO:
        text = saving ? "Unable to write to %1: there is no device to write it to."
                      : "Unable to read from %1: there is no device to read it from.";
        break;
    case EINVAL:
        text = saving ? "Unable to write to %1: the file system does not take this name or this "
                        "kind of write."
                      : "Encountered an unexpected error while reading %1.";
        break;
    case EOPNOTSUPP:
        text = saving ? "Unable to write to %1: the file system does not support the write."
                      : "Encountered an unexpected error while reading %1.";
        break;
    case EAGAIN:
    case ENOLCK:
    case EDEADLK:
        text = saving ? "Unable to write to %1: the file is locked by another program."
                      : "Unable to read from %1: the file is locked by another program.";
        break;
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        text = saving ? "Unable to write to %1: its network folder cannot be reached."
                      : "Unable to read from %1: its network folder cannot be reached.";
        break;
    case EOVERFLOW:
        text = saving ? "Encountered an unexpected error while writing %1."
                      : "Unable to read from %1: the file is too large.";
        break;
    case EIO:
    case ESPIPE:
    case EBADF:
    case EINTR:
    case EPIPE:
        text = saving ? "Encountered an unexpected error while writing %1."
                      : "Encountered an unexpected error while reading %1.";
        break;
    case 0:
        text = saving ? "Failed to save document." : "Failed to open document.";
        break;
    default:
        // Any other cause: the system's own words for it.
        text = (saving ? "Unable to write to %1: " : "Unable to read from %1: ") +
               std::string(std::strerror(errorNumber)) + ".";
        break;
    }
    const std::string::size_type at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

std::string WriteFailureText(const std::string& text, int errorNumber, const std::string& path)
{
    return text + "\n" + FileErrorMessage(errorNumber, true, path);
}

} // namespace platform
