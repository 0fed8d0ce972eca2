// Option descriptions: the list of options a program accepts (the local
// `options`), each with its minimum abbreviation, argument type and whether
// it is required; read before the command line is parsed and applied after.
#pragma once

#include <cstdint>

enum {
    SYN_MAX_OPTS = 70,      // option descriptions of one list
    SYN_OPT_NAME_MAX = 32,  // longest option name (version 6 and later)
    SYN_NO_DEFAULT = -2147483647  // integer option without a default
};

// Kinds of option description.
enum {
    SYN_OPT_FLAG = 1, SYN_OPT_STRING = 2, SYN_OPT_INTEGER = 3, SYN_OPT_REAL = 4,
    SYN_OPT_STAR = 5, SYN_OPT_NUMLIST = 6, SYN_OPT_VARLIST = 7, SYN_OPT_PASSTHRU = 8,
    SYN_OPT_NAMES = 9, SYN_OPT_CILEVEL = 10
};

struct syn_opt_spec {
    double lo;             // numlist: the > or >= bound; real: the default value
    double hi;             // numlist: the < or <= bound
    int32_t min_abbrev;    // characters the user must type
    int32_t value;         // flag: default state; integer: default; numlist, varlist, name: min count
    int32_t max_count;     // numlist, varlist, name: most members
    int32_t restriction;   // numlist: flag bits; varlist: 0 any, 1 numeric, 2 string; name: 1 local
    uint8_t kind;          // SYN_OPT_*
    uint8_t required;      // 1: the option must be given
    uint8_t asis_or_ts;    // string: keep as typed; varlist: time-series operators allowed
    uint8_t fv;            // varlist: factor variables allowed
    uint8_t fvanova;       // varlist: anova form of factor variables
    char name[SYN_OPT_NAME_MAX + 1];  // option name, lower-cased; also its result local
};

// The descriptions read from the local `options`.
struct syn_opt_list {
    int32_t count;                     // descriptions in use
    syn_opt_spec specs[SYN_MAX_OPTS];  // in the order written
};

// Reads the local `options` (dropping it) into list; buffer holds the text
// (SYN_SPEC_TEXT_MAX + 1 bytes). 0 (also when the local does not exist:
// no options allowed) or 197 after its message.
int syn_read_opt_specs(char* buffer, syn_opt_list* list);
// Applies the descriptions to g_parse's options after parse_command_line,
// setting the result locals; out is a scratch buffer of a line's length.
int syn_apply_options(const syn_opt_list* specs, char* out);
// Minimum abbreviation of an option word, lower-casing its leading capitals
// in place; 197 for an empty name.
int syn_min_abbrev(char* name, int* min);
