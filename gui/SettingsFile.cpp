#include "gui/SettingsFile.h"

#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/mstream.h>

#include <string_view>

CSettingsFile::CSettingsFile(const wxString& appName, const std::filesystem::path& file)
    : wxFileConfig(appName, wxString(), wxString::FromUTF8(file.string()), wxString(),
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
      m_file(file)
{
    // The toolkit's own save as the base goes would write around the writer.
    DisableAutoSave();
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
    m_error = platform::WriteWholeFile(
        m_file, std::string_view(static_cast<const char*>(buffer->GetBufferStart()),
                                 text.GetSize()));
    if (m_error == platform::kInUse && !m_told)
    {
        m_told = true;
        platform::ShowWarning("The settings were not saved.\n" +
                              platform::FileErrorMessage(m_error, true, m_file.string()));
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
    return std::filesystem::u8path(wxFileConfig::GetLocalFileName(appName).utf8_string());
}
