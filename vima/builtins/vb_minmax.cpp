// Minima and maxima of Vima: rowminmax(), colminmax(), minmax(), the largest
// absolute values rowmaxabs() and colmaxabs(), and minindex(), the positions
// of the k lowest (or highest) distinct values of a vector with their ties.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONREAL = 3253 };
enum { BY_ROW, BY_COL, BY_ALL };

// The lowest number of the system; maximum mode of minindex() never finds
// values at or below it.
constexpr double LOWEST_NUMBER = -8.988465674311579e+307;

inline double elem(value_object* x, int64_t k)
{
    return vm_is_view(x) ? vm_view_get_linear(x, k) : vm_reals(x)[k];
}

// A real 1 x 1 argument read as a number (views through the dataset); the
// code in the error slot and "." on failure.
double real_scalar_arg(value_object* v, bool refuse_opvar)
{
    if (vb_need_value(v)) return MISSING_DOT;
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL), MISSING_DOT;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), MISSING_DOT;
    if (refuse_opvar && vm_check_opvar_view(v) != 0) return MISSING_DOT;
    return vb_real_first(v);
}

void min_max(const char* tbname, int nargs, int by)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    bool skip = true;
    if (nargs > 1) {
        double u = real_scalar_arg(vb_arg(nargs, 1), true);
        if (g_vm.error) return;
        skip = u == 0.0;
    }
    if (vm_is_view(x) && vm_view_refresh(x) != 0) return;
    int r = x->rows, c = x->cols;
    int ngroups = by == BY_ROW ? r : by == BY_COL ? c : 1;
    value_object* m = by == BY_ROW   ? vm_new_matrix(VM_REAL, r, 2)
                      : by == BY_COL ? vm_new_matrix(VM_REAL, 2, c)
                                     : vm_new_matrix(VM_REAL, 1, 2);
    if (!m) return;
    double* out = vm_reals(m);
    for (int g = 0; g < ngroups; ++g) {
        int64_t count = by == BY_ROW ? c : by == BY_COL ? r : (int64_t)r * c;
        bool any = false;
        double lo = MISSING_DOT, hi = MISSING_DOT;
        for (int64_t e = 0; e < count; ++e) {
            int64_t k = by == BY_ROW ? (int64_t)g * c + e : by == BY_COL ? e * c + g : e;
            double v = elem(x, k);
            if (skip && is_missing(v)) continue;
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                if (v > hi) hi = v;
                if (v < lo) lo = v;
            }
        }
        if (by == BY_COL) {
            out[g] = lo;
            out[c + g] = hi;
        } else {
            out[2 * g] = lo;
            out[2 * g + 1] = hi;
        }
    }
    vb_return(nargs, m);
}

void max_abs(const char* tbname, int nargs, bool by_row)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    if (vm_is_view(x) && vm_view_refresh(x) != 0) return;
    int r = x->rows, c = x->cols;
    int ngroups = by_row ? r : c, count = by_row ? c : r;
    value_object* m = by_row ? vm_new_matrix(VM_REAL, r, 1) : vm_new_matrix(VM_REAL, 1, c);
    if (!m) return;
    bool cx = x->eltype == VM_COMPLEX;
    const double* im = cx ? vm_imags(x) : nullptr;
    for (int g = 0; g < ngroups; ++g) {
        double best = -1.7976931348623157e+308;
        for (int e = 0; e < count; ++e) {
            int64_t k = by_row ? (int64_t)g * c + e : (int64_t)e * c + g;
            double a = elem(x, k);
            if (is_missing(a)) continue;
            double v = cx ? std::hypot(a, im[k]) : std::fabs(a);
            if (v > best) best = v;
        }
        vm_reals(m)[g] = best == -1.7976931348623157e+308 ? MISSING_DOT : best;
    }
    vb_return(nargs, m);
}

// Replaces v by a real array of rows x cols; 0 or the code in the error slot.
int reshape_real(value_object* v, int rows, int cols)
{
    return vm_reshape(v, VM_REAL, VM_REP_ARRAY, rows, cols);
}

}  // namespace

void vb_rowminmax(int nargs) { min_max("rowminmax()", nargs, BY_ROW); }
void vb_colminmax(int nargs) { min_max("colminmax()", nargs, BY_COL); }
void vb_minmax(int nargs) { min_max("minmax()", nargs, BY_ALL); }
void vb_rowmaxabs(int nargs) { max_abs("rowmaxabs()", nargs, true); }
void vb_colmaxabs(int nargs) { max_abs("colmaxabs()", nargs, false); }

void vb_minindex(int nargs)
{
    vb_enter("minindex()");
    value_object *v = vb_arg(nargs, 0), *kv = vb_arg(nargs, 1);
    value_object *iv = vb_arg(nargs, 2), *wv = vb_arg(nargs, 3);
    if (vb_need_value(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 && v->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    double k = real_scalar_arg(kv, false);
    if (g_vm.error) return;
    if (vb_need_array(iv) || vb_need_array(wv)) return;
    if (vm_is_view(v) && vm_view_refresh(v) != 0) return;

    int64_t n = (int64_t)v->rows * v->cols;
    bool max_mode = !is_missing(k) && k < 0;
    double ak = std::fabs(k);
    int64_t want = (is_missing(k) || ak > 2147483647.0) ? n : (int64_t)std::trunc(ak);
    if (want > n) want = n;

    // The qualifying elements sorted by value (descending in maximum mode)
    // and by position within a value; each run of equal values is one
    // distinct value with its ties.
    std::vector<std::pair<double, int32_t>> e;
    std::vector<int32_t> pos;
    std::vector<int32_t> ties;
    if (want > 0) {
        for (int64_t j = 0; j < n; ++j) {
            double a = elem(v, j);
            if (is_missing(a) || (max_mode && !(a > LOWEST_NUMBER))) continue;
            e.emplace_back(max_mode ? -a : a, (int32_t)(j + 1));
        }
        std::sort(e.begin(), e.end());
        for (size_t j = 0; j < e.size() && (int64_t)ties.size() <= want; ++j) {
            if (j == 0 || e[j].first != e[j - 1].first) {
                if ((int64_t)ties.size() == want) break;
                ties.push_back(0);
            }
            pos.push_back(e[j].second);
            ++ties.back();
        }
    }
    int d = (int)ties.size();
    if (reshape_real(iv, (int)pos.size(), 1) || reshape_real(wv, d, 2)) return;
    for (size_t j = 0; j < pos.size(); ++j) vm_reals(iv)[j] = pos[j];
    double start = 1;
    for (int r = 0; r < d; ++r) {
        vm_reals(wv)[2 * r] = start;
        vm_reals(wv)[2 * r + 1] = ties[(size_t)r];
        start += ties[(size_t)r];
    }
    vb_return_void(nargs);
}
