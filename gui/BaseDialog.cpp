#include "gui/BaseDialog.h"

#include "gui/FocusReturn.h"
#include "gui/FramePlacement.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <algorithm>

CBaseDialog::CBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    gui::KeepFocusOverModals();
    BindEscape();
}

namespace
{
// The enabled button of the dialog's Escape id (Cancel where the id is left to the toolkit).
wxButton* EscapeButton(wxDialog& dialog)
{
    int id = dialog.GetEscapeId();
    if (id == wxID_NONE)
        return nullptr;
    if (id == wxID_ANY)
        id = wxID_CANCEL;
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    return button && button->IsEnabled() ? button : nullptr;
}

void Press(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}
} // namespace

void CBaseDialog::BindEscape()
{
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_ESCAPE)
             {
                 auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
                 for (wxWindow* w = from ? from : FindFocus(); w && w != this; w = w->GetParent())
                     if (auto* grid = dynamic_cast<wxGrid*>(w);
                         grid && grid->IsCellEditControlEnabled())
                     {
                         const int row = grid->GetGridCursorRow();
                         const int col = grid->GetGridCursorCol();
                         if (wxGridCellEditor* editor = grid->GetCellEditor(row, col))
                         {
                             editor->Reset();
                             editor->DecRef();
                         }
                         grid->DisableCellEditControl();
                         return;
                     }
                 // A dialog of its own opened from this one (a modeless one) takes its Escape.
                 if (from && wxGetTopLevelParent(from) != this)
                 {
                     event.Skip();
                     return;
                 }
                 if (wxButton* button = EscapeButton(*this))
                     Press(button);
                 else
                     Close();
                 return;
             }
             event.Skip();
         });
    // The toolkit's close box of a dialog without a Cancel button presses its OK button: here it
    // ends the dialog as cancelled. Dialogs that handle their close box bind their own handler,
    // which is called before this one.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             if (wxButton* button = EscapeButton(*this))
                 Press(button);
             else if (IsModal())
                 EndModal(wxID_CANCEL);
             else
                 event.Skip();
         });
}

wxStdDialogButtonSizer* CBaseDialog::StandardButtons(long flags)
{
    wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(flags);
    if (flags & wxOK)
        SetAffirmativeId(wxID_OK);
    else if (flags & wxYES)
        SetAffirmativeId(wxID_YES);
    if (flags & wxCANCEL)
        SetEscapeId(wxID_CANCEL);
    else if (flags & wxNO)
        SetEscapeId(wxID_NO);
    else if (flags & wxCLOSE)
        SetEscapeId(wxID_CLOSE);
    return buttons;
}

int CBaseDialog::Margin() const
{
    return FromDIP(10);
}

int CBaseDialog::TitleBarWidth() const
{
    const wxFont bold = GetFont().Bold();
    int width = 0, height = 0;
    GetTextExtent(GetTitle(), &width, &height, nullptr, nullptr, &bold);
    // A close button (and the space of a window menu) of about the title's height on each side,
    // and the title bar's own margins.
    return width + 4 * std::max(height, FromDIP(16)) + 2 * Margin();
}

void CBaseDialog::WidenForTitle()
{
    const int needed = TitleBarWidth();
    if (GetSize().GetWidth() >= needed)
        return;
    SetMinSize(wxSize(needed, GetMinSize().GetHeight()));
    SetSize(wxSize(needed, GetSize().GetHeight()));
    Layout();
}

bool CBaseDialog::Show(bool show)
{
    if (show && !IsShown())
    {
        // Every dialog, however laid out, shows its title whole.
        WidenForTitle();
        gui::SizeBeforeFirstShow(*this);
    }
    return wxDialog::Show(show);
}

void CBaseDialog::FinishLayout(wxSizer* content, wxSizer* buttons, wxWindow* focus)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (content)
        top->Add(content, 1, wxEXPAND | wxALL, Margin());
    if (buttons)
        top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, Margin());
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    WidenForTitle();
    CentreOnParent();
    if (!focus)
    {
        for (wxWindow* child : GetChildren())
            if (child->IsShown() && child->IsEnabled() && child->AcceptsFocus() &&
                !dynamic_cast<wxButton*>(child))
            {
                focus = child;
                break;
            }
    }
    if (focus)
        focus->SetFocus();
}
