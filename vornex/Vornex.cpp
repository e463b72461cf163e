// The members of Vornex: argument checks and conventions around the daily model
// (DailyModel.cpp), the fire characteristics (NfdrsModel.cpp) and the state files
// (StateFile.cpp). vornex/README.md lists what each argument and special value does.
#include "vornex/Vornex.h"

#include "vornex/VornexState.h"

#include <algorithm>
#include <cmath>

using vornex::DayInputs;
using vornex::DayOutputs;

namespace {

template <typename T>
void Put(T* target, T value)
{
    if (target)
        *target = value;
}

bool ValidDay(short day) { return day >= 0 && day <= 366; }

} // namespace

Vornex::Vornex() : m_state(std::make_unique<State>()) { m_state->Rebuild(); }
Vornex::~Vornex() = default;
Vornex::Vornex(const Vornex& other) : m_state(std::make_unique<State>(*other.m_state)) {}
Vornex& Vornex::operator=(const Vornex& other)
{
    if (this != &other)
        *m_state = *other.m_state;
    return *this;
}
Vornex::Vornex(Vornex&& other) noexcept : m_state(std::move(other.m_state))
{
    other.m_state = std::make_unique<State>();
    other.m_state->Rebuild();
}
Vornex& Vornex::operator=(Vornex&& other) noexcept
{
    if (this != &other)
        std::swap(m_state, other.m_state);
    return *this;
}

short Vornex::iInitialize(short version, short climateClass, short julianFreeze,
                          short julianGreen, short latitude, short herbAnnual, short deciduous,
                          short fm1Eq10, double start100, double start1000, short startKBDI,
                          double avgPrecip)
{
    State& s = *m_state;
    short status = kOk;
    if (version != 78 && version != 88)
        status = kBadArgument;
    s.version = version == 88 ? 88 : 78;
    if (climateClass < 1 || climateClass > 4)
        status = kBadArgument;
    s.climateClass = std::clamp<int>(climateClass, 1, 4);
    if (!ValidDay(julianFreeze) || !ValidDay(julianGreen))
        status = kBadArgument;
    s.julianFreeze = ValidDay(julianFreeze) ? julianFreeze : 0;
    s.julianGreen = ValidDay(julianGreen) ? julianGreen : 0;
    s.julianDormant = 0;
    if (latitude < -90 || latitude > 90)
        status = kBadArgument;
    s.latitude = std::clamp<int>(latitude, -90, 90);
    s.herbAnnual = herbAnnual != 0;
    s.deciduous = deciduous != 0;
    s.fm1Eq10 = fm1Eq10 != 0;
    // Starting moistures: PSW-82's climate-class values when none (or nonsense) is given.
    if (!(start100 > 0.0 && start100 <= 100.0))
    {
        status = kBadArgument;
        start100 = 5.0 + 5.0 * s.climateClass;
    }
    if (!(start1000 > 0.0 && start1000 <= 100.0))
    {
        status = kBadArgument;
        start1000 = 10.0 + 5.0 * s.climateClass;
    }
    s.start100 = start100;
    s.start1000 = start1000;
    if (startKBDI < 0 || startKBDI > 800)
        status = kBadArgument;
    s.startKbdi = std::clamp<int>(startKBDI, 0, 800);
    if (!(avgPrecip >= 0.0 && avgPrecip <= 1.0e6))
    {
        status = kBadArgument;
        avgPrecip = 0.0;
    }
    s.avgPrecip = avgPrecip;
    s.annualPending = false;
    s.annualStart1000 = s.start1000;
    s.annualStartKbdi = s.startKbdi;
    s.current = {};
    s.RestartCarried(s.start100, s.start1000, s.startKbdi);
    s.rainEvent = 0;
    s.snow = 0;
    s.herbGreen = s.shrubGreen = s.season = 0;
    s.initialized = true;
    s.Rebuild();
    return status;
}

short Vornex::iSetFuelModel(char fuelModel, short custom)
{
    State& s = *m_state;
    s.fuelCustom = custom;
    s.fuelLetter = vornex::FindFuelModel(fuelModel, s.version) ? fuelModel : 0;
    s.Rebuild();
    if (!s.fuel)
        return kNoFuelModel;
    return custom == 0 ? kOk : kBadArgument;
}

short Vornex::iSetJulianShrubDormant(short julianDormant)
{
    if (!ValidDay(julianDormant))
        return kBadArgument;
    m_state->julianDormant = julianDormant;
    return kOk;
}

short Vornex::iSetAnnualInit(short julianGreen, double start1000, short startKBDI)
{
    State& s = *m_state;
    short status = kOk;
    if (ValidDay(julianGreen))
        s.julianGreen = julianGreen;
    else
        status = kBadArgument;
    if (start1000 > 0.0 && start1000 <= 100.0)
        s.annualStart1000 = start1000;
    else
    {
        status = kBadArgument;
        s.annualStart1000 = s.start1000;
    }
    if (startKBDI < 0 || startKBDI > 800)
        status = kBadArgument;
    s.annualStartKbdi = std::clamp<int>(startKBDI, 0, 800);
    s.annualPending = true;
    return status;
}

namespace {

DayInputs MakeInputs(short firstDay, short temp, short rh, short maxTemp, short maxRH,
                     short minTemp, short minRH, short pptDur, double pptAmt, short sow,
                     double stick10, short julian, short year, short herbGreen, short shrubGreen,
                     short season, int wetFlag, int snowFlag)
{
    DayInputs in;
    in.firstDay = firstDay;
    in.temp = temp;
    in.rh = rh;
    in.maxTemp = maxTemp;
    in.maxRH = maxRH;
    in.minTemp = minTemp;
    in.minRH = minRH;
    in.pptDur = pptDur;
    in.pptAmt = pptAmt;
    in.sow = sow;
    in.stick10 = stick10;
    in.julian = julian;
    in.year = year;
    in.herbGreen = herbGreen;
    in.shrubGreen = shrubGreen;
    in.season = season;
    in.wetFlag = wetFlag;
    in.snowFlag = snowFlag;
    return in;
}

} // namespace

short Vornex::iCalcMoistWetFlagSnowFlag(short firstDay, short temp, short rh, short maxTemp,
                                        short maxRH, short minTemp, short minRH, short pptDur,
                                        double pptAmt, short sow, double stick10, short julian,
                                        short year, short, short, short herbGreen,
                                        short shrubGreen, short season, int wetFlag,
                                        int snowFlag, double* fm1, double* fm10, double* fm100,
                                        double* fm1000, double* fmHerb, double* fmWood,
                                        int* herbStage, double* fractionCured, double* x1000,
                                        int* rainEvent, int* kbdi)
{
    DayOutputs out;
    const short status = vornex::MoistureStep(
        *m_state,
        MakeInputs(firstDay, temp, rh, maxTemp, maxRH, minTemp, minRH, pptDur, pptAmt, sow,
                   stick10, julian, year, herbGreen, shrubGreen, season, wetFlag, snowFlag),
        true, out);
    Put(fm1, out.fm1);
    Put(fm10, out.fm10);
    Put(fm100, out.fm100);
    Put(fm1000, out.fm1000);
    Put(fmHerb, out.fmHerb);
    Put(fmWood, out.fmWood);
    Put(herbStage, out.herbStage);
    Put(fractionCured, out.fractionCured);
    Put(x1000, out.x1000);
    Put(rainEvent, out.rainEvent);
    Put(kbdi, out.kbdi);
    return status;
}

short Vornex::iCalcMoistWetFlagSnowFlag2(short firstDay, short temp, short rh, short maxTemp,
                                         short maxRH, short minTemp, short minRH, short pptDur,
                                         double pptAmt, short sow, double stick10, short julian,
                                         short year, short, short, short herbGreen,
                                         short shrubGreen, short season, int wetFlag,
                                         int snowFlag, double* fm1, double* fm10, int* herbStage,
                                         double* fractionCured, double* x1000, int* rainEvent)
{
    DayOutputs out;
    const short status = vornex::MoistureStep(
        *m_state,
        MakeInputs(firstDay, temp, rh, maxTemp, maxRH, minTemp, minRH, pptDur, pptAmt, sow,
                   stick10, julian, year, herbGreen, shrubGreen, season, wetFlag, snowFlag),
        false, out);
    Put(fm1, out.fm1);
    Put(fm10, out.fm10);
    Put(herbStage, out.herbStage);
    Put(fractionCured, out.fractionCured);
    Put(x1000, out.x1000);
    Put(rainEvent, out.rainEvent);
    return status;
}

short Vornex::iCalcMoist(short firstDay, short temp, short rh, short maxTemp, short maxRH,
                         short minTemp, short minRH, short pptDur, double pptAmt, short sow,
                         double stick10, short julian, short year, short reserved1,
                         short reserved2, short herbGreen, short shrubGreen, short season,
                         double* fm1, double* fm10, double* fm100, double* fm1000,
                         double* fmHerb, double* fmWood, int* herbStage, double* fractionCured,
                         double* x1000, int* rainEvent, int* kbdi)
{
    return iCalcMoistWetFlagSnowFlag(firstDay, temp, rh, maxTemp, maxRH, minTemp, minRH, pptDur,
                                     pptAmt, sow, stick10, julian, year, reserved1, reserved2,
                                     herbGreen, shrubGreen, season, 0, 0, fm1, fm10, fm100,
                                     fm1000, fmHerb, fmWood, herbStage, fractionCured, x1000,
                                     rainEvent, kbdi);
}

short Vornex::iSetMoistures(double fm1, double fm10, double fm100, double fm1000, double fmWood,
                            double fmHerb, short rainEvent, short kbdi, short herbGreen,
                            short shrubGreen, short season, short)
{
    State& s = *m_state;
    short status = kOk;
    const auto moisture = [&status](double v) {
        if (!(v >= 0.0 && v <= 1000.0))
        {
            status = kBadArgument;
            return v > 1000.0 ? 1000.0 : 0.0;
        }
        return v;
    };
    s.current = {moisture(fm1),    moisture(fm10),   moisture(fm100),
                 moisture(fm1000), moisture(fmHerb), moisture(fmWood)};
    s.fractionCured = vornex::FractionCured(s.current.mcHerb);
    s.rainEvent = rainEvent != 0 ? 1 : 0;
    if (kbdi < 0 || kbdi > 800)
        status = kBadArgument;
    s.indexKbdi = std::clamp<int>(kbdi, 0, 800);
    s.herbGreen = std::clamp<int>(herbGreen, 0, 20);
    s.shrubGreen = std::clamp<int>(shrubGreen, 0, 20);
    s.season = season;
    s.snow = 0;
    return status;
}

short Vornex::iCalcIndexes(short wind, short slopeClass, double* ros, int* sc, double* erc,
                           double* flameLength, int* intensity, int* bi)
{
    State& s = *m_state;
    Put(ros, 0.0);
    Put(sc, 0);
    Put(erc, 0.0);
    Put(flameLength, 0.0);
    Put(intensity, 0);
    Put(bi, 0);
    if (!s.fuel)
        return kNoFuelModel;
    short status = kOk;
    if (slopeClass < 1 || slopeClass > 5 || wind < 0)
        status = kBadArgument;
    // Snow on the ground: no fire characteristics (ref. §3.3).
    if (s.snow)
        return status;

    vornex::FireOptions options;
    options.windMph = std::max<int>(wind, 0);
    options.slopeClass = std::clamp<int>(slopeClass, 1, 5);
    options.windFactor = s.fuel->windFactor;
    if (s.version == 88)
    {
        // Deciduous shrubs shelter the fuel bed less when leafless (SE-273 via Andrews 2012;
        // ref. §7.5): the factor runs from the tabulated value with no leaves (shrub greenness
        // 0, or winter) to 0.1 less in full leaf (greenness 20). The linear form is assumed.
        if (s.deciduous && s.fuel->wWood > 0.0)
        {
            const double leaf = s.season == 1 ? 0.0 : s.shrubGreen / 20.0;
            options.windFactor -= 0.1 * leaf;
        }
        // After more than 0.1 in of rain today or yesterday the factor is multiplied by 0.3.
        if (s.rainEvent)
            options.windFactor *= 0.3;
        // Drought fuel phased in linearly from KBDI 100 to 800 (SE-273, published form).
        options.droughtLoad = vornex::DroughtFuelLoad(s.fuel->wDrought, s.indexKbdi);
    }
    const vornex::FireResult r = vornex::CalcFire(*s.fuel, s.current, options, &s.fireCache);
    Put(ros, r.ros);
    Put(sc, vornex::RoundHalfUp(r.ros));
    Put(erc, r.erc);
    Put(flameLength, r.bi / 10.0);
    // Byram's intensity I = (SC / 60) x IRE x TAU = (SC / 60) x 25 ERC, Btu/ft/s.
    Put(intensity, vornex::RoundHalfUp(r.ros / 60.0 * 25.0 * r.erc));
    Put(bi, vornex::RoundHalfUp(r.bi));
    return status;
}

short Vornex::iCalcIC(short temp, short sow, double fm1, double sc, int* ic)
{
    const State& s = *m_state;
    Put(ic, 0);
    if (!s.fuel)
        return kNoFuelModel;
    short status = kOk;
    if (sow < 0 || sow > 9 || !(fm1 >= 0.0))
        status = kBadArgument;
    if (s.snow)
        return status;
    const vornex::FuelSurface surface = vornex::FuelInterface(temp, 0.0, sow);
    const vornex::IgnitionResult r = vornex::IgnitionComponent(
        surface.temp, fm1 >= 0.0 ? std::min(fm1, 1000.0) : 0.0, sc > 0.0 ? sc : 0.0,
        s.fuel->scm);
    Put(ic, vornex::RoundHalfUp(r.ic));
    return status;
}

short Vornex::iCalcFFWI(short temp, short rh, short wind)
{
    return static_cast<short>(vornex::RoundHalfUp(vornex::Ffwi(temp, rh, wind)));
}

short Vornex::iCalcKBDI(double rain, short maxTemp, double cumPrecip, short prevKBDI,
                        double annualPrecip)
{
    const auto amount = [](double v) { return v > 0.0 ? std::min(v, 1.0e6) : 0.0; };
    const vornex::KbdiDay day = vornex::KbdiStep(std::clamp<int>(prevKBDI, 0, 800), amount(rain),
                                                 amount(cumPrecip), maxTemp,
                                                 amount(annualPrecip));
    return static_cast<short>(vornex::RoundHalfUp(day.kbdi));
}

short Vornex::SetNFDRSVersion(short version)
{
    State& s = *m_state;
    if (version != 78 && version != 88)
        return kBadArgument;
    s.version = version;
    s.Rebuild();
    return kOk;
}

#define VORNEX_GETTER(name, field)                                                              \
    double Vornex::name() const { return m_state->fuel ? m_state->fuel->field : 0.0; }
VORNEX_GETTER(GetL1, w1)
VORNEX_GETTER(GetL10, w10)
VORNEX_GETTER(GetL100, w100)
VORNEX_GETTER(GetL1000, w1000)
VORNEX_GETTER(GetLHerb, wHerb)
VORNEX_GETTER(GetLWood, wWood)
VORNEX_GETTER(GetLDrought, wDrought)
VORNEX_GETTER(GetSG1, sg1)
VORNEX_GETTER(GetSG10, sg10)
VORNEX_GETTER(GetSG100, sg100)
VORNEX_GETTER(GetSG1000, sg1000)
VORNEX_GETTER(GetSGHerb, sgHerb)
VORNEX_GETTER(GetSGWood, sgWood)
VORNEX_GETTER(GetHD, hd)
VORNEX_GETTER(GetMXD, mxd)
VORNEX_GETTER(GetSCM, scm)
VORNEX_GETTER(GetDepth, depth)
VORNEX_GETTER(GetWindFC, windFactor)
#undef VORNEX_GETTER
