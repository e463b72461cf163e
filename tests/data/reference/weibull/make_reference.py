# The independent least-squares fit of the term model F(d) = 1 - exp(-(b d)^a) to an empirical
# cumulative distribution of waiting days, for the term fit's tests.
#
# 25 waiting days are drawn from a Weibull distribution (shape 2.5, scale 1/90 per day, numpy's
# generator with seed 20261214), rounded up to whole days and sorted; the i-th of n gets the
# fraction i/n. scipy's MINPACK Levenberg-Marquardt (least_squares, method 'lm') minimises the
# sum of squared residuals F(d_i) - i/n from the start 5.0, 0.01; a bounded trust-region run
# from 2.0, 0.015 confirms the same minimum. Run with Debian's python3-numpy and python3-scipy:
#     /usr/bin/python3 make_reference.py > reference.csv
import numpy as np
from scipy.optimize import least_squares

rng = np.random.default_rng(20261214)
days = np.clip(np.ceil(rng.weibull(2.5, 25) * 90.0).astype(int), 1, 366)
days.sort()
n = len(days)
y = np.arange(1, n + 1) / n


def residuals(p):
    a, b = p
    return 1 - np.exp(-(b * days) ** a) - y


lm = least_squares(residuals, x0=[5.0, 0.01], method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
trf = least_squares(residuals, x0=[2.0, 0.015], method="trf", bounds=([1e-3, 1e-5], [1000, 10]),
                    xtol=1e-15, ftol=1e-15, gtol=1e-15)
print("key,value")
print("days," + " ".join(str(d) for d in days))
print("shape,%.10f" % lm.x[0])
print("scale,%.12f" % lm.x[1])
print("sse,%.12e" % (2 * lm.cost))
print("shape_trf,%.10f" % trf.x[0])
print("scale_trf,%.12f" % trf.x[1])
