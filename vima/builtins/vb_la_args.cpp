// The argument kinds of the LA_* built-ins and the end of their call.
#include "vima/builtins/vb_la_args.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Turns the Vima arguments of a call into the plain C values and arrays a library routine takes,
// reporting an unsuitable one by its position. The scalar readers go through real_scalar, which
// accepts views; the array helpers refuse a view or have it reshaped into an array. A caller must
// test each result and return at once on failure, because the error has then been reported.
// la_finish ends the call and needs the INFO argument to be a real 1 x 1 array by then, which
// la_out_scalar ensures.
enum { LA_INT_INVALID = -2147483647 - 1 };   // an integer argument outside the int range

// The value of a real 1 x 1 argument (array or view); false when it is none.
bool real_scalar(value_object* v, double* x)
{
    // The function test comes first, so type and shape are looked at only for something that is
    // not a function.
    if (vm_is_function(v) || v->eltype != VM_REAL || v->rows != 1 || v->cols != 1) return false;
    if (vm_is_view(v)) {
        // A view is refreshed before its element is read. If that fails the argument counts as no
        // scalar, and the callers report it invalid.
        if (vm_view_refresh(v)) return false;
        *x = vm_view_get(v, 0, 0);
    } else {
        *x = vm_reals(v)[0];
    }
    return true;
}

bool is_array_of(const value_object* v, int eltype, int rows, int cols)
{
    return !vm_is_function(v) && !vm_is_view(v) && v->eltype == eltype && v->rows == rows &&
           v->cols == cols;
}

}  // namespace

void la_invalid(int k)
{
    char text[48];
    snprintf(text, sizeof text, "parameter %d is invalid.\n", k);
    vm_error_msg(LAPACK_E_PARAM, text);
}

// Positions count from 1 as in the library's numbering while vb_arg counts from 0, so argument 1
// is index 0.
value_object* la_arg(const la_call& c, int k) { return vb_arg(c.nargs, k - 1); }

bool la_option(const la_call& c, int k, const char* allowed, char* out, bool any_case)
{
    value_object* v = la_arg(c, k);
    char buf[VM_CELL_BUF];
    const char* text = nullptr;
    int len = 0;
    if (!vm_is_function(v) && v->eltype == VM_STRING && v->rows == 1 && v->cols == 1) {
        if (vm_is_view(v)) {
            text = vm_view_sget(v, 0, 0, buf);
            len = (int)strlen(text);
        } else {
            text = vm_str_text(vm_strings(v)[0]);
            len = vm_str_len(vm_strings(v)[0]);
        }
    }
    char ch = len == 1 ? text[0] : 0;
    if (any_case && ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
    // A zero ch means that no single letter was read. It must be tested before strchr, which also
    // matches the terminating zero of allowed and would accept it.
    if (!ch || !strchr(allowed, ch)) {
        la_invalid(k);
        return false;
    }
    *out = ch;
    return true;
}

bool la_dim(const la_call& c, int k, int dflt, int* out)
{
    double x = 0;
    if (!real_scalar(la_arg(c, k), &x)) {
        la_invalid(k);
        return false;
    }
    // Missing values lie at or above MISSING_DOT, so they must be caught before the upper limit is
    // tested, or they would be refused. -0.5 is negative and gives dflt, while 0.5 truncates to 0.
    if (x >= MISSING_DOT || x < 0) {
        *out = dflt;
    } else if (x > (double)LAPACK_INT_MAX) {
        la_invalid(k);
        return false;
    } else {
        *out = (int)std::trunc(x);
    }
    return true;
}

// Unlike la_dim, this does not refuse a number that is out of range but passes LA_INT_INVALID on.
// The bounds are open and lie one beyond the int limits, so 2147483647.9 still truncates to
// 2147483647.
bool la_int(const la_call& c, int k, int* out)
{
    double x = 0;
    if (!real_scalar(la_arg(c, k), &x)) {
        la_invalid(k);
        return false;
    }
    *out = x < 2147483648.0 && x > -2147483649.0 ? (int)std::trunc(x) : LA_INT_INVALID;
    return true;
}

bool la_real(const la_call& c, int k, double* out)
{
    if (!real_scalar(la_arg(c, k), out)) {
        la_invalid(k);
        return false;
    }
    return true;
}

value_object* la_matrix(const la_call& c, int k, int eltype)
{
    value_object* v = la_arg(c, k);
    if (vm_is_function(v) || vm_is_view(v) || v->eltype != eltype || v->rows < 1 || v->cols < 1) {
        la_invalid(k);
        return nullptr;
    }
    return v;
}

value_object* la_out_array(const la_call& c, int k, int eltype, int rows, int cols)
{
    value_object* v = la_arg(c, k);
    // An argument that already fits is returned with its old contents, so a caller cannot count on
    // zeros.
    if (is_array_of(v, eltype, rows, cols)) return v;
    // An output that cannot be made (for want of memory) is an invalid
    // argument: the code of the failed allocation is taken back from the
    // error slot and the statement's first error register alike.
    const int32_t first = g_vm.first_error;
    // A negative size, such as an LDVL that la_int read as -1, is refused before vm_reshape is
    // asked for it.
    if (vm_is_function(v) || rows < 0 || cols < 0 ||
        vm_reshape(v, eltype, VM_REP_ARRAY, rows, cols) != 0) {
        g_vm.error = 0;
        g_vm.first_error = first;
        la_invalid(k);
        return nullptr;
    }
    return v;
}

value_object* la_out_scalar(const la_call& c, int k)
{
    // A real 1 x 1 array keeps its value until the call stores into it (a
    // call that ends in a library argument error may leave it as it was);
    // any other value becomes a new 1 x 1 holding 0.
    if (is_array_of(la_arg(c, k), VM_REAL, 1, 1)) return la_arg(c, k);
    value_object* v = la_out_array(c, k, VM_REAL, 1, 1);
    if (v) vm_reals(v)[0] = 0.0;
    return v;
}

value_object* la_result_scalar(const la_call& c, int k)
{
    value_object* v = la_arg(c, k);
    if (!is_array_of(v, VM_REAL, 1, 1)) {
        la_invalid(k);
        return nullptr;
    }
    return v;
}

value_object* la_workspace(const la_call& c, int kwork, int klwork, int eltype, int* lwork)
{
    double x = 0;
    if (!real_scalar(la_arg(c, klwork), &x)) {
        la_invalid(klwork);
        return nullptr;
    }
    // Every value below 1 is a query, 0.9 included, while 1.9 gives a workspace of one element.
    if (x >= MISSING_DOT || x < 1.0) {
        *lwork = -1;
        return la_out_array(c, kwork, eltype, 1, 1);
    }
    if (x > (double)LAPACK_INT_MAX) {
        la_invalid(klwork);
        return nullptr;
    }
    *lwork = (int)std::trunc(x);
    return la_out_array(c, kwork, eltype, 1, *lwork);
}

void la_finish(const la_call& c, int kinfo, int info, int jumped)
{
    // After a jump, INFO is stored as 0 whatever info held. This also keeps the negative test
    // below from firing, so the jump's own code is the one set.
    if (jumped) info = 0;
    vm_reals(la_arg(c, kinfo))[0] = info;
    // INFO has been stored by now, so it can be read even when the call fails; -4 reports
    // parameter 4.
    if (info < 0) return la_invalid(-info);
    if (jumped) return (void)vm_set_error(jumped);
    vb_return_void(c.nargs);
}

value_object* la_logical(const la_call& c, int k)
{
    value_object* v = la_arg(c, k);
    if (vm_is_function(v) || vm_is_view(v) || v->eltype != VM_REAL || v->rows < 1 || v->cols < 1) {
        la_invalid(k);
        return nullptr;
    }
    return v;
}

int32_t* la_logical_ints(value_object* v)
{
    // The product is formed in 64 bits, since rows times columns can exceed an int.
    const int64_t n = (int64_t)v->rows * v->cols;
    int32_t* ints = lapack_ints(n);
    if (!ints) {
        lapack_free_ints();
        vm_set_error(LAPACK_E_TEMP);
        return nullptr;
    }
    // A missing value is not equal to 0.0, so it counts as true.
    for (int64_t k = 0; k < n; ++k) ints[k] = vm_reals(v)[k] != 0.0 ? 1 : 0;
    return ints;
}

// ints must hold at least as many elements as v, in the same order, as la_logical_ints lays them
// out.
void la_logical_back(value_object* v, const int32_t* ints)
{
    for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k) vm_reals(v)[k] = ints[k] ? 1.0 : 0.0;
}

bool la_settle(int* d, int governing, int k)
{
    // With a governing count of 5, the default becomes 5, a given 5 passes and a given 4 is
    // refused.
    if (*d == VB_LA_DIM_DEFAULT) *d = governing;
    if (*d != governing) {
        la_invalid(k);
        return false;
    }
    return true;
}

bool la_side_vectors(const la_call& c, int k, int eltype, char side, value_object** vl, int* ldvl,
                     value_object** vr, int* ldvr, int* mm)
{
    *vl = la_matrix(c, k, eltype);
    if (!*vl || !la_int(c, k + 1, ldvl)) return false;
    *vr = la_matrix(c, k + 2, eltype);
    if (!*vr || !la_int(c, k + 3, ldvr) || !la_int(c, k + 4, mm)) return false;
    // Shapes are compared only after all five arguments are read, because MM comes last; a bad MM
    // is therefore reported ahead of a misshapen VL. The library stores by columns, so each row
    // here is one of its columns and the leading dimension is the column count.
    if ((side == 'L' || side == 'B') && ((*vl)->rows != *mm || (*vl)->cols != *ldvl)) {
        la_invalid(k);
        return false;
    }
    if ((side == 'R' || side == 'B') && ((*vr)->rows != *mm || (*vr)->cols != *ldvr)) {
        la_invalid(k + 2);
        return false;
    }
    return true;
}
