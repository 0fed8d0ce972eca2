// The walks of `generate` and `replace` over a command's sample, and the
// storage-type promotion shared by `replace`, the text importers and the Data
// Editor's paste: the narrowest type that holds a new value without loss,
// starting from a variable's current type, and the widening of a variable so
// that the value fits.
#pragma once

#include <cstdint>

struct dataset;
struct parse_ctx;

// State of generate and replace that lasts across the groups of one by run.
struct gen_state {
    int64_t missing;       // generate: missing values generated
    uint8_t unsized;       // generate: the string variable widens as longer values arrive
    uint8_t typed;         // generate: a storage type was given
    int64_t changes;       // replace: real changes
    int64_t to_missing;    // replace: changes to a missing value
    int64_t truncated;     // replace: values cut to fit the storage type
    int64_t type_missing;  // replace: values made missing by the storage type
    int32_t old_type;      // replace: storage type when the run began
    uint8_t promote;       // replace: promotion still allowed
    int32_t final_rc;      // replace: 903 once a promotion failed
    int32_t pending_rc;    // replace: 133 once a function this build lacks was reached
};
extern gen_state g_gen;

// generate: fills variable v, just made, with the =exp of ctx at the
// observations of its range that pass its if-condition and with missing
// values elsewhere; a string variable widens when g_gen.unsized. by: a by
// prefix runs the command, and only the group's range is written;
// first_group: its first group. The missing values made are counted in
// g_gen.missing. 0, the code of a failed widening, the Break code, or the
// code of a function this build lacks (the value "." was given silently).
int gen_generate(parse_ctx* ctx, int v, int by, int first_group);
// replace: stores the =exp of ctx in variable v at the observations of its
// range that pass its if-condition, promoting the storage type while
// g_gen.promote allows, and counts in g_gen. first_group: the run begins
// (alone or in the first by-group): the counters start and promote is taken.
void gen_replace(parse_ctx* ctx, int v, int first_group, int promote);
// Replaces the new (last) variable v by a str1 of the same name; var_add's code.
int gen_make_str1(dataset* ds, int v);

// Ranges of the non-missing values of the integer storage types, and the
// magnitude from which no integer type holds a value.
constexpr double VAR_BYTE_MIN = -127, VAR_BYTE_MAX = 100;
constexpr double VAR_INT_MIN = -32767, VAR_INT_MAX = 32740;
constexpr double VAR_LONG_MIN = -2147483647.0, VAR_LONG_MAX = 2147483620.0;
constexpr double VAR_INT_LIMIT = 2147483648.0;

// The storage type that holds x without loss starting from type: doubles and
// floats stay, missing values and strings leave the type unchanged, integers
// move up byte -> int -> long -> double and fractions to float (byte, int) or
// double (long).
int var_type_needed(int type, double x);
// Recasts variable v (all observations) to var_type_needed of its type and x
// when that differs. 0 with *out_type the (possibly new) type; on failure the
// recast's code with *out_type the old type.
int var_promote_for(int v, uint8_t* out_type, double x);
// Recasts string variable v to strW, W = width cut to 244, for all
// observations: the recast's code when it fails, -1 when the width had to be
// cut, else 0.
int var_widen_str(int width, int v);
