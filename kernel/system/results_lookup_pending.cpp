// Weak stand-ins of the result lookup until the stored-results module defines
// it: r() is read through the r() accessors; return(), e() and s() hold nothing.
#include "kernel/system/results_lookup.h"

#include <cstring>

#include "kernel/interp/dispatch.h"
#include "kernel/system/results.h"

namespace {
double found_number;
const char* found_text;
}  // namespace




CMD_PENDING int res_coef_index(const char* eq)
{
    return -1;
}
