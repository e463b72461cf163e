// The workbench's settings file (the recent-file list, the main window's place): a file config
// whose every save goes through the program's one file writer (platform/OutputFile.h). The file
// is written whole or not at all, and never onto a file the program is using (a database open
// here or in another workbench, a journal, the journal name of a database, the template): such a
// save is refused by name, the file at that name stays as it was, and the refusal is said once
// ("The settings were not saved." and the writer's reason).
#pragma once

#include <wx/fileconf.h>

#include <filesystem>

class CSettingsFile : public wxFileConfig
{
public:
    CSettingsFile(const wxString& appName, const std::filesystem::path& file);
    ~CSettingsFile() override;

    // Writes every setting into the file once one was changed. False when the file could not be
    // written (Error()).
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;

    const std::filesystem::path& File() const { return m_file; }
    // The error number of the last save that failed (platform::kInUse for a refusal), 0 when the
    // last one succeeded.
    int Error() const { return m_error; }

    // The settings file of an application name in the user's home folder ("~/.<name>").
    static std::filesystem::path UserFile(const wxString& appName);

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
#if wxUSE_BASE64
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& value) override;
#endif

private:
    // Notes a change made (its result passed on).
    bool Changed(bool done)
    {
        m_changed = m_changed || done;
        return done;
    }

    std::filesystem::path m_file;
    bool m_changed = false;
    int m_error = 0;
    bool m_told = false;
};
