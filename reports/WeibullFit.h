// The two-parameter Weibull distribution function of waiting times,
//
//     F(d) = 1 - exp(-(beta * d)^alpha)        (alpha the shape, beta the scale per day),
//
// fitted by least squares to the empirical cumulative distribution of a term's waiting days:
// a Levenberg-Marquardt search (Marquardt 1963, J. SIAM 11:431-441) on the two parameters with
// central-difference derivatives, the normal matrix scaled to a unit diagonal and diagonalised
// by a one-sided Jacobi rotation, bounds 0.001 < alpha < 1000 and 1e-5 < beta < 10, and a grid
// of restarts when the first result fits poorly (R-squared below 0.95).
#pragma once

#include <vector>

namespace reports
{

// F(day) = 1 - exp(-(scale * day)^shape).
double WeibullCdf(double day, double shape, double scale);

// Eigenvalues and unit eigenvectors (columns of u) of a symmetric 2 x 2 matrix by one-sided
// Jacobi rotations; the larger value first.
void JacobiEigen2(const double matrix[2][2], double values[2], double u[2][2]);

class CWeibullFit
{
public:
    // Appends one point: a waiting day and its empirical cumulative fraction (0, 1]. Every
    // point given is held.
    void AddPoint(double day, double fraction);
    int PointCount() const { return static_cast<int>(m_days.size()); }

    // The whole fit: one run from the start values, then the grid of restarts when its
    // R-squared is below 0.95. Sets the best shape and scale.
    void Fit();
    double GetShape() const { return m_bestShape; }
    double GetScale() const { return m_bestScale; }
    // R-squared of the best shape and scale (0 when either is not positive).
    double BestRSquared() const;

    // The goodness of a shape and scale: the empirical value of each whole day 1..465 that has
    // a point (the fraction of the last point on that day) against the model (a point on day 0,
    // an event on the season start itself, enters the fit but not this measure),
    // 1 - SSE / SST with SST about the mean fraction (n + 1) / (2n), at least 0. It is 0 when
    // there are no points or the total sum of squares is 0.
    double RSquared(double shape, double scale) const;

    // One Levenberg-Marquardt run from the start values into the fitted values.
    void RunMarquardt();
    void SetStart(double shape, double scale)
    {
        m_startShape = shape;
        m_startScale = scale;
    }
    double FittedShape() const { return m_fittedShape; }
    double FittedScale() const { return m_fittedScale; }
    // The sum of squared residuals F(x) - y over the points.
    double SumOfSquares(double shape, double scale) const;

private:
    std::vector<double> m_days;
    std::vector<double> m_fractions;
    double m_startShape = 5.0;
    double m_startScale = 0.01;
    double m_fittedShape = 0.0;
    double m_fittedScale = 0.0;
    double m_bestShape = 0.0;
    double m_bestScale = 0.0;
};

} // namespace reports
