// The state-space model and filter-state vectors that Vima code hands to the
// filter kernels: two pointer column vectors (the first members of the model
// and filter-state structs) whose elements point to the system matrices and
// to the filter's working matrices. The views below are read from them on
// entry to a kernel; the matrices themselves are shared, never copied.
#pragma once

#include <cstdint>

struct value_object;

enum {
    SS_MODEL_SIZE = 57,   // elements of the model vector (the last the sentinel)
    SS_STATE_SIZE = 19,   // elements of the filter-state vector (the last the sentinel)
    SS_SENTINEL = -99     // value of the last element of both vectors
};

// The model vector read for a kernel. el[i] is element i (1-based) of the
// vector; the scalars are read from the first element of their matrix.
struct ss_model {
    value_object* vec;               // the pointer vector itself
    value_object* el[SS_MODEL_SIZE + 1];  // el[1] ... el[57]; el[0] unused
    int method;                      // 0, 1 per-observation, 2 concentrated likelihood
    int kd;                          // K', parameters with derivative arrays
    double c0;                       // constant inside every contribution
    double tol;                      // pivot tolerance of the triangular solves
    int T;                           // time points
    int m;                           // states
    int n;                           // observed series
    int k;                           // covariates
    int r;                           // state disturbances
    int q;                           // observation disturbances
    int transformed;                 // element 12: the transformed diffuse correction
    int d;                           // diffuse elements
    int K;                           // parameters (columns of the parameter map)
};

// The filter-state vector read for a kernel.
struct ss_state {
    value_object* vec;               // the pointer vector itself
    value_object* el[SS_STATE_SIZE + 1];  // el[1] ... el[19]; el[0] unused
    int w;                           // columns of the augmented state (element 16)
    double z;                        // zero tolerance (element 18)
};

// Reads the model vector held by the first member of the struct M: 0 or a
// Vima error code (the checks run in the documented order; with score the
// data and covariates are checked too).
int ss_read_model(value_object* M, bool score, ss_model* mod);
// Reads the filter-state vector of the struct F against m states and n
// series: 0 or a Vima error code.
int ss_read_state(value_object* F, int m, int n, ss_state* st);
// The pointer vector that is the first member of a struct value: 0 with
// *vec set, or 3259 (not a struct), 3257 (not a pointer matrix), 3200 (not a
// column with more than min_rows - 1 rows).
int ss_struct_vector(value_object* s, int min_rows, value_object** vec);

// The analytic score (vb_ss_score.cpp), run alongside the filter.
struct ss_score_work;
// Checks the derivative arrays for K' parameters and w augmented columns: 0
// or a Vima error code.
int ss_score_check(ss_model& mod, int w);
ss_score_work* ss_score_begin(ss_model& mod, int w);
void ss_score_end(ss_score_work* sw);
// After the filter step of time point t (1-based): 0 or a Vima error code.
int ss_score_step(ss_score_work* sw, ss_state& st, int t, const double* xt, const double* xt1, double* g);
// At the collapse: Ad the m x d diffuse columns of the next state before it,
// L the factor of the diffuse information, s its score, dc the columns.
void ss_collapse_scores(ss_score_work* sw, int w, const double* Ad, const double* L, const double* s,
                        const int* dc);
// The score terms of the finishing step (s2 the scale of method 2): 0 or 1.
// In the transformed diffuse correction, G is (I + M Sd)^-1 (m x m, Sd the
// diffuse information scattered to the diffuse positions pos, 0-based);
// otherwise G is null.
int ss_finish_score(ss_score_work* sw, double* lnf, double* g, double s2, const double* G = nullptr,
                    const int* pos = nullptr);
