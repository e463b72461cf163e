// The fire analysis in the workbench: Fires > Fire Analysis on the active database window, the
// "FireStats" and "Cumulative" window templates bound to the database connection they were made
// on, and the services those windows ask of the workbench (text-report windows, text printing,
// run saving), the decision-points window the analysis hands over to, and the fire-business
// candidates window (Fires > Fire Business Candidates).
#pragma once

class wxDocManager;
class wxMenuBar;

void InstallFireAnalysisWindows(wxDocManager* manager);

// The menus of the fire analysis and cumulative windows with the Window and Help menus.
wxMenuBar* CreateFireStatWindowMenuBar();
wxMenuBar* CreateCumulativeWindowMenuBar();
// The decision-points and fire-business candidates windows' menus, likewise.
wxMenuBar* CreateDecisionPointsWindowMenuBar();
wxMenuBar* CreateCandidatesWindowMenuBar();
