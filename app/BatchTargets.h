// Batch menu: Restore previous run settings, Create new batch, Manage batch list and Saved run
// maintenance as targets of the database window's commands (which validate the working-set form
// first), and the two Batch/Run Options commands of the main frame.
#pragma once

class CMainFrame;

// The four database-window commands; the application calls this once at start-up.
void InstallBatchTargets();
// General Batch Options and Autosave Options on the main frame.
void BindBatchOptionsCommands(CMainFrame* frame);
