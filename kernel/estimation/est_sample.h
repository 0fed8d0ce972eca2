// Estimation-sample preparation of the built-in estimators: between the
// sample marking and the maximization, est_sample_prepare finds regressors
// that predict a binary outcome perfectly (dropping them with the
// observations they determine), refuses samples whose outcome does not vary
// or is completely separated, accumulates the moments, fills the dependent
// variable's statistics of ml_opts, removes collinear regressors and, when
// posting, builds "colnames", "_b" (least-squares start) and "mns".
//
// Every dropped regressor is kept as a rule in the store "rules" (kind 5)
// with the stripe "rules_stripe" (kind 49) naming the dropped columns; the
// notes, e(rules) / r(rules) and replays come from that store.
//
// The varlist of the command's context is the dependent variable followed
// by the regressors; column k is varlist element k, or column k of the
// expanded factor-variable list when the varlist has factor terms (a dropped
// column then stays in the list, marked omitted, with coefficient 0).
#pragma once

#include <cstdint>
#include <vector>

struct ml_opts;
struct parse_ctx;

// Relations of a rule.
enum {
    PPRED_NOT_EQUAL = 1,   // x != c predicts the outcome
    PPRED_ABOVE = 2,       // x > c predicts 1, x < c predicts 0; only x == c kept
    PPRED_BELOW = 3,       // x < c predicts 1, x > c predicts 0; only x == c kept
    PPRED_COLLINEAR = 4,   // collinear column
    PPRED_NO_OBS = 7       // a factor level with no observations in the sample
};

enum {
    PPRED_OUTCOME_DATA = 2,   // outcome of relations 2 and 3 ("data")
    EST_RC_REFUSED = -2,      // a refusal whose message was printed (2000 after est_rc_filter)
    EST_RC_AGAIN = -1,        // a rule fired: run the detection again
};

// Flags of est_sample_prepare.
enum {
    EST_PREP_NEWLINE = 1,   // an empty line first under by or with opts->log
    EST_PREP_NO_NOTES = 2,  // print no notes of dropped regressors (they are still dropped and kept as rules)
};

// One dropped regressor.
#pragma pack(push, 1)
struct ppred_rule {
    double value;      // critical value c of the regressor (0 for collinearity)
    int32_t nobs;      // observations removed from the sample by this rule
    uint8_t relation;  // PPRED_* relation
    uint8_t outcome;   // relation 1: 1 success, 0 failure; 2 for relations 2 and 3; else 0
};
#pragma pack(pop)

// Runs the preparation for the command's context opts->ctx with the sample
// of the last res_mark_sample. post: clear e(), keep the rules, create
// "colnames", "_b" and "mns". pivots: column indices of the moment matrix to
// sweep first, ended by -1, or null. flags: EST_PREP_* (1 is
// EST_PREP_NEWLINE). 0; a negative code after a refusal's message; or 102,
// 908, 909, 950, 9522, 9710, the Break code.
int est_sample_prepare(ml_opts* opts, int post, const int* pivots, int flags);

// Posts the rules as e(rules) (e_flag 1) or r(rules) (0): r x 4 rows of
// (relation, value, outcome with 2 as -1, nobs) named by "rules_stripe", or
// a 1 x 4 zero matrix without rules. 0 or 950.
int rules_post(int e_flag);
// Posts the internal "mns" as e(mns) or r(mns) with the column names of
// "colnames". 0 or 950.
int mns_post(int e_flag);
// Reprints the notes of the stored rules (replay). 0 or the Break code.
int rules_replay_notes();
// Drops column k (1-based varlist position; nc, the constant's column, means
// the constant): appends its name to "rules_stripe" and removes it from the
// varlist of ctx. *dropped is set to 1. 0, 909 or 950.
int est_drop_column(parse_ctx* ctx, int k, int* dropped);

// The columns of an estimator's varlist, in the order of its fit: before
// the sample marking est_fit_columns_begin refuses a factor-variable
// dependent variable and makes the operated terms work variables (so that
// the marking sees where an operator has no value); after it
// est_fit_columns_expand expands a list with factor terms over the sample,
// *pivots receiving the sweep's column order for est_sample_prepare (a list
// without factor terms becomes the plain varlist and *pivots stays empty).
// 0 or a return code.
int est_fit_columns_begin(parse_ctx* ctx);
int est_fit_columns_expand(parse_ctx* ctx, int cons, std::vector<int>* pivots);
// The time-series operator text of the dependent variable ("L", "D2"...),
// empty when it has none.
void est_fit_depop(parse_ctx* ctx, char* out, int cap);

// Number of rules stored in "rules" (0 without a store).
int rules_count();
// Rule i of the store, or null.
const ppred_rule* rules_get(int i);
