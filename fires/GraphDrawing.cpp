/*
 * Supplies the pixel arithmetic, fonts, frame and text placement that the graphs draw with. The
 * helpers work on the caller's canvas and keep no state of their own. FramedBackground leaves its
 * brush, pen and text colour set, while DrawLeftOf puts the font back.
 */
#include "fires/GraphDrawing.h"

#include "fires/FireGraphs.h"
#include "fires/FireStats.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace fires::graphdraw
{

int Trunc(double v)
{
    // Casting a NaN or an out-of-range double to int is undefined, so both are dealt with before
    // the cast.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

graphs::Font MakeFont(int height, int width, bool bold, double angle)
{
    graphs::Font f;
    f.height = std::max(height, 1);
    f.width = std::max(width, 0);
    f.bold = bold;
    f.angle = angle;
    return f;
}

graphs::Rect DrawingArea(graphs::Canvas& canvas, const graphs::Rect& area)
{
    if (canvas.IsPrinting())
    {
        const graphs::Size page = canvas.PageSize();
        return {0, 0, page.width, page.height};
    }
    return area;
}

void FramedBackground(graphs::Canvas& canvas, const graphs::Rect& a, const graphs::Pen& pen)
{
    canvas.SetBrush(graphs::Brush::Solid(graphs::kWhite));
    canvas.SetPen(pen);
    canvas.DrawRectangle(a);
    // The right and bottom edges lie one past the last pixel, hence the - 1; the fifth point
    // closes the outline.
    const graphs::Point border[] = {{a.left, a.top},
                                    {a.left, a.bottom - 1},
                                    {a.right - 1, a.bottom - 1},
                                    {a.right - 1, a.top},
                                    {a.left, a.top}};
    canvas.DrawLines(border);
    canvas.SetTextColour(graphs::kBlack);
}

std::string Stamp(const CFireStats& stats)
{
    return "CV+" + std::string(kGraphVersion) + " " +
           platform::FormatTime(stats.createdAt, "%m/%d/%Y-%H:%M");
}

Rect CentredTextBox(Canvas& canvas, const std::string& text, Point at)
{
    const graphs::TextExtent e = canvas.GetTextExtent(text);
    // An odd width stays whole: 7 splits into 3 on the left and 4 on the right.
    return {at.x - e.width / 2, at.y - e.Ascent(), at.x + e.width - e.width / 2, at.y + e.descent};
}

void DrawLeftOf(Canvas& canvas, const std::string& text, Point at, const Rect& keepOut)
{
    const TextAlign leftTop{HAlign::Left, VAlign::Top};
    const Font font = canvas.GetFont();
    const int gap = std::max(canvas.GetTextExtent(" ").width, 1);
    const auto clear = [&](const graphs::TextExtent& e)
    {
        // Passing keepOut on one side is enough; the gap is asked for only on its left.
        return at.y + e.height <= keepOut.top || at.y >= keepOut.bottom ||
               at.x + e.width + gap <= keepOut.left || at.x >= keepOut.right;
    };
    graphs::TextExtent e = canvas.GetTextExtent(text);
    if (!clear(e))
    {
        Font smaller = font;
        while (!clear(e) && smaller.height > 1)
        {
            // Shrinks in proportion to the room: height 20, text width 200 and room 150 give
            // height 15. Each pass takes off at least 1, so the loop ends, at height 1 even if the
            // text still does not fit.
            const int room = std::max(keepOut.left - gap - at.x, 0);
            const double scale = e.width > 0 ? static_cast<double>(room) / e.width : 0.0;
            const int height =
                std::min(smaller.height - 1, std::max(1, static_cast<int>(smaller.height * scale)));
            // This needs the old height, so it comes before height is replaced; a width of 0 stays
            // 0.
            smaller.width =
                smaller.width > 0 ? std::max(1, smaller.width * height / smaller.height) : 0;
            smaller.height = height;
            canvas.SetFont(smaller);
            e = canvas.GetTextExtent(text);
        }
    }
    canvas.DrawText(text, at, leftTop);
    canvas.SetFont(font);
}

} // namespace fires::graphdraw
