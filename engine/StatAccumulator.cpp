/*
 * Collects values, then closes once to fix their mean, sample variance, mode and sorted order,
 * from which the order statistics are read by index. Values come from Add and Finalize, from a
 * caller's array through FinalizeOver, or already sorted through ClosedOverSorted. In the last two
 * cases only a pointer is kept, so the caller's array must outlive the accumulator and stay
 * unchanged.
 */
#include "engine/StatAccumulator.h"

#include <algorithm>
#include <cmath>

CStatAccumulator::CStatAccumulator(const CStatAccumulator& other)
    : m_mode(other.m_mode), m_sum(other.m_sum), m_mean(other.m_mean), m_variance(other.m_variance),
      m_count(other.m_count), m_closed(other.m_closed), m_sorted(other.m_sorted),
      m_values(other.m_values)
{
    // When the sorted pointer refers to the source's own vector, it is moved to the copy's vector;
    // a pointer to a caller's array stays shared.
    if (other.m_sorted != nullptr && other.m_sorted == other.m_values.data())
        m_sorted = m_values.data();
}

CStatAccumulator& CStatAccumulator::operator=(const CStatAccumulator& other)
{
    if (this != &other)
    {
        // Copying first applies the pointer rule above; the move then hands over the vector's
        // buffer, so the pointer into it stays valid.
        CStatAccumulator copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Belongs before closing: a later value would not enter the stored mean, variance or mode.
void CStatAccumulator::Add(double value)
{
    ++m_count;
    m_sum += value;
    m_values.push_back(value);
}

void CStatAccumulator::Finalize()
{
    if (m_closed)
        return;
    Close(m_values.data());
}

// Drops values added earlier and sorts the caller's array in place, so its original order is lost.
void CStatAccumulator::FinalizeOver(double* values, int count)
{
    if (m_closed)
        return;
    m_values.clear();
    m_values.shrink_to_fit();
    m_count = count;
    m_sum = 0.0;
    for (int i = 0; i < count; ++i)
        m_sum += values[i];
    Close(values);
}

void CStatAccumulator::Close(double* values)
{
    m_closed = true;
    const int n = m_count;
    if (n < 1)
    {
        m_sorted = nullptr;
        m_mean = 0.0;
        m_variance = 0.0;
        return;
    }
    m_mean = m_sum / n;
    // Variance by the corrected two-pass formula over the deviations from the mean.
    double squares = 0.0;
    double deviations = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double d = values[i] - m_mean;
        squares += d * d;
        deviations += d;
    }
    // The deviations would sum to 0 in exact arithmetic; subtracting their square over n removes
    // rounding error. For 1, 2, 3, 4 the squares sum to 5 and the variance is 5 / 3. A single
    // value gives 0.
    m_variance = n >= 2 ? (squares - deviations * deviations / n) / (n - 1) : 0.0;

    if (n > 1)
        std::sort(values, values + n);
    m_sorted = values;

    TakeMode(values);
}

void CStatAccumulator::TakeMode(const double* values)
{
    const int n = m_count;
    // Mode: the value of the longest run of equal sorted values; a later run replaces it only
    // when strictly longer, so ties go to the smallest value.
    m_mode = values[0];
    int best = 1;
    int run = 1;
    for (int i = 1; i < n; ++i)
    {
        if (values[i] == values[i - 1])
        {
            ++run;
            continue;
        }
        if (run > best)
        {
            best = run;
            m_mode = values[i - 1];
        }
        run = 1;
    }
    // The last run has no following value to end it, so it is judged here: 1, 2, 2 gives 2.
    if (run > best)
        m_mode = values[n - 1];
}

// Uses the same formula as Close without changing the array, for results that ClosedOverSorted can
// take.
void CStatAccumulator::SumAndVariance(const double* values, int count, double& sum,
                                      double& variance)
{
    sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    variance = 0.0;
    if (count < 2)
        return;
    const double mean = sum / count;
    double squares = 0.0;
    double deviations = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double d = values[i] - mean;
        squares += d * d;
        deviations += d;
    }
    variance = (squares - deviations * deviations / count) / (count - 1);
}

// Takes sum and variance as given; the values must already be ascending, since nothing is sorted
// here.
CStatAccumulator CStatAccumulator::ClosedOverSorted(const double* sorted, int count, double sum,
                                                    double variance)
{
    CStatAccumulator a;
    a.m_closed = true;
    a.m_count = count;
    a.m_sum = sum;
    if (count < 1)
        return a;
    a.m_mean = sum / count;
    a.m_variance = variance;
    a.m_sorted = sorted;
    a.TakeMode(sorted);
    return a;
}

double CStatAccumulator::GetMean() const
{
    if (m_closed)
        return m_mean;
    return m_count > 0 ? m_sum / m_count : 0.0;
}

double CStatAccumulator::GetStdDev() const
{
    return m_variance > 0.0 ? std::sqrt(m_variance) : 0.0;
}

double CStatAccumulator::GetMin() const
{
    return m_count > 0 && m_sorted ? m_sorted[0] : 0.0;
}

double CStatAccumulator::GetMax() const
{
    return m_count > 0 && m_sorted ? m_sorted[m_count - 1] : 0.0;
}

double CStatAccumulator::GetMedian() const
{
    if (m_count < 1 || !m_sorted)
        return 0.0;
    const int n = m_count;
    // An even count takes the lower middle value without averaging: 1, 2, 3, 4 gives 2.
    return n % 2 == 1 ? m_sorted[(n + 1) / 2 - 1] : m_sorted[n / 2 - 1];
}

double CStatAccumulator::GetPercentile(double p) const
{
    if (m_count < 1 || !m_sorted)
        return 0.0;
    // Here p is a fraction: with 10 values, 0.25 gives 2.5 and so index 2. Range and finiteness
    // are tested before the cast, which is undefined for values an int cannot hold.
    const double scaled = m_count * p;
    int i = 0;
    if (std::isfinite(scaled))
        i = scaled >= m_count ? m_count - 1 : static_cast<int>(scaled);
    else if (scaled > 0)
        i = m_count - 1;
    i = std::clamp(i, 0, m_count - 1);
    return m_sorted[i];
}

double CStatAccumulator::GetPercentRank(double x) const
{
    if (m_count < 1 || !m_sorted || x < m_sorted[0])
        return 0.0;
    if (x >= m_sorted[m_count - 1])
        return 1.0;
    // Highest index whose value is not above x.
    const double* past = std::upper_bound(m_sorted, m_sorted + m_count, x);
    const long k = static_cast<long>(past - m_sorted) - 1;
    // The index is divided by the count: for 2.5 among 1, 2, 3, 4, k is 1 and the rank 0.25.
    return static_cast<double>(k) / m_count;
}

// A NaN on either side compares as equal, because both tests are false.
int CompareDoubles(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
