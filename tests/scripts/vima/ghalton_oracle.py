# Halton points that ghalton.do compares with: scipy's unscrambled Halton
# sequence in dimensions 1..5 (bases 2, 3, 5, 7, 11), points 1..12 (scipy's
# point 0 is the origin). Printed as Vima matrix literals, one column per
# base. Run once with Debian's /usr/bin/python3.
from scipy.stats import qmc

pts = qmc.Halton(d=5, scramble=False).random(13)[1:]
rows = [", ".join(repr(float(v)) for v in r) for r in pts]
print("H = (" + " \\ ".join(rows) + ")")
