// A push button that shows a colour swatch and picks its colour with the colour dialog.
//
// SetColor stores the colour without repainting (the button shows it at its next repaint); a
// colour chosen through the dialog shows at once. Cancelling the dialog changes nothing.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/control.h>

class CColorButton : public wxControl
{
public:
    CColorButton() = default;
    CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(40, 24));
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(40, 24));

    // The colour as an RGB value (red in the low byte), black at construction.
    unsigned long GetColor() const;
    unsigned long SetColor(unsigned long rgb);
    const wxColour& Colour() const { return m_color; }

    // Runs the colour dialog started at the current colour; on OK stores the choice and
    // repaints. Returns whether a colour was chosen.
    virtual bool OnClicked();

protected:
    wxSize DoGetBestSize() const override { return wxSize(40, 24); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    wxColour m_color = *wxBLACK;
    wxBrush m_brush = wxBrush(*wxBLACK);
    bool m_pressed = false;
    wxDECLARE_DYNAMIC_CLASS(CColorButton);
};
