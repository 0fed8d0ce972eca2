// Wilks, Pillai, Lawley-Hotelling and Roy from the eigenvalues of E^-1 H.
#include "stats/anova/mv_stats.h"

#include <cmath>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"

namespace {

const char* const kStatRows[MV_STAT_ROWS] = {"Wilks", "Pillai", "Lawley", "Roy"};
const char* const kStatCols[MV_STAT_COLS] = {"statistic", "F", "df1", "df2", "pvalue", "exact"};
const char* const kAuxRows[3] = {"s", "m", "n"};
const char* const kAuxCols[1] = {"value"};

// The system has no infinities: a division by zero or 0/0 is a missing F.
double mv_finite_or_missing(double x) { return std::isfinite(x) ? x : MISSING_DOT; }

// Drops any matrix of that name in kind ns and stores rows x cols values
// with the given row and column names. 0 or 950.
int mv_store_named(int ns, const char* name, const double* a, int rows, int cols,
                   const char* const* row_names, const char* const* col_names)
{
    mat_drop_kind(ns, name);
    mat_cur_kind = ns;
    if (!mat_store(name, MAT_FULL, a, cols, 0, 0, rows - 1, cols - 1)) return RC_NO_MEMORY;
    mat_names_drop(name, ns, MAT_ROWS);
    mat_names_drop(name, ns, MAT_COLS);
    if (mat_names_set(name, ns, MAT_ROWS, rows, nullptr, row_names)) return RC_NO_MEMORY;
    if (mat_names_set(name, ns, MAT_COLS, cols, nullptr, col_names)) return RC_NO_MEMORY;
    return 0;
}

}  // namespace

int mv_stats_compute(const double* eig, int count, double q, double p, double ve, mv_result* out)
{
    if (!(eig[0] > 0)) return RC_INTERNAL_MV_NO_ROOT;
    for (auto& row : out->stat) {
        row[MV_STATISTIC] = MISSING_DOT;
        row[MV_F] = MISSING_DOT;
        row[MV_DF1] = 0;
        row[MV_DF2] = 0;
        row[MV_PVALUE] = MISSING_DOT;
        row[MV_EXACT] = MISSING_DOT;
    }
    out->s = out->m = out->n = MISSING_DOT;
    double W = 1, V = 0, U = 0;
    const double root = eig[0];
    auto put_sums = [&] {
        out->stat[MV_WILKS][MV_STATISTIC] = W;
        out->stat[MV_PILLAI][MV_STATISTIC] = V;
        out->stat[MV_LAWLEY][MV_STATISTIC] = U;
        out->stat[MV_ROY][MV_STATISTIC] = root;
    };
    for (int i = 0; i < count; i++) {
        if (const int brk = poll_step()) {
            put_sums();
            return brk;
        }
        const double l = eig[i];
        W *= 1 / (1 + l);
        V += l / (1 + l);
        U += l;
    }
    put_sums();

    const double s = q == p ? q : (q < p ? q : p);
    const double m = (std::fabs(p - q) - 1) * 0.5;
    const double n = (ve - p - 1) * 0.5;
    out->s = s;
    out->m = m;
    out->n = n;

    // Wilks' lambda through Rao's F.
    const double r = ve - (p - q + 1) * 0.5;
    const double u = (p * q - 2) * 0.25;
    const double num = p * p * q * q - 4, den = p * p + q * q - 5;
    const double t = (den > 0 && num != 0) ? std::sqrt(num / den) : 1;
    double* w = out->stat[MV_WILKS];
    w[MV_DF1] = p * q;
    w[MV_DF2] = r * t - 2 * u;
    double* pi = out->stat[MV_PILLAI];
    pi[MV_DF1] = s * (2 * m + s + 1);
    pi[MV_DF2] = s * (2 * n + s + 1);
    double* la = out->stat[MV_LAWLEY];
    la[MV_DF1] = pi[MV_DF1];
    la[MV_DF2] = 2 * (s * n + 1);
    double* ro = out->stat[MV_ROY];
    if (q == 1) {
        ro[MV_DF1] = p;
        ro[MV_DF2] = ve - p + 1;
    } else {
        const double rr = q > p ? q : p;
        ro[MV_DF1] = rr;
        ro[MV_DF2] = ve - rr + q;
    }

    // Exactness: Wilks by its dimensions; Pillai and Lawley when Wilks is
    // exact and their degrees of freedom are Wilks' own; Roy only for one
    // hypothesis or one response dimension (otherwise its F is an upper bound).
    w[MV_EXACT] = (p <= 2 || q <= 2) ? 1 : 0;
    for (double* row : {pi, la})
        row[MV_EXACT] = (w[MV_EXACT] != 0 && row[MV_DF1] == w[MV_DF1] && row[MV_DF2] == w[MV_DF2]) ? 1 : 0;
    ro[MV_EXACT] = (q == 1 || p == 1) ? 1 : 0;

    const double y = std::pow(W, 1 / t);
    w[MV_F] = mv_finite_or_missing(w[MV_DF2] * (1 - y) / (w[MV_DF1] * y));
    pi[MV_F] = mv_finite_or_missing(V * (2 * n + s + 1) / ((2 * m + s + 1) * (s - V)));
    la[MV_F] = mv_finite_or_missing(U * la[MV_DF2] / (la[MV_DF1] * s));
    ro[MV_F] = mv_finite_or_missing(root * ro[MV_DF2] / ro[MV_DF1]);
    for (auto& row : out->stat) row[MV_PVALUE] = mathf_ftail(row[MV_F], row[MV_DF1], row[MV_DF2]);
    return 0;
}

int manova_stats(int ns, const char* stat_name, const char* aux_name, const double* eig,
                 int count, double q, double p, double ve)
{
    mv_result res;
    const int crc = mv_stats_compute(eig, count, q, p, ve, &res);
    if (crc == RC_INTERNAL_MV_NO_ROOT) return crc;
    if (ns == NK_R_MATRIX) r_state_flags |= RES_R_OBJECTS;  // the next clearing of r() drops them
    int rc = mv_store_named(ns, stat_name, &res.stat[0][0], MV_STAT_ROWS, MV_STAT_COLS, kStatRows,
                            kStatCols);
    const double aux[3] = {res.s, res.m, res.n};
    if (!rc) rc = mv_store_named(ns, aux_name, aux, 3, 1, kAuxRows, kAuxCols);
    mat_cur_kind = NK_EST_RESULT;
    if (rc) return rc;
    if (crc) return crc;
    gui_poll_if_input();
    return g_break.pending;
}
