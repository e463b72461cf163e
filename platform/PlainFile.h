// Only plain files are written, replaced, or opened as a database. Anything else under a name (a
// named pipe, a socket, a device, a folder) is refused by name with what it is, and is looked at
// before it is opened: the open of a named pipe waits until another program opens its other end,
// and the window would wait with it. Every open that could still meet such a file (a name
// changed after it was looked at) is made without waiting (O_NONBLOCK), the opened file is then
// checked to be a plain file, and only then does the descriptor wait as usual for its reads and
// writes.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform
{

// The refusal of a name that holds no plain file, as an error number.
constexpr int kNotPlainFile = EMEDIUMTYPE;

// What a file of that mode is, in words ("a named pipe (FIFO)", "a socket", "a device", "a
// folder"); empty for a plain file.
std::string KindOfFile(mode_t mode);

// The message for `shown`, which holds a file of that mode and is no plain file: "Cannot write
// to\n<path>\nIt is a named pipe (FIFO), not a plain file. ..." (saving), or the same for a file
// to be read or opened as a database.
std::string NotPlainFileText(const std::filesystem::path& shown, mode_t mode, bool saving);

// The same message for whatever `path` holds now (links followed; looked at, never opened).
std::string NotPlainFileText(const std::filesystem::path& path, bool saving);

// Looks at `path` (links followed) without opening it: 0 when it is a plain file, ENOENT when
// nothing is there, kNotPlainFile when it is anything else (`found` receives its mode), or the
// error number of the look.
int PlainFileStatus(const std::filesystem::path& path, mode_t* found = nullptr);

// Opens `name` of the folder `dir` (AT_FDCWD: a path) only when it is a plain file, never waiting
// in the open: a descriptor for `flags` (O_CLOEXEC added), or -1 with errno set (kNotPlainFile for
// anything but a plain file, which is closed at once). With O_CREAT, `mode` is the new file's.
int OpenPlainFileAt(int dir, const char* name, int flags, mode_t mode = 0666);
int OpenPlainFile(const std::filesystem::path& path, int flags);

// A stream for reading ("rb") of the plain file at `path`: null with errno set (kNotPlainFile for
// anything else), as std::fopen would be.
std::FILE* OpenPlainForReading(const std::filesystem::path& path);

// The same for a C++ stream: opens `in` (binary) on the plain file at `path`, never waiting in
// the open; 0, or the error number (kNotPlainFile for anything else) with `in` left closed.
int OpenPlainForReading(std::ifstream& in, const std::filesystem::path& path);

// Why the file at `path` could not be opened for reading, in a line for a log or a message:
// "it is a named pipe (FIFO), not a plain file" for kNotPlainFile, else the system's words.
std::string ReadErrorText(const std::filesystem::path& path, int error);

} // namespace platform
