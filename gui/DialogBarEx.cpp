/*
 * Ties a panel's data loading to its init event.
 */
#include "DialogBarEx.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDialogBarEx, wxPanel);

CDialogBarEx::CDialogBarEx(wxWindow* parent, wxWindowID id)
{
    Create(parent, id);
}

bool CDialogBarEx::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxPanel::Create(parent, id))
        return false;
    // Unskipped, the event never reaches wxWindow's own handler, which would transfer the data
    // again.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { HandleInitDialog(); });
    return true;
}

long CDialogBarEx::HandleInitDialog()
{
    TransferDataToWindow();
    InitControls();
    return 0;
}
