// What a test reads back of r(): a scalar's value and a macro's text, found
// as the expression compiler finds r(name).
#pragma once

#include <cmath>

#include "kernel/base/nobj.h"
#include "kernel/interp/exec.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"

// r(name) as a scalar: true with its value, false when it is no r() scalar.
inline bool r_scalar_value(const char* name, double* out)
{
    if (res_lookup_by_type(RES_TYPE_R, name) != RES_FOUND_SCALAR) return false;
    *out = res_found_as_number();
    return true;
}

// The text of the r() macro of that name, null when there is none.
inline const char* r_macro_text(const char* name)
{
    return (const char*)nobj_find_quiet(name, NK_R_MACRO);
}

// Runs a counting line (count ...) as the dispatcher runs a command and
// gives the r(N) it left: NaN when the line failed or left none.
inline double r_count_after(const char* line)
{
    double n;
    if (kern_exec_text(line) != 0 || !r_scalar_value("N", &n)) return NAN;
    return n;
}
