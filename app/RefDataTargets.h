// The Data menu's reference-data editors (Stations, SIGS, Agencies) installed as the working-set
// view's command targets. The application calls this once at start-up.
#pragma once

void InstallRefDataTargets();
