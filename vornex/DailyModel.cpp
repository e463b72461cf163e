// The daily cycle of one station: 1-h and 10-h moistures from the afternoon observation, the
// 100-h and 1000-h models from the day's extremes, X1000 and the live-fuel models, KBDI.
// Order of computation as in PSW-82 (ref. §1.3).
#include "vornex/VornexState.h"

#include <algorithm>
#include <cmath>

namespace vornex {

namespace {

constexpr double kWetMoisture = 35.0; // 1-h and 10-h moisture of wet fuels (PSW-82)

bool IsMissing(int value) { return value <= -9999; }

// Raining at the observation: drizzle, rain, snow or sleet (ref. §3.3). Showers and
// thunderstorms in sight need not have wetted the station's fuels; the wet flag covers them.
bool Raining(int sow) { return sow >= 5 && sow <= 7; }

// Herbaceous moisture of the 1978 model once green-up is complete, without the stage memory
// (used by the 1988 greenness scaling, ref. §7.4).
// Annuals whose transition line falls to 30 % are cured and take the 1-h moisture, as in 1978.
double HerbAfterGreenup(const LiveCoefficients& c, double x1000, bool annual, double mc1)
{
    const double potential = c.herbGA + c.herbGB * x1000;
    if (potential >= 120.0)
        return std::min(potential, 250.0);
    if (annual)
    {
        const double v = c.annTA + c.annTB * x1000;
        return v <= 30.0 ? mc1 : v;
    }
    return std::clamp(c.perTA + c.perTB * x1000, 30.0, 150.0);
}

struct Live
{
    double x1000, herb, wood;
};

// 1978 live-fuel model (PSW-82; ref. §4): stages driven by the green-up, freeze and shrub
// dormancy days.
Live Live1978(StationState& s, int julian, double mc1, double mc1000, double meanTemp)
{
    const LiveCoefficients& c = LiveCoefficientsFor(s.climateClass);
    const int prevStage = s.herbStage;
    bool greenupToday = false;

    const auto greenup = [&] {
        if (s.julianGreen <= 0 || s.greenDeclared || julian < s.julianGreen)
            return;
        s.greenDeclared = true;
        greenupToday = true;
        s.herbStage = kGreenup;
        s.woodStage = kWoodGreenup;
        // MCHRBI: the herbaceous moisture of the day before green-up began (at most 30 %).
        s.mchrbi = std::min(s.started ? s.ymcherb : mc1, 30.0);
    };
    const auto freeze = [&] {
        if (s.julianFreeze <= 0 || s.freezeDeclared || julian < s.julianFreeze)
            return;
        s.freezeDeclared = true;
        s.herbStage = kFrozen;
        if (s.julianDormant <= 0)
            s.woodStage = kWoodDormant;
    };
    // Declarations take effect in calendar order, so a year that starts after both days ends
    // in the later one's stage.
    if (s.julianGreen <= s.julianFreeze || s.julianFreeze <= 0)
    {
        greenup();
        freeze();
    }
    else
    {
        freeze();
        greenup();
    }
    if (s.julianDormant > 0 && !s.dormantDeclared && julian >= s.julianDormant)
    {
        s.dormantDeclared = true;
        s.woodStage = kWoodDormant;
    }

    // GREN, the elapsed share of green-up (PSW-82 Eq. 4 per WildlandFire.jl): green-up lasts
    // 7 x climate class days counting the declared day, which is day 1 (GREN = 1 / (7 class));
    // GREN reaches 1 on day 7 x class. The sources leave open whether the declared day counts.
    double gren = 0.0;
    if (s.greenDeclared)
        gren = std::min(1.0, (julian - s.julianGreen + 1) / (7.0 * s.climateClass));

    Live live{};
    // X1000 (ref. §4.2) follows MC1000 outside the growing season and restarts at green-up: on
    // the declared day itself X1000 = MC1000, and it is stepped from the next day on. (The
    // reference tags the start rule unverified; vornex/README.md says what the other reading
    // changes.)
    const bool dormantHerb = s.herbStage == kPregreen || s.herbStage == kFrozen ||
                             (s.herbAnnual && s.herbStage == kCured);
    if (dormantHerb || greenupToday)
        live.x1000 = mc1000;
    else
        live.x1000 = NextX1000(s.yx1000, mc1000, s.ym1000, meanTemp);
    const double mchrbp = c.herbGA + c.herbGB * live.x1000; // potential herbaceous moisture

    // Herbaceous moisture by stage (ref. §4.4).
    // Green-up is complete on the first day GREN is 1: from that day the herbs are green or in
    // transition, and annuals can no longer take up moisture, that day included.
    if (s.herbStage == kGreenup && gren >= 1.0)
        s.herbStage = mchrbp >= 120.0 ? kGreen : kTransition;
    // An annual is held to yesterday's moisture also on the day green-up completes (yesterday
    // was the last green-up day); a pass whose first day finds green-up already complete has no
    // such yesterday and takes the day's value.
    const bool wasGrowing =
        prevStage == kGreenup || prevStage == kGreen || prevStage == kTransition;
    switch (s.herbStage)
    {
    case kGreenup:
        // The ramp leads from MCHRBI to the moisture the herbs can hold once green-up is
        // complete, bounded as there: at most 250 % (the green stage) and at least 30 % (the
        // perennial transition's floor, where herbs count as cured). Unbounded, a wet spring
        // drove it to several hundred percent and a dry one below zero.
        live.herb = s.mchrbi + (std::clamp(mchrbp, 30.0, 250.0) - s.mchrbi) * gren;
        break;
    case kGreen:
    case kTransition:
    case kCured:
        if (s.herbAnnual)
        {
            if (s.herbStage == kCured)
            {
                live.herb = mc1; // annuals stay cured until the next green-up
                break;
            }
            double v = std::min(mchrbp, 250.0);
            if (s.herbStage == kGreen && v >= 120.0)
            {
                // annuals cannot take up moisture once green-up is complete
                live.herb = wasGrowing ? std::min(v, s.ymcherb) : v;
                if (live.herb >= 120.0)
                    break;
            }
            s.herbStage = kTransition;
            v = c.annTA + c.annTB * live.x1000;
            if (wasGrowing)
                v = std::min(v, s.ymcherb);
            if (v <= 30.0)
            {
                s.herbStage = kCured;
                live.herb = mc1;
            }
            else
            {
                live.herb = v;
            }
        }
        else
        {
            // perennials follow wetting and drying and may green again
            if (mchrbp >= 120.0)
            {
                s.herbStage = kGreen;
                live.herb = std::min(mchrbp, 250.0);
            }
            else
            {
                // Perennials do not cure for good: at their 30 % floor they stay in transition
                // and keep that moisture. Stage 5 (cured) is an annual's only, whose moisture
                // is then the 1-h moisture, as in stages 1 and 6; the sub-daily callers rely on
                // it (the herbaceous moisture of an hour is the hour's 1-h moisture in those
                // stages).
                live.herb = std::clamp(c.perTA + c.perTB * live.x1000, 30.0, 150.0);
                s.herbStage = kTransition;
            }
        }
        break;
    default: // pregreen, frozen: the herbaceous load is all in the 1-h class
        live.herb = mc1;
        break;
    }

    // Woody moisture (ref. §4.5): MCWODP = WOODGA + WOODGB MC1000, held within PREGRN..200 %
    // in the green stage; green-up leads from PREGRN to that same bounded value.
    const double mcwodp = c.woodGA + c.woodGB * mc1000;
    const double woodGreen = std::min(200.0, std::max(c.pregreen, mcwodp));
    if (s.woodStage == kWoodGreenup && gren >= 1.0)
        s.woodStage = kWoodGreen;
    switch (s.woodStage)
    {
    case kWoodGreenup:
        live.wood = c.pregreen + (woodGreen - c.pregreen) * gren;
        break;
    case kWoodGreen:
        live.wood = woodGreen;
        break;
    default:
        live.wood = c.pregreen;
        break;
    }
    return live;
}

// 1988 live-fuel model (SE-273 as described in NWCG PMS 932, 2002): the herbaceous moisture is
// the 1978 moisture once green-up is complete times the greenness factor / 20.
// ASSUMPTION (season codes, not found in any consulted source): they replace the green-up and
// freeze days; winter (1) makes herbaceous fuels frozen (moisture = 1-h moisture) and deciduous
// shrubs dormant, spring, summer and fall (2-4) apply the greenness scaling.
// ASSUMPTION (woody adjustment: PMS 932 says only that the woody moisture "too is adjusted by
// the greenness factor"): the 1978 green woody moisture times shrub greenness / 20, at least the
// pregreen moisture.
Live Live1988(StationState& s, double mc1, double mc1000, double meanTemp, int season,
              int herbGreen, int shrubGreen)
{
    const LiveCoefficients& c = LiveCoefficientsFor(s.climateClass);
    Live live{};
    if (season == 1)
    {
        // winter: herbaceous plants cured or frozen, deciduous shrubs leafless
        live.x1000 = mc1000;
        live.herb = mc1;
        s.herbStage = kFrozen;
    }
    else
    {
        live.x1000 = NextX1000(s.yx1000, mc1000, s.ym1000, meanTemp);
        const double post = HerbAfterGreenup(c, live.x1000, s.herbAnnual, mc1);
        // PMS 932: "adjusted by a factor equal to the greenness factor divided by 20".
        live.herb = post * herbGreen / 20.0;
        s.herbStage = live.herb >= 120.0 ? kGreen : (live.herb > 30.0 ? kTransition : kCured);
    }
    const double woodGreen = std::min(200.0, std::max(c.pregreen, c.woodGA + c.woodGB * mc1000));
    if (season == 1 && s.deciduous)
    {
        live.wood = c.pregreen;
        s.woodStage = kWoodDormant;
    }
    else
    {
        live.wood = std::max(c.pregreen, woodGreen * shrubGreen / 20.0);
        s.woodStage = kWoodGreen;
    }
    return live;
}

} // namespace

void StationState::Rebuild()
{
    fuel = fuelLetter ? FindFuelModel(fuelLetter, version) : nullptr;
    for (int day = 0; day <= 366; ++day)
        dayLength[static_cast<size_t>(day)] = DayLength(latitude, day);
}

void StationState::RestartCarried(double mc100, double mc1000, double kbdiStart)
{
    started = false;
    lastYear = 0;
    lastJulian = 0;
    ymc100 = mc100;
    bndryt.fill(mc1000); // ref. §1.4: the seven boundary values start at the 1000-h start
    mc1000h.fill(mc1000);
    ring = 0;
    ym1000 = mc1000;
    yx1000 = mc1000;
    herbStage = kPregreen;
    woodStage = kWoodPregreen;
    greenDeclared = freezeDeclared = dormantDeclared = false;
    mchrbi = 30.0;
    kbdi = kbdiStart;
    spellRain = 0.0;
    yesterdayRain = 0.0;
    const double pregreen = LiveCoefficientsFor(climateClass).pregreen;
    current = {current.mc1, current.mc10, mc100, mc1000, current.mc1, pregreen};
    ymcherb = current.mc1;
    ymcwood = pregreen;
    x1000 = mc1000;
    fractionCured = FractionCured(current.mcHerb);
    indexKbdi = kbdiStart;
}

short MoistureStep(StationState& s, const DayInputs& in, bool full, DayOutputs& out)
{
    out = DayOutputs{};
    if (!s.initialized)
        return Vornex::kNotInitialized;
    short status = Vornex::kOk;

    if (in.firstDay)
        s.RestartCarried(s.start100, s.start1000, s.startKbdi);
    if (full && s.annualPending)
    {
        // A new year: the 1000-h model, X1000, the 100-h model (1000-h start - 5, as the station
        // set-up does) and KBDI restart from the year's values; stages return to pregreen.
        s.RestartCarried(s.annualStart1000 - 5.0, s.annualStart1000, s.annualStartKbdi);
        s.annualPending = false;
    }

    // Inputs, with the conventions of the callers: -10000 marks a missing daily extreme, which
    // is replaced by the observation's own value.
    const double rh = std::clamp(in.rh, 0, 100);
    const double temp = in.temp;
    const double tmax = IsMissing(in.maxTemp) ? temp : in.maxTemp;
    const double tmin = IsMissing(in.minTemp) ? temp : in.minTemp;
    const double rhmax = IsMissing(in.maxRH) ? rh : std::clamp(in.maxRH, 0, 100);
    const double rhmin = IsMissing(in.minRH) ? rh : std::clamp(in.minRH, 0, 100);
    int sow = in.sow;
    if (sow < 0 || sow > 9)
    {
        sow = 0;
        status = Vornex::kBadArgument;
    }
    // A missing amount (-10000, as for the extremes) is a day whose rain is not known: the
    // moisture models take no rain (a duration recorded without its amount is no known rain and
    // is not used either), and KBDI and its rain spell are held (neither dried nor wetted).
    const bool rainKnown = in.pptAmt > -9999.0;
    const double pptAmt = in.pptAmt > 0.0 ? std::min(in.pptAmt, 1000.0) : 0.0;
    int julian = in.julian;
    if (julian < 1 || julian > 366)
    {
        julian = std::clamp(julian, 1, 366);
        status = Vornex::kBadArgument;
    }

    // 1-h and 10-h fuels (PSW-82; ref. §3.1, §3.2): from the EMC at the fuel surface, or from
    // the weighed 10-h stick (any negative reading, -1000 by convention, means no stick).
    const FuelSurface surface = FuelInterface(temp, rh, sow);
    const double emcprm = Emc(surface.temp, surface.rh);
    double mc1, mc10;
    if (in.stick10 >= 0.0)
    {
        mc10 = std::min(in.stick10, 1000.0);
        mc1 = (4.0 * emcprm + mc10) / 5.0;
    }
    else
    {
        mc10 = 1.28 * emcprm;
        mc1 = 1.03 * emcprm;
    }
    if (s.fm1Eq10)
        mc1 = mc10;
    if (Raining(sow) || in.wetFlag != 0 || in.snowFlag != 0)
        mc1 = mc10 = kWetMoisture;

    if (!full)
    {
        s.current.mc1 = mc1;
        s.current.mc10 = mc10;
        out.fm1 = mc1;
        out.fm10 = mc10;
        out.herbStage = s.herbStage;
        out.fractionCured = s.fractionCured;
        out.x1000 = s.x1000;
        out.rainEvent = s.rainEvent;
        return status;
    }

    if (s.started && in.year != s.lastYear)
        s.greenDeclared = s.freezeDeclared = s.dormantDeclared = false;

    // Heavy fuels (INT-169 Eqs. 36 to 42; ref. §2.5 to §3.5).
    const double emcMin = Emc(tmax, rhmin);
    const double emcMax = Emc(tmin, rhmax);
    const double emcBar = EmcBar(emcMin, emcMax, s.dayLength[static_cast<size_t>(julian)]);
    double pptDur = rainKnown ? in.pptDur : 0.0;
    if (pptDur <= 0)
        pptDur = PrecipDurationFromAmount(pptAmt, s.climateClass);
    pptDur = std::min(pptDur, 24.0);
    const double mc100 = Step100(s.ymc100, Boundary100(emcBar, pptDur));
    const size_t oldest = static_cast<size_t>(s.ring);
    const double pm1000 = s.mc1000h[oldest];
    s.bndryt[oldest] = Boundary1000(emcBar, pptDur);
    double bdybar = 0.0;
    for (double b : s.bndryt)
        bdybar += b;
    bdybar /= 7.0;
    const double mc1000 = Step1000(pm1000, bdybar);
    s.mc1000h[oldest] = mc1000;
    s.ring = (s.ring + 1) % 7;

    // Live fuels.
    const double meanTemp = (tmax + tmin) / 2.0;
    const int herbGreen = std::clamp(in.herbGreen, 0, 20);
    const int shrubGreen = std::clamp(in.shrubGreen, 0, 20);
    const Live live = (s.version == 88 && in.season >= 1 && in.season <= 4)
                          ? Live1988(s, mc1, mc1000, meanTemp, in.season, herbGreen, shrubGreen)
                          : Live1978(s, julian, mc1, mc1000, meanTemp);

    // Keetch-Byram drought index; the maximum temperature falls back on the observation.
    if (rainKnown)
    {
        const KbdiDay kb = KbdiStep(s.kbdi, pptAmt, s.spellRain, tmax, s.avgPrecip);
        s.kbdi = kb.kbdi;
        s.spellRain = kb.spellRain;
    }
    // 1988 rain event: more than 0.1 in of rain today or yesterday (ref. §7.5).
    const int rainEvent = (pptAmt > 0.1 || s.yesterdayRain > 0.1) ? 1 : 0;
    s.yesterdayRain = pptAmt;

    s.ymc100 = mc100;
    s.ym1000 = mc1000;
    s.yx1000 = live.x1000;
    s.ymcherb = live.herb;
    s.ymcwood = live.wood;
    s.started = true;
    s.lastYear = in.year;
    s.lastJulian = julian;

    s.current = {mc1, mc10, mc100, mc1000, live.herb, live.wood};
    s.x1000 = live.x1000;
    s.fractionCured = FractionCured(live.herb);
    s.indexKbdi = s.kbdi;
    s.rainEvent = rainEvent;
    s.snow = in.snowFlag != 0 ? 1 : 0;
    s.herbGreen = herbGreen;
    s.shrubGreen = shrubGreen;
    s.season = in.season;

    out.fm1 = mc1;
    out.fm10 = mc10;
    out.fm100 = mc100;
    out.fm1000 = mc1000;
    out.fmHerb = live.herb;
    out.fmWood = live.wood;
    out.herbStage = s.herbStage;
    out.fractionCured = s.fractionCured;
    out.x1000 = live.x1000;
    out.rainEvent = rainEvent;
    out.kbdi = RoundHalfUp(s.kbdi);
    return status;
}

} // namespace vornex
