#include "platform/FolderEntry.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

} // namespace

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

namespace
{

bool SameKey(int dir, const std::string& name, const FileKey& key, struct stat* st = nullptr)
{
    struct stat here;
    if (::fstatat(dir, name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (st)
        *st = here;
    return KeyOf(here) == key;
}

// A name of this process's beside `name` that no clean-up takes for a left-over of its own.
std::string AsideName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return "." + ShortNamePart(name, 40) + ".corvath-aside-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1) % 1000000000u);
}

} // namespace

int PlaceNewAt(int dir, const std::string& from, const std::string& to, const FileKey& mine,
               const AcceptReplaced& accept)
{
    const int placed = RenameNoReplaceAt(dir, from, to);
    if (placed != EEXIST)
        return placed;
    // Taken meanwhile: what is there now is judged as a file that came out of the name would be.
    struct stat now;
    if (!accept || ::fstatat(dir, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !accept(dir, to, now))
        return ECANCELED;
    return ReplaceCheckedAt(dir, from, to, KeyOf(now), mine);
}

int ReplaceCheckedAt(int dir, const std::string& from, const std::string& to,
                     const FileKey& expected, const FileKey& mine, const AcceptReplaced& accept)
{
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_EXCHANGE) != 0)
    {
        const int error = errno;
        if (error == ENOENT) // the name went meanwhile
            return PlaceNewAt(dir, from, to, mine, accept);
        if (error != EINVAL && error != ENOSYS)
            return error;
        // A file system that cannot exchange: the name is looked at once more just before.
        struct stat now;
        if (::fstatat(dir, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            return PlaceNewAt(dir, from, to, mine, accept);
        if (!(KeyOf(now) == expected) && (!accept || !accept(dir, to, now)))
            return ECANCELED;
        return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
    }
    // `from` now holds what `to` held: the file that was checked, or it goes back.
    struct stat displaced;
    if (SameKey(dir, from, expected, &displaced) ||
        (accept && ::fstatat(dir, from.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
         accept(dir, from, displaced)))
    {
        ::unlinkat(dir, from.c_str(), 0);
        return 0;
    }
    // What the name holds by then takes our file's place: ours goes; anything else (the name
    // changed once more) is set aside under a name that no clean-up takes for a left-over (never
    // the partial file's name, which a clean-up removes once this process has ended).
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_EXCHANGE) != 0 &&
        RenameNoReplaceAt(dir, from, to) == 0) // the name went meanwhile: it takes it back
        return ECANCELED;
    if (SameKey(dir, from, mine))
        ::unlinkat(dir, from.c_str(), 0);
    else
        RenameNoReplaceAt(dir, from, AsideName(to));
    return ECANCELED;
}

bool RemoveCheckedAt(int dir, const std::string& name, const FileKey& expected,
                     const struct stat* stamp)
{
    struct stat st;
    if (!SameKey(dir, name, expected, &st))
        return false;
    const std::string aside = AsideName(name);
    if (RenameNoReplaceAt(dir, name, aside) != 0)
        return false;
    const bool same = SameKey(dir, aside, expected, &st) && !S_ISLNK(st.st_mode) &&
                      (!stamp || (st.st_size == stamp->st_size &&
                                  st.st_mtim.tv_sec == stamp->st_mtim.tv_sec &&
                                  st.st_mtim.tv_nsec == stamp->st_mtim.tv_nsec));
    if (same)
        return ::unlinkat(dir, aside.c_str(), 0) == 0;
    // Another file was under the name by then: it takes its name back.
    RenameNoReplaceAt(dir, aside, name);
    return false;
}

} // namespace platform
