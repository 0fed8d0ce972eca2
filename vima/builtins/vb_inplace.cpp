// In-place fills and transposition of real arrays.
#include "vima/builtins/vb_inplace.h"

#include <cstdint>
#include <utility>

#include "vima/vm/rtobj.h"

void vb_fill_zero(value_object* v)
{
    double* x = vm_reals(v);
    for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k) x[k] = 0.0;
}

// Cycle-following transposition: the element at position p of the r x c
// row-major block belongs at position p * r mod (n - 1). Each cycle is moved
// once, from its smallest position, which is found by walking the cycle.
void vb_transpose_real_inplace(value_object* v)
{
    int64_t r = v->rows, c = v->cols, n = r * c;
    double* a = vm_reals(v);
    if (r > 1 && c > 1) {
        int64_t m = n - 1;
        for (int64_t start = 1; start < m; ++start) {
            int64_t p = (start * r) % m;
            while (p > start) p = (p * r) % m;
            if (p < start) continue;  // the cycle was moved from a smaller position
            double carry = a[start];
            p = start;
            do {
                int64_t next = (p * r) % m;
                std::swap(carry, a[next]);
                p = next;
            } while (p != start);
        }
    }
    std::swap(v->rows, v->cols);
}
