// The logistic regression against independent fits (tests/data/reference/logistic/), the chi-
// square and normal tails and the incomplete gamma function against published tables, the fit's
// status codes and the axis step.
#include "fires/AxisStep.h"
#include "fires/GoodnessOfFit.h"
#include "fires/LogisticRegression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The macro has to expand to a string from the build; wrapping it in std::string first lets +
// append the rest of the path.
std::string ReferencePath(const std::string& name)
{
    return std::string(CORVATH_TEST_DATA_DIR) + "/reference/logistic/" + name;
}

// Each row is a map from column name to cell text, so column order in the file does not matter.
// Quoted commas are not understood. A file that cannot be opened gives no rows rather than an
// error, so a caller has to check the count itself.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& text)
    {
        std::vector<std::string> cells;
        std::stringstream ss(text);
        std::string cell;
        while (std::getline(ss, cell, ','))
        {
            // With CRLF line ends the last cell keeps a '\r'; left in the header it would become
            // part of the column name, and a lookup by the plain name would throw.
            if (!cell.empty() && cell.back() == '\r')
                cell.pop_back();
            cells.push_back(cell);
        }
        return cells;
    };
    if (std::getline(in, line))
        header = split(line);
    while (std::getline(in, line))
    {
        const auto cells = split(line);
        std::map<std::string, std::string> row;
        // A short row leaves its last columns out of the map, so at() throws for them; cells
        // beyond the header are dropped.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

struct DataSet
{
    std::vector<double> x;
    std::vector<double> y;
};

// Position i of both lists is one observation: 23 pairs, 7 of them with response 1. Two parameters
// leave the 21 degrees of freedom of the published fit.
DataSet Challenger()
{
    return {{66, 70, 69, 68, 67, 72, 73, 70, 57, 63, 70, 78,
             67, 53, 67, 75, 70, 81, 76, 79, 75, 76, 58},
            {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1}};
}

DataSet FireDays()
{
    DataSet d;
    for (const auto& row : ReadCsv(ReferencePath("fire_days.csv")))
    {
        d.x.push_back(std::stod(row.at("value")));
        d.y.push_back(std::stod(row.at("fire")));
    }
    return d;
}

// The predictor array holds x alone; coef[0] receives the intercept and coef[1] the slope. The
// returned object still points into d, which several callers pass as a temporary, so after the
// call read its scalar results and coef, not the data through its pointers.
CLogisticRegression Fit(const DataSet& d, double* coef)
{
    CLogisticRegression m;
    m.m_nObs = static_cast<int>(d.y.size());
    m.m_nParams = 2;
    m.m_pResponse = d.y.data();
    m.m_pPredictors = d.x.data();
    m.m_pCoef = coef;
    m.Fit();
    return m;
}

} // namespace

TEST(LogisticRegression, AgreesWithIndependentFits)
{
    const auto reference = ReadCsv(ReferencePath("reference.csv"));
    // Without this check a missing reference file would give an empty loop and a passing test.
    ASSERT_EQ(reference.size(), 2u);
    for (const auto& ref : reference)
    {
        SCOPED_TRACE(ref.at("dataset"));
        const DataSet d = ref.at("dataset") == "challenger" ? Challenger() : FireDays();
        // Compares the data with the reference before fitting, so a wrong or truncated data set is
        // reported as such and not as a numerical difference.
        ASSERT_EQ(static_cast<int>(d.y.size()), std::stoi(ref.at("n")));
        double coef[2] = {0, 0};
        const CLogisticRegression m = Fit(d, coef);
        ASSERT_EQ(m.m_nStatus, 0);
        EXPECT_EQ(m.m_nResidualDf, std::stoi(ref.at("df")));
        // The same start and stopping rule, solved independently: agreement to 1e-6.
        EXPECT_NEAR(coef[0], std::stod(ref.at("irls_b0")), 1e-6);
        EXPECT_NEAR(coef[1], std::stod(ref.at("irls_b1")), 1e-6);
        EXPECT_NEAR(m.m_dDeviance, std::stod(ref.at("irls_deviance")), 1e-6);
        // The fully converged maximum-likelihood fit: the 0.01 deviance rule stops close to it.
        EXPECT_NEAR(coef[0], std::stod(ref.at("mle_b0")), 0.02);
        EXPECT_NEAR(coef[1], std::stod(ref.at("mle_b1")), 3e-4);
        EXPECT_NEAR(m.m_dDeviance, std::stod(ref.at("mle_deviance")), 1e-4);
        // Up to 100 df the tail is exact; above, the Wilson-Hilferty approximation.
        const double p = std::stod(ref.at("deviance_p"));
        EXPECT_NEAR(m.m_dDevianceP, p, m.m_nResidualDf <= 100 ? 1e-6 : 1e-3);
    }
}

TEST(LogisticRegression, ChallengerPublishedFit)
{
    // Dalal, Fowlkes and Hoadley (1989): 15.0429 - 0.2322 temp, deviance 20.315 on 21 df.
    double coef[2] = {0, 0};
    const CLogisticRegression m = Fit(Challenger(), coef);
    ASSERT_EQ(m.m_nStatus, 0);
    EXPECT_NEAR(coef[0], 15.0429, 0.02);
    // The slope needs the tighter bound because it is multiplied by x: at x = 70 an error of 3e-4
    // moves the linear predictor by 0.021, about what 0.02 on the intercept does.
    EXPECT_NEAR(coef[1], -0.2322, 3e-4);
    EXPECT_NEAR(m.m_dDeviance, 20.315, 1e-3);
}

TEST(LogisticRegression, StatusCodesLeaveResultsAlone)
{
    struct Case
    {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
        int status;
    };
    const std::vector<Case> cases = {
        {"response above one", {1, 2, 3, 4}, {0, 2, 1, 0}, CLogisticRegression::kBadResponse},
        {"negative response", {1, 2, 3, 4}, {0, -1, 1, 0}, CLogisticRegression::kBadResponse},
        {"two observations", {1, 2}, {0, 1}, CLogisticRegression::kTooFewObs},
        {"all predictors equal", {5, 5, 5, 5, 5}, {0, 1, 0, 1, 1}, CLogisticRegression::kSingular},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The -99 marks show whether a rejected fit wrote to the caller's array; starting from 0
        // could hide a write of zeros.
        double coef[2] = {-99, -99};
        CLogisticRegression m = Fit({c.x, c.y}, coef);
        EXPECT_EQ(m.m_nStatus, c.status);
        EXPECT_EQ(coef[0], -99);
        EXPECT_EQ(m.m_dDeviance, 0.0);
    }
}

TEST(ChiSquareTail, PublishedPercentagePoints)
{
    // Abramowitz and Stegun table 26.8: chi-square values with the given upper tail.
    struct Point
    {
        int df;
        double x;
        double q;
    };
    const Point points[] = {
        {1, 3.84146, 0.05},  {2, 5.99146, 0.05},  {3, 7.81473, 0.05},   {4, 7.77944, 0.10},
        {5, 11.0705, 0.05},  {8, 15.5073, 0.05},  {8, 20.0902, 0.01},   {10, 2.55821, 0.99},
        {21, 32.6706, 0.05}, {30, 50.8922, 0.01}, {100, 124.342, 0.05},
    };
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.df);
        // The bound is 2e-6 up to q = 0.05 and grows in proportion above it: for q = 0.99 it is
        // 19.8 times as wide, about 4e-5.
        EXPECT_NEAR(ChiSquareUpperTail(p.x, p.df), p.q, 2e-6 * std::max(1.0, p.q / 0.05));
        // The chi-square tail is Q(df/2, x/2), so both functions must meet the same table. For df
        // = 2 and x = 5.99146 this is Q(1, 2.99573) = exp(-2.99573) = 0.05.
        EXPECT_NEAR(IncompleteGammaQ(p.df / 2.0, p.x / 2.0), p.q, 2e-6 * std::max(1.0, p.q / 0.05));
    }
    // At zero the whole distribution lies above, so the result must be exactly 1, with no
    // tolerance.
    EXPECT_EQ(ChiSquareUpperTail(0.0, 5), 1.0);
    EXPECT_EQ(IncompleteGammaQ(2.0, 0.0), 1.0);
    // Above 100 df, the Wilson-Hilferty approximation: the 5 % point of 200 df is 233.994.
    EXPECT_NEAR(ChiSquareUpperTail(233.994, 200), 0.05, 5e-4);
}

TEST(NormalTail, PublishedValues)
{
    // Abramowitz and Stegun table 26.1 (upper tails 1 - P(x)); the algorithm is good to about
    // 1e-8.
    EXPECT_NEAR(NormalTail(1.0), 0.158655253931, 1e-8);
    EXPECT_NEAR(NormalTail(1.96), 0.024997895148, 1e-8);
    EXPECT_NEAR(NormalTail(3.0), 0.001349898032, 1e-8);
    EXPECT_NEAR(NormalTail(-1.0), 1.0 - 0.158655253931, 1e-8);
    // Passing false asks for the lower tail, which by symmetry equals the upper tail at -1.0 in
    // the check before.
    EXPECT_NEAR(NormalTail(1.0, false), 1.0 - 0.158655253931, 1e-8);
    // Exact comparisons, because far out the function returns the limit itself. The true lower
    // tail at 5.1 is about 1 - 1.7e-7, which a double can tell from 1.
    EXPECT_EQ(NormalTail(13.1), 0.0);
    EXPECT_EQ(NormalTail(5.1, false), 1.0);
}

TEST(IncompleteGamma, AgreesWithClosedForms)
{
    // Q(1, x) = exp(-x); Q(1/2, x) = erfc(sqrt(x)); Q(3/2, x) = erfc(sqrt x) + 2 sqrt(x/pi) e^-x.
    for (double x : {0.1, 0.7, 1.5, 4.0, 12.0})
    {
        SCOPED_TRACE(x);
        // The bound is relative because the tail gets small: exp(-12) is about 6.1e-6, and a fixed
        // 1e-6 would accept an error of 16 %. The added 1e-12 leaves room for rounding.
        EXPECT_NEAR(IncompleteGammaQ(1.0, x), std::exp(-x), 1e-6 * std::exp(-x) + 1e-12);
        EXPECT_NEAR(IncompleteGammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-6);
        EXPECT_NEAR(IncompleteGammaQ(1.5, x),
                    std::erfc(std::sqrt(x)) + 2.0 * std::sqrt(x / M_PI) * std::exp(-x), 1e-6);
    }
    // Gamma(5) = 4! = 24, and below Gamma(1/2) = sqrt(pi).
    EXPECT_NEAR(LogGamma(5.0), std::log(24.0), 1e-8);
    EXPECT_NEAR(LogGamma(0.5), 0.5 * std::log(M_PI), 1e-8);
}

TEST(AxisStep, Rows)
{
    struct Case
    {
        double range;
        double step;
    };
    // The rows sit near changes of step: 9.5 still gives 1 but 10 gives 2. In the last three the
    // step is the leading digit of the range times a tenth of its power of ten: 99999 gives 9 *
    // 1000 and 250000 gives 2 * 10000.
    const Case cases[] = {{0.1, 0.01},  {0.15, 0.05},  {1.0, 0.1},    {9.5, 1},
                          {10, 2},      {49.9, 5},     {99, 10},      {999, 100},
                          {9999, 1000}, {12345, 1000}, {99999, 9000}, {250000, 20000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        EXPECT_DOUBLE_EQ(ChooseAxisStep(c.range), c.step);
    }
}
