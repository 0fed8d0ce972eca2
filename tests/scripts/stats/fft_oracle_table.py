#!/usr/bin/env python3
"""Independent figures for fft: R's stats::fft of a real series of length 12
(every frequency, the direct sums), of a real series of length 2000 (mixed
radix) and of a complex series of length 1031 (a prime: chirp-z), the last
two at 25 frequencies spread over the range; numpy's fft of real series of
powers of two (the half-length transform of the pairs, untangled; 65,536
also on two threads) at 25 frequencies over both halves of the spectrum,
within 1e-12 of the largest magnitude. The do-file fft_oracle.do is written
with the data recipes and the values. Run with Debian's /usr/bin/python3
(numpy) and Rscript installed:

  /usr/bin/python3 tests/scripts/stats/fft_oracle_table.py
"""
import os
import subprocess

CASES = [
    # (T, complex, frequencies checked, inverse, source, tolerance)
    (12, False, list(range(12)), False, "R", 1e-10),
    (2000, False, [j * 83 for j in range(25)], False, "R", 1e-10),
    (1031, True, [j * 41 for j in range(25)], True, "R", 1e-10),
    (65536, False, [0, 1, 2, 32768, 65535] + [j * 2621 + 7 for j in range(1, 25)], False, "numpy", 1e-12),
    (4096, False, [0, 1, 2048, 4095] + [j * 163 + 5 for j in range(1, 25)], True, "numpy", 1e-12),
]


def recipe(T, complex_series):
    lines = ["clear", "set obs %d" % T, "gen long t = 3 * _n + 100", "char _dta[_TStvar] t", "sort t",
             "gen double x = mod(_n*_n*7, 23)/4 - mod(_n, 5)"]
    if complex_series:
        lines.append("gen double y = mod(_n*13, 17)/8 - 1")
    return "\n".join(lines)


def r_values(T, complex_series, freqs, inverse):
    n = "(1:" + str(T) + ")"
    x = "((" + n + "*" + n + "*7) %% 23)/4 - (" + n + " %% 5)"
    if complex_series:
        z = "complex(real = " + x + ", imaginary = ((" + n + "*13) %% 17)/8 - 1)"
    else:
        z = x
    script = ("z <- " + z + "\nf <- fft(z, inverse = " + ("TRUE" if inverse else "FALSE") + ")[c("
              + ",".join(str(j + 1) for j in freqs) + ")]\n"
              "cat(format(Re(f), digits = 17), '\\n')\ncat(format(Im(f), digits = 17), '\\n')\n")
    out = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True, text=True).stdout
    lines = out.strip().splitlines()
    return [float(v) for v in lines[0].split()], [float(v) for v in lines[1].split()]


def numpy_values(T, freqs, inverse):
    import numpy as np
    n = np.arange(1, T + 1, dtype=np.int64)
    x = ((n * n * 7) % 23) / 4 - (n % 5)
    # The unnormalised inverse: T times numpy's.
    f = (np.fft.ifft(x) * T if inverse else np.fft.fft(x))[freqs]
    return [float(v) for v in f.real], [float(v) for v in f.imag]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "fft_oracle.do"), "w") as f:
        f.write("* fft against R's and numpy's fft; written by fft_oracle_table.py.\n")
        for T, cplx, freqs, inverse, source, tol in CASES:
            if source == "R":
                re, im = r_values(T, cplx, freqs, inverse)
            else:
                re, im = numpy_values(T, freqs, inverse)
            big = max(max(abs(v) for v in re), max(abs(v) for v in im))
            f.write(recipe(T, cplx) + "\n")
            f.write("fft x%s, generate(re im)%s\n" % (" y" if cplx else "", " idft" if inverse else ""))
            f.write("matrix R = (%s)\n" % ",".join("%.17g" % v for v in re))
            f.write("matrix I = (%s)\n" % ",".join("%.17g" % v for v in im))
            f.write("local j = 0\n")
            f.write("foreach f in %s {\n" % " ".join(str(j + 1) for j in freqs))
            f.write("    local ++j\n")
            f.write("    assert abs(re[`f'] - R[1,`j']) < %g * %.17g\n" % (tol, big))
            f.write("    assert abs(im[`f'] - I[1,`j']) < %g * %.17g\n" % (tol, big))
            f.write("}\n")


if __name__ == "__main__":
    main()
