#include "ProgramFiles.h"

#include "db/FileLocks.h"
#include "platform/OutputFile.h"

#include <cctype>

#include <system_error>

namespace corvath
{

namespace fs = std::filesystem;

fs::path TemplateDatabasePath(const fs::path& programFolder)
{
    return programFolder / "corvath4.cvr";
}

bool CopyTemplateDatabase(const fs::path& templatePath, const fs::path& destination,
                          std::string& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(templatePath, ec))
    {
        error = "Error: Master Database does not exist:\n" + templatePath.string();
        return false;
    }
    fs::path temporary = destination;
    temporary += ".new~";
    fs::copy_file(templatePath, temporary, fs::copy_options::overwrite_existing, ec);
    if (ec)
    {
        error = "Error: Could not create the new database:\n" + destination.string() + "\n" +
                ec.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    fs::rename(temporary, destination, ec);
    if (ec)
    {
        error = "Error: Could not create the new database:\n" + destination.string() + "\n" +
                ec.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

int DeleteStateFiles(const fs::path& folder)
{
    if (folder.empty())
        return 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return 0;
    int deleted = 0;
    for (const auto& entry : it)
    {
        std::error_code fileError;
        if (entry.path().extension() == ".nfd" && entry.is_regular_file(fileError) &&
            fs::remove(entry.path(), fileError))
            ++deleted;
    }
    return deleted;
}

namespace
{

bool ReportFileName(const std::string& name)
{
    if (name.size() != 12 || name.compare(0, 3, "CVR") != 0 || name.compare(8, 4, ".txt") != 0)
        return false;
    for (std::size_t i = 3; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool DatabaseFileName(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".cvr" || extension == ".mdb" || extension == ".accdb" ||
           extension == ".db";
}

} // namespace

int RemoveAbandonedFiles(const fs::path& folder, const std::vector<fs::path>& openHere)
{
    if (folder.empty())
        return 0;
    int removed = platform::RemoveAbandonedWrites(folder);

    std::error_code ec;
    std::vector<fs::path> empty;
    bool otherProgram = false;
    for (const auto& entry : fs::directory_iterator(folder, ec))
    {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError))
            continue;
        const fs::path& file = entry.path();
        if (ReportFileName(file.filename().string()))
        {
            if (entry.file_size(fileError) == 0 && !fileError)
                empty.push_back(file);
            continue;
        }
        if (!DatabaseFileName(file) || otherProgram)
            continue;
        bool ours = false;
        for (const fs::path& open : openHere)
        {
            std::error_code same;
            ours = ours || fs::equivalent(open, file, same);
        }
        if (!ours && DatabaseInUse(file))
            otherProgram = true;
    }
    // Another program with a database of the folder open may own report files there (its windows
    // are its own; a process id alone does not tell a program on another machine sharing the
    // folder): nothing of the reports is touched then.
    if (ec || otherProgram)
        return removed;
    removed += platform::RemoveFilesOfEndedOwners(folder);
    for (const fs::path& file : empty)
    {
        std::error_code fileError;
        // Still empty at the moment it goes.
        if (fs::file_size(file, fileError) == 0 && !fileError && fs::remove(file, fileError))
            ++removed;
    }
    return removed;
}

} // namespace corvath
