#include "db/StateFiles.h"

#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace statefiles
{

namespace fs = std::filesystem;

namespace
{

// Names tried for one station before its state is given up.
constexpr int kNames = 100;

struct Entry
{
    fs::path path;
    platform::FileStamp stamp;
    const CDatabase* database = nullptr;
    const void* holder = nullptr; // null once no analysis reads it
    std::string station;
};

std::mutex g_lock;
std::vector<Entry> g_files;

std::string TrimmedId(const std::string& id)
{
    const std::size_t first = id.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return id.substr(first, id.find_last_not_of(" \t") - first + 1);
}

// Whether the program may write the state of `station` at `target` for this run: the name is
// free, or it is the program's own file of the same database, unchanged since, that no other
// live analysis reads (and no other station of this one).
bool MayTake(const CDatabase* database, const void* holder, const std::string& station,
             const fs::path& target)
{
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) != 0)
        return errno == ENOENT;
    // A link, a folder, a device, or a file with other names is never the program's to replace.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return false;
    const auto it = std::find_if(g_files.begin(), g_files.end(),
                                 [&](const Entry& e) { return e.path == target; });
    if (it == g_files.end() || it->database != database)
        return false;
    if (it->holder && (it->holder != holder || it->station != station))
        return false;
    return platform::StampOf(target) == it->stamp;
}

void Note(const fs::path& path, const platform::FileStamp& stamp, const CDatabase* database,
          const void* holder, const std::string& station)
{
    auto it = std::find_if(g_files.begin(), g_files.end(),
                           [&](const Entry& e) { return e.path == path; });
    if (it == g_files.end())
        it = g_files.insert(g_files.end(), Entry{path, {}, nullptr, nullptr, {}});
    it->stamp = stamp;
    it->database = database;
    it->holder = holder;
    it->station = station;
}

// Removes the noted files that `which` picks, each while it is still as written.
template <class Pick> int RemoveWhere(Pick which)
{
    std::vector<Entry> picked;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        for (auto it = g_files.begin(); it != g_files.end();)
            if (which(*it))
            {
                picked.push_back(std::move(*it));
                it = g_files.erase(it);
            }
            else
                ++it;
    }
    int removed = 0;
    for (const Entry& e : picked)
        if (platform::ReleaseOwned(e.path, e.stamp))
            ++removed;
    return removed;
}

} // namespace

std::string FileName(const std::string& stationID, int number)
{
    // "%" escaped too, so that no two ids share a name; a leading "." would hide the file.
    std::string name = platform::FileNamePart(TrimmedId(stationID).substr(0, 6), "%", true);
    if (number > 1)
        name += "_" + std::to_string(number);
    return name + ".nfd";
}

Written Write(const CDatabase* database, const void* holder, const fs::path& folder,
              const std::string& stationID, std::string_view text)
{
    const std::string station = TrimmedId(stationID);
    std::lock_guard<std::mutex> lock(g_lock);
    for (int number = 1; number <= kNames; ++number)
    {
        const fs::path target = folder / FileName(station, number);
        if (!MayTake(database, holder, station, target) ||
            !platform::FileInUseReason(target).empty())
            continue;
        // As a batch writes its own files: never through a link, and over nothing but a file the
        // program wrote there, however the name changes meanwhile.
        platform::OutputFile out(target, platform::Replace::OwnFileOnly);
        int error = out.IsOpen() ? 0 : out.Error();
        if (error == 0)
        {
            out.Write(text);
            error = out.Commit();
        }
        // Taken by something else since it was looked at: the next name.
        if (error == platform::kNotOwnFile || error == platform::kInUse)
            continue;
        if (error != 0)
            return {{},
                    platform::WriteFailureText("The fire-danger state of station " + station +
                                                   " could not be saved.",
                                               error, target.string())};
        // The very file written is marked and noted, whatever the name holds by now (a folder of
        // the path swapped meanwhile): a later removal takes that file or nothing.
        Note(target, platform::MarkOwned(target, out.Written()), database, holder, station);
        return {target, {}};
    }
    return {{}, "The fire-danger state of station " + station +
                    " could not be saved: the names " + FileName(station, 1) + " to " +
                    FileName(station, kNames) + " in " + folder.string() +
                    " are all taken by files of others."};
}

void Release(const void* holder)
{
    if (!holder)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    for (Entry& e : g_files)
        if (e.holder == holder)
            e.holder = nullptr;
}

void Record(const CDatabase* database, const fs::path& file, const platform::FileStamp& written)
{
    if (!database || file.extension() != ".nfd")
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    Note(file, platform::MarkOwned(file, written), database, nullptr, std::string());
}

void Forget(const CDatabase* database)
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (Entry& e : g_files)
        if (e.database == database)
            e.database = nullptr;
}

std::vector<fs::path> FilesOf(const CDatabase* database)
{
    std::vector<fs::path> files;
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Entry& e : g_files)
        if (e.database == database)
            files.push_back(e.path);
    return files;
}

int RemoveHeld(const void* holder)
{
    if (!holder)
        return 0;
    return RemoveWhere([&](const Entry& e) { return e.holder == holder; });
}

int RemoveOfDatabase(const CDatabase* database)
{
    if (!database)
        return 0;
    return RemoveWhere([&](const Entry& e) { return e.database == database; });
}

int RemoveAll()
{
    return RemoveWhere([](const Entry&) { return true; });
}

} // namespace statefiles
