// A name in a folder that is held open: every step of one write (the check of what the name
// holds, the new file made beside it, the rename onto the name, the removal of what was replaced)
// is done relative to the folder's descriptor, so that a folder of the path renamed or swapped
// for a link while the write goes on cannot send any step elsewhere. A link at the name is
// followed by the program itself, one link at a time, each in the folder it names, so that what
// the link leads to is checked as the name itself is, and nothing is reached by a path that was
// read earlier and may lead somewhere else by now.
//
// Names beside a file (a write's partial file, an owner mark) stay within the system's limit of
// a file name however long the file's own name is: ShortNamePart gives the part of the name
// they carry.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform
{

// The longest file name the file systems take (bytes of one name in a folder).
constexpr std::size_t kNameMax = 255;

// What identifies one file: its device and inode.
struct FileKey
{
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileKey&) const = default;
};
inline FileKey KeyOf(const struct stat& st)
{
    return FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

class FolderEntry
{
public:
    FolderEntry() = default;
    ~FolderEntry();
    FolderEntry(FolderEntry&& other) noexcept;
    FolderEntry& operator=(FolderEntry&& other) noexcept;
    FolderEntry(const FolderEntry&) = delete;
    FolderEntry& operator=(const FolderEntry&) = delete;

    // Opens the folder of `path` (links on the way to it are followed now, once) and takes the
    // last name of the path as the entry. 0, or the error number: that of the folder's open
    // (ENOENT when it is not there), EISDIR for a path that names no entry ("/", "x/.", "x/.."),
    // ENAMETOOLONG for a name longer than the system takes.
    int Open(const std::filesystem::path& path);
    // The entry `name` in the same folder (the folder's descriptor duplicated).
    int OpenBeside(const FolderEntry& other, const std::string& name);

    // Follows a link at the entry to what it names, link by link, each in the folder it names,
    // reading every link once. Afterwards the entry is not a link (or there is nothing at it).
    // 0, or the error number (ELOOP past 40 links, EISDIR for a link to a folder's own name).
    int FollowLinks();
    // Whether FollowLinks went through at least one link.
    bool Followed() const { return m_followed; }

    bool IsOpen() const { return m_dir >= 0; }
    int Dir() const { return m_dir; }
    const std::string& Name() const { return m_name; }
    // The path as shown in messages: absolute, the link's target once one was followed.
    const std::filesystem::path& Path() const { return m_path; }
    // The status of what the entry holds, no link followed: false (errno set) when it holds
    // nothing or cannot be asked.
    bool Status(struct stat& st) const;
    // A path that reaches the entry through the folder's descriptor, for calls that take a path
    // (a library's file writer): a folder renamed meanwhile does not redirect it.
    std::filesystem::path Pinned() const;
    // `text` (a message) with the paths through the folder's descriptor (Pinned) given as the
    // folder's own path, as the user knows it.
    std::string Unpinned(std::string text) const;
    // Whether the folder's descriptor can list and lock (a folder that may not be read is held
    // by its place only).
    bool Readable() const { return m_readable; }

private:
    void Close();
    int m_dir = -1;
    bool m_readable = false;
    bool m_followed = false;
    std::string m_name;
    std::filesystem::path m_path;
};

// Folders the program holds open while it fills them (platform::OwnFolder, a batch's run folder):
// a path whose folder is named as one of them was when it was held reaches the held folder itself
// (FolderEntry::Open), never what that path leads to by then: a folder of the path renamed, or
// the folder replaced by a link to a folder of the user's, sends no write elsewhere. `path` is
// taken absolute and without "." and "..". A later hold of the same path counts first.
void HoldFolderPath(const std::filesystem::path& path, int fd, const void* owner);
// Forgets the folders `owner` held (their descriptors are the owner's to close).
void ReleaseFolderPaths(const void* owner);

// The part of a file's name that the names the program gives beside it carry: the name itself
// when it leaves room for what is added to it (`room` bytes within the system's limit); else its
// first bytes (whole characters) and "~" with sixteen hex digits that stand for the whole name,
// so that two long names never share a part and the part tells the name it was made from.
std::string ShortNamePart(std::string_view name, std::size_t room);
// Whether `part` is a part that ShortNamePart shortened (its length and form).
bool IsShortenedPart(std::string_view part, std::size_t room);

// Whether `name` is exactly a name under which the program sets a file aside on its way out
// (".<name>.corvath-aside-<process>-<n>-<random>-<inode>"): the process that set it aside and the
// inode of the very file it was for. What a kill left under such a name is the program's to
// remove once that process has ended, and only while it is that file (RemoveAbandonedWrites).
bool ParseAsideName(std::string_view name, long& pid, std::uint64_t& inode);

// Renames `from` onto `to` in the folder `dir` only when nothing has that name (a link to
// nothing included): 0, or the error number (EEXIST when the name is taken). Where the file
// system cannot rename without replacing, a second name is made (never over anything) and the
// first goes.
int RenameNoReplaceAt(int dir, const std::string& from, const std::string& to);

// Gives the file a write made and holds open (`held`, its descriptor) the name `to` in the folder
// `dir`, only while nothing has that name, by the descriptor itself: the name reaches the very
// file held, whatever its own name (`from`) holds by now. 0; EEXIST when the name is taken;
// ECANCELED when the held file has no name any more (its name was given to another file);
// ENOTSUP where the system cannot name a file by its descriptor.
int LinkHeldAt(int held, int dir, const std::string& to);

// Puts the file a write made and holds open (`held`, its descriptor), named `from` in the folder
// `dir`, in the place of `to`, where `to` held the file `expected` when it was checked. `from`
// must still lead to the held file (else nothing is moved); the two names are exchanged, and then
// `to` must hold the held file and what came out of it must be the file checked (or one that
// `accept` takes, given the folder, the name it now has and its status): a name swapped meanwhile
// (for a link, for another file, or the partial's own name given to another file) is never
// replaced: the exchange is undone, each file takes back the name it had, the held file's name
// goes, and the error is ECANCELED. A `to` that holds nothing takes the held file only while it
// stays free (else, as a swap, ECANCELED when `accept` refuses what came, EEXIST without
// `accept`). 0 when `to` holds the held file.
//
// Nothing is ever left under a name of the program's own making but the program's own file: a
// file that another program put under `from` while the write went on stays there (it is never
// removed), and `left`, when given, receives that name (empty when nothing was left).
using AcceptReplaced = std::function<bool(int dir, const std::string& name, const struct stat&)>;
int ReplaceCheckedAt(int dir, const std::string& from, const std::string& to,
                     const FileKey& expected, int held, const AcceptReplaced& accept = {},
                     std::string* left = nullptr);

// Gives the held file `from` the name `to`, which held nothing when it was checked: only while it
// stays free, or, when it was taken meanwhile, in place of what took it if `accept` takes that
// (as ReplaceCheckedAt); else EEXIST (ECANCELED with `accept`) and nothing is replaced.
int PlaceNewAt(int dir, const std::string& from, const std::string& to, int held,
               const AcceptReplaced& accept = {}, std::string* left = nullptr);

// Removes the entry `name` of folder `dir` only when it is the file `expected` (and, when
// `stamp` is given, still that content: size and time of its last change): it is first moved to
// a name of its own beside, one no other program can know, checked there, and only then removed;
// another file that had the name by then takes it back, so that a name swapped meanwhile never
// costs another file its name. Should the name have been taken once more meanwhile, the one that
// cannot have it back stays beside and `left` receives its name. True when removed.
bool RemoveCheckedAt(int dir, const std::string& name, const FileKey& expected,
                     const struct stat* stamp = nullptr, std::string* left = nullptr);

// The steps of a write between which another program may change the names it uses; a test sets a
// hook (SetWriteStepHook) to change them there, exactly then, and so see what the write does with
// each change.
enum class WriteStep
{
    Fill,   // a partial file is made and held; another writer (the database engine, the desktop's
            // printer) is about to fill it: `from` is the partial file, `to` empty
    Place,  // the held file's name was checked; it is about to take the name `to`
    Placed, // it has just taken the name `to` (by an exchange or a new name): nothing checked yet
    Remove, // a file was checked and is about to be removed: `from` is its name
    Aside,  // it was set aside and is about to go: `from` is its name, `to` the aside name
};
using WriteStepHook =
    std::function<void(WriteStep step, int dir, const std::string& from, const std::string& to)>;
// Sets the hook that runs at every step of every write (empty: none); the one set before is
// returned. For tests.
WriteStepHook SetWriteStepHook(WriteStepHook hook);
// Runs the hook, when one is set, at that step of a write in the folder `dir`.
void AtWriteStep(WriteStep step, int dir, const std::string& from, const std::string& to = {});

// What the last write of this thread left under a name it used that is not the program's own (a
// file another program put there while it wrote): the path, or empty. A write's message names it
// (FileErrorMessage). ClearLeftByWrite starts a new write.
const std::string& LeftByWrite();
void ClearLeftByWrite();
void NoteLeftByWrite(const std::string& path);

} // namespace platform
