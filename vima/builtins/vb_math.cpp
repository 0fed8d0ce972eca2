// Elementwise scalar functions of Vima: sqrt(), exp(), ln()/log(),
// factorial(), lnfactorial(), the trigonometric and hyperbolic functions,
// the real inverse functions asinr() ... acoshr(), lngamma(), arg() and
// _negate(). One applier walks the elements; each built-in hands it a real
// element function and, where the function is defined on complex numbers,
// a complex one.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "platform/mathlib.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_complex.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_math.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_parts.h"

// The square-root loop is a hot one: vector instructions for it (strict
// IEEE arithmetic is unchanged; errno is not read).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic", "no-math-errno")

namespace {

enum { E_NONCOMPLEX = 3252, E_NONREAL = 3253 };

double lnfactorial_elem(double x)
{
    if (is_missing(x) || x < 0 || x > 1e304 || std::floor(x) != x) return MISSING_DOT;
    return mathf_lngamma(x + 1.0);
}

// The expression library's functions take missing arguments at their word
// for some functions only; these screen them first so every missing input
// gives "." (never an extended missing value).
double factorial_elem(double x) { return is_missing(x) ? MISSING_DOT : mathf_factorial(x); }
double sin_elem(double x) { return mathf_sin(x); }
double cos_elem(double x) { return mathf_cos(x); }
double tan_elem(double x) { return mathf_tan(x); }
double asinr_elem(double x) { return is_missing(x) ? MISSING_DOT : mathf_asin(x); }
double acosr_elem(double x) { return is_missing(x) ? MISSING_DOT : mathf_acos(x); }

}  // namespace

double vb_sqrt_real(double x)
{
    if (!(x < MISSING_DOT) || x < 0) return MISSING_DOT;
    return std::sqrt(x);
}

double vb_ln_real(double x)
{
    if (!(x < MISSING_DOT) || x <= 0) return MISSING_DOT;
    return std::log(x);
}

namespace {

// The square root as a select the compiler can vectorise: vb_sqrt_real's
// value for every input.
__attribute__((target_clones("avx512f", "avx2", "default"))) void sqrt_loop(const double* in,
                                                                           double* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) {
        const double x = in[k];
        const bool bad = !(x < MISSING_DOT) | (x < 0);
        out[k] = bad ? MISSING_DOT : __builtin_sqrt(bad ? 0.0 : x);
    }
}

// exp() and ln() of a real array: glibc's scalar routines called straight
// from the loop, with the screens of mathf_exp and vb_ln_real inlined. The
// exponential is the library's core without the wrapper that sets errno,
// the same value for every argument.
void exp_loop(const double* in, double* out, int64_t n)
{
    const plat_real_fn core = plat_exp_core();
    for (int64_t k = 0; k < n; ++k) {
        const double x = in[k];
        out[k] = x > 709 ? MISSING_DOT : x < -709 ? 0.0 : core(x);
    }
}
void ln_loop(const double* in, double* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) {
        const double x = in[k];
        out[k] = !(x < MISSING_DOT) || x <= 0 ? MISSING_DOT : std::log(x);
    }
}

// Loops over the routines that touch no shared state, so that a large array
// can be cut into parts run on several threads (factorial() fills a table
// of its own at its first use and keeps the plain loop).
#define VB_MATH_LOOP(name, fn)                                                     \
    void name(const double* in, double* out, int64_t n)                            \
    {                                                                              \
        for (int64_t k = 0; k < n; ++k) out[k] = fn(in[k]);                        \
    }
VB_MATH_LOOP(lnfactorial_loop, lnfactorial_elem)
VB_MATH_LOOP(sin_loop, mathf_sin)
VB_MATH_LOOP(cos_loop, mathf_cos)
VB_MATH_LOOP(tan_loop, mathf_tan)
VB_MATH_LOOP(sinh_loop, mathf_sinh)
VB_MATH_LOOP(cosh_loop, mathf_cosh)
VB_MATH_LOOP(asinr_loop, asinr_elem)
VB_MATH_LOOP(acosr_loop, acosr_elem)
VB_MATH_LOOP(atanr_loop, mathf_atan)
VB_MATH_LOOP(asinhr_loop, mathf_asinh)
VB_MATH_LOOP(acoshr_loop, mathf_acosh)
VB_MATH_LOOP(lngamma_loop, mathf_lngamma)

}  // namespace

void vb_apply_math(const char* tbname, real_unary_fn rf, complex_unary_fn cf, real_loop_fn loop)
{
    vb_enter(tbname);
    value_object* x = g_vm.stack_top[-1];
    if (vb_need_numeric(x)) return;
    if (vb_poll()) return;
    bool in_place = x->links == 1 && !vm_is_view(x);
    if (x->eltype == VM_COMPLEX && !cf) {
        vm_set_error(E_NONREAL);
        return;
    }
    if (vm_is_view(x) && vm_view_refresh(x) != 0) return;
    value_object* m = in_place ? x : vm_new_matrix(x->eltype, x->rows, x->cols);
    if (!m) return;
    int64_t n = (int64_t)x->rows * x->cols;
    double* out = vm_reals(m);
    if (x->eltype == VM_COMPLEX) {
        const double *re = vm_reals(x), *im = vm_imags(x);
        double* oim = vm_imags(m);
        for (int64_t k = 0; k < n; ++k) cf(re[k], im[k], &out[k], &oim[k]);
    } else if (vm_is_view(x)) {
        for (int64_t k = 0; k < n; ++k) out[k] = rf(vm_view_get_linear(x, k));
    } else {
        const double* in = vm_reals(x);
        if (loop) {
            // Blocks between polls, on several threads when the array is large.
            if (vm_parts_run(
                    n, VM_PARTS_CHUNK, vm_parts_for(n), [](int64_t, int64_t) { return vb_poll(); },
                    [&](int64_t from, int64_t to) { loop(in + from, out + from, to - from); })) {
                if (m != x) vm_free_value(m);
                return;
            }
        } else {
            for (int64_t k = 0; k < n; ++k) out[k] = rf(in[k]);
        }
    }
    vb_return(1, m);
}

void vb_sqrt(int) { vb_apply_math("sqrt()", vb_sqrt_real, vb_complex_sqrt, sqrt_loop); }
void vb_exp(int) { vb_apply_math("exp()", mathf_exp, vb_complex_exp, exp_loop); }
void vb_ln(int) { vb_apply_math("ln()", vb_ln_real, vb_complex_log, ln_loop); }
void vb_factorial(int) { vb_apply_math("factorial()", factorial_elem, nullptr); }
void vb_lnfactorial(int) { vb_apply_math("lnfactorial()", lnfactorial_elem, nullptr, lnfactorial_loop); }
void vb_sin(int) { vb_apply_math("sin()", sin_elem, vb_complex_sin, sin_loop); }
void vb_cos(int) { vb_apply_math("cos()", cos_elem, vb_complex_cos, cos_loop); }
void vb_tan(int) { vb_apply_math("tan()", tan_elem, vb_complex_tan, tan_loop); }
void vb_sinh(int) { vb_apply_math("sinh()", mathf_sinh, vb_complex_sinh, sinh_loop); }
void vb_cosh(int) { vb_apply_math("cosh()", mathf_cosh, vb_complex_cosh, cosh_loop); }
void vb_asinr(int) { vb_apply_math("asinr()", asinr_elem, nullptr, asinr_loop); }
void vb_acosr(int) { vb_apply_math("acosr()", acosr_elem, nullptr, acosr_loop); }
void vb_atanr(int) { vb_apply_math("atanr()", mathf_atan, nullptr, atanr_loop); }
void vb_asinhr(int) { vb_apply_math("asinhr()", mathf_asinh, nullptr, asinhr_loop); }
void vb_acoshr(int) { vb_apply_math("acoshr()", mathf_acosh, nullptr, acoshr_loop); }
void vb_lngamma(int) { vb_apply_math("lngamma()", mathf_lngamma, vb_complex_lngamma, lngamma_loop); }

void vb_arg(int nargs)
{
    vb_enter("arg()");
    value_object* z = vb_arg(nargs, 0);
    if (vb_need_array(z)) return;
    if (z->eltype != VM_COMPLEX) return (void)vm_set_error(E_NONCOMPLEX);
    if (vb_poll()) return;
    value_object* m = vm_new_matrix(VM_REAL, z->rows, z->cols);
    if (!m) return;
    const double *re = vm_reals(z), *im = vm_imags(z);
    double* out = vm_reals(m);
    for (int64_t k = 0, n = (int64_t)z->rows * z->cols; k < n; ++k)
        out[k] = mathf_atan2(im[k], re[k]);
    vb_return(nargs, m);
}

void vb_negate(int nargs)
{
    vb_enter("_negate()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    int64_t n = (int64_t)x->rows * x->cols;
    if (vm_is_view(x)) {
        if (vm_check_opvar_view(x) != 0) return;
        // vm_view_put skips cells that lie outside the dataset.
        for (int64_t k = 0; k < n; ++k) {
            double v = vm_view_get_linear(x, k);
            if (!is_missing(v)) vm_view_put_linear(x, k, -v);
        }
    } else {
        double* d = vm_reals(x);
        for (int64_t k = 0; k < n; ++k)
            if (!is_missing(d[k])) d[k] = -d[k];
    }
    vb_return_void(nargs);
}
