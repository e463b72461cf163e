// The statistics graph windows in the workbench: the "GraphView" template with a document that
// names its database connection (so that closing the database closes its graphs first), the
// Statistics Graph output of the climatology reports, the printer settings of graph printing
// and the graph window's menu.
#pragma once

class CMainFrame;
class wxDocManager;
class wxMenuBar;
class CGraphPropSheet;

void InstallGraphWindows(wxDocManager* manager);
// The menu of a statistics graph window with the workbench's Window and Help menus.
wxMenuBar* CreateGraphWindowMenuBar();
// The menu of a merged-graph window with the workbench's Window and Help menus.
wxMenuBar* CreateMergedWindowMenuBar();
// Options > Graph Options (also from a statistics graph window): brings the open graph options
// sheet to the front when it works on the database of the window the command was chosen from
// (CommandDatabaseWindow), or opens one on that database (none: the sheet shows and stores only
// what needs no database); a sheet open on another database closes first.
CGraphPropSheet* OpenGraphOptions(CMainFrame* frame);
// The same on a given database (null: none) with the given parent; the sheet closes with that
// database.
CGraphPropSheet* OpenGraphOptionsOn(CMainFrame* frame, class CDatabase* database,
                                    class wxWindow* parent);
void BindGraphOptionsCommand(CMainFrame* frame);
