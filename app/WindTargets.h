// Weather > Winds and Weather > Season Reports > "Mosslea Fire Risk Export" on the database
// window's connection and working set, and the "WindRose" window template both open.
#pragma once

class wxDocManager;

void InstallWindTargets(wxDocManager* manager);
