// Factor analysis: the state record that the factor command, rotation and
// scoring share, the extraction engines (principal components, principal
// component factors, principal factors, iterated principal factors and the
// maximum-likelihood fit) and the printed tables.
//
// Work arrays hold doubles row by row with the row stride matsize
// (g_set.matsize). The results are named matrices of the estimation
// internals (NK_EST_RESULT, beside the "factor" and "Nam" records), which
// the calling ado-code reads with get(): "Co", "Mean", "SD", "Psi",
// "Psibest", "Ld", "Ev" and after maximum likelihood "M2", "W", "L", "A" and
// "Psitry".
#pragma once

#include <cstdint>

struct ml_opts;

// Extraction methods (factor_state.method).
enum {
    FAC_PC = 0,   // principal components
    FAC_PCF = 1,  // principal component factors
    FAC_PF = 2,   // principal factors
    FAC_ML = 3,   // maximum-likelihood factors
    FAC_IPF = 4   // iterated principal factors
};

// Rotation kinds (factor_state.rot_kind).
enum { FAC_ROT_VARIMAX = 1, FAC_ROT_PROMAX = 2 };

constexpr double FAC_MINEIGEN_FLOOR = 0.000005;  // smallest minimum eigenvalue honoured
constexpr char FAC_RECORD[] = "factor";          // named object of the state record
constexpr char FAC_ML_RECORD[] = "facml";        // the maximizer's record after ml
constexpr char FAC_NAMES[] = "Nam";              // names of the kept variables
constexpr int FAC_NAME_BYTES = 33;               // one name of "Nam" with its terminator

// The record "factor" (a named object of the estimation-internals kind).
// The fields up to `normalise` are those rotation and scoring read and write.
struct factor_state {
    double ltolerance;    // convergence tolerance of the rotation
    double power;         // promax power
    int32_t p;            // number of variables kept (d)
    int32_t r;            // number of factors retained
    int32_t f;            // number of factors rotated (shown by rotation)
    int32_t method;       // FAC_*
    int32_t rot_kind;     // FAC_ROT_* of the last rotation, 0 before any
    int32_t bartlett;     // scoring by Bartlett's method
    int32_t nscores;      // number of factors shown by scoring
    int32_t use_rotated;  // scoring uses the rotated loadings
    uint8_t covariance;   // the analysis used covariances
    uint8_t centre;       // scores are taken about the means
    uint8_t inverted;     // "Co" holds its own inverse
    uint8_t rotated;      // a rotation has been done
    uint8_t newvars;      // scoring fills new variables
    uint8_t trace;        // rotation prints its criterion
    uint8_t normalise;    // Kaiser normalisation of the rows
    // The factor command's own fields.
    double mineigen;      // eigenvalues at or below this are not retained
    double ll_0;          // log likelihood of the independence model
    int32_t N;            // number of observations (sum of weights, truncated)
    int32_t requested;    // factors requested (factors(), default d)
    int32_t nevals;       // likelihood evaluations of the last fit
    int32_t citerate;     // iteration limit of ipf, -1 until convergence
    int32_t protect;      // ml starts: -1 one random, 0 none, n >= 1 n + 1 attempts
    uint8_t wscale;       // the weights were scaled as analytic weights
    uint8_t format;       // the moment table used the display formats
    uint8_t constant;     // moments about the means (noconstant: about zero)
    uint8_t means;        // the moment table was shown
    uint8_t boundary;     // a uniqueness reached 0 or 1 during maximum likelihood
    uint8_t autocount;    // factors() was not given
};

// Maximum number of ml factors with nonnegative degrees of freedom for d
// variables and nobs observations.
int factor_ml_kmax(int d, int nobs);

// Principal methods (pc, pcf, pf, ipf) on R (d x d, stride matsize; for pf
// and ipf its diagonal holds the starting communalities 1 - psi). Co is the
// untouched correlation matrix (same stride) that ipf reloads between passes.
// psi (d) holds the starting uniquenesses and receives the new ones. Sets
// st->r and st->f and stores "Psi" (not for pc), "Ld" and "Ev". 0, 950, 909
// or the Break code.
int factor_principal(factor_state* st, double* R, const double* Co, double* psi);

// The maximum-likelihood fit on the correlation matrix Co (stride matsize)
// from the starting uniquenesses psi (d values, receive the solution): the
// bound on the number of factors, the protect() search, the final fit and the
// results "Ld", "Psi", "Ev", "M2", "W". opts carries the maximizer's
// options (log, tolerances, iteration limit) and receives the final fit's
// results; *multiple is set when the protect() search found differing
// maxima. Sets st->r, st->f, st->nevals, st->boundary and st->ll_0.
// 0 or a return code.
int factor_ml(factor_state* st, const double* Co, double* psi, ml_opts* opts, int* multiple);

// Random uniquenesses for a start of the protect() search (d values).
void factor_random_psi(double* psi, int d);
// Restarts the generator of the versions before 9.
void factor_random_reset();

// The eigenvalue table (title, header, one row per eigenvalue of "Ev") and
// r(lambda1) ... r(lambda13). 0, 950 or the Break code.
int factor_eigen_table(const factor_state* st);
// The loadings table of kind 0 ("Ld"), 1 (rotated, "L") or 2 (scoring
// coefficients, "B") in blocks of at most six columns. 0, 950 or Break.
int factor_loading_table(const factor_state* st, int kind);
// One block: columns first .. end - 1 of the kind's matrix, with the
// "Uniqueness" column from "Psi" when uniq is set.
int factor_loading_block(const factor_state* st, int kind, int first, int end, int uniq);
// The two likelihood-ratio tests after maximum likelihood with log
// likelihood ll: r(chi2_0), r(df_0), r(chi2_1), r(df_1); printed unless
// quiet. 0 or a return code.
int factor_ml_tests(const factor_state* st, double ll, int quiet);
// "Test: " k " vs. " word " factors.  Chi2(" df ") = " chi2 ", Prob > chi2 = " p.
int factor_test_line(int k, int df, const char* word, double chi2);

// The state record: a copy of *st into "factor" (0 or 950); the load copies
// it back (false when absent).
int factor_state_save(const factor_state* st);
bool factor_state_load(factor_state* st);
