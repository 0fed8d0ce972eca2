// Conditional (fixed-effects) logistic regression: the likelihood of
// matched groups, its gradient, information matrix and scores, and the
// preparation of the groups shared by `_clogit_lf` (the evaluator that
// ado-code calls) and `_clogit` (the built-in estimator).
//
// The kernels see the sample in the prepared order: the observations of a
// group together, its negatives (outcome 0) first and its positives last,
// each part in original order. A group with one positive has a closed form;
// one with several needs the elementary symmetric sum of its relative risks
// of the order of its positive count, built by a recursion over the group.
#pragma once

#include <cstdint>
#include <vector>

struct parse_ctx;

// One kept group: list positions [first, last], its positive count and weight.
struct clogit_group {
    int first;  // first position in the prepared list (a negative)
    int last;   // last position (a positive)
    int k;      // positive outcomes, 1 .. size - 1
    double w;   // the group's weight (1 without weights)
};

// The prepared sample of one evaluation.
struct clogit_data {
    int p = 0;                         // covariate columns
    int n = 0;                         // observations in the list (kept groups only)
    std::vector<int64_t> obs;          // dataset observation of each list position
    std::vector<double> x;             // n x p covariates, row-major
    std::vector<double> off;           // offset of each position (empty: none)
    std::vector<uint8_t> y;            // outcome indicator of each position
    std::vector<clogit_group> groups;  // kept groups in order
    uint8_t multi = 0;                 // some group has several positives
    uint8_t overflow_stop = 1;         // an overflowing group sum stops with 1400
};

enum {
    CLOGIT_KIND = 6,  // estimation kind of _clogit results
};

// ln C(n, k) as the group scan takes it.
double clogit_ln_choose(int n, int k);

// The elementary symmetric sum of order k of r[0..n-1], with r[skip] taken
// as 0 (skip -1: none); optional columns xa, xb give the first derivative
// sums Va, Vb and the mixed sum U (sums over k-sets of the product of r
// times the set's sum of xa, of xb, and the product of both sums). 0, or
// 1400 when a running sum overflows and stop is set.
int clogit_esum(const double* r, int n, int k, int skip, const double* xa, const double* xb, int stop,
                double* B, double* Va, double* Vb, double* U);

// The log likelihood lnL at beta; level 1 adds its gradient g (p), level 2
// the information matrix H (p x p, row stride, both triangles); at level 1
// or 2 score (n doubles, may be null) receives y - P(positive) for each list
// position. 0, 1400 after the overflow message, or the Break code.
int clogit_eval(const clogit_data* d, const double* beta, double* lnL, double* g, double* H, int stride,
                int level, double* score);

// ---- preparation (clogit_prep.cpp) ----

// What the group scan reports.
struct clogit_scan {
    double ll_0 = 0;         // log likelihood at beta = 0: -sum w ln C(n, k)
    double n_obs = 0;        // observations in kept groups (weighted with fweights)
    double n_groups = 0;     // kept groups (weighted with fweights)
    double dropped = 0;      // dropped groups (weighted with fweights)
    double dropped_obs = 0;  // their observations (weighted with fweights)
};

// The sample of ctx (marked with res_sample_marker) in prepared order: sorts
// the dataset by group and outcome (unless sorted), scans the groups, drops
// those whose outcome does not vary (their e(sample) mark cleared when
// clear_dropped), fills d with the covariates vars[1..nvars-1], the offset
// and the kept groups, and prints the notes (when warn). 0; 407 for weights
// varying within a group; 2000 (after "outcome does not vary in any group")
// when no group is kept; -2000 after "insufficient observations" with fewer
// than two observations; or a code of the sort.
int clogit_prepare(parse_ctx* ctx, int group_var, int offset_var, int sorted, int warn, int clear_dropped,
                   clogit_data* d, clogit_scan* scan);

// Variables among vars[1..nvars-1] (and the offset) that vary within some
// kept group: vary[j] for covariate j (0-based), *offset_varies.
void clogit_within_variation(const clogit_data* d, std::vector<uint8_t>* vary, int* offset_varies);
