#!/usr/bin/python3
"""Writes fire_days.csv: 400 synthetic days, value uniform 0..100 (whole numbers), fire drawn with
probability 1 / (1 + exp(4 - 0.06 value)), from Python's own generator with seed 20261214."""
import csv
import math
import random

random.seed(20261214)
with open("fire_days.csv", "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["value", "fire"])
    for i in range(400):
        x = round(random.uniform(0, 100))
        p = 1 / (1 + math.exp(-(-4 + 0.06 * x)))
        w.writerow([x, 1 if random.random() < p else 0])
