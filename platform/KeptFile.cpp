/*
 * Keeps one settings text on disk without overwriting a file that the recogniser does not accept.
 * Read and Write share m_where, the place in use: first the file itself, then the one beside it,
 * or empty when neither is usable. Read starts the choice afresh, while Write goes on from the
 * last choice and moves on when the writer returns kNotOwnFile. Each move may leave a notice,
 * which the caller collects with TakeNotice.
 */
#include "platform/KeptFile.h"

#include "platform/FolderEntry.h"
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform
{

namespace fs = std::filesystem;

namespace
{

// The largest file that may be a file of settings.
constexpr std::size_t kLimit = 1 << 20;

// What is said when neither the file nor the one beside it is the program's.
std::string KeptNowhere(const fs::path& file, const fs::path& instead)
{
    return "The settings file\n" + file.string() +
           "\ncould not be read as settings (it holds something else: a database, or a file of "
           "another kind) and was left as it is; so was\n" +
           instead.string() + "\nThe settings of this session will not be kept.";
}

} // namespace

// The parameter is already moved from when m_where is set, so m_where copies m_file; m_file must
// stay declared first.
KeptFile::KeptFile(fs::path file, Recognise isOwn)
    : m_file(std::move(file)), m_where(m_file), m_isOwn(std::move(isOwn))
{
}

fs::path KeptFile::Instead(const fs::path& file)
{
    return fs::path(file.string() + ".settings");
}

KeptFile::Found KeptFile::ReadOne(const fs::path& file, std::string& text) const
{
    FolderEntry entry;
    if (entry.Open(file) != 0 || entry.FollowLinks() != 0)
        return Found::Nothing;
    struct stat st;
    if (!entry.Status(st))
        return errno == ENOENT ? Found::Nothing : Found::Foreign;
    // O_NOFOLLOW refuses a link put there since FollowLinks, and O_NONBLOCK keeps a named pipe
    // from stalling the open.
    const int fd =
        ::openat(entry.Dir(), entry.Name().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Found::Foreign;
    // A file over 1048576 bytes counts as foreign without m_isOwn being asked; WriteKeptFile
    // judges by the same limit.
    const bool own = ReadWholeFile(fd, text, kLimit) && m_isOwn(text);
    ::close(fd);
    if (!own)
        text.clear();
    return own ? Found::Own : Found::Foreign;
}

void KeptFile::MoveInstead(bool readIt, std::string* text)
{
    const fs::path instead = Instead(m_file);
    std::string read;
    const Found found = ReadOne(instead, read);
    if (m_noticed)
        m_notice.clear();
    if (found == Found::Foreign)
    {
        m_where.clear();
        if (!m_noticed)
            m_notice = KeptNowhere(m_file, instead);
    }
    else
    {
        // A missing file beside is usable too: the next Write creates it.
        m_where = instead;
        if (readIt && text && found == Found::Own)
            *text = std::move(read);
        if (!m_noticed)
            m_notice = "The settings file\n" + m_file.string() +
                       "\ncould not be read as settings (it holds something else: a database, or "
                       "a file of another kind) and was left as it is.\nThe settings are kept in\n" +
                       instead.string() + "\ninstead.";
    }
    m_noticed = true;
}

std::optional<std::string> KeptFile::Read()
{
    std::string text;
    m_where = m_file;
    switch (ReadOne(m_file, text))
    {
    case Found::Nothing:
        return std::nullopt;
    case Found::Own:
        return text;
    case Found::Foreign:
        break;
    }
    text.clear();
    MoveInstead(true, &text);
    // Empty when the file beside is missing, foreign or itself empty.
    if (text.empty())
        return std::nullopt;
    return text;
}

int KeptFile::Write(std::string_view text)
{
    if (m_where.empty())
        return kNotOwnFile;
    int error = WriteKeptFile(m_where, text, m_isOwn);
    // Only a refusal of the file itself leads to a move, so there is at most one retry.
    if (error == kNotOwnFile && m_where == m_file)
    {
        MoveInstead(false, nullptr);
        if (m_where.empty())
            return kNotOwnFile;
        error = WriteKeptFile(m_where, text, m_isOwn);
    }
    if (error == kNotOwnFile && !m_where.empty() && m_where != m_file)
    {
        // The file beside is no file of the program's either: the settings are kept nowhere, and
        // that is what is said (not that they were kept there).
        m_where.clear();
        m_notice = KeptNowhere(m_file, Instead(m_file));
        m_noticed = true;
    }
    // Other errors, such as a full disk, leave m_where alone, so a later Write tries the same
    // place.
    return error;
}

std::string KeptFile::TakeNotice()
{
    std::string notice;
    notice.swap(m_notice);
    return notice;
}

} // namespace platform
