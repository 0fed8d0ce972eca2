// Products of the rows of one array with the rows of another, each a sum
// over k in ascending order started from 0: the arithmetic of the plain dot
// product loop, to the last bit, at the speed of a blocked kernel. A tile of
// 8 rows of x (packed by k, four to a vector lane group) meets 4 rows of y
// at once, so 32 independent sums advance together; k is taken in chunks
// whose partial sums wait in d, which changes no rounding.
//
// This file is compiled with floating-point contraction off (the project
// default): a fused multiply-add would round differently.
#include "kernel/matrix/linalg.h"

#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/rc.h"
#include "kernel/base/vec4.h"

namespace {

enum {
    RP_TILE_A = 8,     // rows of x in one tile: two vectors of four lanes
    RP_TILE_B = 4,     // rows of y in one tile
    RP_BLOCK_A = 64,   // rows of x packed at once
    RP_CHUNK_K = 256   // terms of each sum per pass: 128 KB of packed x
};

// Sums of one tile over k in [0, kn): acc[b][h] holds lanes 4h .. 4h + 3 of
// the tile's rows of x against row b of y.
__attribute__((target_clones("avx2", "default"))) void rp_tile(const double* xp,
                                                              const double* const* yrow,
                                                              int nb, int kn, double* acc)
{
    vec4d s[RP_TILE_B][2];
    for (int b = 0; b < RP_TILE_B; b++) {
        s[b][0] = vec4_load(acc + 8 * b);
        s[b][1] = vec4_load(acc + 8 * b + 4);
    }
    if (nb == RP_TILE_B) {
        const double *y0 = yrow[0], *y1 = yrow[1], *y2 = yrow[2], *y3 = yrow[3];
        for (int k = 0; k < kn; k++) {
            const vec4d x0 = vec4_load(xp + 8 * k), x1 = vec4_load(xp + 8 * k + 4);
            const vec4d b0 = vec4_splat(y0[k]);
            const vec4d b1 = vec4_splat(y1[k]);
            const vec4d b2 = vec4_splat(y2[k]);
            const vec4d b3 = vec4_splat(y3[k]);
            s[0][0] += x0 * b0;
            s[0][1] += x1 * b0;
            s[1][0] += x0 * b1;
            s[1][1] += x1 * b1;
            s[2][0] += x0 * b2;
            s[2][1] += x1 * b2;
            s[3][0] += x0 * b3;
            s[3][1] += x1 * b3;
        }
    } else {
        for (int b = 0; b < nb; b++) {
            const double* y = yrow[b];
            for (int k = 0; k < kn; k++) {
                const vec4d yb = vec4_splat(y[k]);
                s[b][0] += vec4_load(xp + 8 * k) * yb;
                s[b][1] += vec4_load(xp + 8 * k + 4) * yb;
            }
        }
    }
    for (int b = 0; b < RP_TILE_B; b++) {
        vec4_store(acc + 8 * b, s[b][0]);
        vec4_store(acc + 8 * b + 4, s[b][1]);
    }
}

}  // namespace

int mat_row_products(const double* x, int64_t ldx, int na, const double* y, int64_t ldy, int nb,
                     int k, double* d, int64_t ldd)
{
    if (na <= 0 || nb <= 0) return 0;
    if (k <= 0) {
        for (int a = 0; a < na; a++) memset(d + a * ldd, 0, sizeof(double) * (size_t)nb);
        return 0;
    }
    const int kc_max = k < RP_CHUNK_K ? k : RP_CHUNK_K;
    double* pack = (double*)mem_alloc(sizeof(double) * (size_t)RP_BLOCK_A * kc_max);
    if (!pack) return RC_OS_MEMORY;
    double acc[RP_TILE_A * RP_TILE_B];
    for (int a0 = 0; a0 < na; a0 += RP_BLOCK_A) {
        const int an = na - a0 < RP_BLOCK_A ? na - a0 : RP_BLOCK_A;
        const int tiles = (an + RP_TILE_A - 1) / RP_TILE_A;
        for (int k0 = 0; k0 < k; k0 += RP_CHUNK_K) {
            const int kn = k - k0 < RP_CHUNK_K ? k - k0 : RP_CHUNK_K;
            // x packed tile by tile, term by term, 8 rows to a term; rows
            // past the end are 0 and their sums are never stored.
            for (int t = 0; t < tiles; t++) {
                double* p = pack + (size_t)t * RP_TILE_A * kn;
                for (int r = 0; r < RP_TILE_A; r++) {
                    const int a = a0 + t * RP_TILE_A + r;
                    if (a < na) {
                        const double* xr = x + a * ldx + k0;
                        for (int q = 0; q < kn; q++) p[RP_TILE_A * q + r] = xr[q];
                    } else {
                        for (int q = 0; q < kn; q++) p[RP_TILE_A * q + r] = 0.0;
                    }
                }
            }
            for (int b0 = 0; b0 < nb; b0 += RP_TILE_B) {
                const int bn = nb - b0 < RP_TILE_B ? nb - b0 : RP_TILE_B;
                const double* yrow[RP_TILE_B];
                for (int b = 0; b < bn; b++) yrow[b] = y + (b0 + b) * ldy + k0;
                for (int t = 0; t < tiles; t++) {
                    const int ta = a0 + t * RP_TILE_A;
                    const int rn = na - ta < RP_TILE_A ? na - ta : RP_TILE_A;
                    for (int b = 0; b < RP_TILE_B; b++)
                        for (int r = 0; r < RP_TILE_A; r++)
                            acc[RP_TILE_A * b + r] =
                                k0 == 0 || b >= bn || r >= rn ? 0.0 : d[(ta + r) * ldd + b0 + b];
                    rp_tile(pack + (size_t)t * RP_TILE_A * kn, yrow, bn, kn, acc);
                    for (int b = 0; b < bn; b++)
                        for (int r = 0; r < rn; r++) d[(ta + r) * ldd + b0 + b] = acc[RP_TILE_A * b + r];
                }
            }
        }
    }
    mem_free(pack);
    return 0;
}
