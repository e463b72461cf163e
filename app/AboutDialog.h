// The About box and the NASF fire import guide: each shows a document of the program folder
// (the about document CVR_42.html, the guide NASFFire.html) in an embedded HTML view.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class wxHtmlWindow;

// File names of the two documents in the program folder.
inline constexpr const char* kAboutDocument = "CVR_42.html";
inline constexpr const char* kNasfGuideDocument = "NASFFire.html";

// "About Corvath": the program icon, "Corvath " and the version text, the about document and OK.
class CAboutDlg : public CBaseDialog
{
public:
    enum
    {
        IDD = 100,
        IDC_VERSION = 1610,
        IDC_EXPLORER = 1605,
    };

    explicit CAboutDlg(wxWindow* parent);

    wxHtmlWindow* Browser() const { return m_explorer; }

private:
    wxHtmlWindow* m_explorer = nullptr;
};

// "Obtaining and Importing NASF Fire Data...": the program icon, the guide and OK.
class CNASFDlg : public CBaseDialog
{
public:
    enum
    {
        IDD = 196,
        IDC_EXPLORER = 1605,
    };

    explicit CNASFDlg(wxWindow* parent);

    wxHtmlWindow* Browser() const { return m_explorer; }

private:
    wxHtmlWindow* m_explorer = nullptr;
};

// Shows a document of the program folder in view. A missing or unreadable file shows a page that
// says so in its place, so the dialog still opens; returns whether the document was shown.
bool ShowProgramDocument(wxHtmlWindow* view, const std::string& fileName);
