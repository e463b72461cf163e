#include "RichFrame.h"
#include "gui/WindowCommands.h"

#include "CommandIds.h"
#include "Menus.h"

#include <wx/menu.h>

wxIMPLEMENT_DYNAMIC_CLASS(CRichFrame, wxDocMDIChildFrame);

CRichFrame::CRichFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                       const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(760, 520))
{
    // Save (Ctrl+S) and Print (Ctrl+P) come from the main window's keys (gui/FrameKeys.h).
}

wxMenuBar* CreateTextReportMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    file->Append(wxID_SAVEAS, "Save &As...", CommandPrompt(wxID_SAVEAS));
    file->AppendSeparator();
    file->Append(wxID_PRINT, "&Print...\tCtrl+P", CommandPrompt(wxID_PRINT));
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...", CommandPrompt(wxID_PRINT_SETUP));
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath", CommandPrompt(wxID_EXIT));
    bar->Append(file, "&File");

    bar->Append(CreateWindowMenu(), "&Window");

    auto* options = new wxMenu;
    options->Append(cmd::ID_GRAPH_OPTIONS, "&Graph Options");
    bar->Append(options, "&Options");

    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}
