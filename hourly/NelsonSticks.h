// The four dead-fuel-moisture sticks of a Nelson run (1, 10, 100 and 1000 hours) and the
// readings they take, on one thread or side by side on several.
#pragma once

#include "hourly/DeadFuelMoisture.h"
#include "hourly/WorkTeam.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace hourly
{

// One hourly reading as the sticks take it.
struct StickReading
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double when = 0.0;      // the date and time, days since 30 December 1899
    double airTempC = 0;    // (Temp - 32) x 5 / 9
    double relHumidity = 0; // RH / 100
    double solarWm2 = 0;
    double cumRainCm = 0; // rain since the worker started
};

// The four sticks of a run: radius 0.2, 0.64, 2.0 and 6.4 cm. The first reading starts every
// stick; a later one advances a stick, or restarts it from its own mean moisture when the gap
// since the previous reading reaches the stick's limit (24, 48, 120 or 336 hours). With
// onlyOneTen the 100-hour and 1000-hour sticks are left alone.
//
// The sticks do not depend on each other, so a block of readings can go through them side by
// side: with three threads or more the 1-hour stick, which has most of the work, is split in its
// weather half and its wood half on two threads, and the other sticks take the rest. Each stick
// does the same arithmetic in the same order as on one thread, so the moistures are the same to
// the last bit whatever the number of threads.
class NelsonSticks
{
public:
    static constexpr double kPressure = 0.0218;
    static constexpr std::array<double, 4> kRadius{0.2, 0.64, 2.0, 6.4};
    static constexpr std::array<int, 4> kGapLimitHours{24, 48, 120, 336};
    // Readings that a run hands to the sticks at a time (about ten days of hourly records): long
    // enough that the threads seldom wait on each other, short enough for progress and Cancel.
    static constexpr std::size_t kBlock = 256;

    // threads: how many threads the sticks may use (1: the caller's only; more than 4 gain
    // nothing).
    NelsonSticks(const std::array<double, 4>& initial, bool onlyOneTen, bool nameFirst,
                 int threads = 1);
    ~NelsonSticks();
    NelsonSticks(const NelsonSticks&) = delete;
    NelsonSticks& operator=(const NelsonSticks&) = delete;

    void Advance(const StickReading& reading);
    // Every reading in turn; moisture[k][i] is the mean moisture of stick k after readings[i]
    // (a stick left alone keeps its own).
    void Advance(const std::vector<StickReading>& readings,
                 std::array<std::vector<double>, 4>& moisture);
    // Mean moisture of stick k, g/g.
    double Moisture(int k) const { return m_sticks[k]->averageMoisture(); }
    const Qel::DeadFuelMoisture& Stick(int k) const { return *m_sticks[k]; }
    int Threads() const;
    // The whole hours between two date-times (days), as the gap rule counts them.
    static long GapHours(double from, double to);
    // The machine's cores, at most the 4 that the sticks can use.
    static int DefaultThreads();

private:
    enum class Action
    {
        Start,   // the first reading: the initial moisture
        Restart, // after a gap too long to bridge: the stick's own mean moisture
        Update,
    };
    Action ActionAt(int k, bool first, long gap) const;
    // Stick k takes the reading on the caller's thread.
    void Take(int k, Action action, const StickReading& r);
    // The weather half of Take on weather, into step.
    void Plan(int k, Action action, const StickReading& r, Qel::DeadFuelMoisture::Weather& weather,
              Qel::DeadFuelMoisture::Step& step) const;
    // The 1-hour stick's two halves on two threads over the readings.
    void PlanAhead(const std::vector<StickReading>& readings, const std::vector<long>& gaps,
                   bool startsAll);
    void ApplyPlanned(std::size_t count, std::vector<double>& moisture);

    std::array<std::unique_ptr<Qel::DeadFuelMoisture>, 4> m_sticks;
    std::array<double, 4> m_initial;
    int m_count;
    bool m_started = false;
    double m_previous = 0.0;
    std::unique_ptr<WorkTeam> m_team;
    struct StepRing;
    std::unique_ptr<StepRing> m_ring;
};

} // namespace hourly
