#!/usr/bin/python3
"""Figures of g7_hist_test.cpp by outside definitions: numpy's histogram
(equal bins over the range, the upper end in the last bin) and sample
standard deviation, and scipy's normal distribution for the share of the
curve over the bins. Run once; its output is the tables in the test."""
import numpy as np
from scipy.stats import norm

x = np.arange(11.0)
print("counts 0..10 bins 5:", np.histogram(x, bins=5, range=(0, 10))[0])
print("counts 0..10 bins 10:", np.histogram(x, bins=10, range=(0, 10))[0])
print("counts 0..10 bins 3:", np.histogram(x, bins=3, range=(0, 10))[0])
w = np.where(x == 4, 5.0, 1.0)
print("weighted counts bins 5:", np.histogram(x, bins=5, range=(0, 10), weights=w)[0])
print("percent bins 5:", repr(100 * np.histogram(x, bins=5, range=(0, 10))[0] / 11))
print("mean, sd 0..10: %.17g %.17g" % (x.mean(), x.std(ddof=1)))
y = np.array([1.0, 2.0, 4.0, 8.0])
print("mean, sd 1 2 4 8: %.17g %.17g" % (y.mean(), y.std(ddof=1)))
print("share of N(5, 2) over 0..10: %.17g" % (norm.cdf(10, 5, 2) - norm.cdf(0, 5, 2)))
print("share of N(10, 2) over 0..10: %.17g" % (norm.cdf(10, 10, 2) - norm.cdf(0, 10, 2)))
