#include "engine/TempReport.h"

#include "platform/OutputFile.h"

#include <cerrno>

int WriteTempReportFile(const std::filesystem::path& folder, std::string_view text,
                        std::filesystem::path& path)
{
    // The first free name, made as a plain new file (never through a link, a dangling one
    // included) and marked as this process's from the moment it exists. A name taken meanwhile
    // by another writer sends the report to the next one.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = MakeTempReportPath(folder);
        if (path.empty())
            return EEXIST; // every number is taken
        const int error = platform::WriteOwnedFile(path, text);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int CreateTempReportFile(const std::filesystem::path& folder, std::filesystem::path& path)
{
    // A name taken meanwhile by another writer sends the file to the next one.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = MakeTempReportPath(folder);
        if (path.empty())
            break;
        const int fd = platform::CreateNewFile(path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}
