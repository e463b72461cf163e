// Drawing helpers shared by the fire analysis graphs and the decision-point graphs: the drawing
// names and model colours, pixel truncation, fonts, the drawing area, the white framed
// background, the version stamp, and the texts of the information block kept clear of the axis
// title.
#pragma once

#include "graphs/Canvas.h"

#include <string>

class CFireStats;

namespace fires::graphdraw
{

using graphs::Brush;
using graphs::Canvas;
using graphs::Colour;
using graphs::Font;
using graphs::HAlign;
using graphs::Pen;
using graphs::Point;
using graphs::Rect;
using graphs::Rgb;
using graphs::TextAlign;
using graphs::VAlign;

// The colours of the fire-day, large-fire-day and multiple-fire-day models' lines and bars.
constexpr Colour kTeal = Rgb(0, 200, 200);
constexpr Colour kMagenta = Rgb(200, 0, 200);
constexpr Colour kRed = Rgb(200, 0, 0);

// A coordinate cut toward zero to a pixel; 0 for a value that is not finite, and kept within
// plus or minus a billion.
int Trunc(double v);

// A font of the height and width (at least 1 and 0), bold or not, turned by the angle.
graphs::Font MakeFont(int height, int width, bool bold, double angle = 0.0);

// The whole page when printing, else the area.
graphs::Rect DrawingArea(graphs::Canvas& canvas, const graphs::Rect& area);

// White fill and a border drawn with the pen; the text colour left black.
void FramedBackground(graphs::Canvas& canvas, const graphs::Rect& a, const graphs::Pen& pen);

// "CV+<version> mm/dd/yyyy-HH:MM" of the statistics' creation.
std::string Stamp(const CFireStats& stats);

// The box of a text drawn centred on its baseline at `at` in the canvas's font.
graphs::Rect CentredTextBox(graphs::Canvas& canvas, const std::string& text, graphs::Point at);

// A text at its left top corner `at`. Where it would run into `keepOut` (the axis title below
// the plot) it is drawn in a smaller font that ends before it.
void DrawLeftOf(graphs::Canvas& canvas, const std::string& text, graphs::Point at,
                const graphs::Rect& keepOut);

} // namespace fires::graphdraw
