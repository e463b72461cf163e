#include "graphs/ui/GraphSaveDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
constexpr int kWidthEdit = 1431;
constexpr int kHeightEdit = 1432;
} // namespace

CGraphSaveDialog::CGraphSaveDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Image Dimensions")
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Dimensions (pixels)");
    auto* grid = new wxFlexGridSizer(2, 2, 6, 8);
    m_width = new wxSpinCtrl(box->GetStaticBox(), kWidthEdit, wxEmptyString, wxDefaultPosition,
                             wxDefaultSize, wxSP_ARROW_KEYS, 10, 10000, 640);
    m_height = new wxSpinCtrl(box->GetStaticBox(), kHeightEdit, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, wxSP_ARROW_KEYS, 10, 10000, 480);
    grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Width:"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_width, 1, wxEXPAND);
    grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Height:"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_height, 1, wxEXPAND);
    box->Add(grid, 1, wxEXPAND | wxALL, 6);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* save = new wxButton(this, wxID_OK, "Save");
    save->SetDefault();
    buttons->AddButton(save);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    m_width->SetFocus();
}

bool CGraphSaveDialog::TransferDataFromWindow()
{
    m_nWidth = m_width->GetValue();
    m_nHeight = m_height->GetValue();
    return true;
}
