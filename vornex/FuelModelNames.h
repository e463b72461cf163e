// The twenty NFDRS fuel models as the lists and reports name them: the model letter, " - " and
// its description, in letter order (there is no model M).
#pragma once

#include <span>

namespace vornex
{

std::span<const char* const> FuelModelEntries();

} // namespace vornex
