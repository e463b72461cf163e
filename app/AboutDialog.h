// The About box and the documents of the program folder (the program guide, the NASF fire import
// guide and the help file), which open in the desktop's viewer for their type.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class CAboutDlg : public CBaseDialog
{
public:
    explicit CAboutDlg(wxWindow* parent);

private:
    void OnOpenGuide(wxCommandEvent& event);
};

// Opens a document of the program folder with the desktop's viewer; a missing file or a missing
// viewer is reported in a message box. Returns whether a viewer was started.
bool OpenProgramDocument(const std::string& fileName);
