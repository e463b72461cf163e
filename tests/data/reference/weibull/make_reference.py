# The independent least-squares fit of the term model F(d) = 1 - exp(-(b d)^a) to an empirical
# cumulative distribution of waiting days, for the term fit's tests.
#
# 25 waiting times are drawn from a Weibull distribution (shape 2.5, scale 1/90 per day, numpy's
# generator with seed 20261214) and counted as the workbench counts waiting days: the whole days
# elapsed since the season start (rounded down, so an event within the first day is day 0),
# sorted; the i-th of n gets the fraction i/n. The sum of squared residuals F(d_i) - i/n is
# minimised by two methods that share nothing with the workbench's Levenberg-Marquardt search:
# scipy's Nelder-Mead simplex on the sum of squares (no derivatives) from the start 5.0, 0.01,
# and scipy's bounded trust-region least squares ('trf', exact Jacobian) from 2.0, 0.015. Both
# must agree.
#
# A second set is the end term of the term tests (season start 1 September): the waiting days
# of its events, counted by hand from the calendar in the test, fitted the same two ways.
#
# Run with Debian's python3-numpy and python3-scipy:
#     /usr/bin/python3 make_reference.py > reference.csv
import numpy as np
from scipy.optimize import least_squares, minimize

rng = np.random.default_rng(20261214)
days = np.clip(np.floor(rng.weibull(2.5, 25) * 90.0).astype(int), 0, 365)
days.sort()


def fit(days):
    """The least-squares shape and scale of F(d) = 1 - exp(-(b d)^a) to the i-th of n sorted
    days at i/n, and the sum of squares, by the simplex; checked by the trust region."""
    days = np.sort(np.asarray(days))
    n = len(days)
    y = np.arange(1, n + 1) / n

    def residuals(p):
        a, b = p
        return 1 - np.exp(-(b * days) ** a) - y

    def jacobian(p):
        a, b = p
        u = b * days.astype(float)
        # d/da and d/db of 1 - exp(-u^a) with u = b d; a day of 0 contributes nothing.
        lu = np.log(np.where(u > 0, u, 1.0))
        e = np.exp(-(u ** a))
        da = e * (u ** a) * lu
        db = np.where(u > 0, e * a * (u ** a) / b, 0.0)
        return np.column_stack([da, db])

    def sse(p):
        if p[0] <= 0 or p[1] <= 0:
            return np.inf
        r = residuals(p)
        return float(r @ r)

    nm = minimize(sse, x0=[5.0, 0.01], method="Nelder-Mead",
                  options={"xatol": 1e-13, "fatol": 1e-16, "maxiter": 200000, "maxfev": 400000})
    trf = least_squares(residuals, x0=[2.0, 0.015], jac=jacobian, method="trf",
                        bounds=([1e-3, 1e-5], [1000, 10]), xtol=1e-15, ftol=1e-15, gtol=1e-15)
    assert abs(nm.x[0] / trf.x[0] - 1) < 1e-7 and abs(nm.x[1] / trf.x[1] - 1) < 1e-7
    return nm, trf


nm, trf = fit(days)
print("key,value")
print("days," + " ".join(str(d) for d in days))
print("shape,%.10f" % nm.x[0])
print("scale,%.12f" % nm.x[1])
print("sse,%.12e" % nm.fun)
print("shape_trf,%.10f" % trf.x[0])
print("scale_trf,%.12f" % trf.x[1])

# The end term: 15 Oct 1990, 2 Nov 1991, 2 Oct 1992 (a leap year), 20 Dec 1993, 1 Sep 1994 (the
# season start itself), 10 Jan 1996 (the season of 1995), 1 Dec 1996 (a leap year), 8 Oct 1997
# and 20 Oct 1999, from 1 September (day 244), each counted on the calendar of a common year.
term_days = [44, 62, 31, 110, 0, 131, 91, 37, 49]
nm, trf = fit(term_days)
print("term_days," + " ".join(str(d) for d in sorted(term_days)))
print("term_shape,%.10f" % nm.x[0])
print("term_scale,%.12f" % nm.x[1])
