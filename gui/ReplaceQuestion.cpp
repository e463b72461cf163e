#include "gui/ReplaceQuestion.h"

#include "platform/FilesInUse.h"
#include "platform/Platform.h"

#include <system_error>

namespace gui
{

platform::ConfirmedTarget MayReplace(const std::filesystem::path& path)
{
    if (!platform::MayWriteTarget(path))
        return {};
    // What the name holds as the question is put is what the answer is about.
    platform::ConfirmedTarget confirmed(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return confirmed;
    if (!AskReplace(path))
        return {};
    return confirmed;
}

bool AskReplace(const std::filesystem::path& path)
{
    return platform::AskYesNoDefaultNo(
        path.string() + " already exists.\nDo you want to replace it?", "Confirm Save As");
}

} // namespace gui
