#!/usr/bin/python3
"""Natural cubic spline coefficients of the case in g7_points_test.cpp by an
outside implementation (scipy's CubicSpline with zero second derivatives at
both ends). Run once; its output is the table in the test: per interval i
the coefficients b, c, d of y = y[i] + b t + c t^2 + d t^3."""
from scipy.interpolate import CubicSpline

x = [0, 1, 2.5, 4, 5]
y = [1, 3, 2, 5, 4]
s = CubicSpline(x, y, bc_type="natural")
for i in range(len(x) - 1):
    d, c, b, a = s.c[:, i]
    print("{%.17g, %.17g, %.17g}," % (b, c, d))
