// Another program changing the names a write uses exactly between two of the writer's steps
// (platform::SetWriteStepHook): the change falls on the step chosen every run, never on a moment
// that timing happens to give.
#pragma once

#include "platform/FolderEntry.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport
{

// While it lives, `act` runs at every `step` of a write whose names `pick` takes (all of them
// without `pick`), at most `times` times; it is given the folder of the write held open and the
// names of the step (WriteStep's `from` and `to`).
class WriteStepRacer
{
public:
    using Act = std::function<void(int dir, const std::string& from, const std::string& to)>;
    using Pick = std::function<bool(const std::string& from, const std::string& to)>;

    WriteStepRacer(platform::WriteStep step, Act act, Pick pick = {}, int times = 1)
        : m_step(step), m_act(std::move(act)), m_pick(std::move(pick)), m_left(times)
    {
        m_before = platform::SetWriteStepHook(
            [this](platform::WriteStep step, int dir, const std::string& from,
                   const std::string& to)
            {
                if (step != m_step || m_left <= 0 || (m_pick && !m_pick(from, to)))
                    return;
                --m_left;
                ++m_done;
                // The racer's own changes are no steps of a write of the program's.
                const platform::WriteStepHook mine = platform::SetWriteStepHook({});
                m_act(dir, from, to);
                platform::SetWriteStepHook(mine);
            });
    }
    ~WriteStepRacer() { platform::SetWriteStepHook(std::move(m_before)); }
    WriteStepRacer(const WriteStepRacer&) = delete;
    WriteStepRacer& operator=(const WriteStepRacer&) = delete;

    // How many times it acted.
    int Done() const { return m_done; }

private:
    platform::WriteStep m_step;
    Act m_act;
    Pick m_pick;
    int m_left;
    int m_done = 0;
    platform::WriteStepHook m_before;
};

// What another program does to a name of the folder `dir`.
namespace rename_races
{

// Makes a second name of `file` and renames it onto `name`: `name` then leads to `file`, in one
// rename (a hard link planted at a name).
inline void PlantHardLink(int dir, const std::string& name, const std::filesystem::path& file)
{
    const std::string beside = ".racer-link";
    ::unlinkat(dir, beside.c_str(), 0);
    if (::linkat(AT_FDCWD, file.c_str(), dir, beside.c_str(), 0) == 0)
        ::renameat(dir, beside.c_str(), dir, name.c_str());
}

// Puts a link to `file` in place of `name`, in one rename.
inline void PlantSymlink(int dir, const std::string& name, const std::filesystem::path& file)
{
    const std::string beside = ".racer-symlink";
    ::unlinkat(dir, beside.c_str(), 0);
    if (::symlinkat(file.c_str(), dir, beside.c_str()) == 0)
        ::renameat(dir, beside.c_str(), dir, name.c_str());
}

// Exchanges the files of two names (one step of a loop of exchanges).
inline void Exchange(int dir, const std::string& a, const std::string& b)
{
    ::renameat2(dir, a.c_str(), dir, b.c_str(), RENAME_EXCHANGE);
}

} // namespace rename_races

} // namespace testsupport
