# Gauss-Hermite nodes and weights from NumPy's hermgauss, largest node
# first, written as the C++ table of gauss_hermite_test.cpp. Run once with
# Debian's Python from the repository root:
#
#   /usr/bin/python3 tests/unit/stats/gauss_hermite_table.py
import numpy as np

rows = []
for n in (1, 2, 3, 8, 12, 30, 60):
    x, w = np.polynomial.hermite.hermgauss(n)
    for i in range(n):
        k = n - 1 - i
        rows.append("    {%d, %d, %.17g, %.17g}," % (n, i, x[k], w[k]))
with open("tests/unit/stats/gauss_hermite_cases.inc", "w") as f:
    f.write("// n, index (0-based, largest node first), node, weight: NumPy hermgauss\n")
    f.write("// (written by gauss_hermite_table.py)\n")
    f.write("\n".join(rows) + "\n")
