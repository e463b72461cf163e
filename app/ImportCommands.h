// Data > Import... in the workbench: the import dialog on the active database window's
// connection, with the import logs shown in the read-only log dialog.
#pragma once

class wxDocManager;

void InstallImportCommands(wxDocManager* manager);
