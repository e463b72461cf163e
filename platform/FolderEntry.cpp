#include "platform/FolderEntry.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <sys/random.h>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace platform
{

namespace fs = std::filesystem;

namespace
{

// Opens a folder to work in: for reading where that is allowed (so that it can be listed and
// locked), else as a place only.
int OpenFolder(int at, const char* path, bool& readable)
{
    int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    readable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

bool NamesNoEntry(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

struct HeldFolder
{
    std::string path;
    int fd;
    const void* owner;
};

std::mutex& HeldGuard()
{
    static std::mutex guard;
    return guard;
}

std::vector<HeldFolder>& Held()
{
    static std::vector<HeldFolder> held;
    return held;
}

std::atomic<bool> g_holding{false};

std::string HeldKeyOf(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    std::string key = absolute.lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// A descriptor of its own of the held folder named `folder`, or -1.
int HeldFolderOf(const fs::path& folder)
{
    if (!g_holding)
        return -1;
    const std::string key = HeldKeyOf(folder);
    std::lock_guard<std::mutex> lock(HeldGuard());
    for (auto it = Held().rbegin(); it != Held().rend(); ++it)
        if (it->path == key)
            return ::fcntl(it->fd, F_DUPFD_CLOEXEC, 0);
    return -1;
}

} // namespace

void HoldFolderPath(const fs::path& path, int fd, const void* owner)
{
    std::lock_guard<std::mutex> lock(HeldGuard());
    Held().push_back({HeldKeyOf(path), fd, owner});
    g_holding = true;
}

void ReleaseFolderPaths(const void* owner)
{
    std::lock_guard<std::mutex> lock(HeldGuard());
    std::erase_if(Held(), [owner](const HeldFolder& h) { return h.owner == owner; });
    g_holding = !Held().empty();
}

FolderEntry::~FolderEntry()
{
    Close();
}

FolderEntry::FolderEntry(FolderEntry&& other) noexcept
    : m_dir(other.m_dir), m_readable(other.m_readable), m_followed(other.m_followed),
      m_name(std::move(other.m_name)), m_path(std::move(other.m_path))
{
    other.m_dir = -1;
}

FolderEntry& FolderEntry::operator=(FolderEntry&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_dir = other.m_dir;
        m_readable = other.m_readable;
        m_followed = other.m_followed;
        m_name = std::move(other.m_name);
        m_path = std::move(other.m_path);
        other.m_dir = -1;
    }
    return *this;
}

void FolderEntry::Close()
{
    if (m_dir >= 0)
        ::close(m_dir);
    m_dir = -1;
}

int FolderEntry::Open(const fs::path& path)
{
    Close();
    m_followed = false;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    m_name = path.filename().string();
    if (NamesNoEntry(m_name))
        return EISDIR;
    if (m_name.size() > kNameMax)
        return ENAMETOOLONG;
    m_path = absolute.lexically_normal();
    const fs::path folder = absolute.parent_path();
    // A folder the program holds while it fills it is reached as held, never by its path again.
    m_dir = HeldFolderOf(folder);
    if (m_dir >= 0)
    {
        m_readable = true;
        return 0;
    }
    m_dir = OpenFolder(AT_FDCWD, folder.empty() ? "." : folder.c_str(), m_readable);
    return m_dir >= 0 ? 0 : errno;
}

int FolderEntry::OpenBeside(const FolderEntry& other, const std::string& name)
{
    Close();
    m_followed = false;
    if (NamesNoEntry(name) || name.find('/') != std::string::npos)
        return EISDIR;
    if (name.size() > kNameMax)
        return ENAMETOOLONG;
    m_dir = ::fcntl(other.m_dir, F_DUPFD_CLOEXEC, 0);
    if (m_dir < 0)
        return errno;
    m_readable = other.m_readable;
    m_name = name;
    m_path = other.m_path.parent_path() / name;
    return 0;
}

int FolderEntry::FollowLinks()
{
    for (int hops = 0; hops <= 40; ++hops)
    {
        struct stat st;
        if (::fstatat(m_dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t got = ::readlinkat(m_dir, m_name.c_str(), text.data(), text.size());
        if (got < 0)
        {
            if (errno == EINVAL) // no longer a link: look again
                continue;
            return errno;
        }
        if (static_cast<std::size_t>(got) >= text.size()) // grew meanwhile: look again
            continue;
        const fs::path to(std::string(text.data(), static_cast<std::size_t>(got)));
        const std::string name = to.filename().string();
        if (NamesNoEntry(name))
            return EISDIR;
        if (name.size() > kNameMax)
            return ENAMETOOLONG;
        const fs::path folder = to.parent_path();
        int dir = -1;
        bool readable = m_readable;
        if (to.is_absolute())
            dir = OpenFolder(AT_FDCWD, folder.c_str(), readable);
        else if (folder.empty())
            dir = ::fcntl(m_dir, F_DUPFD_CLOEXEC, 0);
        else
            dir = OpenFolder(m_dir, folder.c_str(), readable);
        if (dir < 0)
            return errno;
        Close();
        m_dir = dir;
        m_readable = readable;
        m_name = name;
        m_path = (to.is_absolute() ? to : m_path.parent_path() / to).lexically_normal();
        m_followed = true;
    }
    return ELOOP;
}

bool FolderEntry::Status(struct stat& st) const
{
    return m_dir >= 0 && ::fstatat(m_dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

fs::path FolderEntry::Pinned() const
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    if (!proc || m_dir < 0)
        return m_path;
    return fs::path("/proc/self/fd") / std::to_string(m_dir) / m_name;
}

std::string FolderEntry::Unpinned(std::string text) const
{
    const std::string pinned = Pinned().parent_path().string() + "/";
    const std::string shown = m_path.parent_path().string() + "/";
    if (pinned == shown)
        return text;
    for (std::size_t at = 0; (at = text.find(pinned, at)) != std::string::npos;
         at += shown.size())
        text.replace(at, pinned.size(), shown);
    return text;
}

std::string ShortNamePart(std::string_view name, std::size_t room)
{
    const std::size_t limit = room < kNameMax ? kNameMax - room : 0;
    if (name.size() <= limit)
        return std::string(name);
    // FNV-1a over the whole name.
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ULL;
    char digits[18];
    std::snprintf(digits, sizeof digits, "~%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep = limit > 17 ? limit - 17 : 0;
    // Whole characters only: no UTF-8 sequence is cut.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(name.substr(0, keep)) + digits;
}

bool IsShortenedPart(std::string_view part, std::size_t room)
{
    const std::size_t limit = room < kNameMax ? kNameMax - room : 0;
    if (part.size() < 17 || part.size() > limit || part.size() + 3 < limit)
        return false;
    const std::string_view tail = part.substr(part.size() - 17);
    if (tail[0] != '~')
        return false;
    for (char c : tail.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool ParseAsideName(std::string_view name, long& pid, std::uint64_t& inode)
{
    constexpr std::string_view mark = ".corvath-aside-";
    const std::size_t at = name.rfind(mark);
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2)
        return false;
    // "<pid>-<count>-<16 hex>-<16 hex>", numbers without leading zeros.
    std::string_view rest = name.substr(at + mark.size());
    const auto number = [&rest](long& value)
    {
        const std::size_t dash = rest.find('-');
        const std::string_view digits = rest.substr(0, dash);
        if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos ||
            dash == std::string_view::npos)
            return false;
        value = 0;
        for (char c : digits)
            value = value * 10 + (c - '0');
        rest.remove_prefix(dash + 1);
        return true;
    };
    long count = 0;
    if (!number(pid) || pid <= 0 || !number(count) || rest.size() != 33 || rest[16] != '-')
        return false;
    const std::string_view random = rest.substr(0, 16), file = rest.substr(17);
    for (std::string_view hex : {random, file})
        if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return false;
    inode = 0;
    for (char c : file)
        inode = inode * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return inode != 0;
}

int RenameNoReplaceAt(int dir, const std::string& from, const std::string& to)
{
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0)
        return errno;
    ::unlinkat(dir, from.c_str(), 0);
    return 0;
}

// ---- the hook of the steps of a write ----

namespace
{

std::mutex& HookGuard()
{
    static std::mutex guard;
    return guard;
}

WriteStepHook& Hook()
{
    static WriteStepHook hook;
    return hook;
}

std::atomic<bool> g_hooked{false};

thread_local std::string t_left;

} // namespace

WriteStepHook SetWriteStepHook(WriteStepHook hook)
{
    std::lock_guard<std::mutex> lock(HookGuard());
    WriteStepHook before = std::move(Hook());
    Hook() = std::move(hook);
    g_hooked = static_cast<bool>(Hook());
    return before;
}

void AtWriteStep(WriteStep step, int dir, const std::string& from, const std::string& to)
{
    if (!g_hooked)
        return;
    WriteStepHook hook;
    {
        std::lock_guard<std::mutex> lock(HookGuard());
        hook = Hook();
    }
    if (hook)
        hook(step, dir, from, to);
}

const std::string& LeftByWrite()
{
    return t_left;
}

void ClearLeftByWrite()
{
    t_left.clear();
}

void NoteLeftByWrite(const std::string& path)
{
    if (!path.empty())
        t_left = path;
}

namespace
{

constexpr std::string_view kAsideMark = ".corvath-aside-";
// What an aside name adds to the name it is for: the dot, the mark, a process id and a count of
// up to nine digits, the two sixteen-digit numbers and the longest journal suffix.
constexpr std::size_t kAsideRoom = 1 + kAsideMark.size() + 9 + 1 + 9 + 1 + 16 + 1 + 16 + 8;

bool StatusAt(int dir, const std::string& name, struct stat& st)
{
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameKey(int dir, const std::string& name, const FileKey& key, struct stat* st = nullptr)
{
    struct stat here;
    if (!StatusAt(dir, name, here))
        return false;
    if (st)
        *st = here;
    return KeyOf(here) == key;
}

bool HeldKey(int held, FileKey& key)
{
    struct stat st;
    if (held < 0 || ::fstat(held, &st) != 0)
        return false;
    key = KeyOf(st);
    return true;
}

// A name beside `name` for a file on its way out (the file `inode` of the folder): of this
// process's, and one that no other program can know beforehand (so none can put anything under
// it). It names the file it is for, so that what a kill left under it can be proved the
// program's (RemoveAbandonedWrites): the very file it set aside, of a process that has ended.
std::string AsideName(const std::string& name, std::uint64_t inode)
{
    static std::atomic<unsigned> counter{0};
    unsigned long long random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = static_cast<unsigned long long>(::clock()) * 6364136223846793005ULL +
                 counter.load();
    char digits[34];
    std::snprintf(digits, sizeof digits, "%016llx-%016llx", random,
                  static_cast<unsigned long long>(inode));
    return "." + ShortNamePart(name, kAsideRoom) + std::string(kAsideMark) +
           std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1) % 1000000000u) +
           "-" + digits;
}

constexpr int kRounds = 4;

// RemoveCheckedAt; `links`: a link that is the file expected goes too.
bool RemoveAt(int dir, const std::string& name, const FileKey& expected, const struct stat* stamp,
              std::string* left, bool links);

// A file of another program's found under a name of the program's own making (a partial file's,
// which a clean-up removes once the process that made it has ended; a name set aside): it takes
// a name of its own beside `about`, in plain sight, that no clean-up takes, and the name it is
// under is returned. A second name of a file (one with others) is moved the same way: under a
// hidden name of the program's it would be taken for a left-over once its other names went.
std::string KeepFound(int dir, const std::string& name, const std::string& about)
{
    struct stat st;
    if (!StatusAt(dir, name, st) || S_ISDIR(st.st_mode))
        return name;
    static std::atomic<unsigned> counter{0};
    // In plain sight: a name that begins with a dot is hidden from the user's listings.
    std::string_view shown = about;
    while (!shown.empty() && shown.front() == '.')
        shown.remove_prefix(1);
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const std::string kept = ShortNamePart(shown, 40) + ".corvath-kept-" +
                                 std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1) % 1000000000u);
        const int error = RenameNoReplaceAt(dir, name, kept);
        if (error == 0)
            return kept;
        if (error != EEXIST)
            break;
    }
    return name;
}

// After a step of a write was undone: the partial name `from` should hold the held file `mine`
// (which goes now) or nothing. When it holds the file `expected`, which had the name `to`, that
// file came out of its name through the write and takes it back (what took the name meanwhile
// comes out in turn and is judged the same way). Anything else was put under `from` by another
// program: it is neither placed nor removed (KeepFound), and `left` receives the name it is under.
void Settle(int dir, const std::string& from, const std::string& to, const FileKey& mine,
            const FileKey& expected, std::string* left)
{
    for (int round = 0; round < kRounds; ++round)
    {
        struct stat st;
        if (!StatusAt(dir, from, st))
            return;
        if (KeyOf(st) == mine)
        {
            if (RemoveCheckedAt(dir, from, mine, nullptr, left) || !StatusAt(dir, from, st))
                return;
            continue;
        }
        if (expected.inode == 0 || !(KeyOf(st) == expected))
            break;
        if (RenameNoReplaceAt(dir, from, to) == 0)
            continue;
        if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_EXCHANGE) != 0)
            break;
    }
    struct stat st;
    if (StatusAt(dir, from, st) && !(KeyOf(st) == mine))
    {
        const std::string kept = KeepFound(dir, from, to);
        if (left)
            *left = kept;
    }
}

// A name no other program can know, beside `to`, that holds the held file (by its descriptor).
// Empty when none can be made (the held file has no name left, or the system cannot do it).
std::string HeldBeside(int held, int dir, const std::string& to)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        FileKey key;
        const std::string name = AsideName(to, HeldKey(held, key) ? key.inode : 0);
        const int error = LinkHeldAt(held, dir, name);
        if (error == 0)
            return name;
        if (error != EEXIST)
            break;
    }
    return {};
}

int ReplaceChecked(int dir, const std::string& from, const std::string& to,
                   const FileKey& expected, int held, const AcceptReplaced& accept,
                   std::string* left, int depth);

int PlaceNew(int dir, const std::string& from, const std::string& to, int held,
             const AcceptReplaced& accept, std::string* left, int depth)
{
    FileKey mine;
    if (!HeldKey(held, mine))
        return errno != 0 ? errno : EBADF;
    // The partial's name must still lead to the held file: one given to another file meanwhile
    // moves nothing (what another program put there stays).
    if (!SameKey(dir, from, mine))
    {
        Settle(dir, from, to, mine, {}, left);
        return ECANCELED;
    }
    AtWriteStep(WriteStep::Place, dir, from, to);
    // The new name takes the held file by its descriptor, only while it is free.
    int placed = LinkHeldAt(held, dir, to);
    if (placed == ENOTSUP)
    {
        // A system that cannot name a file by its descriptor: the partial file is renamed, and
        // what took the name is checked.
        placed = RenameNoReplaceAt(dir, from, to);
        if (placed == 0)
        {
            AtWriteStep(WriteStep::Placed, dir, from, to);
            if (SameKey(dir, to, mine))
                return 0;
            // The partial's name had been given to another file, which took the name: it goes
            // back to where it came from, while that name is free.
            if (RenameNoReplaceAt(dir, to, from) != 0)
            {
                if (left)
                    *left = to;
                return ECANCELED;
            }
            Settle(dir, from, to, mine, {}, left);
            return ECANCELED;
        }
    }
    if (placed == ECANCELED)
    {
        Settle(dir, from, to, mine, {}, left);
        return ECANCELED;
    }
    if (placed == 0)
    {
        AtWriteStep(WriteStep::Placed, dir, from, to);
        // The partial's name goes, while it is the held file's.
        Settle(dir, from, to, mine, {}, left);
        return 0;
    }
    if (placed != EEXIST)
        return placed;
    // Taken meanwhile: what is there now is judged as a file that came out of the name would be.
    struct stat now;
    if (!accept)
        return EEXIST;
    if (!StatusAt(dir, to, now) || !accept(dir, to, now) || depth > kRounds)
        return ECANCELED;
    return ReplaceChecked(dir, from, to, KeyOf(now), held, {}, left, depth + 1);
}

int ReplaceChecked(int dir, const std::string& from, const std::string& to,
                   const FileKey& expected, int held, const AcceptReplaced& accept,
                   std::string* left, int depth)
{
    FileKey mine;
    if (!HeldKey(held, mine))
        return errno != 0 ? errno : EBADF;
    if (!SameKey(dir, from, mine))
    {
        Settle(dir, from, to, mine, expected, left);
        return ECANCELED;
    }
    AtWriteStep(WriteStep::Place, dir, from, to);
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_EXCHANGE) != 0)
    {
        const int error = errno;
        if (error == ENOENT) // the name went meanwhile (or the partial's)
            return depth > kRounds ? ECANCELED : PlaceNew(dir, from, to, held, accept, left, depth + 1);
        if (error != EINVAL && error != ENOSYS)
            return error;
        // A file system that cannot exchange: the held file takes a name no other program knows
        // (by its descriptor where it can), the name is looked at once more, and that name
        // replaces it.
        std::string source = HeldBeside(held, dir, to);
        const bool beside = !source.empty();
        if (!beside)
            source = from;
        struct stat now;
        if (!StatusAt(dir, to, now))
        {
            if (beside)
                RemoveCheckedAt(dir, source, mine);
            return depth > kRounds ? ECANCELED : PlaceNew(dir, from, to, held, accept, left, depth + 1);
        }
        int result = 0;
        if (!(KeyOf(now) == expected) && (!accept || !accept(dir, to, now)))
            result = ECANCELED;
        else if (::renameat(dir, source.c_str(), dir, to.c_str()) != 0)
            result = errno;
        else
        {
            AtWriteStep(WriteStep::Placed, dir, source, to);
            result = SameKey(dir, to, mine) ? 0 : ECANCELED;
        }
        if (beside && result != 0)
            RemoveCheckedAt(dir, source, mine);
        Settle(dir, from, to, mine, {}, left);
        return result;
    }
    AtWriteStep(WriteStep::Placed, dir, from, to);
    // `to` must hold the held file now, and `from` what `to` held: the file that was checked (or
    // one `accept` takes).
    struct stat displaced;
    const bool placed = SameKey(dir, to, mine);
    const bool out = StatusAt(dir, from, displaced);
    // What came out and was taken away meanwhile by another program is no more of this write's.
    if (placed && !out)
        return 0;
    const bool given =
        out && (KeyOf(displaced) == expected || (accept && accept(dir, from, displaced)));
    if (placed && given)
    {
        // What came out goes (only while it is that file).
        if (!RemoveAt(dir, from, KeyOf(displaced), nullptr, left, true))
        {
            struct stat st;
            if ((!left || left->empty()) && StatusAt(dir, from, st))
            {
                const std::string kept = KeepFound(dir, from, to);
                if (left)
                    *left = kept;
            }
        }
        return 0;
    }
    // Undone: the names are exchanged back, so that each file has the name it had; then what the
    // partial's name holds is settled.
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_EXCHANGE) != 0)
    {
        // One of the names went meanwhile: what the other holds takes it back.
        struct stat st;
        if (!StatusAt(dir, to, st) && StatusAt(dir, from, st) && !(KeyOf(st) == mine))
            RenameNoReplaceAt(dir, from, to);
    }
    Settle(dir, from, to, mine, expected, left);
    return ECANCELED;
}

} // namespace

int LinkHeldAt(int held, int dir, const std::string& to)
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    if (!proc)
        return ENOTSUP;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", held);
    if (::linkat(AT_FDCWD, link, dir, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    struct stat st;
    if (error == ENOENT && ::fstat(held, &st) == 0 && st.st_nlink == 0)
        return ECANCELED; // the held file has no name left
    if (error == EEXIST)
        return EEXIST;
    if (error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EXDEV ||
        error == EMLINK || error == ENOSYS || error == EACCES)
        return ENOTSUP;
    return error;
}

int PlaceNewAt(int dir, const std::string& from, const std::string& to, int held,
               const AcceptReplaced& accept, std::string* left)
{
    if (left)
        left->clear();
    return PlaceNew(dir, from, to, held, accept, left, 0);
}

int ReplaceCheckedAt(int dir, const std::string& from, const std::string& to,
                     const FileKey& expected, int held, const AcceptReplaced& accept,
                     std::string* left)
{
    if (left)
        left->clear();
    return ReplaceChecked(dir, from, to, expected, held, accept, left, 0);
}

bool RemoveCheckedAt(int dir, const std::string& name, const FileKey& expected,
                     const struct stat* stamp, std::string* left)
{
    return RemoveAt(dir, name, expected, stamp, left, false);
}

namespace
{

bool RemoveAt(int dir, const std::string& name, const FileKey& expected, const struct stat* stamp,
              std::string* left, bool links)
{
    struct stat st;
    if (!SameKey(dir, name, expected, &st))
        return false;
    AtWriteStep(WriteStep::Remove, dir, name);
    const std::string aside = AsideName(name, expected.inode);
    if (RenameNoReplaceAt(dir, name, aside) != 0)
        return false;
    AtWriteStep(WriteStep::Aside, dir, name, aside);
    for (int round = 0; round < kRounds; ++round)
    {
        const bool same = SameKey(dir, aside, expected, &st) && (links || !S_ISLNK(st.st_mode)) &&
                          (!stamp || (st.st_size == stamp->st_size &&
                                      st.st_mtim.tv_sec == stamp->st_mtim.tv_sec &&
                                      st.st_mtim.tv_nsec == stamp->st_mtim.tv_nsec));
        if (same)
            return ::unlinkat(dir, aside.c_str(), 0) == 0;
        // Another file had the name by then: it takes its name back. Taken once more
        // meanwhile: the two are exchanged, and the one that comes out is judged in turn.
        if (RenameNoReplaceAt(dir, aside, name) == 0)
            return false;
        if (::renameat2(dir, aside.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
            break;
    }
    if (StatusAt(dir, aside, st))
    {
        const std::string kept = KeepFound(dir, aside, name);
        if (left)
            *left = kept;
    }
    return false;
}

} // namespace

} // namespace platform
