// Stored results r(), e() and s(), kept as named objects.
#include "kernel/system/results.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/interp/nobj.h"

double res_legacy[RES_LEGACY_SLOTS];

void res_clear_r()
{
    for (int k : std::initializer_list<int>{NK_R_SCALAR, NK_R_MACRO, NK_R_MATRIX, NK_R_ROWS, NK_R_COLS, 52, 53})
        nobj_free_kind(k);
}

void res_clear_e()
{
    for (int k : std::initializer_list<int>{NK_E_SCALAR, NK_E_MACRO, NK_E_MATRIX, NK_E_ROWS, NK_E_COLS, 54, 55})
        nobj_free_kind(k);
}

void res_clear_s()
{
    nobj_free_kind(NK_S_MACRO);
}

int res_set_r_macro(const char* name, const char* text, int visibility)
{
    int len = (int)strlen(text) + 1;
    void* obj = nobj_reuse(name, NK_R_MACRO, len, len, visibility, -1);
    if (!obj) return 950;
    memcpy(obj, text, (size_t)len);
    return 0;
}

int res_set_r_scalar(double value, const char* name, int visibility)
{
    void* obj = nobj_reuse(name, NK_R_SCALAR, (int)sizeof(double), 0, visibility, -1);
    if (!obj) return 950;
    memcpy(obj, &value, sizeof value);
    return 0;
}

const char* res_r_macro(const char* name)
{
    return (const char*)nobj_find_quiet(name, NK_R_MACRO);
}

bool res_r_scalar(const char* name, double* out)
{
    void* obj = nobj_find_quiet(name, NK_R_SCALAR);
    if (!obj) return false;
    memcpy(out, obj, sizeof *out);
    return true;
}
