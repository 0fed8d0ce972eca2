// The matrix product "*": matrix times matrix, scalar times matrix and the
// repetition of strings by a count. Products are computed by the machine's
// own loops, summing over k in ascending order in double precision, so every
// loop variant (and every instruction-set clone of the main kernel) gives the
// same bits. A row of A or a column of B holding a missing value makes that
// row or column of the result "."; a sum that is not finite is ".".
//
// This file is compiled with floating-point contraction off: a fused
// multiply-add would round differently from a product followed by a sum.
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/matrix/linalg.h"
#include "vima/builtins/vb_complex.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"

namespace {

bool has_missing(const double* x, int64_t n, int64_t stride)
{
    for (int64_t k = 0; k < n; ++k)
        if (is_missing(x[k * stride])) return true;
    return false;
}

// Two real arrays, n = A's columns = B's rows; false after Break.
bool mul_real(value_object* a, value_object* b, value_object* c)
{
    int m = a->rows, n = a->cols, p = b->cols;
    const double* A = vm_reals(a);
    const double* B = vm_reals(b);
    double* C = vm_reals(c);
    int64_t total = (int64_t)m * p;
    memset(C, 0, (size_t)total * sizeof(double));
    std::vector<unsigned char> skip((size_t)m);
    for (int i = 0; i < m; ++i) skip[(size_t)i] = has_missing(A + (int64_t)i * n, n, 1);
    if (!mat_product_rows(A, n, B, p, C, p, m, n, p, skip.data(), vm_op_steps)) return false;
    for (int i = 0; i < m; ++i)
        if (skip[(size_t)i])
            for (int j = 0; j < p; ++j) C[(int64_t)i * p + j] = MISSING_DOT;
    if (vm_op_steps(1)) return false;
    for (int j = 0; j < p; ++j)
        if (has_missing(B + j, n, p))
            for (int i = 0; i < m; ++i) C[(int64_t)i * p + j] = MISSING_DOT;
    if (vm_op_steps(1)) return false;
    for (int64_t k = 0; k < total; ++k) C[k] = vm_fin(C[k]);
    return true;
}

// A 1 x n row times an n x 1 column.
double mul_dot(const double* a, const double* b, int n)
{
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        if (is_missing(a[k]) || is_missing(b[k])) return MISSING_DOT;
        s += a[k] * b[k];
    }
    return vm_fin(s);
}

// At least one complex array (a real one has imaginary parts 0).
bool mul_complex(value_object* a, value_object* b, value_object* c)
{
    int m = a->rows, n = a->cols, p = b->cols;
    const double* ar = vm_reals(a);
    const double* ai = a->eltype == VM_COMPLEX ? vm_imags(a) : nullptr;
    const double* br = vm_reals(b);
    const double* bi = b->eltype == VM_COMPLEX ? vm_imags(b) : nullptr;
    double* cr = vm_reals(c);
    double* ci = vm_imags(c);
    int64_t total = (int64_t)m * p;
    memset(cr, 0, (size_t)total * sizeof(double));
    memset(ci, 0, (size_t)total * sizeof(double));
    std::vector<unsigned char> colmiss((size_t)p);
    for (int j = 0; j < p; ++j) colmiss[(size_t)j] = has_missing(br + j, n, p);
    for (int i = 0; i < m; ++i) {
        if (vm_op_steps(1)) return false;
        double* rr = cr + (int64_t)i * p;
        double* ri = ci + (int64_t)i * p;
        if (has_missing(ar + (int64_t)i * n, n, 1)) {
            for (int j = 0; j < p; ++j) rr[j] = ri[j] = MISSING_DOT;
            continue;
        }
        for (int k = 0; k < n; ++k) {
            double x = ar[(int64_t)i * n + k], y = ai ? ai[(int64_t)i * n + k] : 0.0;
            if (x == 0.0 && y == 0.0) continue;
            const double* u = br + (int64_t)k * p;
            const double* v = bi ? bi + (int64_t)k * p : nullptr;
            for (int j = 0; j < p; ++j) {
                double uj = u[j], vj = v ? v[j] : 0.0;
                rr[j] += x * uj - y * vj;
                ri[j] += x * vj + y * uj;
            }
        }
        for (int j = 0; j < p; ++j) {
            if (colmiss[(size_t)j] || !(std::isfinite(rr[j]) && std::isfinite(ri[j])) ||
                is_missing(rr[j]) || is_missing(ri[j]))
                rr[j] = ri[j] = MISSING_DOT;
        }
    }
    return true;
}

// Scalar s times matrix x (either side); the operands stay on the stack.
void mul_scalar(value_object* s, value_object* x)
{
    int64_t n = (int64_t)x->rows * x->cols;
    if (s->eltype == VM_REAL && x->eltype == VM_REAL) {
        value_object* res = x->links == 1 && !vm_is_view(x) ? x : vm_new_matrix(VM_REAL, x->rows, x->cols);
        if (!res) return;
        double f = vm_elem_re(s, 0, 0);
        double* o = vm_reals(res);
        for (int i = 0; i < x->rows; ++i) {
            if (vm_op_steps(vm_is_view(x) ? 1 : x->cols)) {
                if (res != x) vm_free_value(res);
                return;
            }
            for (int j = 0; j < x->cols; ++j) {
                double e = vm_elem_re(x, i, j);
                o[(int64_t)i * x->cols + j] =
                    is_missing(f) || is_missing(e) ? MISSING_DOT : vm_fin(f * e);
            }
        }
        vm_pop2_push_reuse(res);
        return;
    }
    value_object* res = vm_new_matrix(VM_COMPLEX, x->rows, x->cols);
    if (!res) return;
    double sr = vm_elem_re(s, 0, 0), si = vm_elem_im(s, 0, 0);
    bool smiss = is_missing(sr) || is_missing(si);
    double* orr = vm_reals(res);
    double* oi = vm_imags(res);
    for (int i = 0; i < x->rows; ++i) {
        if (vm_op_steps(vm_is_view(x) ? 1 : x->cols)) {
            vm_free_value(res);
            return;
        }
        for (int j = 0; j < x->cols; ++j) {
            int64_t k = (int64_t)i * x->cols + j;
            if (smiss)
                orr[k] = oi[k] = MISSING_DOT;
            else
                vb_complex_mul(sr, si, vm_elem_re(x, i, j), vm_elem_im(x, i, j), orr + k, oi + k);
        }
    }
    (void)n;
    vm_pop2_push(res);
}

// An array copy of a view (the product loops read arrays); null after an error.
value_object* as_array(value_object* v, bool* made)
{
    *made = false;
    if (!vm_is_view(v)) return v;
    if (vm_view_refresh(v)) return nullptr;
    value_object* c = vm_copy_value(v);
    *made = c != nullptr;
    return c;
}

}  // namespace

void vm_string_repeat(value_object* count, value_object* text)
{
    if (count->rows != 1 || count->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if (vm_is_view(count) && vm_view_refresh(count)) return;
    if (vm_is_view(text) && vm_view_refresh(text)) return;
    double c = vm_elem_re(count, 0, 0);
    // A negative or missing count gives empty strings; a count past the int
    // range makes every non-empty string too long (3492).
    if (c < 0 || is_missing(c)) c = 0;
    int64_t n = c > (double)INT_MAX ? (int64_t)INT_MAX + 1 : (int64_t)std::trunc(c);
    double chars = 0;
    for (int i = 0; i < text->rows; ++i)
        for (int j = 0; j < text->cols; ++j) {
            bool owned;
            const vm_string_block* t = vm_elem_str(text, i, j, &owned);
            // What would be too long stops the loop below with 3492 instead.
            if ((int64_t)vm_str_len(t) * n <= INT_MAX) chars += (double)vm_str_len(t) * (double)n;
            if (owned) vm_free_block((void*)t);
        }
    if (!vm_room_for_strings(text->rows, text->cols, chars)) return;
    value_object* res = vm_new_matrix(VM_STRING, text->rows, text->cols);
    if (!res) return;
    for (int i = 0; i < text->rows; ++i)
        for (int j = 0; j < text->cols; ++j) {
            if (vm_op_steps(1)) {
                vm_free_value(res);
                return;
            }
            bool owned;
            const vm_string_block* t = vm_elem_str(text, i, j, &owned);
            int rc = (int64_t)vm_str_len(t) * n > INT_MAX
                         ? vm_set_error(3492)
                         : vm_string_fill_repeat(res, (int64_t)i * text->cols + j, t, n);
            if (owned) vm_free_block((void*)t);
            if (rc) {
                vm_free_value(res);
                return;
            }
        }
    vm_pop2_push(res);
    vm_set_tbname("");
}

void vm_op_mul()
{
    value_object *l, *r;
    vm_set_tbname("*");
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype == VM_REAL && r->eltype == VM_REAL && !vm_is_view(l) && !vm_is_view(r) &&
        l->rows == 1 && l->cols == 1 && r->rows == 1 && r->cols == 1) {
        double a = vm_reals(l)[0], b = vm_reals(r)[0];
        value_object* res =
            vm_new_real_scalar_val(is_missing(a) || is_missing(b) ? MISSING_DOT : vm_fin(a * b));
        if (!res) return;
        vm_pop2_push(res);
        vm_set_tbname("");
        return;
    }
    if (l->eltype == VM_STRING || r->eltype == VM_STRING) {
        if (l->eltype == VM_REAL)
            vm_string_repeat(l, r);
        else if (r->eltype == VM_REAL)
            vm_string_repeat(r, l);
        else
            vm_set_error(VM_E_NONNUMERIC);
        return;
    }
    if (!vm_numeric_pair(l, r)) return;
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
    if (l->rows == 1 && l->cols == 1) {
        mul_scalar(l, r);
        if (!g_vm.error) vm_set_tbname("");
        return;
    }
    if (r->rows == 1 && r->cols == 1) {
        mul_scalar(r, l);
        if (!g_vm.error) vm_set_tbname("");
        return;
    }
    if (l->cols != r->rows) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    bool cplx = l->eltype == VM_COMPLEX || r->eltype == VM_COMPLEX;
    bool lm, rm;
    value_object* a = as_array(l, &lm);
    if (!a) return;
    value_object* b = as_array(r, &rm);
    if (!b) {
        if (lm) vm_free_value(a);
        return;
    }
    value_object* c = vm_new_matrix(cplx ? VM_COMPLEX : VM_REAL, l->rows, r->cols);
    bool ok = c != nullptr;
    if (ok && cplx) {
        ok = mul_complex(a, b, c);
    } else if (ok && a->rows == 1 && b->cols == 1) {
        vm_reals(c)[0] = mul_dot(vm_reals(a), vm_reals(b), a->cols);
    } else if (ok) {
        ok = mul_real(a, b, c);
    }
    if (lm) vm_free_value(a);
    if (rm) vm_free_value(b);
    if (!ok) {
        if (c) vm_free_value(c);
        return;
    }
    vm_pop2_push(c);
    vm_set_tbname("");
}
