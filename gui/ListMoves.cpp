/*
 * Appends the entry to the target before deleting it, because deletion shifts later entries down
 * to its index.
 */
#include "gui/ListMoves.h"

#include <wx/listbox.h>

namespace gui
{

void MoveListEntry(wxListBox* from, wxListBox* to, int index)
{
    if (index < 0 || index >= static_cast<int>(from->GetCount()))
        return;
    const unsigned i = static_cast<unsigned>(index);
    to->Append(from->GetString(i), from->GetClientData(i));
    from->Delete(i);
}

} // namespace gui
