// Missing-value counts and editors and the value predicates: rowmissing()
// ... hasmissing(), _editmissing(), _editvalue(), _replacevalues(), any(),
// all(), anyof() and allof().
#include <cstdint>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_ops.h"

namespace {

// Counts missing values, edits elements in place and answers yes-or-no questions about matrices
// for the interpreter's built-in calls. An entry point registers its name with vb_enter, checks
// its arguments in a fixed order, and then either hands back a result or returns early when a
// check fails or a poll asks it to stop. The counts run through count_call, the predicates through
// anyall_call and of_call, and the numeric editors read their scalars through read_replacement.
// The editors write straight into the caller's array, so their argument checks come before the
// first write.
enum {
    E_NONREAL = 3253,
    E_NONSTRING = 3254,
    E_NUMERIC_OR_STRING = 3256
};

// A value is missing when it is MISSING_DOT or anything above it, so one comparison covers every
// code ordered from there up. A NaN compares false and counts as nonmissing.
inline bool miss(double x) { return x >= MISSING_DOT; }

// Element (i, j) of a real value or the real part of a complex one.
inline double real_at(value_object* v, int64_t i, int64_t j)
{
    // Arrays are stored row by row: in a 2 x 3 array, element (1, 2) is at 1 * 3 + 2 = 5.
    return vm_is_view(v) ? vm_view_get(v, (int)i, (int)j) : vm_reals(v)[i * v->cols + j];
}

// Nonzero means the caller must return at once. The refresh happens here so that count_call takes
// the dimensions from a view already brought up to date.
int need_numeric_refreshed(value_object* v)
{
    if (vb_need_numeric(v)) return 1;
    return vm_is_view(v) ? vm_view_refresh(v) : 0;
}

// The missing counts: by rows (dir 0), by columns (1) or over all (2); non
// counts the nonmissing elements instead.
void count_call(int nargs, const char* tbname, int dir, bool non)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    if (need_numeric_refreshed(x)) return;
    const int64_t r = x->rows, c = x->cols;
    // A 4 x 3 argument gives a 4 x 1 result by rows, 1 x 3 by columns and 1 x 1 over all.
    value_object* res = vm_new_matrix(VM_REAL, dir == 0 ? (int)r : 1, dir == 1 ? (int)c : 1);
    if (!res) return;
    double* out = vm_reals(res);
    memset(out, 0, sizeof(double) * (size_t)(dir == 0 ? r : dir == 1 ? c : 1));
    bool stop = false;
    if (dir == 1) {
        for (int64_t j = 0; j < c && !stop; ++j) {
            if ((stop = vb_poll())) break;
            int64_t m = 0;
            // Each test adds 0 or 1. With 5 rows and 2 missing, m ends at 2 and the nonmissing
            // count is 5 - 2 = 3; without rows both counts are 0.
            for (int64_t i = 0; i < r; ++i) m += miss(real_at(x, i, j));
            out[j] = (double)(non ? r - m : m);
        }
    } else {
        int64_t total = 0;
        for (int64_t i = 0; i < r && !stop; ++i) {
            if (dir == 2 && (stop = vb_poll())) break;
            int64_t m = 0;
            for (int64_t j = 0; j < c; ++j) {
                // A stop here leaves only the column loop. The partial count is still stored in
                // out[i], but the outer condition then ends the scan and the whole result is
                // discarded.
                if (dir == 0 && (stop = vb_poll())) break;
                m += miss(real_at(x, i, j));
            }
            if (dir == 0) out[i] = (double)(non ? c - m : m);
            total += m;
        }
        if (dir == 2) out[0] = (double)(non ? r * c - total : total);
    }
    // res has not been handed to vb_return yet, so an interrupted count has to free it here.
    if (stop) {
        vm_free_value(res);
        return;
    }
    vb_return(nargs, res);
}

// The replacement value of the numeric editors: real part and imaginary part
// (0 for a real v; both missing when the real part is missing).
int read_replacement(const value_object* x, value_object* v, double* re, double* im)
{
    if (vb_need_value(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    // With a real x only a real v passes; even a complex v with imaginary part 0 is refused. A
    // complex x takes either kind.
    if (x->eltype == VM_REAL && v->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX) return vm_set_error(VM_E_NONNUMERIC);
    *re = vm_is_view(v) ? vm_view_get(v, 0, 0) : vm_reals(v)[0];
    *im = v->eltype == VM_COMPLEX ? vm_imags(v)[0] : 0.0;
    // Both parts carry the same missing code, so a real MISSING_DOT goes into a complex x as
    // MISSING_DOT twice, not as MISSING_DOT with imaginary part 0.
    if (miss(*re)) *im = *re;
    return 0;
}

// Whether element k of p equals the scalar s (types already known to agree).
bool element_matches(value_object* p, int64_t k, value_object* s, double sr, double si)
{
    switch (p->eltype) {
    // real_at wants a row and a column, so k is split again: with 3 columns, k = 7 is row 2,
    // column 1.
    case VM_REAL: return si == 0.0 && real_at(p, k / (p->cols ? p->cols : 1), k % (p->cols ? p->cols : 1)) == sr;
    case VM_COMPLEX: return vm_reals(p)[k] == sr && vm_imags(p)[k] == si;
    case VM_STRING: {
        // A string read through a view comes back as a block this function must free after
        // comparing; a block taken from an array still belongs to that array and must be left
        // alone.
        vm_string_block* a = vm_is_view(p) ? vm_view_sget_block(p, (int)(k / p->cols), (int)(k % p->cols))
                                           : vm_strings(p)[k];
        vm_string_block* b = vm_is_view(s) ? vm_view_sget_block(s, 0, 0) : vm_strings(s)[0];
        const bool eq = vm_string_compare(a, b) == 0;
        if (vm_is_view(p) && a) mem_free(a);
        if (vm_is_view(s) && b) mem_free(b);
        return eq;
    }
    case VM_POINTER: return vm_slots(p)[k] == vm_slots(s)[0];
    case VM_STRUCT: return vm_struct_elements_equal(vm_slots(p)[k], vm_slots(s)[0]);
    case VM_CLASS: return vm_class_elements_equal(vm_slots(p)[k], vm_slots(s)[0]);
    default: return false;
    }
}

// Settles empty arguments first, then the shape of s, then the types, and only then scans p.
void of_call(int nargs, const char* tbname, bool all)
{
    vb_enter(tbname);
    if (vb_poll()) return;
    value_object *p = vb_arg(nargs, 0), *s = vb_arg(nargs, 1);
    if (vb_need_value(p) || vb_need_value(s)) return;
    const int64_t n = (int64_t)p->rows * p->cols;
    const int64_t ns = (int64_t)s->rows * s->cols;
    // An empty p matches only an empty s, for anyof() and allof() alike. Testing this before the
    // scalar check keeps an empty s from being an error.
    if (n == 0) return vb_return_real(nargs, ns == 0 ? 1.0 : 0.0);
    if (ns == 0) return vb_return_real(nargs, 0.0);
    if (ns != 1) return (void)vm_set_error(VM_E_SCALAR);
    const bool p_num = p->eltype == VM_REAL || p->eltype == VM_COMPLEX;
    const bool s_num = s->eltype == VM_REAL || s->eltype == VM_COMPLEX;
    double sr = 0.0, si = 0.0;
    // Types that cannot be equal give 0, not an error. Real and complex count as one family here,
    // while other types must agree exactly.
    bool comparable = p_num ? s_num : p->eltype == s->eltype;
    if (comparable && p_num) {
        sr = vm_is_view(s) ? vm_view_get(s, 0, 0) : vm_reals(s)[0];
        si = s->eltype == VM_COMPLEX ? vm_imags(s)[0] : 0.0;
        if (p->eltype == VM_REAL && si != 0.0) comparable = false;
    }
    if (!comparable) return vb_return_real(nargs, 0.0);
    if (vm_is_view(p) && p->eltype == VM_REAL && vm_view_refresh(p)) return;
    for (int64_t k = 0; k < n; ++k) {
        const bool m = element_matches(p, k, s, sr, si);
        // One match settles anyof() and one mismatch settles allof(). If the loop runs out,
        // neither was seen, so the answers are 0 and 1.
        if (!all && m) return vb_return_real(nargs, 1.0);
        if (all && !m) return vb_return_real(nargs, 0.0);
    }
    vb_return_real(nargs, all ? 1.0 : 0.0);
}

void anyall_call(int nargs, const char* tbname, bool all)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (vb_poll()) return;
    if (vm_is_view(x) && vm_view_refresh(x)) return;
    const int64_t r = x->rows, c = x->cols;
    // An empty argument gives 0 for all() as well as for any().
    if (r * c == 0) return vb_return_real(nargs, 0.0);
    for (int64_t i = 0; i < r; ++i)
        for (int64_t j = 0; j < c; ++j) {
            // A missing value differs from 0 and so counts as true: all() of (1, .) is 1.
            const bool nonzero = real_at(x, i, j) != 0.0;
            if (!all && nonzero) return vb_return_real(nargs, 1.0);
            if (all && !nonzero) return vb_return_real(nargs, 0.0);
        }
    vb_return_real(nargs, all ? 1.0 : 0.0);
}

}  // namespace

void vb_rowmissing(int nargs) { count_call(nargs, "rowmissing()", 0, false); }
void vb_rownonmissing(int nargs) { count_call(nargs, "rownonmissing()", 0, true); }
void vb_colmissing(int nargs) { count_call(nargs, "colmissing()", 1, false); }
void vb_colnonmissing(int nargs) { count_call(nargs, "colnonmissing()", 1, true); }
void vb_missing(int nargs) { count_call(nargs, "missing()", 2, false); }
void vb_nonmissing(int nargs) { count_call(nargs, "nonmissing()", 2, true); }

void vb_hasmissing(int nargs)
{
    vb_enter("hasmissing()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    bool found = false;
    for (int64_t i = 0; i < x->rows; ++i) {
        if (vb_poll()) return;
        for (int64_t j = 0; j < x->cols && !found; ++j) found = miss(real_at(x, i, j));
    }
    vb_return_real(nargs, found ? 1.0 : 0.0);
}

// The replacement may itself be missing, which turns the missing codes in x into that one code.
void vb_editmissing(int nargs)
{
    vb_enter("_editmissing()");
    value_object *x = vb_arg(nargs, 0), *v = vb_arg(nargs, 1);
    if (vb_need_numeric(x)) return;
    if (vm_is_view(x)) return (void)vm_set_error(VM_E_VIEW);
    double re = 0, im = 0;
    if (read_replacement(x, v, &re, &im)) return;
    if (vb_poll()) return;
    const int64_t n = (int64_t)x->rows * x->cols;
    double* xr = vm_reals(x);
    for (int64_t k = 0; k < n; ++k) {
        if (!miss(xr[k])) continue;
        xr[k] = re;
        // The real part alone decides whether a complex element is missing, but both parts are
        // replaced so that no old imaginary part stays behind.
        if (x->eltype == VM_COMPLEX) vm_imags(x)[k] = im;
    }
    // x has already been changed at this point; a stop skips the normal return but undoes nothing.
    if (vb_poll()) return;
    vb_return_void(nargs);
}

void vb_editvalue(int nargs)
{
    vb_enter("_editvalue()");
    value_object *x = vb_arg(nargs, 0), *from = vb_arg(nargs, 1), *to = vb_arg(nargs, 2);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL && x->eltype != VM_COMPLEX && x->eltype != VM_STRING)
        return (void)vm_set_error(E_NUMERIC_OR_STRING);
    if (vm_is_view(x)) return (void)vm_set_error(VM_E_VIEW);
    if (vb_need_value(from) || vb_need_value(to)) return;
    if (from->rows != 1 || from->cols != 1 || to->rows != 1 || to->cols != 1)
        return (void)vm_set_error(VM_E_SCALAR);
    const int64_t n = (int64_t)x->rows * x->cols;
    if (x->eltype == VM_STRING) {
        if (vb_poll()) return;
        if (from->eltype != VM_STRING || to->eltype != VM_STRING) return (void)vm_set_error(E_NONSTRING);
        if (vm_is_view(from) || vm_is_view(to)) return (void)vm_set_error(VM_E_VIEW);
        const vm_string_block* f = vm_strings(from)[0];
        const vm_string_block* t = vm_strings(to)[0];
        // A failed vm_string_set ends the call, and the elements replaced before it keep their new
        // text.
        for (int64_t k = 0; k < n; ++k)
            if (vm_string_compare(vm_strings(x)[k], f) == 0 &&
                vm_string_set(x, k, vm_str_text(t), vm_str_len(t)))
                return;
        return vb_return_void(nargs);
    }
    double fr = 0, fi = 0, tr = 0, ti = 0;
    // The value searched for goes through the same reader as the new one, so in a complex x a
    // missing from is looked for with its code in both parts.
    if (read_replacement(x, from, &fr, &fi) || read_replacement(x, to, &tr, &ti)) return;
    if (vb_poll()) return;
    double* xr = vm_reals(x);
    for (int64_t k = 0; k < n; ++k) {
        if (x->eltype == VM_REAL) {
            // The comparison is exact, so a missing code in from matches that code and no other.
            if (xr[k] == fr) xr[k] = tr;
        } else if (xr[k] == fr && vm_imags(x)[k] == fi) {
            xr[k] = tr;
            vm_imags(x)[k] = ti;
        }
    }
    vb_return_void(nargs);
}

// m acts as a mask: wherever it is not 0, a missing value included, x takes the matching element
// of v. Each dimension of v may be 1 on its own, so a scalar, a row or a column is repeated across
// x. For a 2 x 3 x, element (1, 2) reads vv[2] from a 1 x 3 v and vv[1] from a 2 x 1 v.
void vb_replacevalues(int nargs)
{
    vb_enter("_replacevalues()");
    value_object *x = vb_arg(nargs, 0), *m = vb_arg(nargs, 1), *v = vb_arg(nargs, 2);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (vb_need_value(m)) return;
    if (m->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (vb_need_value(v)) return;
    if (m->rows != x->rows || m->cols != x->cols || (v->rows != x->rows && v->rows != 1) ||
        (v->cols != x->cols && v->cols != 1))
        return (void)vm_set_error(VM_E_CONFORM);
    // Read and written as arrays: a view argument is refused.
    if (vm_is_view(x) || vm_is_view(m) || vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
    const int64_t r = x->rows, c = x->cols;
    double *xv = vm_reals(x), *mv = vm_reals(m), *vv = vm_reals(v);
    for (int64_t i = 0; i < r; ++i)
        for (int64_t j = 0; j < c; ++j)
            if (mv[i * c + j] != 0.0)
                xv[i * c + j] = vv[(v->rows == 1 ? 0 : i) * v->cols + (v->cols == 1 ? 0 : j)];
    vb_return_void(nargs);
}

void vb_any(int nargs) { anyall_call(nargs, "any()", false); }
void vb_all(int nargs) { anyall_call(nargs, "all()", true); }
void vb_anyof(int nargs) { of_call(nargs, "anyof()", false); }
void vb_allof(int nargs) { of_call(nargs, "allof()", true); }
