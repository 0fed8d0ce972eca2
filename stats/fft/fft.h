// The discrete Fourier transform of a real or complex series:
//   X_j = sum over t of (x_t + i y_t) (cos(2 pi j t / T) + i s sin(2 pi j t / T)),
// s = -1 for the transform and +1 for the unnormalised inverse, for the
// first M frequencies j = 0 .. M-1.
#pragma once

#include <cstdint>

// By the fast transform for any length (mixed radix over small prime
// factors, a chirp-z convolution otherwise), or by the direct folded sums
// when M is small enough for them to be cheaper. y may be null (a real
// series). re and im receive M values each. 0, 909 when memory is short, or
// the Break code.
int fft_transform(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re,
                  double* im);

// The direct folded sums alone (cost T x M / 2); the same arguments.
int fft_direct(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re,
               double* im);

// The fast transform alone, whatever M; the same arguments.
int fft_fast(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re,
             double* im);

// The bit-reversal permutation of the n elements of re and im (n a power of
// two) in place: element i trades places with element r(i), whose log2(n)
// bits are those of i reversed, walked in tiles of whole cache lines. Part p
// of parts: the parts trade disjoint pairs and may run at once.
void fft_bit_reverse(double* re, double* im, int64_t n, int p, int parts);
