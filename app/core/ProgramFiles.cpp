#include "ProgramFiles.h"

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

} // namespace corvath
