#include "platform/OutputFile.h"
#include "platform/FieldText.h"
#include "platform/FilesInUse.h"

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

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file beside the target, named as partial, that no other writer has and that this writer
// holds: created with the target's permissions when it exists (else the usual ones, less the
// umask).
int CreateBeside(const fs::path& target, const struct stat* existing, fs::path& created)
{
    const int fd = CreatePartialFile(target, created);
    if (fd >= 0 && existing)
        (void)::fchmod(fd, existing->st_mode & 07777);
    return fd;
}

// The marks of the program's own files: a write's partial file is
// ".<target's name>.corvath-partial-<process id>-<n>", a window's owner mark
// ".<file's name>.corvath-owner-<process id>". A person names no file so; and a clean-up takes
// only the whole form, nothing before the leading dot and nothing after the numbers.
constexpr std::string_view kPartialMark = ".corvath-partial-";
constexpr std::string_view kOwnerMark = ".corvath-owner-";
// The journals a database engine keeps beside a file it writes (a compacted copy, a backup).
constexpr std::string_view kJournals[] = {"-journal", "-wal", "-shm"};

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

// What the name of a partial file tells: the name of the file it was to become, the writer's
// process, and the journal suffix when the name is that of an engine's journal beside it.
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

bool ProcessRuns(long pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Removes a plain file that no descriptor holds; true when it was removed.
bool RemoveUnheld(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened
    {
    }, named{};
    bool removed = false;
    // Held by this descriptor while it is removed, so that no writer takes it up meanwhile.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(file.c_str(), &named) == 0 &&
        SameFile(opened, named))
        removed = ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Puts a new file holding `text` in the place of `path`: it is written whole under a partial
// name and then takes the name, so whatever had the name before (a link, another name of some
// file) only loses it; nothing is written through it. 0, or the error number.
int PutNewFile(const fs::path& path, std::string_view text)
{
    fs::path partial;
    const int fd = CreatePartialFile(path, partial);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    int error = WriteAll(fd, text);
    if (error == 0 && ::rename(partial.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(partial.c_str());
    ::close(fd);
    return error;
}

} // namespace

fs::path PartialFileName(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + std::string(kPartialMark) +
                             std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1) % 1000000000u);
    const fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(name) : folder / name;
}

bool IsPartialFileName(const std::string& name)
{
    PartialParts parts;
    return ParsePartial(name, parts) && parts.journal.empty();
}

int CreatePartialFile(const fs::path& target, fs::path& created)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path candidate = PartialFileName(target);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // Held, and still under its name: a removal of abandoned files that came between the
        // creation and the lock has taken it away.
        struct stat opened
        {
        }, named{};
        if (!HoldPartialFile(fd) || ::fstat(fd, &opened) != 0 ||
            ::stat(candidate.c_str(), &named) != 0 || !SameFile(opened, named))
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

bool HoldPartialFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A file system without such locks holds nothing: nothing there is taken for abandoned.
    return errno != EWOULDBLOCK;
}

namespace
{

// Removes from `folder` the partial files (and the engine's journals beside them) whose process
// no longer runs and that no write holds. `target` set: only those of that file; empty: those of
// any file.
int RemoveLeftPartials(const fs::path& folder, const std::string& target)
{
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return 0;
    std::vector<fs::path> abandoned;
    std::vector<std::pair<fs::path, fs::path>> journals; // a journal and its partial file
    for (const fs::directory_entry& entry : it)
    {
        const std::string name = entry.path().filename().string();
        PartialParts parts;
        if (!ParsePartial(name, parts))
            continue;
        // A running process's write is never taken for a left-over, whatever file it names.
        if (ProcessRuns(parts.pid) || (!target.empty() && parts.target != target))
            continue;
        if (parts.journal.empty())
            abandoned.push_back(entry.path());
        else
        {
            const std::string file = entry.path().string();
            journals.emplace_back(entry.path(), file.substr(0, file.size() - parts.journal.size()));
        }
    }
    int removed = 0;
    for (const fs::path& file : abandoned)
        if (RemoveUnheld(file))
            ++removed;
    // A journal goes once its partial file is gone: then it belongs to no running write.
    for (const auto& [journal, partial] : journals)
    {
        std::error_code missing;
        if (!fs::exists(fs::symlink_status(partial, missing)) && RemoveUnheld(journal))
            ++removed;
    }
    return removed;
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

} // namespace

FileStamp StampOf(const fs::path& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return StampOfStat(st);
}

bool RemoveIfUnchanged(const fs::path& path, const FileStamp& stamp)
{
    if (!stamp.exists || !(StampOf(path) == stamp))
        return false;
    return ::unlink(path.c_str()) == 0;
}

namespace
{

fs::path OwnerMark(const fs::path& file, long pid)
{
    return file.parent_path() /
           ("." + file.filename().string() + std::string(kOwnerMark) + std::to_string(pid));
}

// The text of an owner mark: the program's stamp of the file, one line.
std::string OwnerStamp(const FileStamp& stamp)
{
    return "corvath owner stamp " + std::to_string(stamp.device) + " " +
           std::to_string(stamp.inode) + " " + std::to_string(stamp.size) + " " +
           std::to_string(stamp.changedSeconds) + " " + std::to_string(stamp.changedNanoseconds) +
           "\n";
}

// Reads the stamp an owner mark holds: only a plain file whose whole text is the program's
// stamp is one.
bool ReadOwnerStamp(const fs::path& mark, FileStamp& stamp)
{
    const int fd = ::open(mark.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[256];
    struct stat st
    {
    };
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 256)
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
    return true;
}

} // namespace

namespace
{

bool WriteOwnerMark(const fs::path& file, const FileStamp& stamp)
{
    if (const int error = PutNewFile(OwnerMark(file, ::getpid()), OwnerStamp(stamp)))
    {
        errno = error;
        return false;
    }
    return true;
}

} // namespace

FileStamp MarkOwned(const fs::path& file)
{
    const FileStamp stamp = StampOf(file);
    if (stamp.exists)
        WriteOwnerMark(file, stamp);
    return stamp;
}

void UnmarkOwned(const fs::path& file)
{
    ::unlink(OwnerMark(file, ::getpid()).c_str());
}

bool ReleaseOwned(const fs::path& file, const FileStamp& stamp)
{
    const bool removed = RemoveIfUnchanged(file, stamp);
    UnmarkOwned(file);
    return removed;
}

int RemoveFilesOfEndedOwners(const fs::path& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return 0;
    std::vector<std::pair<fs::path, fs::path>> ended; // a mark and its file
    for (const fs::directory_entry& entry : it)
    {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.rfind(kOwnerMark);
        long pid = 0;
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2 ||
            !Number(std::string_view(name).substr(at + kOwnerMark.size()), pid) || pid <= 0 ||
            ProcessRuns(pid))
            continue;
        ended.emplace_back(entry.path(), entry.path().parent_path() / name.substr(1, at - 1));
    }
    int removed = 0;
    for (const auto& [mark, file] : ended)
    {
        // A mark is the program's only when its text is the program's stamp: anything else of
        // that name is the user's, and so is the file it would name.
        FileStamp stamp;
        if (!ReadOwnerStamp(mark, stamp))
            continue;
        if (RemoveIfUnchanged(file, stamp))
            ++removed;
        ::unlink(mark.c_str());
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

std::mutex& OwnFoldersGuard()
{
    static std::mutex guard;
    return guard;
}

std::multiset<fs::path>& OwnFolders()
{
    static std::multiset<fs::path> folders;
    return folders;
}

bool InOwnFolder(const fs::path& target)
{
    const fs::path folder = RealFolder(target.parent_path());
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    return OwnFolders().count(folder) != 0;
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

// The identity of a plain file of one name at path (no link followed); false for anything else.
bool IdentityOf(const fs::path& path, FileIdentity& id)
{
    struct statx sx
    {
    };
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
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
std::map<std::string, FileIdentity> ReadRecord(const fs::path& folder)
{
    std::map<std::string, FileIdentity> record;
    const int fd = ::open((folder / kRecordName).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return record;
    struct stat st
    {
    };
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

// Notes in the folder's record that the program made the file now at `path` (gone: its entry
// goes). The record is rewritten whole under a lock on the folder.
void Record(const fs::path& path)
{
    const std::string name = path.filename().string();
    if (name.empty() || name.find('\n') != std::string::npos)
        return;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    (void)::flock(dir, LOCK_EX);
    std::map<std::string, FileIdentity> record = ReadRecord(folder);
    FileIdentity made;
    if (IdentityOf(path, made))
        record[name] = made;
    else
        record.erase(name);
    std::string text;
    for (const auto& [file, id] : record)
    {
        // Entries of files that went or were put in another's place are of no use any more.
        FileIdentity now;
        if (!IdentityOf(folder / file, now) || !(now == id))
            continue;
        text += std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
                std::to_string(id.bornSeconds) + " " + std::to_string(id.bornNanoseconds) + " " +
                file + "\n";
    }
    PutNewFile(folder / kRecordName, text);
    ::close(dir); // and the lock with it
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
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    OwnFolders().insert(m_folder);
}

OwnFolder::~OwnFolder()
{
    std::lock_guard<std::mutex> lock(OwnFoldersGuard());
    auto& folders = OwnFolders();
    if (const auto it = folders.find(m_folder); it != folders.end())
        folders.erase(it);
}

bool WrittenByProgram(const fs::path& path)
{
    FileIdentity id;
    if (!IdentityOf(path, id))
        return false;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const auto record = ReadRecord(folder);
    const auto entry = record.find(path.filename().string());
    return entry != record.end() && entry->second == id;
}

int RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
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
    if (!FileInUseReason(path).empty())
    {
        errno = kInUse;
        return -1;
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int WriteOwnedFile(const fs::path& target, std::string_view bytes, const FileStamp* reserved)
{
    if (!reserved)
        return WriteWholeFile(target, bytes, Replace::NewOwnedFile);
    if (!FileInUseReason(target).empty())
        return kInUse;
    fs::path partial;
    const int fd = CreatePartialFile(target, partial);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    struct stat written
    {
    };
    if (error == 0 && ::fstat(fd, &written) != 0)
        error = errno;
    // The mark first: from the moment the file has its name, a later clean-up can prove it ours.
    if (error == 0 && !WriteOwnerMark(target, StampOfStat(written)))
        error = errno != 0 ? errno : EIO;
    if (error == 0)
    {
        // Only the empty file this process reserved under the name is replaced.
        struct stat there
        {
        };
        if (::lstat(target.c_str(), &there) != 0 || !S_ISREG(there.st_mode) ||
            there.st_dev != reserved->device || there.st_ino != reserved->inode)
            error = kNotOwnFile;
        else if (::rename(partial.c_str(), target.c_str()) != 0)
            error = errno;
        // The mark goes back to what it said of the reservation.
        if (error != 0)
            WriteOwnerMark(target, *reserved);
    }
    if (error != 0)
        ::unlink(partial.c_str());
    ::close(fd);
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

bool OutputFile::Open(const fs::path& target, Replace replace)
{
    Discard();
    m_error = 0;
    m_refusal.clear();
    m_own = false;
    m_target = target;
    if (target.empty())
    {
        m_error = ENOENT;
        return false;
    }
    // Before anything is written or cleaned up: never a file the program is using.
    if (std::string reason = FileInUseReason(target); !reason.empty())
        return Refuse(kInUse, std::move(reason));
    m_markOwned = replace == Replace::NewOwnedFile;
    if (m_markOwned || replace == Replace::OwnFileOnly || InOwnFolder(target))
        return OpenOwn(target);

    bool inPlace = false;
    bool dangling = false;
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    {
        // Through the link to the file it names, so that the link stays a link.
        if (char* real = ::realpath(target.c_str(), nullptr))
        {
            m_target = real;
            std::free(real);
        }
        else
            inPlace = dangling = true; // a link to nothing: the open makes what it names
    }
    const bool exists = ::stat(m_target.c_str(), &st) == 0;
    // A file that may not be written is not replaced either (the rename would not ask).
    if (exists && !S_ISDIR(st.st_mode) && ::access(m_target.c_str(), W_OK) != 0)
    {
        m_error = errno;
        return false;
    }
    if (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1))
        inPlace = true;

    int fd = -1;
    if (!inPlace)
    {
        // What writes of this target that were killed left beside it goes now, and what killed
        // writes of other files left in the same folder.
        RemoveAbandonedPartials(m_target);
        RemoveAbandonedWrites(m_target.parent_path());
        fd = CreateBeside(m_target, exists ? &st : nullptr, m_temporary);
        if (fd < 0)
        {
            const int error = errno;
            // A file that may be written in a folder that takes no new file.
            if (exists && (error == EACCES || error == EPERM || error == EROFS))
                inPlace = true;
            else
            {
                m_error = error;
                return false;
            }
        }
    }
    if (inPlace)
    {
        fd = ::open(m_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            m_error = errno;
            return false;
        }
        m_createdTarget = !exists && !dangling;
    }
    m_fd = fd;

    return AttachStream();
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
    struct stat st
    {
    };
    m_ownExists = ::lstat(target.c_str(), &st) == 0;
    if (!m_ownExists && errno != ENOENT)
    {
        m_error = errno;
        return false;
    }
    // Only a plain file of one name that the program wrote there is replaced; nothing is
    // written through a link.
    if (m_ownExists && m_markOwned)
        return Refuse(EEXIST, NotOwnText(target));
    if (m_ownExists && !WrittenByProgram(target))
        return Refuse(kNotOwnFile, NotOwnText(target));
    m_ownDevice = m_ownExists ? st.st_dev : 0;
    m_ownInode = m_ownExists ? st.st_ino : 0;
    RemoveAbandonedPartials(target);
    RemoveAbandonedWrites(target.parent_path());
    const int fd = CreateBeside(target, m_ownExists ? &st : nullptr, m_temporary);
    if (fd < 0)
    {
        m_error = errno;
        return false;
    }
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
    if (m_error == 0 && m_own)
    {
        // The name still holds what was checked at the open: the program's file, or nothing.
        struct stat there
        {
        };
        // A new owned file is marked before it has its name.
        struct stat written
        {
        };
        if (m_markOwned && (hold < 0 || ::fstat(hold, &written) != 0 ||
                            !WriteOwnerMark(m_target, StampOfStat(written))))
            Fail(errno != 0 ? errno : EIO);
        if (m_error == 0 && !m_ownExists)
        {
            if (const int error = RenameNoReplace(m_temporary, m_target))
            {
                if (error == EEXIST)
                    m_refusal = NotOwnText(m_target);
                Fail(error);
            }
        }
        else if (m_error == 0 &&
                 (::lstat(m_target.c_str(), &there) != 0 || !S_ISREG(there.st_mode) ||
                  there.st_dev != m_ownDevice || there.st_ino != m_ownInode))
        {
            m_refusal = NotOwnText(m_target);
            Fail(kNotOwnFile);
        }
        else if (m_error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            Fail(errno);
        if (m_error == 0 && !m_markOwned)
            Record(m_target);
        if (m_error != 0 && m_markOwned)
            UnmarkOwned(m_target);
    }
    else if (m_error == 0 && !m_temporary.empty() &&
             ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail(errno);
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
    m_createdTarget = false;
    m_own = m_markOwned = false;
    return 0;
}

void OutputFile::Discard()
{
    const int error = m_error;
    CloseStream();
    m_error = error;
    if (!m_temporary.empty())
    {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    if (m_createdTarget)
    {
        ::unlink(m_target.c_str());
        m_createdTarget = false;
    }
}

int WriteWholeFile(const fs::path& target, std::string_view bytes, Replace replace)
{
    OutputFile out(target, replace);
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
    case kNotOwnFile:
        if (saving)
            return NotOwnText(path);
        text = "Failed to open document.";
        break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        text = "%1\nCannot find this file.\nVerify that the correct path and file name are given.";
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // no room for the file within the size a file may have
        text = "Destination disk drive is full.";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        text = saving ? "Unable to write to %1, it is read-only or opened by someone else."
                      : "Unable to read from %1, it is opened by someone else.";
        break;
    case EIO:
    case EISDIR:
    case EINVAL:
    case ESPIPE:
    case EDEADLK:
        text = saving ? "Encountered an unexpected error while writing %1."
                      : "Encountered an unexpected error while reading %1.";
        break;
    default:
        text = saving ? "Failed to save document." : "Failed to open document.";
        break;
    }
    const std::string::size_type at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

std::string WriteFailureText(const std::string& text, int errorNumber, const std::string& path)
{
    std::string cause = FileErrorMessage(errorNumber, true, path);
    if (cause == "Failed to save document.")
        cause = std::strerror(errorNumber);
    return text + "\n" + cause;
}

} // namespace platform
