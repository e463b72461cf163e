// Where the marks of a recorded drawing land: the box of each operation (a text's box as the
// recording canvas measures it, turned texts turned), so that a test can check that a drawing
// stays inside its frame and that no two of its texts cover each other.
#pragma once

#include "graphs/RecordingCanvas.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace canvasboxes
{

using graphs::DrawOp;
using graphs::Rect;

// The box a text's ink covers: its cell without the blanks at either end and without the
// leading above the capitals, which fonts make about as deep as the descent (the recording
// canvas's cell is the font's height, a fifth of it below the baseline).
inline Rect TextBox(const DrawOp& op)
{
    // The extent the canvas measured (every character alike wide), or the recording model's.
    graphs::TextExtent e = op.extent;
    if (e.height <= 0)
    {
        graphs::RecordingCanvas measure;
        measure.SetFont(op.font);
        e = measure.GetTextExtent(op.text);
    }
    const graphs::Point at = graphs::TextTopLeft(op.points.at(0), e, op.align, op.font.angle);
    const std::size_t first = op.text.find_first_not_of(' ');
    const std::size_t last = op.text.find_last_not_of(' ');
    if (first == std::string::npos)
        return {at.x, at.y, at.x, at.y};
    const int charWidth = op.text.empty() ? 0 : e.width / static_cast<int>(op.text.size());
    const int before = static_cast<int>(first) * charWidth;
    const int after = static_cast<int>(op.text.size() - 1 - last) * charWidth;
    // Turned by a quarter, the text runs upward from its corner: the toolkit places the corner
    // of the unturned text, which ends up at the bottom left of what is drawn.
    if (op.font.angle == 90.0)
        return {at.x + e.descent, at.y - e.width + after, at.x + e.height, at.y - before};
    return {at.x + before, at.y + e.descent, at.x + e.width - after, at.y + e.height};
}

// The box of a mark: a text, a line, a shape or a picture; none for clipping.
inline std::optional<Rect> Box(const DrawOp& op)
{
    switch (op.kind)
    {
    case DrawOp::Kind::Text:
        return TextBox(op);
    case DrawOp::Kind::Rectangle:
    case DrawOp::Kind::Ellipse:
    case DrawOp::Kind::Arc:
    case DrawOp::Kind::Image:
        return op.rect.Normalized();
    case DrawOp::Kind::Line:
    case DrawOp::Kind::Lines:
    case DrawOp::Kind::Polygon:
    {
        if (op.points.empty())
            return std::nullopt;
        Rect r{op.points[0].x, op.points[0].y, op.points[0].x, op.points[0].y};
        for (const graphs::Point& p : op.points)
        {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        return r;
    }
    case DrawOp::Kind::StrokePath:
    case DrawOp::Kind::FillPath:
    {
        std::optional<Rect> r;
        for (const auto& figure : op.path.figures)
            for (const graphs::Point& p : figure.points)
                r = r ? Rect{std::min(r->left, p.x), std::min(r->top, p.y),
                             std::max(r->right, p.x), std::max(r->bottom, p.y)}
                      : Rect{p.x, p.y, p.x, p.y};
        return r;
    }
    default:
        return std::nullopt;
    }
}

inline bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A line for each mark that leaves the frame.
inline std::vector<std::string> Outside(const std::vector<DrawOp>& ops, const Rect& frame)
{
    std::vector<std::string> out;
    for (const DrawOp& op : ops)
        if (const std::optional<Rect> box = Box(op); box && !Inside(*box, frame))
            out.push_back((op.kind == DrawOp::Kind::Text ? "text \"" + op.text + "\""
                                                          : "mark of kind " +
                                                                std::to_string(int(op.kind))) +
                          " at " + std::to_string(box->left) + "," + std::to_string(box->top) +
                          " - " + std::to_string(box->right) + "," + std::to_string(box->bottom));
    return out;
}

// A line for each pair of texts that cover each other.
inline std::vector<std::string> OverlappingTexts(const std::vector<DrawOp>& ops)
{
    std::vector<DrawOp> texts;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Text && !op.text.empty() &&
            op.text.find_first_not_of(' ') != std::string::npos)
            texts.push_back(op);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(TextBox(texts[i]), TextBox(texts[j])))
                out.push_back("\"" + texts[i].text + "\" and \"" + texts[j].text + "\"");
    return out;
}

// The box of a text as "left,top - right,bottom", for messages.
inline std::string Where(const DrawOp& op)
{
    const Rect r = TextBox(op);
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The same, each text followed by its box.
inline std::vector<std::string> OverlappingTextsWhere(const std::vector<DrawOp>& ops)
{
    std::vector<DrawOp> texts;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Text && op.text.find_first_not_of(' ') != std::string::npos)
            texts.push_back(op);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(TextBox(texts[i]), TextBox(texts[j])))
                out.push_back(texts[i].text + " (" + Where(texts[i]) + ") and " + texts[j].text +
                              " (" + Where(texts[j]) + ")");
    return out;
}

} // namespace canvasboxes
