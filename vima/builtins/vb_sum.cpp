// Sums and running sums of Vima: rowsum(), colsum(), sum(), their
// compensated forms quadrowsum(), quadcolsum(), quadsum(), and the running
// sums runningsum(), quadrunningsum(), _runningsum(), _quadrunningsum().
// An optional last argument decides whether a missing element is skipped
// (0 or absent) or makes its sum "."; a sum that is not finite is ".".
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/data/summarize.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_sum.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONREAL = 3253 };
enum { GROUP_ROW, GROUP_COL, GROUP_ALL };

// A sum is a number when it is finite and below the missing values in
// magnitude; a sum of large numbers that lands at or above "." would
// otherwise read as an extended missing value.
inline bool number(double x) { return std::fabs(x) < MISSING_DOT; }

// A plain or compensated running total of one plane.
struct total {
    vb_quad_sum q{0.0, 0.0};
    bool quad;
    void add(double x)
    {
        if (quad) vb_quad_add(&q, x);
        else q.hi += x;
    }
    double value() const { return quad ? q.hi + q.lo : q.hi; }
    bool finite() const { return number(q.hi); }
};

// Element k of a summed argument (views read through the dataset).
inline double real_at(value_object* x, int64_t k)
{
    return vm_is_view(x) ? vm_view_get_linear(x, k) : vm_reals(x)[k];
}

// Reads the optional missing flag on top of the stack: 0 (skip), 1 (missing
// makes "."), or -1 with the code in the error slot.
int missing_flag(value_object* f)
{
    if (vb_need_value(f)) return -1;
    if (f->rows != 1 || f->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    if (f->eltype != VM_REAL) return vm_set_error(E_NONREAL), -1;
    if (vm_check_opvar_view(f) != 0) return -1;
    double v = vm_is_view(f) ? vm_view_get_linear(f, 0) : vm_reals(f)[0];
    return v != 0.0 ? 1 : 0;
}

// The argument checks shared by every entry: the summed value x (views
// refreshed) and the flag. 0, or nonzero with the code in the error slot.
int sum_args(int nargs, int first, value_object** x, int* flag)
{
    *flag = 0;
    if (nargs > first + 1) {
        *flag = missing_flag(vb_arg(nargs, nargs - 1));
        if (*flag < 0) return 1;
    }
    *x = vb_arg(nargs, first);
    if (vb_need_numeric(*x)) return 1;
    if (vm_is_view(*x) && vm_view_refresh(*x) != 0) return 1;
    return 0;
}

// The sum of every element of a real matrix held in memory (sum() and
// quadsum() of the whole): the same additions in the same order as the
// general walk of group_sums below, with nothing but the value looked at per
// element. True when a missing value stopped it (flag set).
template <bool quad>
bool sum_all_reals(const double* v, int64_t n, bool flag, total* t)
{
    vb_quad_sum q = t->q;
    bool stopped = false;
    for (int64_t e = 0; e < n; ++e) {
        const double a = v[e];
        if (is_missing(a)) [[unlikely]] {
            if (flag) {
                stopped = true;
                break;
            }
            continue;
        }
        if constexpr (quad) vb_quad_add(&q, a);
        else q.hi += a;
    }
    t->q = q;
    return stopped;
}

void group_sums(const char* tbname, int nargs, int group, bool quad)
{
    vb_enter(tbname);
    value_object* x;
    int flag;
    if (sum_args(nargs, 0, &x, &flag)) return;
    int r = x->rows, c = x->cols;
    bool cx = x->eltype == VM_COMPLEX;
    int ngroups = group == GROUP_ROW ? r : group == GROUP_COL ? c : 1;
    value_object* m = group == GROUP_ROW   ? vm_new_matrix(x->eltype, r, 1)
                      : group == GROUP_COL ? vm_new_matrix(x->eltype, 1, c)
                                           : vm_new_matrix(x->eltype, 1, 1);
    if (!m) return;
    const double* im = cx ? vm_imags(x) : nullptr;
    double* ore = vm_reals(m);
    double* oim = cx ? vm_imags(m) : nullptr;
    for (int g = 0; g < ngroups; ++g) {
        total tre{{0.0, 0.0}, quad}, tim{{0.0, 0.0}, quad};
        bool stopped = false;
        // The group's elements in row-major order: row g, column g, or all.
        int64_t count = group == GROUP_ROW ? c : group == GROUP_COL ? r : (int64_t)r * c;
        if (group == GROUP_ALL && !cx && !vm_is_view(x)) {
            stopped = quad ? sum_all_reals<true>(vm_reals(x), count, flag != 0, &tre)
                           : sum_all_reals<false>(vm_reals(x), count, flag != 0, &tre);
            count = 0;
        }
        for (int64_t e = 0; e < count; ++e) {
            int64_t k = group == GROUP_ROW ? (int64_t)g * c + e : group == GROUP_COL ? e * c + g : e;
            double a = real_at(x, k);
            if (is_missing(a)) {
                if (flag) {
                    stopped = true;
                    break;
                }
                continue;
            }
            tre.add(a);
            if (cx) tim.add(im[k]);
        }
        bool bad = stopped || !tre.finite() || (cx && !tim.finite());
        ore[g] = bad ? MISSING_DOT : tre.value();
        if (cx) oim[g] = bad ? MISSING_DOT : tim.value();
    }
    vb_return(nargs, m);
}

// Sets positions k..n-1 of out to "." (both planes; view cells through the
// dataset, op.var views skipped).
void fill_missing_from(value_object* out, int64_t k, int64_t n)
{
    if (vm_is_view(out)) {
        if (out->rep == VM_REP_OPRANGE || out->rep == VM_REP_OPLIST) return;
        for (; k < n; ++k) vm_view_put_linear(out, k, MISSING_DOT);
        return;
    }
    for (int64_t j = k; j < n; ++j) vm_reals(out)[j] = MISSING_DOT;
    if (out->eltype == VM_COMPLEX)
        for (int64_t j = k; j < n; ++j) vm_imags(out)[j] = MISSING_DOT;
}

// From the first stored value that is not a number onward, everything is ".".
void running_overflow(value_object* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) {
        double a = vm_is_view(out) ? vm_view_get_linear(out, k) : vm_reals(out)[k];
        bool bad = !number(a) || (out->eltype == VM_COMPLEX && !number(vm_imags(out)[k]));
        if (bad) {
            fill_missing_from(out, k, n);
            return;
        }
    }
}

// The running sums of x into out (same element code and dimensions).
void running_into(value_object* out, value_object* x, int flag, bool quad)
{
    int64_t n = (int64_t)x->rows * x->cols;
    bool cx = x->eltype == VM_COMPLEX;
    total tre{{0.0, 0.0}, quad}, tim{{0.0, 0.0}, quad};
    const double* im = cx ? vm_imags(x) : nullptr;
    bool view_out = vm_is_view(out);
    double* ore = view_out ? nullptr : vm_reals(out);
    double* oim = cx ? vm_imags(out) : nullptr;
    if (!cx && !quad && !view_out && !vm_is_view(x)) {
        // Real values in memory summed plainly, the commonest case: the same
        // additions in the same order as below, in a loop without the tests
        // each element makes there (x may be out: each element is read
        // before its sum is written).
        const double* xs = vm_reals(x);
        double sum = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const double a = xs[k];
            if (is_missing(a)) {
                if (flag) {
                    fill_missing_from(out, k, n);
                    return;
                }
            } else {
                sum += a;
            }
            ore[k] = sum;
        }
        if (!number(sum)) running_overflow(out, n);
        return;
    }
    for (int64_t k = 0; k < n; ++k) {
        double a = real_at(x, k);
        if (is_missing(a)) {
            if (flag) {
                fill_missing_from(out, k, n);
                return;
            }
        } else {
            tre.add(a);
            if (cx) tim.add(im[k]);
        }
        if (view_out) vm_view_put_linear(out, k, tre.value());
        else ore[k] = tre.value();
        if (cx) oim[k] = tim.value();
    }
    if (!tre.finite() || (cx && !tim.finite())) running_overflow(out, n);
}

void running_new(const char* tbname, int nargs, bool quad)
{
    vb_enter(tbname);
    value_object* x;
    int flag;
    if (sum_args(nargs, 0, &x, &flag)) return;
    if (x->rows != 1 && x->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    value_object* m = vm_new_matrix(x->eltype, x->rows, x->cols);
    if (!m) return;
    running_into(m, x, flag, quad);
    vb_return(nargs, m);
}

void running_inplace(const char* tbname, int nargs, bool quad)
{
    vb_enter(tbname);
    value_object* x;
    int flag;
    if (sum_args(nargs, 1, &x, &flag)) return;
    if (x->rows != 1 && x->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    value_object* y = vb_arg(nargs, 0);
    if (vb_need_value(y)) return;
    if (y->eltype != x->eltype) return (void)vm_set_error(VM_E_TYPE);
    if (vm_check_same_dims(y, x) != 0) return;
    running_into(y, x, flag, quad);
    vb_return_void(nargs);
}

}  // namespace

void vb_quad_add(vb_quad_sum* s, double x)
{
    double old = s->hi;
    s->hi = old + x;
    sum_accum_diff(&s->lo, old, s->hi, x);
}

void vb_rowsum(int nargs) { group_sums("rowsum()", nargs, GROUP_ROW, false); }
void vb_colsum(int nargs) { group_sums("colsum()", nargs, GROUP_COL, false); }
void vb_sum(int nargs) { group_sums("sum()", nargs, GROUP_ALL, false); }
void vb_quadrowsum(int nargs) { group_sums("quadrowsum()", nargs, GROUP_ROW, true); }
void vb_quadcolsum(int nargs) { group_sums("quadcolsum()", nargs, GROUP_COL, true); }
void vb_quadsum(int nargs) { group_sums("quadsum()", nargs, GROUP_ALL, true); }
void vb_runningsum(int nargs) { running_new("runningsum()", nargs, false); }
void vb_quadrunningsum(int nargs) { running_new("quadrunningsum()", nargs, true); }
void vb_runningsum_into(int nargs) { running_inplace("_runningsum()", nargs, false); }
void vb_quadrunningsum_into(int nargs) { running_inplace("_quadrunningsum()", nargs, true); }
