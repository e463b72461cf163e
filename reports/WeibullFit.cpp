/*
 * Searches for the shape and scale whose distribution curve lies closest to the points collected
 * by AddPoint, which must all be in before Fit runs. Fit calls RunMarquardt, which leaves its
 * result in the fitted members, and copies that to the best members when RSquared rates it higher.
 * The two steps use different measures: a run minimises SumOfSquares over the given fractions,
 * while RSquared compares runs by a table it builds from the order of the points. The points
 * therefore have to arrive in ascending order of day.
 */
#include "reports/WeibullFit.h"

#include <algorithm>
#include <cmath>

namespace reports
{

namespace
{

// A run ends once shape, scale and sum of squares each change by no more than this fraction in an
// accepted step.
constexpr double kTolerance = 1e-5;
constexpr double kLambdaLimit = 1e11;
constexpr int kMaxIterations = 100;
constexpr int kTableDays = 466; // empirical table of R-squared: days 0..465

// The bounds are exclusive, and a NaN fails the comparisons too. A trial outside them is not
// clamped but counts as a failed step, so lambda grows and the next trial lies closer.
bool Admissible(double shape, double scale)
{
    return shape > 0.001 && shape < 1000.0 && scale > 1e-5 && scale < 10.0;
}

// One percent of the parameter, so a scale of 0.01 is probed at 0.0099 and 0.0101. The fixed value
// for zero keeps the difference quotient from dividing by zero.
double Step(double p)
{
    return p == 0.0 ? 0.01 : 0.01 * p;
}

} // namespace

// At scale * day = 1 the result is 1 - 1/e, about 0.632, whatever the shape: a scale of 0.01 puts
// that point at day 100.
double WeibullCdf(double day, double shape, double scale)
{
    return 1.0 - std::exp(-std::pow(scale * day, shape));
}

// Rotates the two columns until they are orthogonal; their lengths are then the eigenvalues and
// their directions the eigenvectors. Lengths carry no sign, so the matrix must have no negative
// eigenvalue, which holds for a scaled normal matrix. {{1, 0.5}, {0.5, 1}} takes one rotation and
// gives 1.5 and 0.5.
void JacobiEigen2(const double matrix[2][2], double values[2], double u[2][2])
{
    // Columns c0 and c1.
    double c[2][2] = {{matrix[0][0], matrix[1][0]}, {matrix[0][1], matrix[1][1]}};
    for (int sweep = 0; sweep < 10; ++sweep)
    {
        const double alpha = c[0][0] * c[0][0] + c[0][1] * c[0][1];
        const double beta = c[1][0] * c[1][0] + c[1][1] * c[1][1];
        const double gamma = c[0][0] * c[1][0] + c[0][1] * c[1][1];
        const double norm = std::sqrt(alpha * beta);
        const double offDiagonal = norm == 0.0 ? 0.0 : std::fabs(gamma) / norm;
        // Orthogonal columns in the wrong order still get a rotation, which swaps them so that the
        // longer comes first. A NaN ends the loop.
        if (!(offDiagonal > 1e-8 || alpha < beta))
            break;
        const double a = 2.0 * gamma;
        const double b = alpha - beta;
        double cc = 0.0;
        double s = 0.0;
        // cc and s are the cosine and sine of twice the rotation angle, signs aside. Dividing the
        // smaller magnitude by the larger keeps t at 1 or below.
        if (std::fabs(b) >= std::fabs(a))
        {
            const double t = std::fabs(a / b);
            cc = 1.0 / std::sqrt(1.0 + t * t);
            s = cc * t;
        }
        else
        {
            const double t = std::fabs(b / a);
            s = 1.0 / std::sqrt(1.0 + t * t);
            cc = s * t;
        }
        // Half-angle formulas; cc is not negative, so cosine is at least 0.707 and can be divided
        // by.
        double cosine = std::sqrt((1.0 + cc) / 2.0);
        double sine = s / (2.0 * cosine);
        if (b < 0.0)
            std::swap(cosine, sine);
        if (a < 0.0)
            sine = -sine;
        for (int i = 0; i < 2; ++i)
        {
            const double c0 = c[0][i];
            const double c1 = c[1][i];
            c[0][i] = cosine * c0 + sine * c1;
            c[1][i] = cosine * c1 - sine * c0;
        }
    }
    for (int k = 0; k < 2; ++k)
    {
        values[k] = std::hypot(c[k][0], c[k][1]);
        for (int i = 0; i < 2; ++i)
            u[i][k] = values[k] != 0.0 ? c[k][i] / values[k] : c[k][i];
    }
}

// The position of a point also serves as its rank: RSquared uses (index + 1) / n and does not read
// the fraction stored here.
void CWeibullFit::AddPoint(double day, double fraction)
{
    m_days.push_back(day);
    m_fractions.push_back(fraction);
}

double CWeibullFit::SumOfSquares(double shape, double scale) const
{
    double sum = 0.0;
    for (std::size_t i = 0; i < m_days.size(); ++i)
    {
        const double r = WeibullCdf(m_days[i], shape, scale) - m_fractions[i];
        sum += r * r;
    }
    return sum;
}

// Small lambda makes nearly a Gauss-Newton step, large lambda a short step downhill. Only steps
// that lower the sum are taken, so the result is never worse than the start values.
void CWeibullFit::RunMarquardt()
{
    double p[2] = {m_startShape, m_startScale};
    double lambda = 0.01;
    double sum = SumOfSquares(p[0], p[1]);
    double previous[2] = {p[0], p[1]};
    double previousSum = sum;
    int iterations = 0;

    for (;;)
    {
        // Normal equations at p.
        double g[2] = {0.0, 0.0};
        double A[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
        const double h[2] = {Step(p[0]), Step(p[1])};
        for (std::size_t i = 0; i < m_days.size(); ++i)
        {
            const double x = m_days[i];
            const double J[2] = {
                (WeibullCdf(x, p[0] + h[0], p[1]) - WeibullCdf(x, p[0] - h[0], p[1])) * 0.5 / h[0],
                (WeibullCdf(x, p[0], p[1] + h[1]) - WeibullCdf(x, p[0], p[1] - h[1])) * 0.5 / h[1]};
            const double r = WeibullCdf(x, p[0], p[1]) - m_fractions[i];
            for (int a = 0; a < 2; ++a)
            {
                g[a] += J[a] * r;
                for (int b = 0; b < 2; ++b)
                    A[a][b] += J[a] * J[b];
            }
        }
        const double d[2] = {std::sqrt(A[0][0]), std::sqrt(A[1][1])};
        ++iterations;
        // A zero diagonal means that no point reacts to that parameter, and the scaling below
        // would divide by zero. Without points the run ends here and returns its start values.
        if (d[0] == 0.0 || d[1] == 0.0 || lambda > kLambdaLimit)
            break;

        double C[2][2];
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                C[a][b] = A[a][b] / (d[a] * d[b]);
        double s[2];
        double U[2][2];
        JacobiEigen2(C, s, U);

        bool accepted = false;
        do
        {
            // (A + lambda diag(A)) delta = -g through the scaled eigen decomposition.
            double M[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
            for (int k = 0; k < 2; ++k)
            {
                // With lambda above zero each eigenvector counts; at zero, one with a tiny
                // eigenvalue would blow up the step and is left out.
                if (!(lambda > 0.0 || s[k] > 1e-6))
                    continue;
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b)
                        M[a][b] += U[a][k] * U[b][k] / (d[a] * d[b] * (s[k] + lambda));
            }
            const double trial[2] = {p[0] - (M[0][0] * g[0] + M[0][1] * g[1]),
                                     p[1] - (M[1][0] * g[0] + M[1][1] * g[1])};
            if (Admissible(trial[0], trial[1]))
            {
                const double trialSum = SumOfSquares(trial[0], trial[1]);
                if (trialSum < sum)
                {
                    previous[0] = p[0];
                    previous[1] = p[1];
                    previousSum = sum;
                    p[0] = trial[0];
                    p[1] = trial[1];
                    sum = trialSum;
                    lambda /= 100.0;
                    accepted = true;
                }
            }
            // Also runs after an accepted step, whose division by 100 thus nets a tenth: from
            // 0.01, success leads to 0.001 and failure to 0.1.
            lambda *= 10.0;
        } while (!accepted && lambda <= kLambdaLimit);

        if (iterations >= kMaxIterations || !accepted)
            break;
        bool changed = (p[0] != 0.0 && std::fabs(1.0 - previous[0] / p[0]) > kTolerance) ||
                       (p[1] != 0.0 && std::fabs(1.0 - previous[1] / p[1]) > kTolerance) ||
                       (sum != 0.0 && std::fabs(1.0 - previousSum / sum) > kTolerance);
        // A sum that is practically zero leaves nothing to improve, and ratios of such sums say
        // nothing about progress.
        if (std::fabs(previousSum) < 1e-16 || sum == 0.0)
            changed = false;
        if (!changed)
            break;
    }
    m_fittedShape = p[0];
    m_fittedScale = p[1];
}

void CWeibullFit::Fit()
{
    RunMarquardt();
    m_bestShape = m_fittedShape;
    m_bestScale = m_fittedScale;
    double best = RSquared(m_bestShape, m_bestScale);
    if (best >= 0.95)
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Nine starts: shapes 2, 6 and 10, each with scales 0.005, 0.01 and 0.015. They
            // overwrite the start values, which stay at 10 and 0.015 after the loop.
            SetStart(2.0 + 4.0 * i, 0.005 + 0.005 * j);
            RunMarquardt();
            const double r = RSquared(m_fittedShape, m_fittedScale);
            if (r > best)
            {
                best = r;
                m_bestShape = m_fittedShape;
                m_bestScale = m_fittedScale;
            }
        }
}

double CWeibullFit::BestRSquared() const
{
    if (m_bestShape > 0.0 && m_bestScale > 0.0)
        return RSquared(m_bestShape, m_bestScale);
    return 0.0;
}

double CWeibullFit::RSquared(double shape, double scale) const
{
    const std::size_t n = m_days.size();
    if (n == 0)
        return 0.0;
    // The mean of the ranks 1/n to n/n, taken over all points even where several share a day; four
    // points give 0.625.
    const double mean = (static_cast<double>(n) + 1.0) / (2.0 * static_cast<double>(n));
    std::vector<double> table(kTableDays, 0.0);
    for (std::size_t k = 0; k < n; ++k)
    {
        // Later points overwrite earlier ones of the same day: days 10, 20, 20, 30 leave 0.25,
        // 0.75 and 1. The range check comes before the cast to an index, so days outside the table
        // are skipped.
        const double day = std::trunc(m_days[k]);
        if (day >= 0.0 && day < kTableDays)
            table[static_cast<std::size_t>(day)] =
                static_cast<double>(k + 1) / static_cast<double>(n);
    }
    double sse = 0.0;
    double sst = 0.0;
    for (int i = 1; i < kTableDays; ++i)
    {
        const double e = table[static_cast<std::size_t>(i)];
        if (e <= 0.0)
            continue;
        const double r = e - WeibullCdf(i, shape, scale);
        sse += r * r;
        sst += (e - mean) * (e - mean);
    }
    // A single point has the fraction 1, equal to the mean, so it ends here with 0 and Fit goes on
    // to the restarts.
    if (sst <= 0.0)
        return 0.0;
    return std::max(0.0, 1.0 - sse / sst);
}

} // namespace reports
