// The calculator's calls into the fire-danger library: one day's indices from typed values,
// which moisture classes a fuel model has, one row of the fuel-model parameter table, and one
// day of the drought index.
#pragma once

#include "calculator/core/CalculatorInputs.h"

#include <array>
#include <string>

class Vornex;

namespace calculator
{

struct DayIndices
{
    int sc = 0;
    double erc = 0.0; // as the library gives it; shown with RoundHalfUp
    int bi = 0;
    int ic = 0;
};

// Initialises the library object anew (the calculator's fixed station: climate class 1, freeze
// day 100, green-up day 300, latitude 45, perennial herbs, the deciduous flag, 1-h apart from
// 10-h, 100-h and 1000-h starts 20 and 25, KBDI 100, 30 in of annual rain), sets the fuel model
// and the typed moistures, and computes SC, ERC, BI and IC.
DayIndices ComputeDay(Vornex& vornex, const DayValues& day);

// Which moisture boxes the fuel model needs, in the order 1-h, 10-h, 100-h, 1000-h, herb, woody:
// a class whose loading is zero is not needed.
std::array<bool, 6> MoistureClassesUsed(Vornex& vornex, bool use88, char fuelModel);

// The 18 parameters of a fuel model as the parameter table lists them: loadings of the 1-h,
// 10-h, 100-h, 1000-h, herb, woody and drought classes, the surface-area-to-volume ratios of
// 1-h, 10-h, 100-h, 1000-h, herb and woody, heat content, moisture of extinction, depth, wind
// factor and maximum SC.
std::array<double, 18> FuelModelParameters(Vornex& vornex, char fuelModel, bool use88);

// One day of the Keetch-Byram drought index. The previous index and the maximum temperature are
// whole numbers (the drought calculator refuses a fraction in their boxes).
struct KbdiInputs
{
    double rainfall = 0.0;
    double maxTemp = 0.0;
    double cumPrecip = 0.0;
    double prevKbdi = 0.0;
    double annualPrecip = 0.0;
};
long ComputeKbdi(Vornex& vornex, const KbdiInputs& inputs);

// A fuel-model parameter as the table shows it ("%g" in the C locale).
std::string FormatParameter(double value);

// A whole number for one of the library's 16-bit arguments, saturating at its limits.
short ToShort(int value);

} // namespace calculator
