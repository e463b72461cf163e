#include "gui/ReplaceQuestion.h"

#include "platform/Platform.h"

#include <system_error>

namespace gui
{

bool MayReplace(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    return platform::AskYesNoDefaultNo(
        path.string() + " already exists.\nDo you want to replace it?", "Confirm Save As");
}

} // namespace gui
