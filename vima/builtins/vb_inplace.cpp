// In-place fills, transposition and conjugation of numeric arrays.
#include "vima/builtins/vb_inplace.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { TRANSPOSE_LOCAL_BITMAP = 256 };   // bitmap bytes taken from the stack

// Cycle-following transposition of an r x c row-major block (one plane, or
// two moved together): the element at position p belongs at position
// (p mod c) * r + p / c. Every cycle is moved once, from its first position
// whose bit is clear; the first and last positions never move.
void transpose_cycles(double* re, double* im, int64_t r, int64_t c, uint8_t* seen)
{
    const int64_t n = r * c;
    for (int64_t start = 1; start < n - 1; ++start) {
        if (seen[start >> 3] & (uint8_t)(1u << (start & 7))) continue;
        double carry_re = re[start], carry_im = im ? im[start] : 0.0;
        int64_t p = start;
        do {
            const int64_t next = (p % c) * r + p / c;
            std::swap(carry_re, re[next]);
            if (im) std::swap(carry_im, im[next]);
            seen[next >> 3] |= (uint8_t)(1u << (next & 7));
            p = next;
        } while (p != start);
    }
}

}  // namespace

void vb_fill_zero(value_object* v)
{
    double* x = vm_reals(v);
    for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k) x[k] = 0.0;
}

int vb_transpose_block(value_object* v)
{
    const int64_t r = v->rows, c = v->cols;
    if (r <= 1 || c <= 1) return 0;   // a vector's data read the same both ways
    double* re = vm_reals(v);
    double* im = v->eltype == VM_COMPLEX ? vm_imags(v) : nullptr;
    if (r == c) {
        for (int64_t i = 0; i < r; ++i)
            for (int64_t j = 0; j < i; ++j) {
                std::swap(re[i * c + j], re[j * c + i]);
                if (im) std::swap(im[i * c + j], im[j * c + i]);
            }
        return 0;
    }
    const size_t bytes = (size_t)(r * c / 8 + 1);
    uint8_t local[TRANSPOSE_LOCAL_BITMAP];
    uint8_t* seen = local;
    if (bytes > sizeof local) {
        seen = (uint8_t*)mem_alloc(bytes);
        if (!seen) return vm_set_error(VM_E_NOMEM);
    }
    memset(seen, 0, bytes);
    transpose_cycles(re, im, r, c, seen);
    if (seen != local) mem_free(seen);
    return 0;
}

int vb_transpose_real_inplace(value_object* v)
{
    int rc = vb_transpose_block(v);
    if (rc) return rc;
    std::swap(v->rows, v->cols);
    return 0;
}

void vb_conj_inplace(value_object* v)
{
    double* im = vm_imags(v);
    for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k)
        if (im[k] < MISSING_DOT) im[k] = -im[k];
}
