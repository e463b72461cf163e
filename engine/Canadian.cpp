// Canadian Forest Fire Weather Index System.
//
// Van Wagner, C.E. 1987. Development and structure of the Canadian Forest Fire Weather Index
//   System. Canadian Forestry Service, Forestry Technical Report 35. (equation numbers "VW87")
// Van Wagner, C.E. and Pickett, T.L. 1985. Equations and FORTRAN program for the Canadian Forest
//   Fire Weather Index System. Canadian Forestry Service, Forestry Technical Report 33. ("VWP85")
//
// Where this model departs from the published equations, the line says so ("Departure").
#include "engine/Canadian.h"

#include <algorithm>
#include <cmath>

namespace
{

// Effective day-length factors of the northern hemisphere, January to December.
// DMC: Le of VW87 Table 1; DC: Lf of VW87 Table 2.
constexpr double kDmcDayLength[12] = {6.5,  7.5,  9.0, 12.8, 13.9, 13.9,
                                      12.4, 10.9, 9.4, 8.0,  7.0,  6.0};
constexpr double kDcDayLength[12] = {-1.6, -1.6, -1.6, 0.9, 3.8,  5.8,
                                     6.4,  5.0,  2.4,  0.4, -1.6, -1.6};

int MonthIndex(int month)
{
    return std::clamp(month, 1, 12) - 1;
}

} // namespace

double Canadian::FineFuelMoisture(double ffmcYesterday, double temperature, double humidity,
                                  double wind, double rain, double scale)
{
    const double T = temperature;
    const double H = humidity;
    const double W = wind;
    const double Fo = ffmcYesterday;

    // Eq. 1 (VW87): moisture of yesterday's FFMC.
    double mo = scale * (101.0 - Fo) / (59.5 + Fo);

    if (rain > 0.5)
    {
        // Eq. 2 (VW87): rain less the canopy interception of 0.5 mm.
        // Departure: at least 0.1 mm counts, so rain just above 0.5 mm still wets the litter.
        const double rf = std::max(0.1, rain - 0.5);
        // Eq. 3a (VW87)
        double mr = mo + 42.5 * rf * std::exp(-100.0 / (251.0 - mo)) * (1.0 - std::exp(-6.93 / rf));
        // Eq. 3b (VW87): the extra term above 150 %.
        if (mo > 150.0)
            mr += 0.0015 * (mo - 150.0) * (mo - 150.0) * std::sqrt(rf);
        mo = mr;
    }
    // Litter moisture cannot exceed 250 % (VW87, with Eq. 3); applied with or without rain.
    mo = std::min(mo, 250.0);

    // Eq. 4 (VW87): equilibrium moisture content for drying.
    const double Ed = 0.942 * std::pow(H, 0.679) + 11.0 * std::exp((H - 100.0) / 10.0) +
                      0.18 * (21.1 - T) * (1.0 - std::exp(-0.115 * H));
    // Eq. 5 (VW87): equilibrium moisture content for wetting.
    const double Ew = 0.618 * std::pow(H, 0.753) + 10.0 * std::exp((H - 100.0) / 10.0) +
                      0.18 * (21.1 - T) * (1.0 - std::exp(-0.115 * H));

    double m = mo;
    if (mo > Ed)
    {
        // Eq. 6a (VW87): log drying rate at 21.1 C.
        const double ko = 0.424 * (1.0 - std::pow(H / 100.0, 1.7)) +
                          0.0694 * std::sqrt(W) * (1.0 - std::pow(H / 100.0, 8.0));
        // Eq. 6b (VW87)
        const double kd = ko * 0.581 * std::exp(0.0365 * T);
        // Eq. 8 (VW87)
        m = Ed + (mo - Ed) * std::pow(10.0, -kd);
    }
    else if (mo < Ed && mo < Ew)
    {
        // Eq. 7a (VW87): log wetting rate at 21.1 C.
        const double kl = 0.424 * (1.0 - std::pow((100.0 - H) / 100.0, 1.7)) +
                          0.0694 * std::sqrt(W) * (1.0 - std::pow((100.0 - H) / 100.0, 8.0));
        // Eq. 7b (VW87)
        const double kw = kl * 0.581 * std::exp(0.0365 * T);
        // Eq. 9 (VW87)
        m = Ew - (Ew - mo) * std::pow(10.0, -kw);
    }
    return std::max(0.0, m);
}

double Canadian::FineFuelMoistureCode(double moisture, double scale)
{
    // Eq. 10 (VW87), held to the scale 0..101.
    const double F = 59.5 * (250.0 - moisture) / (scale + moisture);
    return std::clamp(F, 0.0, 101.0);
}

double Canadian::DuffMoistureCode(double dmcYesterday, double temperature, double humidity,
                                  double rain, int month)
{
    const double Po = dmcYesterday;
    // The DMC does not dry below -1.1 C (VW87, Eq. 16).
    const double T = std::max(temperature, -1.1);
    const double H = humidity;

    double Pr = std::max(0.0, Po);
    if (rain > 1.5)
    {
        // Eq. 11 (VW87): effective rain.
        const double re = 0.92 * rain - 1.27;
        // Eq. 12 as programmed in VWP85: Mo = 20 + 280 / exp(0.023 Po).
        const double Mo = 20.0 + 280.0 / std::exp(0.023 * Po);
        // Eqs. 13a, 13b, 13c (VW87)
        double b;
        if (Po <= 33.0)
            b = 100.0 / (0.5 + 0.3 * Po);
        else if (Po <= 65.0)
            b = 14.0 - 1.3 * std::log(Po);
        else
            b = 6.2 * std::log(Po) - 17.2;
        // Eq. 14 (VW87)
        const double Mr = Mo + 1000.0 * re / (48.77 + b * re);
        // Eq. 15 as programmed in VWP85: Pr = 43.43 (5.6348 - ln(Mr - 20)).
        Pr = std::max(0.0, 43.43 * (5.6348 - std::log(Mr - 20.0)));
    }
    // Eq. 16 (VW87) with the factor 100 of Eq. 17 folded in, as in VWP85.
    const double K = 1.894 * (T + 1.1) * (100.0 - H) * kDmcDayLength[MonthIndex(month)] * 0.0001;
    // Eq. 17 (VW87)
    return std::max(0.0, Pr + K);
}

double Canadian::DroughtCode(double dcYesterday, double temperature, double rain, int month)
{
    const double Do = dcYesterday;

    double Dr = Do;
    // Departure: rain counts above 2.801 mm rather than 2.8 mm.
    if (rain > 2.801)
    {
        // Eq. 18 (VW87): effective rain.
        const double rd = 0.83 * rain - 1.27;
        // Eqs. 19 and 20 (VW87): moisture equivalent after rain.
        const double Qr = 800.0 * std::exp(-Do / 400.0) + 3.937 * rd;
        // Eq. 21 (VW87)
        Dr = std::max(0.0, 400.0 * std::log(800.0 / Qr));
    }
    // The DC does not dry below -2.8 C (VW87, Eq. 22).
    // Departure: between -2.8 and -1.1 C the DC uses the DMC's floor of -1.1 C.
    const double T = temperature < -2.8 ? -2.8 : std::max(temperature, -1.1);
    // Eq. 22 (VW87): potential evapotranspiration.
    const double V = 0.36 * (T + 2.8) + kDcDayLength[MonthIndex(month)];
    // Eq. 23 (VW87), with a negative V taken as 0 (VWP85).
    return std::max(0.0, Dr + 0.5 * std::max(0.0, V));
}

double Canadian::InitialSpreadIndex(double moisture, double wind)
{
    const double m = moisture;
    // Eq. 24 (VW87): wind function.
    const double fW = std::exp(0.05039 * wind);
    // Eq. 25 (VW87): fine fuel moisture function.
    const double fF = 91.9 * std::exp(-0.1386 * m) * (1.0 + std::pow(m, 5.31) / 4.93e7);
    // Eq. 26 (VW87)
    return 0.208 * fW * fF;
}

double Canadian::BuildupIndex(double dmc, double dc)
{
    const double P = dmc;
    const double D = dc;
    if (P == 0.0 && D == 0.0)
        return 0.0;
    double U;
    if (P <= 0.4 * D)
        // Eq. 27a (VW87)
        U = 0.8 * P * D / (P + 0.4 * D);
    else
        // Eq. 27b (VW87)
        U = P - (1.0 - 0.8 * D / (P + 0.4 * D)) * (0.92 + std::pow(0.0114 * P, 1.7));
    return std::max(0.0, U);
}

double Canadian::FireWeatherIndex(double isi, double bui)
{
    const double U = bui;
    // Eqs. 28a and 28b (VW87): duff moisture function.
    const double fD = U <= 80.0 ? 0.626 * std::pow(U, 0.809) + 2.0
                                : 1000.0 / (25.0 + 108.64 * std::exp(-0.023 * U));
    // Eq. 29 (VW87): intermediate FWI.
    const double B = 0.1 * isi * fD;
    // Eqs. 30a and 30b (VW87)
    if (B > 1.0)
        return std::exp(2.72 * std::pow(0.434 * std::log(B), 0.647));
    return B;
}

double Canadian::DailySeverityRating(double fwi)
{
    // Daily severity rating (VW87; VWP85)
    return 0.0272 * std::pow(fwi, 1.77);
}

void Canadian::SetCurrentCodes(double ffmc, double dmc, double dc)
{
    m_dFFMC = ffmc;
    m_dDMC = dmc;
    m_dDC = dc;
}

void Canadian::SetStart(int day, int year, double ffmc, double dmc, double dc)
{
    m_nStartDay = day;
    m_nStartYear = year;
    m_dStartFFMC = ffmc;
    m_dStartDMC = dmc;
    m_dStartDC = dc;
}

void Canadian::CopyState(CanadianState& state) const
{
    state.m_nDay = m_nLastDay;
    state.m_nYear = m_nLastYear;
    state.m_dFFMC = m_dFFMC;
    state.m_dDMC = m_dDMC;
    state.m_dDC = m_dDC;
}

void Canadian::ContinueFrom(const CanadianState& state)
{
    m_nLastDay = state.m_nDay;
    m_nLastYear = state.m_nYear;
    m_dFFMC = state.m_dFFMC;
    m_dDMC = state.m_dDMC;
    m_dDC = state.m_dDC;
}

void Canadian::CalcDay(int day, int month, int year, double temperature, double humidity,
                       double wind, double precipitation, double& ffmc, double& dmc, double& dc,
                       double& bui, double& isi, double& fwi, double& dsr)
{
    // A gap of more than 30 days (or more than one calendar year) restarts the codes.
    if (m_nLastYear != 0 &&
        (year > m_nLastYear + 1 || (year - m_nLastYear) * 365 + day - m_nLastDay > 30))
        SetCurrentCodes(85.0, 6.0, 15.0);
    // The start day takes the start values, even right after a restart.
    if (year == m_nStartYear && day == m_nStartDay)
        SetCurrentCodes(m_dStartFFMC, m_dStartDMC, m_dStartDC);

    // Weather-table units to those of the equations.
    const double T = (temperature - 32.0) * 5.0 / 9.0; // C
    const double ro = precipitation * 25.4;            // mm
    // Bad records: a humidity below 0 gave a power of a negative number that skipped drying and
    // wetting, one above 100 % made the DMC drop as if wetted, and a negative wind turned the
    // moisture into no number, read as 0 (FFMC 101). The codes carry such a day into every later
    // one, so the inputs are held to their physical range.
    const double W = std::max(0.0, wind) * 1.609;      // km/h
    const double H = std::clamp(humidity, 0.0, 100.0); // %

    const double m = FineFuelMoisture(m_dFFMC, T, H, W, ro);
    ffmc = FineFuelMoistureCode(m);
    dmc = DuffMoistureCode(m_dDMC, T, H, ro, month);
    dc = DroughtCode(m_dDC, T, ro, month);
    bui = BuildupIndex(dmc, dc);
    // Departure: the ISI uses the day's moisture directly rather than one recomputed from the
    // FFMC (Eq. 1); they differ only where the FFMC was held to its scale.
    isi = InitialSpreadIndex(m, W);
    fwi = FireWeatherIndex(isi, bui);
    dsr = DailySeverityRating(fwi);

    m_nLastDay = day;
    m_nLastYear = year;
    SetCurrentCodes(ffmc, dmc, dc);
}
