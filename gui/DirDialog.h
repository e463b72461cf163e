// A folder chooser. The callers set nothing, so it opens under the title "Open"; on success the
// chosen folder is in m_strResultPath.
#pragma once

#include <string>

class wxWindow;

class CDirDialog
{
public:
    CDirDialog() = default;
    virtual ~CDirDialog() = default;

    // Shows the chooser; true when a folder was chosen. A root folder that does not exist makes
    // it return false without showing anything.
    bool DoBrowse(wxWindow* parent = nullptr);

    std::string m_strResultPath;  // the chosen folder after a successful browse
    std::string m_strRootFolder;  // the folder the choice starts from; empty: the home folder
    std::string m_strStartFolder; // the folder selected when the chooser opens; empty: none
    std::string m_strTitle;       // empty: "Open"
    int m_nImageIndex = 0;        // kept for callers; the desktop has no system image list
};
