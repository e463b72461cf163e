// Vornex: the fire-danger library of Corvath and mireth2.
//
// One object holds the state of one station's daily computation: the model version (1978 or
// 1988 NFDRS), the fuel model, the station constants and everything carried from day to day
// (yesterday's 100-h moisture, the seven-day 1000-h histories, X1000, the vegetation stages,
// KBDI and its rain spell). It is constructed without arguments; one thread uses an object at a
// time. Units are those of the observations: deg F, percent, mph, inches, hours; days are days
// of the 366-day calendar (1 March is always day 61).
//
// Every member returns a 16-bit status (kOk on success, see the constants below) unless a result
// is named. Outputs are written through pointers; a null pointer skips that output.
// vornex/README.md states what the library does with each argument and special value.
#pragma once

#include <memory>
#include <string>

namespace vornex
{
// The steps of SaveState between which another program may change the names it uses: a test sets
// a hook to change them there, exactly then. Place: the partial file's name was checked and it is
// about to take the state file's name; Placed: it has just taken it, nothing checked yet.
enum class SaveStep
{
    Place,
    Placed,
};
using SaveStepHook = void (*)(SaveStep step, int dir, const char* from, const char* to);
// Sets the hook (nullptr: none). For tests.
void SetSaveStepHook(SaveStepHook hook);
} // namespace vornex

class Vornex
{
public:
    // Status codes returned by the members.
    static constexpr short kOk = 0;
    static constexpr short kBadArgument = 1;      // a value outside its domain; replaced, see README
    static constexpr short kNoFuelModel = 2;      // unknown fuel-model letter, or none chosen yet
    static constexpr short kNotInitialized = 3;   // moisture step before iInitialize
    static constexpr short kFileOpenError = 10;   // state file cannot be opened or written
    static constexpr short kFileFormatError = 11; // not a state file of this library, or damaged
    static constexpr short kFileVersionError = 12; // a state file of an unknown format version

    Vornex();
    ~Vornex();
    Vornex(const Vornex& other);
    Vornex& operator=(const Vornex& other);
    Vornex(Vornex&& other) noexcept;
    Vornex& operator=(Vornex&& other) noexcept;

    // Station set-up. version 78 or 88; climateClass 1..4; julianFreeze and julianGreen are the
    // freeze and green-up declaration days (0: none); latitude in whole degrees; herbAnnual and
    // deciduous are flags; fm1Eq10 non-zero makes the 1-h moisture equal to the 10-h one;
    // start100 and start1000 are the starting 100-h and 1000-h moistures (%); startKBDI 0..800;
    // avgPrecip the mean annual precipitation (in).
    short iInitialize(short version, short climateClass, short julianFreeze, short julianGreen,
                      short latitude, short herbAnnual, short deciduous, short fm1Eq10,
                      double start100, double start1000, short startKBDI, double avgPrecip);
    // fuelModel: letter A..U (no M), upper or lower case; custom: 0 (the built-in table).
    short iSetFuelModel(char fuelModel, short custom);
    short iSetJulianShrubDormant(short julianDormant);
    // Start of a calendar year: green-up day, starting 1000-h moisture, starting KBDI.
    short iSetAnnualInit(short julianGreen, double start1000, short startKBDI);

    // One daily step. Inputs: firstDay (1 on the first day of a pass), temp, rh at the
    // observation, maxTemp, maxRH, minTemp, minRH (-10000 when missing), pptDur (h), pptAmt (in;
    // -10000 when the day's rain is not known: KBDI is then held),
    // sow (state of weather 0..9), stick10 (10-h stick moisture %, -1000 when none), julian, year,
    // reserved1, reserved2 (0), herbGreen, shrubGreen (1988 greenness 0..20), season (1988 season
    // 1..4), wetFlag, snowFlag.
    // Outputs: 1-h, 10-h, 100-h, 1000-h, herbaceous and woody moistures (%), herbStage (1
    // pregreen, 2 green-up, 3 green, 4 transition, 5 cured, 6 frozen), fractionCured (share of
    // the herbaceous load moved to the 1-h class), x1000, rainEvent (1988 rain-event flag), kbdi.
    short iCalcMoistWetFlagSnowFlag(short firstDay, short temp, short rh, short maxTemp,
                                    short maxRH, short minTemp, short minRH, short pptDur,
                                    double pptAmt, short sow, double stick10, short julian,
                                    short year, short reserved1, short reserved2, short herbGreen,
                                    short shrubGreen, short season, int wetFlag, int snowFlag,
                                    double* fm1, double* fm10, double* fm100, double* fm1000,
                                    double* fmHerb, double* fmWood, int* herbStage,
                                    double* fractionCured, double* x1000, int* rainEvent,
                                    int* kbdi);
    // A sub-daily step: the 1-h and 10-h moistures from this observation; the daily models
    // (100-h, 1000-h, live, KBDI) are neither advanced nor changed.
    short iCalcMoistWetFlagSnowFlag2(short firstDay, short temp, short rh, short maxTemp,
                                     short maxRH, short minTemp, short minRH, short pptDur,
                                     double pptAmt, short sow, double stick10, short julian,
                                     short year, short reserved1, short reserved2,
                                     short herbGreen, short shrubGreen, short season, int wetFlag,
                                     int snowFlag, double* fm1, double* fm10, int* herbStage,
                                     double* fractionCured, double* x1000, int* rainEvent);
    // The daily step without the wet and snow flags (both taken as 0).
    short iCalcMoist(short firstDay, short temp, short rh, short maxTemp, short maxRH,
                     short minTemp, short minRH, short pptDur, double pptAmt, short sow,
                     double stick10, short julian, short year, short reserved1, short reserved2,
                     short herbGreen, short shrubGreen, short season, double* fm1, double* fm10,
                     double* fm100, double* fm1000, double* fmHerb, double* fmWood,
                     int* herbStage, double* fractionCured, double* x1000, int* rainEvent,
                     int* kbdi);
    // Replaces the moistures and the 1988 daily inputs used by the next iCalcIndexes.
    short iSetMoistures(double fm1, double fm10, double fm100, double fm1000, double fmWood,
                        double fmHerb, short rainEvent, short kbdi, short herbGreen,
                        short shrubGreen, short season, short sow);

    // Fire characteristics of the current moistures. wind: 20-ft wind (mph); slopeClass 1..5.
    // Outputs: rate of spread (ft/min, unrounded), SC, ERC (unrounded), flame length (ft),
    // fireline intensity (Btu/ft/s, rounded), BI.
    short iCalcIndexes(short wind, short slopeClass, double* ros, int* sc, double* erc,
                       double* flameLength, int* intensity, int* bi);
    // Ignition component from the temperature, state of weather, 1-h moisture and SC.
    short iCalcIC(short temp, short sow, double fm1, double sc, int* ic);
    // Fosberg fire weather index of temperature (F), humidity (%) and wind (mph); returned.
    short iCalcFFWI(short temp, short rh, short wind);
    // One day of the Keetch-Byram drought index; returns the new index (0..800).
    short iCalcKBDI(double rain, short maxTemp, double cumPrecip, short prevKBDI,
                    double annualPrecip);

    short SetNFDRSVersion(short version);

    // State files: everything a later day needs. StateText is the text SaveState writes (for a
    // caller that writes files its own way); LoadState reads either.
    short SaveState(const std::string& path) const;
    std::string StateText() const;
    short LoadState(const std::string& path);

    // Parameters of the current fuel model (version and letter): loadings in tons/acre,
    // surface-area-to-volume ratios in 1/ft, heat content Btu/lb, extinction moisture %,
    // SC at which ignitions become reportable fires, fuel-bed depth ft, wind reduction factor.
    double GetL1() const;
    double GetL10() const;
    double GetL100() const;
    double GetL1000() const;
    double GetLHerb() const;
    double GetLWood() const;
    double GetLDrought() const;
    double GetSG1() const;
    double GetSG10() const;
    double GetSG100() const;
    double GetSG1000() const;
    double GetSGHerb() const;
    double GetSGWood() const;
    double GetHD() const;
    double GetMXD() const;
    double GetSCM() const;
    double GetDepth() const;
    double GetWindFC() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
