// Equations of the NFDRS (1978 model and 1988 revisions), KBDI and the Fosberg index.
// See NfdrsModel.h for the sources; each formula names its equation.
#include "vornex/NfdrsModel.h"

#include <algorithm>
#include <cmath>

namespace vornex {

namespace {

// tons/acre -> lb/ft^2 (2000 lb / 43560 ft^2), to the precision of PSW-82's constant.
constexpr double kTonsPerAcreToLbPerFt2 = 0.0459137;
// Particle density (lb/ft^3), total and effective mineral content of every fuel (ref. §5.1).
constexpr double kRhoD = 32.0;
constexpr double kRhoL = 32.0;
constexpr double kStd = 0.0555;
constexpr double kStl = 0.0555;
constexpr double kSd = 0.01;
constexpr double kSl = 0.01;
// Slope factors of the five slope classes (ref. §6.5): 5.275 * tan^2 of the class slope.
constexpr std::array<double, 5> kSlopeFactor = {0.267, 0.533, 1.068, 2.134, 4.273};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Heat of preignition of a fuel class (Rothermel 1972, as used by PSW-82), Btu/lb, from
// exp(-138 / sg) of the class.
double Qig(double e138, double mc) { return e138 * (250.0 + 11.16 * mc); }

double ExpOver(double k, double sg) { return sg > 0.0 ? std::exp(-k / sg) : 0.0; }

} // namespace

int RoundHalfUp(double value)
{
    // floor(value + 0.5) without a library call; not-a-number gives 0, the ends of the range
    // are held
    if (!(value == value))
        return 0;
    const double shifted = std::clamp(value, -2.0e9, 2.0e9) + 0.5;
    long long whole = static_cast<long long>(shifted);
    if (static_cast<double>(whole) > shifted)
        --whole;
    return static_cast<int>(whole);
}

// PSW-82 Eqs. 1a, 1b, 1c (Simard 1968). The branches do not join; they are kept as published.
double Emc(double tempF, double rh)
{
    if (rh < 10.0)
        return 0.03229 + 0.281073 * rh - 0.000578 * tempF * rh; // Eq. 1a
    if (rh < 50.0)
        return 2.22749 + 0.160107 * rh - 0.014784 * tempF; // Eq. 1b
    return 21.0606 + 0.005565 * rh * rh - 0.00035 * rh * tempF - 0.483199 * rh; // Eq. 1c
}

// PSW-82 fuel-atmosphere interface table (INT-169 Table 6): states of weather 3 to 9 use the
// overcast row.
FuelSurface FuelInterface(double tempF, double rh, int sow)
{
    switch (sow)
    {
    case 0:
        return {tempF + 25.0, 0.75 * rh};
    case 1:
        return {tempF + 19.0, 0.83 * rh};
    case 2:
        return {tempF + 12.0, 0.92 * rh};
    default:
        return {tempF + 5.0, rh};
    }
}

// PSW-82 day length, with its literals 0.01745 and 3.1416. The arc-cosine argument is clamped
// to [-1, 1] beyond the polar circles (0 or 24 hours), which PSW-82 does not handle.
double DayLength(double latitudeDeg, int julian)
{
    const double phi = latitudeDeg * 0.01745;
    const double decl = 0.41008 * std::sin((julian - 82) * 0.01745);
    const double arg = std::clamp(std::tan(phi) * std::tan(decl), -1.0, 1.0);
    return 24.0 * (1.0 - std::acos(arg) / 3.1416);
}

// INT-169 Eq. 38.
double EmcBar(double emcMin, double emcMax, double dayLength)
{
    return (dayLength * emcMin + (24.0 - dayLength) * emcMax) / 24.0;
}

// INT-169 Eq. 39: PPTDUR = IRND(PPTAMT / WETRAT + 0.49), at most 8 hours. IRND is taken as
// truncation, the only reading under which "+ 0.49" makes sense.
int PrecipDurationFromAmount(double amountIn, int climateClass)
{
    if (amountIn <= 0.0)
        return 0;
    const double wetRate = climateClass <= 2 ? 0.25 : 0.05;
    const int hours = static_cast<int>(amountIn / wetRate + 0.49);
    return std::min(hours, 8);
}

// INT-169 Eq. 36.
double Boundary100(double emcBar, double pptDur)
{
    return ((24.0 - pptDur) * emcBar + pptDur * (0.5 * pptDur + 41.0)) / 24.0;
}

// INT-169 Eq. 41.
double Boundary1000(double emcBar, double pptDur)
{
    return ((24.0 - pptDur) * emcBar + pptDur * (2.7 * pptDur + 76.0)) / 24.0;
}

// INT-169 Eq. 37: one day of a 100-hour timelag, 1 - 0.87 exp(-24/100).
double Step100(double yesterday, double boundary)
{
    static const double k = 1.0 - 0.87 * std::exp(-0.24);
    return yesterday + (boundary - yesterday) * k;
}

// INT-169 Eq. 42: seven days of a 1000-hour timelag, 1 - 0.82 exp(-168/1000), applied daily
// from the value seven days back.
double Step1000(double sevenDaysBack, double boundaryMean)
{
    static const double k = 1.0 - 0.82 * std::exp(-0.168);
    return sevenDaysBack + (boundaryMean - sevenDaysBack) * k;
}

// PSW-82 X1000 (ref. §4.2): follows MC1000 when drying, slower when wetting and when cold.
double NextX1000(double yx1000, double mc1000, double ym1000, double meanTemp)
{
    const double diff = mc1000 - ym1000;
    double kwet = 1.0;
    if (diff > 0.0)
    {
        if (mc1000 > 25.0)
            kwet = 1.0;
        else if (mc1000 >= 10.0)
            kwet = 0.0333 * mc1000 + 0.1675;
        else
            kwet = 0.5;
    }
    const double ktmp = meanTemp <= 50.0 ? 0.6 : 1.0;
    return yx1000 + diff * kwet * ktmp;
}

// PSW-82 herbaceous (HERBGA..PERTB) and woody (PREGRN, WOODGA, WOODGB) coefficients.
const LiveCoefficients& LiveCoefficientsFor(int climateClass)
{
    static const std::array<LiveCoefficients, 4> table = {{
        {-70.0, 12.8, -150.5, 18.4, 11.2, 7.4, 50.0, 12.5, 7.5},
        {-100.0, 14.0, -187.7, 19.6, -10.3, 8.3, 60.0, -5.0, 8.2},
        {-137.5, 15.5, -245.2, 22.0, -42.7, 9.8, 70.0, -22.5, 8.9},
        {-185.0, 17.4, -305.2, 24.3, -93.5, 12.2, 80.0, -45.0, 9.8},
    }};
    return table[static_cast<size_t>(std::clamp(climateClass, 1, 4) - 1)];
}

// PSW-82 herbaceous-to-1-h transfer: FCTCUR = 1.33 - 0.0111 MCHERB, within [0, 1].
double FractionCured(double mcHerb) { return Clamp01(1.33 - 0.0111 * mcHerb); }

// Drought fuel of the 1988 revisions (SE-273): WDROP = WDROUGHT (KBDI - 100) / 700 above KBDI
// 100, so that the whole drought loading is added at KBDI 800. The threshold, the divisor and the
// proportional sharing among the dead classes are the published form (SE-273 as coded in the
// openly licensed MC2 vegetation model, USDA PNW, routine "1988 revision: duff drying with
// drought"); that WDROUGHT is the per-model "Drought Load" of PMS 437 is inferred from that
// column's title.
double DroughtFuelLoad(double wDrought, double kbdi)
{
    if (!(kbdi > 100.0) || wDrought <= 0.0)
        return 0.0;
    return wDrought * (std::min(kbdi, 800.0) - 100.0) / 700.0;
}

// Rothermel (1972) as modified by Albini (1976), in the form of PSW-82 (ref. §6): surface-area
// weighting for the spread component, loading weighting for the energy release component.
FireResult CalcFire(const FuelModel& fm, const Moistures& m, const FireOptions& opt,
                    FireCache* cache)
{
    FireResult r;
    FireCache local;
    FireCache& c = cache ? *cache : local;
    double w1 = fm.w1 * kTonsPerAcreToLbPerFt2;
    double w10 = fm.w10 * kTonsPerAcreToLbPerFt2;
    double w100 = fm.w100 * kTonsPerAcreToLbPerFt2;
    double w1000 = fm.w1000 * kTonsPerAcreToLbPerFt2;
    const double wwood = fm.wWood * kTonsPerAcreToLbPerFt2;
    const double wherb = fm.wHerb * kTonsPerAcreToLbPerFt2;
    // Bed without the drought fuel: its bulk density is kept when drought fuel is added.
    const double wtot0 = w1 + w10 + w100 + w1000 + wwood + wherb;
    const double rhobed0 = fm.depth > 0.0 ? (wtot0 - w1000) / fm.depth : 0.0;

    // 1988 drought fuel (SE-273; published form, see DroughtFuelLoad): added to the dead classes
    // in proportion to their loads.
    // ASSUMPTION (no source says whether the 1000-h class shares the added load): it does, like
    // the other dead classes. ASSUMPTION (no source says whether the fuel-bed depth changes): the
    // depth grows with the added load so that the bulk density stays as tabulated. SC and ERC
    // both see the added load.
    if (opt.droughtLoad > 0.0)
    {
        const double wdeadt = w1 + w10 + w100 + w1000;
        if (wdeadt > 0.0)
        {
            const double wdrop = opt.droughtLoad * kTonsPerAcreToLbPerFt2;
            w1 += wdrop * w1 / wdeadt;
            w10 += wdrop * w10 / wdeadt;
            w100 += wdrop * w100 / wdeadt;
            w1000 += wdrop * w1000 / wdeadt;
        }
    }

    r.w1 = w1;
    r.w10 = w10;
    r.w100 = w100;
    r.w1000 = w1000;

    // Herbaceous load transfer (PSW-82; ref. §4.6).
    r.fctcur = wherb > 0.0 ? FractionCured(m.mcHerb) : 0.0;
    r.w1p = w1 + r.fctcur * wherb;
    r.wherbp = wherb - r.fctcur * wherb;

    const double wtotd = r.w1p + w10 + w100 + w1000;
    const double wtotl = r.wherbp + wwood;
    const double wtot = wtotd + wtotl;
    if (wtot <= 0.0 || fm.depth <= 0.0)
        return r;
    const double w1n = r.w1p * (1.0 - kStd);
    const double w10n = w10 * (1.0 - kStd);
    const double w100n = w100 * (1.0 - kStd);
    const double wherbn = r.wherbp * (1.0 - kStl);
    const double wwoodn = wwood * (1.0 - kStl);

    r.rhobed = opt.droughtLoad > 0.0 ? rhobed0 : (wtot - w1000) / fm.depth;
    const double rhobar = (wtotl * kRhoL + wtotd * kRhoD) / wtot;
    r.betbar = r.rhobed / rhobar;
    if (r.betbar <= 0.0)
        return r;
    static const double etasd = 0.174 * std::pow(kSd, -0.19);
    static const double etasl = 0.174 * std::pow(kSl, -0.19);
    const int slope = std::clamp(opt.slopeClass, 1, 5);
    const bool fresh = !(c.model == &fm && c.fctcur == r.fctcur &&
                         c.droughtLoad == opt.droughtLoad && c.slopeClass == slope);
    if (fresh)
    {
        c.model = &fm;
        c.fctcur = r.fctcur;
        c.droughtLoad = opt.droughtLoad;
        c.slopeClass = slope;
        c.e1 = ExpOver(138.0, fm.sg1);
        c.e10 = ExpOver(138.0, fm.sg10);
        c.e100 = ExpOver(138.0, fm.sg100);
        c.eHerb = ExpOver(138.0, fm.sgHerb);
        c.eWood = ExpOver(138.0, fm.sgWood);
        c.e500Herb = ExpOver(500.0, fm.sgHerb);
        c.e500Wood = ExpOver(500.0, fm.sgWood);
    }

    // Live-fuel moisture of extinction (PSW-82; ref. §6.2).
    const double hn1 = w1n > 0.0 ? w1n * c.e1 : 0.0;
    const double hn10 = w10n > 0.0 ? w10n * c.e10 : 0.0;
    const double hn100 = w100n > 0.0 ? w100n * c.e100 : 0.0;
    const double hnherb = wherbn > 0.0 ? wherbn * c.e500Herb : 0.0;
    const double hnwood = wwoodn > 0.0 ? wwoodn * c.e500Wood : 0.0;
    const double hndead = hn1 + hn10 + hn100;
    r.mxl = fm.mxd;
    if (hnherb + hnwood > 0.0 && hndead > 0.0)
    {
        r.wrat = hndead / (hnherb + hnwood);
        r.mclfe = (m.mc1 * hn1 + m.mc10 * hn10 + m.mc100 * hn100) / hndead;
        r.mxl = std::max((2.9 * r.wrat * (1.0 - r.mclfe / fm.mxd) - 0.226) * 100.0, fm.mxd);
    }

    // Spread component: surface-area weights (ref. §6.3).
    const double sa1 = r.w1p / kRhoD * fm.sg1;
    const double sa10 = w10 / kRhoD * fm.sg10;
    const double sa100 = w100 / kRhoD * fm.sg100;
    const double saherb = r.wherbp / kRhoL * fm.sgHerb;
    const double sawood = wwood / kRhoL * fm.sgWood;
    const double sadead = sa1 + sa10 + sa100;
    const double salive = saherb + sawood;
    if (sadead + salive <= 0.0)
    {
        c.model = nullptr;
        return r;
    }
    const double f1 = sadead > 0.0 ? sa1 / sadead : 0.0;
    const double f10 = sadead > 0.0 ? sa10 / sadead : 0.0;
    const double f100 = sadead > 0.0 ? sa100 / sadead : 0.0;
    const double fherb = salive > 0.0 ? saherb / salive : 0.0;
    const double fwood = salive > 0.0 ? sawood / salive : 0.0;
    const double fdead = sadead / (sadead + salive);
    const double flive = salive / (sadead + salive);
    const double wdeadn = f1 * w1n + f10 * w10n + f100 * w100n;
    const double wliven = fwood * wwoodn + fherb * wherbn;
    const double sgbrd = f1 * fm.sg1 + f10 * fm.sg10 + f100 * fm.sg100;
    const double sgbrl = fherb * fm.sgHerb + fwood * fm.sgWood;
    r.sgbrt = fdead * sgbrd + flive * sgbrl;

    // Moisture damping (Rothermel's polynomial).
    const double wtmcd = f1 * m.mc1 + f10 * m.mc10 + f100 * m.mc100;
    const double wtmcl = fherb * m.mcHerb + fwood * m.mcWood;
    const auto damp = [](double ratio) {
        if (ratio >= 1.0)
            return 0.0;
        return Clamp01(1.0 - 2.59 * ratio + 5.11 * ratio * ratio - 3.52 * ratio * ratio * ratio);
    };
    r.etamd = damp(wtmcd / fm.mxd);
    r.etaml = damp(wtmcl / r.mxl);

    // Reaction velocity, propagating flux ratio, reaction intensity; wind (ref. §6.4) and
    // slope (ref. §6.5) factors of the bed.
    if (fresh)
    {
        // x^k written as exp(k ln x), one logarithm per base
        const double lnSg = std::log(r.sgbrt);
        const double sg15 = r.sgbrt * std::sqrt(r.sgbrt);
        c.betop = 3.348 * std::exp(-0.8189 * lnSg);
        const double gmamx = sg15 / (495.0 + 0.0594 * sg15);
        const double ad = 133.0 * std::exp(-0.7913 * lnSg);
        const double ratio = r.betbar / c.betop;
        const double lnRatio = std::log(ratio);
        c.gmaop = gmamx * std::exp(ad * lnRatio + ad * (1.0 - ratio));
        c.zeta = std::exp((0.792 + 0.681 * std::sqrt(r.sgbrt)) * (r.betbar + 0.1)) /
                 (192.0 + 0.2595 * r.sgbrt);
        c.b = 0.02526 * std::exp(0.54 * lnSg);
        const double cw = 7.47 * std::exp(-0.133 * std::exp(0.55 * lnSg));
        const double e = 0.715 * std::exp(-3.59e-4 * r.sgbrt);
        c.ufact = cw * std::exp(-e * lnRatio);
        c.phislp = kSlopeFactor[static_cast<size_t>(slope - 1)] * std::exp(-0.3 * std::log(r.betbar));
    }
    r.betop = c.betop;
    r.gmaop = c.gmaop;
    r.zeta = c.zeta;
    r.ir = r.gmaop * (wdeadn * fm.hd * etasd * r.etamd + wliven * fm.hl * etasl * r.etaml);
    // Rothermel's wind limit: the midflame wind counts up to 0.9 IR.
    const double umid = std::max(opt.windMph, 0.0) * 88.0 * opt.windFactor;
    if (umid > 0.0)
        r.phiwnd = c.ufact * std::pow(std::min(umid, 0.9 * r.ir), c.b);
    r.phislp = c.phislp;

    // Heat sink: the bulk density multiplies the dead and the live terms (ref. §6.3 note).
    const double qdead = f1 * Qig(c.e1, m.mc1) + f10 * Qig(c.e10, m.mc10) +
                         f100 * Qig(c.e100, m.mc100);
    const double qlive = fherb * Qig(c.eHerb, m.mcHerb) + fwood * Qig(c.eWood, m.mcWood);
    r.htsink = r.rhobed * (fdead * qdead + flive * qlive);
    if (r.htsink > 0.0)
        r.ros = r.ir * r.zeta * (1.0 + r.phislp + r.phiwnd) / r.htsink;

    // Energy release component: loading weights, 1000-h fuels included (ref. §6.6).
    const double f1e = r.w1p / wtotd;
    const double f10e = w10 / wtotd;
    const double f100e = w100 / wtotd;
    const double f1000e = w1000 / wtotd;
    const double fherbe = wtotl > 0.0 ? r.wherbp / wtotl : 0.0;
    const double fwoode = wtotl > 0.0 ? wwood / wtotl : 0.0;
    const double fdeade = wtotd / wtot;
    const double flivee = wtotl / wtot;
    const double wdedne = wtotd * (1.0 - kStd);
    const double wlivne = wtotl * (1.0 - kStl);
    const double sgbrde = f1e * fm.sg1 + f10e * fm.sg10 + f100e * fm.sg100 + f1000e * fm.sg1000;
    const double sgbrle = fherbe * fm.sgHerb + fwoode * fm.sgWood;
    r.sgbrte = fdeade * sgbrde + flivee * sgbrle;
    if (fresh)
    {
        const double lnSge = std::log(r.sgbrte);
        const double sge15 = r.sgbrte * std::sqrt(r.sgbrte);
        const double betope = 3.348 * std::exp(-0.8189 * lnSge);
        const double gmamxe = sge15 / (495.0 + 0.0594 * sge15);
        const double ade = 133.0 * std::exp(-0.7913 * lnSge);
        const double ratioe = r.betbar / betope;
        c.gmaope = gmamxe * std::exp(ade * std::log(ratioe) + ade * (1.0 - ratioe));
    }
    const double gmaope = c.gmaope;
    const double wtmcde = f1e * m.mc1 + f10e * m.mc10 + f100e * m.mc100 + f1000e * m.mc1000;
    const double wtmcle = fherbe * m.mcHerb + fwoode * m.mcWood;
    const auto dampe = [](double ratio) {
        if (ratio >= 1.0)
            return 0.0;
        return Clamp01(1.0 - 2.0 * ratio + 1.5 * ratio * ratio - 0.5 * ratio * ratio * ratio);
    };
    r.etamde = dampe(wtmcde / fm.mxd);
    r.etamle = dampe(wtmcle / r.mxl);
    r.ire = gmaope * (fdeade * wdedne * fm.hd * etasd * r.etamde +
                      flivee * wlivne * fm.hl * etasl * r.etamle);
    r.tau = 384.0 / r.sgbrt;
    r.erc = 0.04 * r.ire * r.tau;
    r.bi = BurningIndex(r.ros, r.erc);
    return r;
}

// ref. §6.7: BI = 10 x Byram's flame length = 3.01 (SC ERC)^0.46.
double BurningIndex(double sc, double erc)
{
    if (sc <= 0.0 || erc <= 0.0)
        return 0.0;
    return 3.01 * std::pow(sc * erc, 0.46);
}

// PSW-82 ignition component (ref. §6.8): Schroeder's heat of ignition at the fuel-surface
// temperature in Celsius, probability of ignition, probability that an ignition becomes a fire.
IgnitionResult IgnitionComponent(double tempSurfaceF, double mc1, double sc, double scm)
{
    constexpr double pnorm1 = 0.00232;
    constexpr double pnorm2 = 0.99767;
    constexpr double pnorm3 = 0.0000185;
    IgnitionResult r;
    const double tc = (tempSurfaceF - 32.0) / 1.8;
    r.qign = 144.5 - 0.266 * tc - 0.00058 * tc * tc - 0.01 * tc * mc1 +
             18.54 * (1.0 - std::exp(-0.151 * mc1)) + 6.4 * mc1;
    r.chi = std::max((344.0 - r.qign) / 10.0, 0.0);
    const double x = std::pow(r.chi, 3.6) * pnorm3;
    r.pi = x <= pnorm1 ? 0.0 : std::clamp((x - pnorm1) * 100.0 / pnorm2, 0.0, 100.0);
    if (sc <= 0.0 || scm <= 0.0)
        return r;
    r.scn = std::min(100.0 * sc / scm, 100.0);
    r.pfi = std::sqrt(r.scn);
    r.ic = 0.10 * r.pi * r.pfi;
    return r;
}

// SE-38 drought factor with the corrected constant 8.30 (Crane 1982; Alexander 1990):
// DF = (800 - Q)(0.968 exp(0.0486 T) - 8.30) dt 1e-3 / (1 + 10.88 exp(-0.0441 R)).
double KbdiDroughtFactor(double kbdi, double maxTempF, double annualPrecipIn)
{
    if (!(maxTempF >= 50.0))
        return 0.0;
    // Beyond any real temperature the factor only overflows; the index is full at 800 anyway.
    maxTempF = std::min(maxTempF, 200.0);
    const double df = (800.0 - kbdi) * (0.968 * std::exp(0.0486 * maxTempF) - 8.30) * 1.0e-3 /
                      (1.0 + 10.88 * std::exp(-0.0441 * annualPrecipIn));
    return std::max(df, 0.0);
}

// SE-38 daily procedure: the first 0.20 in of each rain spell is not subtracted; rain is taken
// off first, then the drought factor of the reduced index is added (ref. §8.3, §8.4).
KbdiDay KbdiStep(double kbdi, double rainIn, double spellRainBefore, double maxTempF,
                 double annualPrecipIn)
{
    KbdiDay day{};
    double q = kbdi >= 0.0 ? std::min(kbdi, 800.0) : 0.0;
    if (rainIn > 0.0)
    {
        const double before = spellRainBefore > 0.0 ? spellRainBefore : 0.0;
        const double net = std::max(0.0, rainIn - std::max(0.0, 0.20 - before));
        q = std::max(0.0, q - 100.0 * net);
        day.spellRain = before + rainIn;
    }
    else
    {
        day.spellRain = 0.0;
    }
    q += KbdiDroughtFactor(q, maxTempF, annualPrecipIn);
    day.kbdi = std::min(q, 800.0);
    return day;
}

// Fosberg (1978): EMC of the observed temperature and humidity, damping with 30 % extinction
// moisture, FFWI = eta sqrt(1 + U^2) / 0.3002.
double Ffwi(double tempF, double rh, double windMph, bool cap)
{
    const double m = Emc(tempF, std::clamp(rh, 0.0, 100.0)) / 30.0;
    const double eta = m >= 1.0 ? 0.0 : 1.0 - 2.0 * m + 1.5 * m * m - 0.5 * m * m * m;
    const double u = windMph > 0.0 ? windMph : 0.0;
    const double ffwi = std::max(eta, 0.0) * std::sqrt(1.0 + u * u) / 0.3002;
    return cap ? std::min(ffwi, 100.0) : ffwi;
}

} // namespace vornex
