/*
 * Shows a modal folder chooser; a refused or cancelled browse leaves the earlier result in place.
 */
#include "DirDialog.h"

#include <wx/dirdlg.h>

#include <filesystem>
#include <system_error>

bool CDirDialog::DoBrowse(wxWindow* parent)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    wxString start;
    if (!m_strRootFolder.empty())
    {
        // The error code makes an unreadable path count as no folder instead of throwing.
        if (!fs::is_directory(fs::u8path(m_strRootFolder), ec))
            return false;
        start = wxString::FromUTF8(m_strRootFolder);
    }
    // Wins over the root folder, which then only has to exist.
    if (!m_strStartFolder.empty())
        start = wxString::FromUTF8(m_strStartFolder);
    const wxString title = m_strTitle.empty() ? wxString("Open") : wxString::FromUTF8(m_strTitle);
    wxDirDialog dialog(parent, title, start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString path = dialog.GetPath();
    if (path.empty())
        return false;
    m_strResultPath = path.utf8_string();
    m_nImageIndex = 0;
    return true;
}
