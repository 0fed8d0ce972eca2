// Varlists: the varlist element of the standard syntax (existing variables
// with abbreviations, wildcards, ranges and groups, or new variables with
// storage types, numbered ranges and value-label names), single-name lookup,
// the reader of a varlist inside an option's parentheses, and the element
// helpers shared with the time-series operator parser. Wildcard matching and
// the display abbreviation of names are the dataset's (var_abbrev.h).
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"

enum {
    VARLIST_NAME_MAX = 32,     // longest variable name
    TSOP_GROUP_MAX_NUMS = 100  // numbers of one operator group
};

// An operator group such as L(1/3): the numbers of its parenthesised numlist
// and the operator text around it (filled by tsop_element_ops).
struct tsop_group {
    int32_t count;                       // numbers in the list; 0 when there is no "("
    int32_t nums[TSOP_GROUP_MAX_NUMS];   // the numbers
    char prefix[TSOP_TEXT_BYTES];        // operator text before "(" (the whole text when count is 0)
    char suffix[TSOP_TEXT_BYTES];        // operator text after ")"
};

// ---- varlist reader ----

// The varlist step of parse_command_line: reads the varlist under tok into
// ctx's vars, ts_slots, nvars and groups. 0 or a return code after its message.
int parse_varlist(tok_state* tok, parse_ctx* ctx);
// One existing variable by exact name, abbreviation (as set) or ~ pattern:
// its 1-based number, or minus a return code after its message (-111, -198).
int var_unab(const char* name);
// Existing variables of an option's argument: tokens up to ")" or the line
// end, appended to out (*count in/out, at most limit entries). Return code.
int parse_newvarnames(tok_state* tok, int32_t* out, int* count, int limit);

// ---- element helpers ----

// Prints text and " ambiguous abbreviation" in the current class; 111.
int var_ambiguous(const char* text);
// Operator part of an element (start..end) into g: 0, 198 or 1000 after its message.
int tsop_element_ops(const char* start, const char* end, tok_state* tok, tsop_group* g);
// The i-th expanded operator text of g into out (TSOP_TEXT_BYTES + 12 bytes);
// false when there is none.
bool tsop_element_op_text(int i, const tsop_group* g, char* out);
// Next variable of an operated element (element..end) with its operator
// prefix: 0, -1 when none is left, 109, 1000 or the lookup's code.
int tsop_element_next_var(const char* element, tok_state* tok, int* var, char* ops,
                          const char* end, int* count);
