// Reading the state-space model and filter-state vectors: the scalars, and
// the checks of every matrix the filter reads or writes, in the order whose
// first failure names the error code.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_statespace.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// Unwraps the two Vima structures that the filter built-ins receive and turns each into a C++
// struct of borrowed element pointers plus decoded scalars. Both readers go through
// ss_struct_vector, compare a sentinel element, then test type before shape, because the shape
// tests dereference the elements. The sizes come from the model, and ss_read_state takes m and n
// as arguments, so the model has to be read first. A nonzero return can leave the output struct
// partly filled.
enum { SS_E_NONREAL = 3253, SS_E_NONPTR = 3257, SS_E_NONSTRUCT = 3259 };

// A matrix element: 3010 when the pointer is NULL, 3102 for a function.
int ssm_present(const value_object* v)
{
    if (!v) return VM_E_NULLPTR;
    if (vm_is_function(v)) return VM_E_MAT_REQ;
    return 0;
}

// Present and real.
int ssm_real(const value_object* v)
{
    if (int rc = ssm_present(v)) return rc;
    return v->eltype == VM_REAL ? 0 : SS_E_NONREAL;
}

// Present, real and square; the kernels write into these, so a view is
// refused as well.
int ssm_real_square(const value_object* v)
{
    if (int rc = ssm_real(v)) return rc;
    if (vm_is_view(v)) return VM_E_VIEW;
    // An empty 0 x 0 matrix counts as square.
    return v->rows == v->cols ? 0 : VM_E_SQUARE;
}

// A real array that the kernels read or write in place.
int ssm_real_array(const value_object* v)
{
    if (int rc = ssm_real(v)) return rc;
    return vm_is_view(v) ? VM_E_VIEW : 0;
}

// The first element of a scalar element, as a double.
int ssm_scalar(value_object* v, double* out)
{
    if (int rc = ssm_real(v)) return rc;
    // Widening before the multiplication keeps a large rows * cols from overflowing int. Larger
    // matrices pass: a 2 x 3 one yields its first element.
    if ((int64_t)v->rows * v->cols < 1) return VM_E_CONFORM;
    *out = vb_real_first(v);
    return 0;
}

// The same truncated toward zero to an int (missing and huge values are
// refused as out of range, since they size matrices).
int ssm_int(value_object* v, int* out)
{
    double x;
    if (int rc = ssm_scalar(v, &x)) return rc;
    x = std::trunc(x);
    // The negated form also refuses NaN, which fails both comparisons. The bounds are exclusive,
    // so 2147483646 is the largest value accepted; -0.9 has already become 0 and passes.
    if (!(x > -2147483648.0 && x < 2147483647.0)) return VM_E_RANGE;
    *out = (int)x;
    return 0;
}

bool ssm_dims(const value_object* v, int64_t r, int64_t c) { return v->rows == r && v->cols == c; }

}  // namespace

// Follows two pointer levels, from slot 0 of the struct to slot 0 of that pointer matrix, and sets
// *vec only on success. A column longer than min_rows is accepted.
int ss_struct_vector(value_object* s, int min_rows, value_object** vec)
{
    if (s->eltype != VM_STRUCT || vm_is_function(s) || vm_is_view(s) || s->rows < 1 || s->cols < 1)
        return SS_E_NONSTRUCT;
    value_object* mc = vm_slots(s)[0];
    if (!mc || mc->eltype != VM_POINTER || mc->rows * (int64_t)mc->cols < 1) return SS_E_NONSTRUCT;
    value_object* p = vm_slots(mc)[0];
    if (!p || vm_is_function(p) || p->eltype != VM_POINTER || vm_is_view(p)) return SS_E_NONPTR;
    if (p->cols != 1 || p->rows < min_rows) return VM_E_CONFORM;
    *vec = p;
    return 0;
}

int ss_read_model(value_object* M, bool score, ss_model* mod)
{
    value_object* vec;
    if (int rc = ss_struct_vector(M, SS_MODEL_SIZE, &vec)) return rc;
    mod->vec = vec;
    mod->el[0] = nullptr;
    // Slots count from 0 and el from 1, so el[57] is slot 56. Null slots are copied as they are;
    // only the elements tested below are known to be present.
    for (int i = 1; i <= SS_MODEL_SIZE; ++i) mod->el[i] = vm_slots(vec)[i - 1];
    value_object** e = mod->el;
    double sentinel;
    // Whatever code ssm_scalar gives is replaced by VM_E_ARGS, so a wrong layout is reported
    // before other elements are interpreted.
    if (ssm_scalar(e[57], &sentinel) || sentinel != (double)SS_SENTINEL) return VM_E_ARGS;

    int rc;
    // The chain stops at the first nonzero rc, so the reading order decides which code is
    // returned.
    if ((rc = ssm_int(e[1], &mod->method)) || (rc = ssm_int(e[3], &mod->kd)) ||
        (rc = ssm_scalar(e[4], &mod->c0)) || (rc = ssm_int(e[6], &mod->T)) ||
        (rc = ssm_int(e[7], &mod->m)) || (rc = ssm_int(e[8], &mod->n)) ||
        (rc = ssm_int(e[9], &mod->k)) || (rc = ssm_int(e[10], &mod->r)) ||
        (rc = ssm_int(e[11], &mod->q)) || (rc = ssm_int(e[12], &mod->transformed)) ||
        (rc = ssm_int(e[26], &mod->d)))
        return rc;
    const int m = mod->m, n = mod->n, k = mod->k, d = mod->d;
    // Zero sizes pass. The range of kd is tested in ss_score_check, and r < 1 is handled in
    // ss_moment_vector.
    if (m < 0 || n < 0 || k < 0 || d < 0 || mod->T < 0) return VM_E_RANGE;

    if ((rc = ssm_real_square(e[18]))) return rc;
    if ((rc = ssm_real_array(e[21])) || (rc = ssm_real_array(e[22])) || (rc = ssm_real_array(e[31])))
        return rc;
    if ((rc = ssm_real(e[5]))) return rc;
    // Stricter than ssm_scalar: exactly 1 x 1 is required.
    if (!ssm_dims(e[5], 1, 1)) return VM_E_SCALAR;
    mod->tol = vb_real_first(e[5]);
    if (!ssm_dims(e[18], m, m) || !ssm_dims(e[21], n, m)) return VM_E_CONFORM;
    if (k > 0) {
        // Zero rows means the term is absent; ss_moment_vector compares the shape again before
        // using it.
        if (e[22]->rows > 0 && !ssm_dims(e[22], n, k)) return VM_E_CONFORM;
        if ((rc = ssm_real_array(e[19]))) return rc;
        if (e[19]->rows > 0 && !ssm_dims(e[19], m, k)) return VM_E_CONFORM;
    }
    if ((rc = ssm_real_square(e[27]))) return rc;
    if (!ssm_dims(e[27], n, n)) return VM_E_CONFORM;
    if ((rc = ssm_real_square(e[28]))) return rc;
    if (!ssm_dims(e[28], m, m)) return VM_E_CONFORM;
    // When q is 0, element 30 is not looked at and may be null; elements 29 and 40 depend on r and
    // d likewise.
    if (mod->q != 0) {
        if ((rc = ssm_real_square(e[30]))) return rc;
        if (!ssm_dims(e[30], n, n)) return VM_E_CONFORM;
    }
    if (mod->r != 0) {
        if ((rc = ssm_real_square(e[29]))) return rc;
        if (!ssm_dims(e[29], m, m)) return VM_E_CONFORM;
    }
    if (d != 0) {
        if ((rc = ssm_real_array(e[40]))) return rc;
        if (!ssm_dims(e[40], d, 1)) return VM_E_CONFORM;
    }
    // One column per parameter. Without a fourth row sss_param takes the count as 0, and
    // ss_score_check demands that row for kinds 9 and 10.
    if (e[31]->rows != 3 && e[31]->rows != 4) return VM_E_CONFORM;
    mod->K = e[31]->cols;
    if (score) {
        // A view is allowed here, since ss_moment_vector reads these elements through ssm_get.
        if ((rc = ssm_real(e[34]))) return rc;
        if (!ssm_dims(e[34], mod->T, n)) return VM_E_CONFORM;
        if (k > 0) {
            if ((rc = ssm_real(e[35]))) return rc;
            if (!ssm_dims(e[35], mod->T, k)) return VM_E_CONFORM;
        }
    }
    return 0;
}

int ss_read_state(value_object* F, int m, int n, ss_state* st)
{
    value_object* vec;
    if (int rc = ss_struct_vector(F, SS_STATE_SIZE, &vec)) return rc;
    st->vec = vec;
    st->el[0] = nullptr;
    for (int i = 1; i <= SS_STATE_SIZE; ++i) st->el[i] = vm_slots(vec)[i - 1];
    value_object** e = st->el;
    double sentinel;
    if (ssm_scalar(e[19], &sentinel) || sentinel != (double)SS_SENTINEL) return VM_E_ARGS;

    int rc;
    // Kept in test order, not sorted: reordering would change the code returned when two elements
    // are bad.
    static const int plain[] = {6, 14, 17, 13, 15};
    for (int i : plain)
        if ((rc = ssm_real_array(e[i]))) return rc;
    if ((rc = ssm_real_square(e[8]))) return rc;
    if ((rc = ssm_real_array(e[16]))) return rc;
    static const int square[] = {4, 5, 10, 12, 11};
    for (int i : square)
        if ((rc = ssm_real_square(e[i]))) return rc;
    for (int i : {2, 3}) {
        if ((rc = ssm_real_array(e[i]))) return rc;
        if (!ssm_dims(e[i], 1, 1)) return VM_E_SCALAR;
    }
    if ((rc = ssm_real_array(e[7])) || (rc = ssm_real_array(e[9])) || (rc = ssm_real_array(e[1])))
        return rc;
    if (!ssm_dims(e[1], 1, 1)) return VM_E_SCALAR;
    if ((rc = ssm_scalar(e[18], &st->z))) return rc;

    if (e[16]->rows != m) return VM_E_CONFORM;
    // The column count of element 16 sets the width that elements 13, 14, 15 and 17 must share.
    const int w = e[16]->cols;
    st->w = w;
    if (w < 1) return VM_E_CONFORM;
    // With m = 3 and n = 2 these are 8 x 5, 5 x 5 and 2 x 3.
    if (!ssm_dims(e[7], n + 2 * m, n + m) || !ssm_dims(e[8], n + m, n + m) || !ssm_dims(e[9], n, m))
        return VM_E_CONFORM;
    if (!ssm_dims(e[14], n, w) || !ssm_dims(e[13], n, w) || !ssm_dims(e[17], n, w) ||
        !ssm_dims(e[15], m, w))
        return VM_E_CONFORM;
    // Rows are enough here, because ssm_real_square has already matched the columns to them.
    if (e[4]->rows != n || e[10]->rows != n) return VM_E_CONFORM;
    if (e[5]->rows != m || e[12]->rows != m || e[11]->rows != m) return VM_E_CONFORM;
    if (!ssm_dims(e[6], m, n)) return VM_E_CONFORM;
    return 0;
}
