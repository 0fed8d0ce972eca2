// Measures against one comparison observation: for every observation that
// the command's if and in select, the (dis)similarity between it and the
// comparison observation over the command's varlist, stored in a double
// variable the caller has made.
#pragma once

#include <cstdint>
#include <vector>

struct parse_ctx;

// The observations of ctx's in range that pass its if-condition, in order
// (missing conditions select). With drop_missing, also those with no missing
// value in the listed variables. 0 or the Break code.
int clu_select(parse_ctx* ctx, bool drop_missing, std::vector<int64_t>* sel);

// Fills variable gen (1-based) with the measure of code between observation
// cmp and every selected observation; "." elsewhere. prop_cmp / prop_obs: the
// comparison's / the observations' values are proportions (checked to lie in
// [0, 1]). larg: the L argument. 0, 198 after its message for refused data or
// exponent, 9388 for a code outside 1-24, or the Break code.
int cluster_measures(parse_ctx* ctx, int gen, int64_t cmp, int code, bool prop_cmp,
                     bool prop_obs, double larg);

// The measure of code between the comparison values x and the values y of one
// observation (p of each), as cluster_measures computes it, for the codes
// that need nothing beyond the two rows (all but correlation, Gower and
// Hamann's second pass). prop_x / prop_y: the rows hold proportions.
double clu_row_measure(int code, const double* x, const double* y, int p, bool prop_x,
                       bool prop_y, double larg);
