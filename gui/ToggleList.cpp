#include "gui/ToggleList.h"

#include <wx/listbox.h>

namespace gui
{

void ToggleOnClick(wxListBox* list)
{
    auto toggle = [list](wxMouseEvent& event)
    {
        const int item = list->HitTest(event.GetPosition());
        if (item == wxNOT_FOUND)
        {
            event.Skip();
            return;
        }
        // Not skipped: the toolkit's own handling of the click would change the other choices.
        if (!list->HasFocus())
            list->SetFocus();
        const bool chosen = !list->IsSelected(item);
        if (chosen)
            list->SetSelection(item);
        else
            list->Deselect(item);
        wxCommandEvent changed(wxEVT_LISTBOX, list->GetId());
        changed.SetEventObject(list);
        changed.SetInt(item);
        changed.SetExtraLong(chosen ? 1 : 0);
        list->ProcessWindowEvent(changed);
    };
    list->Bind(wxEVT_LEFT_DOWN, toggle);
    // The second press of a double click is a click of its own.
    list->Bind(wxEVT_LEFT_DCLICK, toggle);
}

} // namespace gui
