// The labels of a graph's value axis. Every graph labels its ticks through here: a label has as
// many decimals as its tick step needs (a step of 0.05 prints "0.15", never "0.1"), and at
// least the decimals the graph's own style asks for (the statistics graph prints "0.10").
#pragma once

#include <string>

namespace graphs
{

// The fewest decimals (0 to 6) that print the value as itself (within a millionth of it, so that
// a value read from a single-precision column prints as it was typed).
int DecimalsNeeded(double value);

// The fewest decimals (0 to 6) that print every multiple of the step as itself.
inline int TickDecimals(double step)
{
    return DecimalsNeeded(step);
}

// The label of the tick at `value` on an axis stepped by `step`: printed with the larger of
// TickDecimals(step) and `minimumDecimals` decimals, right-aligned in `width` characters (0: no
// padding). A value within a millionth of a step of zero prints as zero (never "-0.00").
std::string TickLabel(double value, double step, int minimumDecimals = 0, int width = 0);

} // namespace graphs
