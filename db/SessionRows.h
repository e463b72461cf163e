// Rows that a killed session of the workbench kept for itself in a database, removed at the next
// open of that database.
#pragma once

class CDatabase;

// Removes the interactive batch's working-set rows ("Quick Batch", db/WorkingSet.h) that a session
// ended without deleting: every cvrDescription row of that description but the first row of the
// table, which is the working set itself whatever the user named it. The caller makes sure that
// no session holds the database open meanwhile (another program's, or another window of this
// one). Returns how many rows were removed.
int RemoveQuickBatchRowsOfEndedSessions(CDatabase& db);
