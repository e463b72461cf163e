/*
 * Draws a colour swatch as a push button and turns mouse and key input into a run of the colour
 * dialog. The colour is held twice, as m_color for callers and m_brush for painting, and both must
 * change together. A mouse click sends wxEVT_BUTTON first and then calls OnClicked; Space and
 * Enter call OnClicked directly, without that event.
 */
#include "ColorButton.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>

wxIMPLEMENT_DYNAMIC_CLASS(CColorButton, wxControl);

CColorButton::CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    Create(parent, id, pos, size);
}

bool CColorButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS))
        return false;
    // wxAutoBufferedPaintDC requires this style, and OnPaint then has to fill the whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColorButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorButton::OnMouseDown, this);
    Bind(wxEVT_LEFT_UP, &CColorButton::OnMouseUp, this);
    Bind(wxEVT_KEY_DOWN, &CColorButton::OnKey, this);
    return true;
}

unsigned long CColorButton::GetColor() const
{
    return m_color.GetRGB();
}

// Returns the value passed in, not the previous colour.
unsigned long CColorButton::SetColor(unsigned long rgb)
{
    m_color.SetRGB(static_cast<wxUint32>(rgb));
    m_brush = wxBrush(m_color);
    return rgb;
}

bool CColorButton::OnClicked()
{
    wxColourData data;
    data.SetColour(m_color);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_color = dialog.GetColourData().GetColour();
    m_brush = wxBrush(m_color);
    Refresh(true);
    return true;
}

void CColorButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(
        wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    wxRect rect = GetClientRect();
    // A push-button frame, pressed while the mouse holds it down, and the swatch 2 pixels in.
    wxRendererNative::Get().DrawPushButton(this, dc, rect, m_pressed ? int(wxCONTROL_PRESSED) : 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(m_brush);
    // At the default 40 x 24 size the swatch is 36 x 20, starting at (2, 2).
    dc.DrawRectangle(rect.Deflate(2));
}

void CColorButton::OnMouseDown(wxMouseEvent& event)
{
    m_pressed = true;
    CaptureMouse();
    Refresh(false);
    event.Skip();
}

void CColorButton::OnMouseUp(wxMouseEvent& event)
{
    // ReleaseMouse asserts when this window doesn't hold the capture.
    if (HasCapture())
        ReleaseMouse();
    // Worked out before m_pressed is cleared: a click needs both a press on this button and a
    // release within it.
    const bool inside = m_pressed && GetClientRect().Contains(event.GetPosition());
    m_pressed = false;
    Refresh(false);
    if (inside)
    {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        ProcessWindowEvent(click);
        OnClicked();
    }
}

void CColorButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
        OnClicked();
    else
        event.Skip();
}
