#include "db/HeldFiles.h"

#include "platform/FolderEntry.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

using OpenFn = int (*)(const char*, int, int);
using StatFn = int (*)(const char*, struct stat*);
using AccessFn = int (*)(const char*, int);
using UnlinkFn = int (*)(const char*);
OpenFn g_systemOpen = nullptr; // the engine's own calls, for every other file
StatFn g_systemStat = nullptr;
AccessFn g_systemAccess = nullptr;
UnlinkFn g_systemUnlink = nullptr;

constexpr const char* kRoot = "/.corvath-held-";
constexpr const char* kFile = "db";
constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

struct Held
{
    int file = -1;   // the held file (the caller's descriptor)
    int folder = -1; // its folder (a descriptor of this module's)
    std::string name;
    std::map<std::string, platform::FileKey> made; // journal suffix -> the file made for it
};

// Made on first use and never destroyed: the engine may close files while the program's static
// objects are destroyed.
std::mutex& Guard()
{
    static auto* guard = new std::mutex;
    return *guard;
}
std::map<std::string, Held>& Registry()
{
    static auto* registry = new std::map<std::string, Held>;
    return *registry;
}

// What a name of this module's stands for: the held file's key in the registry, and the rest
// ("db", "db-journal" ..., or empty for its folder).
bool Split(const char* path, std::string& key, std::string& rest)
{
    const std::size_t root = std::strlen(kRoot);
    if (!path || std::strncmp(path, kRoot, root) != 0)
        return false;
    const char* slash = std::strchr(path + 1, '/');
    if (!slash)
    {
        key = path;
        rest.clear();
    }
    else
    {
        key.assign(path, static_cast<std::size_t>(slash - path));
        rest = slash + 1;
    }
    return true;
}

// The journal suffix of `rest` ("db-journal" gives "-journal"); empty when it is none.
std::string JournalOf(const std::string& rest)
{
    const std::string file = kFile;
    if (rest.compare(0, file.size(), file) != 0)
        return {};
    const std::string suffix = rest.substr(file.size());
    for (const char* journal : kJournals)
        if (suffix == journal)
            return suffix;
    return {};
}

int Refuse(int error)
{
    errno = error;
    return -1;
}

// The journal made for `suffix`, still under its name: its status.
bool MadeJournal(const Held& held, const std::string& suffix, struct stat& st)
{
    const auto made = held.made.find(suffix);
    return made != held.made.end() &&
           ::fstatat(held.folder, (held.name + suffix).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           platform::KeyOf(st) == made->second;
}

int HeldOpen(const char* path, int flags, int mode)
{
    std::string key, rest;
    if (!Split(path, key, rest))
        return g_systemOpen(path, flags, mode);
    std::lock_guard<std::mutex> lock(Guard());
    const auto it = Registry().find(key);
    if (it == Registry().end())
        return Refuse(ENOENT);
    Held& held = it->second;
    if (rest.empty())
        return ::fcntl(held.folder, F_DUPFD_CLOEXEC, 3);
    if (rest == kFile)
        return ::fcntl(held.file, F_DUPFD_CLOEXEC, 3);
    const std::string suffix = JournalOf(rest);
    if (suffix.empty())
        return Refuse(ENOENT);
    // A journal is a new file of the program's own, made exclusively beside the held file; later
    // opens reach only that file.
    const bool made = held.made.count(suffix) > 0;
    int how = flags | O_NOFOLLOW | O_CLOEXEC;
    if (!made)
    {
        if (!(flags & O_CREAT))
            return Refuse(ENOENT);
        how |= O_EXCL;
    }
    else
        how &= ~(O_CREAT | O_EXCL);
    // Never waiting in the open (a named pipe put under the name meanwhile): the file opened is
    // checked, and only then do its reads and writes wait as usual.
    const int fd = ::openat(held.folder, (held.name + suffix).c_str(), how | O_NONBLOCK,
                            mode ? mode : 0644);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (made && !(platform::KeyOf(st) == held.made[suffix])))
    {
        ::close(fd);
        return Refuse(ENOENT);
    }
    if (!(flags & O_NONBLOCK))
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    held.made[suffix] = platform::KeyOf(st);
    return fd;
}

int HeldStat(const char* path, struct stat* st)
{
    std::string key, rest;
    if (!Split(path, key, rest))
        return g_systemStat(path, st);
    std::lock_guard<std::mutex> lock(Guard());
    const auto it = Registry().find(key);
    if (it == Registry().end())
        return Refuse(ENOENT);
    const Held& held = it->second;
    if (rest.empty())
        return ::fstat(held.folder, st);
    if (rest == kFile)
        return ::fstat(held.file, st);
    const std::string suffix = JournalOf(rest);
    return !suffix.empty() && MadeJournal(held, suffix, *st) ? 0 : Refuse(ENOENT);
}

int HeldAccess(const char* path, int mode)
{
    std::string key, rest;
    if (!Split(path, key, rest))
        return g_systemAccess(path, mode);
    std::lock_guard<std::mutex> lock(Guard());
    const auto it = Registry().find(key);
    if (it == Registry().end())
        return Refuse(ENOENT);
    const Held& held = it->second;
    if (rest.empty() || rest == kFile)
        return 0;
    // Only a journal this module made exists for the engine: a file put under a journal's name
    // is never taken for one (and never played into the held file).
    const std::string suffix = JournalOf(rest);
    struct stat st;
    return !suffix.empty() && MadeJournal(held, suffix, st) ? 0 : Refuse(ENOENT);
}

int HeldUnlink(const char* path)
{
    std::string key, rest;
    if (!Split(path, key, rest))
        return g_systemUnlink(path);
    std::lock_guard<std::mutex> lock(Guard());
    const auto it = Registry().find(key);
    if (it == Registry().end())
        return Refuse(ENOENT);
    Held& held = it->second;
    const std::string suffix = JournalOf(rest);
    if (suffix.empty())
        return Refuse(EPERM); // the held file itself is never removed by the engine
    struct stat st;
    if (!MadeJournal(held, suffix, st))
        return Refuse(ENOENT);
    platform::RemoveCheckedAt(held.folder, held.name + suffix, platform::KeyOf(st));
    held.made.erase(suffix);
    return 0;
}

bool Install()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall)
        return false;
    g_systemOpen = reinterpret_cast<OpenFn>(vfs->xGetSystemCall(vfs, "open"));
    g_systemStat = reinterpret_cast<StatFn>(vfs->xGetSystemCall(vfs, "stat"));
    g_systemAccess = reinterpret_cast<AccessFn>(vfs->xGetSystemCall(vfs, "access"));
    g_systemUnlink = reinterpret_cast<UnlinkFn>(vfs->xGetSystemCall(vfs, "unlink"));
    if (!g_systemOpen || !g_systemStat || !g_systemAccess || !g_systemUnlink)
        return false;
    const std::pair<const char*, sqlite3_syscall_ptr> calls[] = {
        {"open", reinterpret_cast<sqlite3_syscall_ptr>(&HeldOpen)},
        {"stat", reinterpret_cast<sqlite3_syscall_ptr>(&HeldStat)},
        {"access", reinterpret_cast<sqlite3_syscall_ptr>(&HeldAccess)},
        {"unlink", reinterpret_cast<sqlite3_syscall_ptr>(&HeldUnlink)},
    };
    const sqlite3_syscall_ptr before[] = {
        reinterpret_cast<sqlite3_syscall_ptr>(g_systemOpen),
        reinterpret_cast<sqlite3_syscall_ptr>(g_systemStat),
        reinterpret_cast<sqlite3_syscall_ptr>(g_systemAccess),
        reinterpret_cast<sqlite3_syscall_ptr>(g_systemUnlink),
    };
    for (std::size_t i = 0; i < 4; ++i)
        if (vfs->xSetSystemCall(vfs, calls[i].first, calls[i].second) != SQLITE_OK)
        {
            for (std::size_t j = 0; j < i; ++j)
                vfs->xSetSystemCall(vfs, calls[j].first, before[j]);
            return false;
        }
    return true;
}

// Installed before main, while the program has one thread (the replacement of the engine's
// system calls is not thread-safe).
const bool g_installedAtStart = Install();

} // namespace

bool CHeldDatabaseFile::Usable()
{
    return g_installedAtStart;
}

CHeldDatabaseFile::CHeldDatabaseFile(int held, int folder, const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    m_key = std::string(kRoot) + std::to_string(::getpid()) + "-" +
            std::to_string(counter.fetch_add(1));
    m_path = m_key + "/" + kFile;
    Held entry;
    entry.file = held;
    entry.folder = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 3) : -1;
    entry.name = name;
    std::lock_guard<std::mutex> lock(Guard());
    Registry()[m_key] = std::move(entry);
}

CHeldDatabaseFile::~CHeldDatabaseFile()
{
    std::lock_guard<std::mutex> lock(Guard());
    const auto it = Registry().find(m_key);
    if (it == Registry().end())
        return;
    Held& held = it->second;
    for (const auto& [suffix, key] : held.made)
        platform::RemoveCheckedAt(held.folder, held.name + suffix, key);
    if (held.folder >= 0)
        ::close(held.folder);
    Registry().erase(it);
}
