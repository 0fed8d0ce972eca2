// Kendall's score of two series over a run of observations, with the tie
// sums that the variance of the score and the tau statistics need.
#pragma once

#include <cstdint>

struct ktau_sums {
    double score = 0;           // concordant minus discordant pairs, ties left out
    double xt = 0, yt = 0;      // sums of (t - 1)(2t + 5) over the tie-group sizes
    double xt2 = 0, yt2 = 0;    // sums of t - 1
    double xt3 = 0, yt3 = 0;    // sums of (t - 1)(t - 2)
};

// Over observations first..last of the current dataset, variables x, y and
// their tie-group sizes tx, ty (1-based numbers). Two values whose
// difference is within 10 x 2^-52 of the later value's magnitude count as
// tied. 0, or the Break code with the sums reached so far.
int ktau_compute(int x, int y, int tx, int ty, int64_t first, int64_t last, ktau_sums* out);
