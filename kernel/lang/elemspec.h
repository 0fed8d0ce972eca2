// Element-description parser: parses a command text against the element
// descriptions a program keeps in its locals varlist, using, if, in, exp,
// weight and options (written by the program for `parse`, or by `syntax`
// from its description), and leaves the pieces in result locals of the
// current program level.
#pragma once

#include <cstdint>

enum {
    SYN_SPEC_TEXT_MAX = 5400,  // characters of a description local that are read
    SYN_NAME_MAX = 32          // display name and result macro name of the list element
};

// Restrictions of a list (also of varlist options).
enum { SYN_ANY = 0, SYN_NUMERIC = 1, SYN_STRING = 2 };

// List-element modes of syntax mode.
enum { SYN_LIST_NONE = 0, SYN_LIST_ANYTHING = 1, SYN_LIST_NAMES = 2 };

// One element description (varlist, using, if, in, exp or weight).
struct syn_elem_spec {
    int32_t min_count;     // fewest list members
    int32_t max_count;     // most list members
    uint8_t need;          // 0 optional, 1 required, 3 refused (no local)
    uint8_t existing;      // 1 existing variables, 0 new variables
    uint8_t prefix;        // 1 the result keeps its keyword (if, in, using, =)
    uint8_t none;          // 1: no default list when nothing is typed
    uint8_t ts;            // time-series operators allowed
    uint8_t fv;            // factor variables allowed
    uint8_t fvanova;       // factor variables in the anova form
    uint8_t generate;      // new variables are created
    uint8_t restriction;   // SYN_ANY, SYN_NUMERIC or SYN_STRING
    uint8_t weight_types;  // WGT_* bits
    uint8_t default_weight;  // type code of the first weight word
};

// The list element of a `syntax` description (anything, name, namelist),
// written by the syntax command, read by syntax_command in syntax mode.
struct syn_list_state {
    uint8_t mode;          // SYN_LIST_NONE, SYN_LIST_ANYTHING or SYN_LIST_NAMES
    uint8_t required;      // 1 unless the element was written in brackets
    uint8_t equalok;       // anything: "=" does not end the text
    uint8_t everything;    // anything: if, in and using do not end the text
    uint8_t local;         // names must be valid local macro names
    int32_t min_count;     // fewest names (default 1)
    int32_t max_count;     // most names (default maxvar; 1 for name)
    char display[SYN_NAME_MAX + 1];  // name used in messages ("something", "namelist", ...)
    char result[SYN_NAME_MAX + 1];   // local that receives the text (anything, namelist, ...)
};
extern syn_list_state g_syn_list;

// 1 while the second stage of `syntax` runs (set around it by the dispatcher).
extern uint8_t syn_mode;

// Parses the text under g_tok against the description locals and writes
// the result locals. out: a scratch buffer of a command line's length.
int syntax_command(char* out);
// Sets local name of the current level (name cut to 7 characters below
// version 7, else 31); an empty value leaves it undefined. 0 or 950.
int syn_set_local(const char* name, const char* value);
// Reads the description in the local name (dropping it) into spec; 0, or
// 197 after its message. A missing local refuses the element.
int syn_read_elem_spec(const char* name, syn_elem_spec* spec);
// The names of g_parse's variables (with operators), blank separated, into
// out (cap bytes), skipping _sortindex/_byindex; restriction checked with
// label and in_option for the message. 0, 103 or 109.
int syn_varlist_text(char* out, int cap, int restriction, const char* label, int in_option);
// label, "()" when in_option, ":  ", name, ":  ", "string"/"numeric",
// " variable not allowed"; 109.
int syn_vartype_error(const char* label, int in_option, int var);
// Storage-type names of g_parse's variables, blank separated.
void syn_typlist_text(char* out, int cap);
