// Time-series operators: L (lag), F (lead), D (difference) and S (seasonal
// difference) written before a variable name, as in L2.gdp, D.x, S12.y or
// L(1/3).(x y).
//
// An operator text parses into a tsop_rec (parse.h); the varlist reader keeps
// one record per distinct operator set in the parse context. Operated values
// are computed on demand, observation by observation within panels, from the
// time settings stored in the dataset's characteristics _dta[_TStvar],
// _dta[_TSpanel] and _dta[_TSdelta]; tsop_make_vars and the tsrevar command
// turn operated variables into temporary variables for code that needs plain
// ones.
#pragma once

#include <cstdint>

#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"

enum {
    TSOP_MAX_DIFF = 20,        // highest order of differencing
    TSOP_CANON_MAX = 19,       // longest canonical operator text (without the dot)
    TSOP_MAX_RECS = PARSE_TS_RECS,  // distinct records of one list
    TSOP_CHAR_BYTES = 67,      // characteristic values are read up to 66 characters
    TSOP_NAME_BYTES = 64,      // canonical operator text and its dot
    TSOP_OPNAME_BYTES = 100    // canonical operator text, dot and a variable name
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

// ---- operator texts (tsop_parse.cpp) ----

// Parses an operator text (the part before the dot; dots and blanks are
// ignored) into *rec. 0, or a return code after its message (198, 1000, 101
// for factor-variable operators). With g_tsop.quiet or during a
// kernel-internal operation (var_unchecked) every failure is 1 and silent.
int tsop_parse(tsop_rec* rec, const char* text);
// Canonical text of a record: L or F with the count, D, then the S lags in
// ascending order ("L2DS12"); with_dot adds "." when the text is not empty.
// A shared buffer overwritten by the next call. (Declared in varlist.h too.)
const char* tsop_text(const tsop_rec* rec, int with_dot);
// True when the record carries no operator.
bool tsop_rec_empty(const tsop_rec* rec);

// Reads one operated varlist element whose first token t was just read
// under tok (L.x, L(1/3).x, L.(x y)) into ctx: one entry per variable and
// operator text, equal records shared. 0 or a return code after its message.
// (Declared in varlist.h too.)
int tsop_read_element(tok_state* tok, parse_ctx* ctx, const char* t);

// Splits an operated name (L2.gdp) at its last dot, looks the variable up
// with abbreviation as set and parses the operators; rec and var receive
// them. 0 or a return code after its message.
int tsop_parse_name(const char* name, tsop_rec* rec, int* var);
// The same without messages: operator errors give 198, a name that is no
// variable (or an ambiguous one) 111.
int tsop_parse_name_quiet(const char* name, tsop_rec* rec, int* var);
// Validates the name part of an operated name and parses its operators:
// ops_out (TSOP_NAME_BYTES) receives the canonical operator text with its
// dot (empty without operators), name_out (33 bytes) the name. 0 or a
// return code after its message.
int tsop_split_name(const char* text, char* ops_out, char* name_out);

// Display name of the index-th variable of the shared context: canonical
// operator text, dot and name, or the plain name. Shared buffer.
const char* tsop_var_name(int index);
// Display form of a possibly operated name cut to width: operators in
// canonical form (as typed when they do not parse), the name through
// var_name_abbrev. Shared buffer.
const char* tsop_abbrev_name(const char* name, int width);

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

// ---- tsrevar (tsrevar.cpp) ----

// The variable whose characteristic tsrevar holds exactly the operated name
// text (the first in the order of the characteristic store), or 0.
int tsop_find_temp(const char* text);
// The tsrevar command.
int cmd_tsrevar(int arg);
