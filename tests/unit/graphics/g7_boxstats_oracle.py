#!/usr/bin/python3
"""Quartiles of the unweighted cases of g7_boxstats_test.cpp by an outside
definition: numpy's averaged inverted distribution function (the value at
rank trunc(n p) + 1, or the mean of ranks n p and n p + 1 when n p is whole).
Run once; its output is the table in the test:
[1..9] 3 5 7; [4,2,3,1] 1.5 2.5 3.5; [1..8,40] 3 5 7; [-50,1..8] 2 4 6;
[5,1,3] 1 3 5; [1,1,2,2,3,3,4,4] 1.5 2.5 3.5"""
import numpy as np

for x in ([1, 2, 3, 4, 5, 6, 7, 8, 9], [4, 2, 3, 1], [1, 2, 3, 4, 5, 6, 7, 8, 40],
          [-50, 1, 2, 3, 4, 5, 6, 7, 8], [5, 1, 3], [1, 1, 2, 2, 3, 3, 4, 4]):
    print(x, np.quantile(x, [0.25, 0.5, 0.75], method="averaged_inverted_cdf"))
