// The non-colon arithmetic operators: "+" and "-" of operands of equal
// dimensions, unary minus, "/" by a scalar and "^" of two scalars. Missing
// operands and results that are not finite give ".".
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_complex.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"

namespace {

constexpr int E_PTR_OP = 3012;
constexpr int E_NONREAL = 3253;

// Any missing operand, whatever its code, gives a plain ".", and so does a sum that leaves the
// range of a double: 1.7e308 + 1.7e308 is infinite and becomes "." in vm_fin.
inline double addsub_rule(double a, double b, bool sub)
{
    if (is_missing(a) || is_missing(b)) return MISSING_DOT;
    return vm_fin(sub ? a - b : a + b);
}

bool pointer_like(int eltype)
{
    return eltype == VM_POINTER || eltype == VM_STRUCT || eltype == VM_CLASS;
}

// An operand with a single link that is a real array of the result's element type can be
// overwritten, because nobody else sees the change. A view is refused since its elements are not
// its own.
bool unshared_array(const value_object* v, int eltype)
{
    return v->links == 1 && !vm_is_view(v) && v->eltype == eltype;
}

// One real operand and one complex: a new complex result whose real parts
// follow the real rule, whose imaginary parts come from the complex operand
// (negated for a complex right operand of "-"), harmonised so that an element
// is missing in both parts or in neither.
void mixed_addsub(value_object* l, value_object* r, bool sub)
{
    value_object* res = vm_new_matrix(VM_COMPLEX, l->rows, l->cols);
    if (!res) return;
    bool left_complex = l->eltype == VM_COMPLEX;
    double* ore = vm_reals(res);
    double* oim = vm_imags(res);
    for (int i = 0; i < l->rows; ++i)
        for (int j = 0; j < l->cols; ++j) {
            int64_t k = (int64_t)i * l->cols + j;
            double re = addsub_rule(vm_elem_re(l, i, j), vm_elem_re(r, i, j), sub);
            // Only the complex operand supplies an imaginary part: (2+3i) - 5 keeps 3, while 5 -
            // (2+3i) needs -3.
            double ci = left_complex ? vm_elem_im(l, i, j) : vm_elem_im(r, i, j);
            // A missing imaginary part stays missing when negated.
            double im = sub && !left_complex && !is_missing(ci) ? -ci : ci;
            // The real part is settled first. If it is missing it overwrites the imaginary part;
            // otherwise a missing imaginary part passes its own code to the real part.
            if (is_missing(re))
                im = re;
            else if (is_missing(im))
                re = im;
            ore[k] = re;
            oim[k] = im;
        }
    vm_pop2_push(res);
}

void addsub(bool sub)
{
    value_object *l, *r;
    // The operands are read in place and stay on the stack until the result replaces them, so the
    // error returns below pop nothing.
    if (!vm_binary_operands(&l, &r)) return;
    // Two real scalars need neither a step nor a shape test.
    if (l->eltype == VM_REAL && r->eltype == VM_REAL && l->rows == 1 && l->cols == 1 &&
        r->rows == 1 && r->cols == 1) {
        if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
        double x = addsub_rule(vm_elem_re(l, 0, 0), vm_elem_re(r, 0, 0), sub);
        // x is computed before this choice because the result may be written over either operand.
        value_object* res = unshared_array(l, VM_REAL) ? l : unshared_array(r, VM_REAL) ? r : nullptr;
        if (!res && !(res = vm_new_real_scalar())) return;
        vm_reals(res)[0] = x;
        vm_pop2_push_reuse(res);
        return;
    }
    if (vm_op_steps(1)) return;
    // Shape is tested before type, so operands that fail both report the dimensions. From here on
    // l's rows and cols serve for r too.
    if (vm_check_same_dims(l, r) != 0) return;
    if (pointer_like(l->eltype) || pointer_like(r->eltype)) {
        vm_set_error(E_PTR_OP);
        return;
    }
    // Two strings can be added but not subtracted (3253); a string with anything else is a type
    // error for both operators.
    if (l->eltype == VM_STRING || r->eltype == VM_STRING) {
        if (l->eltype != r->eltype) {
            vm_set_error(VM_E_TYPE);
            return;
        }
        if (sub) {
            vm_set_error(E_NONREAL);
            return;
        }
        // The concatenation pops the operands and pushes its own result, so nothing is left to do
        // here.
        vm_colon_string_concat(l, r);
        return;
    }
    if ((l->eltype != VM_REAL && l->eltype != VM_COMPLEX) ||
        (r->eltype != VM_REAL && r->eltype != VM_COMPLEX)) {
        vm_set_error(VM_E_TYPE);
        return;
    }
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
    int64_t n = (int64_t)l->rows * l->cols;
    if (l->eltype == r->eltype) {
        int el = l->eltype;
        value_object* res = unshared_array(l, el) ? l : unshared_array(r, el) ? r : nullptr;
        if (!res && !(res = vm_new_matrix(el, l->rows, l->cols))) return;
        if (!vm_is_view(l) && !vm_is_view(r)) {
            // Both planes of complex operands follow the real rule on their own.
            int64_t m = el == VM_COMPLEX ? 2 * n : n;
            const double* a = vm_reals(l);
            const double* b = vm_reals(r);
            double* o = vm_reals(res);
            if (sub)
                for (int64_t k = 0; k < m; ++k) o[k] = addsub_rule(a[k], b[k], true);
            else
                for (int64_t k = 0; k < m; ++k) o[k] = addsub_rule(a[k], b[k], false);
        } else {
            // At least one operand is a view, so elements are fetched by row and column. Writing
            // over the other operand is harmless, as element k is read before it is written.
            for (int i = 0; i < l->rows; ++i)
                for (int j = 0; j < l->cols; ++j)
                    vm_reals(res)[(int64_t)i * l->cols + j] =
                        addsub_rule(vm_elem_re(l, i, j), vm_elem_re(r, i, j), sub);
        }
        vm_pop2_push_reuse(res);
        return;
    }
    // Only one real and one complex operand can get here.
    mixed_addsub(l, r, sub);
}

}  // namespace

void vm_op_add() { addsub(false); }
void vm_op_minus() { addsub(true); }

void vm_op_neg()
{
    value_object* v = vm_unary_operand();
    if (!v) return;
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX) {
        vm_set_error(VM_E_NONNUMERIC);
        return;
    }
    if (vm_is_view(v) && vm_view_refresh(v)) return;
    value_object* res = unshared_array(v, v->eltype) ? v : vm_new_matrix(v->eltype, v->rows, v->cols);
    if (!res) return;
    int64_t n = (int64_t)v->rows * v->cols;
    if (!vm_is_view(v)) {
        int64_t m = v->eltype == VM_COMPLEX ? 2 * n : n;
        const double* a = vm_reals(v);
        double* o = vm_reals(res);
        // Missing values are the largest numbers, so a plain sign change would turn one into an
        // ordinary negative number.
        for (int64_t k = 0; k < m; ++k) o[k] = is_missing(a[k]) ? MISSING_DOT : -a[k];
    } else {
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j) {
                double x = vm_view_get(v, i, j);
                vm_reals(res)[(int64_t)i * v->cols + j] = is_missing(x) ? MISSING_DOT : -x;
            }
    }
    vm_pop1_push(res);
    // The steps are counted once the result is on the stack, so an interruption here leaves
    // nothing to free.
    vm_op_steps(1);
}

namespace {

// A scalar by a scalar, both numeric: two reals by real_rule, otherwise the
// complex rule g; the result replaces both operands.
template <class F>
void scalar_pair(value_object* l, value_object* r, F real_rule,
                 void (*g)(double, double, double, double, double*, double*))
{
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
    value_object* res;
    double a = vm_elem_re(l, 0, 0), b = vm_elem_re(r, 0, 0);
    if (l->eltype == VM_REAL && r->eltype == VM_REAL) {
        res = vm_new_real_scalar_val(real_rule(a, b));
    } else {
        res = vm_new_matrix(VM_COMPLEX, 1, 1);
        if (res) g(a, vm_elem_im(l, 0, 0), b, vm_elem_im(r, 0, 0), vm_reals(res), vm_imags(res));
    }
    if (!res) return;
    // The result is not on the stack yet, so an interruption must free it here; the operands stay
    // where they are.
    if (vm_op_steps(1)) {
        vm_free_value(res);
        return;
    }
    // The operator's name is cleared only on success; after a failure it is still set.
    vm_set_tbname("");
    vm_pop2_push(res);
}

}  // namespace

void vm_op_div()
{
    value_object *l, *r;
    vm_set_tbname("/");
    if (!vm_binary_operands(&l, &r)) return;
    if (r->rows != 1 || r->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if (!vm_numeric_pair(l, r)) return;
    // A matrix divided by a scalar goes to the elementwise operator, which fetches the same two
    // operands again; this works because nothing has been popped.
    if (l->rows != 1 || l->cols != 1) {
        vm_set_tbname("");
        vm_op_div_el();
        return;
    }
    // A zero divisor is tested before dividing: 6 / 4 gives 1.5, 6 / 0 and 0 / 0 give ".".
    scalar_pair(l, r, [](double a, double b) {
        return is_missing(a) || is_missing(b) || b == 0.0 ? MISSING_DOT : vm_fin(a / b);
    }, vb_complex_div);
}

void vm_op_pow()
{
    value_object *l, *r;
    vm_set_tbname("^");
    if (!vm_binary_operands(&l, &r)) return;
    // Unlike "/", a matrix on the left is refused too, with no elementwise fallback.
    if (l->rows != 1 || l->cols != 1 || r->rows != 1 || r->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if (!vm_numeric_pair(l, r)) return;
    scalar_pair(l, r, [](double a, double b) {
        return is_missing(a) || is_missing(b) ? MISSING_DOT : vm_fin(mathf_pow(a, b));
    }, vb_complex_pow);
}
