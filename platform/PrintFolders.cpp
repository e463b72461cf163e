#include "platform/PrintFolders.h"

#include "platform/FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace platform
{

namespace fs = std::filesystem;

namespace
{

constexpr std::string_view kPrefix = "corvath-print-";

// The process of a print folder's name, "corvath-print-<pid>-XXXXXX" exactly (the pid without
// leading zeros, six letters or digits after it); 0 for any other name.
long ProcessOf(std::string_view name)
{
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    name.remove_prefix(kPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || name[0] == '0' ||
        name.size() != dash + 7)
        return 0;
    long pid = 0;
    for (char c : name.substr(0, dash))
    {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return 0;
    return pid;
}

bool PagesName(const std::string& name)
{
    return name == "pages.pdf" || name == "pages.ps" || name == "pages.svg";
}

// Removes the print folder `name` of the folder `base` when it holds nothing but pages files of
// this user's: each checked in the folder held open (no link followed), the folder itself only
// once it is empty.
bool RemoveFolder(int base, const std::string& name)
{
    const int dir = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    struct stat folder, named;
    bool own = ::fstat(dir, &folder) == 0 && folder.st_uid == ::geteuid() &&
               ::fstatat(base, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               named.st_dev == folder.st_dev && named.st_ino == folder.st_ino;
    std::vector<std::pair<std::string, struct stat>> pages;
    if (own)
        for (const std::string& file : NamesIn(dir))
        {
            struct stat st;
            if (!PagesName(file) || ::fstatat(dir, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            {
                own = false;
                break;
            }
            pages.emplace_back(file, st);
        }
    if (own)
        for (const auto& [file, st] : pages)
            ::unlinkat(dir, file.c_str(), 0);
    ::close(dir);
    // Only an empty folder goes: anything put there meanwhile keeps it.
    return own && ::unlinkat(base, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

std::string PrintFolderPattern(const fs::path& base)
{
    return (base / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
}

int RemoveAbandonedPrintFolders(const fs::path& base)
{
    const int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    int removed = 0;
    for (const std::string& name : NamesIn(dir))
    {
        const long pid = ProcessOf(name);
        struct stat st;
        if (pid <= 0 || ProcessRuns(pid) ||
            ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        removed += RemoveFolder(dir, name) ? 1 : 0;
    }
    ::close(dir);
    return removed;
}

} // namespace platform
