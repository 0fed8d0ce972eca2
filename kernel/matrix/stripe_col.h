// A coefficient column read as a value at an observation: the column label
// of a row vector names a variable (possibly under time-series operators), a
// factor-variable term, or _cons. Shared by matrix score and mleval, which
// differ in how they match labels to variables but read values alike.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/fv/fv_services.h"
#include "kernel/data/tsop_eval.h"

// How one column is valued at an observation.
enum { STRIPE_COL_NONE = 0, STRIPE_COL_CONS = 1, STRIPE_COL_VAR = 2, STRIPE_COL_TERM = 3 };

struct stripe_col {
    int kind = STRIPE_COL_NONE;  // STRIPE_COL_*: nothing, constant, variable, factor-variable term
    int var = 0;                 // STRIPE_COL_VAR: the variable
    bool has_ops = false;        // STRIPE_COL_VAR: the variable is time-series operated
    tsop_rec ops{};              // STRIPE_COL_VAR: its operators
    fv_expr_term term{};         // STRIPE_COL_TERM: the parsed term
};

// Splits an operated name at its last dot: the operators (empty without a
// dot) and the name.
void stripe_col_split_ops(const std::string& text, std::string* ops, std::string* name);

// Parses operator text as time-series operators only, without messages.
bool stripe_col_ts_ops(const std::string& ops, tsop_rec* rec);

// Marks col a term column after col->term is parsed, and sets *uses_ts when
// any part is operated. The term's own value rule decides what a base or
// omitted mark is worth (a base level alone is 0, a base level interacted
// with a continuous variable is not), as the design columns of predict do.
void stripe_col_term_done(stripe_col* col, bool* uses_ts);

// The value of col at observation o (1 for the constant); false for a column
// that adds nothing.
bool stripe_col_value(int64_t o, const stripe_col& col, double* x);
