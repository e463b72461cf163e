/*
 * Walks two directory levels, batch folders and then the run folders inside them, and adds up what
 * platform::RemoveAbandonedWrites reports for each run folder that passes the name, type and link
 * tests. Files are chosen by that call alone; the code here only decides which folders it may look
 * into.
 */
#include "app/core/SessionLeftovers.h"

#include "platform/OutputFile.h"

#include <cctype>
#include <string>
#include <system_error>

namespace corvath
{

namespace fs = std::filesystem;

namespace
{

// "<prefix><digits>" and nothing else.
bool NumberedName(const std::string& name, const char* prefix)
{
    const std::string p(prefix);
    // The size test refuses the bare prefix, so at least one digit must follow: "Batch12" passes,
    // "Batch" and "Batch1a" do not.
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0)
        return false;
    for (std::size_t i = p.size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

int RemoveSessionLeftovers(const fs::path& root)
{
    int removed = 0;
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return 0;
    for (const auto& batch : fs::directory_iterator(root, ec))
    {
        std::error_code e;
        // The folders themselves, never a link of their names (to a folder of the user's).
        if (batch.is_symlink(e) || !batch.is_directory(e) ||
            !NumberedName(batch.path().filename().string(), "Batch"))
            continue;
        // A batch folder that cannot be opened gives an end iterator, so the loop runs zero times
        // and the next batch is tried.
        for (const auto& run : fs::directory_iterator(batch.path(), e))
        {
            std::error_code r;
            if (!run.is_symlink(r) && run.is_directory(r) &&
                NumberedName(run.path().filename().string(), "Run"))
                removed += platform::RemoveAbandonedWrites(run.path());
        }
    }
    return removed;
}

} // namespace corvath
