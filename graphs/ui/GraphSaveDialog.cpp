/*
 * Asks for an image size in pixels, then for a file, and writes the drawing to it at that size.
 * The constructor builds the two number fields, and Save makes wxWidgets call
 * TransferDataFromWindow, which checks the typed text. SaveGraphImageAs reads m_nWidth and
 * m_nHeight only after ShowModal has returned wxID_OK, as the fields are copied into them at no
 * other time.
 */
#include "graphs/ui/GraphSaveDialog.h"

#include "graphs/ImageDimensions.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
constexpr int kWidthEdit = 1431;
constexpr int kHeightEdit = 1432;

CNumSpinCtrl* SideSpin(wxWindow* parent, int id, int value)
{
    auto* spin = new CNumSpinCtrl(parent, id, wxDefaultPosition, wxSize(110, -1));
    spin->SetDecimals(0);
    spin->SetLimits(graphs::kMinImageSide, graphs::kMaxImageSide, 1);
    spin->SetValue(value);
    return spin;
}
} // namespace

CGraphSaveDialog::CGraphSaveDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Image Dimensions")
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Dimensions (pixels)");
    auto* grid = new wxFlexGridSizer(2, 2, 6, 8);
    m_width = SideSpin(box->GetStaticBox(), kWidthEdit, 640);
    m_height = SideSpin(box->GetStaticBox(), kHeightEdit, 480);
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
    m_width->GetBuddy()->SetFocus();
}

// Width is checked before height, and the first refusal ends the check, so one message shows at a
// time. The results wait in a local array until both have passed: 800 with a height of "abc"
// leaves both members as they were.
bool CGraphSaveDialog::TransferDataFromWindow()
{
    int sides[2] = {0, 0};
    const struct
    {
        CNumSpinCtrl* spin;
        const char* name;
    } fields[] = {{m_width, "Width"}, {m_height, "Height"}};
    for (int i = 0; i < 2; ++i)
    {
        // Takes the raw text of the edit box, so the parser sees what was typed and not a number
        // the spin control made of it.
        wxTextCtrl* edit = fields[i].spin->GetBuddy();
        std::string message;
        const std::optional<int> value = graphs::ParseImageSide(
            edit->GetValue().ToStdString(wxConvUTF8), fields[i].name, message);
        if (!value)
        {
            platform::ShowError(message);
            // With the refused text selected, the next key typed replaces it.
            edit->SetFocus();
            edit->SelectAll();
            return false;
        }
        sides[i] = *value;
    }
    m_nWidth = sides[0];
    m_nHeight = sides[1];
    return true;
}

void SaveGraphImageAs(wxWindow* parent, const graphs::Drawing& draw)
{
    CGraphSaveDialog size(parent);
    if (size.ShowModal() != wxID_OK)
        return;
    // Declared here, outside the call that fills it, so that it lives until the image has been
    // written.
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const std::filesystem::path path = graphs::AskImagePath(parent, confirmed);
    if (path.empty())
        return;
    graphs::SaveDrawingToFile(path, {size.m_nWidth, size.m_nHeight}, draw);
}
