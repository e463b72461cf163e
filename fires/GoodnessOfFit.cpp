/*
 * Judges a logistic model against its observations. BuildFitGroups predicts a probability for each
 * observation, sorts by it and cuts the order into at most ten groups; ComputeFitStatistics then
 * reduces those groups to a chi-square, its p-value and an R-square. The p-value comes from
 * IncompleteGammaQ, which uses LogGamma for its scaling factor. No state is kept between calls:
 * the groups are what passes from one step to the next.
 */
#include "fires/GoodnessOfFit.h"

#include <algorithm>
#include <array>
#include <cmath>

int ComparePredictions(const CFitPrediction* a, const CFitPrediction* b)
{
    if (a->p < b->p)
        return -1;
    if (a->p > b->p)
        return 1;
    return 0;
}

double GroupRecord::ChiSquare() const
{
    // Each expectation is a divisor below, so a group where either is 0 adds nothing to the sum.
    if (expected == 0.0 || expectedNon == 0.0)
        return 0.0;
    const double dn = nonEvents - expectedNon;
    const double de = events - expected;
    return dn * dn / expectedNon + de * de / expected;
}

double LogisticProbability(double b0, double b1, double x)
{
    return 1.0 / (1.0 + std::exp(-b0 - b1 * x));
}

std::vector<GroupRecord> BuildFitGroups(double b0, double b1, const double* flags,
                                        const double* values, int n)
{
    // A negative n counts as none; with no observations the result is still one group, its fields
    // all 0.
    n = std::max(n, 0);
    std::vector<CFitPrediction> pred(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pred[i] = {LogisticProbability(b0, b1, values[i]), values[i], flags[i] == 1.0};
    std::stable_sort(pred.begin(), pred.end(),
                     [](const CFitPrediction& a, const CFitPrediction& b)
                     { return ComparePredictions(&a, &b) < 0; });

    // s[g] is the first member of group g; s[10] stands for n.
    const int q = n / 10;
    std::array<int, 11> s{};
    for (int g = 0; g < 10; ++g)
        s[g] = g * q;
    // For n = 25 the planned groups have 2 members each and the last takes the remaining 7.
    s[10] = n;
    int count = 0;
    double lastSum = 0.0;
    for (int g = 0; g < 10; ++g)
    {
        int i = s[g];
        const int end = g < 9 ? std::min(s[g + 1], n) : n;
        double sum = 0.0;
        for (; i < end; ++i)
            sum += pred[i].p;
        // Low probabilities need more members: with p near 0.3 the planned two reach only 0.6, so
        // two more are taken to reach 1.2.
        while (sum < 1.0 && i < n)
            sum += pred[i++].p;
        // Members tied with the last one taken must follow it, or a cut would fall between equal
        // probabilities. The i > 0 test guards the look back at pred[i - 1].
        while (i < n && i > 0 && pred[i].p == pred[i - 1].p)
            sum += pred[i++].p;
        if (g < 9 && i >= s[g + 1])
        {
            s[g + 1] = i;
            // The next cut moves to at least i + 1, so the following group starts with a range of
            // one member or more. The g < 8 test keeps s[10] at n.
            if (g < 8)
                s[g + 2] = std::max(s[g + 2], i + 1);
        }
        count = g + 1;
        lastSum = sum;
        if (i >= n)
            break;
    }
    // A final group short of one expected event is dropped from the count; the last group kept
    // runs to n and so absorbs its members.
    if (lastSum < 1.0 && count > 1)
        --count;

    std::vector<GroupRecord> groups(static_cast<size_t>(count));
    std::vector<double> xs;
    for (int g = 0; g < count; ++g)
    {
        const int first = s[g];
        const int last = g + 1 < count ? std::min(s[g + 1], n) : n;
        GroupRecord& rec = groups[g];
        if (last <= first)
            continue;
        xs.clear();
        for (int i = first; i < last; ++i)
        {
            rec.expected += pred[i].p;
            if (pred[i].event)
                ++rec.events;
            xs.push_back(pred[i].x);
        }
        const int members = last - first;
        rec.nonEvents = members - rec.events;
        rec.expectedNon = members - rec.expected;
        rec.pLow = pred[first].p;
        rec.pHigh = pred[last - 1].p;
        rec.pMean = rec.expected / members;
        // With a negative slope the x values arrive in descending order, so they are sorted before
        // the lower middle is taken: index 1 of 4, index 2 of 5.
        std::sort(xs.begin(), xs.end());
        rec.xMedian = members % 2 == 1 ? xs[(members + 1) / 2 - 1] : xs[members / 2 - 1];
        rec.xFirst = pred[first].x;
        rec.xLast = pred[last - 1].x;
    }
    return groups;
}

double LikelihoodRatioRSquare(const std::vector<GroupRecord>& groups, bool& defined)
{
    // x ln(x / N) with 0 ln 0 taken as 0.
    auto term = [](double count, double n)
    { return count > 0.0 ? count * std::log(count / n) : 0.0; };
    double events = 0.0;
    double nonEvents = 0.0;
    double dm = 0.0;
    double ds = 0.0;
    for (const GroupRecord& g : groups)
    {
        events += g.events;
        nonEvents += g.nonEvents;
        const int members = g.Members();
        if (members <= 0)
            continue;
        // The model's deviance uses the group's mean probability; 0 and 1 are passed over to keep
        // the logarithms finite.
        const double pm = g.expected / members;
        if (pm > 0.0 && pm < 1.0)
            dm += g.nonEvents * std::log(1.0 - pm) + g.events * std::log(pm);
        // A group with no events, or only events, matches its own rate exactly and adds 0 to the
        // saturated deviance.
        const double o = static_cast<double>(g.events) / members;
        if (o > 0.0 && o < 1.0)
            ds += g.nonEvents * std::log(1.0 - o) + g.events * std::log(o);
    }
    const double n = events + nonEvents;
    const double d0 = n > 0.0 ? -2.0 * (term(events, n) + term(nonEvents, n)) : 0.0;
    dm *= -2.0;
    ds *= -2.0;
    // Capping both deviances at the null deviance d0 keeps the ratio from going negative. Two
    // groups of 10 with 2 and 8 events, expected 3 and 7, give d0 = 27.73, dm = 21.05 and ds =
    // 20.02, so 6.68 / 7.71 = 0.87.
    const double denominator = d0 - std::min(d0, ds);
    defined = denominator != 0.0;
    return defined ? (d0 - std::min(d0, dm)) / denominator : 0.0;
}

FitStatistics ComputeFitStatistics(const std::vector<GroupRecord>& groups)
{
    FitStatistics st;
    st.lowP = 1.0;
    st.highP = 0.0;
    for (const GroupRecord& g : groups)
    {
        st.lowP = std::min(st.lowP, g.pLow);
        st.highP = std::max(st.highP, g.pHigh);
        st.chiSquare += g.ChiSquare();
    }
    const int count = static_cast<int>(groups.size());
    // Two degrees of freedom come off the group count: ten groups give Q(4, chi-square / 2).
    st.pValue = count > 2 ? IncompleteGammaQ((count - 2) / 2.0, st.chiSquare / 2.0) : 0.0;
    st.rSquare = LikelihoodRatioRSquare(groups, st.rSquareDefined);
    return st;
}

double LogGamma(double a)
{
    static constexpr double kCof[6] = {76.18009173,  -86.50532033,  24.01409822,
                                       -1.231739516, 0.00120858003, -5.36382e-6};
    const double y = a - 1.0;
    double t = y + 5.5;
    // The power and exponential factors are combined as logarithms, so a large argument does not
    // overflow.
    t -= (y + 0.5) * std::log(t);
    double s = 1.0;
    for (int j = 0; j < 6; ++j)
        s += kCof[j] / (y + j + 1.0);
    return std::log(2.50662827465 * s) - t;
}

double IncompleteGammaQ(double a, double x)
{
    constexpr int kSteps = 200;
    constexpr double kEps = 3e-7;
    if (a <= 0.0)
        return 0.0;
    if (x < a + 1.0)
    {
        if (x <= 0.0)
            return 1.0;
        double ap = a;
        double sum = 1.0 / a;
        double del = sum;
        for (int n = 0; n < kSteps; ++n)
        {
            // Each term is the previous one times x / ap. For a = x = 1 the sum 1 + 1/2 + 1/6 +
            // ... nears 1.718, and Q = 1 - 1.718 / e = 0.368.
            ap += 1.0;
            del *= x / ap;
            sum += del;
            if (std::fabs(del) < std::fabs(sum) * kEps)
                break;
        }
        return 1.0 - sum * std::exp(-x + a * std::log(x) - LogGamma(a));
    }
    double gold = 0.0;
    double g = 0.0;
    double a0 = 1.0;
    double a1 = x;
    double b0 = 0.0;
    double b1 = 1.0;
    double fac = 1.0;
    for (int n = 1; n <= kSteps; ++n)
    {
        const double ana = n - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const double anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0)
        {
            // Rescaling by 1 / a1 keeps the recurrence from overflowing. When a1 is 0 there is no
            // ratio to take, so fac and the last estimate stand.
            fac = 1.0 / a1;
            g = b1 * fac;
            if (std::fabs((g - gold) / g) < kEps)
                break;
            gold = g;
        }
    }
    return std::exp(-x + a * std::log(x) - LogGamma(a)) * g;
}
