#include "calculator/core/DayCalculation.h"

#include "vornex/Vornex.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace calculator
{

std::string FormatParameter(double value)
{
    // "%g": six significant digits, no trailing zeros; the C locale's decimal point.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

short ToShort(int value)
{
    return static_cast<short>(std::clamp(value, int(SHRT_MIN), int(SHRT_MAX)));
}

DayIndices ComputeDay(Vornex& vornex, const DayValues& day)
{
    const short version = day.use88 ? 88 : 78;
    vornex.iInitialize(version, 1, 100, 300, 45, 0, day.deciduous ? 1 : 0, 0, 20.0, 25.0, 100,
                       30.0);
    vornex.iSetFuelModel(day.fuelModel, 0);
    // The herbaceous greenness is fixed at 15; the typed greenness is the shrubs'.
    vornex.iSetMoistures(day.fm1, day.fm10, day.fm100, day.fm1000, day.fmWoody, day.fmHerb,
                         day.rainEvent ? 1 : 0, ToShort(day.kbdi), 15, ToShort(day.greenness),
                         ToShort(day.season), ToShort(day.stateOfWeather));

    DayIndices result;
    double ros = 0.0, flameLength = 0.0;
    int intensity = 0;
    vornex.iCalcIndexes(ToShort(day.windSpeed), ToShort(day.slopeClass), &ros, &result.sc,
                        &result.erc, &flameLength, &intensity, &result.bi);
    vornex.iCalcIC(ToShort(day.temperature), ToShort(day.stateOfWeather), day.fm1,
                   static_cast<double>(result.sc), &result.ic);
    return result;
}

std::array<bool, 6> MoistureClassesUsed(Vornex& vornex, bool use88, char fuelModel)
{
    vornex.SetNFDRSVersion(use88 ? 88 : 78);
    vornex.iSetFuelModel(fuelModel, 0);
    return {vornex.GetL1() != 0.0,    vornex.GetL10() != 0.0,   vornex.GetL100() != 0.0,
            vornex.GetL1000() != 0.0, vornex.GetLHerb() != 0.0, vornex.GetLWood() != 0.0};
}

std::array<double, 18> FuelModelParameters(Vornex& vornex, char fuelModel, bool use88)
{
    vornex.SetNFDRSVersion(use88 ? 88 : 78);
    vornex.iSetFuelModel(fuelModel, 0);
    return {vornex.GetL1(),     vornex.GetL10(),   vornex.GetL100(),     vornex.GetL1000(),
            vornex.GetLHerb(),  vornex.GetLWood(), vornex.GetLDrought(), vornex.GetSG1(),
            vornex.GetSG10(),   vornex.GetSG100(), vornex.GetSG1000(),   vornex.GetSGHerb(),
            vornex.GetSGWood(), vornex.GetHD(),    vornex.GetMXD(),      vornex.GetDepth(),
            vornex.GetWindFC(), vornex.GetSCM()};
}

long ComputeKbdi(Vornex& vornex, const KbdiInputs& in)
{
    return vornex.iCalcKBDI(in.rainfall, ToShort(TruncToInt(in.maxTemp)), in.cumPrecip,
                            ToShort(TruncToInt(in.prevKbdi)), in.annualPrecip);
}

} // namespace calculator
