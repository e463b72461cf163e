// Weather > Hourly Data Analysis: Diurnal Graphs, Hourly Event Locator and Hourly Listings on
// the database window's connection and working set, and the "DiurnalView" window template.
#pragma once

class wxDocManager;
class wxMenuBar;

void InstallHourlyTargets(wxDocManager* manager);
// The diurnal window's menu with the workbench's Window and Help menus.
wxMenuBar* CreateDiurnalWindowMenuBar();
