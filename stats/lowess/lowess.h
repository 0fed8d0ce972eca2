// Lowess smoothing in one pass: for every point, a weighted running line (or
// mean) over the 2k + 1 neighbours in x order, tricube weights scaled by the
// farthest distance in the window, or uniform weights.
#pragma once

#include <cstdint>

// x, y: the n points sorted by x (ties in observation order); fit receives
// the smoothed value of each, "." where none is defined. 0 or the Break code.
int lowess_fit(const double* x, const double* y, int64_t n, int64_t k, bool mean, bool weighted,
               double* fit);
