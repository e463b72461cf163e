#include "engine/TempReport.h"

#include "platform/OutputFile.h"

#include <cerrno>

int WriteTempReportFile(const std::filesystem::path& folder, std::string_view text,
                        std::filesystem::path& path)
{
    path = MakeTempReportPath(folder);
    if (path.empty())
        return EEXIST; // every number is taken
    return platform::WriteWholeFile(path, text);
}
