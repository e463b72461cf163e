#include "db/FileLocks.h"

#include "platform/FilesInUse.h"
#include "platform/PlainFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace
{

namespace fs = std::filesystem;

using FileKey = std::pair<std::uint64_t, std::uint64_t>; // device, inode

// The byte of the database file whose lock marks a workbench's open database. SQLite's own locks
// lie in the 512 bytes from 0x40000000 on; this is the first byte after them.
constexpr off_t kClaimOffset = platform::kWorkbenchMarkOffset;

bool FileKeyOf(int fd, FileKey& key)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    key = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

// ---- the lock descriptors of SQLite's files ----

// One descriptor per file on which every lock of the process's connections is taken, and the
// descriptors of SQLite that have locked through it. It is closed when SQLite has closed all
// of those: SQLite closes a file's last descriptor only when it holds no lock on the file.
struct LockHolder
{
    int fd = -1;
    std::set<int> users;
};

// Made on first use and never destroyed: SQLite may close files while the program's static
// objects are destroyed.
struct Holders
{
    std::mutex lock;
    std::map<FileKey, LockHolder> byFile;
    std::map<int, FileKey> userFiles; // SQLite's descriptor -> its file
};
Holders& TheHolders()
{
    static Holders* holders = new Holders;
    return *holders;
}

using FcntlFn = int (*)(int, int, ...);
using CloseFn = int (*)(int);
FcntlFn g_systemFcntl = nullptr; // SQLite's own calls, to fall back on
CloseFn g_systemClose = nullptr;
bool g_installed = false;

// A second open file description of the file that fd is open on: read-write when the file
// allows it, so that it can carry the write locks of any connection.
int OpenHolder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // Never waiting in the open (a file that is no plain file is refused).
    int holder = platform::OpenPlainFile(link, O_RDWR);
    if (holder < 0 && errno != platform::kNotPlainFile)
        holder = platform::OpenPlainFile(link, O_RDONLY);
    return holder;
}

// Drops fd from its holder; returns the holder's descriptor when it is to be closed, else -1.
int ForgetUser(Holders& h, int fd)
{
    auto user = h.userFiles.find(fd);
    if (user == h.userFiles.end())
        return -1;
    int toClose = -1;
    auto holder = h.byFile.find(user->second);
    if (holder != h.byFile.end())
    {
        holder->second.users.erase(fd);
        if (holder->second.users.empty())
        {
            toClose = holder->second.fd;
            h.byFile.erase(holder);
        }
    }
    h.userFiles.erase(user);
    return toClose;
}

// The holder descriptor for a lock call on fd, or -1 when none can be had.
int HolderFor(int fd)
{
    FileKey key;
    if (!FileKeyOf(fd, key))
        return -1;
    Holders& h = TheHolders();
    int stale = -1;
    int result = -1;
    {
        std::lock_guard<std::mutex> lock(h.lock);
        if (auto user = h.userFiles.find(fd); user != h.userFiles.end() && user->second != key)
            stale = ForgetUser(h, fd); // the number was closed by others and reused
        LockHolder& holder = h.byFile[key];
        if (holder.fd < 0)
            holder.fd = OpenHolder(fd);
        if (holder.fd < 0)
            h.byFile.erase(key);
        else
        {
            holder.users.insert(fd);
            h.userFiles[fd] = key;
            result = holder.fd;
        }
    }
    if (stale >= 0)
        ::close(stale);
    return result;
}

int DescriptorFcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);

    int descriptorCmd;
    switch (cmd)
    {
    case F_SETLK:
        descriptorCmd = F_OFD_SETLK;
        break;
    case F_SETLKW:
        descriptorCmd = F_OFD_SETLKW;
        break;
    case F_GETLK:
        descriptorCmd = F_OFD_GETLK;
        break;
    default:
        return g_systemFcntl(fd, cmd, arg);
    }
    auto* request = static_cast<struct flock*>(arg);
    if (!request || request->l_whence != SEEK_SET)
        return g_systemFcntl(fd, cmd, arg);
    const int holder = HolderFor(fd);
    if (holder < 0)
        return g_systemFcntl(fd, cmd, arg);
    // The holder stays open while fd is among its users, and SQLite does not close fd while it
    // is in a lock call on it.
    struct flock lock = *request;
    lock.l_pid = 0;
    const int rc = ::fcntl(holder, descriptorCmd, &lock);
    if (rc == 0 && cmd == F_GETLK)
    {
        request->l_type = lock.l_type;
        request->l_start = lock.l_start;
        request->l_len = lock.l_len;
        request->l_whence = lock.l_whence;
        request->l_pid = lock.l_pid;
    }
    return rc;
}

int DescriptorClose(int fd)
{
    Holders& h = TheHolders();
    int holder;
    {
        std::lock_guard<std::mutex> lock(h.lock);
        holder = ForgetUser(h, fd);
    }
    if (holder >= 0)
        ::close(holder);
    return g_systemClose(fd);
}

// Whether the kernel knows descriptor locks (Linux 3.15 on).
bool DescriptorLocksWork()
{
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool works = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    return works;
}

bool Install()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall)
        return false;
    if (!DescriptorLocksWork())
        return false;
    g_systemFcntl = reinterpret_cast<FcntlFn>(vfs->xGetSystemCall(vfs, "fcntl"));
    g_systemClose = reinterpret_cast<CloseFn>(vfs->xGetSystemCall(vfs, "close"));
    if (!g_systemFcntl || !g_systemClose)
        return false;
    // The unix file layer keeps one table of system calls for all its variants.
    if (vfs->xSetSystemCall(vfs, "close",
                            reinterpret_cast<sqlite3_syscall_ptr>(&DescriptorClose)) != SQLITE_OK)
        return false;
    if (vfs->xSetSystemCall(vfs, "fcntl",
                            reinterpret_cast<sqlite3_syscall_ptr>(&DescriptorFcntl)) != SQLITE_OK)
    {
        vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(g_systemClose));
        return false;
    }
    return true;
}

// Installed before main, while the program has one thread (the replacement of SQLite's system
// calls is not thread-safe); CDatabase::Open asks again for programs that load the layer later.
const bool g_installedAtStart = InstallDescriptorLocks();

// ---- the workbench's mark ----

struct ClaimHolder
{
    int fd = -1;
    int count = 0;
};
struct Claims
{
    std::mutex lock;
    std::map<FileKey, ClaimHolder> byFile;
};
Claims& TheClaims()
{
    static Claims* claims = new Claims;
    return *claims;
}

bool AnyLock(const fs::path& file)
{
    // Only a plain file holds a database's locks; a named pipe's open would wait for its writer.
    const int fd = platform::OpenPlainFile(file, O_RDONLY);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK; // conflicts with every lock of anyone else
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file
    const struct flock request = lock;
    bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    if (!g_installed)
    {
        // Without descriptor locks: the locks of other processes at least.
        lock = request;
        held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(fd);
    return held;
}

// Whether a process other than this one holds the workbench's mark on the file at `database`.
bool HeldByAnotherWorkbench(const fs::path& database)
{
    // The probe's own descriptor must not cost this program its locks when it closes.
    if (!InstallDescriptorLocks())
        return false;
    struct stat st;
    if (::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    {
        // The program's own mark conflicts with the probe's descriptor too: it is not another's.
        Claims& claims = TheClaims();
        std::lock_guard<std::mutex> lock(claims.lock);
        if (claims.byFile.count(FileKey{static_cast<std::uint64_t>(st.st_dev),
                                        static_cast<std::uint64_t>(st.st_ino)}) != 0)
            return false;
    }
    return platform::WorkbenchMarkHeld(database);
}

// Every file the program writes is checked against the databases other workbenches hold.
const bool g_probeInstalled = []
{
    platform::SetWorkbenchProbe(&HeldByAnotherWorkbench);
    return true;
}();

} // namespace

bool InstallDescriptorLocks()
{
    static std::once_flag once;
    std::call_once(once, [] { g_installed = Install(); });
    (void)g_installedAtStart;
    (void)g_probeInstalled;
    return g_installed;
}

namespace
{

// Whether a lock of anyone but this program's connections is held on the file: asked through
// the descriptor that carries the connections' locks (which never conflicts with its own), or
// through a descriptor of its own when the program holds none on the file.
bool LockElsewhere(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileKey key;
    bool held = false;
    if (FileKeyOf(fd, key))
    {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (g_installed)
        {
            Holders& h = TheHolders();
            std::lock_guard<std::mutex> guard(h.lock);
            const auto holder = h.byFile.find(key);
            const int probe = holder != h.byFile.end() ? holder->second.fd : fd;
            held = ::fcntl(probe, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        }
        else // the process's own POSIX locks never show to it
            held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(fd);
    return held;
}

} // namespace

bool DatabaseInUseElsewhere(const fs::path& database)
{
    InstallDescriptorLocks();
    return LockElsewhere(database) || LockElsewhere(fs::path(database.string() + "-shm"));
}

bool DatabaseInUse(const fs::path& database)
{
    // The probe's own descriptor must not cost this program its locks when it closes.
    InstallDescriptorLocks();
    return AnyLock(database) || AnyLock(fs::path(database.string() + "-shm"));
}

CDatabaseClaim::CDatabaseClaim(std::uint64_t device, std::uint64_t inode)
    : m_device(device), m_inode(inode)
{
}

CDatabaseClaim::~CDatabaseClaim()
{
    Claims& claims = TheClaims();
    std::lock_guard<std::mutex> lock(claims.lock);
    auto it = claims.byFile.find({m_device, m_inode});
    if (it == claims.byFile.end())
        return;
    if (--it->second.count == 0)
    {
        ::close(it->second.fd); // releases the mark
        claims.byFile.erase(it);
    }
}

bool CDatabaseClaim::Sole() const
{
    Claims& claims = TheClaims();
    std::lock_guard<std::mutex> lock(claims.lock);
    const auto it = claims.byFile.find(FileKey{m_device, m_inode});
    return it != claims.byFile.end() && it->second.count == 1;
}

std::unique_ptr<CDatabaseClaim> CDatabaseClaim::Take(const fs::path& database, Result& result)
{
    result = Result::Unavailable;
    // Without descriptor locks the mark could not be kept, and closing the descriptor opened
    // here would cost the program's connections their locks on the file.
    if (!InstallDescriptorLocks())
        return nullptr;
    const int fd = platform::OpenPlainFile(database, O_RDWR);
    if (fd < 0)
        return nullptr;
    FileKey key;
    if (!FileKeyOf(fd, key))
    {
        ::close(fd);
        return nullptr;
    }
    Claims& claims = TheClaims();
    std::lock_guard<std::mutex> lock(claims.lock);
    if (auto it = claims.byFile.find(key); it != claims.byFile.end())
    {
        ::close(fd);
        ++it->second.count;
        result = Result::Taken;
        return std::unique_ptr<CDatabaseClaim>(new CDatabaseClaim(key.first, key.second));
    }
    struct flock mark = {};
    mark.l_type = F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = kClaimOffset;
    mark.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &mark) != 0)
    {
        const int error = errno;
        ::close(fd);
        result = (error == EAGAIN || error == EACCES) ? Result::HeldElsewhere : Result::Unavailable;
        return nullptr;
    }
    claims.byFile[key] = ClaimHolder{fd, 1};
    result = Result::Taken;
    return std::unique_ptr<CDatabaseClaim>(new CDatabaseClaim(key.first, key.second));
}
