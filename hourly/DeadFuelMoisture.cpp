// Dead-fuel-moisture stick model; see DeadFuelMoisture.h for the sources of the equations.
#include "hourly/DeadFuelMoisture.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <limits>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(CORVATH_HAVE_LIBMVEC) && defined(__SSE2__)
// e^x of both lanes, from the C library's vector math (x86-64 vector function ABI).
extern "C" __m128d _ZGVbN2v_exp(__m128d);
#endif

namespace Qel
{
namespace
{
// ln 4.60517 = ln(-ln(1 - 0.99)): the isotherm at fibre saturation (99 % humidity).
const double kLnFibreSat = std::log(4.60517);

// One pass of the implicit balance of the interior nodes 1 .. n-2 with their neighbours, every
// node from the values at the start of the pass:
//   v[i] = clamp((a[i] v[i-1] + b[i] v[i+1] + c[i] v[i]) inv[i], 0, hi).
// Returns the largest new value (-inf when there is none). Two nodes are taken at once where the
// processor allows; each lane does the one-node arithmetic in the same order, and the limits are
// taken as std::clamp takes them (NaN passes through), so the values are the same to the bit.
double balanceClamped(const double* a, const double* b, const double* c, const double* inv,
                      double* v, int n, double hi)
{
    double left = v[0]; // the outer neighbour's value at the start of the pass
    double top = -std::numeric_limits<double>::infinity();
    int i = 1;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d high = _mm_set1_pd(hi);
    __m128d top2 = _mm_set1_pd(top);
    for (; i + 2 < n; i += 2)
    {
        const __m128d here = _mm_loadu_pd(v + i);
        const __m128d right = _mm_loadu_pd(v + i + 1);
        const __m128d outer = _mm_unpacklo_pd(_mm_set_sd(left), here); // v[i-1], v[i]
        left = v[i + 1];
        __m128d sum = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(a + i), outer),
                                 _mm_mul_pd(_mm_loadu_pd(b + i), right));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_loadu_pd(c + i), here));
        const __m128d value = _mm_mul_pd(sum, _mm_loadu_pd(inv + i));
        // maxpd(x, y) is x > y ? x : y and minpd(x, y) is x < y ? x : y, lane by lane.
        const __m128d limited = _mm_min_pd(high, _mm_max_pd(zero, value));
        _mm_storeu_pd(v + i, limited);
        top2 = _mm_max_pd(limited, top2);
    }
    // Only comparisons read the largest value, so the lanes may be merged in either order.
    top = std::max(_mm_cvtsd_f64(top2), _mm_cvtsd_f64(_mm_unpackhi_pd(top2, top2)));
#endif
    for (; i < n - 1; ++i)
    {
        const double here = v[i];
        v[i] = std::clamp((a[i] * left + b[i] * v[i + 1] + c[i] * here) * inv[i], 0.0, hi);
        top = std::max(top, v[i]);
        left = here;
    }
    return top;
}

// The same pass for temperatures, limited above only: v[i] = std::min(hi, ...).
void balanceCapped(const double* a, const double* b, const double* c, const double* inv, double* v,
                   int n, double hi)
{
    double left = v[0];
    int i = 1;
#if defined(__SSE2__)
    const __m128d high = _mm_set1_pd(hi);
    for (; i + 2 < n; i += 2)
    {
        const __m128d here = _mm_loadu_pd(v + i);
        const __m128d right = _mm_loadu_pd(v + i + 1);
        const __m128d outer = _mm_unpacklo_pd(_mm_set_sd(left), here);
        left = v[i + 1];
        __m128d sum = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(a + i), outer),
                                 _mm_mul_pd(_mm_loadu_pd(b + i), right));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_loadu_pd(c + i), here));
        // minpd(x, hi) is x < hi ? x : hi, std::min(hi, x) to the bit (NaN gives hi).
        _mm_storeu_pd(v + i, _mm_min_pd(_mm_mul_pd(sum, _mm_loadu_pd(inv + i)), high));
    }
#endif
    for (; i < n - 1; ++i)
    {
        const double here = v[i];
        v[i] = std::min(hi, (a[i] * left + b[i] * v[i + 1] + c[i] * here) * inv[i]);
        left = here;
    }
}
} // namespace

QelTime::QelTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    set(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
}

void QelTime::set(int y, int mo, int d, int h, int mi, int s)
{
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
    millisecond = 0;
}

// Julian date after Meeus, "Astronomical Algorithms", chapter 7: Julian calendar before
// 15 October 1582, Gregorian from then on.
double QelTime::julianDay() const
{
    const double frac = hour / 24.0 + minute / 1440.0 + second / 86400.0 + millisecond / 86400000.0;
    int m = month;
    int y = year;
    if (month == 1 || month == 2)
    {
        m = month + 12;
        y = year - 1;
    }
    const double a = year > 0 ? 0.0 : 0.75;
    double jd = day + 1720994.0 + std::trunc(30.6001 * (m + 1)) - std::trunc(a - 365.25 * y);
    if (year + month * 0.01 + day * 0.0001 + frac * 0.0001 + 1e-9 >= 1582.1015)
    {
        const double b = std::trunc(y / 100.0);
        jd += 2.0 - b + std::floor(b / 4.0);
    }
    return jd + frac + 0.5;
}

DeadFuelMoisture::DeadFuelMoisture(double radiusCm, const std::string& name) : m_name(name)
{
    deriveParameters(radiusCm);
    buildNodes();
    m_step = makeStep();
    startWeather(m_weather, 20.0, 0.2, 0.0, 0.0, 20.0, 0.0218, m_step);
    startNodes(0.2, 0.5 * m_wcap, m_step.heat.data());
    // Heat and mass transfer factors (Nelson 2000, equations 7 to 11; 35/29 is the ratio of the
    // thermal diffusivity of air to the diffusivity of water vapour).
    m_fh = m_hc * 0.622 * std::pow(1.206896551724138, 0.667);
    m_fe = m_fh / (m_density * 0.24 * m_radius);
    m_fc = 0.6968822573763348 / (m_radius * 16.0 * m_radius * m_length * m_density);
    m_fv = 72.8 / (m_density * 0.0023 * 0.285714);
}

// Parameters of a stick of radius r cm (Carlson et al. 2007, table 1 regressions).
void DeadFuelMoisture::deriveParameters(double r)
{
    m_radius = r;
    m_density = 0.4;
    m_length = 41.0;
    m_dSteps = static_cast<int>(2.496 / std::pow(r, 1.3) + 4.777);
    m_hc = 0.0526 / std::pow(r, 2.5) + 0.2195;
    m_nodes = static_cast<int>(0.1746 / r + 10.727);
    if (m_nodes % 2 == 0)
        ++m_nodes;
    m_a1 = 0.1056 / std::pow(r, 2.2) + 0.02822;
    m_a2 = 0.5;
    m_ka = 0.006126 / std::pow(r, 2.6) + 0.0004509;
    m_kd = 0.06;
    m_mSteps = static_cast<int>(26.865 / std::pow(r, 1.4) + 9.8202);
    m_stormThreshold = 9999.0;
    m_filmParam = 0.0;
    m_wcap = 0.6;
    m_allowRain2 = true;
    m_allowStorm = true;
    m_pertubateRh = true;
}

void DeadFuelMoisture::buildNodes()
{
    const auto n = static_cast<std::size_t>(m_nodes);
    m_dx = m_radius / (m_nodes - 1);
    m_wsat = 1.0 / m_density - 0.6535947712418301; // 1 / 1.53, the density of cell wall
    // Room for a spare cache line after the nodes of every array (see the header).
    const std::size_t room = n + 64 / sizeof(double);
    for (std::vector<double>* v : {&m_weather.t, &m_s, &m_d, &m_w, &m_x, &m_v, &m_kt, &m_km, &m_kl,
                                   &m_heatA, &m_heatB, &m_moistA, &m_moistB, &m_moistInv})
        v->reserve(room);
    m_weather.t.assign(n, 20.0);
    m_s.assign(n, 0.0);
    m_d.assign(n, 0.0);
    m_w.assign(n, 0.5 * m_wcap);
    m_x.assign(n, 0.0);
    m_v.assign(n, 0.0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        m_x[i] = m_radius - static_cast<double>(i) * m_dx;
    m_x[n - 1] = 0.0;
    const double r2 = m_radius * m_radius;
    double ro = m_radius - m_dx / 2.0;
    m_v[0] = (r2 - ro * ro) / r2;
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        const double ri = ro - m_dx;
        m_v[i] = (ro * ro - ri * ri) / r2;
        ro = ri;
    }
    m_v[n - 1] = ro * ro / r2;
    m_kt.assign(n, 0.0);
    m_km.assign(n, 0.0);
    m_kl.assign(n, 0.0);
    m_heatA.assign(n, 0.0);
    m_heatB.assign(n, 0.0);
    m_moistA.assign(n, 0.0);
    m_moistB.assign(n, 0.0);
    m_moistInv.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        m_kt[i] = 8.0 * m_x[i];
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        m_heatA[i] = m_kt[i - 1] / m_dx;
        m_heatB[i] = m_kt[i + 1] / m_dx;
    }
}

void DeadFuelMoisture::refreshMoistureWeights(const double* cap)
{
    for (int i = 0; i < m_nodes; ++i)
        m_km[i] = m_d[i] * m_x[i];
    for (int i = 1; i < m_nodes - 1; ++i)
    {
        m_moistA[i] = m_km[i - 1] / m_dx;
        m_moistB[i] = m_km[i + 1] / m_dx;
        m_moistInv[i] = 1.0 / (m_moistA[i] + m_moistB[i] + cap[i]);
    }
    // Surface transfer below fibre saturation, Biot-like ratio of surface to bound-water flux.
    m_desorptionB = m_dx * m_kd / m_d[0];
    m_adsorptionB = m_dx * m_ka / m_d[0];
    m_desorptionInv = 1.0 / (m_desorptionB + 1.0);
    m_adsorptionInv = 1.0 / (m_adsorptionB + 1.0);
}

DeadFuelMoisture::Step DeadFuelMoisture::makeStep() const
{
    const auto n = static_cast<std::size_t>(m_nodes);
    Step step;
    step.weather.t.assign(n, 0.0);
    step.cap.assign(n, 0.0);
    step.heatInv.assign(n, 0.0);
    step.air.assign(static_cast<std::size_t>(std::max(0, m_mSteps)), SubStepAir{});
    // A refresh comes every Nm / Nd sub-steps; room for one more against rounding.
    step.heat.reserve(static_cast<std::size_t>(std::max(0, m_dSteps) + 2) * n);
    return step;
}

// The weather half of a start: the readings, and every node at the stick's temperature.
void DeadFuelMoisture::startWeather(Weather& w, double ta, double ha, double sr, double rc,
                                    double ti, double bp, Step& step) const
{
    w.ta0 = w.ta1 = ta;
    w.ha0 = w.ha1 = ha;
    w.sv0 = w.sv1 = sr / 94.743;
    w.rc0 = w.rc1 = rc;
    w.bp0 = w.bp1 = bp;
    w.film = 0.0;
    w.rain = 0.0;
    std::fill(w.t.begin(), w.t.end(), ti);
    step.heat.resize(static_cast<std::size_t>(m_nodes));
    nodeHeat(w.t, bp, std::numeric_limits<double>::quiet_NaN(), 0.0, step.heat.data());
}

// The terms of the diffusivity that follow from the nodes' temperatures and the pressure alone
// (Nelson 2000, equations 16 to 22). surfaceExp is exp(surfaceArg), known already.
void DeadFuelMoisture::nodeHeat(const std::vector<double>& t, double bp, double surfaceArg,
                                double surfaceExp, NodeHeat* out) const
{
    const double dvScale = 0.0242 / bp * 792.0;
    const double vapourScale = m_density * 1.987;
    for (int i = 0; i < m_nodes; ++i)
    {
        const double tn = t[i];
        if (i > 0 && tn == t[i - 1])
        {
            out[i] = out[i - 1];
            continue;
        }
        const double tk = tn + 273.2;
        const double rt = tk / 273.2;
        const double sqrtRt = std::sqrt(rt);
        const double arg = 20.58 - 5205.0 / tk;
        const double ps1 = 2.39e-5 * (arg == surfaceArg ? surfaceExp : std::exp(arg));
        const double dv = dvScale * (rt * sqrtRt * std::sqrt(sqrtRt)); // (TK / 273.2)^1.75
        const double qv = 13550.0 - 10.22 * tk;
        const double cpvTk = (7.22 + 0.002374 * tk + 2.67e-7 * tk * tk) * tk;
        const double c1 = 0.1617 - 0.001419 * tn;
        const double c2 = 0.4657 + 0.003578 * tn;
        NodeHeat& h = out[i];
        h.t = tn;
        h.oneMinusC2 = 1.0 - c2;
        h.isotherm = c2 != 1.0 && c1 != 0.0 && c2 != 0.0;
        h.invC2c1 = h.isotherm ? 1.0 / (c2 * c1) : 0.0;
        h.qvMinusCpvTk = qv - cpvTk;
        h.dbScale = 1.0 / (1.2 * (-1.987 * tk));
        h.vapour = 0.28800000000000003 * dv * ps1 / (vapourScale * tk);
    }
}

void DeadFuelMoisture::startNodes(double hi, double wi, const NodeHeat* heat)
{
    m_hsurf = hi;
    m_wfs = wi + 0.1;
    std::fill(m_w.begin(), m_w.end(), wi);
    std::fill(m_s.begin(), m_s.end(), 0.0);
    computeDiffusivity(heat);
}

// Bound-water and vapour diffusivity of a node (Nelson 2000, equations 16 to 22):
//   g = (1 - H) exp((1 - c2) ln(-ln(1 - H))) / (c2 c1) below fibre saturation (H = 0.99 above),
//   Db = exp((qv - cpv TK + 5040 exp(-14 Wc)) / (1.2 (-R TK))), with Wc capped at saturation,
//   Da = Wc / (1.3 - 0.64 Wc), Sa = 0.685 + Da, Va = Sa / (1 / density + Da), Vc = 1 - Va,
//   D = Db 354.6 / ((2 - Da / Sa) (1 - sqrt Vc) Va) + Vc vapour g.
// sorptionExp(x) is e^x for the heat-of-sorption term.
template <typename SorptionExp>
double DeadFuelMoisture::nodeDiffusivity(const NodeHeat& h, double wn,
                                         const DiffusivitySurface& surface,
                                         SorptionExp&& sorptionExp)
{
    double g = 0.0;
    double wc = wn;
    if (wn < surface.wfs)
    {
        if (surface.hsurf < 1.0 && h.isotherm)
            g = (1.0 - surface.hsurf) * std::exp(h.oneMinusC2 * surface.lnLnH) * h.invC2c1;
    }
    else
    {
        wc = surface.wfs;
        // At fibre saturation 1 - H = 0.01 and ln(-ln(1 - H)) = ln 4.60517.
        if (h.isotherm)
            g = 0.010000000000000009 * std::exp(h.oneMinusC2 * kLnFibreSat) * h.invC2c1;
    }
    const double da = wc / (1.3 - 0.64 * wc);
    const double sa = 0.685 + da;
    const double va = sa / (surface.specificVolume + da);
    const double vc = 1.0 - va;
    const double qw = 5040.0 * sorptionExp(-14.0 * wc);
    const double db = std::exp((h.qvMinusCpvTk + qw) * h.dbScale);
    return db * 354.6 / ((2.0 - da / sa) * (1.0 - std::sqrt(vc)) * va) + vc * h.vapour * g;
}

void DeadFuelMoisture::nodeDiffusivities(const NodeHeat* heat, const double* w, int first, int n,
                                         const DiffusivitySurface& surface, bool paired, double* d)
{
    int i = first;
#if defined(CORVATH_HAVE_LIBMVEC) && defined(__SSE2__)
    // Two nodes at a time: the exponentials from the C library's vector math, the rest lane by
    // lane in the order of the one-node arithmetic, the branches of the isotherm taken as masks.
    if (paired)
    {
        const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0);
        const __m128d wfs2 = _mm_set1_pd(surface.wfs);
        const __m128d volume2 = _mm_set1_pd(surface.specificVolume);
        const __m128d lnLn2 = _mm_set1_pd(surface.lnLnH), lnSat2 = _mm_set1_pd(kLnFibreSat);
        const __m128d dry2 = _mm_set1_pd(1.0 - surface.hsurf);
        const __m128d sat2 = _mm_set1_pd(0.010000000000000009);
        const __m128d all = _mm_castsi128_pd(_mm_set1_epi64x(-1));
        const __m128d humid2 = surface.hsurf < 1.0 ? all : _mm_setzero_pd();
        const auto pair = [&](double NodeHeat::*field)
        { return _mm_set_pd(heat[i + 1].*field, heat[i].*field); };
        for (; i + 1 < n; i += 2)
        {
            const __m128d wn = _mm_loadu_pd(w + i);
            // minpd(w, wfs) is w < wfs ? w : wfs, the moisture capped at fibre saturation.
            const __m128d below = _mm_cmplt_pd(wn, wfs2);
            const __m128d wc = _mm_min_pd(wn, wfs2);
            const __m128d isotherm = _mm_castsi128_pd(
                _mm_set_epi64x(heat[i + 1].isotherm ? -1 : 0, heat[i].isotherm ? -1 : 0));
            const __m128d withG =
                _mm_and_pd(isotherm, _mm_or_pd(humid2, _mm_andnot_pd(below, all)));
            const __m128d lnArg = _mm_or_pd(_mm_and_pd(below, lnLn2), _mm_andnot_pd(below, lnSat2));
            const __m128d scale = _mm_or_pd(_mm_and_pd(below, dry2), _mm_andnot_pd(below, sat2));
            const __m128d power = _ZGVbN2v_exp(_mm_mul_pd(pair(&NodeHeat::oneMinusC2), lnArg));
            const __m128d g =
                _mm_and_pd(withG, _mm_mul_pd(_mm_mul_pd(scale, power), pair(&NodeHeat::invC2c1)));
            const __m128d da =
                _mm_div_pd(wc, _mm_sub_pd(_mm_set1_pd(1.3), _mm_mul_pd(_mm_set1_pd(0.64), wc)));
            const __m128d sa = _mm_add_pd(_mm_set1_pd(0.685), da);
            const __m128d va = _mm_div_pd(sa, _mm_add_pd(volume2, da));
            const __m128d vc = _mm_sub_pd(one, va);
            const __m128d qw =
                _mm_mul_pd(_mm_set1_pd(5040.0), _ZGVbN2v_exp(_mm_mul_pd(_mm_set1_pd(-14.0), wc)));
            const __m128d db = _ZGVbN2v_exp(_mm_mul_pd(
                _mm_add_pd(pair(&NodeHeat::qvMinusCpvTk), qw), pair(&NodeHeat::dbScale)));
            const __m128d den = _mm_mul_pd(
                _mm_mul_pd(_mm_sub_pd(two, _mm_div_pd(da, sa)), _mm_sub_pd(one, _mm_sqrt_pd(vc))),
                va);
            const __m128d bound = _mm_div_pd(_mm_mul_pd(db, _mm_set1_pd(354.6)), den);
            _mm_storeu_pd(
                d + i, _mm_add_pd(bound, _mm_mul_pd(_mm_mul_pd(vc, pair(&NodeHeat::vapour)), g)));
        }
    }
#else
    (void)paired;
#endif
    const auto exp = [](double x) { return std::exp(x); };
    for (; i < n; ++i)
    {
        // A node in the same state as its outer neighbour (the centre always is, being a copy
        // of the node next to it) has the same diffusivity.
        if (i > first && heat[i].t == heat[i - 1].t && w[i] == w[i - 1])
            d[i] = d[i - 1];
        else
            d[i] = nodeDiffusivity(heat[i], w[i], surface, exp);
    }
}

// The diffusivity of every node: the surface one by one, as its heat-of-sorption term is the one
// the next sub-step starts from, the nodes below it two at a time where the processor allows.
void DeadFuelMoisture::computeDiffusivity(const NodeHeat* heat)
{
    DiffusivitySurface surface;
    surface.hsurf = m_hsurf;
    surface.wfs = m_wfs;
    // ln(-ln(1 - Hsurf)) is the same for every node.
    surface.lnLnH = m_hsurf < 1.0 ? m_lnLnDryness(m_hsurf) : 0.0;
    surface.specificVolume = 1.0 / m_density;
    m_d[0] = nodeDiffusivity(heat[0], m_w[0], surface, m_surfaceSorptionExp);
    nodeDiffusivities(heat, m_w.data(), 1, m_nodes, surface, true, m_d.data());
}

// Air and surface of sub-steps 1 .. Nm of an update, interpolated linearly between the previous
// and the current reading, with the hours of rain at the end of each, and the nodes'
// temperatures after each; the sky of the last sub-step is kept.
void DeadFuelMoisture::weatherOfSubSteps(Weather& w, Step& step) const
{
    const int n = m_nodes;
    const double et = w.et;
    const double dtM = w.dtM;
    const double dtD = w.dtD;
    const double dx = m_dx;
    const double* x = m_x.data();
    const double* heatA = m_heatA.data();
    const double* heatB = m_heatB.data();
    double* cap = step.cap.data();
    double* heatInv = step.heatInv.data();
    double* t = w.t.data();
    for (int i = 1; i < n - 1; ++i)
    {
        cap[i] = x[i] * dx / dtM;
        heatInv[i] = 1.0 / (heatA[i] + heatB[i] + cap[i]);
    }
    step.heat.clear();
    double nextRefresh = dtD;
    const bool raining = step.raining;
    const bool rainLasts = w.rain > 0.0001;
    const double wsat = m_wsat;
    const double ta0 = w.ta0, taRise = w.ta1 - w.ta0;
    const double ha0 = w.ha0, haRise = w.ha1 - w.ha0;
    const double bp0 = w.bp0, bpRise = w.bp1 - w.bp0;
    const double sv0 = w.sv0, svRise = w.sv1 - w.sv0;
    const double hsrDark = m_hc + 0.112467; // surface plus radiative transfer under a night sky
    const double hsrLit = m_hc + 0.116171;  // and under a day sky
    const double fwScale = m_fh * 0.000772 / 0.24;
    double tsky = w.tsky;
    double hr = w.hr;
    double rainDuration = w.rainDuration;
    SubStepAir* out = step.air.data();
    for (int k = 1; k <= m_mSteps; ++k)
    {
        SubStepAir& air = out[k - 1];
        const double tt = k * dtM;
        rainDuration = rainLasts ? rainDuration + dtM : 0.0;
        air.rainDuration = rainDuration;
        const double f = tt / et;
        const double taI = ta0 + f * taRise;
        const double haI = ha0 + f * haRise;
        double sv = sv0 + f * svRise;
        air.pressure = bp0 + f * bpRise;

        const double taK = taI + 273.2;
        const double latentOverTa = 5205.0 / taK; // L / Rv over the air temperature
        double hsr;
        if (sv / 14.82052 < 1e-6)
        {
            tsky = 276.2;
            hr = 0.112467;
            hsr = hsrDark;
            sv = 0.0;
        }
        else
        {
            tsky = 279.2;
            hr = 0.116171;
            hsr = hsrLit;
        }
        air.pa = 2.39e-5 * std::exp(20.58 - latentOverTa) * haI;

        // Surface energy balance: dry surface, then cooled by evaporation.
        const double tdry = taI + (sv - (taI - tsky + 273.2) * hr) / hsr;
        const double qv = 13550.0 - 10.22 * (tdry + 273.2);
        const double fw = fwScale * qv / 18.0;
        const double tsurf = tdry - (tdry - taI) * fw / (hsr + fw);
        const double tsK = tsurf + 273.2;
        air.qv = qv;
        air.tsurf = tsurf;
        air.airMinusSurfK = taK - tsK;

        // Fibre saturation on the sorption isotherm at 99 % humidity.
        const double c1 = 0.1617 - 0.001419 * tsurf;
        const double c2 = 0.4657 + 0.003578 * tsurf;
        air.wfs = c1 * std::exp(c2 * kLnFibreSat);
        air.wrange = std::max(1e-6, wsat - air.wfs);

        const double saturationArg = 20.58 - 5205.0 / tsK;
        const double saturationExp = std::exp(saturationArg);
        air.ps = 2.39e-5 * saturationExp;
        air.vapourLift = qv * air.pressure * 0.000772 * air.airMinusSurfK;
        air.floorH = 1e-6 / air.ps;

        // Whether the dew point TdK = 5205 / (5205 / TaK - ln H) reaches the surface. The dew
        // point rises with ln H, and ln H <= 2 (H - 1) / (H + 1) for 0 < H <= 1, so the
        // logarithm is only taken when that bound cannot settle it. Rain makes it moot.
        air.dew = false;
        if (!raining)
        {
            bool settled = false;
            if (haI > 0.0 && haI <= 1.0)
            {
                const double lnHBound = 2.0 * (haI - 1.0) / (haI + 1.0) + 1e-9;
                const double denom = latentOverTa - lnHBound;
                settled = denom > 0.0 && 5205.0 / denom - 273.2 < tsurf;
            }
            if (!settled)
                air.dew = 5205.0 / (latentOverTa - std::log(haI)) - 273.2 >= tsurf;
        }

        // Heat: the surface node at the surface temperature (at the dry surface's in rain), the
        // interior nodes by the implicit balance of each with its neighbours, from the values
        // at the start of the pass (tLeft keeps the outer neighbour's), at most 71 C.
        t[0] = raining ? tdry : tsurf;
        balanceCapped(heatA, heatB, cap, heatInv, t, n, 71.0);
        t[n - 1] = t[n - 2];

        air.refresh = dtM * 0.5 > nextRefresh - tt;
        if (air.refresh)
        {
            const std::size_t at = step.heat.size();
            step.heat.resize(at + static_cast<std::size_t>(n));
            nodeHeat(w.t, air.pressure, saturationArg, saturationExp, step.heat.data() + at);
            nextRefresh += dtD;
        }
    }
    w.tsky = tsky;
    w.hr = hr;
    w.rainDuration = rainDuration;
}

void DeadFuelMoisture::initializeAt(int year, int month, int day, int hour, int minute, int second,
                                    double ta, double ha, double sr, double rc, double ti,
                                    double hi, double wi, double bp)
{
    planStart(m_weather, year, month, day, hour, minute, second, ta, ha, sr, rc, ti, hi, wi, false,
              bp, m_step);
    apply(m_step);
}

bool DeadFuelMoisture::updateAt(int year, int month, int day, int hour, int minute, int second,
                                double ta, double ha, double sr, double rc, double bp)
{
    const bool accepted =
        planUpdateAt(m_weather, year, month, day, hour, minute, second, ta, ha, sr, rc, bp, m_step);
    apply(m_step);
    return accepted;
}

bool DeadFuelMoisture::update(double et, double ta, double ha, double sr, double rc, double bp)
{
    const bool accepted = planUpdate(m_weather, et, ta, ha, sr, rc, bp, m_step);
    apply(m_step);
    return accepted;
}

void DeadFuelMoisture::planStart(Weather& w, int year, int month, int day, int hour, int minute,
                                 int second, double ta, double ha, double sr, double rc, double ti,
                                 double hi, double wi, bool ownMoisture, double bp,
                                 Step& step) const
{
    w.clock.set(year, month, day, hour, minute, second);
    startWeather(w, ta, ha, sr, rc, ti, bp, step);
    step.start = true;
    step.accepted = true;
    step.weather = w;
    step.surfaceHumidity = hi;
    step.stickMoisture = wi;
    step.ownMoisture = ownMoisture;
}

bool DeadFuelMoisture::planUpdateAt(Weather& w, int year, int month, int day, int hour, int minute,
                                    int second, double ta, double ha, double sr, double rc,
                                    double bp, Step& step) const
{
    const double before = w.clock.julianDay();
    w.clock.set(year, month, day, hour, minute, second);
    const double et = (w.clock.julianDay() - before) * 24.0;
    return planUpdate(w, et, ta, ha, sr, rc, bp, step);
}

bool DeadFuelMoisture::planUpdate(Weather& w, double et, double ta, double ha, double sr, double rc,
                                  double bp, Step& step) const
{
    step.start = false;
    ++w.updates;
    const char* check = nullptr;
    double value = 0.0;
    const char* unit = nullptr;
    if (et < 2.7e-6)
    {
        check = " has a regressive elapsed time of ";
        value = et;
        unit = " hours.";
    }
    else if (rc < w.rc1)
    {
        check = " has a regressive cumulative rainfall amount of ";
        value = rc;
        unit = " cm.";
        w.rc1 = rc; // the next reading is measured from the lower total
    }
    else if (ha < 0.001 || ha > 1.0)
    {
        check = " has a an out-of-range relative humidity of  ";
        value = ha;
        unit = " g/g.";
    }
    else if (ta < -60.0 || ta > 60.0)
    {
        check = " has a an out-of-range air temperature of  ";
        value = ta;
        unit = " oC.";
    }
    else if (std::max(0.0, sr) > 2000.0)
    {
        check = " has a an out-of-range solar insolation of  ";
        value = std::max(0.0, sr);
        unit = " W/m2.";
    }
    if (check)
    {
        // One write for the whole line, so that sticks on other threads do not cut into it.
        std::ostringstream line;
        line << "DeadFuelMoisture::update() " << w.updates << check << value << unit << "\n";
        std::cerr << line.str();
        step.accepted = false;
        step.weather = w;
        return false;
    }

    w.ta0 = w.ta1;
    w.ha0 = w.ha1;
    w.sv0 = w.sv1;
    w.bp0 = w.bp1;
    w.ta1 = ta;
    w.ha1 = ha;
    w.sv1 = std::max(0.0, sr) / 94.743;
    w.bp1 = bp;
    w.rain = rc - w.rc1;
    w.rc0 = w.rc1;
    w.rc1 = rc;
    w.et = et;
    if (w.rain < 0.0001)
        w.rainDuration = 0.0;

    w.dtM = et / m_mSteps;
    w.dtD = et / m_dSteps;
    w.pptRate = w.rain / et / 3.141592654;

    // Rain uptake per sub-step, first stage damped while the air dries.
    double u1 = (1.0 - std::exp(-100.0 * w.pptRate)) * m_a1 * w.dtM;
    if (w.ha0 > w.ha1)
        u1 *= m_pertubateRh ? (1.0 - (w.ha0 - w.ha1) / w.ha0) : 0.15;
    step.u1 = u1;
    step.u2 = m_a2 * w.dtM * w.pptRate;
    step.raining = w.rain > 0.0;
    step.storm = m_allowStorm && w.pptRate >= m_stormThreshold;

    // The air, the surface and the nodes' temperatures of every sub-step follow from the weather
    // alone, so they are worked out first, in one pass that does not wait on the wood's water.
    weatherOfSubSteps(w, step);
    if (m_mSteps > 0)
        w.film = step.raining ? m_filmParam : 0.0; // water film held after this interval
    step.accepted = true;
    step.weather = w;
    return true;
}

void DeadFuelMoisture::apply(const Step& step)
{
    if (step.start)
    {
        // The own mean moisture is the one before the restart, water film included.
        const double wi = step.ownMoisture ? averageMoisture() : step.stickMoisture;
        m_weather = step.weather;
        startNodes(step.surfaceHumidity, wi, step.heat.data());
        return;
    }
    m_weather = step.weather;
    if (step.accepted)
        advanceNodes(step);
}

// The sub-steps of an update through the nodes: the surface by its moisture balance with the
// air, the interior by the implicit balance of each node with its neighbours.
void DeadFuelMoisture::advanceNodes(const Step& step)
{
    // Everything the sub-steps share is read into locals once: the loop writes the node arrays,
    // and members read after such a write would have to be fetched again every sub-step.
    const double u1 = step.u1;
    const double u2 = step.u2;
    const int n = m_nodes;
    const int steps = m_mSteps;
    const double dx = m_dx;
    const double dtM = m_weather.dtM;
    const double wcap = m_wcap;
    const double fe = m_fe;
    const double fc = m_fc;
    const double fv = m_fv;
    const bool raining = step.raining;
    const bool storm = step.storm;
    const SubStepAir* airs = step.air.data();
    const NodeHeat* heat = step.heat.data();
    const double* x = m_x.data();
    const double* cap = step.cap.data();
    const double* moistA = m_moistA.data();
    const double* moistB = m_moistB.data();
    const double* moistInv = m_moistInv.data();
    double* s = m_s.data();
    double* w = m_w.data();
    double* kl = m_kl.data();
    int state = m_state;

    refreshMoistureWeights(cap);
    // Largest moisture of the nodes below the surface.
    double interiorMax = -std::numeric_limits<double>::infinity();
    for (int i = 1; i < n; ++i)
        interiorMax = std::max(interiorMax, w[i]);
    for (int k = 1; k <= steps; ++k)
    {
        const SubStepAir& air = airs[k - 1];
        const double pI = air.pressure;
        const double pa = air.pa;
        // Saturation pressure at the dew point; by the dew point's definition it equals Pa.
        const double pd = pa;
        const double qv = air.qv;
        const double tsurf = air.tsurf;
        const double wfs = air.wfs;
        const double wrange = air.wrange;
        const double ps = air.ps;
        m_wfs = wfs;

        // Liquid-flow factor, wanted only when free water moves or evaporates.
        double cf = 0.0;
        bool cfKnown = false;
        const auto liquidFactor = [&]
        {
            if (!cfKnown)
            {
                const double tsK = tsurf + 273.2;
                cf = 0.00439 + 1.77e-6 * std::pow(338.76 - tsK, 2.1237);
                cfKnown = true;
            }
            return cf;
        };

        // Vapour pressure at the surface: the air's, raised by the sorption heat of the surface
        // moisture at the start of the sub-step, Pa2 = max(1e-6, Pa + qv / (qw + qv) P 0.000772
        // (Ta - Ts)); its humidity Pa2 / Ps is taken in one division (Ps and qw + qv are
        // positive), as the next sub-step waits on it.
        const double qw = 5040.0 * m_surfaceSorptionExp(-14.0 * w[0]);
        const double qSum = qw + qv;
        double hsurf =
            std::min(0.99, std::max(air.floorH, (pa * qSum + air.vapourLift) / (qSum * ps)));

        const double w0 = w[0];
        double w0new = 0.0;
        double s0new = 0.0;
        if (raining)
        {
            if (storm)
            {
                state = 8;
                w0new = wcap;
            }
            else if (air.rainDuration < 1.0 || !m_allowRain2)
            {
                state = 6;
                w0new = w0 + u1;
            }
            else
            {
                state = 7;
                w0new = w0 + u2;
            }
            s0new = (w0new - wfs) / wrange;
            hsurf = 0.99;
        }
        else if (w0 > wfs)
        {
            hsurf = 0.99;
            double e = (ps - pd) * fe / pI;
            if (air.dew && ps > pd)
                e = 0.0;
            w0new = w0 - 2.0 * dtM * e;
            if (e > 0.0)
                w0new -= fc * dtM / liquidFactor();
            w0new = std::min(wcap, w0new);
            s0new = (w0new - wfs) / wrange;
            state = w0new > w0 ? 3 : (w0new == w0 ? 9 : 5);
        }
        else if (air.dew)
        {
            state = 4;
            const double pa2 = std::max(1e-6, pa + air.vapourLift / qSum);
            const double e = pa2 > pd ? 0.0 : (pa2 - pd) * fe / pI;
            w0new = w0 - 2.0 * dtM * e;
            s0new = (w0new - wfs) / wrange;
        }
        else
        {
            // Surface equilibrium moisture on the sorption isotherm.
            const double c1 = 0.1617 - 0.001419 * tsurf;
            const double c2 = 0.4657 + 0.003578 * tsurf;
            const double weq = c1 * std::exp(c2 * m_lnLnDryness(hsurf));
            m_weq = weq;
            const bool desorbing = w0 >= weq;
            state = desorbing ? 2 : 1;
            const double b = desorbing ? m_desorptionB : m_adsorptionB;
            w0new = (b * weq + w[1]) * (desorbing ? m_desorptionInv : m_adsorptionInv);
            s0new = 0.0;
        }
        m_hsurf = hsurf;
        w[0] = std::min(wcap, w0new);
        s[0] = std::max(0.0, s0new);

        // Interior nodes by the implicit balance of each node with its neighbours, all from the
        // values of the nodes at the start of this pass; `left` and `wLeft` keep the outer
        // neighbour's old values as the pass overwrites them. Moisture weights Km = Dm X are
        // cached at each diffusivity refresh. In state 9 neither liquid nor bound water moves.
        if (state != 9)
        {
            // Liquid water (free water above fibre saturation) moves by capillarity. No node
            // below fibre saturation can hold any, which spares the search in dry wood.
            bool liquid = false;
            if (!(std::max(w[0], interiorMax) < wfs))
            {
                const double invRange = 1.0 / wrange;
                for (int i = 0; i < n; ++i)
                {
                    kl[i] = 0.0;
                    const double q = (w[i] - wfs) * invRange;
                    if (q >= 0.0714285 && q <= 0.285714)
                    {
                        kl[i] = std::pow(0.285714 / q, 1.5) *
                                (2.0 * std::sqrt(q / 0.285714) - 1.0) * 2e-13 /
                                (wrange * liquidFactor()) * x[i] * fv;
                        liquid = true;
                    }
                }
            }
            if (liquid)
            {
                double left = s[0];
                for (int i = 1; i < n - 1; ++i)
                {
                    const double here = s[i];
                    const double a = kl[i - 1] / dx;
                    const double b = kl[i + 1] / dx;
                    const double c = cap[i];
                    s[i] = std::clamp((a * left + b * s[i + 1] + c * here) / (a + b + c), 0.0, 1.0);
                    left = here;
                }
            }
            s[n - 1] = s[n - 2];
            const double wMax = balanceClamped(moistA, moistB, cap, moistInv, w, n, wcap);
            w[n - 1] = w[n - 2];
            interiorMax = std::max(wMax, w[n - 1]);
        }

        if (air.refresh)
        {
            computeDiffusivity(heat);
            heat += n;
            refreshMoistureWeights(cap);
        }
    }
    m_state = state;
}

double DeadFuelMoisture::averageMoisture() const
{
    double sum = 0.0;
    for (int i = 0; i < m_nodes; ++i)
        sum += m_w[i] * m_v[i];
    return std::min(m_wcap, sum) + m_weather.film;
}

} // namespace Qel
