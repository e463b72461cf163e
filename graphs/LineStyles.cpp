/*
 * Translates line style names and codes into pens and dash patterns, and draws dashed lines with
 * them. A caller builds a pattern with BuildDashPattern, hands it to CDashedLine, and makes its
 * MoveTo and LineTo calls between the canvas' BeginPath and EndPath; StrokeCurrentPath then paints
 * the collected stretches. The drawer holds the pattern position and the current point, so a
 * pattern runs on across the joints of a polyline.
 */
#include "graphs/LineStyles.h"

#include <cstdlib>

namespace graphs
{

int LineStyleFromName(const std::string& name)
{
    if (name == "Dash")
        return 1;
    if (name == "Dot")
        return 2;
    if (name == "DashDot")
        return 3;
    if (name == "DashDotDot")
        return 4;
    return 0;
}

std::string LineStyleName(int code)
{
    switch (code)
    {
    case 1:
        return "Dash";
    case 2:
        return "Dot";
    case 3:
        return "DashDot";
    case 4:
        return "DashDotDot";
    default:
        return "Solid";
    }
}

PenStyle PenStyleOfCode(int code)
{
    return code >= 0 && code <= 4 ? static_cast<PenStyle>(code) : PenStyle::Solid;
}

// For width 2 with round ends, code 3 gives {4, 4, 1, 4} and returns 4, while code 8 doubles the
// gaps to {4, 8, 1, 8}. The counts returned are even, which keeps drawn and skipped entries
// alternating when the pattern wraps.
int BuildDashPattern(std::array<int, 8>& pattern, bool roundEnds, int width, int code)
{
    const int dash = roundEnds ? 2 * width : 3 * width;
    int gap = roundEnds ? 2 * width : width;
    const int dot = roundEnds ? 1 : width;
    if (code >= 6)
        gap *= 2;
    pattern.fill(0);
    switch (code)
    {
    case 0:
        return 0;
    case 1:
    case 6:
        pattern[0] = dash;
        pattern[1] = gap;
        return 2;
    case 2:
    case 7:
        pattern[0] = dot;
        pattern[1] = gap;
        return 2;
    case 3:
    case 8:
        pattern = {dash, gap, dot, gap, 0, 0, 0, 0};
        return 4;
    case 4:
    case 9:
        pattern = {dash, gap, dot, gap, dot, gap, 0, 0};
        return 6;
    default:
        if (code < 0)
            return 0;
        pattern = {dash, gap, dot, gap, dot, gap, dot, gap};
        return 8;
    }
}

CDashedLine::CDashedLine(Canvas& canvas, const int* pattern, int count) : m_canvas(canvas)
{
    SetPattern(pattern, count);
}

void CDashedLine::SetPattern(const int* pattern, int count)
{
    // The entries are copied, so the caller's array may go away. Each must be at least 1, since
    // the walk counts an entry down to exactly 0.
    m_pattern.clear();
    if (pattern && count > 0)
        m_pattern.assign(pattern, pattern + count);
    m_count = static_cast<int>(m_pattern.size());
    Restart();
}

void CDashedLine::Restart()
{
    m_index = 0;
    m_left = m_count > 0 ? m_pattern[0] : 0;
}

void CDashedLine::MoveTo(int x, int y)
{
    Restart();
    m_x = x;
    m_y = y;
    m_canvas.MoveTo({x, y});
}

void CDashedLine::LineTo(int x, int y)
{
    if (m_count > 0)
    {
        DashedLineTo(x, y);
        return;
    }
    m_canvas.LineTo({x, y});
    m_x = x;
    m_y = y;
}

void CDashedLine::DashedLineTo(int x, int y)
{
    const int dx = x - m_x;
    const int dy = y - m_y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    const int majorStep = major < 0 ? -1 : 1;
    const int minorStep = minor < 0 ? -1 : 1;
    const int steps = std::abs(major);
    const int minorAbs = std::abs(minor);
    // From (0,0) to (4,2) the error runs 4, 2, 0: y steps on every second pixel, and the walk ends
    // exactly on the target.
    int error = steps;
    for (int i = 0; i < steps; ++i)
    {
        error -= minorAbs;
        if (error <= 0)
        {
            (xMajor ? m_y : m_x) += minorStep;
            error += steps;
        }
        (xMajor ? m_x : m_y) += majorStep;
        if (m_count == 0)
            continue;
        if (--m_left == 0)
        {
            m_index = (m_index + 1) % m_count;
            m_left = m_pattern[m_index];
            if (m_index % 2 == 1)
                m_canvas.LineTo({m_x, m_y}); // a drawn entry just ended
            else
                m_canvas.MoveTo({m_x, m_y}); // a gap just ended
            // The canvas already stands at the end point, so going on after a finished gap would
            // only add a line of no length.
            if (i == steps - 1)
                return;
        }
    }
    m_x = x;
    m_y = y;
    // An unfinished dash is drawn up to the end point; its remaining pixels stay in m_left for the
    // next call.
    if (m_count == 0 || m_index % 2 == 0)
        m_canvas.LineTo({x, y});
}

void StrokeCurrentPath(Colour colour, Canvas& canvas, bool roundEnds, int width)
{
    const Pen previous = canvas.GetPen();
    Pen pen = Pen::Solid(colour, width);
    pen.cap = roundEnds ? LineCap::Round : LineCap::Flat;
    pen.join = roundEnds ? LineJoin::Round : LineJoin::Miter;
    canvas.SetPen(pen);
    canvas.StrokePath();
    canvas.SetPen(previous);
}

} // namespace graphs
