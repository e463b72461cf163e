// The fire-danger library's state files ("<station>.nfd"): a run that computes the library's
// indices leaves one per station in the folder of its database, and the projections of that run
// read them back. The program keeps a list of the state files it wrote, and removes only those:
// - each write takes a name that is free, or one of the program's own files that it may replace
//   (written for the same database, still as it wrote it, and needed by no live analysis); a
//   name that something else holds (a file of the user's, read-only or not, a folder, a link,
//   another workbench's state) is left as it is and the state takes the next name
//   ("<station>_2.nfd", "<station>_3.nfd", ...). The analysis keeps the name it was given and
//   its projections read that one.
// - the write itself takes the way of a batch's own files (platform::Replace::OwnFileOnly): never
//   through a link, and over nothing but a file the program wrote there (the folder's record), so
//   that a name taken between the look and the write is passed over for the next one;
// - the very file written (its stamp as the writer made it, whatever the name holds a moment
//   later) is marked as the program's own (platform::MarkOwned): the open of a database
//   removes those whose session was killed (platform::RemoveFilesOfEndedOwners), and no other.
// - the close of a database removes the files written for it, the projection window's close
//   those of its run, and the program's exit what is left; each only while it is still what the
//   program wrote (platform::ReleaseOwned). A folder is never removed.
//
// Names: the station id's first six characters (blanks trimmed) with ".nfd". A character that
// could make the name leave the folder or hide it ("/", "\", a control character or NUL, a
// leading ".") is written as "%" and its two hex digits, and so is "%" itself: no stored id turns
// the name into another folder, and ordinary ids keep their plain names.
//
// Safe from any thread (batch runs write state files on the worker).
#pragma once

#include "platform/OutputFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;

namespace statefiles
{

// The file name of a station's state: number 1 the plain name, 2 on "<name>_2.nfd" and so on.
std::string FileName(const std::string& stationID, int number = 1);

// What a write did: the file written (empty when none), or why not.
struct Written
{
    std::filesystem::path path;
    std::string problem;
};

// Writes `text` (the library's state) as the state of `stationID` into `folder` for a run on
// `database`; `holder` is the analysis that reads it back (its projections) until it lets go
// (Release).
Written Write(const CDatabase* database, const void* holder, const std::filesystem::path& folder,
              const std::string& stationID, std::string_view text);

// The holder no longer reads its state files: a later run of the same database may replace them.
// They stay until the database closes or the program exits.
void Release(const void* holder);

// Notes a state file the program wrote for `database` by other means; `written` is the stamp of
// the very file written (taken by its writer, platform::OutputFile::Written). A file of another
// extension is never taken for one.
void Record(const CDatabase* database, const std::filesystem::path& file,
            const platform::FileStamp& written);

// The connection goes: its state files stay noted (for the exit) but belong to no database.
void Forget(const CDatabase* database);

// The state files noted for `database`.
std::vector<std::filesystem::path> FilesOf(const CDatabase* database);

// Removes the state files of a holder (a projection window's run), of a database (its close),
// or all that are left (the program's exit); each only while it is still as the program wrote it.
// Returns how many files were removed.
int RemoveHeld(const void* holder);
int RemoveOfDatabase(const CDatabase* database);
int RemoveAll();

} // namespace statefiles
