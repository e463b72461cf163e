#!/usr/bin/env python3
"""Fire occurrence summary of the New Brunswick fire records of 1999-2003, counted straight from
the original file with nothing of the workbench's code, as the expected values of the summary
test (test_fire_summary.cpp).

    summary_counts.py ../../exchange/data/fires/nbfires_new_brunswick_1999_2003.csv \
        > nbfires_summary_expected.txt

The test imports the same records through the user-defined fire import with the statistical
causes below and the final size converted from hectares to acres (ha x 2.4710538, written with
six decimals), so this script converts the sizes the same way. Records without a discovery time
are not imported and not counted here.

Rules of the summary: calendar year and month of discovery; size classes A <= 0.25 acres,
B < 10, C < 100, D < 300, E < 1000, F < 5000, G above; a fire day is a calendar date with at
least one fire, counted by its number of fires (1..9, 10 or more); size percentile p of n >= 100
fires is the sorted size at index trunc(p * n / 100 - 1).
"""
import csv
import math
import sys
from collections import Counter, defaultdict

CAUSES = {"ltning": 1, "for.ind": 2, "oth.ind": 2, "rec": 4, "resid": 5, "rrds": 6,
          "incend": 7, "misc": 9, "unknown": 9}


def size_class(acres):
    if acres <= 0.25:
        return "A"
    for letter, below in (("B", 10), ("C", 100), ("D", 300), ("E", 1000), ("F", 5000)):
        if acres < below:
            return letter
    return "G"


def main(path):
    fires = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            when = row["discovery_local"]
            if not when:
                continue
            acres = float("%.6f" % (float(row["final_size_ha"]) * 2.4710538))
            fires.append((when[:10], acres, CAUSES[row["cause"]]))

    years = defaultdict(lambda: [0, 0.0])
    months = Counter()
    lightning = Counter()
    sizes = Counter()
    causes = Counter()
    per_date = Counter()
    for date, acres, cause in fires:
        year, month = int(date[:4]), int(date[5:7])
        years[year][0] += 1
        years[year][1] += acres
        months[month] += 1
        if cause == 1:
            lightning[month] += 1
        sizes[size_class(acres)] += 1
        causes[cause] += 1
        per_date[date] += 1
    per_day = Counter(min(n, 10) for n in per_date.values())

    out = []
    for year in range(min(years), max(years) + 1):
        out.append("year %d %d %.6f" % (year, years[year][0], years[year][1]))
    for m in range(1, 13):
        out.append("month %d %d %d" % (m, months[m], lightning[m]))
    for letter in "ABCDEFG":
        out.append("size %s %d" % (letter, sizes[letter]))
    for c in range(1, 10):
        out.append("cause %d %d" % (c, causes[c]))
    for b in range(1, 11):
        out.append("perday %d %d" % (b, per_day[b]))
    out.append("firedays %d" % len(per_date))
    ordered = sorted(acres for _, acres, _ in fires)
    n = len(ordered)
    for p in range(1, 101):
        out.append("percentile %d %.6f" % (p, ordered[math.trunc(p * (n / 100.0) - 1.0)]))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
