// Logistic regression by iteratively reweighted least squares, and the chi-square and normal
// tail probabilities that judge a fit.
//
// Each weighted least-squares step is solved with Gentleman's square-root-free Givens rotations
// (W. M. Gentleman, "Least squares computations by Givens transformations without square
// roots", J. Inst. Maths Applics 12, 1973) into a packed upper triangle. The fit starts from the
// empirical logit of every response and stops when the deviance changes by less than 0.01, after
// at most ten iterations.
#pragma once

// One logistic model: the caller fills the inputs and owns every array the record points to.
struct CLogisticRegression
{
    // Status codes of a fit.
    enum Status
    {
        kFitted = 0,
        kBadResponse = 1,   // a response outside 0..1
        kTooFewObs = 2,     // not more observations than parameters
        kSingular = 3,      // a predictor column is singular
        kNoTotalSS = 4,     // total weighted sum of squares below 1e-10
        kNoResidualMS = 5,  // residual mean square below 1e-10
        kPerfectFit = 6,    // ln(total SS) - ln(residual MS) above 20
        kNoConvergence = 7, // no convergence within the iteration limit
    };
    // Largest number of parameters (intercept included).
    static constexpr int kMaxParams = 31;

    int m_nObs = 0;
    int m_nParams = 0;                     // parameters including the intercept
    const double* m_pResponse = nullptr;   // m_nObs responses, 0.0 or 1.0
    const double* m_pPredictors = nullptr; // m_nObs rows of m_nParams - 1 values
    int m_nStatus = 0;                     // set to 0 by the caller; the fit leaves its code
    int m_nResidualDf = 0;
    double* m_pCoef = nullptr; // m_nParams coefficients, intercept first (caller's array)
    double m_dDeviance = 0.0;
    double m_dDevianceP = 0.0; // upper chi-square tail of the deviance on m_nResidualDf df

    // Fits the model. The results (df, coefficients, deviance and its p) are written only when
    // the fit ends with status 0. Nothing happens with fewer than 2 or more than kMaxParams
    // parameters.
    void Fit();
};

// P(X > x) for a chi-square variable X with n degrees of freedom (I. D. Hill and M. C. Pike,
// "Algorithm 299: Chi-squared integral", Comm. ACM 10, 1967; above 100 degrees of freedom the
// Wilson-Hilferty approximation).
double ChiSquareUpperTail(double x, int n);

// The upper (or lower) tail of the standard normal distribution (I. D. Hill, "Algorithm AS 66:
// The normal integral", Applied Statistics 22, 1973).
double NormalTail(double z, bool upper = true);
