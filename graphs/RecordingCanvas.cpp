/*
 * Stores each drawing call as a DrawOp together with the pen, brush, font and text colour current
 * at that moment. The drawing methods go through Record, which copies the state, and then fill in
 * the geometry of their kind. Text is measured by arithmetic on the font, so the results do not
 * depend on installed fonts. The query methods return copies taken from the recorded list in
 * drawing order.
 */
#include "graphs/RecordingCanvas.h"

#include <algorithm>

namespace graphs
{

RecordingCanvas::RecordingCanvas(Size page, bool printing, double resolutionScale)
    : m_page(page), m_printing(printing), m_scale(resolutionScale)
{
}

// The reference points into m_ops and can dangle after the next Record, so callers fill it in
// before recording anything else.
DrawOp& RecordingCanvas::Record(DrawOp::Kind kind)
{
    DrawOp& op = m_ops.emplace_back();
    op.kind = kind;
    op.pen = GetPen();
    op.brush = GetBrush();
    op.font = GetFont();
    op.textColour = GetTextColour();
    return op;
}

void RecordingCanvas::DrawLine(Point from, Point to)
{
    Record(DrawOp::Kind::Line).points = {from, to};
}

void RecordingCanvas::DrawLines(std::span<const Point> points)
{
    // The points are copied because the span may refer to an array local to the caller.
    Record(DrawOp::Kind::Lines).points.assign(points.begin(), points.end());
}

void RecordingCanvas::DrawPolygon(std::span<const Point> points)
{
    Record(DrawOp::Kind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingCanvas::DrawRectangle(const Rect& rect)
{
    Record(DrawOp::Kind::Rectangle).rect = rect;
}

void RecordingCanvas::DrawEllipse(const Rect& rect)
{
    Record(DrawOp::Kind::Ellipse).rect = rect;
}

void RecordingCanvas::DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees)
{
    DrawOp& op = Record(DrawOp::Kind::Arc);
    op.rect = rect;
    op.startDegrees = startDegrees;
    op.endDegrees = endDegrees;
}

void RecordingCanvas::StrokePath(const Path& path)
{
    Record(DrawOp::Kind::StrokePath).path = path;
}

void RecordingCanvas::FillPath(const Path& path)
{
    Record(DrawOp::Kind::FillPath).path = path;
}

void RecordingCanvas::DrawText(std::string_view text, Point at, TextAlign align)
{
    DrawOp& op = Record(DrawOp::Kind::Text);
    op.text = std::string(text);
    op.points = {at};
    op.align = align;
    // Measuring records nothing, so op is still valid here.
    op.extent = GetTextExtent(text);
}

TextExtent RecordingCanvas::GetTextExtent(std::string_view text)
{
    const Font& font = GetFont();
    // A height of 1 without a width would give 0, hence the lower limit of one pixel per
    // character.
    const int charWidth = font.width > 0 ? font.width : std::max(1, font.height / 2);
    // A font 30 high and 10 wide measures 20 high with a descent of 4 when narrowed, otherwise 30
    // and 6.
    const int height =
        m_narrowed && font.width > 0 && 2 * font.width < font.height ? 2 * font.width : font.height;
    return {static_cast<int>(text.size()) * charWidth, height, height / 5};
}

void RecordingCanvas::SetClipRect(const Rect& rect)
{
    // The clip is recorded but not applied: later operations keep their full geometry.
    Record(DrawOp::Kind::Clip).rect = rect;
}

void RecordingCanvas::ResetClip()
{
    Record(DrawOp::Kind::ResetClip);
}

void RecordingCanvas::DrawImage(const Image& image, const Rect& target)
{
    DrawOp& op = Record(DrawOp::Kind::Image);
    op.rect = target;
    // Keeps the picture's size, not its pixels.
    op.points = {{image.width, image.height}};
}

std::vector<DrawOp> RecordingCanvas::OpsOf(DrawOp::Kind kind) const
{
    std::vector<DrawOp> out;
    std::copy_if(m_ops.begin(), m_ops.end(), std::back_inserter(out),
                 [kind](const DrawOp& op) { return op.kind == kind; });
    return out;
}

std::optional<DrawOp> RecordingCanvas::FindText(std::string_view text) const
{
    for (const DrawOp& op : m_ops)
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            return op;
    return std::nullopt;
}

std::vector<std::string> RecordingCanvas::Texts() const
{
    std::vector<std::string> out;
    for (const DrawOp& op : m_ops)
        if (op.kind == DrawOp::Kind::Text)
            out.push_back(op.text);
    return out;
}

} // namespace graphs
