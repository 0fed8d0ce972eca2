// Stripes from and to variable lists: the column stripe of a coefficient
// vector built from a plain varlist (with time-series operators) or from the
// expanded design columns of a factor-variable varlist, and the way back from
// stripe elements to variables.
//
// The fill operations append to a stripe that the caller created with the
// right capacity; they do not finalize it. Elements added before a failure
// stay in the stripe; callers delete the stripe on failure.
#pragma once

#include <cstdint>

#include "kernel/fv/stripe.h"
#include "kernel/base/parse_ctx.h"

struct fv_varlist;
struct fv_term;

// A variable together with its time-series operators (the combined record of
// stripe_name_to_var).
struct stripe_var_ops {
    int32_t var;   // 1-based variable number
    tsop_rec ops;  // its operators
};

// One element per listed variable [from, to) of ctx (its operator record when
// the list has one), equation eq (value missing), then _cons when add_cons is
// set. 0, 1000 (stripe full, with its message) or 950.
int stripe_fill_from_varlist(matrix_stripe* s, int from, int to, parse_ctx* ctx, const char* eq,
                             int add_cons);
// One element per expanded column [from, to) of list, with levels, base and
// omitted marks (column omitted marks only with keep_marks), slash marks, and
// the means and sums of weights the list carries; then _cons (mean 1) when
// add_cons is set; the stripe's observations and sum of weights become the
// list's. 0 or a builder's code.
int stripe_fill_from_fv(matrix_stripe* s, int from, int to, const char* eq, fv_varlist* list,
                        int keep_marks, int add_cons);
// Appends the element of cell `level` of an interaction term of a
// factor-variable list, with its per-factor level means and sums of weights.
int stripe_append_fv_interaction(matrix_stripe* s, const char* eq, int omitted,
                                 const fv_term* term, int level);
// For an interaction element i: values[m] becomes the mean of the level of
// factor m that the element's cell uses, values[8 + j] the mean of its
// continuous variable j. Other elements are left alone. 0.
int stripe_set_iterm_level_means(int i, matrix_stripe* s, const double* values);
// The same for the level sums of weights (values[m] for factor m). 0.
int stripe_set_iterm_level_sumw(int i, matrix_stripe* s, const double* values);

// Elements [from, to) as variables: *count grows by to - from (at most max).
// Each output array (vars, ops, combined; any may be null) receives one entry
// per element; *has_ops is set when an element has an operator text. 0, 1000
// (range, with its message), 103 (with its message), 198 (a non-plain
// element, no message), or a name's failure.
int stripe_to_varlist(int from, matrix_stripe* s, int to, int32_t* vars, int* count,
                      tsop_rec* ops, stripe_var_ops* combined, int max, int allow_missing,
                      int* has_ops);
// stripe_to_varlist into the current parse context g_parse (its variable
// numbers, count and operator records), maxvar at most.
int stripe_varlist_set(matrix_stripe* s, int from, int to, int allow_missing, int* has_ops);
// A name with its operator text as a variable: *var 0 for an absent or empty
// name and for _cons; -1 for an unknown name with allow_missing. ops and
// combined (either may be null) receive the operators; *has_ops (may be null)
// is set when there is an operator text. 0, 111 (with its message) or the
// operator parser's code.
int stripe_name_to_var(int* var, const char* name, const char* op, int allow_missing,
                       tsop_rec* ops, stripe_var_ops* combined, int* has_ops);
