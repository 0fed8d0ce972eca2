// The non-colon comparisons "==", "!=", "<", "<=", ">", ">=", the scalar
// logical operators "&" and "|", "!" and the deep equality of values. A
// comparison yields one real scalar 0 or 1 and leaves it in the condition
// register for the conditional jump.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"

namespace {

// Raised when both sides of an ordering have the same pointer-like type; differing types give
// VM_E_TYPE.
constexpr int E_PTR_OP = 3012;

// Views are excluded because the fast paths read and overwrite vm_reals directly.
bool real_scalar_array(const value_object* v)
{
    return v->eltype == VM_REAL && !vm_is_view(v) && v->rows == 1 && v->cols == 1;
}

bool pointer_like(int eltype)
{
    return eltype == VM_POINTER || eltype == VM_STRUCT || eltype == VM_CLASS;
}

// The fast path's placement: an unshared operand takes the 0/1 result.
void push_scalar_reusing(value_object* l, value_object* r, double x)
{
    // With more than one link another holder would see its value overwritten, so a new scalar is
    // made when neither side qualifies.
    value_object* res = l->links == 1 ? l : r->links == 1 ? r : nullptr;
    if (!res && !(res = vm_new_real_scalar())) return;
    vm_reals(res)[0] = x;
    // Set only once a result object exists, so a failed allocation leaves both the register and
    // the stack as they were.
    g_vm.cond = x != 0.0;
    vm_pop2_push_reuse(res);
}

void push_truth(bool t)
{
    value_object* res = vm_new_real_scalar_val(t ? 1.0 : 0.0);
    if (!res) return;
    g_vm.cond = t;
    vm_pop2_push(res);
}

// Expects equal dimensions and refreshed views. All real parts are compared before any imaginary
// part is read.
bool complex_equal(value_object* l, value_object* r)
{
    bool lc = l->eltype == VM_COMPLEX, rc = r->eltype == VM_COMPLEX;
    for (int i = 0; i < l->rows; ++i)
        for (int j = 0; j < l->cols; ++j)
            if (vm_elem_re(l, i, j) != vm_elem_re(r, i, j)) return false;
    for (int i = 0; i < l->rows; ++i)
        for (int j = 0; j < l->cols; ++j) {
            if (lc && rc) {
                if (vm_elem_im(l, i, j) != vm_elem_im(r, i, j)) return false;
            } else {
                double im = lc ? vm_elem_im(l, i, j) : vm_elem_im(r, i, j);
                // A complex value equals a real one when its imaginary part is zero or missing:
                // 3+0i equals 3, 3+2i does not. Accepting missing lets a complex \".\", stored as
                // \".\" in both parts, equal a real \".\".
                if (im != 0.0 && !is_missing(im)) return false;
            }
        }
    return true;
}

// Compares two instances slot by slot, calling back into vm_equal_values for the members. Null
// equals only null.
bool instances_equal(value_object* a, value_object* b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    int64_t na = (int64_t)a->rows * a->cols, nb = (int64_t)b->rows * b->cols;
    // Only the slot count has to agree here, not the shape.
    if (na != nb) return false;
    for (int64_t k = 0; k < na; ++k) {
        value_object* x = vm_slots(a)[k];
        value_object* y = vm_slots(b)[k];
        if (x == y) continue;
        if (!x || !y) return false;
        // Identical objects were accepted above, so a function reaching this point differs from
        // its counterpart.
        if (vm_is_function(x) || vm_is_function(y)) return false;
        if (!vm_equal_values(x, y)) return false;
    }
    return true;
}

// An ordering of two values of equal dimensions; -1 after an error.
enum order_op { ORD_LT, ORD_LE, ORD_GT, ORD_GE };

// Missing values take part as the large numbers they are stored as, so 5 < . holds.
inline bool holds(order_op op, double a, double b)
{
    switch (op) {
    case ORD_LT: return a < b;
    case ORD_LE: return a <= b;
    case ORD_GT: return a > b;
    default: return a >= b;
    }
}

// The sign runs opposite to strcmp: for \"a\" and \"b\" c is positive, so ORD_LT holds.
inline bool holds_cmp(order_op op, int c)
{
    // c > 0: the right string sorts after the left.
    switch (op) {
    case ORD_LT: return c > 0;
    case ORD_LE: return c >= 0;
    case ORD_GT: return c < 0;
    default: return c <= 0;
    }
}

// Modulus of an element for the orderings of complex values.
double modulus(value_object* v, int i, int j)
{
    double re = vm_elem_re(v, i, j);
    // Real elements lose their sign too, so -5 ranks above 3+0i in a mixed comparison.
    if (v->eltype != VM_COMPLEX) return is_missing(re) ? MISSING_DOT : std::fabs(re);
    double im = vm_elem_im(v, i, j);
    if (is_missing(re) || is_missing(im)) return MISSING_DOT;
    return mathf_pythag(re, im);
}

// Returns 1 only if the ordering holds for every element pair. Hence \"<\" and \">=\" are not
// opposites: (1, 5) against (2, 4) gives 0 for both.
int order_compare(order_op op, value_object* l, value_object* r)
{
    if (vm_op_steps(1)) return -1;
    if (vm_check_same_dims(l, r) != 0) return -1;
    int le = l->eltype, re = r->eltype;
    if (pointer_like(le) || pointer_like(re)) {
        vm_set_error(le == re ? E_PTR_OP : VM_E_TYPE);
        return -1;
    }
    // Strings compare only with strings, and buffers have no ordering.
    if ((le == VM_STRING) != (re == VM_STRING) || le == VM_BUFFER || re == VM_BUFFER) {
        vm_set_error(VM_E_TYPE);
        return -1;
    }
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return -1;
    // Operands without elements: only the orderings that admit equality hold.
    if ((int64_t)l->rows * l->cols == 0) return op == ORD_LE || op == ORD_GE;
    for (int i = 0; i < l->rows; ++i)
        for (int j = 0; j < l->cols; ++j) {
            bool ok;
            if (le == VM_STRING) {
                bool lo, ro;
                const vm_string_block* a = vm_elem_str(l, i, j, &lo);
                const vm_string_block* b = vm_elem_str(r, i, j, &ro);
                ok = holds_cmp(op, vm_string_compare(a, b));
                // Blocks built from views are freed before the early return below can skip them.
                if (lo) vm_free_block((void*)a);
                if (ro) vm_free_block((void*)b);
            } else if (le == VM_REAL && re == VM_REAL) {
                ok = holds(op, vm_elem_re(l, i, j), vm_elem_re(r, i, j));
            } else {
                // One complex side is enough to send both through the modulus.
                ok = holds(op, modulus(l, i, j), modulus(r, i, j));
            }
            if (!ok) return 0;
        }
    return 1;
}

void ordering(order_op op)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    // This path returns before order_compare, so it needs no dimension or type checks.
    if (real_scalar_array(l) && real_scalar_array(r)) {
        push_scalar_reusing(l, r, holds(op, vm_reals(l)[0], vm_reals(r)[0]) ? 1.0 : 0.0);
        return;
    }
    int t = order_compare(op, l, r);
    // After an error the operands remain on the stack and the condition register is untouched.
    if (t >= 0) push_truth(t == 1);
}

// Unlike the orderings, differing types or dimensions are no error: they count as unequal, giving
// 0 for \"==\" and 1 for \"!=\".
void equality(bool negate)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    if (vm_op_steps(1)) return;
    if (real_scalar_array(l) && real_scalar_array(r)) {
        bool eq = vm_reals(l)[0] == vm_reals(r)[0];
        // Comparing with negate flips the answer for \"!=\": equal values give true != true, hence
        // 0.
        push_scalar_reusing(l, r, eq != negate ? 1.0 : 0.0);
        return;
    }
    // vm_equal_values does not refresh views itself, so it has to happen here.
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
    push_truth(vm_equal_values(l, r) != negate);
}

// Truth of a 1 x 1 operand of "&" and "|": 0 false, 1 true, -1 after 3250.
int truth(value_object* v)
{
    switch (v->eltype) {
    case VM_REAL:
        if (vm_is_view(v) && vm_view_refresh(v)) return -1;
        // A missing value is nonzero and therefore true.
        return vm_elem_re(v, 0, 0) != 0.0;
    case VM_POINTER:
    case VM_STRUCT:
    // A pointer-like operand is true when its slot is not null.
    case VM_CLASS: return vm_slots(v)[0] != nullptr;
    default: vm_set_error(VM_E_TYPE); return -1;
    }
}

void logical(bool is_and)
{
    value_object *l, *r;
    // The name is set before the checks so that it is still in place when one fails; success
    // clears it at the end.
    vm_set_tbname(is_and ? "&" : "|");
    if (!vm_binary_operands(&l, &r)) return;
    if (l->rows != 1 || l->cols != 1 || r->rows != 1 || r->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    int a = truth(l);
    if (a < 0) return;
    // There is no short circuit: the right operand is checked even when the left one decides, so 0
    // & \"a\" is a type error.
    int b = truth(r);
    if (b < 0) return;
    double x = (is_and ? (a && b) : (a || b)) ? 1.0 : 0.0;
    auto fits = [](const value_object* v) {
        return v->links == 1 && !vm_is_view(v) && v->eltype == VM_REAL;
    };
    // Both truths are already in x, so overwriting an operand is harmless. A pointer operand
    // cannot be reused, as the result needs real storage.
    value_object* res = fits(l) ? l : fits(r) ? r : vm_new_real_scalar();
    if (!res) return;
    vm_reals(res)[0] = x;
    vm_pop2_push_reuse(res);
    vm_set_tbname("");
}

}  // namespace

// Callers refresh views first. Shapes must match exactly, and a mismatch of any kind returns false
// without setting an error. Functions are equal only to themselves.
bool vm_equal_values(value_object* l, value_object* r)
{
    if (vm_is_function(l) || vm_is_function(r)) return l == r;
    if (l->rows != r->rows || l->cols != r->cols) return false;
    int le = l->eltype, re = r->eltype;
    switch (le) {
    case VM_REAL:
        if (re == VM_COMPLEX) return complex_equal(l, r);
        if (re != VM_REAL) return false;
        // Two plain arrays are compared straight through their storage; a view on either side
        // needs the element accessors below.
        if (!vm_is_view(l) && !vm_is_view(r)) {
            int64_t n = (int64_t)l->rows * l->cols;
            const double* a = vm_reals(l);
            const double* b = vm_reals(r);
            for (int64_t k = 0; k < n; ++k)
                if (a[k] != b[k]) return false;
            return true;
        }
        for (int i = 0; i < l->rows; ++i)
            for (int j = 0; j < l->cols; ++j)
                if (vm_elem_re(l, i, j) != vm_elem_re(r, i, j)) return false;
        return true;
    case VM_COMPLEX:
        if (re != VM_COMPLEX && re != VM_REAL) return false;
        return complex_equal(l, r);
    case VM_STRING:
        if (re != VM_STRING) return false;
        for (int i = 0; i < l->rows; ++i)
            for (int j = 0; j < l->cols; ++j) {
                bool lo, ro;
                const vm_string_block* a = vm_elem_str(l, i, j, &lo);
                const vm_string_block* b = vm_elem_str(r, i, j, &ro);
                bool eq = vm_string_compare(a, b) == 0;
                // Freed before the result is tested, so an unequal pair leaks nothing.
                if (lo) vm_free_block((void*)a);
                if (ro) vm_free_block((void*)b);
                if (!eq) return false;
            }
        return true;
    case VM_POINTER: {
        if (re != VM_POINTER) return false;
        int64_t n = (int64_t)l->rows * l->cols;
        // Pointers are equal when they hold the same target; what they point to is not compared.
        for (int64_t k = 0; k < n; ++k)
            if (vm_slots(l)[k] != vm_slots(r)[k]) return false;
        return true;
    }
    case VM_STRUCT:
    case VM_CLASS: {
        if (re != le) return false;
        int64_t n = (int64_t)l->rows * l->cols;
        // Structures and classes are compared by content, so two separate instances with equal
        // members are equal.
        for (int64_t k = 0; k < n; ++k)
            if (!instances_equal(vm_slots(l)[k], vm_slots(r)[k])) return false;
        return true;
    }
    // Element types without a case above, VM_BUFFER among them, compare unequal.
    default: return false;
    }
}

// Takes the instances themselves, either of which may be null, rather than the matrices that hold
// them.
bool vm_struct_elements_equal(value_object* a, value_object* b) { return instances_equal(a, b); }
bool vm_class_elements_equal(value_object* a, value_object* b) { return instances_equal(a, b); }

void vm_op_eq() { equality(false); }
void vm_op_ne() { equality(true); }
void vm_op_lt() { ordering(ORD_LT); }
void vm_op_le() { ordering(ORD_LE); }
void vm_op_gt() { ordering(ORD_GT); }
void vm_op_ge() { ordering(ORD_GE); }
void vm_op_and() { logical(true); }
void vm_op_or() { logical(false); }

// Works element by element and keeps the shape: (0, 2, .) becomes (1, 0, 0).
void vm_op_not()
{
    value_object* v = vm_unary_operand();
    if (!v) return;
    if (v->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (vm_is_view(v) && vm_view_refresh(v)) return;
    // In-place work is possible because each element is read before its own cell is written and no
    // other cell depends on it.
    value_object* res =
        v->links == 1 && !vm_is_view(v) ? v : vm_new_matrix(VM_REAL, v->rows, v->cols);
    if (!res) return;
    for (int i = 0; i < v->rows; ++i)
        for (int j = 0; j < v->cols; ++j)
            vm_reals(res)[(int64_t)i * v->cols + j] = vm_elem_re(v, i, j) == 0.0 ? 1.0 : 0.0;
    vm_pop1_push(res);
    // Counted after the result is placed, so a break leaves a finished stack; vm_op_steps records
    // the error itself.
    vm_op_steps(1);
}
