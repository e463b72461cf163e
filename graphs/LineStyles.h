// Line styles of graphs: the style names stored in the graph options, overlays, merges and
// projection settings, the style codes drawing uses, dash patterns, a dashed-line drawer that
// walks a line pixel by pixel through a pattern, and the stroke of a path with a wide pen.
#pragma once

#include "graphs/Canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace graphs
{

// Style codes: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (the values of PenStyle).
// "Dash" 1, "Dot" 2, "DashDot" 3, "DashDotDot" 4; anything else (also "Solid", "" and other
// cases of the names) 0.
int LineStyleFromName(const std::string& name);
// The same mapping under the name the option handlers that store a chosen style use.
inline int LineStyleFromName2(const std::string& name)
{
    return LineStyleFromName(name);
}
// 1 "Dash", 2 "Dot", 3 "DashDot", 4 "DashDotDot", any other code "Solid".
std::string LineStyleName(int code);
// The thin pen style of a code (codes outside 0..4 are solid).
PenStyle PenStyleOfCode(int code);

// Fills the dash pattern of a style code for a pen of the given width and returns its entry
// count (0: solid). Entries at even positions are drawn, at odd positions skipped. With round
// ends a dash is 2w, a gap 2w and a dot 1 pixel; without, a dash is 3w, a gap w and a dot w.
// Codes 6 and above double every gap; 5 and codes above 9 are a dash and three dots.
int BuildDashPattern(std::array<int, 8>& pattern, bool roundEnds, int width, int code);

// Draws lines through a dash pattern on a canvas, keeping the pattern's position from one
// LineTo to the next; only MoveTo restarts it. Drawn stretches become MoveTo/LineTo calls on
// the canvas, so inside BeginPath/EndPath they build a path.
class CDashedLine
{
public:
    CDashedLine(Canvas& canvas, const int* pattern, int count);
    CDashedLine(const CDashedLine&) = delete;
    CDashedLine& operator=(const CDashedLine&) = delete;

    // Replaces the pattern (a count of 0 leaves none: lines are solid) and restarts it.
    void SetPattern(const int* pattern, int count);
    void Restart();
    void MoveTo(int x, int y);
    // A dashed line to (x, y) when there is a pattern, else a plain line.
    void LineTo(int x, int y);
    // The dashed walk from the current point.
    void DashedLineTo(int x, int y);

    Point CurrentPoint() const { return {m_x, m_y}; }
    int EntryIndex() const { return m_index; }
    int PixelsLeft() const { return m_left; }

private:
    Canvas& m_canvas;
    int m_index = 0;
    int m_count = 0;
    int m_left = 0;
    std::vector<int> m_pattern;
    int m_x = 0;
    int m_y = 0;
};

// Strokes the path just ended on the canvas with a pen of the colour and width: round caps and
// joins with round ends, flat caps and mitred joins without. The canvas' pen is restored.
void StrokeCurrentPath(Colour colour, Canvas& canvas, bool roundEnds, int width);

} // namespace graphs
