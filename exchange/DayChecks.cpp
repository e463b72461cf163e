#include "exchange/DayChecks.h"

#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"

namespace daycheck
{

bool TemperatureInBounds(long f)
{
    return rules::kTemperature.Contains(static_cast<double>(f));
}

bool PercentInBounds(long p)
{
    return rules::kHumidity.Contains(static_cast<double>(p));
}

std::optional<long> Humidity(long type, long reading, std::optional<long> temperature,
                             std::string& why)
{
    why.clear();
    if (type != 1 && type != 3)
    {
        if (PercentInBounds(reading))
            return reading;
        why = "relative humidity " + std::to_string(reading) + " is outside " + kPercentBounds +
              ": not stored";
        return std::nullopt;
    }
    const char* what = type == 1 ? "wet-bulb temperature" : "dew point";
    if (!TemperatureInBounds(reading))
    {
        why = std::string(what) + " " + std::to_string(reading) + " is outside " +
              kTemperatureBounds + ": not stored";
        return std::nullopt;
    }
    if (!temperature)
    {
        why = std::string(what) + " " + std::to_string(reading) +
              " without a temperature to convert it with: not stored";
        return std::nullopt;
    }
    // Both within the bounds, so the conversion stays within an int.
    const long rh = RHFromMoisture(static_cast<int>(type), static_cast<int>(reading),
                                   static_cast<int>(*temperature));
    if (PercentInBounds(rh))
        return rh;
    why = "relative humidity " + std::to_string(rh) + " (from the " + what + ") is outside " +
          kPercentBounds + ": not stored";
    return std::nullopt;
}

std::vector<std::string> LeaveOutInconsistentExtremes(std::array<WxValue, kMergeColumns>& v)
{
    std::vector<std::string> out;
    const struct
    {
        WxMergeColumn maximum, minimum, observed;
        const char* name;
    } quantities[] = {{kTmpMax, kTmpMin, kTemp, "temperature"},
                      {kRHMax, kRHMin, kRH, "relative humidity"}};
    for (const auto& q : quantities)
    {
        WxValue& max = v[q.maximum];
        WxValue& min = v[q.minimum];
        const WxValue& observed = v[q.observed];
        if (observed.IsNull())
            continue;
        const double o = observed.AsDouble();
        const std::string obs = std::to_string(observed.AsLong());
        const bool haveMax = !max.IsNull(), haveMin = !min.IsNull();
        bool maxOut = haveMax && max.AsDouble() < o;
        bool minOut = haveMin && min.AsDouble() > o;
        // A maximum equal to the minimum says the day held one value: when that is not the
        // observation's, both contradict it (archives write 0 for both where nothing was
        // measured).
        const bool single =
            haveMax && haveMin && max.AsDouble() == min.AsDouble() && max.AsDouble() != o;
        if (maxOut)
            out.push_back("maximum " + std::string(q.name) + " " + std::to_string(max.AsLong()) +
                          " is below the " + q.name + " " + obs + ": not stored");
        if (minOut)
            out.push_back("minimum " + std::string(q.name) + " " + std::to_string(min.AsLong()) +
                          " is above the " + q.name + " " + obs + ": not stored");
        if (single && !maxOut)
            out.push_back("maximum " + std::string(q.name) + " " + std::to_string(max.AsLong()) +
                          " equals the minimum and is not the " + q.name + " " + obs +
                          ": not stored");
        if (single && !minOut)
            out.push_back("minimum " + std::string(q.name) + " " + std::to_string(min.AsLong()) +
                          " equals the maximum and is not the " + q.name + " " + obs +
                          ": not stored");
        if (maxOut || single)
            max.Clear();
        if (minOut || single)
            min.Clear();
    }
    return out;
}

std::string Printable(std::string_view text)
{
    return fieldtext::Shown(text);
}

} // namespace daycheck
