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
    int updates() const { return m_weather.updates; }
    int state() const { return m_state; }
    const QelTime& clock() const { return m_weather.clock; }
    const std::vector<double>& nodeTemperatures() const { return m_weather.t; }
    const std::vector<double>& nodeMoistures() const { return m_w; }
    const std::vector<double>& nodeVolumes() const { return m_v; }
    double lastElapsedHours() const { return m_weather.et; }
    double skyTemperature() const { return m_weather.tsky; }
    double radiativeCoefficient() const { return m_weather.hr; }

    // Every reading works on the stick in two halves. The weather half follows the clock and the
    // readings alone: it checks the reading, moves the previous and current air, rain and
    // pressure on, works out the air and the surface temperature of every sub-step, and moves
    // heat through the nodes (the wood's temperatures follow the weather, whatever its
    // moisture). The wood half moves water through the nodes with those. The weather half never
    // looks at the wood's water, so it may run ahead, on another thread, on a copy of the stick's
    // weather; initializeAt and updateAt are the two halves one after the other.

    // The weather half of a stick's state.
    struct Weather
    {
        QelTime clock;
        // Previous and current air temperature, humidity, solar value, cumulative rainfall and
        // pressure.
        double ta0 = 0, ta1 = 0, ha0 = 0, ha1 = 0, sv0 = 0, sv1 = 0, rc0 = 0, rc1 = 0, bp0 = 0,
               bp1 = 0;
        // The last update: elapsed hours, diffusivity and moisture time steps, precipitation rate
        // and amount, how long the rain has lasted, the water film it leaves, and the sky of its
        // last sub-step.
        double et = 0, dtD = 0, dtM = 0, pptRate = 0, rain = 0, rainDuration = 0, film = 0;
        double tsky = 0, hr = 0;
        int updates = 0;
        std::vector<double> t; // temperature of every node, C
    };

    // Air and surface of one sub-step of an update.
    struct SubStepAir
    {
        double pressure = 0;        // interpolated barometric pressure
        double pa = 0;              // vapour pressure of the air
        double qv = 0;              // heat of vaporisation at the dry surface
        double tsurf = 0;           // evaporating surface, C
        double airMinusSurfK = 0;   // air minus surface temperature
        double wfs = 0, wrange = 0; // fibre saturation and the free-water range above it
        double ps = 0;              // saturation vapour pressure at the surface
        double vapourLift = 0;      // qv P 0.000772 (air - surface), the sorption-heat lift of Pa
        double floorH = 0;          // 1e-6 / ps, the least surface humidity
        double rainDuration = 0;    // hours of rain at the end of the sub-step
        bool dew = false;           // dew point at or above the surface (no rain)
        bool refresh = false;       // the diffusivities are worked out again after it
    };
    // What a diffusivity refresh takes of a node's temperature: the temperature and the terms of
    // the bound-water and vapour diffusivities and of the sorption isotherm that follow from the
    // temperature and the pressure alone, worked out by the weather half so that the wood half
    // is left with the terms that follow its water.
    struct NodeHeat
    {
        double t = 0;
        double oneMinusC2 = 0;   // 1 - c2 of the isotherm
        double invC2c1 = 0;      // 1 / (c2 c1) of the isotherm (0 without an isotherm)
        double qvMinusCpvTk = 0; // heat of vaporisation less the specific heat of vapour times TK
        double dbScale = 0;      // 1 / (1.2 (-R TK)), the bound-water exponent's scale
        double vapour = 0;       // 0.288 Dv Ps / (density R TK), the vapour flux's factor
        bool isotherm = false;   // c2 != 1, c1 != 0 and c2 != 0
    };
    // The surface's part in a diffusivity refresh: its humidity, the fibre saturation, ln(-ln(1 -
    // H)) of the humidity (0 when H >= 1) and the wood's specific volume 1 / density.
    struct DiffusivitySurface
    {
        double hsurf = 0, wfs = 0, lnLnH = 0, specificVolume = 0;
    };
    // Bound-water and vapour diffusivity d[i] of the nodes first .. n-1 of a refresh, from their
    // heat terms and moistures w[i]; paired takes them two at a time where the processor allows
    // (the same equations, the exponentials of the vector math library), otherwise one by one.
    static void nodeDiffusivities(const NodeHeat* heat, const double* w, int first, int n,
                                  const DiffusivitySurface& surface, bool paired, double* d);

    // What the weather half makes of one reading, for the wood half.
    struct Step
    {
        bool start = false;    // initializeAt; otherwise an update
        bool accepted = false; // the update passed its checks
        Weather weather;       // the stick's weather after the reading
        // A start: the stick's surface humidity and uniform moisture (its own mean moisture when
        // ownMoisture is set).
        double surfaceHumidity = 0, stickMoisture = 0;
        bool ownMoisture = false;
        // An update: rain uptake per sub-step in the first and second stage, whether it rains,
        // whether it storms, the capacity term X dx / dtM of every node, and the air of every
        // sub-step.
        double u1 = 0, u2 = 0;
        bool raining = false, storm = false;
        std::vector<double> cap;
        std::vector<SubStepAir> air;
        // The nodes' heat at each diffusivity refresh in turn (at a start, the one of the start).
        std::vector<NodeHeat> heat;
        std::vector<double> heatInv; // work array of the heat balance
    };

    // A step with room for this stick's sub-steps.
    Step makeStep() const;
    const Weather& weather() const { return m_weather; }
    // The weather halves of initializeAt (with ownMoisture the stick starts from its own mean
    // moisture as the wood half finds it) and of updateAt, on weather.
    void planStart(Weather& weather, int year, int month, int day, int hour, int minute, int second,
                   double airTempC, double relHumidity, double solarWm2, double cumRainCm,
                   double stickTempC, double surfaceHumidity, double stickMoisture,
                   bool ownMoisture, double pressure, Step& step) const;
    bool planUpdateAt(Weather& weather, int year, int month, int day, int hour, int minute,
                      int second, double airTempC, double relHumidity, double solarWm2,
                      double cumRainCm, double pressure, Step& step) const;
    // The wood half: the stick takes the step's weather and moves its nodes on.
    void apply(const Step& step);

private:
    void deriveParameters(double radius);
    void buildNodes();
    bool planUpdate(Weather& weather, double elapsedHours, double airTempC, double relHumidity,
                    double solarWm2, double cumRainCm, double pressure, Step& step) const;
    void weatherOfSubSteps(Weather& weather, Step& step) const;
    void startWeather(Weather& weather, double airTemp, double relHumidity, double solar,
                      double cumRain, double stickTemp, double pressure, Step& step) const;
    void nodeHeat(const std::vector<double>& t, double pressure, double surfaceArg,
                  double surfaceExp, NodeHeat* out) const;
    void startNodes(double surfaceHumidity, double stickMoisture, const NodeHeat* heat);
    void advanceNodes(const Step& step);
    void computeDiffusivity(const NodeHeat* heat);
    template <typename SorptionExp>
    static double nodeDiffusivity(const NodeHeat& h, double w, const DiffusivitySurface& surface,
                                  SorptionExp&& sorptionExp);

    std::string m_name;
    double m_radius = 0;

    // Parameters
    double m_density = 0, m_length = 0, m_hc = 0, m_a1 = 0, m_a2 = 0, m_ka = 0, m_kd = 0;
    int m_dSteps = 0, m_nodes = 0, m_mSteps = 0;
    double m_stormThreshold = 0, m_filmParam = 0, m_wcap = 0;
    bool m_allowRain2 = false, m_allowStorm = false, m_pertubateRh = false;

    // Derived
    double m_dx = 0, m_wsat = 0, m_fh = 0, m_fe = 0, m_fc = 0, m_fv = 0;

    // Nodes and work arrays. Each array keeps a spare cache line after its nodes, so that no
    // two arrays share a line: the weather half reads the fixed ones (X, the heat weights) on
    // one thread while the wood half writes the others on another.
    std::vector<double> m_s, m_d, m_w, m_x, m_v, m_kt, m_km, m_kl;
    // Weights of the implicit node balance: the heat weights (fixed) and the moisture weights,
    // cached from one diffusivity refresh to the next.
    std::vector<double> m_heatA, m_heatB, m_moistA, m_moistB, m_moistInv;
    void refreshMoistureWeights(const double* cap);

    // exp() of the last argument it was asked for, reused while the argument repeats: the
    // sorption term of the surface node comes back in the next sub-step's energy balance.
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

    private:
        double m_arg = std::numeric_limits<double>::quiet_NaN();
        double m_value = 0.0;
    };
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

    // What the wood half writes as it goes starts on a cache line of its own (and the stick's
    // size is whole lines), away from what the weather half reads on its thread: a line written
    // at every sub-step and read elsewhere would be passed between the cores all the time.
    alignas(64) Weather m_weather;
    Step m_step; // the step of the reading in hand

    alignas(64) double m_hsurf = 0; // the wood's surface in the current update
    double m_wfs = 0, m_weq = 0;
    double m_desorptionB = 0, m_adsorptionB = 0;     // dx Kd / Dm[0] and dx Ka / Dm[0]
    double m_desorptionInv = 0, m_adsorptionInv = 0; // 1 / (B + 1) of each
    RepeatedExp m_surfaceSorptionExp;
    RepeatedLnLn m_lnLnDryness;
    int m_state = 0;
};

} // namespace Qel
