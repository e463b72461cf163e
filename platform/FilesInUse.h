// The files the program is using, which no file written by the program may be: every database
// file a connection of this program has open, every database that another Corvath workbench has
// open (the mark it holds on the file, db/FileLocks.h), the journals of both (-wal, -shm,
// -journal), the template database of the program folder with its journals, the name of a
// journal of any existing database file, open or not (a file made there would be taken for that
// database's journal when it is next opened), and a file that holds a database engine's journal
// by whatever name it is reached (a hard link to another program's write-ahead log: only its
// content tells it, and writing it would lose the changes it holds), and a file with other names
// (written in place) that holds a database, an owner mark or a state file of the program's, told
// by its first bytes. A name that holds no plain file (a named pipe, a socket, a device) is refused
// by what it is (platform/PlainFile.h), looked at and never opened. The writer itself
// (platform/OutputFile.h) asks this before it writes anything; dialogs may ask first to keep their
// question from being put.
//
// Files are compared as files, not as spellings: a target that exists is the same file when it
// has the same device and inode (reached by another name, a symbolic or a hard link); a journal
// that is not there yet is matched by the file beside it whose journal the name would be. The
// writer asks about the very name it writes (a folder held open, FolderEntry) and the very file
// it opened (a descriptor), so that no name changed between the check and the write escapes it.
#pragma once

#include <filesystem>
#include <string>

namespace platform
{

class FolderEntry;
struct FileKey;

// Notes that `connection` has the database `file` open; ForgetOpenDatabase drops the note (the
// database layer calls both as its connections open and close).
void NoteOpenDatabase(const void* connection, const std::filesystem::path& file);
void ForgetOpenDatabase(const void* connection);

// The byte of a database file whose lock marks the database as open in a Corvath workbench
// (db/FileLocks.h takes it): the first byte after the 512 bytes of SQLite's own locks.
constexpr long long kWorkbenchMarkOffset = 0x40000000LL + 512;

// Whether any open file description holds the workbench mark of the file at `database` (links
// followed). A program that opens no database of its own (the calculator) holds no mark: every
// mark it finds is another workbench's, and this is its probe.
bool WorkbenchMarkHeld(const std::filesystem::path& database);

// The probe of the mark another workbench holds on a database file: true when a process other
// than this one has the file (reached by its path, links followed) open as its database. The
// database layer installs one that leaves this program's own marks out; until then (and in a
// program without it) WorkbenchMarkHeld is the probe.
using WorkbenchProbe = bool (*)(const std::filesystem::path& database);
void SetWorkbenchProbe(WorkbenchProbe probe);

// Which files count: all of them, or (for the compaction of an open database, which rewrites
// that database by design once its windows are closed) all but the open databases.
enum class InUse
{
    All,
    ButOpenDatabases,
};

// Why `target` must not be written: a message that names it and the file of the program's it
// is ("... It is the database ..., open in Corvath."); empty when it is none of them.
// With InUse::ButOpenDatabases the databases open in this program (and their journals) do not
// count; everything else does.
std::string FileInUseReason(const std::filesystem::path& target, InUse files = InUse::All);

// The same checks, one by one, as the writer asks them of what it is about to write:
// - OpenFileInUseReason: what the open file fd is (device and inode, the workbench mark on it,
//   a journal's content), whatever names it has; `shown` is the name in the message's first
//   line, `reached` the path that led to it;
// - JournalNameReason: whether a file of the entry's name would be taken for a journal of a
//   database beside it (open here, in another workbench, the template's, or any database file);
// - EntryInUseReason: both, for what the entry holds now (no link followed).
std::string OpenFileInUseReason(int fd, const std::filesystem::path& shown,
                                const std::filesystem::path& reached, InUse files = InUse::All);
std::string JournalNameReason(const FolderEntry& entry, const std::filesystem::path& shown,
                              InUse files = InUse::All);
// `examined` (when given) receives the file that EntryInUseReason looked at (device and inode),
// so that a writer can tell that it is the file it is about to replace.
std::string EntryInUseReason(const FolderEntry& entry, const std::filesystem::path& shown,
                             InUse files = InUse::All, FileKey* examined = nullptr);

// The check of every writer, before it writes anything: true when `target` may be written;
// otherwise the reason is shown as a warning and false returned.
bool MayWriteTarget(const std::filesystem::path& target, InUse files = InUse::All);

// Whether the file at path holds a database engine's journal, whatever its name: a write-ahead
// log, a rollback journal or the shared-memory index of a write-ahead log, told by its content.
bool HoldsDatabaseJournal(const std::filesystem::path& path);

} // namespace platform
