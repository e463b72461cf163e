// Windows that hold record sets on one database connection (the report and batch option sheets)
// and must go before that connection closes. A window registers itself with its connection and
// unregisters when it is destroyed; the database document calls CloseConnectionWindows with its
// connection before it closes it.
#pragma once

class wxWindow;

void RegisterConnectionWindow(wxWindow* window, const void* connection);
void UnregisterConnectionWindow(wxWindow* window);
// Registers a window that does not unregister itself: it leaves the list when it is destroyed.
void RegisterConnectionWindowUntilDestroyed(wxWindow* window, const void* connection);
// Destroys every window registered with the connection; returns how many.
int CloseConnectionWindows(const void* connection);
