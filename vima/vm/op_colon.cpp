// The elementwise drivers (real, numeric, comparison) and the colon
// operators built on them: ":+", ":-", ":*", ":/", ":^", the elementwise
// comparisons, ":&" and ":|", with the string forms of ":+" and ":*" and the
// complex, struct and class forms of ":==" and ":!=".
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_complex.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_parts.h"
#include "vima/vm/vm_run.h"

// The element loops are the hot ones: vector instructions for them (strict
// IEEE arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

namespace {

constexpr int E_NONREAL = 3253;
constexpr int E_STRLONG = 3492;

// The operand the result may be written into: an unshared array of the
// result's element code on a side the mode allows.
value_object* reusable_operand(value_object* l, value_object* r, int mode, int eltype)
{
    int side = vm_reuse_side(mode);
    auto ok = [eltype](value_object* v) {
        return v->links == 1 && !vm_is_view(v) && v->eltype == eltype;
    };
    if ((side & 1) && ok(l)) return l;
    if ((side & 2) && ok(r)) return r;
    return nullptr;
}

int refresh_pair(value_object* l, value_object* r)
{
    if (vm_is_view(l) && vm_view_refresh(l) != 0) return 1;
    if (vm_is_view(r) && vm_view_refresh(r) != 0) return 1;
    return 0;
}

// A result the operator made itself goes when the operator fails.
void drop_new(value_object* res, value_object* l, value_object* r)
{
    if (res != l && res != r && res->links <= 0) vm_free_value(res);
}

// The loop of the forms whose result is always a new array: views are
// refreshed, the result sized, and body(res, k, li, lj, ri, rj) run on each
// element k with the operand indices, one step per row; a nonzero return
// from body drops the result.
template <class B>
void new_result_loop(value_object* l, value_object* r, int eltype, B body)
{
    if (refresh_pair(l, r)) return;
    int rows, cols;
    int mode = vm_cconformable(l, r, &rows, &cols);
    if (mode < 0) return;
    value_object* res = vm_new_matrix(eltype, rows, cols);
    if (!res) return;
    vm_stepping s = vm_stepping_of(mode);
    for (int i = 0; i < rows; ++i) {
        if (vm_op_steps(1)) {
            vm_free_value(res);
            return;
        }
        for (int j = 0; j < cols; ++j) {
            int li = s.lrow ? i : 0, lj = s.lcol ? j : 0, ri = s.rrow ? i : 0, rj = s.rcol ? j : 0;
            if (body(res, (int64_t)i * cols + j, li, lj, ri, rj)) {
                vm_free_value(res);
                return;
            }
        }
    }
    vm_pop2_push(res);
}

// A rule's loop over n elements of whole arrays: form 0 takes both operands
// element by element, form 1 the right one's first element throughout, form
// 2 the left one's.
using vec2_fn = void (*)(const double* a, const double* b, double* o, int64_t n, int form);

// The real driver: both operands real; one step per element. vec, when
// given, does f's work over whole arrays and over an array and a scalar.
template <class F>
void real_driver(F f, vec2_fn vec = nullptr)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype != VM_REAL || r->eltype != VM_REAL) {
        vm_set_error(E_NONREAL);
        return;
    }
    if (refresh_pair(l, r)) return;
    int rows, cols;
    int mode = vm_cconformable(l, r, &rows, &cols);
    if (mode < 0) return;
    value_object* res = reusable_operand(l, r, mode, VM_REAL);
    if (!res && !(res = vm_new_matrix(VM_REAL, rows, cols))) return;
    vm_stepping s = vm_stepping_of(mode);
    double* out = vm_reals(res);
    const int form = s.lrow && s.lcol && s.rrow && s.rcol ? 0
                     : mode == VM_CONF_RSCALAR           ? 1
                     : mode == VM_CONF_LSCALAR           ? 2
                                                         : -1;
    if (vec && form >= 0 && !vm_is_view(l) && !vm_is_view(r)) {
        const double* L = vm_reals(l);
        const double* R = vm_reals(r);
        // Blocks of rows between the steps, as many elements as the rows, on
        // several threads when the arrays are large.
        const int64_t per = cols > 0 ? std::max(1, VM_PARTS_CHUNK / cols) : 1;
        const bool broke = vm_parts_run(
            rows, per, vm_parts_for((int64_t)rows * cols),
            [&](int64_t from, int64_t to) { return vm_op_steps((to - from) * cols); },
            [&](int64_t from, int64_t to) {
                const int64_t at = from * cols, len = (to - from) * cols;
                vec(form == 2 ? L : L + at, form == 1 ? R : R + at, out + at, len, form);
            });
        if (broke) {
            drop_new(res, l, r);
            return;
        }
        vm_pop2_push_reuse(res);
        return;
    }
    if (!vm_is_view(l) && !vm_is_view(r)) {
        const double* L = vm_reals(l);
        const double* R = vm_reals(r);
        for (int i = 0; i < rows; ++i) {
            if (vm_op_steps(cols)) {
                drop_new(res, l, r);
                return;
            }
            const double* lr = L + (s.lrow ? (int64_t)i * l->cols : 0);
            const double* rr = R + (s.rrow ? (int64_t)i * r->cols : 0);
            double* o = out + (int64_t)i * cols;
            if (s.lcol && s.rcol) {
                for (int j = 0; j < cols; ++j) o[j] = f(lr[j], rr[j]);
            } else if (s.lcol) {
                double b = rr[0];
                for (int j = 0; j < cols; ++j) o[j] = f(lr[j], b);
            } else if (s.rcol) {
                double a = lr[0];
                for (int j = 0; j < cols; ++j) o[j] = f(a, rr[j]);
            } else {
                double a = lr[0], b = rr[0];
                for (int j = 0; j < cols; ++j) o[j] = f(a, b);
            }
        }
    } else {
        for (int i = 0; i < rows; ++i) {
            if (vm_op_steps(cols)) {
                drop_new(res, l, r);
                return;
            }
            for (int j = 0; j < cols; ++j)
                out[(int64_t)i * cols + j] = f(vm_elem_re(l, s.lrow ? i : 0, s.lcol ? j : 0),
                                               vm_elem_re(r, s.rrow ? i : 0, s.rcol ? j : 0));
        }
    }
    vm_pop2_push_reuse(res);
}

// The complex part of the numeric driver: a complex result, one step per row.
void complex_driver(value_object* l, value_object* r, complex_elem_fn g)
{
    if (refresh_pair(l, r)) return;
    int rows, cols;
    int mode = vm_cconformable(l, r, &rows, &cols);
    if (mode < 0) return;
    value_object* res = reusable_operand(l, r, mode, VM_COMPLEX);
    if (!res && !(res = vm_new_matrix(VM_COMPLEX, rows, cols))) return;
    vm_stepping s = vm_stepping_of(mode);
    double* ore = vm_reals(res);
    double* oim = vm_imags(res);
    for (int i = 0; i < rows; ++i) {
        if (vm_op_steps(1)) {
            drop_new(res, l, r);
            return;
        }
        for (int j = 0; j < cols; ++j) {
            int li = s.lrow ? i : 0, lj = s.lcol ? j : 0, ri = s.rrow ? i : 0, rj = s.rcol ? j : 0;
            double re, im;
            g(vm_elem_re(l, li, lj), vm_elem_im(l, li, lj), vm_elem_re(r, ri, rj),
              vm_elem_im(r, ri, rj), &re, &im);
            ore[(int64_t)i * cols + j] = re;
            oim[(int64_t)i * cols + j] = im;
        }
    }
    vm_pop2_push_reuse(res);
}

template <class F>
void numeric_driver(F f, complex_elem_fn g, vec2_fn vec = nullptr)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype == VM_REAL && r->eltype == VM_REAL) {
        real_driver(f, vec);
        return;
    }
    if (!vm_numeric_pair(l, r)) return;
    complex_driver(l, r, g);
}

// The comparison driver: two strings by the predicate, two reals by f.
template <class F, class P>
void compare_driver(F f, P p)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype == VM_REAL && r->eltype == VM_REAL) {
        real_driver(f);
        return;
    }
    if (l->eltype != VM_STRING || r->eltype != VM_STRING) {
        vm_set_error(E_NONREAL);
        return;
    }
    new_result_loop(l, r, VM_REAL, [&](value_object* res, int64_t k, int li, int lj, int ri, int rj) {
        bool lo, ro;
        const vm_string_block* a = vm_elem_str(l, li, lj, &lo);
        const vm_string_block* b = vm_elem_str(r, ri, rj, &ro);
        vm_reals(res)[k] = p(a, b) ? 1.0 : 0.0;
        if (lo) vm_free_block((void*)a);
        if (ro) vm_free_block((void*)b);
        return 0;
    });
}

// ---- element rules ----

// "." when an operand is missing, else vm_fin(r): written as one select so
// that the loops over these rules vectorise.
inline double missing_or_fin(double a, double b, double r)
{
    const bool bad = !(a < MISSING_DOT) | !(b < MISSING_DOT) | !(r >= -DBL_MAX) | !(r < MISSING_DOT);
    return bad ? MISSING_DOT : r;
}
inline double add_rule(double a, double b) { return missing_or_fin(a, b, a + b); }
inline double minus_rule(double a, double b) { return missing_or_fin(a, b, a - b); }
inline double mul_rule(double a, double b) { return missing_or_fin(a, b, a * b); }

// The loops of the three rules, built for several instruction sets; the
// wider vectors do the same operations on each element.
#define VM_RULE_LOOP(name, rule)                                                              \
    __attribute__((target_clones("avx512f", "avx2", "default"))) void name(                   \
        const double* a, const double* b, double* o, int64_t n, int form)                    \
    {                                                                                         \
        if (form == 0) {                                                                      \
            for (int64_t k = 0; k < n; ++k) o[k] = rule(a[k], b[k]);                          \
        } else if (form == 1) {                                                               \
            const double y = b[0];                                                            \
            for (int64_t k = 0; k < n; ++k) o[k] = rule(a[k], y);                             \
        } else {                                                                              \
            const double x = a[0];                                                            \
            for (int64_t k = 0; k < n; ++k) o[k] = rule(x, b[k]);                             \
        }                                                                                     \
    }
VM_RULE_LOOP(add_loop, add_rule)
VM_RULE_LOOP(minus_loop, minus_rule)
VM_RULE_LOOP(mul_loop, mul_rule)
inline double div_rule(double a, double b)
{
    return is_missing(a) || is_missing(b) || b == 0.0 ? MISSING_DOT : vm_fin(a / b);
}
inline double pow_rule(double a, double b)
{
    return is_missing(a) || is_missing(b) ? MISSING_DOT : vm_fin(mathf_pow(a, b));
}

// Complex sum and difference: the real rule on each plane; a missing part
// makes both parts ".".
void complex_addsub(double ar, double ai, double br, double bi, double* re, double* im, bool sub)
{
    double x = sub ? minus_rule(ar, br) : add_rule(ar, br);
    double y = is_missing(x) ? MISSING_DOT : (sub ? minus_rule(ai, bi) : add_rule(ai, bi));
    if (is_missing(y)) x = MISSING_DOT;
    *re = x;
    *im = y;
}
void complex_add(double ar, double ai, double br, double bi, double* re, double* im)
{
    complex_addsub(ar, ai, br, bi, re, im, false);
}
void complex_minus(double ar, double ai, double br, double bi, double* re, double* im)
{
    complex_addsub(ar, ai, br, bi, re, im, true);
}

int str_eq(const vm_string_block* a, const vm_string_block* b)
{
    int n = vm_str_len(a);
    return n == vm_str_len(b) && memcmp(vm_str_text(a), vm_str_text(b), (size_t)n) == 0;
}

}  // namespace

// ---- string forms ----

void vm_colon_string_concat(value_object* l, value_object* r)
{
    new_result_loop(l, r, VM_STRING, [&](value_object* res, int64_t k, int li, int lj, int ri, int rj) {
        bool lo, ro;
        const vm_string_block* a = vm_elem_str(l, li, lj, &lo);
        const vm_string_block* b = vm_elem_str(r, ri, rj, &ro);
        int64_t na = vm_str_len(a), nb = vm_str_len(b);
        int rc = 0;
        if (na + nb > INT_MAX) {
            rc = vm_set_error(E_STRLONG);
        } else if (na + nb > 0) {
            rc = vm_string_alloc(res, k, (int)(na + nb));
            if (!rc) {
                char* t = vm_strings(res)[k]->text;
                memcpy(t, vm_str_text(a), (size_t)na);
                memcpy(t + na, vm_str_text(b), (size_t)nb);
                t[na + nb] = '\0';
            }
        }
        if (lo) vm_free_block((void*)a);
        if (ro) vm_free_block((void*)b);
        return rc;
    });
}

// Element k of a string result: text written n times; 0 or the code.
int vm_string_fill_repeat(value_object* res, int64_t k, const vm_string_block* t, int64_t n)
{
    int64_t len = vm_str_len(t);
    if (n <= 0 || len == 0) return vm_string_alloc(res, k, 0);
    int rc = vm_string_alloc(res, k, (int)(len * n));
    if (rc) return rc;
    char* out = vm_strings(res)[k]->text;
    if (len == 1) {
        memset(out, vm_str_text(t)[0], (size_t)n);
    } else {
        for (int64_t c = 0; c < n; ++c) memcpy(out + c * len, vm_str_text(t), (size_t)len);
    }
    out[len * n] = '\0';
    return 0;
}

namespace {

// ":*" with a string on either side and a real count on the other.
void colon_string_repeat(value_object* l, value_object* r)
{
    bool left_str = l->eltype == VM_STRING;
    value_object* text = left_str ? l : r;
    value_object* count = left_str ? r : l;
    if (count->eltype != VM_REAL) {
        vm_set_error(E_NONREAL);
        return;
    }
    // The characters of the strings that will be made, first: a result no
    // memory holds ends with 3900 before any of it is made.
    if (refresh_pair(l, r)) return;
    int rows, cols;
    const int mode = vm_cconformable(l, r, &rows, &cols);
    if (mode < 0) return;
    const vm_stepping st = vm_stepping_of(mode);
    double chars = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int li = st.lrow ? i : 0, lj = st.lcol ? j : 0, ri = st.rrow ? i : 0, rj = st.rcol ? j : 0;
            double c = left_str ? vm_elem_re(count, ri, rj) : vm_elem_re(count, li, lj);
            bool owned;
            const vm_string_block* t =
                left_str ? vm_elem_str(text, li, lj, &owned) : vm_elem_str(text, ri, rj, &owned);
            const double n = c < 0 || is_missing(c) ? 0 : std::trunc(c) * (double)vm_str_len(t);
            if (n <= (double)INT_MAX) chars += n;
            if (owned) vm_free_block((void*)t);
        }
    if (!vm_room_for_strings(rows, cols, chars)) return;
    new_result_loop(l, r, VM_STRING, [&](value_object* res, int64_t k, int li, int lj, int ri, int rj) {
        double c = left_str ? vm_elem_re(count, ri, rj) : vm_elem_re(count, li, lj);
        bool owned;
        const vm_string_block* t =
            left_str ? vm_elem_str(text, li, lj, &owned) : vm_elem_str(text, ri, rj, &owned);
        if (c < 0 || is_missing(c)) c = 0;
        int rc = 0;
        if (c * (double)vm_str_len(t) > (double)INT_MAX)
            rc = vm_set_error(E_STRLONG);
        else
            rc = vm_string_fill_repeat(res, k, t, vm_str_len(t) ? (int64_t)std::trunc(c) : 0);
        if (owned) vm_free_block((void*)t);
        return rc;
    });
}

// ":==" (negate false) and ":!=" (negate true).
void colon_equal(bool negate)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    double yes = negate ? 0.0 : 1.0, no = negate ? 1.0 : 0.0;
    int le = l->eltype, re = r->eltype;
    if (le == VM_COMPLEX || re == VM_COMPLEX) {
        if (!vm_numeric_pair(l, r)) return;
        new_result_loop(l, r, VM_REAL, [&](value_object* res, int64_t k, int li, int lj, int ri, int rj) {
            double ar = vm_elem_re(l, li, lj), br = vm_elem_re(r, ri, rj);
            bool eq = ar == br && (is_missing(ar) || vm_elem_im(l, li, lj) == vm_elem_im(r, ri, rj));
            vm_reals(res)[k] = eq ? yes : no;
            return 0;
        });
        return;
    }
    if (le == VM_STRUCT || re == VM_STRUCT || le == VM_CLASS || re == VM_CLASS) {
        bool is_struct = le == VM_STRUCT || re == VM_STRUCT;
        int want = is_struct ? VM_STRUCT : VM_CLASS;
        if (le != want || re != want) {
            vm_set_error(is_struct ? 3259 : 3260);
            return;
        }
        int rows, cols;
        int mode = vm_cconformable(l, r, &rows, &cols);
        if (mode < 0) return;
        value_object* res = vm_new_matrix(VM_REAL, rows, cols);
        if (!res) return;
        vm_stepping s = vm_stepping_of(mode);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                value_object* a = vm_slots(l)[(int64_t)(s.lrow ? i : 0) * l->cols + (s.lcol ? j : 0)];
                value_object* b = vm_slots(r)[(int64_t)(s.rrow ? i : 0) * r->cols + (s.rcol ? j : 0)];
                bool eq = is_struct ? vm_struct_elements_equal(a, b) : vm_class_elements_equal(a, b);
                vm_reals(res)[(int64_t)i * cols + j] = eq ? yes : no;
            }
        vm_pop2_push(res);
        return;
    }
    if (negate)
        compare_driver([](double a, double b) { return a != b ? 1.0 : 0.0; },
                       [](const vm_string_block* a, const vm_string_block* b) { return !str_eq(a, b); });
    else
        compare_driver([](double a, double b) { return a == b ? 1.0 : 0.0; }, str_eq);
}

}  // namespace

// ---- the public drivers ----

// ---- handlers ----

void vm_op_add_el()
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype == VM_STRING && r->eltype == VM_STRING) {
        vm_colon_string_concat(l, r);
        return;
    }
    numeric_driver([](double a, double b) { return add_rule(a, b); }, complex_add, add_loop);
}

void vm_op_minus_el()
{
    numeric_driver([](double a, double b) { return minus_rule(a, b); }, complex_minus, minus_loop);
}

void vm_op_mul_el()
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype == VM_STRING || r->eltype == VM_STRING) {
        colon_string_repeat(l, r);
        return;
    }
    numeric_driver([](double a, double b) { return mul_rule(a, b); }, vb_complex_mul, mul_loop);
}

void vm_op_div_el()
{
    numeric_driver([](double a, double b) { return div_rule(a, b); }, vb_complex_div);
}
void vm_op_pow_el()
{
    numeric_driver([](double a, double b) { return pow_rule(a, b); }, vb_complex_pow);
}
void vm_op_eq_el() { colon_equal(false); }
void vm_op_ne_el() { colon_equal(true); }

namespace {
// vm_string_compare is positive when the second string sorts after the first.
int str_lt(const vm_string_block* a, const vm_string_block* b) { return vm_string_compare(a, b) > 0; }
int str_le(const vm_string_block* a, const vm_string_block* b) { return vm_string_compare(a, b) >= 0; }
int str_gt(const vm_string_block* a, const vm_string_block* b) { return vm_string_compare(a, b) < 0; }
int str_ge(const vm_string_block* a, const vm_string_block* b) { return vm_string_compare(a, b) <= 0; }
}  // namespace

void vm_op_lt_el() { compare_driver([](double a, double b) { return a < b ? 1.0 : 0.0; }, str_lt); }
void vm_op_le_el() { compare_driver([](double a, double b) { return a <= b ? 1.0 : 0.0; }, str_le); }
void vm_op_gt_el() { compare_driver([](double a, double b) { return a > b ? 1.0 : 0.0; }, str_gt); }
void vm_op_ge_el() { compare_driver([](double a, double b) { return a >= b ? 1.0 : 0.0; }, str_ge); }

void vm_op_and_el()
{
    real_driver([](double a, double b) { return a == 0.0 || b == 0.0 ? 0.0 : 1.0; });
}

void vm_op_or_el()
{
    real_driver([](double a, double b) { return a == 0.0 && b == 0.0 ? 0.0 : 1.0; });
}
