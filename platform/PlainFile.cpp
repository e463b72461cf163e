#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform
{

namespace fs = std::filesystem;

std::string KindOfFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a link";
    return "a special file";
}

std::string NotPlainFileText(const fs::path& shown, mode_t mode, bool saving)
{
    std::string kind = KindOfFile(mode);
    if (kind.empty())
        kind = "not a plain file";
    if (saving)
        return "Cannot write to\n" + shown.string() + "\nIt is " + kind +
               ", not a plain file: Corvath writes only plain files, and nothing was written to "
               "it.\nChoose another file.";
    return "Cannot open\n" + shown.string() + "\nIt is " + kind +
           ", not a plain file: Corvath reads and opens only plain files.";
}

std::string NotPlainFileText(const fs::path& path, bool saving)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
        st.st_mode = 0;
    return NotPlainFileText(path, st.st_mode, saving);
}

int PlainFileStatus(const fs::path& path, mode_t* found)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (found)
        *found = st.st_mode;
    return S_ISREG(st.st_mode) ? 0 : kNotPlainFile;
}

int OpenPlainFileAt(int dir, const char* name, int flags, mode_t mode)
{
    // A plain file is looked at first (a named pipe's open would wait); then the open itself
    // waits for nothing, and the file opened is what is checked.
    struct stat st;
    if (::fstatat(dir, name, &st, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
        !S_ISREG(st.st_mode))
    {
        errno = S_ISLNK(st.st_mode) ? ELOOP : kNotPlainFile;
        return -1;
    }
    const int fd = ::openat(dir, name, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : kNotPlainFile;
    if (error != 0)
    {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenPlainFile(const fs::path& path, int flags)
{
    return OpenPlainFileAt(AT_FDCWD, path.c_str(), flags);
}

std::FILE* OpenPlainForReading(const fs::path& path)
{
    const int fd = OpenPlainFile(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

int OpenPlainForReading(std::ifstream& in, const fs::path& path)
{
    const int fd = OpenPlainFile(path, O_RDONLY);
    if (fd < 0)
        return errno;
    // The stream opens the very file checked, through its descriptor: a name changed since
    // cannot put a named pipe in its place.
    in.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    const int error = in.is_open() ? 0 : (errno != 0 ? errno : EIO);
    ::close(fd);
    return error;
}

std::string ReadErrorText(const fs::path& path, int error)
{
    if (error == kNotPlainFile)
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
            st.st_mode = 0;
        std::string kind = KindOfFile(st.st_mode);
        return kind.empty() ? "it is not a plain file" : "it is " + kind + ", not a plain file";
    }
    return std::strerror(error);
}

} // namespace platform
