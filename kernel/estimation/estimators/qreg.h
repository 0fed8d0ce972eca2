// Quantile regression (`_qreg`): a simplex method for the weighted sum of
// asymmetric absolute deviations whose basis is a set of k observations
// fitted exactly. The fit leaves "_b", "mns", "colnames" and a "regress"
// record as internal estimation results (for prediction) and its statistics
// in r().
#pragma once

#include <cstdint>

struct ml_opts;
struct qreg_rows;

enum {
    QREG_ML_KIND = 15   // ml_opts.kind of a quantile regression
};

// State of one fit; arrays come from the kernel allocator.
struct qreg_fit {
    ml_opts* opts;       // common settings: maxiter, trace, cons, N, state; its ctx the command's context
    double q;            // the quantile
    double accuracy;     // relative tolerance of the simplex
    double tol;          // accuracy x the objective of the starting fit
    double objective;    // weighted asymmetric absolute deviations of the current fit
    int k;               // number of coefficients (regressors and the constant)
    int iter;            // iteration counter when the simplex ended
    double* b;           // coefficients (k)
    double* rhs;         // right-hand side / scratch (k)
    double* M;           // LU factors of the transposed basis matrix, row stride matsize
    double* D;           // gradient: sum over non-basis observations of w(s) w x
    double* u;           // reduced costs, then the direction d (k)
    int32_t* E;          // basis observations by position (k)
    int32_t* F;          // row permutation of the factorization (k)
    int var_r;           // temporary variable: residual
    int var_s;           // temporary variable: sign of the residual, 0 in the basis
    int var_t;           // temporary variable: rate of change along the direction
    qreg_rows* rows;     // the sample's design rows and working state (qreg.cpp)
};

// Obtains the work arrays, sets up the fit, runs the simplex, stores the
// results and frees the arrays. f->opts holds the prepared sample's settings
// (its ctx the command's context). 0 or a return code after its message.
int qreg_run(qreg_fit* f);
// Sets up the fit: temporary variables, the sample's rows, the starting
// basis, residuals, objective and gradient. 0, 908, 909, 2001, 1 (Break) or
// a variable-layer code.
int qreg_setup(qreg_fit* f);
// Runs the simplex iterations; the residuals, signs and rates end in the
// temporary variables. 0 or 1 (Break).
int qreg_simplex(qreg_fit* f);
// Computes and stores the results (r(), internal results). 0, 950 or 1.
int qreg_results(qreg_fit* f);
// Factorizes the basis. select nonzero: chooses the basis from the sample
// observations in order; else refactors from E. The last observation used,
// or -1 when the sample runs out.
int64_t qreg_factor(qreg_fit* f, int select, double pivtol);
// Solves M z = rhs (rhs indexed by basis position, z by coefficient).
void qreg_solve(const qreg_fit* f, const double* rhs, double* z);
// Solves M' u = D (D indexed by coefficient, u by basis position).
void qreg_solve_transposed(const qreg_fit* f, const double* D, double* u);
