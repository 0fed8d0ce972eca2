// Argument checks, block checks and the block product shared by the
// dynamic-panel GMM kernels.
#include <cmath>
#include <cstring>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_xtdpd.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

// Validates the arguments of the dynamic-panel kernels and adds the product of two matrix blocks
// to a third. The checks return 0 or a nonzero code, so callers chain them and stop at the first
// failure. Block bounds are 1-based and inclusive, and the block product proves them with
// xtdpd_fits() before it touches an element.
enum { XTDPD_E_NONREAL = 3253, XTDPD_E_NONSTRING = 3254 };

int xtdpd_array(const value_object* v) { return vb_need_array(v); }

int xtdpd_real_array(const value_object* v)
{
    if (int rc = vb_need_array(v)) return rc;
    return v->eltype == VM_REAL ? 0 : vm_set_error(XTDPD_E_NONREAL);
}

int xtdpd_real_scalar(const value_object* v, double* x)
{
    if (int rc = vb_need_real_scalar(v)) return rc;
    *x = vm_reals(v)[0];
    return 0;
}

int xtdpd_real_vector(const value_object* v)
{
    if (int rc = xtdpd_real_array(v)) return rc;
    return v->rows == 1 || v->cols == 1 ? 0 : vm_set_error(VM_E_VECTOR);
}

int xtdpd_real_column(const value_object* v)
{
    if (int rc = xtdpd_real_array(v)) return rc;
    return v->cols == 1 ? 0 : vm_set_error(VM_E_COLVEC);
}

int xtdpd_string_scalar(const value_object* v)
{
    if (int rc = vb_need_array(v)) return rc;
    // Shape is tested before type, so a 2 x 1 real matrix gives VM_E_SCALAR, not 3254.
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    return v->eltype == VM_STRING ? 0 : vm_set_error(XTDPD_E_NONSTRING);
}

int64_t xtdpd_int(double x)
{
    // Written as a negated test so that NaN also lands here; 2^40 exceeds the int range, which
    // lets a later bounds check refuse it.
    if (!(x > -2147483648.0 && x < 2147483648.0)) return (int64_t)1 << 40;
    return (int64_t)std::trunc(x);
}

bool xtdpd_fits(const value_object* v, int64_t r0, int64_t r1, int64_t c0, int64_t c1)
{
    if (r1 < r0 - 1 || c1 < c0 - 1) return false;
    if (r0 < 1 || c0 < 1) return false;
    // An empty block may start just past the end: with 5 rows, 6..5 passes and 7..6 fails.
    if (r1 < r0 || c1 < c0) return r0 <= (int64_t)v->rows + 1 && c0 <= (int64_t)v->cols + 1;
    return r1 <= v->rows && c1 <= v->cols;
}

int xtdpd_zeroed(value_object* v, int64_t rows, int64_t cols)
{
    // These limits keep the casts to int exact and rows * cols within int64_t.
    if (rows < 0 || cols < 0 || rows > 2147483647 || cols > 2147483647) return vm_set_error(VM_E_RANGE);
    if (vm_reshape(v, VM_REAL, VM_REP_ARRAY, (int)rows, (int)cols)) return g_vm.error ? g_vm.error : VM_E_NOMEM;
    if (rows * cols > 0) memset(v->data, 0, (size_t)(rows * cols) * sizeof(double));
    return 0;
}

int xtdpd_block_product(const xtdpd_block& k)
{
    const int64_t m = k.a - k.b + 1;  // rows of the V block
    if (m < 0 || k.count < 0 || k.d < 0) return vm_set_error(VM_E_CONFORM);
    // The V block, the P block it meets and the part of Q the product lands in.
    const int64_t prow = k.trans ? m : k.count;
    // With b = 3, a = 5 and count = 2, V * P reads 2 rows of P and fills 3 of Q; V' * P reads 3
    // and fills 2.
    const int64_t qrow = k.trans ? k.count : m;
    if (!xtdpd_fits(k.V, k.b, k.a, 1, k.count) || !xtdpd_fits(k.P, k.c, k.c + prow - 1, 1, k.d) ||
        !xtdpd_fits(k.Q, k.e, k.n, k.f, k.g) || k.e + qrow - 1 > k.n || k.f + k.d - 1 > k.g)
        return vm_set_error(VM_E_CONFORM);
    const int64_t qc = k.Q->cols, pc = k.P->cols, vc = k.V->cols;
    double* q = vm_reals(k.Q);
    const double* p = vm_reals(k.P);
    const double* v = vm_reals(k.V);
    // Clears the whole window e..n by f..g, even cells the product does not reach; a nonzero
    // k.zero accumulates onto Q instead.
    if (k.zero == 0)
        for (int64_t r = k.e; r <= k.n; ++r)
            for (int64_t j = k.f; j <= k.g; ++j) q[(r - 1) * qc + j - 1] = 0;
    for (int64_t r = 0; r < m; ++r) {
        const double* vrow = v + (k.b - 1 + r) * vc;
        for (int64_t i = 0; i < k.count; ++i) {
            const double x = vrow[i];
            // A zero in V adds nothing, even where P holds NaN or infinity.
            if (x == 0) continue;
            // trans 0: V[b+r, i+1] times row c+i of P into row e+r of Q;
            // trans 1: times row c+r of P into row e+i of Q.
            const double* prow_p = p + (k.trans ? k.c - 1 + r : k.c - 1 + i) * pc;
            double* qrow_p = q + (k.trans ? k.e - 1 + i : k.e - 1 + r) * qc + (k.f - 1);
            for (int64_t j = 0; j < k.d; ++j) qrow_p[j] += x * prow_p[j];
        }
    }
    return 0;
}
