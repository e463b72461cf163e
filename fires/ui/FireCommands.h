// Menu command ids of the fire windows (the fires browser, the fire summary window), as the
// toolkit takes them (historical numbers above 32767 lowered by 20000).
#pragma once

namespace firecmd
{
constexpr int Id(int number)
{
    return number > 32767 ? number - 20000 : number;
}
inline constexpr int ID_FIRES_EXPORT = Id(32774);
inline constexpr int ID_FIRES_PRINT = Id(32971);
inline constexpr int ID_FIRES_DELETE = Id(32972);
inline constexpr int ID_SORT_ASCENDING = Id(32864);
inline constexpr int ID_SORT_DESCENDING = Id(32865);
inline constexpr int ID_VIEW_CLASS_DEFINITIONS = Id(32953);
inline constexpr int ID_VIEW_GRAPH_DATA = Id(32896);
} // namespace firecmd
