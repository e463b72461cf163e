#include "app/core/SessionLeftovers.h"

#include "db/FileLocks.h"
#include "platform/OutputFile.h"
#include "vornex/Vornex.h"

#include <cctype>
#include <string>
#include <system_error>

namespace corvath
{

namespace fs = std::filesystem;

namespace
{

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool DatabaseFile(const fs::path& file)
{
    const std::string extension = Lower(file.extension().string());
    return extension == ".cvr" || extension == ".mdb" || extension == ".accdb" ||
           extension == ".db";
}

// "<prefix><digits>" and nothing else.
bool NumberedName(const std::string& name, const char* prefix)
{
    const std::string p(prefix);
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0)
        return false;
    for (std::size_t i = p.size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Whether a session may still need state files of the folder: a database of it open in another
// program, or another window of this one.
bool FolderInUseElsewhere(const fs::path& database, const std::vector<fs::path>& openHere)
{
    int windows = 0;
    for (const fs::path& open : openHere)
    {
        if (SameFile(open, database))
            ++windows;
        else if (SameFile(open.parent_path(), database.parent_path()))
            return true;
    }
    if (windows > 1)
        return true;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(database.parent_path(), ec))
    {
        std::error_code fileError;
        const fs::path& file = entry.path();
        if (entry.is_regular_file(fileError) && DatabaseFile(file) && !SameFile(file, database) &&
            DatabaseInUse(file))
            return true;
    }
    return static_cast<bool>(ec);
}

int RemoveStateFiles(const fs::path& folder)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
    {
        std::error_code fileError;
        const fs::path& file = entry.path();
        if (file.extension() != ".nfd" || !entry.is_regular_file(fileError))
            continue;
        // Only a whole state as the library writes it (its heading, format and checksum).
        Vornex reader;
        if (reader.LoadState(file.string()) != Vornex::kOk)
            continue;
        if (fs::remove(file, fileError))
            ++removed;
    }
    return removed;
}

int RemoveBatchLeftovers(const fs::path& root)
{
    int removed = 0;
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return 0;
    for (const auto& batch : fs::directory_iterator(root, ec))
    {
        std::error_code e;
        if (!batch.is_directory(e) || !NumberedName(batch.path().filename().string(), "Batch"))
            continue;
        for (const auto& run : fs::directory_iterator(batch.path(), e))
        {
            std::error_code r;
            if (run.is_directory(r) && NumberedName(run.path().filename().string(), "Run"))
                removed += platform::RemoveAbandonedWrites(run.path());
        }
    }
    return removed;
}

} // namespace

int RemoveSessionLeftovers(const fs::path& database, const std::vector<fs::path>& openHere,
                           const fs::path& autoSaveRoot)
{
    int removed = 0;
    if (!database.empty() && !FolderInUseElsewhere(database, openHere))
        removed += RemoveStateFiles(database.parent_path());
    removed += RemoveBatchLeftovers(autoSaveRoot);
    return removed;
}

} // namespace corvath
