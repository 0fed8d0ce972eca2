// Banded matrices of Vima: square real matrices held in band form (row
// ku + i - j, column j holds element (i, j) inside the band, as LAPACK's
// general band layout) and the SPMATbanded*() built-ins that convert,
// transpose, trace, multiply, add and subtract them without the full form.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

// Each operand arrives as a matrix followed by its lower and upper bandwidths; operands() checks
// these triples and fills band records, and the entry points then work in (i, j) coordinates
// through band::at() and cell(). Results are built in a zeroed block from new_band() or a full
// matrix, and vb_return() puts them in place of the arguments. The transpose instead overwrites
// its argument's cells and returns void. Loops that can run long poll for Break, and a result not
// yet returned must be released there.
enum { E_NONREAL = 3253 };

// One band-form operand: its matrix and bandwidths.
struct band {
    // Borrowed from the value stack, so it must not be read once vb_return() has dropped the
    // arguments.
    value_object* m;
    int kl, ku, n;
    bool in(int i, int j) const { return i - j <= kl && j - i <= ku && i >= 0 && j >= 0 && i < n && j < n; }
    // With kl = ku = 1 and n = 4, element (2, 1) is in row 1 + 2 - 1 = 2, at index 2 * 4 + 1 = 9,
    // while (0, 3) is outside the band and reads as 0.
    double at(int i, int j) const { return in(i, j) ? vm_reals(m)[(int64_t)(ku + i - j) * n + j] : 0.0; }
};

// Unlike band::at() this has no band check: the caller keeps i and j within 0..n-1 and i - j
// within the result's own bandwidths.
inline double& cell(value_object* r, int kl_unused, int ku, int n, int i, int j)
{
    (void)kl_unused;
    return vm_reals(r)[(int64_t)(ku + i - j) * n + j];
}

int matrix_arg(value_object* v)
{
    // Views are refused here, which lets the rest of the code index vm_reals() directly.
    if (vb_need_array(v)) return g_vm.error;
    if (v->eltype == VM_COMPLEX) return vm_set_error(E_NONREAL);
    if (v->eltype != VM_REAL) return vm_set_error(VM_E_NONNUMERIC);
    return 0;
}

// A bandwidth argument: its truncated value, or -1 for a missing one; the
// first failure of the call is kept in *first.
int width_arg(value_object* v, int* first)
{
    int code = 0;
    if (vm_is_function(v)) code = VM_E_MAT_REQ;
    else if (v->rows != 1 || v->cols != 1) code = VM_E_SCALAR;
    else if (v->eltype != VM_REAL) code = E_NONREAL;
    // The code is only noted, not raised, so the remaining bandwidths are still examined and the
    // earliest failure is the one reported.
    if (code) {
        if (!*first) *first = code;
        return -1;
    }
    double x = vb_real_first(v);
    // Clamping before the cast keeps it within int: 2.9 gives 2, -7 gives -1, and 1e12 gives
    // 2147483647, which operands() then refuses because it is not below n.
    return is_missing(x) ? -1 : (int)std::max(-1.0, std::min(2147483647.0, std::trunc(x)));
}

// Reads operands (matrix, kl, ku) starting at argument a; 0, or the code in
// the error slot (dim_code for a shape or bandwidth that does not fit).
int operands(int nargs, int count, band* out, int dim_code, bool full_first)
{
    int first = 0;
    // All matrices are checked before any bandwidth, so a bad second matrix is reported ahead of a
    // bad first bandwidth.
    for (int o = 0; o < count; ++o) {
        if (matrix_arg(vb_arg(nargs, 3 * o))) return g_vm.error;
    }
    int w[6];
    for (int o = 0; o < count; ++o) {
        w[2 * o] = width_arg(vb_arg(nargs, 3 * o + 1), &first);
        w[2 * o + 1] = width_arg(vb_arg(nargs, 3 * o + 2), &first);
    }
    if (first) return vm_set_error(first);
    for (int o = 0; o < count; ++o) {
        value_object* m = vb_arg(nargs, 3 * o);
        int n = m->cols, kl = w[2 * o], ku = w[2 * o + 1];
        bool ok = n > 0 && kl >= 0 && ku >= 0 && kl < n && ku < n;
        // A full matrix must be square; a band block must have one row per diagonal, so kl = 1 and
        // ku = 2 need 4 rows.
        if (full_first) ok = ok && m->rows == n;
        else ok = ok && m->rows == kl + ku + 1;
        // out[0] was filled in the first pass, so later operands are compared with its order.
        if (o > 0) ok = ok && n == out[0].n;
        if (!ok) return vm_set_error(dim_code);
        out[o] = {m, kl, ku, n};
    }
    return 0;
}

// The zero fill matters twice: corner cells that stand for no element are not written later, and
// vb_spmat_mult() accumulates into the block. Null means the allocation failed.
value_object* new_band(int kl, int ku, int n)
{
    value_object* r = vm_new_matrix(VM_REAL, kl + ku + 1, n);
    if (r) std::memset(vm_reals(r), 0, (size_t)(kl + ku + 1) * n * sizeof(double));
    return r;
}

void sum_or_difference(const char* tbname, int nargs, double sign)
{
    vb_enter(tbname);
    band b[2];
    if (operands(nargs, 2, b, VM_E_ARGS, false)) return;
    // The wider bandwidth on each side holds both operands; at() supplies 0 where the narrower one
    // has no diagonal.
    int n = b[0].n, kl = std::max(b[0].kl, b[1].kl), ku = std::max(b[0].ku, b[1].ku);
    value_object* r = new_band(kl, ku, n);
    if (!r) return;
    for (int d = -ku; d <= kl; ++d) {
        if (vb_poll()) return (void)vm_release(r);
        // d is i - j, so for d = -2 the columns start at 2, where i is 0, and for d = 1 they end
        // at n - 2.
        for (int j = std::max(0, -d); j < n && j + d < n; ++j) {
            int i = j + d;
            cell(r, kl, ku, n, i, j) = b[0].at(i, j) + sign * b[1].at(i, j);
        }
    }
    vb_return(nargs, r);
}

}  // namespace

void vb_spmat_make(int nargs)
{
    vb_enter("SPMATbandedmake()");
    band a[1];
    if (operands(nargs, 1, a, VM_E_CONFORM, true)) return;
    if (vb_poll()) return;
    int n = a[0].n, kl = a[0].kl, ku = a[0].ku;
    value_object* r = new_band(kl, ku, n);
    if (!r) return;
    const double* x = vm_reals(a[0].m);
    // Elements outside the requested band are dropped without being looked at.
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - kl); j <= std::min(n - 1, i + ku); ++j)
            cell(r, kl, ku, n, i, j) = x[(int64_t)i * n + j];
    vb_return(nargs, r);
}

void vb_spmat_unmake(int nargs)
{
    vb_enter("SPMATbandedunmake()");
    band b[1];
    if (operands(nargs, 1, b, VM_E_CONFORM, false)) return;
    if (vb_poll()) return;
    int n = b[0].n;
    value_object* r = vm_new_matrix(VM_REAL, n, n);
    if (!r) return;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) vm_reals(r)[(int64_t)i * n + j] = b[0].at(i, j);
    vb_return(nargs, r);
}

void vb_spmat_transpose(int nargs)
{
    vb_enter("_SPMATbandedtranspose()");
    band b[1];
    if (operands(nargs, 1, b, VM_E_ARGS, false)) return;
    if (vb_poll()) return;
    int n = b[0].n, kl = b[0].kl, ku = b[0].ku;
    // The transpose has the bandwidths exchanged and the same block size.
    std::vector<double> t((size_t)(kl + ku + 1) * n, 0.0);
    // The bounds use the exchanged bandwidths. With kl = 1, ku = 0 and n = 3, element (1, 0) at
    // index 3 moves to (0, 1) at index 1; moving cells directly within the block could overwrite
    // ones still to be read, hence the temporary.
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - ku); j <= std::min(n - 1, i + kl); ++j)
            t[(size_t)(kl + i - j) * n + j] = b[0].at(j, i);
    std::memcpy(vm_reals(b[0].m), t.data(), t.size() * sizeof(double));
    vb_return_void(nargs);
}

void vb_spmat_trace(int nargs)
{
    vb_enter("SPMATbandedtrace()");
    band b[1];
    if (operands(nargs, 1, b, VM_E_ARGS, false)) return;
    if (vb_poll()) return;
    double s = 0.0;
    // The main diagonal has i = j and so fills row ku.
    for (int j = 0; j < b[0].n; ++j) s += vm_reals(b[0].m)[(int64_t)b[0].ku * b[0].n + j];
    vb_return_real(nargs, s);
}

void vb_spmat_tracemult(int nargs)
{
    vb_enter("SPMATbandedtracemult()");
    band b[2];
    if (operands(nargs, 2, b, VM_E_ARGS, false)) return;
    int n = b[0].n;
    double s = 0.0;
    // The trace of A * B is the sum of A[i, k] * B[k, i], so the product itself is not formed.
    // Diagonal d of A meets diagonal -d of B, and is skipped if B does not hold it.
    for (int d = b[0].kl; d >= -b[0].ku; --d) {
        if (vb_poll()) return;
        if (-d > b[1].kl || d > b[1].ku) continue;
        for (int k = std::max(0, -d); k < n && k + d < n; ++k) s += b[0].at(k + d, k) * b[1].at(k, k + d);
    }
    vb_return_real(nargs, s);
}

void vb_spmat_cross(int nargs)
{
    vb_enter("SPMATbandedcross()");
    band b[1];
    if (operands(nargs, 1, b, VM_E_ARGS, false)) return;
    // Columns more than kl + ku apart share no band row, so the product of the transpose and the
    // matrix is zero beyond that width.
    int n = b[0].n, w = std::min(b[0].kl + b[0].ku, n - 1);
    value_object* r = new_band(w, w, n);
    if (!r) return;
    for (int d = 0; d <= w; ++d) {
        if (vb_poll()) return (void)vm_release(r);
        for (int i = 0; i + d < n; ++i) {
            int j = i + d;
            double s = 0.0;
            // Rows k where both A[k, i] and A[k, j] lie in the band.
            int lo = std::max(0, j - b[0].ku), hi = std::min(n - 1, i + b[0].kl);
            // With kl = ku = 1 and n = 5, columns 1 and 3 share just row 2.
            for (int k = lo; k <= hi; ++k) {
                double a = b[0].at(k, i), c = b[0].at(k, j);
                // Skipping zero factors keeps a 0 times an infinity or NaN from turning the sum
                // into NaN.
                if (a != 0.0 && c != 0.0) s += a * c;
            }
            cell(r, w, w, n, i, j) = s;
            cell(r, w, w, n, j, i) = s;
        }
    }
    vb_return(nargs, r);
}

void vb_spmat_mult(int nargs)
{
    vb_enter("SPMATbandedmult()");
    band b[2];
    if (operands(nargs, 2, b, VM_E_ARGS, false)) return;
    int n = b[0].n;
    int kl = std::min(b[0].kl + b[1].kl, n - 1), ku = std::min(b[0].ku + b[1].ku, n - 1);
    value_object* r = new_band(kl, ku, n);
    if (!r) return;
    for (int da = -b[0].ku; da <= b[0].kl; ++da) {
        if (vb_poll()) return (void)vm_release(r);
        for (int db = -b[1].ku; db <= b[1].kl; ++db) {
            int d = da + db;
            // The widths were capped at n - 1, so a diagonal beyond them has no elements: for n =
            // 4, da = 3 and db = 1 give d = 4, which is skipped.
            if (d > kl || -d > ku) continue;
            // A[k + da, k] * B[k, k - db] adds to C[k + da, k - db].
            for (int k = 0; k < n; ++k) {
                int i = k + da, j = k - db;
                if (i < 0 || i >= n || j < 0 || j >= n) continue;
                cell(r, kl, ku, n, i, j) += b[0].at(i, k) * b[1].at(k, j);
            }
        }
    }
    vb_return(nargs, r);
}

void vb_spmat_plus(int nargs) { sum_or_difference("SPMATbandedplus()", nargs, 1.0); }
void vb_spmat_minus(int nargs) { sum_or_difference("SPMATbandedminus()", nargs, -1.0); }
