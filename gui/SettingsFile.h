// The workbench's settings file (the recent-file list, the main window's place): a file config
// that the program keeps for itself (platform/KeptFile.h) and saves through the program's one
// file writer (platform/OutputFile.h). The file is read and replaced only while it reads as
// settings: a file at its name that does not (a database, open or closed, reached through a link
// or another name; a file of another kind) is left as it is, the settings are kept in the file
// beside it ("<name>.settings") instead, and the user is told once where. A save is written whole
// or not at all, and never onto a file the program is using (a journal, the journal name of a
// database, the template): such a save is refused by name, the file at that name stays as it
// was. A save that fails, refused or for any other reason (a folder that is not there, a full
// disk), is said once ("The settings were not saved." and the writer's reason).
#pragma once

#include "platform/KeptFile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// What the settings are read from, made before the file config that reads it.
class CSettingsSource
{
protected:
    explicit CSettingsSource(const std::filesystem::path& file);

    std::unique_ptr<platform::KeptFile> m_kept;
    std::string m_text;
    wxMemoryInputStream m_stream;
};

class CSettingsFile : private CSettingsSource, public wxFileConfig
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

    // The settings file named at construction.
    const std::filesystem::path& File() const { return m_kept->File(); }
    // The file the settings are kept in: the settings file, the one beside it, or none.
    const std::filesystem::path& KeptIn() const { return m_kept->Where(); }
    // The error number of the last save that failed (platform::kInUse for a refusal), 0 when the
    // last one succeeded.
    int Error() const { return m_error; }

    // The settings file of an application name in the user's home folder ("~/.<name>"), as an
    // absolute path.
    static std::filesystem::path UserFile(const wxString& appName);
    // Whether a text reads as a settings file: lines that are blank, comments (";" or "#"),
    // "[group]" headings and "key=value" entries, and no control character but tab, CR and LF.
    static bool ReadsAsSettings(std::string_view text);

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
    // Tells the user where the settings went, when the keeper has something to say.
    void TellWhere();

    bool m_changed = false;
    int m_error = 0;
    bool m_told = false;
};
