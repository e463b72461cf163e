#include "gui/ToggleList.h"

#include <wx/listbox.h>

void ToggleEntriesOnClick(wxListBox* list)
{
    auto toggle = [list](wxMouseEvent& event)
    {
        const int item = list->HitTest(event.GetPosition());
        if (item == wxNOT_FOUND)
        {
            event.Skip();
            return;
        }
        const bool chosen = !list->IsSelected(item);
        if (chosen)
            list->SetSelection(item);
        else
            list->Deselect(item);
        if (!list->HasFocus())
            list->SetFocus();
        wxCommandEvent changed(wxEVT_LISTBOX, list->GetId());
        changed.SetEventObject(list);
        changed.SetInt(item);
        changed.SetExtraLong(chosen ? 1 : 0);
        changed.SetString(list->GetString(static_cast<unsigned>(item)));
        list->ProcessWindowEvent(changed);
    };
    list->Bind(wxEVT_LEFT_DOWN, toggle);
    // A double click is two clicks: its second press toggles again.
    list->Bind(wxEVT_LEFT_DCLICK, toggle);
}
