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

CMD_PENDING int res_lookup_by_type(int type, const char* name)
{
    if (type != RES_TYPE_R) return RES_FOUND_NONE;
    if (res_r_scalar(name, &found_number)) return RES_FOUND_SCALAR;
    found_text = res_r_macro(name);
    return found_text ? RES_FOUND_MACRO : RES_FOUND_NONE;
}

CMD_PENDING double res_found_as_number()
{
    return found_number;
}

CMD_PENDING void res_found_as_text(char* buf, int cap)
{
    if (cap <= 0) return;
    const char* t = found_text ? found_text : "";
    size_t n = strlen(t);
    if (n > (size_t)cap - 1) n = (size_t)cap - 1;
    memcpy(buf, t, n);
    buf[n] = '\0';
}

CMD_PENDING int res_coef_index(const char* eq)
{
    return -1;
}
