// A file chosen in a save dialog that is there already is replaced only when the user says so.
// The question is the program's own, asked once the name is complete (a default extension added):
// its default button is No, where the desktop's own question would answer Enter with Replace and
// would look only at the name as typed. A file the program is using (an open database, its
// journal, the template) is refused by name before any question (platform::MayWriteTarget).
#pragma once

#include <filesystem>

namespace gui
{

// False (nothing to be written) when `path` is a file the program is using (told) or when the
// user keeps the file; true when nothing is at `path`, or when the user answers Yes to "<path>
// already exists.\nDo you want to replace it?".
bool MayReplace(const std::filesystem::path& path);

// The question alone, for a file known to exist (a print into a file whose name the print
// dialog chose): true when the user answers Yes; No is the default.
bool AskReplace(const std::filesystem::path& path);

} // namespace gui
