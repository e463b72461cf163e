/*
 * Fits a logistic regression by iteratively reweighted least squares. Fit builds an IrlsFit, whose
 * Run repeats three steps: Accumulate rotates each weighted observation into a packed triangle,
 * BackSubstitute solves it for the coefficients, and DeviancePass measures the fit. The order
 * matters, since the steps hand their results on through m_t and m_b. The model receives
 * coefficients, degrees of freedom and deviance only after the final checks pass; a failure inside
 * Run writes a status instead. ChiSquareUpperTail, helped by NormalTail, turns the deviance into a
 * probability.
 */
#include "fires/LogisticRegression.h"

#include <array>
#include <cmath>

namespace
{

constexpr int kIterationLimit = 10;
constexpr double kTolerance = 0.01;
// 1-based packed triangle of 31 parameters and the working response, plus the residual sum of
// squares.
constexpr int kTriangleSize = 529;

// ln(q), or -70 for a quotient below 1e-30 (a zero count contributes nothing).
double LogOr70(double q)
{
    // Keeps a zero count at 0 in DeviancePass: 0 * -70 is 0, where 0 * -infinity would be NaN.
    return q < 1e-30 ? -70.0 : std::log(q);
}

// The working state of one fit.
class IrlsFit
{
public:
    explicit IrlsFit(CLogisticRegression& model)
        : m_model(model), m_k(model.m_nParams), m_r(model.m_nParams + 1)
    {
    }

    void Run();

private:
    // Position of d(c) in the packed triangle (1-based).
    int Diag(int c) const { return (2 * m_r + 2 - c) * (c - 1) / 2 + 1; }
    double& D(int c) { return m_t[Diag(c)]; }
    // Row c holds d(c), then its entries up to column m_r. With two parameters m_r is 3: positions
    // 1 to 3 are row 1, 4 and 5 are row 2, and 6 is the residual sum of squares.
    double& Rcj(int c, int j) { return m_t[Diag(c) + j - c]; }
    double& Rss() { return m_t[(m_r + 2) * (m_r - 1) / 2 + 1]; }

    // Linear predictor and probability of an observation: the empirical logit in the first
    // iteration, the current coefficients later.
    void Predict(const double* x, double y, double& eta, double& p) const;
    bool Accumulate();
    void Include(double* x, double w);
    void BackSubstitute();
    double DeviancePass() const;

    CLogisticRegression& m_model;
    const int m_k; // parameters
    const int m_r; // column of the working response
    int m_iteration = 0;
    int m_rows = 0;
    std::array<double, kTriangleSize> m_t{};
    std::array<double, CLogisticRegression::kMaxParams + 1> m_b{}; // 1-based
};

void IrlsFit::Predict(const double* x, double y, double& eta, double& p) const
{
    if (m_iteration == 1)
    {
        // A response of 1 gives e = 0.75 and eta = ln 3 = 1.099; a response of 0 gives 0.25 and
        // -1.099, so both logits are finite.
        const double e = (y + 0.5) / 2.0; // (y + 0.5) / (m + 1) with one trial
        const double q = e / (1.0 - e);
        eta = q < 1e-30 ? -70.0 : std::log(q);
        p = e;
        return;
    }
    eta = 0.0;
    for (int c = 1; c <= m_k; ++c)
        eta += x[c] * m_b[c];
    // Keeps p off 0 and 1, so the weight p (1 - p) that Accumulate divides by stays above zero.
    if (eta > 70.0)
        p = 0.999999;
    else if (eta < -70.0)
        p = 1e-10;
    else
    {
        p = 1.0 / (1.0 + std::exp(-eta));
        if (p < 1e-10)
            p = 1e-10;
        if (p > 0.999999)
            p = 0.999999;
    }
}

// Folds one weighted row into the triangle by square-root-free Givens rotations, overwriting x.
// The first row enters an empty triangle unchanged: with x[1] = 1 and dc = 0, cbar is 0, sbar is
// 1, and the weight left is 0, which ends the loop.
void IrlsFit::Include(double* x, double w)
{
    for (int c = 1; c <= m_k && w > 0.0; ++c)
    {
        const double xc = x[c];
        if (std::fabs(xc) <= 1e-20)
            continue;
        const double dc = D(c);
        const double dNew = dc + w * xc * xc;
        if (std::fabs(dNew) <= 1e-20)
            continue;
        const double cbar = dc / dNew;
        const double sbar = w * xc / dNew;
        D(c) = dNew;
        for (int j = c + 1; j <= m_r; ++j)
        {
            const double xj = x[j];
            double& r = Rcj(c, j);
            // Uses r from before its update, and the next line uses the saved xj, so neither sees
            // the other's new value.
            x[j] = xj - xc * r;
            r = cbar * r + sbar * xj;
        }
        w *= cbar;
    }
    // What the columns could not explain remains in x[m_r], with the weight that is left.
    Rss() += w * x[m_r] * x[m_r];
}

bool IrlsFit::Accumulate()
{
    m_t.fill(0.0);
    m_rows = 0;
    const int p = m_k - 1;
    std::array<double, CLogisticRegression::kMaxParams + 2> row{};
    for (int i = 0; i < m_model.m_nObs; ++i)
    {
        const double y = m_model.m_pResponse[i];
        // The same responses are read in every iteration, so checking them in the first is enough.
        if (m_iteration == 1 && (y > 1.0 || y < 0.0))
        {
            m_model.m_nStatus = CLogisticRegression::kBadResponse;
            return false;
        }
        row[1] = 1.0;
        for (int c = 0; c < p; ++c)
            row[c + 2] = m_model.m_pPredictors[static_cast<long>(i) * p + c];
        double eta = 0.0;
        double prob = 0.0;
        Predict(row.data(), y, eta, prob);
        const double mu = prob;
        const double w = (1.0 - prob) * mu;
        // For y = 1 in the first iteration this is 0.25 / 0.1875 + 1.099 = 2.432.
        row[m_r] = (y - mu) / w + eta;
        Include(row.data(), w);
        ++m_rows;
    }
    // Run divides by m_rows - m_k, so there must be at least one more row than parameters.
    if (m_rows <= m_k)
    {
        m_model.m_nStatus = CLogisticRegression::kTooFewObs;
        return false;
    }
    // A diagonal near zero means the column is almost a combination of the earlier ones. Column 1,
    // the constant intercept, is not tested.
    for (int c = 2; c <= m_k; ++c)
        if (std::fabs(D(c)) < 1e-8)
        {
            m_model.m_nStatus = CLogisticRegression::kSingular;
            return false;
        }
    return true;
}

void IrlsFit::BackSubstitute()
{
    // The triangle has an implied unit diagonal, so nothing is divided. Working back from the last
    // parameter, each m_b[j] is known before it is used.
    m_b[m_k] = Rcj(m_k, m_r);
    for (int c = m_k - 1; c >= 1; --c)
    {
        double v = Rcj(c, m_r);
        for (int j = c + 1; j <= m_k; ++j)
            v -= Rcj(c, j) * m_b[j];
        m_b[c] = v;
    }
}

double IrlsFit::DeviancePass() const
{
    const int p = m_k - 1;
    std::array<double, CLogisticRegression::kMaxParams + 2> row{};
    double sum = 0.0;
    for (int i = 0; i < m_model.m_nObs; ++i)
    {
        const double y = m_model.m_pResponse[i];
        row[1] = 1.0;
        for (int c = 0; c < p; ++c)
            row[c + 2] = m_model.m_pPredictors[static_cast<long>(i) * p + c];
        double eta = 0.0;
        double mu = 0.0;
        Predict(row.data(), y, eta, mu);
        // In iteration 1 Predict still returns the empirical probability, so a response of 1 adds
        // 2 ln(1 / 0.75), about 0.575, once doubled.
        sum += y * LogOr70(y / mu) + (1.0 - y) * LogOr70((1.0 - y) / (1.0 - mu));
    }
    return 2.0 * sum;
}

void IrlsFit::Run()
{
    double deviance = 0.0;
    double previous = 0.0;
    m_iteration = 0;
    do
    {
        ++m_iteration;
        if (!Accumulate())
            return;
        BackSubstitute();
        previous = deviance;
        deviance = DeviancePass();
    } while (std::fabs(previous - deviance) >= kTolerance && m_iteration < kIterationLimit);
    // Repeating the test tells the two ways out of the loop apart: a tenth iteration that settles
    // is still accepted.
    if (std::fabs(previous - deviance) >= kTolerance)
    {
        m_model.m_nStatus = CLogisticRegression::kNoConvergence;
        return;
    }

    const int df = m_rows - m_k;
    const double rss = Rss();
    const double meanSquare = rss / df;
    // The total is the residual plus d(c) t^2 for each parameter, the part that parameter took up.
    double total = rss;
    for (int c = 1; c <= m_k; ++c)
    {
        const double t = Rcj(c, m_r);
        total += D(c) * t * t;
    }
    // This check and the next keep both values above zero before their logarithms are taken.
    if (total < 1e-10)
    {
        m_model.m_nStatus = CLogisticRegression::kNoTotalSS;
        return;
    }
    if (meanSquare < 1e-10)
    {
        m_model.m_nStatus = CLogisticRegression::kNoResidualMS;
        return;
    }
    // A difference of 20 in logarithms is a ratio of e^20, about 4.9e8.
    if (std::log(total) - std::log(meanSquare) > 20.0)
    {
        m_model.m_nStatus = CLogisticRegression::kPerfectFit;
        return;
    }

    for (int c = 1; c <= m_k; ++c)
        m_model.m_pCoef[c - 1] = m_b[c];
    m_model.m_nResidualDf = df;
    m_model.m_dDeviance = deviance;
    m_model.m_dDevianceP = ChiSquareUpperTail(deviance, df);
}

} // namespace

void CLogisticRegression::Fit()
{
    // A size outside this range returns with nothing written; the fixed arrays of IrlsFit depend
    // on the upper limit.
    if (m_nParams < 2 || m_nParams > kMaxParams)
        return;
    IrlsFit fit(*this);
    fit.Run();
}

double NormalTail(double z, bool upper)
{
    constexpr double kCon = 1.28;
    constexpr double kLowerCut = 5.0;
    constexpr double kUpperCut = 13.05;
    // The approximations below are for z >= 0, so a negative z asks for the opposite tail of -z.
    if (z < 0.0)
    {
        upper = !upper;
        z = -z;
    }
    double tail = 0.0;
    // Past these cuts tail stays 0 and the result is exactly 0 or 1.
    if (z <= kLowerCut || (upper && z <= kUpperCut))
    {
        const double y = 0.5 * z * z;
        if (z <= kCon)
            tail = 0.5 - z * (0.398942280444 -
                              0.39990348504 * y /
                                  (y + 5.75885480458 -
                                   29.8213557808 /
                                       (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
        else
            tail = 0.398942280385 * std::exp(-y) /
                   (z - 3.8052e-8 +
                    1.00000615302 /
                        (z + 3.98064794e-4 +
                         1.98615381364 /
                             (z - 0.151679116635 +
                              5.29330324926 /
                                  (z + 4.8385912808 -
                                   15.1508972451 / (z + 0.742380924027 +
                                                    30.789933034 / (z + 3.99019417011))))));
    }
    return upper ? tail : 1.0 - tail;
}

double ChiSquareUpperTail(double x, int n)
{
    if (x <= 0.0)
        return 1.0;
    if (n > 100)
    {
        if (x < 1e-6)
            return 1.0;
        // Above 100 degrees of freedom a cube-root normal approximation is used: x = n = 200 gives
        // z = 0.033 and a tail near 0.487.
        const double z =
            (std::exp(std::log(x / n) * 0.3333333333) - 1.0 + 2.0 / (9.0 * n)) * std::sqrt(4.5 * n);
        return NormalTail(z, true);
    }
    const double a = 0.5 * x;
    const bool even = n - 2 * (n / 2) < 0.1;
    double y = std::exp(-a);
    if (x > 175.0 || (!even && n <= 2))
        y = 0.0;
    // Starts from the tail for 2 degrees of freedom when n is even, or 1 when odd; the loops below
    // add one term for each further 2.
    double s = even ? y : 2.0 * NormalTail(std::sqrt(x), true);
    if (n <= 2)
        return s;
    const double x1 = 0.5 * (n - 1);
    double z = even ? 1.0 : 0.5;
    // y was set to 0 for such x, so the terms are built as logarithms, and exponents of 87.5 or
    // more in size are left out.
    if (x > 175.0)
    {
        double e = even ? 0.0 : 0.5723649429;
        const double c = std::log(a);
        while (z <= x1 + 0.1)
        {
            e += std::log(z);
            const double term = c * z - a - e;
            if (std::fabs(term) < 87.5)
                s += std::exp(term);
            z += 1.0;
        }
        return s;
    }
    double e = even ? 1.0 : 0.5641895835 / std::sqrt(a);
    double c = 0.0;
    do
    {
        // For x = 4 and n = 4, a is 2 and one pass gives c = 2, so the result is 2 * 0.1353 +
        // 0.1353 = 0.406.
        e = e * a / z;
        z += 1.0;
        c += e;
    } while (z <= x1 + 0.1);
    return c * y + s;
}
