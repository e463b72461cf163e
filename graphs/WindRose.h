// A wind rose: for each of 16 compass sectors, bars stacked outward by speed class on rings
// scaled in percent of all observations, the calm percentage in the centre, and the station,
// hours, wind type, day and observation counts, data years and annual window as text. The same
// drawing paints the window, the printed page and image files.
#pragma once

#include "engine/WindCodes.h"
#include "graphs/Canvas.h"

#include <array>
#include <functional>
#include <string>

namespace winds
{

inline constexpr int kRoseSpeedClasses =
    9; // 1-3, 4-7, 8-12, 13-18, 19-24, 25-31, 32-38, 39-46, 47+

struct WindRoseData
{
    // Percent of all observations per sector (0 = N, clockwise) and speed class 1 to 9 (index
    // 0 to 8).
    std::array<std::array<double, kRoseSpeedClasses>, kSectors> percent{};
    long observations = 0;
    long days = 0;         // the reference number of days
    long completeDays = 0; // the days counted against it
    double maxSectorPercent = 0.0;
    std::string stationText;
    std::string yearsText;  // "Data years:  %d - %d"
    std::string filterText; // the annual window
    std::string hoursText;
    std::string windsText; // "Winds: Ave.", "Winds: Gusts", "Winds: Both"; may be empty
    std::string title;     // the window's title

    // The largest sum of a sector's percentages.
    double LargestSectorSum() const;
};

// "Winds: Ave.", "Winds: Gusts" or "Winds: Both" of a wind type 0, 1 or 2.
std::string WindsText(int windType);

// The ring scale of the largest sector percentage: step in percent and number of rings.
struct RingScale
{
    int step = 1;
    int rings = 6;
};
RingScale RingScaleFor(double maxSectorPercent);

// The geometry of a rose drawn into a rectangle: pen width, radius and centre (on both axes,
// from the rectangle's corner). The pen width and the radius follow the height; the radius is
// smaller where the width would not hold the rose and, right of its outer ring,
// `rightOfRing` pixels for the east label and the legend (as the drawing measures them; an
// estimate from the pen width when negative).
struct RoseGeometry
{
    int penWidth = 1;
    int radius = 0;
    int centre = 0;
};
RoseGeometry RoseGeometryFor(const graphs::Rect& rect, int rightOfRing = -1);

// Draws the rose into the rectangle (on a printer, the printable page).
void DrawWindRose(graphs::Canvas& canvas, const graphs::Rect& rect, const WindRoseData& rose);

// Opens a rose in a window titled rose.title. The window library installs the opener; without
// one nothing opens and false is returned.
using WindRoseOpener = std::function<bool(const WindRoseData& rose)>;
WindRoseOpener SetWindRoseOpener(WindRoseOpener opener);
bool OpenWindRose(const WindRoseData& rose);

} // namespace winds
