#include "gui/ViewFrames.h"

#include <wx/docview.h>

namespace gui
{

wxDocTemplate* FindDocTemplate(wxDocManager& manager, const wxString& documentName)
{
    wxDocTemplate* found = nullptr;
    for (auto* node = manager.GetTemplates().GetFirst(); node; node = node->GetNext())
    {
        auto* temp = static_cast<wxDocTemplate*>(node->GetData());
        if (temp->GetDocumentName() == documentName)
            found = temp;
    }
    return found;
}

bool CloseViewFrame(wxView& view, bool deleteWindow)
{
    if (!view.wxView::OnClose(deleteWindow))
        return false;
    view.Activate(false);
    if (deleteWindow && view.GetFrame())
    {
        view.GetFrame()->Destroy();
        view.SetFrame(nullptr);
    }
    return true;
}

} // namespace gui
