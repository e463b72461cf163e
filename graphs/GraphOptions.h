// The display options of one statistics graph: filled from the stored graph defaults, the
// program options, the variable's climate-options row and the projection settings when the
// graph is made, and changed afterwards by the graph's commands and option pages.
#pragma once

#include <cstdint>
#include <string>

namespace graphs
{

struct CGraphOptions
{
    std::uint32_t overallCP2Colour = 0; // 0x00BBGGRR
    std::uint32_t overallCP1Colour = 0;
    int overallCP2 = 1; // the overall lines are drawn when these are exactly 1
    int overallCP1 = 1;
    bool statisticalBars = true; // bars, or a line at the average
    int optionType = 0;          // the model descriptor is shown only for 1
    double cp1 = 0.0;            // critical percentiles as fractions
    double cp2 = 0.0;
    std::string variableName;
    int variable = -1; // 0..99; anything else graphs nothing

    int horizontalLines = 0;
    int verticalLines = 0;
    int rangeTics = 0;
    int cpTics = 0;
    int cp1Line = 0;
    int cp2Line = 0;
    int maxLine = 0;
    int minLine = 0;
    int averageWidth = 1;
    int cp1Width = 1;
    int cp2Width = 1;
    int maxWidth = 1;
    int minWidth = 1;
    std::string horizontalStyle;
    std::string verticalStyle;
    std::uint32_t averageColour = 0;
    std::uint32_t cp1Colour = 0;
    std::uint32_t cp2Colour = 0;
    std::uint32_t maxColour = 0;
    std::uint32_t minColour = 0;

    int cause = 0; // fire cause of the markers: 0 all, 1 lightning, 2 human
    int fireDays = 0;
    int largeFireDays = 0;
    int largeFireAcres = 0;
    int multiFireDays = 0;
    int multiFireCount = 0;

    int projectedWidth = 3;
    std::uint32_t projectedColour = 0;
    int projectedStyle = 0;

    friend bool operator==(const CGraphOptions&, const CGraphOptions&) = default;
};

} // namespace graphs
