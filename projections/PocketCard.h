// The pocket card: one page folded in four, with the season's curve of the card's variable
// (maximum, average, critical percentile) at the upper left, the years to remember with their
// fires at the lower left, the area, logo, interpretation and local thresholds at the upper
// right and the reminders, past experience and identification at the lower right.
//
// PrepareCard takes the card's statistics from the run once; DrawCard paints the card into any
// rectangle (850 x 600 on screen, the printable page, an image of any size): every position,
// font and length is derived from the card's width and height.
#pragma once

#include "engine/ClimAnalysis.h"
#include "graphs/Canvas.h"
#include "projections/PocketCardOptions.h"

#include <string>

// The pictures of the card: the five band gradients and the reminder check mark. A missing
// picture leaves its band or bullet unpainted.
struct PocketCardPictures
{
    const graphs::Image* ry = nullptr; // red band, high values dangerous
    const graphs::Image* yr = nullptr; // red band, low values dangerous
    const graphs::Image* y = nullptr;  // yellow band
    const graphs::Image* gy = nullptr; // green band, high values dangerous
    const graphs::Image* yg = nullptr; // green band, low values dangerous
    const graphs::Image* check = nullptr;
};

// What the card shows besides the run's bins and the card data.
struct PocketCardStats
{
    int m_nYears = 0;  // years with at least one value of the card's variable
    int m_nValues = 0; // values of the card's variable over all periods and years
    std::string m_strWindNote;
    std::string m_strDescription3;
    std::string m_strDescription2;
    std::string m_strDescription1;
    bool m_bHighIsDanger = true; // places the Moderate and Extreme labels
    double m_dPercentileValue = 0.0;
    // The share of the values, in percent, beyond the percentile value as the card prints it:
    // below it for an inverted variable, above it otherwise.
    double m_dSharePercent = 0.0;
};

// The screen size of the card.
inline constexpr graphs::Size kPocketCardScreenSize{850, 600};
// The image size of File > Save As.
inline constexpr graphs::Size kPocketCardImageSize{800, 600};

PocketCardStats PrepareCard(const CClimAnalysis& analysis, const CPocketCardOptions& options);

// Whether low values of the variable are the dangerous ones on the card's curves (humidities and
// fuel moistures): the curves show minima and the bands run upwards from the bottom.
bool IsInvertedCardVariable(int variableId);

// The article of a noun as the card's sentences build it: "an" before a vowel sound ("an
// Energy Release Component", "an RH", "an hourly ..."), else "a" ("a Relative Humidity").
std::string IndefiniteArticle(const std::string& noun);

// Paints the card into `rect` (its top-left corner is taken as the origin); on a printer page the
// whole printable page is used instead.
void DrawCard(graphs::Canvas& canvas, const graphs::Rect& rect, const CClimAnalysis& analysis,
              const CPocketCardOptions& options, const PocketCardStats& stats,
              const PocketCardPictures& pictures);

// The fire marker: a bar and two diagonals of half-size `size` around (x, y).
void DrawAsterisk(graphs::Canvas& canvas, int x, int y, int size);
