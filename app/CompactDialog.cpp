#include "CompactDialog.h"

#include "db/Compact.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CCompactDialog::CCompactDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, kCompactDialogCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kCompactDialogText));
    sizer->Add(text, 0, wxALL, FromDIP(12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(8));
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);
    SetAffirmativeId(wxID_OK);
    CentreOnParent();
}
