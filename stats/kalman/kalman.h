// Kalman filter over a scalar observation: the state xi(t) = F xi(t-1) + eta,
// Var(eta) = Q, and the observation y(t) = x(t)'beta + H'xi(t) + eps,
// Var(eps) = R, walked over the observations of a time series.
//
// Dense arrays are row-major with their own column count as row stride.
#pragma once

#include <cstdint>

#include "kernel/base/parse_ctx.h"

// The system: L states, n columns of H (the observation is scalar; only the
// first column is predicted).
struct kalman_model {
    int L;              // state order
    int n;              // columns of H and order of R
    const double* F;    // L x L transition
    const double* Q;    // L x L state-noise variance
    const double* H;    // L x n loadings
    const double* R;    // n x n observation-noise variance
};

// One regressor of the regression part.
struct kalman_regressor {
    int32_t var;        // variable, 0 for the constant
    tsop_rec ops;       // its time-series operators
    double beta;        // its coefficient
};

// What the walk reads and writes.
struct kalman_run {
    parse_ctx* ctx;                 // observation range and if condition
    int32_t time_var;               // time variable
    int32_t y_var;                  // dependent variable
    int32_t yhat_var, f_var, ll_var;// result variables
    const kalman_regressor* regs;   // regression part
    int nregs;                      // its length
    int stateonly;                  // never update xi and P
    int p0;                         // xi and P are already those of the first time
    double primeiter;               // extra prediction steps before the first observation
};

// One prediction step: xi = F xi, P = F P F' + Q. work holds L x L doubles.
void kalman_predict(const kalman_model* m, double* xi, double* P, double* work);
// The update after observing u = y - yhat: K = P H S^-1 with S = H'PH + R
// (its generalized sweep inverse; n = 1: 1/f or 0), xi += u K, P -= K H' P.
// 0, 909 or the Break code.
int kalman_update(const kalman_model* m, double u, double* xi, double* P);
// The prediction yhat = (H'xi)_1 (without the regression part) and its
// variance f = (H'PH + R)_11.
void kalman_observe(const kalman_model* m, const double* xi, const double* P, double* yhat,
                    double* f);
// Walks the observations: predictions, variances and log-likelihood
// contributions into the result variables; xi and P (L x 1, L x L) carry the
// state and end as the final one. 0, 451 (invalid time values, after its
// message), 909, or the Break code.
int kalman_filter(const kalman_model* m, const kalman_run* run, double* xi, double* P);
