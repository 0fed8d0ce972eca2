// Hypothesis SSCP matrices and the eigenvalues of E^-1 H for manova.
#include "stats/anova/mv_sscp.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

// Computes L X L' for r rows of L. X must be symmetric, because the lower triangle alone is
// computed and then mirrored. For L = (1, -1) and X = (2, 1; 1, 3) the inner sums are 1 and -2,
// giving 1 + 2 = 3. The separate strides let compact inputs go into a wider work array. A Break
// leaves out partly filled.
int manova_lxlt(const double* L, int r, int k, int ls, const double* X, int xs, double* out, int os)
{
    for (int i = 0; i < r; i++) {
        if (const int brk = poll_step_inner()) return brk;
        for (int j = 0; j <= i; j++) {
            double s = 0;
            for (int a = 0; a < k; a++) {
                const double la = L[(size_t)i * ls + a];
                // Hypothesis rows often hold zeros, and each one skipped saves a pass over k.
                if (la == 0) continue;
                double t = 0;
                for (int b = 0; b < k; b++) t += X[(size_t)a * xs + b] * L[(size_t)j * ls + b];
                s += la * t;
            }
            out[(size_t)i * os + j] = out[(size_t)j * os + i] = s;
        }
    }
    return g_break.pending;
}

// Computes R' Z R, p x p, under the same symmetry condition on Z. Rows and columns of Z that are
// zero add nothing, so rows dropped by the sweep need no special handling.
int manova_btzb(const double* R, int r, int p, int rs, const double* Z, int zs, double* out, int os)
{
    for (int i = 0; i < p; i++) {
        if (const int brk = poll_step_inner()) return brk;
        for (int j = 0; j <= i; j++) {
            double s = 0;
            for (int a = 0; a < r; a++) {
                double t = 0;
                for (int b = 0; b < r; b++) t += Z[(size_t)a * zs + b] * R[(size_t)b * rs + j];
                s += R[(size_t)a * rs + i] * t;
            }
            out[(size_t)i * os + j] = out[(size_t)j * os + i] = s;
        }
    }
    return g_break.pending;
}

int manova_axat(const double* A, int t, int p, int as, const double* M, int ms, double* out, int os)
{
    // A M A' is L X L' with L = A and X = M.
    return manova_lxlt(A, t, p, as, M, ms, out, os);
}

namespace {

// Compensated running sum: s the sum, e the error carried beside it.
struct mv_csum {
    // Adding 1e16, 1 and -1e16 leaves s at 0, but e has kept the lost 1, so s + e is right. The
    // larger operand has to come first in the correction, which is why the magnitudes are
    // compared.
    double s = 0, e = 0;
    void add(double x)
    {
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x)) e += (s - t) + x;
        else e += (x - t) + s;
        s = t;
    }
};

}  // namespace

// Replaces w by its lower factor C, with w = C C', reading the lower triangle only. (4, 2; 2, 5)
// becomes (2, 0; 1, 2). In each column the diagonal is done first, because the entries below are
// divided by it.
int manova_cholesky(double* w, int d, int stride)
{
    auto at = [&](int i, int j) -> double& { return w[(size_t)i * stride + j]; };
    std::vector<double> diag((size_t)d);
    for (int i = 0; i < d; i++) diag[(size_t)i] = at(i, i);
    for (int i = 0; i < d; i++) {
        // A zero diagonal is passed over here and not refused; manova_trinv is the one that fails
        // on it.
        if (at(i, i) == 0.0) continue;
        for (int j = i; j < d; j++) {
            if (const int brk = poll_step_inner()) return brk;
            if (at(j, j) == 0.0) continue;
            mv_csum c;
            for (int l = 0; l < i; l++) c.add(at(i, l) * at(j, l));
            c.add(-at(j, i));
            const double m = -(c.s + c.e);
            if (j > i) {
                at(j, i) = m / at(i, i);
            } else {
                // The pivot is judged relative to the original diagonal, with an allowance that
                // grows with the row, so what remains after cancellation is not taken for a
                // positive pivot.
                if (m <= (i + 1) * diag[(size_t)i] * 1.176836507e-16) return rc_message(RC_NOT_POSDEF);
                at(i, i) = m < 0 ? MISSING_DOT : std::sqrt(m);
            }
        }
        for (int j = i + 1; j < d; j++) at(i, j) = 0.0;
    }
    return g_break.pending;
}

// Inverts a lower triangular matrix in place, column by column. Going left to right keeps the
// columns still needed in their original form, while the entries above in the same column are
// already inverted. (2, 0; 1, 2) becomes (0.5, 0; -0.25, 0.5).
int manova_trinv(double* w, int d, int stride)
{
    auto at = [&](int i, int j) -> double& { return w[(size_t)i * stride + j]; };
    for (int i = 0; i < d; i++) {
        if (at(i, i) == 0.0) return rc_message(RC_NOT_POSDEF);
        at(i, i) = 1 / at(i, i);
        for (int j = i + 1; j < d; j++) {
            if (const int brk = poll_step_inner()) return brk;
            const double f = -1 / at(j, j);
            double s = at(i, i) * at(j, i);
            for (int k = i + 1; k < j; k++) s += at(k, i) * at(j, k);
            at(j, i) = f * s;
        }
    }
    return g_break.pending;
}

// Expects C^-1 in w and replaces it by C^-1 M C^-T, for symmetric M. With E = C C' this has the
// eigenvalues of E^-1 M but is symmetric, so the symmetric eigenvalue routine can be used.
int manova_whiten(double* w, int d, int stride, const double* M, int ms)
{
    auto at = [&](int i, int j) -> double& { return w[(size_t)i * stride + j]; };
    std::vector<double> T((size_t)d), diag((size_t)d);
    for (int i = 0; i < d; i++) {
        if (const int brk = poll_step_inner()) return brk;
        // Row i of C^-1 M.
        for (int c = 0; c < d; c++) {
            double s = 0;
            for (int k = 0; k <= i; k++) s += at(i, k) * M[(size_t)k * ms + c];
            T[(size_t)c] = s;
        }
        // Row i of (C^-1 M) C^-T up to the diagonal: the lower triangle of
        // C^-1 is still needed, so the values go above the diagonal.
        for (int k = 0; k <= i; k++) {
            double s = 0;
            for (int l = 0; l <= k; l++) s += at(k, l) * T[(size_t)l];
            if (k < i) at(k, i) = s;
            else diag[(size_t)i] = s;
        }
    }
    // The diagonal was held aside because it belongs to C^-1 until the last row is done; now it
    // goes in and the upper triangle is mirrored down.
    for (int i = 0; i < d; i++) {
        at(i, i) = diag[(size_t)i];
        for (int k = 0; k < i; k++) at(i, k) = at(k, i);
    }
    return g_break.pending;
}

// Drops rows that are exactly zero and packs the rest without gaps: three rows with a zero one in
// the middle give two rows of k values and return 2.
int mv_overall_rows(const double* basis, int rows, int k, std::vector<double>* L)
{
    L->clear();
    int kept = 0;
    for (int i = 0; i < rows; i++) {
        const double* r = basis + (size_t)i * k;
        if (std::all_of(r, r + k, [](double x) { return x == 0.0; })) continue;
        L->insert(L->end(), r, r + k);
        kept++;
    }
    return kept;
}

int mv_hypothesis_sscp(const double* L, int r, int k, const double* B, int p, const double* xpxinv,
                       std::vector<double>* H, int* q, std::vector<int>* dropped, double* work)
{
    *q = 0;
    // Zeroed before any return, so a hypothesis of rank 0 leaves a p x p matrix of zeros.
    H->assign((size_t)p * p, 0.0);
    if (dropped) dropped->clear();
    const int ms = g_set.matsize;
    // The work array has rows of matsize, so a larger r would run over them.
    if (r > ms) return rc_message(RC_MATSIZE);
    // Z = L (X'X)^- L', then its generalized inverse by sweeping.
    int rc = manova_lxlt(L, r, k, k, xpxinv, k, work, ms);
    if (rc) return rc;
    if ((rc = mat_invsym(work, 0, r - 1, -1))) return rc;
    // RB = L B.
    std::vector<double> RB((size_t)r * p, 0.0);
    for (int i = 0; i < r; i++) {
        if (const int brk = poll_step_inner()) return brk;
        for (int j = 0; j < p; j++) {
            double s = 0;
            for (int l = 0; l < k; l++) s += B[(size_t)l * p + j] * L[(size_t)i * k + l];
            RB[(size_t)i * p + j] = s;
        }
    }
    // The sweep leaves a zero diagonal for a row that depends on others; the nonzero ones count
    // the rank. Two identical rows give q = 1 and one index, from 0, in dropped.
    for (int i = 0; i < r; i++) {
        if (work[(size_t)i * ms + i] != 0.0) ++*q;
        else if (dropped) dropped->push_back(i);
    }
    if (*q == 0) return g_break.pending;
    return manova_btzb(RB.data(), r, p, p, work, ms, H->data(), p);
}

// First finds the rank of E + H, then the eigenvalues of E^-1 H. *rank is set before the
// factorization can fail, and manova_estimate_tests uses it after such a failure to recognize
// collinear responses.
int mv_sscp_eigen(const double* E, const double* H, int d, int q, double* eig, int* count, int* rank,
                  double* work, int eigen_fail)
{
    *count = *rank = 0;
    const int ms = g_set.matsize;
    if (d > ms) return rc_message(RC_MATSIZE);
    auto load = [&](bool add_h) {
        for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++)
                work[(size_t)i * ms + j] = E[(size_t)i * d + j] + (add_h ? H[(size_t)i * d + j] : 0.0);
    };
    // The rank of E + H says whether the responses are collinear.
    load(true);
    // eig is borrowed for the eigenvalues of the sum and overwritten later. The count that follows
    // stops at the first small value, so it depends on descending order.
    int rc = mat_symeigen(work, d, eig);
    if (rc == 1) return RC_INTERNAL_MV_EIGEN_SUM;
    if (rc) return rc;
    while (*rank < d && eig[*rank] > MV_EIG_TOL) ++*rank;

    // Work now has to hold E alone; the three steps that follow turn it into C, C^-1 and the
    // symmetric matrix, each using what the one before left there.
    load(false);
    if ((rc = manova_cholesky(work, d, ms))) return rc;
    if ((rc = manova_trinv(work, d, ms))) return rc;
    if ((rc = manova_whiten(work, d, ms, H, d))) return rc;
    rc = mat_symeigen(work, d, eig);
    // The caller's own code tells a failure against the residual from one against an error term.
    if (rc == 1) return eigen_fail;
    if (rc) return rc;
    // A huge leading eigenvalue means that E is close to singular beside H, so the test is
    // refused.
    if (d > 0 && eig[0] > MV_EIG_MAX) return rc_message(RC_NOT_POSDEF);
    int n = 0;
    while (n < d && eig[n] > MV_EIG_TOL) n++;
    *count = std::min(n, q);
    poll_step();
    return g_break.pending;
}
