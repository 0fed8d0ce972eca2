// Standard syntax parser and its parse context.
//
// Almost every command reads its arguments in one grammar:
//
//   [varlist] [=exp] [if exp] [in range] [using filename] [weight] [, options]
//
// A handler sets the element flags of a parse_ctx (which elements it allows or
// requires), then calls parse_command_line, which turns the rest of the line
// under a tok_state into the context: the variable list, the compiled
// if-condition and =exp/weight expression, the observation range, the weight
// type, the using name and the option words that the option readers
// (options.h) then query. The interpreter keeps one shared context, g_parse,
// whose element flags cmd_reset_state puts back before every command.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"

struct compiled_expr;
struct fv_varlist;

enum {
    PARSE_MAX_OPTS = 70,      // options one command line may hold
    PARSE_MAX_GROUPS = 4,     // parenthesised groups of a varlist
    PARSE_TS_RECS = 100,      // distinct time-series operator records of a list
    PARSE_TS_SEAS = 8,        // seasonal lags of one operator record
    PARSE_IN_TEXT = 32,       // in_text: the range as typed, 31 characters and a NUL
    PARSE_USING_BYTES = 502,  // using_name
    PARSE_OBS_UNCHECKED = 2147483646,  // last observation of an unchecked range (in_elem 2)
    OPT_TAKEN = 1,            // option mark bit: taken by a reader
    OPT_MATCHED = 2           // option mark bit: matched by name
};

// Element flags: one scale for every element (2 and 4 mean what the field says).
enum {
    ELEM_OPTIONAL = 0,   // may be given
    ELEM_REQUIRED = 1,   // must be given
    ELEM_LOOSE = 2,      // per element: in unchecked, using without a name, if as 0
    ELEM_REFUSED = 3,    // may not be given
    ELEM_FORM_ONLY = 4   // if: checked for form, not compiled
};

// Weight type codes (also the bits of weight_types).
enum { WGT_NONE = 0, WGT_AWEIGHT = 1, WGT_FWEIGHT = 2, WGT_PWEIGHT = 4, WGT_IWEIGHT = 8 };

// By states of the parser: how the by prefix runs the current command.
enum {
    PARSE_BY_NONE = 0,    // no by prefix
    PARSE_BY_FIRST = 1,   // first by-group: parse the line, then save the result
    PARSE_BY_REPLAY = 2   // later group: replay the saved parse without reading the line
};

// One time-series operator record: net lag, order of differencing and the
// seasonal lags in ascending order. All zero means no operator.
struct tsop_rec {
    int32_t lag;                    // each L n adds n, each F n subtracts n
    int32_t diff;                   // sum of the D counts (0 to 20)
    int32_t nseas;                  // seasonal differences in use (0 to 8)
    int32_t seas[PARSE_TS_SEAS];    // the seasonal lags, ascending
};

// Per listed variable: its operator record (or none) and its number.
struct parse_ts_slot {
    tsop_rec* rec;  // record in the context's ts_recs, or null
    int32_t var;    // variable number (1-based; -1 for a _skip column)
};

struct parse_ctx {
    uint8_t ts_elem;             // time-series operators: 0 allowed, 3 refused
    uint8_t fv_elem;             // 1: the factor-variable parser reads the varlist; 3: plain varlist
    uint8_t fv_opt1;             // option of the factor-variable parser
    uint8_t fv_opt2;             // option of the factor-variable parser (anova form)
    uint8_t in_elem;             // in: 0 optional, 1 required, 2 optional and unchecked, 3 refused
    uint8_t if_elem;             // if: 0 optional (2 reads as 0), 3 refused, 4 form only
    uint8_t varlist_elem;        // varlist: 0 or 2 optional (none means all), 1 required, 3 refused
    uint8_t weight_elem;         // [weight]: 3 refused, anything else allowed
    uint8_t using_elem;          // using: 0 optional, 1 required, 2 required without a name, 3 refused
    uint8_t exp_elem;            // =exp: 0 optional, 1 required, 3 refused
    uint8_t by_elem;             // 3: the command refuses the by prefix
    uint8_t options_elem;        // 3: options refused, else allowed
    uint8_t weight_types;        // accepted weight types: WGT_* bits
    uint8_t existing_vars;       // 1: the varlist names existing variables; 0: declares new ones
    uint8_t need_list_or_range;  // 1: a varlist, an if or an in range must be given
    uint8_t allow_rest;          // 1: unparsed text ends the parse silently, left to the handler
    uint8_t allow_skip;          // 1: _skip may stand in a list of new variables
    uint8_t exp_kind;            // result kind of =exp (EXPR_KIND_NUM or EXPR_KIND_EITHER)
    fv_varlist* fv;              // factor-variable information of the varlist, or null
    uint8_t fv_set;              // set by the factor-variable parser
    uint8_t varlist_given;       // a varlist was typed
    uint8_t in_given;            // an in range was typed (also set under by)
    char in_text[PARSE_IN_TEXT]; // the range as typed: first, or first "/" last
    uint8_t if_given;            // an if-condition was typed
    uint8_t exp_given;           // =exp or a weight expression was typed
    double aweight_mean;         // mean analytic weight of the sample (cross products)
    uint8_t weight_type;         // effective weight type code (0 none or not settled)
    uint8_t weight_type_base;    // weight type as the keyword or the default set it
    uint8_t old_weight;          // =exp was taken as an old-style weight
    compiled_expr* if_prog;      // compiled if-condition ("ifpgm")
    compiled_expr* weight_prog;  // compiled =exp or weight expression ("wepgm")
    const char* opt_pos[PARSE_MAX_OPTS];  // where each option word begins in the command line
    int32_t opt_count;                    // number of options recorded
    uint8_t opt_marks[PARSE_MAX_OPTS];    // per option: OPT_TAKEN and OPT_MATCHED bits
    char using_name[PARSE_USING_BYTES];   // the using file name, empty when none
    int32_t nvars;               // variables in the parsed list
    int32_t sample_count;        // observations of the last factor-variable accumulation; -1 unknown
    int32_t first_obs;           // observation range, 1-based, inclusive
    int32_t last_obs;            // last observation of the range
    int32_t ngroups;             // parenthesised groups closed in the varlist (at most 4)
    int32_t group_end[PARSE_MAX_GROUPS + 1];  // end index (exclusive) of each group; [ngroups] == nvars
    int32_t* vars;               // variable numbers of the list, 1-based ("vl_vr", maxvar + 1)
    parse_ts_slot* ts_slots;     // per listed variable: operator record and number ("vl_rcp")
    tsop_rec ts_recs[PARSE_TS_RECS];  // the distinct operator records of the list
    int32_t ts_nrecs;            // records of ts_recs in use
    const char (*expr_names)[33];  // names if and =exp see as variables; null: the dataset's
    int32_t expr_nnames;         // length of expr_names
    int32_t list_cap;            // entries vars and ts_slots hold (maxvar + 1 when allocated)
};

// The parser's state besides the shared context.
struct parse_state {
    uint8_t by_state;       // PARSE_BY_* for the command being run
    uint8_t by_last_group;  // 1 when the by-group being run is the last
    uint8_t in_by_refused;  // 1: syntax parses for a program called by `by`: in is refused
};
extern parse_state g_parse_run;

// The shared context of the current command.
extern parse_ctx g_parse;

// Separator sets (a separator character is a token of its own).
extern const char PARSE_SEP_STD[];   // blank " ' ` ~ : ; , < > / ? ! @ | # $ % ^ & * ( ) - + = [ ] { }
extern const char PARSE_SEP_WORD[];  // the standard set without - and +: signs stay with numbers
extern const char PARSE_SEP_WILD[];  // the standard set without ~ ? and *: wildcards stay in words

// Zeroes ctx, sets the default element flags and allocates its expression
// buffers and variable vectors (sized by maxvar). 0, or 950 after its message.
int parse_ctx_init(parse_ctx* ctx);
// Releases the four blocks of a context (pointers left as they are).
void parse_ctx_free(parse_ctx* ctx);
// Puts the element flags of ctx back to their defaults (cmd_reset_state does
// this for g_parse before every command).
void parse_ctx_reset_flags(parse_ctx* ctx);

// Parses the rest of the line under tok into ctx; 0 or a return code after
// its message. Under by replays a saved parse in later groups.
int parse_command_line(parse_ctx* ctx, tok_state* tok);
// using filename [, options] only, parsed into g_parse from g_tok (the
// commands that read or write one named file).
int parse_using_options_only();
// [if exp] [in range] [, options] only (the _byobs family).
int parse_if_in_only(parse_ctx* ctx, tok_state* tok);
// Lets a bare expression after the command word of g_tok stand for =exp.
void parse_insert_equals();
// 1 when the line under tok has the option `clear` (tok's position is kept).
int parse_has_clear_opt(tok_state* tok);
// Saved parse of the first by-group (named object "symbol", kind 3).
int parse_save_for_by(parse_ctx* ctx);
void parse_restore_for_by(parse_ctx* ctx);

// Element readers of parse_command_line.
int parse_in_range(parse_ctx* ctx, tok_state* tok);
// Converts an observation token (f, l, n, -n) into *out; 0 or 198 after its message.
int parse_obs_number(parse_ctx* ctx, const char* token, int32_t* out);
int parse_using(parse_ctx* ctx, tok_state* tok);
// After "[": [weight_type = exp] or empty brackets.
int parse_weight(parse_ctx* ctx, tok_state* tok);
// Sets the weight type fields from a keyword; 0, 101 or 198 after its message.
int parse_weight_keyword(parse_ctx* ctx, const char* word);
// After ",": records the option words up to the line end or a second ",";
// a "(" argument is skipped whole. 0, 100, 101, 198 or 1003 after its message.
int parse_options(parse_ctx* ctx, tok_state* tok);
// Skips from after "(" to after the matching ")": 0, 100 or 198 with message.
int parse_skip_parens(tok_state* tok);
// Option list of a text: options allowed, everything else refused; tok is
// pointed at text. For commands that take options and nothing else.
int parse_options_only(parse_ctx* ctx, tok_state* tok, const char* text);

// True for a word that ends a varlist: empty, with, using, if, in, %, =, ","
// or a word beginning with "[".
bool parse_is_list_end(const char* word);

// Whether observation obs passes the if-condition of g_parse (of ctx): 1
// without a condition or when it is not exactly 0 (missing passes), else 0.
int parse_obs_if_ok(int64_t obs);
int parse_obs_if_ok_ctx(parse_ctx* ctx, int64_t obs);
// The context's compiled if-condition (which 0) or =exp (which 1), or null
// (the expression evaluator reaches it through expr_ctx_expr).
compiled_expr* parse_ctx_expr(parse_ctx* ctx, int which);
// The sample range of a context, the last observation cut to the data;
// false when it has none (the evaluator's expr_ctx_sample).
bool parse_ctx_sample(const parse_ctx* ctx, int64_t* first, int64_t* last);

// ---- services of the factor-variable layer (kernel/fv) that the parser calls ----

// Reads the varlist of a context whose fv_elem is 1 (fills fv, fv_set,
// vars, nvars, varlist_given); return code.
int fv_parse_varlist_ctx(tok_state* tok, parse_ctx* ctx);
// A deep copy of a list, or null when memory is short.
fv_varlist* fv_varlist_copy(const fv_varlist* list);
// Moves a list and its parts to the named-object kinds of a level.
void fv_varlist_set_level(fv_varlist* list, int level);
// Frees every factor-variable record of a nesting level.
void fv_clear_level(int level);
// By holding step of the first group; 0 or 950.
int fv_by_hold(parse_ctx* ctx);
// 1 when the parsed varlist holds factor-variable terms.
int fv_varlist_has_fv(parse_ctx* ctx);
// Completes the factor-variable information once the columns are known.
int fv_varlist_finish(parse_ctx* ctx);
// The terms first..last (-1: all) joined by blanks into buf; 9710 when short.
int fv_varlist_text(fv_varlist* list, char* buf, int first, int last);
// Number of terms of a list.
int fv_varlist_nterms(const fv_varlist* list);

// 1 while the running program was called by `by` (either mode): syntax then
// refuses an in range.
extern int (*parse_by_prog_called)();  // set by the by prefix; null: no program runs under by
