// Tests and measures of association of a two-way table of counts: Pearson's
// and the likelihood-ratio chi2, Cramer's V, gamma, Kendall's tau-b and
// Fisher's exact test. Counts and the concordance sums are kept in 64 bits
// and doubles, so large frequency weights cannot wrap.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "stats/exact/fisher.h"
#include "stats/tabulate/tabulate.h"

namespace {

// Positions in res_legacy, used alongside the r() names. Readers find a result by its number, so
// these values cannot be reordered freely.
enum {
    SLOT_CHI2 = 4, SLOT_P = 5, SLOT_CHI2_LR = 6, SLOT_P_LR = 7, SLOT_P_EXACT = 8, SLOT_V = 9,
    SLOT_GAMMA = 10, SLOT_ASE_GAM = 11, SLOT_TAUB = 12, SLOT_ASE_TAUB = 13, SLOT_P1_EXACT = 14
};

// A view of the table that owns nothing. Row r and column c hold the margins and their corner the
// grand total, so the caller must have filled them in. Rows are TAB_STRIDE apart, whatever c is.
struct counts {
    const int64_t* t;
    int r, c;
    double n(int i, int j) const { return (double)t[(size_t)i * TAB_STRIDE + j]; }
    double R(int i) const { return n(i, c); }
    double C(int j) const { return n(r, j); }
    double N() const { return n(r, c); }
};

// Concordant and discordant weights of every cell, by prefix sums.
struct concordance {
    std::vector<double> A, D;
    double P = 0, Q = 0;
};

// For each cell, A sums the counts up-left and down-right of it and D those up-right and
// down-left. P and Q weight them by the cell itself, so every pair is counted from both ends. The
// table 1 2 / 3 4 gives P = 1*4 + 4*1 = 8 and Q = 2*3 + 3*2 = 12.
concordance concord(const counts& k)
{
    const int r = k.r, c = k.c;
    // S(i, j): sum of n over rows < i and columns < j, (r + 1) x (c + 1).
    std::vector<double> S((size_t)(r + 1) * (c + 1), 0.0);
    // Row 0 and column 0 stay zero, which lets the recurrence and the boxes at the edges work
    // without special cases.
    auto s = [&](int i, int j) -> double& { return S[(size_t)i * (c + 1) + j]; };
    for (int i = 1; i <= r; i++)
        for (int j = 1; j <= c; j++) s(i, j) = k.n(i - 1, j - 1) + s(i - 1, j) + s(i, j - 1) - s(i - 1, j - 1);
    // Sum over rows in [i0, i1) and columns in [j0, j1).
    auto box = [&](int i0, int i1, int j0, int j1) { return s(i1, j1) - s(i0, j1) - s(i1, j0) + s(i0, j0); };
    concordance out;
    out.A.resize((size_t)r * c);
    out.D.resize((size_t)r * c);
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) {
            // At a border one of the boxes has equal limits and sums to 0. Each box costs four
            // lookups, so the work grows with the number of cells and not with its square.
            const double a = box(0, i, 0, j) + box(i + 1, r, j + 1, c);
            const double d = box(0, i, j + 1, c) + box(i + 1, r, 0, j);
            out.A[(size_t)i * c + j] = a;
            out.D[(size_t)i * c + j] = d;
            out.P += k.n(i, j) * a;
            out.Q += k.n(i, j) * d;
        }
    return out;
}

int ase_part(double ase)
{
    int rc = 0;
    // A missing error is left out altogether, but the line is still ended.
    if (!is_missing(ase)) {
        rc = tab_text("  ASE = ");
        if (!rc) rc = tab_number(ase, "%5.3f");
    }
    return rc ? rc : tab_text("\n");
}

int chi2_test(int lr, const int64_t* t, int r, int c)
{
    const double x = tab_chi2_stat(lr, t, r, c);
    const int df = (r - 1) * (c - 1);
    double p = MISSING_DOT;
    if (!is_missing(x)) {
        p = mathf_chi2tail(x, df);
        // Reached only with a valid statistic, so a missing tail is reported as 0, while a missing
        // statistic keeps p missing.
        if (is_missing(p)) p = 0;
    }
    if (lr) {
        tab_store_result(x, "chi2_lr", SLOT_CHI2_LR);
        tab_store_result(p, "p_lr", SLOT_P_LR);
    } else {
        tab_store_result(x, "chi2", SLOT_CHI2);
        tab_store_result(p, "p", SLOT_P);
    }
    return tab_stat_line(df, lr ? "likelihood-ratio chi2" : "Pearson chi2", x, p);
}

int cramers_v(const int64_t* t, int r, int c)
{
    const counts k = {t, r, c};
    double V;
    // A 2 x 2 table gets a signed V, which the square root of chi2 cannot give. For 1 2 / 3 4 it
    // is (4 - 6) / sqrt(3 * 7 * 4 * 6) = -0.0891. An empty margin makes the product 0 and V
    // missing.
    if (r == 2 && c == 2) {
        const double prod = k.R(0) * k.R(1) * k.C(0) * k.C(1);
        V = prod > 0 ? (k.n(0, 0) * k.n(1, 1) - k.n(0, 1) * k.n(1, 0)) / std::sqrt(prod) : MISSING_DOT;
    } else {
        const double x = tab_chi2_stat(0, t, r, c);
        const double m = (r < c ? r : c) - 1;
        // A missing chi2 is turned into -1, and NaN fails the comparison below, so both end as a
        // missing V.
        const double rad = is_missing(x) ? -1 : (x / k.N()) / m;
        V = rad >= 0 ? std::sqrt(rad) : MISSING_DOT;
    }
    tab_store_result(V, "CramersV", SLOT_V);
    int rc = tab_text("               ");
    if (!rc) {
        out_msg_class = OUT_TEXT;
        rc = out_print_qmrk("Cram{c e'}r's V");
    }
    if (!rc) rc = tab_text(" = ");
    if (!rc) rc = tab_number(V, "%8.4f");
    return rc ? rc : tab_text("\n");
}

int gamma_line(const counts& k, const concordance& cd)
{
    // This may be 0 / 0, but gam takes it only when the sum is positive. For P = 8 and Q = 12 it
    // is -0.2.
    const double g = (cd.P - cd.Q) / (cd.P + cd.Q);
    double U = 0;
    for (int i = 0; i < k.r; i++)
        for (int j = 0; j < k.c; j++) {
            const double e = cd.Q * cd.A[(size_t)i * k.c + j] - cd.P * cd.D[(size_t)i * k.c + j];
            U += k.n(i, j) * e * e;
        }
    const double sum = cd.P + cd.Q;
    const double gam = sum > 0 ? g : MISSING_DOT;
    // For 1 2 / 3 4 the weighted squares add up to 4800, so the error is 4 * sqrt(4800) / 400 =
    // 0.693.
    const double ase = U < 0 || !(sum > 0) ? MISSING_DOT : 4 * std::sqrt(U) / (sum * sum);
    res_legacy[SLOT_GAMMA] = gam;
    res_legacy[SLOT_ASE_GAM] = ase;
    res_set_r_scalar(gam, "gamma", RES_VISIBLE);
    res_set_r_scalar(ase, "ase_gam", RES_VISIBLE);
    int rc = tab_text("                    gamma = ");
    if (!rc) rc = tab_number(gam, "%8.4f");
    return rc ? rc : ase_part(ase);
}

int taub_line(const counts& k, const concordance& cd)
{
    const double N = k.N();
    double sr = 0, sc = 0;
    for (int i = 0; i < k.r; i++) sr += k.R(i) * k.R(i);
    for (int j = 0; j < k.c; j++) sc += k.C(j) * k.C(j);
    // Squared total less the squared margins, which takes out the pairs tied on rows or on
    // columns. For 1 2 / 3 4 these are 100 - 58 = 42 and 100 - 52 = 48, and tau is -4 / sqrt(2016)
    // = -0.0891.
    const double wr = N * N - sr, wc = N * N - sc;
    const double w = wr * wc < 0 ? MISSING_DOT : std::sqrt(wr * wc);
    // w is 0 when all observations lie in one row or one column; tau is then undefined.
    const double tau = is_missing(w) || w == 0 ? MISSING_DOT : (cd.P - cd.Q) / w;
    double ase = MISSING_DOT;
    if (!is_missing(tau)) {
        double s = 0;
        for (int i = 0; i < k.r; i++)
            for (int j = 0; j < k.c; j++) {
                const double v = k.R(i) * wc + k.C(j) * wr;
                const double d = cd.A[(size_t)i * k.c + j] - cd.D[(size_t)i * k.c + j];
                const double e = 2 * w * d + tau * v;
                s += k.n(i, j) * e * e;
            }
        const double rad = s - N * N * N * tau * tau * (wr + wc) * (wr + wc);
        // Rounding can push a difference that should be 0 just below it. The error then stays
        // missing and no root of a negative number is taken.
        if (rad >= 0) ase = std::sqrt(rad) / (wr * wc);
    }
    tab_store_result(tau, "taub", SLOT_TAUB);
    tab_store_result(ase, "ase_taub", SLOT_ASE_TAUB);
    int rc = tab_text("          Kendall's tau-b = ");
    if (!rc) rc = tab_number(tau, "%8.4f");
    return rc ? rc : ase_part(ase);
}

}  // namespace

// Returns Pearson's chi2 for lr 0 and the likelihood-ratio chi2 otherwise, from a table with its
// margins filled in. For 1 2 / 3 4 the expected counts are 1.2, 1.8, 2.8 and 4.2, and Pearson's
// value is 0.0794.
double tab_chi2_stat(int lr, const int64_t* t, int r, int c)
{
    const counts k = {t, r, c};
    const double N = k.N();
    double x = 0;
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) {
            const double E = k.R(i) * k.C(j) / N;
            const double O = k.n(i, j);
            if (!lr) {
                x += (O - E) * (O - E) / E;
            } else if (O > 0) {
                const double q = O / E;
                if (!(q > 0)) return MISSING_DOT;
                const double l = std::log(q);
                if (!(l < MISSING_DOT)) return MISSING_DOT;
                x += O * l;
            }
        }
    if (lr) x *= 2;
    // An empty row or column makes an expected count 0 and Pearson's sum NaN, which is returned as
    // missing.
    return std::isfinite(x) ? x : MISSING_DOT;
}

int tab_stat_line(int df, const char* name, double stat, double p)
{
    char buf[120];
    int rc;
    if (df >= 0) {
        char d[16];
        std::snprintf(d, sizeof d, "%d", df);
        // Name, parentheses and df fill 25 columns, so the equal signs line up: "Pearson chi2"
        // with df 4 gets 10 blanks. A negative df means a statistic without degrees of freedom,
        // padded to the same 25.
        std::snprintf(buf, sizeof buf, "%*s%s(", 23 - (int)strlen(d) - (int)strlen(name), "", name);
        rc = tab_text(buf);
        if (!rc) {
            out_msg_class = OUT_RESULT;
            rc = out_print_text(d);
        }
        if (!rc) rc = tab_text(")");
    } else {
        std::snprintf(buf, sizeof buf, "%*s%s", 25 - (int)strlen(name), "", name);
        rc = tab_text(buf);
    }
    if (!rc) rc = tab_text(" = ");
    if (!rc) rc = tab_number(stat, "%8.4f");
    // A missing probability is left out, and the line ends after the statistic.
    if (!rc && !is_missing(p)) {
        rc = tab_text("   Pr = ");
        if (!rc) rc = tab_number(p, "%5.3f");
    }
    return rc ? rc : tab_text("\n");
}

// Prints and stores the requested statistics in a fixed order and stops at the first error.
// p_exact and exact_rc come from an exact test the caller has already run, and they are used only
// for tables larger than 2 x 2.
int tab_twoway_stats(const tab_twoway_opts* o, const int64_t* t, int r, int c, double p_exact, int exact_rc)
{
    int rc = 0;
    if (o->chi2 && (rc = chi2_test(0, t, r, c))) return rc;
    if (o->lrchi2 && (rc = chi2_test(1, t, r, c))) return rc;
    if (o->V && (rc = cramers_v(t, r, c))) return rc;
    if (o->gamma || o->taub) {
        const counts k = {t, r, c};
        // The concordance sums are computed once and shared by gamma and tau-b.
        const concordance cd = concord(k);
        if (o->gamma && (rc = gamma_line(k, cd))) return rc;
        if (o->taub && (rc = taub_line(k, cd))) return rc;
    }
    if (o->exact) {
        if (r == 2 && c == 2) {
            // This is the grand total. No cell can exceed it, so one test covers all four
            // conversions to int below.
            if (t[(size_t)2 * TAB_STRIDE + 2] > INT32_MAX) return RC_OVERFLOW;
            int small[3 * FISHER_STRIDE] = {};
            for (int i = 0; i < 2; i++)
                for (int j = 0; j < 2; j++) small[i * FISHER_STRIDE + j] = (int)t[(size_t)i * TAB_STRIDE + j];
            fisher_result res;
            if ((rc = fisher_exact(small, 2, 2, &res))) return rc;
            res_legacy[SLOT_P_EXACT] = res.p_exact;
            res_legacy[SLOT_P1_EXACT] = res.p1_exact;
        } else {
            // A failure of the exact test is reported only here, after the other statistics have
            // been printed and stored.
            if (exact_rc) return exact_rc;
            tab_store_result(p_exact, "p_exact", SLOT_P_EXACT);
            rc = tab_text("           Fisher's exact =                 ");
            if (!rc) rc = tab_number(p_exact, "%5.3f");
            if (!rc) rc = tab_text("\n");
            if (rc) return rc;
        }
    }
    // Hands a pending break to the caller as the return code; it is 0 when there is none.
    return g_break.pending;
}
