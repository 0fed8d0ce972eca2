# Writes the numpy values that chebyeval.do checks: the series
# c0/2 + c1 T1(y) + ... on [a, b], y = (2t - a - b) / (b - a).
import numpy as np
from numpy.polynomial import chebyshev as C

cases = [((2, 0, 1), -1, 1, (0.5, -1, 1, 0)),
         ((1.5, -0.25, 0.75, 2, -1), 0, 3, (0.1, 1.7, 2.9)),
         ((4,), 2, 5, (3,))]
for c, a, b, ts in cases:
    cc = np.array(c, float)
    cc[0] /= 2
    vals = [C.chebval((2 * t - a - b) / (b - a), cc) for t in ts]
    print(c, a, b, ts, ["%.17g" % v for v in vals])
