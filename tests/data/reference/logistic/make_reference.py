#!/usr/bin/python3
"""Reference fits for the logistic regression tests.

Run with Debian's python3 and its packages python3-numpy, python3-scipy and
python3-statsmodels:  /usr/bin/python3 make_reference.py  (writes reference.csv here).

For each data set it records
  * the fully converged maximum-likelihood fit of statsmodels' GLM (binomial family, logit
    link, Newton iterations to 1e-12): coefficients and residual deviance;
  * an independent IRLS written here with numpy (normal equations solved by numpy.linalg,
    not Givens rotations) that follows the workbench's documented schedule: start from the
    empirical logit (y + 0.5) / 2, compute the first deviance at those starting probabilities,
    iterate while the deviance changes by 0.01 or more (at most 10 iterations), clamping
    probabilities to [1e-10, 0.999999];
  * the upper chi-square tail of that deviance on n - 2 degrees of freedom (scipy.stats.chi2.sf).
"""
import csv
import math
import os

import numpy as np
import statsmodels.api as sm
from scipy.stats import chi2

HERE = os.path.dirname(os.path.abspath(__file__))


def challenger():
    # Dalal, Fowlkes and Hoadley (1989), JASA 84: 945-957; 23 launches before the accident,
    # joint temperature (F) and whether any O-ring showed thermal distress.
    temp = [66, 70, 69, 68, 67, 72, 73, 70, 57, 63, 70, 78, 67, 53, 67, 75, 70, 81, 76, 79, 75, 76, 58]
    fail = [0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1]
    return np.array(temp, float), np.array(fail, float)


def read_fire_days():
    xs, ys = [], []
    with open(os.path.join(HERE, "fire_days.csv")) as f:
        for row in csv.DictReader(f):
            xs.append(float(row["value"]))
            ys.append(float(row["fire"]))
    return np.array(xs), np.array(ys)


def clamp_p(eta):
    if eta > 70:
        return 0.999999
    if eta < -70:
        return 1e-10
    p = 1.0 / (1.0 + math.exp(-eta))
    return min(max(p, 1e-10), 0.999999)


def deviance(y, mu):
    def lg(q):
        return -70.0 if q < 1e-30 else math.log(q)
    return 2.0 * sum(yi * lg(yi / m) + (1 - yi) * lg((1 - yi) / (1 - m)) for yi, m in zip(y, mu))


def scheduled_irls(x, y):
    X = np.column_stack([np.ones_like(x), x])
    b = None
    d = 0.0
    it = 0
    while True:
        it += 1
        if b is None:
            p = (y + 0.5) / 2.0
            eta = np.log(p / (1 - p))
        else:
            eta = X @ b
            p = np.array([clamp_p(e) for e in eta])
        w = p * (1 - p)
        z = eta + (y - p) / w
        b = np.linalg.solve(X.T @ (w[:, None] * X), X.T @ (w * z))
        d_old = d
        if it == 1:
            d = deviance(y, (y + 0.5) / 2.0)
        else:
            d = deviance(y, np.array([clamp_p(e) for e in X @ b]))
        if not (abs(d_old - d) >= 0.01 and it < 10):
            break
    return b, d, it


def main():
    rows = []
    for name, (x, y) in (("challenger", challenger()), ("fire_days", read_fire_days())):
        glm = sm.GLM(y, sm.add_constant(x), family=sm.families.Binomial()).fit(method="newton", tol=1e-12, maxiter=100)
        b, d, it = scheduled_irls(x, y)
        df = len(y) - 2
        rows.append({
            "dataset": name, "n": len(y), "events": int(y.sum()),
            "mle_b0": "%.12f" % glm.params[0], "mle_b1": "%.12f" % glm.params[1],
            "mle_deviance": "%.12f" % glm.deviance,
            "irls_b0": "%.12f" % b[0], "irls_b1": "%.12f" % b[1], "irls_deviance": "%.12f" % d,
            "irls_iterations": it, "df": df, "deviance_p": "%.12f" % chi2.sf(d, df),
        })
    with open(os.path.join(HERE, "reference.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
        w.writeheader()
        w.writerows(rows)


if __name__ == "__main__":
    main()
