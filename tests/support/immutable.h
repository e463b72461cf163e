// A file or folder marked immutable for one scope.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport
{

// Makes a file or folder immutable for as long as it lives (root included: nothing in the folder
// can be made or removed, the file cannot be opened for writing). Needs a file system that keeps
// the flag and the right to set it; ok() tells whether it was set.
class Immutable
{
public:
    explicit Immutable(const std::filesystem::path& path) : m_path(path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            m_set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~Immutable()
    {
        if (!m_set)
            return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool ok() const { return m_set; }

private:
    std::filesystem::path m_path;
    bool m_set = false;
};

} // namespace testsupport
