// A list of several choices whose entries a plain click turns on and off, each by itself, as a
// check list does: a click leaves every other choice of the list as it was, and a click in a
// list that has not had the focus yet counts like any other (the toolkit's own multiple
// selection replaces the choices on a plain click and can drop the first ctrl+click after the
// focus was in another list). The list sends its usual selection event after each click.
#pragma once

class wxListBox;

namespace gui
{
// The list must have been made with wxLB_MULTIPLE.
void ToggleOnClick(wxListBox* list);
} // namespace gui
