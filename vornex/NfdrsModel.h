// The equations of the fire-danger library as plain functions, so that each can be checked
// against the published values on its own. Internal to libvornex; the public interface is
// Vornex.h.
//
// Sources (abbreviations used in the comments of the .cpp files):
//   PSW-82  Cohen, J.D.; Deeming, J.E. 1985. The National Fire-Danger Rating System: basic
//           equations. Gen. Tech. Rep. PSW-82.
//   INT-39  Deeming, J.E.; Burgan, R.E.; Cohen, J.D. 1977. The National Fire-Danger Rating
//           System - 1978. Gen. Tech. Rep. INT-39.
//   INT-169 Bradshaw, L.S. et al. 1984. The 1978 National Fire-Danger Rating System: technical
//           documentation. Gen. Tech. Rep. INT-169.
//   SE-273  Burgan, R.E. 1988. 1988 revisions to the 1978 National Fire-Danger Rating System.
//           Res. Pap. SE-273.
//   SE-38   Keetch, J.J.; Byram, G.M. 1968. A drought index for forest fire control.
//   Fosberg Fosberg, M.A. 1978. Weather in wildland fire management: the fire weather index.
// Section numbers "ref. §n" point at the project's engineering reference of these models,
// which records for every equation the source it was taken from and how certain it is.
#pragma once

#include <array>

namespace vornex {

// ---- Moisture ---------------------------------------------------------------------------

// Equilibrium moisture content (%) of temperature (F) and relative humidity (%).
double Emc(double tempF, double rh);

// Temperature and humidity at the fuel surface for a state of weather (ref. §2.3).
struct FuelSurface
{
    double temp;
    double rh;
};
FuelSurface FuelInterface(double tempF, double rh, int sow);

// Hours from sunrise to sunset (ref. §2.4).
double DayLength(double latitudeDeg, int julian);

// Daylight-weighted 24-hour EMC (INT-169 Eq. 38).
double EmcBar(double emcMin, double emcMax, double dayLength);

// Hours of precipitation derived from the amount when no duration was observed (INT-169
// Eq. 39): wetting rate 0.25 in/h in climate classes 1 and 2, 0.05 in/h in 3 and 4; at most 8 h.
int PrecipDurationFromAmount(double amountIn, int climateClass);

// Boundary conditions of the 100-h and 1000-h fuels (INT-169 Eqs. 36 and 41).
double Boundary100(double emcBar, double pptDur);
double Boundary1000(double emcBar, double pptDur);

// One daily step of the 100-h model (INT-169 Eq. 37) and one seven-day step of the 1000-h
// model from the value seven days back (INT-169 Eq. 42).
double Step100(double yesterday, double boundary);
double Step1000(double sevenDaysBack, double boundaryMean);

// X1000 (ref. §4.2): yesterday's X1000, today's and yesterday's 1000-h moisture and the mean of
// the day's extreme temperatures.
double NextX1000(double yx1000, double mc1000, double ym1000, double meanTemp);

// Herbaceous and woody coefficients by climate class (ref. §4.3, §4.5; PSW-82).
struct LiveCoefficients
{
    double herbGA, herbGB; // green line
    double annTA, annTB;   // annual transition line
    double perTA, perTB;   // perennial transition line
    double pregreen;       // woody moisture before green-up and when dormant
    double woodGA, woodGB; // woody line
};
const LiveCoefficients& LiveCoefficientsFor(int climateClass);

// Share of the herbaceous load that is moved to the 1-h class (ref. §4.6).
double FractionCured(double mcHerb);

// ---- Fuel models --------------------------------------------------------------------------

struct FuelModel
{
    char letter;
    const char* name;
    // loadings, tons/acre
    double w1, w10, w100, w1000, wWood, wHerb, wDrought;
    // surface-area-to-volume ratios, 1/ft
    double sg1, sg10, sg100, sg1000, sgWood, sgHerb;
    double depth; // ft
    double mxd;   // dead-fuel moisture of extinction, %
    double hd;    // heat content of dead fuel, Btu/lb
    double hl;    // heat content of live fuel, Btu/lb
    double scm;   // SC at which every ignition becomes a reportable fire
    double windFactor;
};

// The built-in table for version 78 or 88; null for an unknown letter.
const FuelModel* FindFuelModel(char letter, int version);

// ---- Fire characteristics -----------------------------------------------------------------

struct Moistures
{
    double mc1, mc10, mc100, mc1000, mcHerb, mcWood;
};

// Everything that changes the fuel bed besides the moistures.
struct FireOptions
{
    double windMph = 0.0;
    int slopeClass = 1;
    double windFactor = 0.0; // midflame wind reduction factor actually applied
    double droughtLoad = 0.0; // tons/acre added to the dead classes (1988 drought fuel)
};

// 1988 drought fuel (tons/acre) added at a KBDI: none up to 100, then rising linearly to the
// model's whole drought loading at 800.
double DroughtFuelLoad(double wDrought, double kbdi);

struct FireResult
{
    // intermediates (named as in PSW-82)
    double fctcur = 0, w1p = 0, wherbp = 0, rhobed = 0, betbar = 0, betop = 0, sgbrt = 0;
    double gmaop = 0, zeta = 0, mclfe = 0, wrat = 0, mxl = 0, etamd = 0, etaml = 0, ir = 0;
    double phiwnd = 0, phislp = 0, htsink = 0, sgbrte = 0, etamde = 0, etamle = 0, ire = 0;
    double tau = 0;
    // dead loads of the bed, lb/ft^2, with the drought fuel and before the herbaceous transfer
    double w1 = 0, w10 = 0, w100 = 0, w1000 = 0;
    // results
    double ros = 0; // spread component before rounding, ft/min
    double erc = 0;
    double bi = 0;
};

// Terms that depend on the fuel bed but not on the moistures or the wind: kept between calls so
// that days with the same bed (same model, cured share, drought fuel and slope) skip them.
struct FireCache
{
    const FuelModel* model = nullptr;
    double fctcur = -1.0, droughtLoad = -1.0;
    int slopeClass = 0;
    double betop = 0, gmaop = 0, zeta = 0, b = 0, ufact = 0, phislp = 0, gmaope = 0;
    double e1 = 0, e10 = 0, e100 = 0, eHerb = 0, eWood = 0; // exp(-138 / sg)
    double e500Herb = 0, e500Wood = 0;                      // exp(-500 / sg)
};

FireResult CalcFire(const FuelModel& model, const Moistures& m, const FireOptions& options,
                    FireCache* cache = nullptr);

// Burning index from SC and ERC (ref. §6.7).
double BurningIndex(double sc, double erc);

// Ignition component (ref. §6.8) from the fuel-surface temperature (F), the 1-h moisture, SC and
// the model's SCM.
struct IgnitionResult
{
    double qign = 0, chi = 0, pi = 0, scn = 0, pfi = 0, ic = 0;
};
IgnitionResult IgnitionComponent(double tempSurfaceF, double mc1, double sc, double scm);

// ---- Keetch-Byram drought index -----------------------------------------------------------

// Drought factor of one day (SE-38 as corrected by Alexander 1990), in hundredths of an inch.
// Zero when the maximum temperature is below 50 F (the tables of SE-38 start at 50 F).
double KbdiDroughtFactor(double kbdi, double maxTempF, double annualPrecipIn);

struct KbdiDay
{
    double kbdi;      // the new index, 0..800
    double spellRain; // rain of the current rain spell including today, inches
};
// One day: yesterday's index, today's rain, the rain already fallen earlier in the same spell,
// the maximum temperature and the mean annual precipitation.
KbdiDay KbdiStep(double kbdi, double rainIn, double spellRainBefore, double maxTempF,
                 double annualPrecipIn);

// ---- Fosberg fire weather index ----------------------------------------------------------

// Unrounded index; capped at 100 when cap is true.
double Ffwi(double tempF, double rh, double windMph, bool cap = true);

// Round half up, as the indices are reported.
int RoundHalfUp(double value);

} // namespace vornex
