/*
 * Builds two resizable dialogs around an embedded HTML view that displays a document from the
 * program folder. Each constructor creates its DocumentView, places it in a sizer, loads its
 * document through ShowProgramDocument and then hands the sizer to FinishLayout. Loading cannot
 * stop a dialog from opening, because a failed load fills the same view with an error page. Clicks
 * on links are sorted by address prefix, so web and mail links leave the program while others are
 * followed in the view.
 */
#include "AboutDialog.h"

#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace
{

// Links to the web leave the embedded view for the desktop's browser; the documents' own links
// (anchors, other files of the program folder) stay in it.
class DocumentView : public wxHtmlWindow
{
public:
    DocumentView(wxWindow* parent, int id, const wxSize& size)
        : wxHtmlWindow(parent, id, wxDefaultPosition, size, wxHW_SCROLLBAR_AUTO | wxBORDER_THEME)
    {
    }

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override
    {
        // The choice rests on the start of the address alone, so a relative link such as
        // "guide.html" or an anchor such as "#top" falls through to the base class, which loads or
        // scrolls within the view.
        const wxString href = link.GetHref();
        if (href.StartsWith("http://") || href.StartsWith("https://") || href.StartsWith("mailto:"))
            wxLaunchDefaultBrowser(href);
        else
            wxHtmlWindow::OnLinkClicked(link);
    }
};

wxStaticBitmap* ProgramIcon(wxWindow* parent)
{
    return new wxStaticBitmap(parent, wxID_ANY,
                              wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX));
}

wxString EscapeForPage(const std::string& text)
{
    wxString out = wxString::FromUTF8(text);
    // The ampersand has to be replaced first. "a<b&c" becomes "a<b&amp;c" and then "a&lt;b&amp;c";
    // in the reverse order the "&" of "&lt;" would be escaped again and the page would show "&lt;"
    // as text.
    out.Replace("&", "&amp;");
    out.Replace("<", "&lt;");
    out.Replace(">", "&gt;");
    return out;
}

} // namespace

bool ShowProgramDocument(wxHtmlWindow* view, const std::string& fileName)
{
    const std::filesystem::path path = corvath::AppState().m_strProgramFolder / fileName;
    // With an error code passed in, is_regular_file returns false on a file system error instead
    // of throwing, so an inaccessible path also ends at the error page.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) &&
        view->LoadFile(wxFileName(wxString::FromUTF8(path.string()))))
        return true;
    view->SetPage("<html><body><h3>The document cannot be shown</h3><p>Error: File does not "
                  "exist:<br><tt>" +
                  EscapeForPage(path.string()) +
                  "</tt></p><p>The document is installed with the program into its "
                  "folder.</p></body></html>");
    return false;
}

CAboutDlg::CAboutDlg(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "About Corvath", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(ProgramIcon(this), 0, wxRIGHT, 10);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(this, wxID_ANY, "Corvath "));
    line->Add(new wxStaticText(this, IDC_VERSION, wxString::Format("%s", corvath::kVersionText)));
    heading->Add(line, 0, wxALIGN_CENTER_VERTICAL);

    m_explorer = new DocumentView(this, IDC_EXPLORER, FromDIP(wxSize(560, 400)));

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(heading, 0, wxBOTTOM, Margin());
    content->Add(m_explorer, 1, wxEXPAND);
    // The result is not needed: on failure the view already holds the error page.
    ShowProgramDocument(m_explorer, kAboutDocument);
    FinishLayout(content, StandardButtons(wxOK), FindWindow(wxID_OK));
}

CNASFDlg::CNASFDlg(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Obtaining and Importing NASF Fire Data...", wxDefaultPosition,
                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_explorer = new DocumentView(this, IDC_EXPLORER, FromDIP(wxSize(680, 520)));
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(ProgramIcon(this), 0, wxRIGHT, Margin());
    content->Add(m_explorer, 1, wxEXPAND);
    ShowProgramDocument(m_explorer, kNasfGuideDocument);
    FinishLayout(content, StandardButtons(wxOK), FindWindow(wxID_OK));
}
