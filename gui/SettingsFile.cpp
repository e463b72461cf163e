#include "gui/SettingsFile.h"

#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <string_view>
#include <system_error>

CSettingsSource::CSettingsSource(const std::filesystem::path& file)
    : m_kept(std::make_unique<platform::KeptFile>(file, &CSettingsFile::ReadsAsSettings)),
      m_text(m_kept->Read().value_or(std::string())), m_stream(m_text.data(), m_text.size())
{
}

CSettingsFile::CSettingsFile(const wxString& appName, const std::filesystem::path& file)
    : CSettingsSource(file), wxFileConfig(m_stream)
{
    SetAppName(appName);
    // The toolkit's own save as the base goes would write around the writer.
    DisableAutoSave();
    TellWhere();
}

void CSettingsFile::TellWhere()
{
    if (const std::string notice = m_kept->TakeNotice(); !notice.empty())
        platform::ShowWarning(notice);
}

bool CSettingsFile::ReadsAsSettings(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        if (line.front() == ';' || line.front() == '#')
            continue;
        // The toolkit's reading: a heading ends at its "]", a key at a blank or "=" (a backslash
        // takes the character after it into the name), and an entry needs its "=".
        const char close = line.front() == '[' ? ']' : '=';
        std::size_t at = line.front() == '[' ? 1 : 0;
        for (; at < line.size(); ++at)
        {
            if (line[at] == '\\')
                ++at;
            else if (line[at] == close || (close == '=' && (line[at] == ' ' || line[at] == '\t')))
                break;
        }
        if (close == '=')
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
        if (at >= line.size() || line[at] != close || (close == '=' && at == 0))
            return false;
    }
    return true;
}

CSettingsFile::~CSettingsFile()
{
    Flush();
}

bool CSettingsFile::Flush(bool)
{
    if (!m_changed)
        return m_error == 0;
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8))
        return false;
    const wxStreamBuffer* buffer = text.GetOutputStreamBuffer();
    m_error = m_kept->Write(std::string_view(
        static_cast<const char*>(buffer->GetBufferStart()), text.GetSize()));
    TellWhere();
    // A save that could not be written loses the settings of the session: said once, whatever
    // the cause (a refusal, a folder that is not there, a full disk). Settings kept nowhere (the
    // file and the one beside it hold something else) were told so when that was found.
    if (m_error != 0 && !m_told && !(m_error == platform::kNotOwnFile && KeptIn().empty()))
    {
        m_told = true;
        platform::ShowWarning("The settings were not saved.\n" +
                              platform::FileErrorMessage(m_error, true, KeptIn().string()));
    }
    // A failed save is tried again at the next one.
    m_changed = m_error != 0;
    return m_error == 0;
}

bool CSettingsFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool CSettingsFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool CSettingsFile::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    return Changed(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool CSettingsFile::DeleteGroup(const wxString& key)
{
    return Changed(wxFileConfig::DeleteGroup(key));
}

bool CSettingsFile::DoWriteString(const wxString& key, const wxString& value)
{
    return Changed(wxFileConfig::DoWriteString(key, value));
}

bool CSettingsFile::DoWriteLong(const wxString& key, long value)
{
    return Changed(wxFileConfig::DoWriteLong(key, value));
}

#if wxUSE_BASE64
bool CSettingsFile::DoWriteBinary(const wxString& key, const wxMemoryBuffer& value)
{
    return Changed(wxFileConfig::DoWriteBinary(key, value));
}
#endif

std::filesystem::path CSettingsFile::UserFile(const wxString& appName)
{
    // Absolute from the start (a relative HOME is taken from the folder the program started in):
    // no later change of the working folder makes the name lead to another file.
    const std::filesystem::path file =
        std::filesystem::u8path(wxFileConfig::GetLocalFileName(appName).utf8_string());
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute.lexically_normal();
}
