// Steps of value axes: the labelled-tick step of the fire analysis and decision-point graphs, and
// the quarter-of-the-maximum step of the fire summary's yearly chart.
#pragma once

namespace fires
{

// The distance between two labelled ticks of a value axis covering `range`: the first row of a
// fixed table whose bound exceeds the range (0.15 -> 0.01, 0.6 -> 0.05, ... 10000 -> 1000); from
// 10000 up the leading digit of range/10 kept at its power of ten.
double ChooseAxisStep(double range);

// The fire summary's step for an axis whose largest value is `maximum`: a quarter of it, cut to
// its leading digit when that quarter is 10 or more, at least 1 otherwise. 1 for a maximum of 0
// or less.
double SummaryAxisStep(double maximum);

} // namespace fires

using fires::ChooseAxisStep;
