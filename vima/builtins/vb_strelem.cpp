// Element access shared by the string built-ins.
#include "vima/builtins/vb_strelem.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/missing.h"
#include "vima/vm/rterror.h"

namespace {
enum { E_NONREAL = 3253, E_NONSTRING = 3254 };
}

const char* vb_str_at(value_object* v, int64_t k, char* buf, int* len)
{
    if (vm_is_view(v)) {
        const char* t = vm_view_sget_linear(v, k, buf);
        if (len) *len = (int)strlen(t);
        return t;
    }
    const vm_string_block* b = vm_strings(v)[k];
    if (len) *len = vm_str_len(b);
    return vm_str_text(b);
}

double vb_real_at(value_object* v, int64_t k)
{
    return vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
}

int vb_rconform(int n, value_object* const* v, int* rows, int* cols)
{
    int r = 0, c = 0;
    for (int k = 0; k < n; ++k) {
        r = std::max(r, v[k]->rows);
        c = std::max(c, v[k]->cols);
    }
    for (int k = 0; k < n; ++k)
        if (!vm_rconformable(v[k], r, c)) return vm_set_error(VM_E_CONFORM);
    *rows = r;
    *cols = c;
    return 0;
}

int32_t vb_position(double x)
{
    if (is_missing(x) || x > 2147483647.0) return INT32_MAX;
    if (x < -2147483648.0) return -INT32_MAX;
    return (int32_t)x;
}

int vb_need_string(const value_object* v)
{
    return v->eltype == VM_STRING ? 0 : vm_set_error(E_NONSTRING);
}

int vb_need_real(const value_object* v)
{
    return v->eltype == VM_REAL ? 0 : vm_set_error(E_NONREAL);
}
