// The one way the programs write a file: reports, logs, exports, term files, images, settings.
//
// A file is written whole or not at all. The text goes into a new file beside the target; every
// write is checked, and so are the flush and the close that write the last of it; only then does
// the new file take the target's name. A write that fails (a full disk, a file-size limit, a
// folder that went away) leaves nothing of itself: the new file is removed, and a file that was
// there before keeps what it held. The failure's cause (the system's error number) is kept for
// the caller's message.
//
//     platform::OutputFile out(path);
//     if (!out.IsOpen()) ... out.Error() says why it could not be created
//     std::fprintf(out.Stream(), ...);  or  out.Write(text);
//     if (const int error = out.Commit()) ... nothing was written; error says why
//
// Before anything is written, the writer asks whether the target may be written at all
// (platform/FilesInUse.h): a database open in this program or in another workbench, their
// journals, the template, the name of a journal of any existing database. Such a target is
// refused by name: Error() is kInUse and Refusal() says what the file is; nothing is touched.
//
// A file that the program names itself in a folder it fills on its own (a batch's run folders,
// registered with an OwnFolder while they are filled; "discards.dat" beside the database, written
// with Replace::OwnFileOnly) never takes a write through a link or into a file the program did
// not make there: a new name is created as a plain new file, and an existing name is replaced only
// when it is a plain file of one name that the program's record of the folder
// (".corvath-written") says it made there: the very file (device, inode and the time it was
// made), edited in place or not, never another file put in its place. Anything else under the name (a link, a
// hard link, a file of someone else's) is refused (Error() kNotOwnFile) and left as it is.
//
// A target that is a link is written through the link (the link stays). A target that is not a
// plain file (a named pipe, a socket, a device) is refused by name (kNotPlainFile,
// platform/PlainFile.h) before anything opens it: nothing ever waits for a pipe's other end. A
// target that has other names (hard links), and a plain file in a folder that admits no new
// file, are written in place; then a failure cannot give back what the file held, but it is
// still reported. A file with other names is never written into when it holds a database (or
// another file of the program's own kinds, FilesInUse.h): that is refused by name (kInUse).
//
// A replace writes only into the file the user confirmed: the caller who asked the question holds
// a ConfirmedTarget (the file's identity, device and inode, taken at the question) while it
// writes, and every write of that name in the same thread checks it at the open: another file
// found under the name by then (or one that takes it before the new file does) is refused
// (kNameChanged) and left as it is; a name that held nothing when it was asked about must still
// hold nothing.
//
// The writer checks the file it writes, whatever names lead to it and however they change while
// it writes: every step of one write is done relative to the folder of the target, opened once
// (platform/FolderEntry.h); a link is followed by the writer itself, link by link, and what it
// reaches is checked as the name itself is; a file written in place is opened first and the very
// file opened is checked before what it held is given up; and the new file takes the name by an
// exchange of the two names, after which what came out of the name must be the file that was
// checked, or it is put back and the write refused (kNameChanged). So a name swapped meanwhile
// for a link to a database, or for another name of it, never makes the write replace it. What
// takes the name is the very file written, held open: the partial file's name must lead to it
// before the exchange and the target's name must hold it after (by device and inode, against the
// held descriptor), else the exchange is undone; a free name is given the held file by its
// descriptor. A file another program put under the partial file's name meanwhile is never put in
// place, written into or removed (LeftByWrite names where it is).
//
// While it is written, the new file is named ".<target's name>.corvath-partial-<process id>-<n>"
// and the writer holds a lock on it. A target's name too long to leave room for that (the system
// takes 255 bytes a name) is carried shortened: its first bytes and "~" with sixteen hex digits
// that stand for the whole name (FolderEntry.h, ShortNamePart); owner marks likewise. A write that
// was killed (the process ended before its file took the target's name) leaves such a file
// without a lock: the next write to the same target removes it, once the process named has ended
// and no write holds the file. Only that exact form is ever taken for a left-over (the numbers
// without leading zeros, nothing after them but a database engine's journal suffix): a file of
// the user's whose name merely looks like one ("fires.2019-2020.partial.csv", "-030856-1") is
// never touched, nor a running process's.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FilesInUse.h"
#include "platform/FolderEntry.h"
#include "platform/PlainFile.h"

namespace platform
{

// The writer's refusals, as error numbers: a file the program is using (FileInUseReason), and a
// name in a folder the program fills that is taken by a file it did not write there.
constexpr int kInUse = EBUSY;
constexpr int kNotOwnFile = EEXIST;
// The name was given to another file (or a link) between the writer's check and its write: what
// is there now was left as it is, and nothing was written.
constexpr int kNameChanged = ECANCELED;

// What a write may replace: any file (the user named it), only a file the program wrote there,
// or nothing: a new file of the program's own naming (a temporary report) that carries this
// process's owner mark (MarkOwned) from the moment it has its name; a name taken by anything, a
// dangling link included, is refused with EEXIST.
enum class Replace
{
    AnyFile,
    OwnFileOnly,
    NewOwnedFile,
};

// What identifies one content of a file: the file itself (device and inode), its size and the
// time of its last change. A write through an OutputFile gives a target a new identity; a write
// in place changes its time and most often its size.
struct FileStamp
{
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file the user confirmed a write may replace, as it was when the question was answered: the
// name asked about and the identity of what it held (device and inode, through links, and of the
// name itself), or that it held nothing. While it lives, the writes of this thread to that name
// (OutputFile, PutInPlace) write only into that very file, or into the free name.
class ConfirmedTarget
{
public:
    ConfirmedTarget() = default; // nothing confirmed: no write may go on
    explicit ConfirmedTarget(const std::filesystem::path& target);
    ~ConfirmedTarget();
    ConfirmedTarget(ConfirmedTarget&& other) noexcept;
    ConfirmedTarget& operator=(ConfirmedTarget&& other) noexcept;
    ConfirmedTarget(const ConfirmedTarget&) = delete;
    ConfirmedTarget& operator=(const ConfirmedTarget&) = delete;

    // Whether a write may go on (the user confirmed, or nothing was there to be asked about).
    explicit operator bool() const { return m_held; }
    const std::filesystem::path& Target() const { return m_target; }
    bool Existed() const { return m_existed; }
    bool NameExisted() const { return m_nameExisted; }
    // The file the name led to (links followed) and the entry of the name itself (no link
    // followed) when the question was answered.
    const FileKey& Reached() const { return m_reached; }
    const FileKey& Named() const { return m_named; }
    // A write that succeeded gave the name a new file (`file`): that one is the confirmed file
    // from then on (a link at the name stays the link confirmed).
    void Written(const FileKey& file) const;

private:
    std::filesystem::path m_target; // absolute, spelled without "." and ".."
    bool m_held = false;
    mutable bool m_existed = false, m_nameExisted = false;
    mutable FileKey m_reached, m_named;
};

// The confirmation this thread holds for writing `target` (the latest one of that name), or null.
const ConfirmedTarget* ConfirmationOf(const std::filesystem::path& target);

// The refusal of a write whose name holds, at the open, another file than the one the user
// confirmed (or a file where there was none).
std::string NotConfirmedText(const std::filesystem::path& target);

class OutputFile
{
public:
    OutputFile() = default;
    explicit OutputFile(const std::filesystem::path& target, Replace replace = Replace::AnyFile)
    {
        Open(target, replace);
    }
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts a new file for the target. False when it cannot be created; Error() says why.
    bool Open(const std::filesystem::path& target, Replace replace = Replace::AnyFile);
    // The same for a file the program keeps for itself without the user naming it (its settings):
    // what stands at the name (through a link too) is replaced only when `isOwn` recognises the
    // open file as the program's own kind (it is handed the descriptor, read from the start);
    // anything else (a database, open or closed, by a link or another name) is refused
    // (kNotOwnFile) and left as it is, also when it takes the name while the file is written.
    using OwnKind = std::function<bool(int fd)>;
    bool OpenKept(const std::filesystem::path& target, OwnKind isOwn);
    bool IsOpen() const { return m_stream != nullptr; }

    // The stream to write to (fputs, fprintf, fwrite); a failed write is remembered.
    std::FILE* Stream() const { return m_stream; }
    // Appends bytes. False once any write of the file has failed.
    bool Write(std::string_view bytes);

    // Ends the file and puts it in the target's place. 0 when the whole file is there; otherwise
    // the error number of the first failure, and nothing of the new file is left.
    int Commit();
    // Drops the new file (what an uncommitted OutputFile does when it goes).
    void Discard();

    // The first failure (a system error number, or kInUse / kNotOwnFile / kNameChanged), 0 while
    // there is none.
    int Error() const { return m_error; }
    // Why the writer refused the target (kInUse, kNotOwnFile); empty when it did not.
    const std::string& Refusal() const { return m_refusal; }
    // The file that is written (a link's target).
    const std::filesystem::path& Target() const { return m_target; }
    // The stamp of the very file that took the target's name at the last Commit that succeeded
    // (exists false for a file written in place or before any Commit): what a caller marks as its
    // own, never what the name holds a moment later.
    const FileStamp& Written() const { return m_written; }

private:
    static ssize_t WriteCookie(void* cookie, const char* data, std::size_t size);
    void Fail(int error);
    bool Failed(int error);
    void CloseStream();
    bool OpenOwn(const std::filesystem::path& target);
    bool DoOpen(const std::filesystem::path& target, Replace replace, OwnKind keep);
    // Whether the file at `name` of the target's folder may be given up for the new file.
    bool MayGiveUpKept(const std::string& name) const;
    // Opens the checked target itself to be written in place: its descriptor, or -1 (Error()).
    int OpenInPlace(const std::filesystem::path& shown);
    // Puts the checked stream over m_fd; false (and nothing left) when it cannot be made.
    bool AttachStream();
    bool Refuse(int error, std::string reason);
    void KeepTemporaryKey(int fd);

    std::filesystem::path m_target;
    std::string m_refusal;
    FolderEntry m_entry; // the name written, its folder held open
    OwnKind m_keep;      // set for a file the program keeps: what it recognises as its own
    const ConfirmedTarget* m_confirmed = nullptr; // the file the user confirmed, while opening
    std::filesystem::path m_asked;                // the target as the caller named it
    bool m_own = false;       // a file of the program's own folder: replaced only as checked
    bool m_markOwned = false; // a new file marked as this process's (Replace::NewOwnedFile)
    bool m_replaced = false;  // the name held a file when it was checked: this one
    FileKey m_replacedKey;
    FileStamp m_written;
    std::string m_temporary; // the new file's name beside the target; empty when written in place
    FileKey m_temporaryKey;  // the new file itself
    std::FILE* m_stream = nullptr;
    int m_fd = -1;
    int m_error = 0;
};

// The name beside `target` under which a new file of it is written before it takes the target's
// name: ".<target's name>.corvath-partial-<process id>-<n>". n counts the names given in the
// process, so no two writes of one target share a name.
std::filesystem::path PartialFileName(const std::filesystem::path& target);
// Whether a file name (without folder) is, exactly, one that PartialFileName gives.
bool IsPartialFileName(const std::string& name);

// Creates the partial file of a new write of `target` (named by PartialFileName; `created`
// receives the name), empty, for reading and writing (a database engine given the held file reads
// it too), and held: its descriptor, or -1 with errno set.
int CreatePartialFile(const std::filesystem::path& target, std::filesystem::path& created);

// Marks the file open on fd as being written: a lock on its open file description that lasts
// until the description is closed, also when the process is killed. False when the file is held
// already (by a write, or by a RemoveAbandonedPartials that is removing it).
bool HoldPartialFile(int fd);

// Removes the partial files of `target` (named exactly as PartialFileName names them) whose
// process has ended and that no write holds, with the journals a database engine kept beside them (the partial file's
// name followed by "-journal", "-wal" or "-shm") once their partial file is gone. Returns how
// many were removed.
int RemoveAbandonedPartials(const std::filesystem::path& target);

// Removes from `folder` what writes that never finished left there, whatever file they were
// writing: files named exactly as PartialFileName names them, and the engine's journals beside
// them, when the process named is no longer running and no descriptor holds the file; and what a
// killed removal left set aside (FolderEntry.h, ParseAsideName), only the very file its name
// says. A running program's files (this one's included) are never touched, nor any name of
// another form, however alike, nor a file of another user's (as for every clean-up here).
// Returns how many were removed.
int RemoveAbandonedWrites(const std::filesystem::path& folder);

// The stamp of the file at path (exists false when there is none).
FileStamp StampOf(const std::filesystem::path& path);
// The stamp of the open file fd (exists false when it cannot be asked): the very file a caller
// made or opened, whatever its name holds by now.
FileStamp StampOfOpen(int fd);
// Removes the file at path when it is still what `stamp` says: a file that another window or
// program has written since is kept. True when the file was removed.
bool RemoveIfUnchanged(const std::filesystem::path& path, const FileStamp& stamp);

// Temporary files that a window of this program owns (a report it deletes when it closes). The
// owner leaves a mark beside the file, ".<file's name>.corvath-owner-<process id>", whose text is
// the program's stamp of the file ("corvath owner stamp <device> <inode> <size> <seconds>
// <nanoseconds>"), and takes it away when it gives the file up: a file whose owner was killed
// can then be told from a file the user kept under the same kind of name.
//
// A mark is only ever the stamp of the very file the program made, taken by its writer from the
// file it wrote (never from what the name holds a moment later, when a folder of the path may
// have been swapped for one holding a user's file of the same name): the process keeps, for each
// name, the stamp of the file it made last under it as its own (Replace::NewOwnedFile,
// WriteOwnedFile, or MarkOwned with the stamp of the very file), until it gives the file up
// (ReleaseOwned).
//
// Marks as owned by this process the file it made last under that name, with the stamp its
// writer took of it; the stamp is returned. A name under which this process made no file (or
// gave it up) is not marked: the stamp returned names no file (exists false), so that nothing is
// ever removed for it.
FileStamp MarkOwned(const std::filesystem::path& file);
// Marks as owned by this process the file of that stamp (the very file a write made, Written(),
// or that a caller made and holds open, StampOfOpen), whatever the name holds by now; the stamp
// is returned.
FileStamp MarkOwned(const std::filesystem::path& file, const FileStamp& stamp);
// Takes this process's mark of the file away: the file is no longer removed after a kill. The
// process still knows the file it made (a later MarkOwned marks it again).
void UnmarkOwned(const std::filesystem::path& file);
// Gives an owned file up: removes it when it is still what `stamp` says (RemoveIfUnchanged), and
// takes the mark away. True when the file was removed.
bool ReleaseOwned(const std::filesystem::path& file, const FileStamp& stamp);
// Removes from `folder` the files whose owners ended without giving them up (the process of the
// mark no longer runs), each only when it is still what its mark says, and those marks. Marks of
// running programs are left alone, and so is a file of a mark's name whose text is not the
// program's stamp (and the file it would name). Only marks and files of the user the program
// runs as count: another user may read a stamp and plant a mark of it in a shared folder.
// Returns how many files were removed.
int RemoveFilesOfEndedOwners(const std::filesystem::path& folder);

// Removes from `folder` the empty plain files of one name whose names `pick` takes (what a killed
// writer left of a name it reserved), each in the folder held open and only while it is still
// that empty file as it goes (a name given to another file meanwhile keeps it). Returns how many
// were removed.
int RemoveEmptyFiles(const std::filesystem::path& folder,
                     const std::function<bool(const std::string& name)>& pick);

// Writes bytes as the whole content of the target through an OutputFile: 0, or the error number
// of the failure (and nothing written).
// WriteKeptFile: the same for a file the program keeps for itself (OutputFile::OpenKept), whose
// content `isOwn` recognises (the first bytes of the file, up to a mebibyte; a larger file is
// never one of them).
int WriteWholeFile(const std::filesystem::path& target, std::string_view bytes,
                   Replace replace = Replace::AnyFile);
int WriteKeptFile(const std::filesystem::path& target, std::string_view bytes,
                  const std::function<bool(std::string_view text)>& isOwn);
// Reads the whole of the open plain file fd from its start into text; false for anything else
// or for a file larger than `limit` bytes.
bool ReadWholeFile(int fd, std::string& text, std::size_t limit);

// A folder the program fills on its own (a batch's run folder) for as long as the object lives:
// every write into it is one of Replace::OwnFileOnly, whatever its caller asked.
class OwnFolder
{
public:
    explicit OwnFolder(const std::filesystem::path& folder);
    // The folders `made` (a batch's "Batch<n>", "Run<n>"), each inside the one before it, from
    // `root` (reached as its path leads, links followed: the user chose it): each is made when it
    // is not there, and each must be a folder itself: a link of that name (to a folder of the
    // user's, say) is no folder of the program's, and nothing is written through it. The last
    // one is the program's own while this lives; when one is not, Error() says why and nothing is
    // registered.
    OwnFolder(const std::filesystem::path& root, const std::vector<std::string>& made);
    ~OwnFolder();
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    // 0 when the folder is the program's own; else the error number (ELOOP for a link, ENOTDIR
    // for a file of that name, or why it could not be made), and Problem() the message.
    int Error() const { return m_error; }
    const std::string& Problem() const { return m_problem; }
    const std::filesystem::path& Folder() const { return m_folder; }
    // Made from `root` and `made`: the folder is held open while this lives, and every write
    // named into it (FolderEntry's HoldFolderPath) goes into the held folder itself. Where it is
    // now (empty when it has no name left), and whether the path it was made at still leads to it
    // (not when a folder of the path was renamed, or the folder replaced by a link).
    std::filesystem::path Where() const;
    bool StillNamed() const;

private:
    void Register(int fd);
    std::filesystem::path m_folder;
    std::filesystem::path m_named; // the path it was made at, as named
    int m_dir = -1;
    int m_error = 0;
    std::string m_problem;
};

// Whether the file at path is one the program made in its folder (the folder's record names it
// as that very file), a plain file of one name.
bool WrittenByProgram(const std::filesystem::path& path);

// Gives the file at `from`, one the program made in its folder (WrittenByProgram), the name
// `toName` in the same folder, only when nothing has that name: the check, the rename and the look
// at what took the new name are done in the one folder, held open, and a file that is not the
// one checked (a name swapped meanwhile) takes its old name back. 0 with the stamp of the very
// file renamed in `moved`; kNotOwnFile for a file the program did not make there, kNameChanged,
// or the error number (EEXIST when the new name is taken).
int RenameOwnFile(const std::filesystem::path& from, const std::string& toName, FileStamp& moved);

// Gives the file `from` the name `to` only when nothing has that name (a link to nothing
// included): 0, or the error number (EEXIST when the name is taken). Where the file system cannot
// rename without replacing, a second name is made (never over anything) and the first goes.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives the file a write made and holds open (`held`: made beside `target` by CreatePartialFile
// under the name `partial`, and filled by a writer of its own: a database engine's copy) the name
// of `target`, by its descriptor: the name is given the held file itself, never what the name
// `partial` holds by then. What the name `target` holds is replaced only while it is no file the
// program is using (`files` says which count), checked as it comes out of the name, so that a
// name swapped meanwhile for a database is put back and nothing replaced; a `partial` whose name
// was given meanwhile to another file moves nothing (kNameChanged), and that file stays where it
// was put (LeftByWrite names it). 0, or kInUse (`reason` says why), kNameChanged, or the error
// number.
int PutInPlace(int held, const std::filesystem::path& partial, const std::filesystem::path& target,
               std::string* reason = nullptr, InUse files = InUse::All);
// The same for a name that must be new: the held file takes it only while nothing has it (EEXIST
// when something does, never replaced).
int PutInPlaceNew(int held, const std::filesystem::path& partial,
                  const std::filesystem::path& target);
// Removes the name `partial` of the held file (a partial file whose write is given up), only while
// it is that file: another file put under the name meanwhile stays. True when removed.
bool RemoveHeldFile(int held, const std::filesystem::path& partial);
// CreatePartialFile beside an entry of a folder held open: `created` receives the name (in that
// folder).
int CreatePartialFile(const FolderEntry& beside, std::string& created);

// Removes the file at `path` (no link followed) unless it is a file the program is using, checked
// as it is removed (a name swapped meanwhile for a database keeps it). True when removed.
bool RemoveUnlessInUse(const std::filesystem::path& path);

// Writes all of bytes to fd, a write cut short by a signal taken up again: 0, or the error number
// of the write that failed (EIO for one that wrote nothing).
int WriteAll(int fd, std::string_view bytes);

// Creates `path` as a plain new file (never through a link, never over anything of that name),
// after the check of FileInUseReason: its descriptor for writing, or -1 with errno set (EEXIST
// when the name is taken, kInUse when it is a file the program is using).
int CreateNewFile(const std::filesystem::path& path);

// Writes bytes as the file `target` that this process owns from the moment the file has its name
// (its owner mark, MarkOwned, is made before): a kill at any point leaves nothing that a later
// clean-up cannot prove to be the program's. Without `reserved`, target must be a new name
// (kNotOwnFile/EEXIST when it is taken, by a dangling link too); with it, target is the empty
// file this process reserved (CreateNewFile) with that stamp, and only that file is replaced.
// 0, or the error number (nothing written; a reserved file stays reserved). `written`, when given,
// receives the stamp of the very file that took the name.
int WriteOwnedFile(const std::filesystem::path& target, std::string_view bytes,
                   const FileStamp* reserved = nullptr, FileStamp* written = nullptr);

// A stored text (a station id, a variable's short name) as part of the name of one file in a
// folder: "/", "\" and control characters, which would make the name reach into another folder
// or hold what no file name should, are written as "%" and their two hex digits; so are the
// characters of `alsoEscaped` and, with `leadingDot`, a "." at the start. Any other text keeps
// its plain form.
std::string FileNamePart(std::string_view text, std::string_view alsoEscaped = {},
                         bool leadingDot = false);

// The message for a file that could not be read (saving false) or written (saving true), chosen
// by the system's error number, with %1 replaced by the path: "Destination disk drive is full."
// for a full disk or a file larger than may be written, and so on.
std::string FileErrorMessage(int errorNumber, bool saving, const std::string& path);

// A writer's own failure text followed, on a line of its own, by the cause of the error number.
std::string WriteFailureText(const std::string& text, int errorNumber, const std::string& path);

} // namespace platform
