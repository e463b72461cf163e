// Drawing helpers shared by the fire analysis graphs and the decision-point graphs: pixel
// truncation, fonts, the drawing area, the white framed background and the version stamp.
#pragma once

#include "graphs/Canvas.h"

#include <string>

class CFireStats;

namespace fires::graphdraw
{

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

} // namespace fires::graphdraw
