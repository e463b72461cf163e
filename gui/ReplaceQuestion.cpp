#include "gui/ReplaceQuestion.h"

#include "platform/FilesInUse.h"
#include "platform/Platform.h"

#include <system_error>

namespace gui
{

bool MayReplace(const std::filesystem::path& path)
{
    if (!platform::MayWriteTarget(path))
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    return AskReplace(path);
}

bool AskReplace(const std::filesystem::path& path)
{
    return platform::AskYesNoDefaultNo(
        path.string() + " already exists.\nDo you want to replace it?", "Confirm Save As");
}

} // namespace gui
