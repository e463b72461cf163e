// Weather > Hourly Data Analysis: Diurnal Graphs, Hourly Event Locator and Hourly Listings on
// the database window's connection and working set, and the "DiurnalView" window template.
#pragma once

class wxDocManager;

void InstallHourlyTargets(wxDocManager* manager);
