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

} // namespace fires::graphdraw
