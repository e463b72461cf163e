// The base of every dialog of the workbench and of mireth2: the standard button row, the fit of
// the dialog to its content, its place over the parent and the control that has the focus when
// it opens. Dialogs keep their checks in plain functions beside the logic; this class only lays
// them out.
#pragma once

#include <wx/dialog.h>

class wxSizer;
class wxStdDialogButtonSizer;

class CBaseDialog : public wxDialog
{
public:
    // Two-step creation: the default constructor, then Create (as wxDialog).
    CBaseDialog() { BindEscape(); }
    CBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = wxDialogNameStr);

    // The platform's row of standard buttons (wxOK, wxCANCEL, wxYES, wxNO, wxAPPLY, wxCLOSE,
    // wxHELP), in the platform's order; OK (or Yes) answers Enter and Cancel (or No, or Close)
    // answers Escape.
    wxStdDialogButtonSizer* StandardButtons(long flags = wxOK | wxCANCEL);

    // Puts the content above the standard buttons (null: none) with the usual margins, makes
    // the dialog as large as its content needs and no smaller, centres it on its parent and
    // gives the focus to the given control (null: the first control that takes it).
    void FinishLayout(wxSizer* content, wxSizer* buttons, wxWindow* focus = nullptr);

    // Showing widens a dialog narrower than its title (WidenForTitle); the first showing lays
    // the dialog out at its own size (gui::SizeBeforeFirstShow).
    bool Show(bool show = true) override;

    // The outer margin of the dialog's content, in pixels of this display.
    int Margin() const;

    // The width the title bar needs to show the dialog's title whole: the title in a bold face
    // of the dialog's font, with room for the title bar's buttons and margins.
    int TitleBarWidth() const;
    // Widens a dialog whose content is narrower than its title, so that the title is not cut;
    // the width becomes the dialog's least.
    void WidenForTitle();

private:
    // Escape while a grid cell of the dialog is being edited leaves the cell as it was and the
    // dialog open. Outside an edit Escape cancels the dialog: it presses the dialog's Escape
    // button (Cancel, No or Close), and in a dialog without one it closes the dialog as its close
    // box does, never through its OK button. The close box of a modal dialog without such a
    // button ends it as cancelled.
    void BindEscape();
};
