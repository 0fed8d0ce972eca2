// Prediction after estimation: the `_predict` / `predict` command computes
// one statistic per observation (linear prediction, residual, standard
// errors, leverage, influence statistics, probability or relative hazard)
// from the current estimation results into a new variable.
//
// predict_cmd.cpp reads the syntax and options, checks which statistics the
// class of the results admits and prepares the request; predict_single.cpp
// maps the coefficient names to design columns, builds each observation's
// design row, applies the perfect-prediction rules of probit and logit and
// evaluates the statistic.
#pragma once

#include <cstdint>

#include "kernel/base/parse_ctx.h"

struct matrix_stripe;
struct fv_varlist;

// Statistic codes of a request.
enum {
    PRED_XB = 0,         // linear prediction
    PRED_RESID = 1,      // residual
    PRED_STDP = 2,       // standard error of the prediction
    PRED_STDR = 3,       // standard error of the residual
    PRED_HAT = 4,        // leverage
    PRED_RSTANDARD = 5,  // standardized residual
    PRED_COOKSD = 6,     // Cook's distance
    PRED_PR = 7,         // probability (probit, logit) or relative hazard
    PRED_RSTUDENT = 8,   // studentized residual
    PRED_STDF = 9,       // standard error of the forecast
    PRED_STDDP = 10      // standard error of the difference of two equations
};

enum {
    PRED_EQ_NONE = -1,     // no equation chosen
    PRED_EQ_BASE = 32767,  // the base outcome of multinomial results
    PRED_MAX_TS = 100      // distinct time-series operator sets of one command
};

// One loaded perfect-prediction rule.
struct predict_rule {
    double value;      // the rule's critical value
    int32_t var;       // the rule's variable (1-based)
    uint8_t relation;  // relation code of the stored rule (PPRED_*)
    uint8_t outcome;   // relation 1: nonzero success, 0 failure
    uint8_t is_level;  // the rule is about a factor level: its indicator is tested
    double level;      // that level of var
};

// The request of one `_predict` command.
struct predict_request {
    parse_ctx* ctx;           // the command's context: the new variable, the in range and the if-condition
    int stat;                 // statistic code (PRED_*)
    int label_stat;           // the statistic as the options left it; selects the label
    int k;                    // coefficients of the equation
    int depvar;               // dependent variable (1-based), 0 when not needed
    tsop_rec* depvar_ops;     // its operators, or null
    int offset_var;           // offset or exposure variable, 0 none
    int constant_var;         // variable that takes the place of the constant, 0 the constant 1
    int64_t n_missing;        // missing values generated
    int rstudent_ok;          // 1 when the residual degrees of freedom exceed 1
    int n_rules;              // loaded rules
    int n_cols;               // design columns filled per observation
    int n_eq;                 // equations (multinomial results)
    int eq1, eq2;             // chosen equations (0-based), PRED_EQ_NONE or PRED_EQ_BASE
    double* V;                // variance matrix, row stride matsize
    double* x;                // design row of the current observation
    double* b;                // coefficients
    predict_rule* rules;      // loaded rules (matsize entries)
    double offset_value;      // offset of the current observation (logged for an exposure)
    double y;                 // dependent variable of the current observation
    double s2, s;             // residual mean square and its root; s = 1 without a regression record
    double k_params;          // estimated coefficients, for Cook's distance
    double df_r_minus_1;      // residual degrees of freedom less 1
    double s2_jack;           // s2 * df_r / (df_r - 1)
    uint8_t need_b, need_y, need_V;  // inputs the statistic uses
    uint8_t excluded;         // the current observation gets a missing value
    uint8_t asif, use_rules;  // options asif and rules
    uint8_t offset_is_log;    // the offset is the logarithm of the variable (exposure)
    uint8_t stat_given;       // a statistic option was found
    tsop_rec depvar_ops_record;  // storage for depvar_ops
};

// The per-command column sources of the plain map: the operator set of
// each column (null when none) and the distinct sets; the factor-variable
// list of the factor-variable map.
struct predict_cols {
    const tsop_rec** ops;          // per column: operator set or null (matsize entries)
    tsop_rec sets[PRED_MAX_TS];    // distinct operator sets
    int nsets;                     // sets in use
    int ts_in_use;                 // some column or the dependent variable has operators
    fv_varlist* fv;                // factor-variable list of the factor-variable map, or null
};
extern predict_cols g_pred_cols;

// The single-equation path: fills new variable var (1-based) over the `in`
// range of req->ctx. 0 or a return code after its message.
int predict_single(matrix_stripe* stripe, predict_request* req, int var);
// The plain column map of columns [first, end) from the stripe's names.
int predict_map_names(int first, int end, matrix_stripe* stripe, int* map);
// The factor-variable column map of equation e1 (from 1), and of e2 unless -1;
// columns from limit on (ancillary parameters) are left unmapped (-1: none).
int predict_map_fv(int e1, matrix_stripe* stripe, int e2, int* map, int limit = -1);
// One observation's design row, offset and dependent variable, or the
// excluded mark.
void predict_row_plain(predict_request* req, int64_t obs, const int* map);
void predict_row_fv(predict_request* req, int64_t obs, const int* map);
// The offset (logged for an exposure) and the dependent variable of an
// observation into the request: false when missing. The value taking the
// constant's place (the constant() variable, or 1).
bool predict_fill_offset(predict_request* req, int64_t obs);
bool predict_fill_y(predict_request* req, int64_t obs);
double predict_constant_value(const predict_request* req, int64_t obs);
// The statistic of observation obs from the filled request.
double predict_value(predict_request* req, int64_t obs);
// Loads the perfect-prediction rules of probit and logit results.
int predict_load_rules(predict_request* req);
// The path of the classes with several equations or a saved design
// (version-10 anova 2, multinomial logit 4, posted results with equations 7,
// manova 9 and 11): fills var over the `in` range and counts missing values
// in req->n_missing; the classes of saved designs go to predict_design.
int predict_multi(int cls, predict_request* req, int var);
// Copies the whole internal "_b" into req->b in row order and sets n_eq,
// n_cols and k from its shape: 0, 321 or 908 after its message.
int predict_copy_b_whole(predict_request* req);
// Copies every row of the internal "_b" into req->b in row order and gives its shape.
int predict_read_b(predict_request* req, int* rows, int* cols);
// Classes 2, 9 and 11: each observation's row is found by matching its
// values against the cells of the saved design's terms (predict_design.cpp).
int predict_design(int cls, predict_request* req, int var);
// Frees the factor-variable list of the column map, when one was built.
void predict_free_fv();
