// Commands of the main frame on the active database: Data > Compact, File > Save As (a compacted
// copy under a new name) and Options > Report Options, with the enable rule of the option sheets.
//
// Compact and Save As close every window first, so that the program holds no connection to the
// file, and open the database again afterwards. The compacted copy is written beside its
// destination and moved over it in one rename, so a failed compaction leaves every file as it
// was; the failure is reported and the database that was open is opened again.
#pragma once

#include <filesystem>

class CDatabaseDocument;
class CMainFrame;
class CReportPropSheet;
class wxDocument;
class wxMDIChildFrame;
class wxUpdateUIEvent;

// Binds the three commands and their enable rules to the main frame.
void BindDatabaseFileCommands(CMainFrame* frame);

// The database document of the active window, or null when the active window shows none.
wxDocument* ActiveDatabaseDocument(CMainFrame* frame);

// Data > Compact after the confirmation: closes every window, compacts the file in place and
// opens it again. False when the file was not compacted (reported), could not be closed, or is
// the template database (refused by name, nothing closed).
bool CompactOpenDatabase(CMainFrame* frame, const std::filesystem::path& file);

// File > Save As after the file dialog: closes every window, compacts source into destination
// and opens destination. A destination the program is using (the open database itself, its
// journals, a database open in another window, the template) is refused by name before anything
// closes (false). When the copy fails, the failure is reported, nothing on disk changes and
// source is opened again.
bool SaveDatabaseAs(CMainFrame* frame, const std::filesystem::path& source,
                    const std::filesystem::path& destination);

// Options > Report Options: the report options sheet on the connection of the database the
// command was chosen for (CommandDatabaseWindow; none without a database window).
CReportPropSheet* OpenReportOptions(CMainFrame* frame);

// The enable rule of the three option sheets (graph, report, batch/run): on while a working-set,
// climatology options or statistics graph window is active, off otherwise and with no window.
void EnableForOptionSheets(CMainFrame* frame, wxUpdateUIEvent& event);

// The first working-set window from the active window down (null: none), and its database.
wxMDIChildFrame* FirstDatabaseWindow(CMainFrame* frame, CDatabaseDocument** document = nullptr);

// The working-set window of the database the active window belongs to (its own database, or the
// one it was opened on), else the first working-set window from the active window down (null:
// none), and its database: the database a main-frame command chosen over that window works on.
// The option sheets work on it.
wxMDIChildFrame* CommandDatabaseWindow(CMainFrame* frame, CDatabaseDocument** document = nullptr);
