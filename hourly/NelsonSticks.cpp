#include "hourly/NelsonSticks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace hourly
{

// The 1-hour stick's steps between its two halves: a ring of slots that the weather half fills
// ahead and the wood half takes in turn. A full ring is refilled only once half of it is free
// again, so that the weather half, which is the quicker, wakes seldom and then plans a run of
// steps; the wood half finds steps waiting even when the weather half's thread has to wait for a
// core. A half that fails abandons the ring, which releases the other.
struct NelsonSticks::StepRing
{
    static constexpr unsigned kSlots = 128;
    std::vector<Qel::DeadFuelMoisture::Step> slots;
    // Each count on a cache line of its own: the weather half writes one, the wood half the
    // other, every reading.
    alignas(64) std::atomic<unsigned> planned{0};
    alignas(64) std::atomic<unsigned> applied{0};
    alignas(64) std::atomic<unsigned> refill{
        0}; // the applied count the weather half waits for, or 0
    std::atomic<bool> abandoned{false};

    void Reset()
    {
        planned = 0;
        applied = 0;
        refill = 0;
        abandoned = false;
    }
    // The weather half: the slot of step i once it is free; null when the ring was abandoned.
    Qel::DeadFuelMoisture::Step* SlotToPlan(unsigned i)
    {
        unsigned done = applied.load();
        if (i - done >= kSlots)
        {
            const unsigned want = i - kSlots / 2 + 1;
            refill = want;
            done = applied.load();
            while (done < want && !abandoned.load())
            {
                applied.wait(done);
                done = applied.load();
            }
            refill = 0;
        }
        return abandoned.load() ? nullptr : &slots[i % kSlots];
    }
    void Planned(unsigned i)
    {
        planned = i + 1;
        planned.notify_one();
    }
    // The wood half: step i once it is planned; null when the ring was abandoned.
    const Qel::DeadFuelMoisture::Step* StepToApply(unsigned i)
    {
        unsigned ready = planned.load();
        while (ready <= i && !abandoned.load())
        {
            planned.wait(ready);
            ready = planned.load();
        }
        return abandoned.load() ? nullptr : &slots[i % kSlots];
    }
    void Applied(unsigned i)
    {
        applied = i + 1;
        const unsigned want = refill.load();
        if (want != 0 && i + 1 >= want)
            applied.notify_one();
    }
    void Abandon()
    {
        abandoned = true;
        planned = ~0u;
        planned.notify_all();
        applied = ~0u;
        applied.notify_all();
    }
};

NelsonSticks::NelsonSticks(const std::array<double, 4>& initial, bool onlyOneTen, bool nameFirst,
                           int threads)
    : m_initial(initial), m_count(onlyOneTen ? 2 : 4)
{
    for (int k = 0; k < 4; ++k)
        m_sticks[k] =
            std::make_unique<Qel::DeadFuelMoisture>(kRadius[k], k == 0 && nameFirst ? "1h" : "");
    const int used = std::clamp(threads, 1, m_count == 4 ? 4 : 3);
    if (used > 1)
        m_team = std::make_unique<WorkTeam>(used - 1);
    if (used > 2)
    {
        m_ring = std::make_unique<StepRing>();
        for (unsigned i = 0; i < StepRing::kSlots; ++i)
            m_ring->slots.push_back(m_sticks[0]->makeStep());
    }
}

NelsonSticks::~NelsonSticks() = default;

int NelsonSticks::Threads() const
{
    return m_team ? m_team->Helpers() + 1 : 1;
}

int NelsonSticks::DefaultThreads()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

long NelsonSticks::GapHours(double from, double to)
{
    const double span = to - from;
    const double half = 0.5 / 86400.0;
    return static_cast<long>(std::trunc((span < 0 ? span - half : span + half) * 24.0));
}

NelsonSticks::Action NelsonSticks::ActionAt(int k, bool first, long gap) const
{
    if (first)
        return Action::Start;
    return gap < kGapLimitHours[k] ? Action::Update : Action::Restart;
}

void NelsonSticks::Take(int k, Action action, const StickReading& r)
{
    Qel::DeadFuelMoisture& stick = *m_sticks[k];
    if (action == Action::Update)
    {
        stick.updateAt(r.year, r.month, r.day, r.hour, r.minute, r.second, r.airTempC,
                       r.relHumidity, r.solarWm2, r.cumRainCm, kPressure);
        return;
    }
    const double moisture = action == Action::Restart ? stick.averageMoisture() : m_initial[k];
    stick.initializeAt(r.year, r.month, r.day, r.hour, r.minute, r.second, r.airTempC,
                       r.relHumidity, r.solarWm2, r.cumRainCm, r.airTempC, r.relHumidity, moisture,
                       kPressure);
}

void NelsonSticks::Plan(int k, Action action, const StickReading& r,
                        Qel::DeadFuelMoisture::Weather& weather,
                        Qel::DeadFuelMoisture::Step& step) const
{
    const Qel::DeadFuelMoisture& stick = *m_sticks[k];
    if (action == Action::Update)
        stick.planUpdateAt(weather, r.year, r.month, r.day, r.hour, r.minute, r.second, r.airTempC,
                           r.relHumidity, r.solarWm2, r.cumRainCm, kPressure, step);
    else
        stick.planStart(weather, r.year, r.month, r.day, r.hour, r.minute, r.second, r.airTempC,
                        r.relHumidity, r.solarWm2, r.cumRainCm, r.airTempC, r.relHumidity,
                        action == Action::Start ? m_initial[k] : 0.0, action == Action::Restart,
                        kPressure, step);
}

void NelsonSticks::Advance(const StickReading& r)
{
    const long gap = m_started ? GapHours(m_previous, r.when) : 0;
    for (int k = 0; k < m_count; ++k)
        Take(k, ActionAt(k, !m_started, gap), r);
    m_started = true;
    m_previous = r.when;
}

void NelsonSticks::Advance(const std::vector<StickReading>& readings,
                           std::array<std::vector<double>, 4>& moisture)
{
    const std::size_t n = readings.size();
    for (auto& m : moisture)
        m.resize(n);
    if (n == 0)
        return;
    // The gap of every reading from the one before it; the first of all starts the sticks.
    const bool startsAll = !m_started;
    std::vector<long> gaps(n);
    double previous = m_previous;
    for (std::size_t i = 0; i < n; ++i)
    {
        gaps[i] = (i == 0 && startsAll) ? 0 : GapHours(previous, readings[i].when);
        previous = readings[i].when;
    }
    const auto serial = [&](int k)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            Take(k, ActionAt(k, i == 0 && startsAll, gaps[i]), readings[i]);
            moisture[k][i] = m_sticks[k]->averageMoisture();
        }
    };
    const auto sticks = [&](int from, int to)
    {
        return [&serial, from, to]
        {
            for (int k = from; k < to; ++k)
                serial(k);
        };
    };

    std::vector<std::function<void()>> tasks;
    const int threads = Threads();
    if (threads == 1)
        tasks.push_back(sticks(0, m_count));
    else if (threads == 2)
    {
        tasks.push_back(sticks(0, 1));
        tasks.push_back(sticks(1, m_count));
    }
    else
    {
        m_ring->Reset();
        tasks.push_back([&] { ApplyPlanned(n, moisture[0]); });
        tasks.push_back([&] { PlanAhead(readings, gaps, startsAll); });
        if (threads == 4)
        {
            tasks.push_back(sticks(1, 2));
            tasks.push_back(sticks(2, m_count));
        }
        else
            tasks.push_back(sticks(1, m_count));
    }
    if (m_team)
        m_team->Run(tasks);
    else
        tasks[0]();

    for (int k = m_count; k < 4; ++k)
        std::fill(moisture[k].begin(), moisture[k].end(), m_sticks[k]->averageMoisture());
    m_started = true;
    m_previous = readings.back().when;
}

void NelsonSticks::PlanAhead(const std::vector<StickReading>& readings,
                             const std::vector<long>& gaps, bool startsAll)
{
    StepRing& ring = *m_ring;
    try
    {
        // The weather half runs on a copy of the stick's weather, ahead of the wood half.
        Qel::DeadFuelMoisture::Weather weather = m_sticks[0]->weather();
        for (unsigned i = 0; i < readings.size(); ++i)
        {
            Qel::DeadFuelMoisture::Step* step = ring.SlotToPlan(i);
            if (!step)
                return;
            Plan(0, ActionAt(0, i == 0 && startsAll, gaps[i]), readings[i], weather, *step);
            ring.Planned(i);
        }
    }
    catch (...)
    {
        ring.Abandon();
        throw;
    }
}

void NelsonSticks::ApplyPlanned(std::size_t count, std::vector<double>& moisture)
{
    StepRing& ring = *m_ring;
    Qel::DeadFuelMoisture& stick = *m_sticks[0];
    try
    {
        for (unsigned i = 0; i < count; ++i)
        {
            const Qel::DeadFuelMoisture::Step* step = ring.StepToApply(i);
            if (!step)
                return;
            stick.apply(*step);
            moisture[i] = stick.averageMoisture();
            ring.Applied(i);
        }
    }
    catch (...)
    {
        ring.Abandon();
        throw;
    }
}

} // namespace hourly
