// Symmetry tests and epsilon: issymmetric(), issymmetriconly(),
// _makesymmetric() and epsilon(), and the tests the display calls.
#include "vima/builtins/vb_symmetric.h"

#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"

namespace {

enum { E_NONREAL = 3253 };

// Whether A(j,i) and A(i,j) agree for every j < i; one step counted per row
// (Break does not end the test).
bool symmetric(value_object* a, bool conjugate)
{
    // A value with no elements is symmetric only when both dimensions are zero: 0 x 0 gives true,
    // 0 x 3 already fails here.
    if (a->rows != a->cols) return false;
    const int n = a->rows;
    if (n == 0) return true;
    // A single element equals its plain transpose. The conjugate test must go on, because 2+3i
    // differs from its own conjugate.
    if (n == 1 && !conjugate) return true;
    if (vm_is_view(a) && vm_view_refresh(a) != 0) return false;
    for (int i = 0; i < n; ++i) {
        vm_step();
        // Elements lie row by row. The cast comes before the multiplication because a row offset
        // can pass the int range: row 49999 of 50000 starts at 2499950000.
        const int64_t row = (int64_t)i * n;
        switch (a->eltype) {
        case VM_REAL:
            for (int j = 0; j < i; ++j) {
                double x, y;
                if (vm_is_view(a)) {
                    x = vm_view_get(a, j, i);
                    y = vm_view_get(a, i, j);
                } else {
                    x = vm_reals(a)[(int64_t)j * n + i];
                    y = vm_reals(a)[row + j];
                }
                if (x != y) return false;
            }
            break;
        case VM_COMPLEX: {
            const double *re = vm_reals(a), *im = vm_imags(a);
            // A diagonal element equals its conjugate only with a zero imaginary part. A missing
            // element is exempt.
            if (conjugate && !is_missing(re[row + i]) && im[row + i] != 0.0) return false;
            for (int j = 0; j < i; ++j) {
                int64_t up = (int64_t)j * n + i, lo = row + j;
                if (re[up] != re[lo]) return false;
                if (!conjugate) {
                    if (im[up] != im[lo]) return false;
                } else if (!is_missing(re[lo]) && im[up] != -im[lo]) {
                    return false;
                }
            }
            break;
        }
        case VM_STRING:
            for (int j = 0; j < i; ++j) {
                if (vm_is_view(a)) {
                    char x[VM_CELL_BUF], y[VM_CELL_BUF];
                    vm_view_sget(a, j, i, x);
                    vm_view_sget(a, i, j, y);
                    if (strcmp(x, y) != 0) return false;
                } else if (vm_string_compare(vm_strings(a)[(int64_t)j * n + i],
                                             vm_strings(a)[row + j]) != 0) {
                    return false;
                }
            }
            break;
        case VM_POINTER:
        case VM_STRUCT:
        case VM_CLASS:
            // The slots themselves are compared; what they may refer to is not followed.
            for (int j = 0; j < i; ++j)
                if (vm_slots(a)[(int64_t)j * n + i] != vm_slots(a)[row + j]) return false;
            break;
        default: return false;
        }
    }
    return true;
}

void test_call(int nargs, const char* tbname, bool conjugate)
{
    vb_enter(tbname);
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_value(a)) return;
    value_object* r = vm_new_real_scalar();
    if (!r) return;
    vm_reals(r)[0] = symmetric(a, conjugate) ? 1.0 : 0.0;
    // A false from a test cut short is not an answer, so r, still owned here, is freed instead of
    // being returned.
    if (g_vm.error != 0 || vb_poll()) {
        vm_free_value(r);
        return;
    }
    vb_return(nargs, r);
}

}  // namespace

bool vb_issymmetriconly_test(value_object* v) { return symmetric(v, false); }

void vb_issymmetric(int nargs) { test_call(nargs, "issymmetric()", true); }
void vb_issymmetriconly(int nargs) { test_call(nargs, "issymmetriconly()", false); }

// Works in place on the argument: the lower triangle is the source and the upper one is
// overwritten. Rows 1,2 and 3,4 become 1,3 and 3,4.
void vb_makesymmetric(int nargs)
{
    vb_enter("_makesymmetric()");
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_array(a) || vb_need_numeric(a)) return;
    if (a->rows != a->cols) return (void)vm_set_error(VM_E_SQUARE);
    const int n = a->rows;
    double *re = vm_reals(a), *im = a->eltype == VM_COMPLEX ? vm_imags(a) : nullptr;
    for (int i = 0; i < n; ++i) {
        // Stopping here leaves the rows already handled mirrored in the argument.
        if (vb_poll()) return;
        const int64_t row = (int64_t)i * n;
        // Clearing the imaginary part makes the diagonal pass the conjugate test in symmetric().
        if (im && !is_missing(re[row + i])) im[row + i] = 0.0;
        for (int j = 0; j < i; ++j) {
            // With n = 3, i = 2 and j = 0, up is 2 and lo is 6. A complex 3+2i at lo puts 3-2i at
            // up.
            int64_t up = (int64_t)j * n + i, lo = row + j;
            re[up] = re[lo];
            // A missing element is mirrored as missing in both parts.
            if (im) im[up] = is_missing(re[lo]) ? re[lo] : -im[lo];
        }
    }
    vb_return_void(nargs);
}

void vb_epsilon(int nargs)
{
    vb_enter("epsilon()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_array(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    // An empty argument has no element to measure: its spacing is missing.
    double e = x->rows > 0 && x->cols > 0 ? mathf_epsilon(vm_reals(x)[0]) : MISSING_DOT;
    // A 1 x 1 argument with a single link is reused for the result; a shared one must keep its
    // value. The spacing is computed first because r may be x itself.
    value_object* r = x->rows == 1 && x->cols == 1 && x->links == 1 ? x : vm_new_real_scalar();
    if (!r) return;
    vm_reals(r)[0] = e;
    vb_return(nargs, r);
}
