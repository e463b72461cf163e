// The per-station option commands of the working-set view (state-of-weather thresholds, usage
// and recalculation, custom yearly initialisations, LFI options of the working set and the
// defaults) installed as the view's command targets. The application calls this once at
// start-up, before any database window opens.
#pragma once

void InstallStationOptionTargets();
