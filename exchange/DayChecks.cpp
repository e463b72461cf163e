#include "exchange/DayChecks.h"

#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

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

namespace
{
// The extent of the leading number: [begin, end) of its text; false without digits.
bool NumberExtent(std::string_view t, std::size_t& begin, std::size_t& end)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    begin = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i)
    {
        if (t[i] >= '0' && t[i] <= '9')
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    // An exponent only when digits follow it.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
    {
        std::size_t k = i + 1;
        if (k < t.size() && (t[k] == '-' || t[k] == '+'))
            ++k;
        if (k < t.size() && t[k] >= '0' && t[k] <= '9')
        {
            while (k < t.size() && t[k] >= '0' && t[k] <= '9')
                ++k;
            i = k;
        }
    }
    end = i;
    return true;
}

Number ReadNumber(std::string_view text, double& value)
{
    value = 0.0;
    std::size_t begin = 0, end = 0;
    if (!NumberExtent(text, begin, end))
        return Number::NotANumber;
    const std::string s(text.substr(begin, end - begin));
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v))
        return Number::TooLarge;
    value = v;
    return Number::Ok;
}
} // namespace

Number LeadingReal(std::string_view text, double& value)
{
    const Number n = ReadNumber(text, value);
    if (n == Number::Ok && std::fabs(value) > FLT_MAX)
    {
        value = 0.0;
        return Number::TooLarge;
    }
    return n;
}

Number LeadingWhole(std::string_view text, long& value)
{
    value = 0;
    double v = 0.0;
    const Number n = ReadNumber(text, v);
    if (n != Number::Ok)
        return n;
    const double whole = std::trunc(v);
    if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX))
        return Number::TooLarge;
    value = static_cast<long>(whole);
    return Number::Ok;
}

std::string Printable(std::string_view text)
{
    std::string out;
    for (char c : text)
    {
        const auto b = static_cast<unsigned char>(c);
        if (ControlByte(std::string_view(&c, 1)) != std::string_view::npos)
            out += "<" + ControlByteName(b) + ">";
        else
            out += c;
    }
    return out;
}

} // namespace daycheck
