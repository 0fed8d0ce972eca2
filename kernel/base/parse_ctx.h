// The parse context: what the standard syntax parser makes of a command
// line and what the engines then work on. The handler sets the element flags
// (which parts of the syntax it allows), the parser (kernel/lang/parse.h)
// fills the rest: the variable list with its time-series operator records,
// the observation range, the compiled if-condition and weight expression, the
// weight type and the option words. Engines receive a context as an argument
// and read its list, range and weights; they never parse.
//
// Also here: the parser's by state of the command being run, which the by
// prefix and the parser write and which engines read (a by-group run prints
// and filters differently), and the confidence level of the command.
#pragma once

#include <cstdint>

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
    const char (*fv_names)[33];  // names the factor-variable parser accepts in place of the
                                 // dataset's, every bare name a factor; null: the dataset's
    int32_t fv_nnames;           // length of fv_names
    int32_t list_cap;            // entries vars and ts_slots hold (maxvar + 1 when allocated)
};

// By states of the parser: how the by prefix runs the current command.
enum {
    PARSE_BY_NONE = 0,    // no by prefix
    PARSE_BY_FIRST = 1,   // first by-group: parse the line, then save the result
    PARSE_BY_REPLAY = 2   // later group: replay the saved parse without reading the line
};

// The shared context of the current command: the parser fills it, the
// engines a command calls read it.
extern parse_ctx g_parse;

// The parser's state besides the shared context (parse_ctx.cpp).
struct parse_state {
    uint8_t by_state;       // PARSE_BY_* for the command being run
    uint8_t by_last_group;  // 1 when the by-group being run is the last
    uint8_t in_by_refused;  // 1: syntax parses for a program called by `by`: in is refused
};
extern parse_state g_parse_run;

// The confidence level of the command being run: level() sets it, else the
// level setting (parse_opt_level); the coefficient tables read it.
extern double parse_cur_level;
