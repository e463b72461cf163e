// Another program of the user's changing a folder of a path back and forth while a test writes
// through it: the name `place` is a link that is swapped, over and over, between two folders.
#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace testsupport
{

// From construction until Stop() (or destruction), `place` is a link to `first` or to `second`,
// each new link put at the name in one rename.
class FolderSwapper
{
public:
    FolderSwapper(const std::filesystem::path& place, const std::filesystem::path& first,
                  const std::filesystem::path& second)
    {
        std::error_code ec;
        std::filesystem::create_directory_symlink(first, place, ec);
        const std::filesystem::path next = place.string() + ".next";
        m_thread = std::thread(
            [this, place, first, second, next]
            {
                for (long i = 0; !m_stop; ++i)
                {
                    std::error_code ec;
                    std::filesystem::remove(next, ec);
                    std::filesystem::create_directory_symlink(i % 2 ? first : second, next, ec);
                    std::filesystem::rename(next, place, ec);
                }
            });
    }
    ~FolderSwapper() { Stop(); }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport
