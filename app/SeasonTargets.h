// Weather > Season Reports: Persistence Probability, Severity List, Severity Summary,
// Probability Analysis and Daily Listing, installed as targets of the database window's
// commands (which check and save the working-set form first). The application calls this once
// at start-up.
#pragma once

void InstallSeasonTargets();
