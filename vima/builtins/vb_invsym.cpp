// invsym() and _invsym(): the (generalized) inverse of a real symmetric
// matrix by the sweep operator, reading only the upper triangle.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/vec4.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum {
    E_NONREAL = 3253,
    COL_OPEN = 0,      // not yet processed
    COL_SWEPT = 1,
    COL_DROPPED = 2
};

// Working arrays of one inversion.
struct sweep_work {
    int* order;        // columns to sweep first (0-based), ended by -1
    double* tol;       // tolerance per column
    uint8_t* state;    // COL_* per column
    double* pivot_row; // the pivot's row of the full matrix
};

// Reads the order vector into w.order; 0 or the code in the error slot.
int read_order(value_object* ov, int n, int* order)
{
    const int64_t len = (int64_t)ov->rows * ov->cols;
    for (int64_t i = 0; i < len; ++i) {
        const double x = vm_reals(ov)[i];
        if (!(x >= 1.0) || x > (double)n) return vm_set_error(VM_E_RANGE);
        order[i] = (int)std::trunc(x) - 1;
        for (int64_t j = 0; j < i; ++j)
            if (order[j] == order[i]) return vm_set_error(VM_E_RANGE);
    }
    order[len] = -1;
    return 0;
}

// y[c] -= e f[c] for c < n, four elements to a vector (the bits of the
// element-by-element loop, whichever instruction set runs).
__attribute__((target_clones("avx2", "default"))) void sweep_update(double* y, double e,
                                                                   const double* f, int64_t n)
{
    vec4_sub_scaled(y, e, f, n);
}

// The sweep of the n x n row-major a, upper triangle read and written, then
// mirrored. 0, or 1 (Break) in the error slot.
int sweep_all(double* a, int64_t n, sweep_work& w)
{
    const double factor = g_set.tol[1], floor = g_set.tol[0];
    for (int64_t i = 0; i < n; ++i) {
        if (vb_poll()) return 1;
        double& d = a[i * n + i];
        if (d < 0.0) d = 0.0;
        w.tol[i] = d == 0.0 ? factor : std::fmax(d * factor, floor);
        w.state[i] = COL_OPEN;
    }
    int order_len = 0;
    while (w.order[order_len] >= 0) ++order_len;
    const bool pivoting = g_set.tol_r != 0;
    for (int64_t j = 0; j < n; ++j) {
        if (vb_poll()) return 1;
        int64_t k = j;
        if (pivoting && j < order_len) {
            k = w.order[j];
        } else if (pivoting) {
            k = -1;
            for (int64_t c = 0; c < n; ++c) {
                if (vb_poll()) return 1;
                if (w.state[c] != COL_OPEN) continue;
                if (k < 0 || a[c * n + c] > a[k * n + k]) k = c;
            }
            if (k < 0) break;   // every column processed (an order list took some)
        }
        double* rowk = a + k * n;
        const double b = rowk[k];
        if (w.tol[k] > b) {
            w.state[k] = COL_DROPPED;
            for (int64_t r = 0; r < k; ++r) a[r * n + k] = 0.0;
            for (int64_t c = k; c < n; ++c) rowk[c] = 0.0;
            continue;
        }
        // Row k of the full matrix: above the diagonal a column of k, signed
        // when exactly one of the two columns is swept.
        const bool k_swept = w.state[k] == COL_SWEPT;
        double* f = w.pivot_row;
        for (int64_t c = 0; c < n; ++c) {
            if (c >= k) {
                f[c] = rowk[c];
            } else {
                const double v = a[c * n + k];
                f[c] = (w.state[c] == COL_SWEPT) != k_swept ? -v : v;
            }
        }
        for (int64_t r = 0; r < n; ++r) {
            if (r == k) continue;
            if (vb_poll()) return 1;
            // F(r, k) is F(k, r) with the sign of the pair (r, k).
            const double frk = (w.state[r] == COL_SWEPT) != k_swept ? -f[r] : f[r];
            const double e = frk / b;
            double* rowr = a + r * n;
            const double keep = r < k ? rowr[k] : 0.0;
            sweep_update(rowr + r, e, f + r, n - r);
            if (r < k) rowr[k] = keep;
        }
        for (int64_t r = 0; r < k; ++r) a[r * n + k] = -(a[r * n + k] / b);
        for (int64_t c = k + 1; c < n; ++c) rowk[c] = rowk[c] / b;
        rowk[k] = 1.0 / b;
        w.state[k] = k_swept ? COL_OPEN : COL_SWEPT;
    }
    for (int64_t r = 0; r < n; ++r) {
        if (vb_poll()) return 1;
        for (int64_t c = r + 1; c < n; ++c) a[c * n + r] = a[r * n + c];
    }
    return 0;
}

void invsym_call(int nargs, const char* tbname, bool copy)
{
    vb_enter(tbname);
    value_object* a = vb_arg(nargs, 0);
    value_object* ov = nargs > 1 ? vb_arg(nargs, 1) : nullptr;
    if (vb_need_value(a)) return;
    if (a->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (a->rows != a->cols) return (void)vm_set_error(VM_E_SQUARE);
    if (vm_is_view(a)) return (void)vm_set_error(VM_E_VIEW);
    const int n = a->rows;
    if (ov) {
        if (vb_need_value(ov)) return;
        if (ov->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
        if (ov->rows != 1 && ov->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
        if (vm_is_view(ov)) return (void)vm_set_error(VM_E_VIEW);
        if ((int64_t)ov->rows * ov->cols > n) return (void)vm_set_error(VM_E_RANGE);
    }
    if (n == 0) return vb_return_void(nargs);
    // The order list is checked before anything is changed.
    sweep_work w{};
    w.order = (int*)vm_work_alloc((int)((n + 1) * sizeof(int)));
    if (!w.order) return;
    if (ov && read_order(ov, n, w.order)) return mem_free(w.order);
    if (!ov) w.order[0] = -1;
    value_object* t = copy ? vm_copy_value(a) : a;
    if (!t) {
        mem_free(w.order);
        if (g_vm.error == 0) vm_set_error(VM_E_NOMEM);
        return;
    }
    int rc = 0;
    if (vm_has_missing(t, 1)) {
        rc = vm_fill_missing(t);
    } else {
        w.tol = (double*)vm_work_alloc((int)(n * 2 * sizeof(double)));
        w.state = (uint8_t*)vm_work_alloc(n);
        if (w.tol && w.state) {
            w.pivot_row = w.tol + n;
            rc = sweep_all(vm_reals(t), n, w);
        } else {
            rc = VM_E_NOMEM;
        }
        if (w.tol) mem_free(w.tol);
        if (w.state) mem_free(w.state);
    }
    mem_free(w.order);
    if (rc || g_vm.error != 0) {
        if (copy) vm_free_value(t);
        return;
    }
    if (copy)
        vb_return(nargs, t);
    else
        vb_return_void(nargs);
}

}  // namespace

void vb_invsym(int nargs) { invsym_call(nargs, "invsym()", true); }
void vb_invsym_u(int nargs) { invsym_call(nargs, "_invsym()", false); }
