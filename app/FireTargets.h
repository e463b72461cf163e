// The fire commands of the database window: Fires > Associations (and the form's "Fire
// Associations" button), Fires > Summary > Working Set and General, Options > Statistical Cause
// Codes (ORVA and DOI), and the fires browser and fire summary windows they open.
#pragma once

class wxDocManager;
class wxMenuBar;

void InstallFireTargets(wxDocManager* manager);
// The menus of the fires browser and of the fire summary window, with the workbench's Window
// and Help menus.
wxMenuBar* CreateFiresWindowMenuBar();
wxMenuBar* CreateFireSummaryWindowMenuBar();
