/*
 * Turns limits and a step into an integer range for the arrows, places values on that range, steps
 * them and prints them. SetLimits sets the spin range that PositionFor scales by, so it does that
 * before storing the position through SetPos. Step works apart from that position: it takes the
 * current value, returns the new one and changes no state. Format hands a stored format straight
 * to snprintf, relying on the check SetFormat made, and uses FormatValue when there is none.
 */
#include "NumSpinModel.h"

#include "platform/FieldText.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace widgets
{

namespace
{

// snprintf into a string of the size it asks for; format takes exactly one double.
std::string PrintDouble(const char* format, double value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // This call only measures; the buffer needs one more byte for the terminating null, which the
    // returned string leaves out.
    const int needed = std::snprintf(nullptr, 0, format, value);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, value);
#pragma GCC diagnostic pop
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

void TrimTrailing(std::string& text, char c)
{
    while (!text.empty() && text.back() == c)
        text.pop_back();
}

} // namespace

NumSpinModel::NumSpinModel()
{
    // snprintf writes the locale's decimal point, so trimming has to look for the same character.
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && conv->decimal_point[0])
        m_decimalPoint = conv->decimal_point[0];
}

bool NumSpinModel::SetLimits(double minimum, double maximum, double step, double currentValue)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    if (step == 0.0)
        return false;
    // A partial last step is cut off: 0 to 1 by 0.3 gives 3.33, so a spin range of 3.
    const double range = std::fabs((maximum - minimum) / step);
    // Anything beyond the arrows' 16-bit range (or not a number at all) gets the largest range.
    m_spinRange = (range <= kMaxSpinRange) ? static_cast<int>(range) : kMaxSpinRange;
    SetPos(currentValue);
    return true;
}

std::optional<int> NumSpinModel::PositionFor(double value) const
{
    if (m_maximum == m_minimum)
        return std::nullopt;
    if (std::isnan(value) || value < m_minimum)
        return 0;
    if (value > m_maximum)
        return m_spinRange;
    // The added 0.5 makes the cast round halves up: 25.5 in 0 to 100 with spin range 100 gives 26.
    const double place = (value - m_minimum) / (m_maximum - m_minimum) * m_spinRange + 0.5;
    // Inverted limits can put the place outside 0 .. spin range; the arrows cannot go there.
    return std::clamp(static_cast<int>(std::clamp(place, 0.0, double(m_spinRange))), 0,
                      m_spinRange);
}

void NumSpinModel::SetPos(double value)
{
    if (auto position = PositionFor(value))
        m_position = *position;
}

double NumSpinModel::Step(double current, int delta, bool wrap) const
{
    double value = current + delta * m_step;
    if (delta < 0)
    {
        const double tolerance = std::max(1e-9, std::fabs(std::max(value, m_minimum) * 1e-9));
        if (m_minimum - value > tolerance)
            value = wrap ? m_maximum : m_minimum;
    }
    else
    {
        // At a maximum of 1, a sum of 1.0000000000000002 is kept but 1.1 is not. Wrapping drops
        // the overshoot: 101 in 0 to 100 becomes 0.
        const double tolerance = std::max(1e-9, std::fabs(std::max(value, m_maximum) * 1e-9));
        if (value - m_maximum > tolerance)
            value = wrap ? m_minimum : m_maximum;
    }
    return value;
}

std::string NumSpinModel::Format(double value) const
{
    if (!m_format.empty())
        return PrintDouble(m_format.c_str(), value);
    return FormatValue(value);
}

std::string NumSpinModel::FormatValue(double value) const
{
    const std::string automatic = PrintDouble("%g", value);
    if (m_decimals < 0)
        return automatic;

    // The automatic text decides the notation: 1234567 shows as 1.23457e+06, so two decimals give
    // 1.23e+06.
    const bool exponent = automatic.find('e') != std::string::npos;
    const std::string format =
        "%." + std::to_string(m_decimals) + (exponent ? std::string("e") : std::string("f"));
    std::string text = PrintDouble(format.c_str(), value);
    if (!m_trimTrailingZeros)
        return text;

    // Without a point, trailing zeros are part of the number: 100 must not become 1.
    const bool hasPoint = text.find(m_decimalPoint) != std::string::npos;
    if (exponent)
    {
        const size_t e = text.find('e');
        if (e == std::string::npos)
            return text;
        // The exponent is set aside because its own zeros count, as in e+10.
        std::string mantissa = text.substr(0, e);
        const std::string tail = text.substr(e);
        if (hasPoint)
        {
            TrimTrailing(mantissa, '0');
            TrimTrailing(mantissa, m_decimalPoint);
        }
        return mantissa + tail;
    }
    if (hasPoint)
    {
        // Zeros go before the point, so 3.00 becomes "3." and then 3.
        TrimTrailing(text, '0');
        TrimTrailing(text, m_decimalPoint);
    }
    return text;
}

bool NumSpinModel::SetFormat(const std::string& format)
{
    // Exactly one conversion of a double: flags, a written width and precision, then one of
    // the floating-point letters. "%%" is a literal percent sign.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        // A star is not accepted as width or precision, since snprintf would then read an int
        // argument that PrintDouble does not pass.
        while (i < format.size() &&
               std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.')
        {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() ||
            std::string_view("aAeEfFgG").find(format[i]) == std::string_view::npos)
            return false;
        ++conversions;
    }
    if (conversions != 1)
        return false;
    m_format = format;
    return true;
}

std::optional<double> ReadWholeValue(const std::string& text)
{
    double value = 0.0;
    // The initial 0.0 is returned only if it was really read.
    if (fieldtext::Decimal(text, value, true) != fieldtext::Read::Number)
        return std::nullopt;
    return value;
}

} // namespace widgets
