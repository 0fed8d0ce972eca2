// The matrix product kernel shared by the matrix expressions and Vima: the
// rows of C gather rows of B scaled by the elements of a row of A, blocked
// over columns of C and rows of B so that the blocks stay in the caches.
// Each element's terms are added in ascending k, as the plain triple loop
// adds them.
//
// This file is compiled with floating-point contraction off (the project
// default): a fused multiply-add would round differently.
#include "kernel/matrix/linalg.h"

#include "kernel/base/vec4.h"

namespace {

constexpr int PK_COLS = 256;  // columns of C (and B) kept in one block: a 2 KB row
constexpr int PK_ROWS = 128;  // rows of B in one block: 256 KB of B per block

// c[0..n) += f * b[0..n), four elements at a time.
inline void pk_axpy(double* __restrict c, double f, const double* __restrict b, int n)
{
    vec4d fv = vec4_splat(f);
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        vec4_store(c + j, vec4_load(c + j) + fv * vec4_load(b + j));
        vec4_store(c + j + 4, vec4_load(c + j + 4) + fv * vec4_load(b + j + 4));
    }
    for (; j + 4 <= n; j += 4) vec4_store(c + j, vec4_load(c + j) + fv * vec4_load(b + j));
    for (; j < n; ++j) c[j] += f * b[j];
}

// The kernel, compiled for AVX2 and for any x86-64, the one to run chosen at
// start-up. It stays file-local: a compiler names the clones of an exported
// function in its own way, so callers in other files call the plain entry.
__attribute__((target_clones("avx2", "default"))) bool pk_rows(
    const double* a, int64_t lda, const double* b, int64_t ldb, double* c, int64_t ldc, int m,
    int n, int p, const unsigned char* skip, bool (*step)(int64_t work))
{
    for (int jb = 0; jb < p; jb += PK_COLS) {
        const int jn = p - jb < PK_COLS ? p - jb : PK_COLS;
        for (int kb = 0; kb < n; kb += PK_ROWS) {
            const int kn = n - kb < PK_ROWS ? n - kb : PK_ROWS;
            for (int i = 0; i < m; ++i) {
                if (skip[i]) continue;
                if (jb == 0 && step(kb == 0 ? kn + 1 : kn)) return false;
                const double* ai = a + (int64_t)i * lda + kb;
                double* ci = c + (int64_t)i * ldc + jb;
                for (int k = 0; k < kn; ++k) {
                    const double f = ai[k];
                    if (f != 0.0) pk_axpy(ci, f, b + (int64_t)(kb + k) * ldb + jb, jn);
                }
            }
        }
    }
    return true;
}

}  // namespace

bool mat_product_rows(const double* a, int64_t lda, const double* b, int64_t ldb, double* c,
                      int64_t ldc, int m, int n, int p, const unsigned char* skip,
                      bool (*step)(int64_t work))
{
    return pk_rows(a, lda, b, ldb, c, ldc, m, n, p, skip, step);
}
