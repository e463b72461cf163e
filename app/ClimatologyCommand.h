// The climatology window in the workbench: the "ClimSet" template, the report windows that the
// season reports open, and Weather > Climatology.
#pragma once

class wxDocManager;

// Registers the "ClimSet" template, lets the report writers open their files in text-report
// windows, and handles Weather > Climatology for the active database window.
void InstallClimatologyWindows(wxDocManager* manager);
