// The multiple-choice list: a click on an entry, with or without Ctrl, chooses it or takes it
// back and leaves every other choice as it was, whichever list had the focus before. The
// toolkit's own multiple-selection list on this desktop chooses the clicked entry alone and takes
// a first Ctrl+click after another list had the focus as a plain click.
#pragma once

class wxListBox;

// Makes a list of multiple selection (wxLB_MULTIPLE) toggle its entries by clicks as above; the
// list then sends its selection event for the entry clicked, as a click on it does.
void ToggleEntriesOnClick(wxListBox* list);
