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

} // namespace gui
