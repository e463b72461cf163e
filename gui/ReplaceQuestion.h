// A file chosen in a save dialog that is there already is replaced only when the user says so.
// The question is the program's own, asked once the name is complete (a default extension added):
// its default button is No, where the desktop's own question would answer Enter with Replace and
// would look only at the name as typed. A file the program is using (an open database, its
// journal, the template) and a name that holds no plain file (a named pipe, a device) are refused
// by name before any question (platform::MayWriteTarget).
//
// The answer is the file itself: the caller holds what MayReplace returns while it writes, and the
// writer then writes only into the file that was there when the user answered (or into the name
// that was free): another file put under the name meanwhile is refused and left as it is
// (platform::ConfirmedTarget).
#pragma once

#include "platform/OutputFile.h"

#include <filesystem>

namespace gui
{

// Empty (false: nothing to be written) when `path` is a file the program is using or no plain
// file (told) or when the user keeps the file; otherwise the confirmation of what `path` holds
// (nothing, or the file the user answered Yes about to "<path> already exists.\nDo you want to
// replace it?"), to be held while the file is written.
[[nodiscard]] platform::ConfirmedTarget MayReplace(const std::filesystem::path& path);

// The question alone, for a file known to exist (a print into a file whose name the print
// dialog chose): true when the user answers Yes; No is the default.
bool AskReplace(const std::filesystem::path& path);

} // namespace gui
