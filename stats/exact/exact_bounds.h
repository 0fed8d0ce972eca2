// Feasibility bounds of the exact conditional enumeration: the conditioning
// record (the statistics of the condvars() covariates and, with groups, the
// response total of each group) and the test that keeps only partial
// sufficient-statistic vectors that can still end at the observed values.
#pragma once

#include <cstdint>
#include <vector>

// One conditioning covariate.
struct exact_component {
    int binary;              // 1 while every value is within eps of 0 or of 1
    int column;              // 0-based column of the variable among the covariates
    double pos, neg;         // over the remaining observations: sums of max(w x, 0) and min(w x, 0)
    double xmax, xmin;       // largest and least x among the remaining observations (groups, non-binary)
    double tot;              // sum over all observations of w x
    double done;             // sum over the processed observations of w x
    std::vector<double> a, b, c, d;  // cross information against each component (see exact_bounds.cpp)
};

// The conditioning record of one enumeration.
struct exact_cond {
    int ncomp;               // number of conditioning components
    int state;               // group state: 0 no groups, 1 inside a group, 2 first observation of a group
    int nbinary;             // binary components
    int groups;              // 1 when the run conditions on group totals (G >= 1)
    int poisson;             // 1 for the exact Poisson model
    double eps;              // relative tolerance
    std::vector<exact_component> comp;  // the ncomp components
    std::vector<double> T;   // observed statistics T_j = sum w y x_j, one per covariate
    double sy;               // sum w y
    double N;                // sum w
    double wdone;            // sum w over the processed observations
    double gsy, gn;          // sum w y and sum w of the current group
    double gw;               // sum w over the processed observations of the current group
    double maxfreq;          // the largest frequency stored by the enumeration
};

// Sets up the record for k covariates with ncomp conditioning columns cols
// (0-based, each a covariate). 0, or 909 when memory is refused.
int exact_cond_init(exact_cond* r, const int* cols, int ncomp, int k, int poisson, int groups,
                    double eps);

// Data pass, one observation (x its k covariates, w its weight): keeps the
// binary flags and the totals pos, neg and tot of each component.
void exact_cond_data_update(exact_cond* r, const double* x, double w);

// Counts the binary components after the data pass; true when the cross
// counts are needed (two binary components, or one with groups).
bool exact_cond_need_cross(exact_cond* r);

// Cross-count pass, one observation.
void exact_cond_cross_update(exact_cond* r, const double* x, double w);

// Moves the bounds past observation a (0-based) of the n observations whose
// covariates are the rows of x (n x k, row-major), before its expansion.
// With groups and a non-binary component the later observations are scanned
// again for their extremes.
void exact_bounds_update(exact_cond* r, const double* x, int64_t a, int64_t n, int k, double w);

// True when the partial vector t (k entries) with group counts e1 (events in
// the current group) and e2 (events in all) can still reach the observed
// conditioning statistics.
bool exact_feasible(double e1, double e2, const exact_cond* r, const double* t);

// The category (0 or 1) of a value of a binary component: 1 when within eps
// of 1, the same test that classified the component as binary.
int exact_binary_category(double x, double eps);
