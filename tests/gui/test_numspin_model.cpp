// The numeric spin control's formatting and arithmetic, without a window.
#include "gui/NumSpinModel.h"

#include <gtest/gtest.h>

using widgets::NumSpinModel;

namespace
{

NumSpinModel Model(int decimals, bool trim = true)
{
    NumSpinModel m;
    m.SetDecimalPoint('.');
    m.SetDecimals(decimals);
    m.SetTrimTrailingZeros(trim);
    return m;
}

} // namespace

TEST(NumSpinFormat, TableOfValues)
{
    struct Case
    {
        double value;
        int decimals;
        bool trim;
        const char* shown;
    } cases[] = {
        {1.5, 2, true, "1.5"}, // from 1.50
        {2.0, 2, true, "2"},   // from 2.00: the bare point goes too
        {0.0, 2, true, "0"},
        {100.0, 0, true, "100"},          // no decimal point, so no zero is trimmed
        {1234567.0, 2, true, "1.23e+06"}, // "%g" shows an exponent: the exponent form
        {1000000.0, 2, true, "1e+06"},    // from 1.00e+06
        {0.0001, 3, true, "0"},           // from 0.000
        {0.00001, 3, true, "1e-05"},      // from 1.000e-05
        {-1.5, 2, true, "-1.5"},
        {1.5, -1, true, "1.5"}, // automatic
        {1234567.0, -1, true, "1.23457e+06"},
        {2.0, 2, false, "2.00"}, // trimming off
        {1000000.0, 2, false, "1.00e+06"},
        {0.5, 2, false, "0.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model(c.decimals, c.trim).FormatValue(c.value), c.shown)
            << c.value << " with " << c.decimals << " decimals";
}

TEST(NumSpinFormat, TrimsAtTheLocaleDecimalPoint)
{
    // With a comma as decimal point the trimming looks for the comma, not for ".".
    NumSpinModel m = Model(2);
    m.SetDecimalPoint(',');
    EXPECT_EQ(m.FormatValue(100.0), "100.00"); // "%f" gives "." here: no comma, nothing trimmed
}

TEST(NumSpinFormat, FormatStringTakesOneDoubleOnly)
{
    NumSpinModel m = Model(2);
    EXPECT_TRUE(m.SetFormat("%6.1f mm"));
    EXPECT_EQ(m.Format(2.25), "   2.2 mm");
    EXPECT_EQ(m.FormatValue(2.25), "2.25"); // FormatValue ignores the format string
    // Formats that would read something other than one double are refused.
    for (const char* bad : {"%s", "%d", "%f %f", "no number", "%*f", "%n", "%"})
    {
        EXPECT_FALSE(m.SetFormat(bad)) << bad;
        EXPECT_EQ(m.FormatString(), "%6.1f mm");
    }
    EXPECT_TRUE(m.SetFormat("%g%%"));
    EXPECT_EQ(m.Format(50), "50%");
    m.ClearFormat();
    EXPECT_EQ(m.Format(50), "50");
}

TEST(NumSpinLimits, SpinRangeAndPosition)
{
    NumSpinModel m;
    EXPECT_EQ(m.SpinRange(), 100);
    // Limits 0..1,000,000 with step 1: the arrows' range stops at 32767.
    ASSERT_TRUE(m.SetLimits(0, 1000000, 1, 0));
    EXPECT_EQ(m.SpinRange(), 32767);
    // The fraction of the range is dropped.
    ASSERT_TRUE(m.SetLimits(0, 0.95, 0.1, 0.5));
    EXPECT_EQ(m.SpinRange(), 9);
    EXPECT_EQ(m.Position(), 5); // 0.5 / 0.95 x 9 + 0.5 = 5.24
    // Step 0 stores the limits but leaves range and position alone.
    EXPECT_FALSE(m.SetLimits(10, 20, 0, 15));
    EXPECT_EQ(m.Minimum(), 10);
    EXPECT_EQ(m.Maximum(), 20);
    EXPECT_EQ(m.SpinRange(), 9);
    EXPECT_EQ(m.Position(), 5);

    ASSERT_TRUE(m.SetLimits(0, 10, 1, 0));
    EXPECT_EQ(m.PositionFor(-3), 0);
    EXPECT_EQ(m.PositionFor(11), 10);
    EXPECT_EQ(m.PositionFor(4.5), 5); // halves go up
    EXPECT_EQ(m.PositionFor(4.49), 4);
    // Equal limits: the position is not touched.
    m.SetPos(7);
    ASSERT_TRUE(m.SetLimits(3, 3, 1, 3));
    EXPECT_FALSE(m.PositionFor(3).has_value());
    m.SetPos(1);
    EXPECT_EQ(m.Position(), 7);
}

TEST(NumSpinStep, ToleranceClampAndWrap)
{
    NumSpinModel m;
    m.SetLimits(0, 0.3, 0.1, 0);
    // 0.2 + 0.1 lies above 0.3 by floating-point error only: shown as it is, neither snapped
    // nor wrapped.
    const double up = m.Step(0.2, 1, true);
    EXPECT_GT(up, 0.3);
    EXPECT_EQ(Model(2).FormatValue(up), "0.3");
    EXPECT_EQ(m.Step(up, 1, true), 0.0);  // the next step wraps to the minimum
    EXPECT_EQ(m.Step(up, 1, false), 0.3); // or stays at the maximum
    EXPECT_EQ(m.Step(0.0, -1, true), 0.3);
    EXPECT_EQ(m.Step(0.0, -1, false), 0.0);

    m.SetLimits(-20, 120, 1, 0);
    // A typed value beyond a limit: the next step gives the limit, or the other one.
    EXPECT_EQ(m.Step(500, 1, false), 120);
    EXPECT_EQ(m.Step(500, 1, true), -20);
    EXPECT_EQ(m.Step(-500, -1, false), -20);
    EXPECT_EQ(m.Step(-500, -1, true), 120);
    EXPECT_EQ(m.Step(50, 3, false), 53); // an accelerated step
    EXPECT_EQ(m.Step(50, -1, false), 49);
}

TEST(NumSpinParse, TheWholeTextOrNoNumber)
{
    EXPECT_EQ(widgets::ReadWholeValue("12.5"), 12.5);
    EXPECT_EQ(widgets::ReadWholeValue(" -3 "), -3.0);
    EXPECT_EQ(widgets::ReadWholeValue("2.5e3"), 2500.0);
    for (const char* text : {"  7abc", "1,000", "abc", "", "   ", "12 5", "0x10", "nan"})
        EXPECT_FALSE(widgets::ReadWholeValue(text).has_value()) << text;
}
