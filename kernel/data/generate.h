// Storage-type promotion shared by `replace`, the text importers and the Data
// Editor's paste: the narrowest type that holds a new value without loss,
// starting from a variable's current type, and the widening of a variable so
// that the value fits.
#pragma once

#include <cstdint>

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
