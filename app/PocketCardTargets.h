// Weather > Pocket Card on the database window's connection and working set, with the current
// year on the card when asked, and the "PocketCard" window template.
#pragma once

class wxDocManager;

void InstallPocketCardTargets(wxDocManager* manager);
