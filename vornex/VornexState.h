// The state behind one Vornex object and the daily model that advances it. Internal to
// libvornex.
#pragma once

#include "vornex/NfdrsModel.h"
#include "vornex/Vornex.h"

#include <array>

namespace vornex {

// Vegetation stages of the herbaceous model, as reported by the moisture steps.
enum HerbStage : int
{
    kPregreen = 1,
    kGreenup = 2,
    kGreen = 3,
    kTransition = 4,
    kCured = 5,
    kFrozen = 6,
};

// Stages of the woody model.
enum WoodStage : int
{
    kWoodPregreen = 1,
    kWoodGreenup = 2,
    kWoodGreen = 3,
    kWoodDormant = 4,
};

struct StationState
{
    // ---- set-up -------------------------------------------------------------------------
    int version = 78;
    bool initialized = false;
    int climateClass = 2;
    int julianFreeze = 0;
    int julianGreen = 0; // green-up day of the current year (iInitialize, then iSetAnnualInit)
    int julianDormant = 0;
    int latitude = 0;
    bool herbAnnual = false;
    bool deciduous = false;
    bool fm1Eq10 = false;
    double start100 = 15.0;
    double start1000 = 20.0;
    double startKbdi = 0.0;
    double avgPrecip = 0.0;
    char fuelLetter = 0; // 0: none chosen
    int fuelCustom = 0;

    // yearly initialisation waiting for the next daily step
    bool annualPending = false;
    double annualStart1000 = 20.0;
    double annualStartKbdi = 0.0;

    // ---- carried from day to day -------------------------------------------------------
    bool started = false; // a daily step has run since the state was (re)started
    int lastYear = 0;     // year and day of the last daily step
    int lastJulian = 0;
    double ymc100 = 15.0;            // yesterday's 100-h moisture
    std::array<double, 7> bndryt{};  // last seven 1000-h boundary conditions
    std::array<double, 7> mc1000h{}; // last seven 1000-h moistures
    int ring = 0;                    // index of the oldest entry of both rings
    double ym1000 = 20.0;            // yesterday's 1000-h moisture
    double yx1000 = 20.0;            // yesterday's X1000
    int herbStage = kPregreen;
    int woodStage = kWoodPregreen;
    bool greenDeclared = false;   // green-up day passed this year
    bool freezeDeclared = false;  // freeze day passed this year
    bool dormantDeclared = false; // shrub dormancy day passed this year
    double mchrbi = 30.0;         // herbaceous moisture when green-up began
    double ymcherb = 0.0;         // yesterday's herbaceous moisture
    double ymcwood = 0.0;         // yesterday's woody moisture
    double kbdi = 0.0;            // Keetch-Byram index, unrounded
    double spellRain = 0.0;       // rain of the current rain spell, inches
    double yesterdayRain = 0.0;

    // ---- the current day: what iCalcIndexes works on ------------------------------------
    Moistures current{};
    double x1000 = 20.0;
    double fractionCured = 0.0;
    double indexKbdi = 0.0;
    int rainEvent = 0;
    int snow = 0;
    int herbGreen = 0;
    int shrubGreen = 0;
    int season = 0;

    // ---- derived from the above by Rebuild (not saved) ----------------------------------
    const FuelModel* fuel = nullptr;
    std::array<double, 367> dayLength{};
    FireCache fireCache;

    // Fuel model and day-length table from the set-up values.
    void Rebuild();
    // Starting values of every carried quantity.
    void RestartCarried(double mc100, double mc1000, double kbdiStart);
};

// Inputs of one moisture step, after the missing-value conventions of the callers.
struct DayInputs
{
    int firstDay = 0;
    int temp = 0, rh = 0, maxTemp = 0, maxRH = 0, minTemp = 0, minRH = 0;
    int pptDur = 0;
    double pptAmt = 0.0;
    int sow = 0;
    double stick10 = -1000.0;
    int julian = 1, year = 0;
    int herbGreen = 0, shrubGreen = 0, season = 0;
    int wetFlag = 0, snowFlag = 0;
};

struct DayOutputs
{
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0;
    int herbStage = 0;
    double fractionCured = 0;
    double x1000 = 0;
    int rainEvent = 0;
    int kbdi = 0;
};

// One observation. full: the daily step (every model advances one day); otherwise only the
// 1-h and 10-h moistures of the observation are computed. Returns a Vornex status.
short MoistureStep(StationState& s, const DayInputs& in, bool full, DayOutputs& out);

// Text form of the state (state files) and back; Parse returns a Vornex status and leaves
// `out` untouched unless it succeeds.
std::string FormatState(const StationState& s);
short ParseState(const std::string& text, StationState& out);

} // namespace vornex

struct Vornex::State : vornex::StationState
{
};
