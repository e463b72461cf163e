/*
 * Supplies a fixed table of display strings as a read-only view, so callers share one copy and
 * nothing is built or freed per call.
 */
#include "vornex/FuelModelNames.h"

#include <array>

namespace vornex
{

// Position is not simply the letter's offset from A: L is at index 11 but N follows at 12, so from
// N onward the index is the offset minus one. The first character of an entry is a letter that
// FindFuelModel accepts.
std::span<const char* const> FuelModelEntries()
{
    // Static storage keeps the array alive after the return. The size is explicit: a twenty-first
    // string would not compile, but a removed one would leave a null pointer at the end.
    static constexpr std::array<const char*, 20> entries = {"A - Western Annual Grasses",
                                                            "B - California Chaparral",
                                                            "C - Pine-Grass Savanna",
                                                            "D - Southern Rough",
                                                            "E - Hardwood Litter (Winter)",
                                                            "F - Intermediate Brush",
                                                            "G - Short-Needle (Heavy Dead)",
                                                            "H - Short-Needle (Normal Dead)",
                                                            "I - Heavy Slash",
                                                            "J - Intermediate Slash",
                                                            "K - Light Slash",
                                                            "L - Western Perennial Grasses",
                                                            "N - Sawgrass",
                                                            "O - High Pocosin",
                                                            "P - Southern Pine Plantation",
                                                            "Q - Alaskan Black Spruce",
                                                            "R - Hardwood Litter (Summer)",
                                                            "S - Tundra",
                                                            "T - Sagebrush-Grass",
                                                            "U - Western Pines"};
    // The span only refers to the array, so it stays valid until the program ends.
    return entries;
}

} // namespace vornex
