// Factor weights over the elements of a coefficient stripe, for margins:
// the weight of every element when given factors are fixed at a level or
// averaged over as balanced or as observed, and the multipliers that balance
// factors over the cells that are not empty.
#pragma once

#include <cstdint>

#include "kernel/fv/stripe.h"

// One factor variable mentioned by the caller.
struct fv_at_spec {
    char op[STRIPE_OP_BYTES];      // time-series operator text of the factor
    char name[STRIPE_NAME_BYTES];  // the factor variable's name
    uint8_t fixed;                 // fixed at a level
    int32_t level;                 // the fixed level value
};

// Fills every element of weights[0 .. n) that holds the missing value:
// plain and constant elements 1; factor levels by their factor's
// at() entry (none 1; fixed 1 at the level, else 0; observed the level's
// sum of weights over the stripe's; balanced 1 over the level count);
// interaction cells by their matched components (0 when a fixed component
// differs; observed the share of the cells agreeing on the free components;
// balanced 1 over the product of their level counts). 0 or the Break code.
int fv_stripe_at_weights(matrix_stripe* s, int n, const fv_at_spec* specs, int nspecs,
                         int observed, double* weights);

// Balancing over the grid of the specified factors' levels (a fixed factor
// takes only its level). A grid cell is empty when a factor or interaction
// term of the stripe made only of grid factors has a zero sum of weights at
// the cell's levels. Each element gets: plain and constant elements 1;
// otherwise the share of non-empty grid cells that agree with the element's
// levels (0 when every cell is empty). With cell_weights (the sums of
// weights of the interaction of exactly the grid factors, by that term's
// cells) the shares are weighted. 0; 198 when an element's factor is not
// specified (*unlisted receives its element); 322 when cell weights are
// asked for more than 8 factors or without the full interaction (the
// caller prints the messages); the Break code.
int fv_stripe_balance(matrix_stripe* s, int n, const fv_at_spec* specs, int nspecs,
                      int use_cell_weights, double* weights, int* unlisted);
