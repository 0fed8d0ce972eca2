// Robust (sandwich) and cluster variance of the built-in estimators, and the
// score variables they compute it from.
//
// An estimator fills a robust_req: its options (robust_opts_parse of
// est_options_cmd.h), the
// sample and weights of its set-up (robust_req_init) and what differs for its
// model. robust_vce then turns the model-based variance D in the caller's
// array into c D M D, M being the sum over observations (or clusters) of the
// outer products of score times covariates, and c the small-sample
// multiplier, and posts the e() items that announce a robust variance.
//
// Work arrays use row stride matsize; only the first dim x dim block is used,
// dim = k + constant.
#pragma once

#include <cstdint>

struct parse_ctx;

// One estimator call's robust-variance request.
struct robust_req {
    int32_t score_var;        // variable of each observation's (weighted) score; 0: score 1
    int32_t cluster_var;      // cluster variable, 0 for none
    uint8_t robust;           // robust variance requested
    uint8_t pweighted;        // the command was given pweights
    uint8_t score_given;      // the user named the score variable (kept after the command)
    uint8_t hc2;              // HC2 variance (linear regression only)
    int32_t first_covariate;  // nonzero: covariates are the k variables from this one on
    int32_t marker_var;       // sample marker (nonzero in used observations), or the list below
    int32_t list_len;         // > 0: rows 1..list_len of marker_var hold observation numbers
    int32_t weight_var;       // each observation's weight (the set-up's weight variable)
    int32_t k;                // covariates, the constant excluded
    int32_t dof;              // parameters m of the small-sample multiplier
    int32_t xf_first;         // transform mode: first position read
    int32_t xf_end;           // transform mode: one past the last position read
    const char* xf_matrix;    // transform mode: matrix W (k rows, a column per raw value, optionally an intercept column last)
    double N;                 // in: observations (or sum of fweights); out, clustered: clusters
    uint8_t constant;         // a constant follows the k covariates
    uint8_t transform;        // transform mode on
    uint8_t regress_adjust;   // clustered: also apply (N-1)/(N-m)
    uint8_t hc3;              // HC3 variance (linear regression only)
    uint8_t zero_variance;    // the result is the zero matrix
    uint8_t no_multiplier;    // no small-sample multiplier
    int32_t df_r;             // out: residual degrees of freedom
};

// The module's state: the last work score variable and, during one
// robust_vce call in transform mode, the transform matrix and its row buffer.
struct robust_state {
    int32_t last_workvar;     // index of the last work score variable made, 0 none
    uint8_t by_weight_type;   // weight type of the first by-group, restored in later groups
    const double* xf_values;  // transform matrix, row-major, during one call
    int32_t xf_cols;          // its column count
    double* xf_row;           // row buffer of matsize doubles during one call
};
extern robust_state g_robust;

// Clears the module state (start-up and tests).
void robust_reset();
// One step of the shared poll counter: the pending Break code or 0.
int robust_poll();
// The weight type in force (WGT_*): WGT_NONE without weights.
int robust_weight_kind(const parse_ctx* ctx);
// Whether ctx's factor-variable list is expanded into design columns.
bool robust_has_columns(const parse_ctx* ctx);

// The defaults of a request from the estimation set-up (sample marker and
// weight variable of the last sample marking, k from the varlist).
void robust_req_init(robust_req* req, parse_ctx* ctx);
// On entry v (stride matsize) holds the model-based variance D (lower
// triangle read); on success the robust variance, with the e() items set.
// x is a work vector of at least dim doubles. 909, 950 (e() cleared), 111 or
// 503 for a bad transform matrix, or the Break code.
int robust_vce(parse_ctx* ctx, double* v, double* x, robust_req* req);

// ---- the numeric core (no dataset access) ----

// Adds f x x' to the lower triangle of m (dim x dim, row stride).
void robust_meat_add(double* m, int stride, const double* x, int dim, double f);
// The small-sample multiplier of a request whose N holds the observations
// (unclustered) or the clusters (clustered; n0 the observations on entry);
// sets req->df_r.
double robust_multiplier(robust_req* req, double n0);
// v (the meat M, lower triangle, row stride) becomes c D M D, full; d holds
// D (lower triangle read, row stride dstride), work dim x dim doubles.
void robust_sandwich(double* v, int stride, const double* d, int dstride, int dim, double c,
                     double* work);

// The score callback of robust_cluster_sandwich: adds observation t's
// weighted score row (dim values) to g.
typedef void (*robust_score_fn)(void* ctx, int t, double* g);

// Robust variance from per-observation score rows: observations 0..n-1 are
// taken in groups of equal value of cluster (stable order; each observation
// its own group when cluster is null), the group sums of their score rows
// summed as outer products into M, and H (the model-based variance D, dim x
// dim, row stride) becomes c D M D with c = G / (G - 1), G the groups, which
// go to *groups. 0, or the Break code of the poll.
int robust_cluster_sandwich(int n, const double* cluster, int dim, robust_score_fn add_scores,
                            void* ctx, double* H, int stride, int* groups);
// The cluster values of robust_cluster_sandwich for observations obs[0..n-1]
// of variable var into out: a numeric variable's values; for a string
// variable the rank of each text among the distinct texts, so that equal
// texts form one cluster and clusters come in the order of their texts.
void robust_cluster_values(int var, const int64_t* obs, int n, double* out);

// ---- score variables ----

// The score variable named by the text of a score option (its words joined
// by single blanks): created as double and filled with system missing; 0
// when the text holds no word; minus a return code on failure.
int score_var_named(const char* text);
// Gives a robust request without a user score variable a temporary double
// work variable (the cached one unless reuse is set). 0 or a return code.
int robust_score_workvar(robust_req* req, int reuse);
// Divides the user's score variable by each observation's weight after a
// weighted fit. 0 or the Break code.
int robust_score_unweight(robust_req* req, parse_ctx* ctx);
// Score variables of a model with n equations from an option text: stub*
// or n names, numbered from first; with an empty text, n work variables when
// make_work is set. *first_var receives the first variable (0 none). The
// set-up's temporaries move behind the new variables, and ctx's variable
// list with them. 0 or a return code.
int score_vars_opt(parse_ctx* ctx, const char* text, int n, int make_work, int first,
                   int* first_var);
// Creates the variables of a score() text (stub* or n names); 198 after
// "invalid score()" when the form is wrong. 0 or a return code.
int score_vars_parse(parse_ctx* ctx, const char* text, int n, int first);
