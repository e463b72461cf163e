// Weather > Hourly Data Analysis > "Mosslea/VANTREK Exports": the weather streams of the working
// set's station.
#pragma once

class wxDocManager;

void InstallExportTargets(wxDocManager* manager);
