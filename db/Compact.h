// Compaction of a closed database file: the file is copied by SQLite's VACUUM INTO into a
// temporary file beside the destination, the copy is checked and synced, and only then moved
// over the destination in one rename. On any failure the temporary file is removed and both the
// source and an existing destination are left as they were. The temporary file is named and held
// as every partial write is (platform/OutputFile.h): one that a killed compaction left is removed
// by the next compaction to the same destination. Every step works in the folders of the source
// and the destination as they were when the compaction began, held open: a folder of the path
// swapped meanwhile makes the compaction fail and say so, never read or replace another file.
#pragma once

#include "platform/FilesInUse.h"

#include <filesystem>
#include <string>

// Texts of the confirmation dialog of Data > Compact (the dialog itself belongs to the app).
inline constexpr const char* kCompactDialogCaption = "Compact Database";
inline constexpr const char* kCompactDialogText =
    "Compacting the database removes storage used by deleted records.\n\nSelect 'OK' to compact "
    "the database.";

// Result codes: 0 on success, negative on failure.
enum CompactResult
{
    COMPACT_OK = 0,
    COMPACT_E_SOURCE = -1,    // the source is missing or is not a database
    COMPACT_E_IN_USE = -2,    // the source is open elsewhere (a program holds a lock on it)
    COMPACT_E_COPY = -3,      // VACUUM INTO failed (disk full, folder not writable ...)
    COMPACT_E_VERIFY = -4,    // the copy did not read back as a sound database
    COMPACT_E_REPLACE = -5,   // the copy could not be moved to the destination
    COMPACT_E_SAME_FILE = -6, // source and destination are one file (use CompactDatabaseInPlace)
};

// Compacts source into destination (Save As). The source must not be open in the program. The
// destination is replaced only after the copy succeeded, and never while a program has it open.
// message receives the reason on failure.
int CompactDatabase(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::string* message = nullptr);

// Before a new database file takes the name `database` (a database Save As, File > New), the
// journals beside that name (-wal, -shm, -journal) go with the file they belonged to: the database
// engine would read them with the new file (a stale write-ahead log's pages written into it, a
// rollback journal's pages put back over it), and nothing in them is the new file's. This is the
// one exception to the rule that no write takes a journal's name of a database; the caller has
// made sure first that no program has a database of that name open (DatabaseInUse); the removal
// checks it once more in the folder it removes from, held open, and returns the reason when the
// file of that name is one the program is using (`files` says which count: the compaction of an
// open database's own file leaves the open databases out).
// Only what is a journal goes: a plain file that holds one (told by its content) or nothing at
// all, removed only while it is still that file. A file of a journal's name that is none (a file
// of the user's, a link, a folder) is the user's: nothing is removed then, and the reason
// (JournalsInTheWay) is returned; empty when the name is clear.
std::string RemoveJournalsOf(const std::filesystem::path& database,
                             platform::InUse files = platform::InUse::All);
// Why a new database file may not take the name `database`: a file beside it has the name of one
// of its journals and is no journal (the database engine would read it with the new file, and
// drop it). Empty when there is none. Asked before anything is written.
std::string JournalsInTheWay(const std::filesystem::path& database);
// Why a new database may not take the name `database` at all: a name of more than 247 bytes
// leaves no room for the journal the database engine keeps beside it ("-journal" after the name,
// within the 255 bytes a name may have). Empty when the name is short enough (or longer than any
// name, which the writer refuses as such).
std::string DatabaseNameReason(const std::filesystem::path& database);

// Compacts a database file into a temporary file of its folder and replaces the file with it
// (Data > Compact); a file reached through a link is compacted where it really is, and the link
// stays. The file must not be open in the program.
int CompactDatabaseInPlace(const std::filesystem::path& file, std::string* message = nullptr);
