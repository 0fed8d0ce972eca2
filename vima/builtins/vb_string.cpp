// Basic string built-ins of Vima: strlen(), substr(), _substr(), ascii(),
// char(), strpos(), indexnot(), the case, trimming and reversing built-ins,
// and bufsub(). Strings are byte strings; the routines shared with the
// expression language come from kernel/expr/str_ops.h.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/expr/str_ops.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Element (i, j) of an argument conformed to a result with cols columns.
inline int64_t at(const value_object* v, int64_t i, int64_t j)
{
    return vm_conform_step(v, (int)i, (int)j);
}

// Stores bytes as element k of the string result out; false (out freed,
// 3900 in the error slot) when the string cannot be allocated.
bool put(value_object* out, int64_t k, const char* bytes, int n)
{
    if (!vm_string_set(out, k, bytes, n)) return true;
    vm_free_value(out);
    return false;
}

// Applies an in-place byte routine to every element of the string argument.
// An array nothing else refers to is changed and returned itself; otherwise
// a new matrix is built. Either way the result is the same.
void map_strings(const char* tbname, int nargs, void (*f)(char*))
{
    vb_enter(tbname);
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s) || vb_need_string(s)) return;
    const int64_t n = (int64_t)s->rows * s->cols;
    if (!vm_is_view(s) && s->links == 1) {
        for (int64_t k = 0; k < n; ++k) {
            vm_string_block* b = vm_strings(s)[k];
            if (!b) continue;
            f(b->text);
            const int len = (int)strlen(b->text);
            if (len == 0)
                vm_string_alloc(s, k, 0);
            else
                b->len1 = len + 1;
        }
        return vb_return(nargs, s);
    }
    value_object* out = vm_new_matrix(VM_STRING, s->rows, s->cols);
    if (!out) return;
    std::string work;
    char buf[VB_CELL_TEXT];
    for (int64_t k = 0; k < n; ++k) {
        int len;
        const char* t = vb_str_at(s, k, buf, &len);
        work.assign(t, (size_t)len);
        f(work.data());
        if (!put(out, k, work.c_str(), (int)strlen(work.c_str()))) return;
    }
    vb_return(nargs, out);
}

void ltrim(char* s) { expr_strtrim(s, true, false); }
void rtrim(char* s) { expr_strtrim(s, false, true); }
void trim(char* s) { expr_strtrim(s, true, true); }

// strpos() and indexnot(): a real result over two r-conformed strings.
void string_pair(const char* tbname, int nargs, double (*f)(const char*, const char*))
{
    vb_enter(tbname);
    value_object* a[2] = {vb_arg(nargs, 0), vb_arg(nargs, 1)};
    if (vb_need_value(a[0]) || vb_need_value(a[1])) return;
    if (vb_need_string(a[0]) || vb_need_string(a[1])) return;
    int rows, cols;
    if (vb_rconform(2, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_REAL, rows, cols);
    if (!out) return;
    char b0[VB_CELL_TEXT], b1[VB_CELL_TEXT];
    double* x = vm_reals(out);
    for (int64_t i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int64_t j = 0; j < cols; ++j)
            x[i * cols + j] = f(vb_str_at(a[0], at(a[0], i, j), b0, nullptr),
                                vb_str_at(a[1], at(a[1], i, j), b1, nullptr));
    }
    vb_return(nargs, out);
}

// The bytes substr() takes from a string of n bytes: start (0-based) and count.
int sub_range(int n, int32_t b, int32_t l, bool has_l, int* start)
{
    if (b == 0) return 0;
    int64_t first = b;
    if (b < 0) {
        first = (int64_t)n + 1 + b;
        if (first < 1) return 0;
    }
    if (first > n) return 0;
    *start = (int)first - 1;
    const int64_t avail = (int64_t)n - first + 1;
    if (!has_l || l > avail) return (int)avail;
    return l >= 1 ? l : 0;
}

}  // namespace

void vb_strlen(int nargs)
{
    vb_enter("strlen()");
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s) || vb_need_string(s)) return;
    value_object* out = vm_new_matrix(VM_REAL, s->rows, s->cols);
    if (!out) return;
    char buf[VB_CELL_TEXT];
    const int64_t n = (int64_t)s->rows * s->cols;
    for (int64_t k = 0; k < n; ++k) {
        int len;
        vb_str_at(s, k, buf, &len);
        vm_reals(out)[k] = len;
    }
    vb_return(nargs, out);
}

void vb_substr(int nargs)
{
    vb_enter("substr()");
    value_object* a[3] = {vb_arg(nargs, 0), vb_arg(nargs, 1), nargs > 2 ? vb_arg(nargs, 2) : nullptr};
    for (int k = 0; k < nargs; ++k)
        if (vb_need_value(a[k])) return;
    for (int k = 1; k < nargs; ++k)
        if (vm_is_view(a[k])) return (void)vm_set_error(VM_E_VIEW);
    if (vb_need_string(a[0])) return;
    for (int k = 1; k < nargs; ++k)
        if (vb_need_real(a[k])) return;
    int rows, cols;
    if (vb_rconform(nargs, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_STRING, rows, cols);
    if (!out) return;
    char buf[VB_CELL_TEXT];
    for (int64_t i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int64_t j = 0; j < cols; ++j) {
            int n;
            const char* t = vb_str_at(a[0], at(a[0], i, j), buf, &n);
            const int32_t b = vb_position(vm_reals(a[1])[at(a[1], i, j)]);
            const int32_t l = a[2] ? vb_position(vm_reals(a[2])[at(a[2], i, j)]) : 0;
            int start = 0;
            const int take = sub_range(n, b, l, a[2] != nullptr, &start);
            if (take > 0 && !put(out, i * cols + j, t + start, take)) return;
        }
    }
    vb_return(nargs, out);
}

void vb_substr_inplace(int nargs)
{
    vb_enter("_substr()");
    value_object* s = vb_arg(nargs, 0);
    value_object* t = vb_arg(nargs, 1);
    value_object* b = vb_arg(nargs, 2);
    for (int k = 0; k < 3; ++k)
        if (vb_need_value(vb_arg(nargs, k))) return;
    if (vb_need_string(s)) return;
    if (s->rows != 1 || s->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_is_view(s)) return (void)vm_set_error(VM_E_VIEW);
    if (vb_need_string(t)) return;
    if (t->rows != 1 || t->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vb_need_real(b)) return;
    if (b->rows != 1 || b->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_check_opvar_view(b)) return;
    char tbuf[VB_CELL_TEXT];
    int tlen;
    const char* tt = vb_str_at(t, 0, tbuf, &tlen);
    if (tlen > 0) {
        vm_string_block* blk = vm_strings(s)[0];
        const int n = vm_str_len(blk);
        const int32_t pos = vb_position(vb_real_first(b));
        if (pos < 1 || pos > n || (int64_t)n - pos + 1 < tlen) return (void)vm_set_error(VM_E_RANGE);
        memcpy(blk->text + pos - 1, tt, (size_t)tlen);
    }
    vb_return_void(nargs);
}

void vb_ascii(int nargs)
{
    vb_enter("ascii()");
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s) || vb_need_string(s)) return;
    if (s->rows != 1 || s->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    char buf[VB_CELL_TEXT];
    int n;
    const char* t = vb_str_at(s, 0, buf, &n);
    value_object* out = vm_new_matrix(VM_REAL, 1, n);
    if (!out) return;
    for (int k = 0; k < n; ++k) vm_reals(out)[k] = (unsigned char)t[k];
    vb_return(nargs, out);
}

void vb_char(int nargs)
{
    vb_enter("char()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v) || vb_need_real(v)) return;
    if (v->rows != 1) return (void)vm_set_error(VM_E_ROWVEC);
    std::string text;
    for (int k = 0; k < v->cols; ++k) {
        const double x = vm_reals(v)[k];
        if (!(x >= 0 && x < 256)) break;
        text.push_back((char)(int)x);
    }
    value_object* out = vm_new_matrix(VM_STRING, 1, 1);
    if (!out || !put(out, 0, text.data(), (int)text.size())) return;
    vb_return(nargs, out);
}

void vb_strpos(int nargs) { string_pair("strpos()", nargs, expr_strpos); }
void vb_indexnot(int nargs) { string_pair("indexnot()", nargs, expr_indexnot); }

void vb_strlower(int nargs) { map_strings("strlower()", nargs, expr_strlower); }
void vb_strupper(int nargs) { map_strings("strupper()", nargs, expr_strupper); }
void vb_strproper(int nargs) { map_strings("strproper()", nargs, expr_strproper); }
void vb_strltrim(int nargs) { map_strings("strltrim()", nargs, ltrim); }
void vb_strrtrim(int nargs) { map_strings("strrtrim()", nargs, rtrim); }
void vb_strtrim(int nargs) { map_strings("strtrim()", nargs, trim); }
void vb_stritrim(int nargs) { map_strings("stritrim()", nargs, expr_stritrim); }
void vb_strreverse(int nargs) { map_strings("strreverse()", nargs, expr_strreverse); }

void vb_bufsub(int nargs)
{
    vb_enter("bufsub()");
    for (int k = 0; k < 3; ++k)
        if (vb_need_array(vb_arg(nargs, k))) return;
    value_object* s = vb_arg(nargs, 0);
    value_object* b = vb_arg(nargs, 1);
    value_object* t = vb_arg(nargs, 2);
    if (vb_need_string(s) || vb_need_real(b) || vb_need_string(t)) return;
    for (int k = 0; k < 3; ++k) {
        const value_object* v = vb_arg(nargs, k);
        if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    }
    vm_string_block* blk = vm_strings(s)[0];
    const int n = vm_str_len(blk);
    const int tlen = vm_str_len(vm_strings(t)[0]);
    const int32_t pos = vb_position(vm_reals(b)[0]);
    if (pos >= 1 && pos <= n && tlen > 0) {
        const int take = std::min(n - pos + 1, tlen);
        memcpy(blk->text + pos - 1, vm_str_text(vm_strings(t)[0]), (size_t)take);
    }
    vb_return_void(nargs);
}
