#include "engine/TempReport.h"

#include <cstdio>
#include <system_error>

std::filesystem::path MakeTempReportPath(const std::filesystem::path& databaseFolder)
{
    if (databaseFolder.empty())
        return {};
    for (int n = 0; n <= 99999; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "CVR%05d.txt", n);
        std::filesystem::path candidate = databaseFolder / name;
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec)
            return candidate;
    }
    return {};
}
