// gllamm internals: observation log likelihoods by family and link, the
// ordinal-response likelihood, and one step of the level-by-level
// quadrature that integrates them over the latent variables (with the
// weight rules of the points and the posterior accumulations).
//
// Everything lives in dataset variables, one value per observation; the
// ado-code names them through options and HG_ global macros. Macro texts are
// read by the command handlers and reach the engines through the callbacks
// below.
#pragma once

#include <cstdint>

struct parse_ctx;

// What an engine asks of the command layer.
struct gll_env {
    // The variable named by the global macro: 0 with *var, else the code
    // after its message ("Global macro %s missing", 198, or the lookup's).
    int (*macro_var)(const char* macro, int* var);
};

// ---- observation likelihoods (gllamm_family.cpp) ----

enum { GLL_WORDS_MAX = 50, GLL_CLUSTER_MAX = 10 };

// Link words and family words.
enum { GLL_LINK_LOGIT = 1, GLL_LINK_PROBIT, GLL_LINK_SPROBIT, GLL_LINK_LOG, GLL_LINK_RECIP,
       GLL_LINK_CLL, GLL_LINK_LL, GLL_LINK_IDENT };
enum { GLL_FAM_BINOM = 1, GLL_FAM_POISS, GLL_FAM_GAUSS, GLL_FAM_GAMMA };

// 0 for an unknown word.
int gll_link_code(const char* word);
int gll_family_code(const char* word);

// The mean of a link word at eta (s the scale of sprobit).
double gll_mean(int link, double eta, double s);
// The log likelihood of a family at y with mean mu (N the binomial
// denominator, s the scale). For gamma a negative mu must be replaced by the
// caller first.
double gll_loglik(int family, double y, double mu, double N, double s);

// One _gllamm_fl run.
struct gll_fl {
    parse_ctx* ctx;              // in range and if condition
    int32_t ll_var, mu_var;      // outputs
    int32_t y_var, xb_var, zu_var, denom_var, st_var, fv_var, lv_var;  // 0 when absent
    int comp;                    // composite terms
    int32_t cluster[GLL_CLUSTER_MAX];
    int ncluster;
    const char* links[GLL_WORDS_MAX];     // link words
    int nlinks;
    const char* families[GLL_WORDS_MAX];  // family words
    int nfamilies;
    const double* oth;           // lv() value of each link word, null without oth()
    int32_t delete_var;          // the scratch variable (comp() > 0)
};

// Means, composite terms and log likelihoods. 0, 198 after "invalid link" or
// "invalid family", the macro callback's code, or the Break code.
int gll_family_run(const gll_fl* r, const gll_env* env);

// ---- ordinal responses (gllamm_ordinal.cpp) ----

struct gll_ord {
    parse_ctx* ctx;          // in range
    int32_t out_var, y_var, zu_var, st_var, lv_var;  // 0 when absent
    const int32_t* xb;       // linear predictor, then the cut points by response
    int nxb;
    int nlog;                // responses
    const int* link;         // link code per response: 1 ologit, 2 oprobit, 3 ocll, 4 soprobit
    const double* olog;      // lv() value per response
    const double* nresp;     // categories per response
    const double* resp;      // category values, rows x nlog_cols, row-major
    int resp_cols;           // columns of resp
};

// 0 or the Break code.
int gll_ordinal_run(const gll_ord* r);

// ---- level integration (gllamm_level.cpp, gllamm_weights.cpp) ----

enum { GLL_SORT_MAX = 10 };
enum { GLL_RULE_F = 1, GLL_RULE_G = 2, GLL_RULE_M = 3 };

// One _gllamm_lnu run.
struct gll_lnu {
    parse_ctx* ctx;          // in range
    int level;               // l
    int first;               // the first point of the level
    int what;                // 1 posterior moments, 2 class probabilities
    int32_t lintlv, lintprv, lprodlv, lfaclv, lfacprv, extra;
    const char* lnf;         // scalar set to missing on underflow
    int32_t prvsort[GLL_SORT_MAX];
    int nprvsort;
    int32_t sortlst[GLL_SORT_MAX];
    int nsortlst;
    int tprf;                // HG_tprf
    int adapt;               // HG_adapt
    int rule;                // GLL_RULE_*
    int32_t delete_var;      // "_delete": the log weight of the point
};

// Runs the six steps. 0, the first failure code, or the Break code.
int gll_level_run(gll_lnu* r, const gll_env* env);

// The log weight of the current point into r->delete_var. 0 or a code.
int gll_point_weight(const gll_lnu* r, const gll_env* env);
// The moment variables of the previous level (levels >= 3), in list order:
// "HG_E" i (l-1), then "HG_V" k i (l-1). 0 or 111 after its message.
int gll_prev_moments(const gll_lnu* r, const gll_env* env, int32_t* vars, int* count, int cap);
// Divides each listed variable by lintprv at the last observation of the
// observation's previous-level unit.
int gll_moments_normalise(const gll_lnu* r, const int32_t* vars, int count);
// The accumulation of this level's moments (what(1)) or of the class
// probabilities (what(2)) after the point's accumulation step.
int gll_moments_accumulate(const gll_lnu* r, const gll_env* env);
// Entry (row, col), 1-based, of a user matrix; missing outside it or when absent.
double gll_mat_entry(const char* name, int row, int col);
// The observation range of a run: 1-based, inclusive.
void gll_range(parse_ctx* ctx, int64_t* first, int64_t* last);
