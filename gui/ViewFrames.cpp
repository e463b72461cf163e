#include "gui/ViewFrames.h"

#include <wx/docview.h>
#include <wx/eventfilter.h>
#include <wx/mdi.h>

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

namespace
{

class LayOutAsShown : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        auto* frame = dynamic_cast<wxMDIChildFrame*>(event.GetEventObject());
        if (!frame || frame->IsBeingDeleted())
            return Event_Skip;
        // A window made without a size of its own is a few pixels until the toolkit sizes it: it
        // is laid out at the size of the main window's document area, which it will fill.
        if (wxMDIParentFrame* parent = frame->GetMDIParent())
        {
            const wxSize size = frame->GetSize();
            const wxSize area = parent->GetClientSize();
            if (size.x < area.x || size.y < area.y)
                frame->SetSize(size.x < area.x ? area.x : size.x,
                               size.y < area.y ? area.y : size.y);
        }
        frame->Layout();
        return Event_Skip;
    }
};

} // namespace

void LayOutDocumentWindowsAsShown()
{
    // Made once and kept to the end, as the toolkit's list of filters is.
    static LayOutAsShown* filter = []
    {
        auto* made = new LayOutAsShown;
        wxEvtHandler::AddFilter(made);
        return made;
    }();
    (void)filter;
}

} // namespace gui
