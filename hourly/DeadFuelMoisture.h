// Dead-fuel-moisture stick: a radial finite-difference model of heat, bound water, vapour and
// liquid water in a wooden cylinder, advanced hour by hour from air temperature, humidity, solar
// radiation, cumulative rainfall and barometric pressure (Nelson 2000, "Prediction of diurnal
// change in 10-h fuel stick moisture content", Can. J. For. Res. 30: 1071-1087; Carlson et al.
// 2007 for the radius-dependent parameters). Toolkit-free; one stick owns all of its storage and
// an update allocates nothing.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Qel
{

// Calendar clock of a stick: year, month 1..12, day, hour, minute, second, millisecond.
class QelTime
{
public:
    QelTime(); // current local date and time, milliseconds 0
    virtual ~QelTime() = default;

    void set(int year, int month, int day, int hour, int minute, int second);
    // Julian date (days, noon-based) of the clock; Gregorian from 15 October 1582 on.
    double julianDay() const;

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DeadFuelMoisture
{
public:
    DeadFuelMoisture(double radiusCm, const std::string& name);
    virtual ~DeadFuelMoisture() = default;

    // Restart the stick at the given clock time with uniform temperature and moisture.
    void initializeAt(int year, int month, int day, int hour, int minute, int second,
                      double airTempC, double relHumidity, double solarWm2, double cumRainCm,
                      double stickTempC, double surfaceHumidity, double stickMoisture,
                      double pressure);
    // Advance to the given clock time; false when an input was rejected.
    bool updateAt(int year, int month, int day, int hour, int minute, int second, double airTempC,
                  double relHumidity, double solarWm2, double cumRainCm, double pressure);
    // Advance by elapsedHours; false (with one line on stderr) when an input was rejected.
    bool update(double elapsedHours, double airTempC, double relHumidity, double solarWm2,
                double cumRainCm, double pressure);
    // Mean moisture of the stick, g/g.
    double averageMoisture() const;

    // Read-only views for callers and tests.
    const std::string& name() const { return m_name; }
    double radius() const { return m_radius; }
    int nodes() const { return m_nodes; }
    int moistureSteps() const { return m_mSteps; }
    int diffusivitySteps() const { return m_dSteps; }
    int updates() const { return m_updates; }
    int state() const { return m_state; }
    const QelTime& clock() const { return m_clock; }
    const std::vector<double>& nodeTemperatures() const { return m_t; }
    const std::vector<double>& nodeMoistures() const { return m_w; }
    const std::vector<double>& nodeVolumes() const { return m_v; }
    double lastElapsedHours() const { return m_et; }
    double skyTemperature() const { return m_tsky; }
    double radiativeCoefficient() const { return m_hr; }

private:
    void deriveParameters(double radius);
    void buildNodes();
    void setEnvironment(double airTemp, double relHumidity, double solar, double cumRain,
                        double stickTemp, double surfaceHumidity, double stickMoisture,
                        double pressure);
    void computeDiffusivity(double pressure);
    void airOfSubSteps(double elapsedHours, bool raining);

    std::string m_name;
    double m_radius = 0;
    QelTime m_clock;

    // Parameters
    double m_density = 0, m_length = 0, m_hc = 0, m_a1 = 0, m_a2 = 0, m_ka = 0, m_kd = 0;
    int m_dSteps = 0, m_nodes = 0, m_mSteps = 0;
    double m_stormThreshold = 0, m_filmParam = 0, m_wcap = 0;
    bool m_allowRain2 = false, m_allowStorm = false, m_pertubateRh = false;

    // Derived
    double m_dx = 0, m_wsat = 0, m_fh = 0, m_fe = 0, m_fc = 0, m_fv = 0;

    // Environment
    double m_ta0 = 0, m_ta1 = 0, m_ha0 = 0, m_ha1 = 0, m_sv0 = 0, m_sv1 = 0, m_rc0 = 0, m_rc1 = 0,
           m_bp0 = 0, m_bp1 = 0;

    // Current update
    double m_et = 0, m_dtD = 0, m_dtM = 0, m_pptRate = 0, m_rain = 0, m_rainDuration = 0,
           m_hsurf = 0, m_wfs = 0, m_weq = 0, m_film = 0;
    double m_tsky = 0, m_hr = 0;

    // Nodes and work arrays
    std::vector<double> m_t, m_s, m_d, m_w, m_x, m_v, m_kt, m_km, m_kl;
    // Weights of the implicit node balance, cached while their inputs hold still: the capacity
    // term X dx / dtM (per update), the heat weights (per update) and the moisture weights (per
    // diffusivity refresh).
    std::vector<double> m_cap, m_heatA, m_heatB, m_heatInv, m_moistA, m_moistB, m_moistInv;
    void refreshMoistureWeights();
    double m_desorptionB = 0, m_adsorptionB = 0; // dx Kd / Dm[0] and dx Ka / Dm[0]

    // Air and surface of one sub-step of an update, which the stick's state does not change.
    struct SubStepAir
    {
        double tt = 0;                    // hours since the previous reading
        double pressure = 0;              // interpolated barometric pressure
        double pa = 0;                    // vapour pressure of the air
        double tdry = 0, tsurf = 0;       // dry and evaporating surface, C
        double tsK = 0;                   // evaporating surface, K
        double airMinusSurfK = 0;         // air minus surface temperature
        double qv = 0;                    // heat of vaporisation at the dry surface
        double wfs = 0, wrange = 0;       // fibre saturation and the free-water range above it
        double saturationArg = 0;         // exponent of the surface saturation pressure
        double saturationExp = 0, ps = 0; // its exponential and the pressure itself
        bool dew = false;                 // dew point at or above the surface (no rain)
    };
    std::vector<SubStepAir> m_air; // one per moisture sub-step, sized at construction

    // exp() of the last argument it was asked for, reused while the argument repeats: the
    // saturation term of the surface comes back in the surface node's diffusivity, and the
    // sorption term of the surface node in the next sub-step's energy balance.
    class RepeatedExp
    {
    public:
        double operator()(double arg)
        {
            if (!(arg == m_arg))
            {
                m_arg = arg;
                m_value = std::exp(arg);
            }
            return m_value;
        }
        void remember(double arg, double value)
        {
            m_arg = arg;
            m_value = value;
        }

    private:
        double m_arg = std::numeric_limits<double>::quiet_NaN();
        double m_value = 0.0;
    };
    RepeatedExp m_saturationExp, m_surfaceSorptionExp, m_sorptionExp;
    // ln(-ln(1 - H)) of the surface humidity H, shared by the sub-step's equilibrium moisture and
    // the diffusivity refresh that follows it.
    class RepeatedLnLn
    {
    public:
        double operator()(double h)
        {
            if (!(h == m_h))
            {
                m_h = h;
                m_value = std::log(-std::log(1.0 - h));
            }
            return m_value;
        }

    private:
        double m_h = std::numeric_limits<double>::quiet_NaN();
        double m_value = 0.0;
    };
    RepeatedLnLn m_lnLnDryness;

    int m_updates = 0;
    int m_state = 0;
};

} // namespace Qel
