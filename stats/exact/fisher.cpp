// Fisher's exact test by complete enumeration: every table with the observed
// row and column totals is visited once; its probability under independence
// is exp(W - W0), W its log weight and W0 that of the margins.
#include "stats/exact/fisher.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

namespace {

const double TIE_TOLERANCE = 7.105427357601002e-15;  // 2^-47: tables as probable as the observed one

double lnfact(int k)
{
    return mathf_lngamma(k + 1.0);
}

// The enumeration: cells are filled column by column, the last row and the
// last column following from the margins.
struct enumerator {
    int r, c;
    std::vector<int> tab;       // the current table in the shared layout
    std::vector<int> rowleft;   // row totals not yet used
    double W0, T;               // log weight of the margins, threshold
    int obs11;                  // observed n_11 (2 x 2)
    double sum = 0, lower = 0, upper = 0;
    int rc = 0;

    void visit()
    {
        const double W = fisher_table_logweight(tab.data(), r, c);
        if (W > T) return;
        const double p = mathf_exp(W - W0);
        sum += p;
        if (r == 2 && c == 2) {
            if (tab[0] <= obs11) lower += p;
            if (tab[0] >= obs11) upper += p;
        }
    }
    // Fills column j from row i on with colleft still to place in it.
    void fill(int j, int i, int colleft)
    {
        if (rc) return;
        if ((rc = poll_step())) return;
        if (j == c - 1) {
            // The last column takes what is left of every row.
            for (int q = 0; q < r; q++) tab[(size_t)q * FISHER_STRIDE + j] = rowleft[(size_t)q];
            visit();
            return;
        }
        if (i == r - 1) {
            if (colleft > rowleft[(size_t)i]) return;
            tab[(size_t)i * FISHER_STRIDE + j] = colleft;
            rowleft[(size_t)i] -= colleft;
            fill(j + 1, 0, tab[(size_t)r * FISHER_STRIDE + j + 1]);
            rowleft[(size_t)i] += colleft;
            return;
        }
        // What the rows below can still take bounds this cell from below.
        int below = 0;
        for (int q = i + 1; q < r; q++) below += rowleft[(size_t)q];
        const int lo = colleft - below > 0 ? colleft - below : 0;
        const int hi = colleft < rowleft[(size_t)i] ? colleft : rowleft[(size_t)i];
        for (int v = lo; v <= hi && !rc; v++) {
            tab[(size_t)i * FISHER_STRIDE + j] = v;
            rowleft[(size_t)i] -= v;
            fill(j, i + 1, colleft - v);
            rowleft[(size_t)i] += v;
        }
    }
};

void text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

void line(const char* label, double p)
{
    char buf[40];
    out_msg_class = OUT_TEXT;
    out_print_qmrk(label);
    text(" = ");
    text("                ");
    std::snprintf(buf, sizeof buf, "%5.3f", p);
    out_msg_class = OUT_RESULT;
    out_print_text(buf);
    text("\n");
}

}  // namespace

double fisher_table_logweight(const int* table, int r, int c)
{
    double W = 0;
    for (int j = 0; j < c; j++) {
        double t = lnfact(table[(size_t)r * FISHER_STRIDE + j]);
        for (int i = 0; i < r; i++) t -= lnfact(table[(size_t)i * FISHER_STRIDE + j]);
        W += t < 0 ? 0 : t;
    }
    return W;
}

int fisher_check_size(int r, int c)
{
    if (r <= FISHER_MAX_DIM && c <= FISHER_MAX_DIM) return 0;
    char msg[100];
    std::snprintf(msg, sizeof msg, "\nexceeded the maximum dimension, %d, for Fisher's exact test\n", FISHER_MAX_DIM);
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    return RC_TOO_MANY_CATEGORIES;
}

long fisher_margins(int* table, int r, int c)
{
    long N = 0;
    for (int i = 0; i < r; i++) {
        int s = 0;
        for (int j = 0; j < c; j++) s += table[(size_t)i * FISHER_STRIDE + j];
        table[(size_t)i * FISHER_STRIDE + c] = s;
        N += s;
    }
    for (int j = 0; j < c; j++) {
        int s = 0;
        for (int i = 0; i < r; i++) s += table[(size_t)i * FISHER_STRIDE + j];
        table[(size_t)r * FISHER_STRIDE + j] = s;
    }
    table[(size_t)r * FISHER_STRIDE + c] = (int)N;
    return N;
}

int fisher_exact(int* table, int r, int c, fisher_result* out)
{
    if (int rc = fisher_check_size(r, c)) return rc;
    const int N = (int)fisher_margins(table, r, c);
    enumerator en;
    en.r = r;
    en.c = c;
    en.tab.assign((size_t)(r + 1) * FISHER_STRIDE, 0);
    for (int j = 0; j < c; j++) en.tab[(size_t)r * FISHER_STRIDE + j] = table[(size_t)r * FISHER_STRIDE + j];
    en.rowleft.resize((size_t)r);
    en.W0 = lnfact(N);
    for (int i = 0; i < r; i++) {
        en.rowleft[(size_t)i] = table[(size_t)i * FISHER_STRIDE + c];
        en.W0 -= lnfact(en.rowleft[(size_t)i]);
    }
    en.T = fisher_table_logweight(table, r, c) * (1 + TIE_TOLERANCE);
    en.obs11 = table[0];
    en.fill(0, 0, table[(size_t)r * FISHER_STRIDE]);
    if (en.rc) return en.rc;
    en.sum = fisher_clamp_p(en.sum);
    en.lower = fisher_clamp_p(en.lower);
    en.upper = fisher_clamp_p(en.upper);
    out->p_exact = en.sum;
    out->p1_exact = MISSING_DOT;
    line("           Fisher's exact", en.sum);
    res_set_r_scalar(en.sum, "p_exact", RES_VISIBLE);
    if (r == 2 && c == 2) {
        const double E = (double)table[(size_t)2 * FISHER_STRIDE] * table[2] / N;
        const int n11 = table[0];
        out->p1_exact = n11 < E ? en.lower : n11 > E ? en.upper : (en.lower < en.upper ? en.lower : en.upper);
        line("   1-sided Fisher's exact", out->p1_exact);
        res_set_r_scalar(out->p1_exact, "p1_exact", RES_VISIBLE);
    }
    return g_break.pending;
}
