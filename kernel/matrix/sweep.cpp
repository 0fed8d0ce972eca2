// Generalized symmetric inverse by sweeping (Goodnight's sweep operator).
//
// The block is swept pivot by pivot in place, the pivot chosen as the largest
// remaining diagonal; a pivot that has fallen below its tolerance (fixed from
// the diagonal before sweeping began) is dropped: its row and column become 0.
// Only the upper triangle is kept during sweeping; an element below the
// diagonal is read from its mirror, negated when exactly one of its row and
// column has been swept.
#include "kernel/matrix/linalg.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

linalg_state g_linalg;

void linalg_reset()
{
    g_linalg = linalg_state{};
}

namespace {

enum : uint8_t { PIV_OPEN = 0, PIV_SWEPT = 1, PIV_DROPPED = 2 };

// The block being swept: element (i, j) of the block at base[i * stride + j].
struct sweep_block {
    double* base;
    int stride;
    int n;
    const uint8_t* state;

    double& at(int i, int j) const { return base[(size_t)i * stride + j]; }
    // Element (i, j) of the full (swept) matrix from the upper triangle.
    double get(int i, int j) const
    {
        if (i <= j) return at(i, j);
        double v = at(j, i);
        return ((state[i] == PIV_SWEPT) != (state[j] == PIV_SWEPT)) ? -v : v;
    }
};

void sweep_trace_block(const sweep_block& b, const char* word)
{
    out_printf("matrin %s\n", word);
    for (int i = 0; i < b.n; i++) {
        for (int j = 0; j <= i; j++) out_printf(" %12.5e ", b.at(j, i));
        out_printf("\n");
    }
}

// Sweeps on pivot k. col and row receive column k and row k of the swept
// matrix first (read with the sign rule), so that every update reads the
// values from before this sweep.
void sweep_pivot(sweep_block& b, int k, double* col, double* row, uint8_t* state)
{
    const int n = b.n;
    const double d = b.at(k, k);
    for (int i = 0; i < n; i++) {
        col[i] = b.get(i, k);
        row[i] = b.get(k, i);
    }
    for (int i = 0; i < n; i++) {
        if (i == k) continue;
        const double f = col[i] / d;
        double* ai = &b.at(i, 0);
        for (int j = i; j < n; j++) {
            if (j == k) continue;
            ai[j] = ai[j] - f * row[j];
        }
    }
    for (int i = 0; i < k; i++) b.at(i, k) = -b.at(i, k) / d;
    for (int j = k + 1; j < n; j++) b.at(k, j) = b.at(k, j) / d;
    b.at(k, k) = 1.0 / d;
    state[k] = state[k] == PIV_SWEPT ? PIV_OPEN : PIV_SWEPT;
}

}  // namespace

int mat_invsym_sweep(double* a, int first, int last, const int* first_list, int last_index)
{
    const int n = last - first + 1;
    if (n <= 0) return 0;
    const int ms = g_set.matsize;
    const size_t len = (size_t)(ms > n ? ms : n);
    char* work = (char*)mem_alloc(sizeof(double) * len * 3 + (size_t)n);
    if (!work) return rc_message(909);
    double* tol = (double*)work;
    double* col = tol + len;
    double* row = col + len;
    uint8_t* state = (uint8_t*)(row + len);

    sweep_block b{a + (size_t)first * ms + first, ms, n, state};
    const double rel = g_set.tol[1];
    const double floor_tol = g_set.tol[0];
    const bool ordered = g_set.tol_r != 0;
    const bool trace = g_set.debug != 0;

    if (trace) sweep_trace_block(b, "input");
    for (int j = 0; j < n; j++) {
        double& d = b.at(j, j);
        if (d < 0) d = 0;
        if (d == 0) {
            tol[j] = rel;
        } else {
            tol[j] = rel * d;
            if (tol[j] < floor_tol) tol[j] = floor_tol;
        }
        state[j] = PIV_OPEN;
    }
    int listed = 0;
    if (first_list)
        while (first_list[listed] != -1) listed++;
    const int last_k = last_index >= first ? last_index - first : -1;

    int rc = 0;
    for (int s = 0; s < n; s++) {
        poll_step_inner();
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        int k = -1;
        if (!ordered) {
            k = s;
        } else if (s < listed) {
            k = first_list[s] - first;
        } else if (last_k >= 0 && s == n - 1) {
            k = last_k;
        } else {
            for (int j = 0; j < n; j++) {
                if (state[j] != PIV_OPEN || j == last_k) continue;
                if (k < 0 || b.at(j, j) > b.at(k, k)) k = j;
            }
        }
        if (k < 0 || k >= n) continue;  // nothing left to choose (a repeated index in the list)
        const double d = b.at(k, k);
        const bool drop = tol[k] > d;
        if (trace) out_printf("*%2d %12.5e %12.5e%s\n", k + 1, d, tol[k], drop ? "*" : "");
        if (drop) {
            state[k] = PIV_DROPPED;
            for (int i = 0; i < k; i++) b.at(i, k) = 0;
            for (int j = k; j < n; j++) b.at(k, j) = 0;
        } else {
            sweep_pivot(b, k, col, row, state);
        }
    }
    if (!rc) {
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) b.at(j, i) = b.at(i, j);
        if (trace) sweep_trace_block(b, "output");
    }
    mem_free(work);
    return rc;
}

int mat_invsym(double* a, int first, int last, int last_index)
{
    return mat_invsym_sweep(a, first, last, nullptr, last_index);
}

int mat_invsym_ridged(double* a, int n)
{
    static const char kSaved[] = "matrin3";
    const int ms = g_set.matsize;
    g_linalg.ridge_flag = 0;
    if (!mat_store_symmetric(kSaved, a, 0, n)) return RC_NO_MEMORY;
    matrix_handle saved;
    int rc = 0;
    // The inflation ends at the latest when b overflows (a guard; finite
    // input is swept well before).
    for (double b = 1; std::isfinite(b); b *= 2) {
        if ((rc = mat_invsym_sweep(a, 0, n, nullptr, -1))) break;
        // Success unless a diagonal element became 0 that was not 0 before.
        mat_lookup(kSaved, &saved);
        bool ok = true;
        for (int i = 0; i <= n && ok; i++)
            ok = a[(size_t)i * ms + i] != 0 || mat_get(&saved, i, i) == 0;
        if (ok || g_break.pending) break;
        mat_get_work(kSaved, a);
        for (int i = 0; i <= n; i++) {
            double& d = a[(size_t)i * ms + i];
            d = d + b * std::fabs(d);
        }
        g_linalg.ridge_flag = 1;
    }
    mat_drop_kind(mat_cur_kind, kSaved);
    return rc ? rc : g_break.pending;
}
