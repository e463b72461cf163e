// Statistics of one group of values: one variable in one period of one year, one hour of the
// diurnal analysis, or a temporary collection inside a report. Values are added, the collection
// is closed once with Finalize(), and the closed accumulator answers count, mean, standard
// deviation, extremes, median, percentile, percent rank and mode.
//
// The definitions are this program's own (a percentile is a sorted value picked by a truncated
// index, the median of an even count is the lower middle value, ties of the mode go to the
// smallest value); reports and stored results rely on them, so they are not those of a
// statistics library.
#pragma once

#include <vector>

class CStatAccumulator
{
public:
    CStatAccumulator() = default;
    CStatAccumulator(const CStatAccumulator& other);
    CStatAccumulator& operator=(const CStatAccumulator& other);
    CStatAccumulator(CStatAccumulator&&) noexcept = default;
    CStatAccumulator& operator=(CStatAccumulator&&) noexcept = default;

    void Add(double value);
    // Closes the collection: mean, variance, sorted values and mode. Called once.
    void Finalize();
    // Closes over values held by the caller (a period bin keeps all values of one variable and
    // period in one array). The values are sorted in place and must outlive this object.
    void FinalizeOver(double* values, int count);
    // Closed over values the caller holds already sorted ascending, with the sum and variance
    // the caller took over them in their arrival order (the order FinalizeOver sums in).
    static CStatAccumulator ClosedOverSorted(const double* sorted, int count, double sum,
                                             double variance);
    // The sum and variance FinalizeOver would take over values in this order.
    static void SumAndVariance(const double* values, int count, double& sum, double& variance);

    bool IsFinalized() const { return m_closed; }
    int GetCount() const { return m_count; }
    double GetSum() const { return m_sum; }
    // The mean once closed; before closing the running mean.
    double GetMean() const;
    double GetVariance() const { return m_variance; }
    double GetStdDev() const;
    double GetMin() const;
    double GetMax() const;
    double GetMedian() const;
    double GetMode() const { return m_mode; }
    // The sorted value at index trunc(n * p), the index kept inside 0..n-1; 0 when empty.
    double GetPercentile(double p) const;
    // 0 when empty or below the smallest value, 1 at or above the largest, else k / n with k
    // the highest index whose sorted value is not above x.
    double GetPercentRank(double x) const;

    // The sorted values (valid once closed; null when empty).
    const double* SortedValues() const { return m_count > 0 ? m_sorted : nullptr; }

private:
    void Close(double* values);
    void TakeMode(const double* sorted);

    double m_mode = 0.0;
    double m_sum = 0.0;
    double m_mean = 0.0;
    double m_variance = 0.0;
    int m_count = 0;
    bool m_closed = false;
    const double* m_sorted = nullptr;
    std::vector<double> m_values; // values of a stand-alone accumulator (sorted once closed)
};

// Ascending comparison of two doubles: -1, 0 or 1.
int CompareDoubles(double a, double b);
