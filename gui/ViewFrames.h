// Document/view helpers of the windows that own their frame.
#pragma once

#include <wx/string.h>

class wxDocManager;
class wxDocTemplate;
class wxView;

namespace gui
{

// The registered template of that document name (the last one, when registered twice), or null.
wxDocTemplate* FindDocTemplate(wxDocManager& manager, const wxString& documentName);

// A view's closing when its frame is its own: asks the view's document, then destroys the frame.
// False when the closing was refused.
bool CloseViewFrame(wxView& view, bool deleteWindow);

// From now on (once; later calls do nothing) every document window is laid out as it is shown,
// before the toolkit first sizes what it holds. The toolkit sizes a document window (a tab of the
// main window) only after it has shown it, and the controls of a window not yet laid out still
// have their first size of a few pixels: a scrolled pane, the panes of a splitter or a row of
// buttons would be given negative sizes, which the toolkit reports on the terminal.
void LayOutDocumentWindowsAsShown();

} // namespace gui
