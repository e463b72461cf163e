/*
 * Holds the parts of the drawing surface that need no toolkit: the state setters, the current
 * point, the path under construction and the placing of turned text. Each setter stores the new
 * value first and then calls its hook, so a surface reads the new state through the getters.
 * MoveTo and LineTo either draw at once or, between BeginPath and EndPath, add to a path that
 * StrokePath or FillPath later hands to the surface's own overload.
 */
#include "graphs/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graphs
{

Rect Rect::Normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

void Path::MoveTo(Point p)
{
    // A move after a move replaces it: a lone point draws nothing.
    if (!figures.empty() && figures.back().points.size() == 1 && !figures.back().closed)
        figures.back().points[0] = p;
    else
        figures.push_back(Figure{{p}, false});
}

void Path::LineTo(Point p)
{
    if (figures.empty() || figures.back().closed)
    {
        // A line without a start begins where the closed figure began (or at its own end).
        const Point start = figures.empty() ? p : figures.back().points.front();
        figures.push_back(Figure{{start}, false});
    }
    // In an empty path the start is p itself, so the new figure holds p twice.
    figures.back().points.push_back(p);
}

void Path::Close()
{
    if (!figures.empty())
        figures.back().closed = true;
}

Canvas::~Canvas() = default;

void Canvas::SetPen(const Pen& pen)
{
    m_pen = pen;
    OnPenChanged();
}

void Canvas::SetBrush(const Brush& brush)
{
    m_brush = brush;
    OnBrushChanged();
}

void Canvas::SetFont(const Font& font)
{
    m_font = font;
    OnFontChanged();
}

void Canvas::SetTextColour(Colour colour)
{
    m_textColour = colour;
    OnTextColourChanged();
}

void Canvas::DrawCircle(Point centre, int radius)
{
    DrawEllipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

void Canvas::MoveTo(Point p)
{
    if (m_inPath)
        m_path.MoveTo(p);
    m_current = p;
}

void Canvas::LineTo(Point p)
{
    if (m_inPath)
    {
        // A figure starts at the canvas's current point, which ClosePath does not move: a line
        // after it goes on from the last point reached.
        if (m_path.figures.empty() || m_path.figures.back().closed)
            m_path.MoveTo(m_current);
        m_path.LineTo(p);
    }
    else
        DrawLine(m_current, p);
    m_current = p;
}

void Canvas::BeginPath()
{
    m_path = Path{};
    m_inPath = true;
}

void Canvas::ClosePath()
{
    if (m_inPath)
        m_path.Close();
}

void Canvas::EndPath()
{
    m_inPath = false;
}

void Canvas::StrokePath()
{
    m_inPath = false;
    // The path is taken out and the member emptied before the surface is called, so a second
    // StrokePath or FillPath finds nothing to draw.
    Path path = std::move(m_path);
    m_path = Path{};
    if (!path.IsEmpty())
        StrokePath(path);
}

void Canvas::FillPath()
{
    m_inPath = false;
    Path path = std::move(m_path);
    m_path = Path{};
    if (!path.IsEmpty())
        FillPath(path);
}

CanvasStateSaver::CanvasStateSaver(Canvas& canvas)
    : m_canvas(canvas), m_pen(canvas.GetPen()), m_brush(canvas.GetBrush()),
      m_font(canvas.GetFont()), m_textColour(canvas.GetTextColour())
{
}

CanvasStateSaver::~CanvasStateSaver()
{
    // Going through the setters runs the hooks, so the surface selects its own objects again.
    m_canvas.SetPen(m_pen);
    m_canvas.SetBrush(m_brush);
    m_canvas.SetFont(m_font);
    m_canvas.SetTextColour(m_textColour);
}

Point TextTopLeft(Point anchor, const TextExtent& extent, TextAlign align, double angleDegrees)
{
    // Offset of the anchor from the top-left corner, along the text (dx) and across it (dy).
    double dx = 0.0;
    if (align.horizontal == HAlign::Centre)
        dx = extent.width / 2.0;
    else if (align.horizontal == HAlign::Right)
        dx = extent.width;
    double dy = 0.0;
    if (align.vertical == VAlign::Baseline)
        dy = extent.Ascent();
    else if (align.vertical == VAlign::Bottom)
        dy = extent.height;
    // Turned counterclockwise on a y-down device: the text's x axis is (cos, -sin), its y axis
    // (sin, cos).
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Centred text 40 wide at 90 degrees has dx 20 and dy 0, giving ox 0 and oy -20: the corner
    // lies 20 pixels below the anchor.
    const double ox = dx * c + dy * s;
    const double oy = -dx * s + dy * c;
    return {anchor.x - static_cast<int>(std::lround(ox)),
            anchor.y - static_cast<int>(std::lround(oy))};
}

void Canvas::DrawImage(const Image&, const Rect&) {}

} // namespace graphs
