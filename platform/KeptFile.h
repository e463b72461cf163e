// A file the program keeps for itself without the user naming it (the workbench's settings file,
// the calculator's): it is read and replaced only while what stands at its name is the program's
// own kind of file (recognised by its content, through a link too). A file there that could not be
// read as one (a database, open or closed, reached by a link or another name; a file of another
// kind) is left as it is: the settings are kept in the file beside it that the program names for
// that ("<name>.settings"), and the user is told once where. When that one is no file of the
// program's either, the settings of the session are not kept, and that is told once instead.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

class KeptFile
{
public:
    // `isOwn` recognises the whole text of a file as the program's own kind.
    using Recognise = std::function<bool(std::string_view text)>;
    KeptFile(std::filesystem::path file, Recognise isOwn);

    // Reads what the program keeps: the text of the file in use (the file itself, or the one
    // beside it when the file is not the program's), or nothing when there is no such file yet.
    std::optional<std::string> Read();
    // Writes the text whole into the file in use, moving to the one beside it when the file
    // turns out not to be the program's any more. 0, or the error number of the writer.
    int Write(std::string_view text);

    // The file the settings are kept in; empty when they are kept nowhere.
    const std::filesystem::path& Where() const { return m_where; }
    const std::filesystem::path& File() const { return m_file; }
    // The file beside it in which the settings are kept instead.
    static std::filesystem::path Instead(const std::filesystem::path& file);
    // The message that tells where the settings went, once: empty when there is none, or after it
    // was taken.
    std::string TakeNotice();

private:
    enum class Found
    {
        Nothing,
        Own,
        Foreign,
    };
    Found ReadOne(const std::filesystem::path& file, std::string& text) const;
    // The file is not the program's: the settings go to the file beside it, if that is usable.
    void MoveInstead(bool readIt, std::string* text);

    std::filesystem::path m_file;
    std::filesystem::path m_where;
    Recognise m_isOwn;
    std::string m_notice;
    bool m_noticed = false;
};

} // namespace platform
