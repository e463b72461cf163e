// The file locks that keep a database file sound while other programs use it too.
//
// SQLite coordinates the programs that share a database by advisory record locks on the file and
// on its "-shm" file. Plain POSIX record locks belong to the process, and Linux drops all of a
// process's locks on a file as soon as any descriptor of that file in the process is closed:
// when another part of the program (a file dialog's thumbnail reader, for one) opens and closes
// the database file, the workbench silently loses its locks, and another SQLite program can then
// delete or overwrite the write-ahead log that still holds the workbench's latest changes.
//
// Open-file-description locks (F_OFD_SETLK) belong to a descriptor instead and stay until that
// descriptor is closed; they conflict with POSIX locks, so other SQLite programs still wait for
// the workbench as before. InstallDescriptorLocks makes the unix file layer of SQLite take every
// lock as such a lock on one descriptor per file that this module keeps open for the process:
// the connections of the program share their locks among themselves as they did (SQLite counts
// them per process), and no other code's open or close can release them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Replaces the lock calls of SQLite's unix file layer for the whole process (once; later calls do
// nothing). CDatabase::Open calls it; code that opens files with sqlite3_open directly must call
// it first. Returns whether descriptor locks are in force (false where the system has none:
// SQLite then keeps its own locks).
bool InstallDescriptorLocks();

// True when any program, this one included, holds a lock on the database file or on its "-shm"
// file: the database is open (or being read) somewhere. False when nobody holds one, also when
// the file does not exist.
bool DatabaseInUse(const std::filesystem::path& database);
// The same, leaving out the locks of this program's own connections: true when another program
// holds a lock on the database file or on its "-shm" file.
bool DatabaseInUseElsewhere(const std::filesystem::path& database);

// The mark of a database that a Corvath workbench has open: a lock of its own on the database
// file, held from the open of the database to its close. A workbench that finds the mark taken
// by another process does not open the database. The documents of one program share the mark.
class CDatabaseClaim
{
public:
    ~CDatabaseClaim();
    CDatabaseClaim(const CDatabaseClaim&) = delete;
    CDatabaseClaim& operator=(const CDatabaseClaim&) = delete;

    enum class Result
    {
        Taken,         // the mark is this program's now
        HeldElsewhere, // another Corvath program has the database open
        Unavailable,   // the mark cannot be taken here (no such locks on this file system)
    };
    // Takes the mark of the database file. The claim is returned only with Result::Taken.
    static std::unique_ptr<CDatabaseClaim> Take(const std::filesystem::path& database,
                                                Result& result);

    // Whether this program holds the mark for this document alone (no other window of it has the
    // database open).
    bool Sole() const;

private:
    explicit CDatabaseClaim(std::uint64_t device, std::uint64_t inode);
    std::uint64_t m_device;
    std::uint64_t m_inode;
};
