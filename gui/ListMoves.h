// Moving an entry between the two list boxes of an available/selected pair.
#pragma once

class wxListBox;

namespace gui
{

// Moves entry `index` of `from` (its text and its client data) to the end of `to`; nothing when
// `index` is not an entry of `from` (wxNOT_FOUND included).
void MoveListEntry(wxListBox* from, wxListBox* to, int index);

} // namespace gui
