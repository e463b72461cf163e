// The arithmetic of the numeric spin control, kept free of toolkit headers so that it can be
// tested without a display: the limits and step, the integer range of the arrows, the position
// of a value between the limits, one arrow step with its tolerance, clamping or wrapping, and the
// formatting of a value (automatic, fixed decimals or a printf-style format, trailing zeros
// trimmed).
#pragma once

#include <optional>
#include <string>

namespace widgets
{

class NumSpinModel
{
public:
    // The highest integer position of the arrows (their range is 0 .. spin range).
    static constexpr int kMaxSpinRange = 32767;

    // Defaults: 0 .. 100, step 1, spin range 100, automatic formatting, trimming on, and the
    // decimal point of the C runtime's current locale.
    NumSpinModel();

    // Stores the limits and the step. With a step of 0 nothing else changes and false is
    // returned; otherwise the spin range follows from the limits and the step, and the position
    // from currentValue.
    bool SetLimits(double minimum, double maximum, double step, double currentValue);

    // The integer position of value between the limits (0 below the minimum, the spin range
    // above the maximum, halves rounded up); none when the maximum equals the minimum, in which
    // case the position is left as it was.
    std::optional<int> PositionFor(double value) const;
    // Moves the stored position to value's place (nothing when the limits are equal).
    void SetPos(double value);

    // One arrow step from current: delta x step, then clamped at the limits or, with wrap,
    // moved to the other limit. A value that overshoots a limit by no more than the
    // floating-point error of adding steps is kept as it is.
    double Step(double current, int delta, bool wrap) const;

    // The value as the control shows it: with the format string when one is set, otherwise
    // FormatValue.
    std::string Format(double value) const;
    // Automatic ("%g") with decimals -1; with n decimals "%.nf", or "%.ne" when "%g" shows an
    // exponent; then trailing zeros and a bare decimal point trimmed when trimming is on.
    std::string FormatValue(double value) const;

    // A printf-style format taking one double ("%8.3f", "%g kg"). A format with anything but
    // exactly one floating-point conversion is refused (false) and the old one is kept.
    bool SetFormat(const std::string& format);
    void ClearFormat() { m_format.clear(); }
    const std::string& FormatString() const { return m_format; }

    void SetDecimals(int decimals) { m_decimals = decimals < -1 ? -1 : decimals; }
    int Decimals() const { return m_decimals; }
    void SetTrimTrailingZeros(bool trim) { m_trimTrailingZeros = trim ? 1 : 0; }
    bool TrimTrailingZeros() const { return m_trimTrailingZeros != 0; }
    void SetDecimalPoint(char point) { m_decimalPoint = point; }
    char DecimalPoint() const { return m_decimalPoint; }

    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    double StepSize() const { return m_step; }
    int SpinRange() const { return m_spinRange; }
    int Position() const { return m_position; }

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_step = 1.0;
    int m_spinRange = 100;
    int m_decimals = -1;
    std::string m_format;
    int m_trimTrailingZeros = 1;
    char m_decimalPoint = '.';
    int m_position = 0;
};

// The text as a number when all of it is one, blanks around it aside, by the rule of every typed
// number (fieldtext::Decimal, an exponent allowed); none for a blank and for any other text
// ("12abc", "1,000", "abc"): no leading digits are ever taken for the value.
std::optional<double> ReadWholeValue(const std::string& text);

} // namespace widgets
