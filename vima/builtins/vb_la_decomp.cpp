// Block sizes, workspace sizes and output clean-up of the decomposition
// built-ins.
#include "vima/builtins/vb_la_decomp.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/vm/rtobj.h"

// Asks the library for a block size, turns the answer of a workspace query into a usable LWORK,
// and cleans or empties an output matrix.
extern "C" int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1,
                       const int* n2, const int* n3, const int* n4, size_t name_len,
                       size_t opts_len);

int vb_la_block_size(const char* name, int n1, int n2)
{
    // ILAENV follows Fortran conventions: numbers go by address, and the lengths of the two
    // strings follow as extra arguments at the end.
    const int ispec = 1, unused = -1;
    return ilaenv_(&ispec, name, " ", &n1, &n2, &unused, &unused, strlen(name), 1);
}

int vb_la_work_size(double work1, int* lwork)
{
    int32_t n = 0;
    // The negated comparison also catches NaN, for which every ordering test is false. *lwork
    // stays untouched on failure.
    if (!(work1 < MISSING_DOT) || vm_real_to_int(work1, &n)) return LAPACK_E_PARAM;
    *lwork = n > 1 ? n : 1;
    return 0;
}

void vb_la_nonfinite_to_missing(value_object* v)
{
    const int64_t n = (int64_t)v->rows * v->cols;
    double* re = vm_reals(v);
    if (v->eltype == VM_COMPLEX) {
        double* im = vm_imags(v);
        for (int64_t k = 0; k < n; ++k)
            if (!std::isfinite(re[k]) || !std::isfinite(im[k])) re[k] = im[k] = MISSING_DOT;
        return;
    }
    for (int64_t k = 0; k < n; ++k)
        if (!std::isfinite(re[k])) re[k] = MISSING_DOT;
}

int vb_la_empty(value_object* v) { return vm_reshape(v, v->eltype, VM_REP_ARRAY, 0, 0); }
