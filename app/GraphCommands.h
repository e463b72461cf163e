// The statistics graph windows in the workbench: the "GraphView" template with a document that
// names its database connection (so that closing the database closes its graphs first), the
// Statistics Graph output of the climatology reports, the printer settings of graph printing
// and the graph window's menu.
#pragma once

class wxDocManager;
class wxMenuBar;

void InstallGraphWindows(wxDocManager* manager);
// The menu of a statistics graph window with the workbench's Window and Help menus.
wxMenuBar* CreateGraphWindowMenuBar();
