// Dead-fuel-moisture stick model; see DeadFuelMoisture.h for the sources of the equations.
#include "hourly/DeadFuelMoisture.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>

namespace Qel
{
namespace
{
// ln 4.60517 = ln(-ln(1 - 0.99)): the isotherm at fibre saturation (99 % humidity).
const double kLnFibreSat = std::log(4.60517);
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
    setEnvironment(20.0, 0.2, 0.0, 0.0, 20.0, 0.2, 0.5 * m_wcap, 0.0218);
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
    m_t.assign(n, 20.0);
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
    m_tp.assign(n, 0.0);
    m_sp.assign(n, 0.0);
    m_wp.assign(n, 0.0);
    m_kt.assign(n, 0.0);
    m_km.assign(n, 0.0);
    m_kl.assign(n, 0.0);
    m_cap.assign(n, 0.0);
    m_heatA.assign(n, 0.0);
    m_heatB.assign(n, 0.0);
    m_heatInv.assign(n, 0.0);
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

void DeadFuelMoisture::refreshMoistureWeights()
{
    for (int i = 0; i < m_nodes; ++i)
        m_km[i] = m_d[i] * m_x[i];
    for (int i = 1; i < m_nodes - 1; ++i)
    {
        m_moistA[i] = m_km[i - 1] / m_dx;
        m_moistB[i] = m_km[i + 1] / m_dx;
        m_moistInv[i] = 1.0 / (m_moistA[i] + m_moistB[i] + m_cap[i]);
    }
}

void DeadFuelMoisture::setEnvironment(double ta, double ha, double sr, double rc, double ti,
                                      double hi, double wi, double bp)
{
    m_ta0 = m_ta1 = ta;
    m_ha0 = m_ha1 = ha;
    m_sv0 = m_sv1 = sr / 94.743;
    m_rc0 = m_rc1 = rc;
    m_bp0 = m_bp1 = bp;
    m_hsurf = hi;
    m_wfs = wi + 0.1;
    m_film = 0.0;
    m_rain = 0.0;
    std::fill(m_t.begin(), m_t.end(), ti);
    std::fill(m_w.begin(), m_w.end(), wi);
    std::fill(m_s.begin(), m_s.end(), 0.0);
    computeDiffusivity(bp);
}

// Bound-water and vapour diffusivity of every node (Nelson 2000, equations 16 to 22).
void DeadFuelMoisture::computeDiffusivity(double bp)
{
    // ln(-ln(1 - Hsurf)) is the same for every node; powers are taken through exp and sqrt.
    const bool humid = m_hsurf < 1.0;
    const double lnLnH = humid ? std::log(-std::log(1.0 - m_hsurf)) : 0.0;
    for (int i = 0; i < m_nodes; ++i)
    {
        const double tn = m_t[i];
        const double wn = m_w[i];
        const double tk = tn + 273.2;
        const double qv = 13550.0 - 10.22 * tk;
        const double cpv = 7.22 + 0.002374 * tk + 2.67e-7 * tk * tk;
        const double rt = tk / 273.2;
        const double sqrtRt = std::sqrt(rt);
        const double dv =
            0.0242 / bp * 792.0 * (rt * sqrtRt * std::sqrt(sqrtRt)); // (TK / 273.2)^1.75
        const double ps1 = 2.39e-5 * std::exp(20.58 - 5205.0 / tk);
        const double c1 = 0.1617 - 0.001419 * tn;
        const double c2 = 0.4657 + 0.003578 * tn;
        double g = 0.0;
        double wc = wn;
        if (wn < m_wfs)
        {
            if (c2 != 1.0 && humid && c1 != 0.0 && c2 != 0.0)
                g = (1.0 - m_hsurf) * std::exp((1.0 - c2) * lnLnH) / (c2 * c1);
        }
        else
        {
            wc = m_wfs;
            if (c2 != 1.0 && c1 != 0.0 && c2 != 0.0)
                g = 0.010000000000000009 * std::exp((1.0 - c2) * kLnFibreSat) / (c2 * c1);
        }
        const double da = wc / (1.3 - 0.64 * wc);
        const double sa = 0.685 + da;
        const double va = sa / (1.0 / m_density + da);
        const double vc = 1.0 - va;
        const double db =
            std::exp((qv + 5040.0 * std::exp(-14.0 * wc) - cpv * tk) / 1.2 / (-1.987 * tk));
        m_d[i] = db * 354.6 / ((2.0 - da / sa) * (1.0 - std::sqrt(vc)) * va) +
                 0.28800000000000003 * vc * dv * ps1 * g / (m_density * 1.987 * tk);
    }
}

void DeadFuelMoisture::initializeAt(int year, int month, int day, int hour, int minute, int second,
                                    double ta, double ha, double sr, double rc, double ti,
                                    double hi, double wi, double bp)
{
    m_clock.set(year, month, day, hour, minute, second);
    setEnvironment(ta, ha, sr, rc, ti, hi, wi, bp);
}

bool DeadFuelMoisture::updateAt(int year, int month, int day, int hour, int minute, int second,
                                double ta, double ha, double sr, double rc, double bp)
{
    const double before = m_clock.julianDay();
    m_clock.set(year, month, day, hour, minute, second);
    const double et = (m_clock.julianDay() - before) * 24.0;
    return update(et, ta, ha, sr, rc, bp);
}

bool DeadFuelMoisture::update(double et, double ta, double ha, double sr, double rc, double bp)
{
    ++m_updates;
    const char* check = nullptr;
    double value = 0.0;
    const char* unit = nullptr;
    if (et < 2.7e-6)
    {
        check = " has a regressive elapsed time of ";
        value = et;
        unit = " hours.";
    }
    else if (rc < m_rc1)
    {
        check = " has a regressive cumulative rainfall amount of ";
        value = rc;
        unit = " cm.";
        m_rc1 = rc; // the next reading is measured from the lower total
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
        std::cerr << "DeadFuelMoisture::update() " << m_updates << check << value << unit << "\n";
        return false;
    }

    m_ta0 = m_ta1;
    m_ha0 = m_ha1;
    m_sv0 = m_sv1;
    m_bp0 = m_bp1;
    m_ta1 = ta;
    m_ha1 = ha;
    m_sv1 = std::max(0.0, sr) / 94.743;
    m_bp1 = bp;
    m_rain = rc - m_rc1;
    m_rc0 = m_rc1;
    m_rc1 = rc;
    m_et = et;
    if (m_rain < 0.0001)
        m_rainDuration = 0.0;

    m_dtM = et / m_mSteps;
    m_dtD = et / m_dSteps;
    m_pptRate = m_rain / et / 3.141592654;

    // Rain uptake per sub-step, first stage damped while the air dries.
    double u1 = (1.0 - std::exp(-100.0 * m_pptRate)) * m_a1 * m_dtM;
    if (m_ha0 > m_ha1)
        u1 *= m_pertubateRh ? (1.0 - (m_ha0 - m_ha1) / m_ha0) : 0.15;
    const double u2 = m_a2 * m_dtM * m_pptRate;

    const int n = m_nodes;
    const double dx = m_dx;
    double nextRefresh = m_dtD;
    for (int i = 1; i < n - 1; ++i)
    {
        m_cap[i] = m_x[i] * dx / m_dtM;
        m_heatInv[i] = 1.0 / (m_heatA[i] + m_heatB[i] + m_cap[i]);
    }
    refreshMoistureWeights();
    for (int k = 1; k <= m_mSteps; ++k)
    {
        const double tt = k * m_dtM;
        const double f = tt / et;
        const double taI = m_ta0 + f * (m_ta1 - m_ta0);
        const double haI = m_ha0 + f * (m_ha1 - m_ha0);
        const double pI = m_bp0 + f * (m_bp1 - m_bp0);
        double sv = m_sv0 + f * (m_sv1 - m_sv0);

        const double taK = taI + 273.2;
        const double tdK = 5205.0 / (5205.0 / taK - std::log(haI));
        const double td = tdK - 273.2;
        if (sv / 14.82052 < 1e-6)
        {
            m_tsky = 276.2;
            m_hr = 0.112467;
            sv = 0.0;
        }
        else
        {
            m_tsky = 279.2;
            m_hr = 0.116171;
        }
        const double pa = 2.39e-5 * std::exp(20.58 - 5205.0 / taK) * haI;
        // Saturation pressure at the dew point; by the dew point's definition it equals Pa.
        const double pd = pa;
        m_rainDuration = m_rain > 0.0001 ? m_rainDuration + m_dtM : 0.0;

        // Surface energy balance: dry surface, then cooled by evaporation.
        const double hsr = m_hc + m_hr;
        const double tdry = taI + (sv - (taI - m_tsky + 273.2) * m_hr) / hsr;
        const double qv = 13550.0 - 10.22 * (tdry + 273.2);
        const double qw = 5040.0 * std::exp(-14.0 * m_w[0]);
        const double fw = m_fh * 0.000772 / 0.24 * qv / 18.0;
        const double tsurf = tdry - (tdry - taI) * fw / (hsr + fw);
        m_t[0] = tsurf;
        const double tsK = tsurf + 273.2;
        const double cf = 0.00439 + 1.77e-6 * std::pow(338.76 - tsK, 2.1237);

        const double c1 = 0.1617 - 0.001419 * tsurf;
        const double c2 = 0.4657 + 0.003578 * tsurf;
        m_wfs = c1 * std::exp(c2 * kLnFibreSat);
        const double wrange = std::max(1e-6, m_wsat - m_wfs);

        const double ps = 2.39e-5 * std::exp(20.58 - 5205.0 / tsK);
        const double pa2 = std::max(1e-6, pa + qv / (qw + qv) * pI * 0.000772 * (taK - tsK));
        m_hsurf = std::min(0.99, pa2 / ps);
        m_weq = c1 * std::exp(c2 * std::log(-std::log(1.0 - m_hsurf)));
        m_film = 0.0;

        const double w0 = m_w[0];
        double w0new = 0.0;
        double s0new = 0.0;
        if (m_rain > 0.0)
        {
            if (m_allowStorm && m_pptRate >= m_stormThreshold)
            {
                m_state = 8;
                w0new = m_wcap;
            }
            else if (m_rainDuration < 1.0 || !m_allowRain2)
            {
                m_state = 6;
                w0new = w0 + u1;
            }
            else
            {
                m_state = 7;
                w0new = w0 + u2;
            }
            m_film = m_filmParam;
            m_t[0] = tdry;
            s0new = (w0new - m_wfs) / wrange;
            m_hsurf = 0.99;
        }
        else if (w0 > m_wfs)
        {
            m_hsurf = 0.99;
            double e = (ps - pd) * m_fe / pI;
            if (td >= m_t[0] && ps > pd)
                e = 0.0;
            w0new = w0 - 2.0 * m_dtM * e;
            if (e > 0.0)
                w0new -= m_fc * m_dtM / cf;
            w0new = std::min(m_wcap, w0new);
            s0new = (w0new - m_wfs) / wrange;
            m_state = w0new > w0 ? 3 : (w0new == w0 ? 9 : 5);
        }
        else if (td >= m_t[0])
        {
            m_state = 4;
            const double e = pa2 > pd ? 0.0 : (pa2 - pd) * m_fe / pI;
            w0new = w0 - 2.0 * m_dtM * e;
            s0new = (w0new - m_wfs) / wrange;
        }
        else
        {
            double b;
            if (w0 >= m_weq)
            {
                m_state = 2;
                b = dx * m_kd / m_d[0];
            }
            else
            {
                m_state = 1;
                b = dx * m_ka / m_d[0];
            }
            w0new = (b * m_weq + m_w[1]) / (b + 1.0);
            s0new = 0.0;
        }
        m_w[0] = std::min(m_wcap, w0new);
        m_s[0] = std::max(0.0, s0new);

        // Heat weights Kt = 8 X and moisture weights Km = Dm X are cached above.
        for (int i = 0; i < n; ++i)
        {
            m_tp[i] = m_t[i];
            m_sp[i] = m_s[i];
            m_wp[i] = m_w[i];
        }

        if (m_state != 9)
        {
            // Liquid water (free water above fibre saturation) moves by capillarity.
            const double invRange = 1.0 / wrange;
            bool liquid = false;
            for (int i = 0; i < n; ++i)
            {
                m_kl[i] = 0.0;
                const double q = (m_w[i] - m_wfs) * invRange;
                if (q >= 0.0714285 && q <= 0.285714)
                {
                    m_kl[i] = std::pow(0.285714 / q, 1.5) * (2.0 * std::sqrt(q / 0.285714) - 1.0) *
                              2e-13 / (wrange * cf) * m_x[i] * m_fv;
                    liquid = true;
                }
            }
            if (liquid)
            {
                for (int i = 1; i < n - 1; ++i)
                {
                    const double a = m_kl[i - 1] / dx;
                    const double b = m_kl[i + 1] / dx;
                    const double c = m_cap[i];
                    const double s =
                        (a * m_sp[i - 1] + b * m_sp[i + 1] + c * m_sp[i]) / (a + b + c);
                    m_s[i] = std::clamp(s, 0.0, 1.0);
                }
            }
            m_s[n - 1] = m_s[n - 2];
            for (int i = 1; i < n - 1; ++i)
            {
                const double w =
                    (m_moistA[i] * m_wp[i - 1] + m_moistB[i] * m_wp[i + 1] + m_cap[i] * m_wp[i]) *
                    m_moistInv[i];
                m_w[i] = std::clamp(w, 0.0, m_wcap);
            }
            m_w[n - 1] = m_w[n - 2];
        }
        for (int i = 1; i < n - 1; ++i)
        {
            const double t =
                (m_heatA[i] * m_tp[i - 1] + m_heatB[i] * m_tp[i + 1] + m_cap[i] * m_tp[i]) *
                m_heatInv[i];
            m_t[i] = std::min(71.0, t);
        }
        m_t[n - 1] = m_t[n - 2];

        if (m_dtM * 0.5 > nextRefresh - tt)
        {
            computeDiffusivity(pI);
            refreshMoistureWeights();
            nextRefresh += m_dtD;
        }
    }
    return true;
}

double DeadFuelMoisture::averageMoisture() const
{
    double sum = 0.0;
    for (int i = 0; i < m_nodes; ++i)
        sum += m_w[i] * m_v[i];
    return std::min(m_wcap, sum) + m_film;
}

} // namespace Qel
