// A canvas that draws nothing and keeps every drawing call with the state it was made in, so
// that tests check where lines, shapes and texts land without a display.
//
// Text extents follow a fixed model: every character is the font's width wide (half its height
// when the font gives no width), the height is the font's height and the descent a fifth of it.
// With narrowed cells, a font whose width is less than half its height is the face scaled down
// to that width, as the desktop's canvas sets it: its cell is then twice the width high.
#pragma once

#include "graphs/Canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace graphs
{

struct DrawOp
{
    enum class Kind
    {
        Line,      // points: from, to
        Lines,     // points: the polyline
        Polygon,   // points: the corners
        Rectangle, // rect
        Ellipse,   // rect
        Arc,       // rect, startDegrees, endDegrees
        StrokePath,
        FillPath,
        Text, // text, points: the anchor, align
        Clip, // rect
        ResetClip,
        Image, // rect: the target; points: {width, height} of the picture
    };

    Kind kind = Kind::Line;
    std::vector<Point> points;
    Rect rect;
    Path path;
    std::string text;
    TextAlign align;
    TextExtent extent; // of a text, as the canvas measured it
    double startDegrees = 0.0;
    double endDegrees = 0.0;
    Pen pen;
    Brush brush;
    Font font;
    Colour textColour;
};

class RecordingCanvas : public Canvas
{
public:
    explicit RecordingCanvas(Size page = {800, 600}, bool printing = false,
                             double resolutionScale = 1.0);

    bool IsPrinting() const override { return m_printing; }
    Size PageSize() const override { return m_page; }
    double ResolutionScale() const override { return m_scale; }

    void DrawLine(Point from, Point to) override;
    void DrawLines(std::span<const Point> points) override;
    void DrawPolygon(std::span<const Point> points) override;
    void DrawRectangle(const Rect& rect) override;
    void DrawEllipse(const Rect& rect) override;
    void DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees) override;
    using Canvas::FillPath;
    using Canvas::StrokePath;
    void StrokePath(const Path& path) override;
    void FillPath(const Path& path) override;
    void DrawText(std::string_view text, Point at, TextAlign align = {}) override;
    TextExtent GetTextExtent(std::string_view text) override;
    void SetClipRect(const Rect& rect) override;
    void ResetClip() override;
    void DrawImage(const Image& image, const Rect& target) override;

    // Measures texts with narrowed cells (see above); off at first.
    void SetNarrowedCells(bool narrowed) { m_narrowed = narrowed; }

    const std::vector<DrawOp>& Ops() const { return m_ops; }
    void Clear() { m_ops.clear(); }

    // Every operation of one kind, in drawing order.
    std::vector<DrawOp> OpsOf(DrawOp::Kind kind) const;
    // The first text operation whose text is `text`.
    std::optional<DrawOp> FindText(std::string_view text) const;
    // Every text drawn, in order.
    std::vector<std::string> Texts() const;

private:
    DrawOp& Record(DrawOp::Kind kind);

    Size m_page;
    bool m_printing;
    double m_scale;
    bool m_narrowed = false;
    std::vector<DrawOp> m_ops;
};

} // namespace graphs
