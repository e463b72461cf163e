// A scrolled window that paints a drawing of the toolkit-free canvas on white: the pane of the
// pocket-card and wind-rose windows. The drawing is given the pane's client size, so it can fill
// the larger of the window and its scrolled area.
#pragma once

#include "graphs/Canvas.h"

#include <wx/scrolwin.h>

#include <functional>

class CScrolledCanvasPane : public wxScrolledWindow
{
public:
    using Painter = std::function<void(graphs::Canvas& canvas, const wxSize& client)>;

    // `area`: the scrolled area in pixels.
    CScrolledCanvasPane(wxWindow* parent, const wxSize& area, Painter paint);

private:
    void OnPaint(wxPaintEvent&);
    Painter m_paint;
};
