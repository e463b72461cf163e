// The labels of a value axis: as many decimals as the tick step needs, at least those the
// graph's style asks for, padded where the style pads, and no "-0".
#include "graphs/AxisLabels.h"

#include <gtest/gtest.h>

TEST(AxisLabels, LabelsHaveTheDecimalsOfTheirStep)
{
    struct Case
    {
        double value, step;
        int minimumDecimals, width;
        const char* label;
    };
    const Case cases[] = {
        {0.15, 0.05, 1, 0, "0.15"}, // "%.1f" printed 0.2, 0.2, 0.1 for 0.25, 0.2, 0.15
        {0.10, 0.05, 1, 0, "0.10"},   {0.25, 0.25, 1, 0, "0.25"},  {0.07, 0.01, 1, 0, "0.07"},
        {1.5, 0.5, 1, 0, "1.5"},      {0.3, 0.1, 2, 0, "0.30"},    {0.5, 0.25, 0, 0, "0.50"},
        {12, 2, 0, 0, "12"},          {40, 20, 0, 5, "   40"},     {3.5, 1.75, 0, 0, "3.50"},
        {-1e-17, 0.05, 1, 0, "0.00"}, // a multiple of the step a rounding below 0
        {-0.15, 0.05, 1, 0, "-0.15"}, {0.3 * 3, 0.3, 0, 0, "0.9"}, // 0.8999999999999999 of 3 x 0.3
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphs::TickLabel(c.value, c.step, c.minimumDecimals, c.width), c.label)
            << c.value << " by " << c.step;
    EXPECT_EQ(graphs::TickDecimals(0.05), 2);
    EXPECT_EQ(graphs::TickDecimals(static_cast<float>(0.05)), 2); // a step read as a single
    EXPECT_EQ(graphs::TickDecimals(1000), 0);
    EXPECT_EQ(graphs::TickDecimals(0.0), 0);
}

// Every multiple of every step of the axes reads back as itself: no two ticks of an axis share
// a label.
TEST(AxisLabels, TicksOfAnAxisNeverShareALabel)
{
    for (const double step : {0.01, 0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 20.0, 200.0, 1.75, 2.5})
        for (int k = -20; k <= 200; ++k)
        {
            const std::string label = graphs::TickLabel(k * step, step, 0);
            EXPECT_NEAR(std::stod(label), k * step, step * 1e-6) << label << " by " << step;
        }
}
