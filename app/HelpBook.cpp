#include "HelpBook.h"

#include "gui/FramePlacement.h"
#include "platform/Platform.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/log.h>
#include <wx/splitter.h>

namespace
{
// The help book is a zip archive: the viewer reads it through the archive file system.
void EnsureArchiveHandler()
{
    static bool added = false;
    if (added)
        return;
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    added = true;
}

// The viewer opens large enough for the wide tables of the report pages, centred on its display,
// with the contents panel wide enough for the longer titles of the contents tree. The frame is
// sized as it is made, before its first showing.
class CHelpController : public wxHtmlHelpController
{
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        const int display = wxDisplay::GetFromWindow(frame);
        const wxRect area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        frame->SetSize(std::min(area.width, frame->FromDIP(1000)),
                       std::min(area.height, frame->FromDIP(720)));
        frame->CentreOnScreen();
        frame->Layout();
        if (wxHtmlHelpWindow* window = frame->GetHelpWindow())
            for (wxWindow* child : window->GetChildren())
                if (auto* splitter = dynamic_cast<wxSplitterWindow*>(child))
                    splitter->SetSashPosition(frame->FromDIP(320));
        gui::SizeBeforeFirstShow(*frame);
        return frame;
    }
};
} // namespace

CHelpBook::CHelpBook(std::filesystem::path file, wxWindow* parent)
    : m_file(std::move(file)), m_parent(parent)
{
}

CHelpBook::~CHelpBook() = default;

bool CHelpBook::Load()
{
    if (m_controller)
        return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_file, ec))
    {
        platform::ShowError("Error: File does not exist:\n" + m_file.string() +
                            "\n\nThe help book is built with the program into its folder.");
        return false;
    }
    EnsureArchiveHandler();
    // One book: its chapters are the top of the contents tree, without the book's own node.
    auto controller =
        std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE | wxHF_MERGE_BOOKS, m_parent);
    controller->SetTitleFormat("Corvath Help: %s");
    bool added = false;
    {
        wxLogNull quiet; // the reader's own complaints would stand in for the message below
        added = controller->AddBook(wxFileName(wxString::FromUTF8(m_file.string())), false);
    }
    if (!added)
    {
        platform::ShowError("Error: The help file cannot be read:\n" + m_file.string());
        return false;
    }
    m_controller = std::move(controller);
    return true;
}

bool CHelpBook::ShowContents()
{
    if (!Load())
        return false;
    return m_controller->DisplayContents();
}

bool CHelpBook::ShowPage(const std::string& page)
{
    if (!Load())
        return false;
    return m_controller->Display(wxString::FromUTF8(page));
}
