// The model Wald statistic b'V^-b over the tested coefficients, with the
// rank of the tested block as its degrees of freedom. Coefficients that the
// variance cannot identify are dropped first.
#include <cstdint>

#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"

namespace {

// Copies the lower triangle of the n x n block onto the upper one (the sweep
// reads the upper triangle; the callers fill the lower).
void mirror_lower(double* V, int n, int ms)
{
    for (int i = 0; i < n; i++)
        for (int j = 0; j < i; j++) V[(int64_t)j * ms + i] = V[(int64_t)i * ms + j];
}

// Zeroes b_i and row i of the lower triangle.
void zero_coef(double* b, double* V, int i, int ms)
{
    b[i] = 0;
    for (int j = 0; j <= i; j++) V[(int64_t)i * ms + j] = 0;
}

}  // namespace

void est_vce_invert(int* rank, double* chi2, int df_expected, int n, const int* exclude, double* b,
                    double* V)
{
    const int ms = g_set.matsize;
    *rank = 0;
    *chi2 = MISSING_DOT;
    if (n <= 0) {
        if (df_expected <= 0) *chi2 = 0;
        return;
    }

    // Which coefficients the variance identifies, the excluded ones pivoted first.
    mirror_lower(V, n, ms);
    if (mat_invsym_sweep(V, 0, n - 1, exclude, -1)) return;
    bool dropped = false;
    for (int i = 0; i < n; i++)
        if (V[(int64_t)i * ms + i] == 0) {
            b[i] = MISSING_DOT;
            dropped = true;
        }

    // The reduced variance: dropped and excluded coefficients zeroed.
    matrix_handle h;
    if (!mat_lookup("VCE", &h) || h.rows < n || h.cols < n) return;
    mat_get_work("VCE", V);
    if (dropped)
        for (int i = 0; i < n; i++)
            if (b[i] >= MISSING_DOT) zero_coef(b, V, i, ms);
    for (const int* e = exclude; e && *e >= 0; e++)
        if (*e < n) zero_coef(b, V, *e, ms);
    mirror_lower(V, n, ms);
    if (mat_invsym_sweep(V, 0, n - 1, nullptr, -1)) return;

    int r = 0;
    for (int i = 0; i < n; i++)
        if (V[(int64_t)i * ms + i] != 0) r++;
    *rank = r;
    if (df_expected == -1 && !dropped) df_expected = r;
    if (df_expected == -1 || r < df_expected) return;

    double sum = 0;
    for (int i = 0; i < n; i++) {
        double cross = 0;
        for (int j = 0; j < i; j++) cross += V[(int64_t)i * ms + j] * b[j];
        sum += b[i] * b[i] * V[(int64_t)i * ms + i] + 2 * b[i] * cross;
    }
    *chi2 = sum;
}
