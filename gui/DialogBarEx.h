// A dialog bar that fills its controls from its data members (through their validators) when it
// is created, then calls the InitControls hook.
#pragma once

#include <wx/panel.h>

class CDialogBarEx : public wxPanel
{
public:
    CDialogBarEx() = default;
    CDialogBarEx(wxWindow* parent, wxWindowID id = wxID_ANY);
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Data exchange towards the controls, then InitControls. Runs on the bar's init event
    // (InitDialog()).
    long HandleInitDialog();
    // Overridable hook; empty.
    virtual void InitControls() {}

private:
    wxDECLARE_DYNAMIC_CLASS(CDialogBarEx);
};
