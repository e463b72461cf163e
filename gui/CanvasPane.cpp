/*
 * Each paint event clears a buffered DC to white, wraps it in a DcCanvas and passes that to the
 * painter function given at construction.
 */
#include "gui/CanvasPane.h"

#include "gui/DcCanvas.h"

#include <wx/dcbuffer.h>

CScrolledCanvasPane::CScrolledCanvasPane(wxWindow* parent, const wxSize& area, Painter paint)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_paint(std::move(paint))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(10, 10);
    SetVirtualSize(area);
    Bind(wxEVT_PAINT, &CScrolledCanvasPane::OnPaint, this);
}

void CScrolledCanvasPane::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Applies the scroll offset, so the painter works in coordinates of the scrolled area.
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_paint)
        return;
    graphs::DcCanvas canvas(dc);
    m_paint(canvas, GetClientSize());
}
