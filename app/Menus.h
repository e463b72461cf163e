// The menus of the main frame (shown while no document window is open) and of the database
// window, with the status-bar prompts and tooltips of their commands.
#pragma once

#include <wx/string.h>

class wxMenuBar;
class wxMenu;
class wxDocManager;

// Menu of the main frame: File and Help.
wxMenuBar* CreateMainMenuBar(wxDocManager* manager);
// Menu of the database (working-set) window.
wxMenuBar* CreateDatabaseMenuBar(wxDocManager* manager);
// The Help menu that every window's menu carries.
wxMenu* CreateHelpMenu();
// The Window menu of the document windows: the arrangement commands and Close All.
wxMenu* CreateWindowMenu();

// The status-bar prompt and the tooltip of a command (empty when it has none).
wxString CommandPrompt(int id);
wxString CommandTooltip(int id);
