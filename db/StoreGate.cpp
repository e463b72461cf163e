#include "db/StoreGate.h"

#include "platform/TextCoding.h"

#include <cstdio>

namespace rules
{

namespace
{
struct Column
{
    const char* column;
    const Range* range;
};

const Range* Find(const Column* begin, const Column* end, std::string_view column)
{
    for (const Column* c = begin; c != end; ++c)
        if (column == c->column)
            return c->range;
    return nullptr;
}
} // namespace

const Range* StationRange(std::string_view column)
{
    static const Column kColumns[] = {
        {"LatDegrees", &kLatitude},    {"LonDegrees", &kLongitude}, {"Elevation", &kElevation},
        {"AvgPrecip", &kAnnualPrecip}, {"Start1000", &kStart1000},  {"StartKBDI", &kStartKbdi},
    };
    return Find(std::begin(kColumns), std::end(kColumns), column);
}

const Range* FireRange(std::string_view column)
{
    static const Column kColumns[] = {
        {"LatDD", &kFireLatitudeDegrees}, {"LatMM", &kFireMinutesSeconds},
        {"LatSS", &kFireMinutesSeconds},  {"LonDD", &kFireLongitudeDegrees},
        {"LonMM", &kFireMinutesSeconds},  {"LonSS", &kFireMinutesSeconds},
        {"TotalAcres", &kFireAcres},
    };
    return Find(std::begin(kColumns), std::end(kColumns), column);
}

std::size_t FireTextWidth(std::string_view column)
{
    static const struct
    {
        const char* column;
        std::size_t width;
    } kWidths[] = {{"State", 2},      {"SizeClass", 1}, {"FireName", 25}, {"CauseNarr", 50},
                   {"Township", 5},   {"Range", 5},     {"SubSection", 4}, {"Other", 50},
                   {"Notes", 50},     {"Slope", 1},     {"Elevation", 1}, {"Aspect", 1},
                   {"FuelModel", 1},  {"FireType", 1}};
    for (const auto& w : kWidths)
        if (column == w.column)
            return w.width;
    return 0;
}

std::string FireTextTooLong(std::string_view column, std::string_view text)
{
    const std::size_t width = FireTextWidth(column);
    if (width == 0 || textcoding::Characters(text) <= width)
        return {};
    return ColumnLabel(column) + " '" + std::string(text) + "' is longer than " +
           std::to_string(width) + (width == 1 ? " character" : " characters");
}

std::string ColumnLabel(std::string_view column)
{
    static const struct
    {
        const char* column;
        const char* label;
    } kLabels[] = {
        {"SOW", "state of weather"},
        {"Temp", "temperature"},
        {"RH", "relative humidity"},
        {"PPTAMT", "precipitation amount"},
        {"PPTDUR", "precipitation duration"},
        {"WS", "wind speed"},
        {"WDir", "wind direction code"},
        {"CORCT2", "wind direction"},
        {"TmpMax", "maximum temperature"},
        {"TmpMin", "minimum temperature"},
        {"RHMax", "maximum relative humidity"},
        {"RHMin", "minimum relative humidity"},
        {"WetFlag", "wet flag"},
        {"SolarRadiation", "solar radiation"},
        {"GustDir", "gust direction"},
        {"GustSpd", "gust speed"},
        {"HourlyPrecip", "hourly precipitation"},
        {"PrecipTotal", "precipitation total"},
        {"OMC10", "10-hour fuel moisture"},
        {"Season", "season code"},
        {"GreenHerb", "herbaceous greenness"},
        {"GreenShrub", "shrub greenness"},
        {"SR_SOW", "calculated state of weather"},
        {"SR_WetFlag", "calculated wet flag"},
        {"SnowFlag", "snow flag"},
        {"LatDegrees", "latitude"},
        {"LonDegrees", "longitude"},
        {"Elevation", "elevation"},
        {"AvgPrecip", "annual precipitation"},
        {"Start1000", "starting 1000-hour moisture"},
        {"StartKBDI", "starting KBDI"},
        {"LatDD", "latitude degrees"},
        {"LatMM", "latitude minutes"},
        {"LatSS", "latitude seconds"},
        {"LonDD", "longitude degrees"},
        {"LonMM", "longitude minutes"},
        {"LonSS", "longitude seconds"},
        {"TotalAcres", "total acres"},
        {"FireName", "fire name"},
        {"CauseNarr", "cause narrative"},
        {"SizeClass", "size class"},
        {"State", "state"},
        {"Township", "township"},
        {"Range", "range"},
        {"SubSection", "subsection"},
        {"Slope", "slope class"},
        {"Aspect", "aspect class"},
        {"FuelModel", "fuel model"},
        {"FireType", "fire type"},
    };
    for (const auto& l : kLabels)
        if (column == l.column)
            return l.label;
    return std::string(column);
}

std::string Outside(std::string_view column, double value, const Range& range)
{
    if (range.Contains(value))
        return {};
    char number[64];
    std::snprintf(number, sizeof number, "%.10g", value);
    return ColumnLabel(column) + " " + number + " is outside " + range.text;
}

} // namespace rules
