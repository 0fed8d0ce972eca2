// Time-series operators on the dataset: operator records and their canonical
// texts (tsop_text.cpp), the time settings, operated values and temporary
// variables holding them (tsop_eval.cpp).
//
// An operator text (the part of L2.gdp, D.x or S12.y before the dot) parses
// into a tsop_rec (kernel/base/parse_ctx.h). Operated values are computed on
// demand, observation by observation within panels, from the time settings
// stored in the dataset's characteristics _dta[_TStvar], _dta[_TSpanel] and
// _dta[_TSdelta]. The varlist reader that turns operated elements of a
// command line into records is a service of the parser (kernel/lang/tsop.h).
#pragma once

#include <cstdint>

#include "kernel/base/parse_ctx.h"

enum {
    TSOP_MAX_DIFF = 20,        // highest order of differencing
    TSOP_CANON_MAX = 19,       // longest canonical operator text (without the dot)
    TSOP_MAX_RECS = PARSE_TS_RECS,  // distinct records of one list
    TSOP_CHAR_BYTES = 67,      // characteristic values are read up to 66 characters
    TSOP_NAME_BYTES = 64,      // canonical operator text and its dot
    TSOP_OPNAME_BYTES = 100,   // canonical operator text, dot and a variable name
    TSOP_TEXT_BYTES = 240      // operator text as typed: at most 239 characters
};

// The module state: the time settings loaded by tsop_load_settings and the
// quiet flag of the operator parser.
struct tsop_state {
    int tvar;       // time variable (1-based), 0 when not loaded
    int pvar;       // panel variable, 0 when there is none
    double delta;   // time step between periods (greater than 0)
    uint8_t quiet;  // 1: tsop_parse fails with 1 and no message
};
extern tsop_state g_tsop;

// Clears the loaded settings and the quiet flag.
void tsop_reset();

// ---- operator texts (tsop_text.cpp) ----

// Parses an operator text (the part before the dot; dots and blanks are
// ignored) into *rec. 0, or a return code after its message (198, 1000, 101
// for factor-variable operators). With g_tsop.quiet or during a
// kernel-internal operation (var_unchecked) every failure is 1 and silent.
int tsop_parse(tsop_rec* rec, const char* text);
// Canonical text of a record: L or F with the count, D, then the S lags in
// ascending order ("L2DS12"); with_dot adds "." when the text is not empty.
// A shared buffer overwritten by the next call. (Declared in
// kernel/lang/varlist.h too.)
const char* tsop_text(const tsop_rec* rec, int with_dot);
// True when the record carries no operator.
bool tsop_rec_empty(const tsop_rec* rec);
// Validates the name part of an operated name and parses its operators:
// ops_out (TSOP_NAME_BYTES) receives the canonical operator text with its
// dot (empty without operators), name_out (33 bytes) the name. 0 or a
// return code after its message.
int tsop_split_name(const char* text, char* ops_out, char* name_out);
// Display name of the index-th listed variable of ctx: canonical operator
// text, dot and name, or the plain name (empty when there is none). Shared
// buffer overwritten by the next call.
const char* tsop_list_name(const parse_ctx* ctx, int index);

// ---- settings and values (tsop_eval.cpp) ----

// Loads the time variable, panel variable and delta from the dataset's
// characteristics and checks that the data are sorted by panel and time.
// 0, or 111, 459, 5 or a lookup's code after its message. (Declared in
// kernel/expr/expr_services.h too.)
int tsop_load_settings();
// The observation k periods (k deltas) before obs (after it when k < 0) in
// the same panel, searched within the current-sample bounds; 0 when absent.
int64_t tsop_shift_obs(int64_t obs, int64_t k);
// The value of variable var under the operators of rec at observation obs;
// missing where a needed observation is absent or a value is missing.
double tsop_eval(int64_t obs, const tsop_rec* rec, int var);
// The value of the index-th listed variable of ctx at obs, operated when it
// carries a record.
double tsop_value(int64_t obs, int index, parse_ctx* ctx);
// The value of var under an operator text such as "L2D." at obs (the
// evaluator of expressions calls it). (Declared in expr_services.h too.)
double tsop_expr_value(const char* ops, int var, int64_t obs);
// Storage type of a variable holding operated values of a source of type
// type: byte and int become float, long double, when rec differences.
int tsop_result_type(int type, const tsop_rec* rec);
// Replaces every operated variable of ctx's list by a temporary variable
// "_delete" (dropped at the end of the command) holding its operated values
// over first_obs..last_obs. 0 or a return code (Break, memory).
int tsop_make_vars(parse_ctx* ctx);
