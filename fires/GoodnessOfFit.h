// Goodness of fit of a fitted fire model: the observations sorted by predicted probability and
// cut into at most ten groups (Hosmer-Lemeshow style, every group with an expected event count
// of at least one and equal probabilities never split), the grouped chi-square, its p-value and
// the likelihood-ratio R-square.
#pragma once

#include <vector>

// One observation of a model while its groups are built.
struct CFitPrediction
{
    double p = 0.0;     // predicted probability
    double x = 0.0;     // value of the analysis variable
    bool event = false; // the observation's flag is 1.0
};

// Orders predictions by p ascending: -1, 0 or 1.
int ComparePredictions(const CFitPrediction* a, const CFitPrediction* b);

// One goodness-of-fit group; a group without members keeps every field 0.
struct GroupRecord
{
    int events = 0;
    double expected = 0.0;
    int nonEvents = 0;
    double expectedNon = 0.0;
    double pLow = 0.0;
    double pHigh = 0.0;
    double pMean = 0.0;
    double xMedian = 0.0; // lower middle value for an even count
    double xFirst = 0.0;
    double xLast = 0.0;

    int Members() const { return events + nonEvents; }
    // (nonEvents - expectedNon)^2 / expectedNon + (events - expected)^2 / expected; 0 when
    // either expectation is 0.
    double ChiSquare() const;
};

// The probability 1 / (1 + exp(-b0 - b1 x)).
double LogisticProbability(double b0, double b1, double x);

// Groups n observations (flags exactly 1.0 are events) of a model with intercept b0 and slope
// b1.
std::vector<GroupRecord> BuildFitGroups(double b0, double b1, const double* flags,
                                        const double* values, int n);

// The statistics of a model over its groups.
struct FitStatistics
{
    double rSquare = 0.0;        // R(L)-Sq
    double chiSquare = 0.0;      // sum of the groups' chi-squares
    double pValue = 0.0;         // Q((G - 2) / 2, chi-square / 2), 0 with at most 2 groups
    double lowP = 0.0;           // min(1, every pLow)
    double highP = 0.0;          // max(0, every pHigh)
    bool rSquareDefined = false; // the R(L)-Sq denominator is not 0
};
FitStatistics ComputeFitStatistics(const std::vector<GroupRecord>& groups);

// The likelihood-ratio R-square of a model from its groups; `defined` is false when the
// denominator is 0 (the value is then 0). A model whose every observation is an event, or none,
// has no null deviance and gives an undefined R-square.
double LikelihoodRatioRSquare(const std::vector<GroupRecord>& groups, bool& defined);

// The regularised upper incomplete gamma function Q(a, x) = 1 - P(a, x) by its series and
// continued fraction (Press et al., Numerical Recipes in C, 1st ed., 6.2), at most 200 steps to
// a relative accuracy of 3e-7. Q(df / 2, chi2 / 2) is the upper tail of a chi-square with df
// degrees of freedom. When neither expansion converges the last estimate is returned.
double IncompleteGammaQ(double a, double x);

// ln Gamma(a) by Lanczos' six-term approximation (Numerical Recipes, 6.1).
double LogGamma(double a);
