// The observation commands of the database window: Weather > View Observations > All and Daily,
// which open the weather observation editor on the working set's observations; Data > User
// Variables > Manage, Import Data and View Observations.
#pragma once

class wxDocManager;
class wxMenuBar;

void InstallObservationTargets(wxDocManager* manager);
// The observation editor's menus with the workbench's Window and Help menus.
wxMenuBar* CreateWeatherWindowMenuBar();
