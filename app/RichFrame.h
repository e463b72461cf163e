// The frame of a text-report window. Its class name, "CRichFrame", tells the window's kind.
#pragma once

#include <wx/docmdi.h>

class CRichFrame : public wxDocMDIChildFrame
{
public:
    CRichFrame() = default;
    CRichFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

private:
    wxDECLARE_DYNAMIC_CLASS(CRichFrame);
};

// The menu of a text-report window: File (Close, Save As, Print, Print Setup, Exit), Window,
// Options and Help. The main frame shows it while a report window is active.
class wxMenuBar;
wxMenuBar* CreateTextReportMenuBar();
