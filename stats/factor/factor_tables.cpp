// The printed results of a factor analysis: the eigenvalue table, the
// loadings tables (also the rotated loadings and the scoring coefficients)
// and the likelihood-ratio tests after maximum likelihood.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

// Prints a factor analysis from two sources: the method and counts in a factor_state, and the
// matrices kept under NK_EST_RESULT. The loadings table cuts its columns into blocks and hands
// each to a block printer, which fetches the kind's matrix by name, so that matrix has to be
// stored first. The row loops poll for Break, and a nonzero code from them stops the callers. The
// state itself is kept between commands as a raw byte copy.
constexpr int kBlockCols = 6;      // loadings columns per block
constexpr int kLambdaResults = 13; // r(lambda1) ... r(lambda13)

// Indexed by st->method, so the order must match the FAC_ method values.
const char* const kTitles[] = {"principal components", "principal component factors", "principal factors",
                               "maximum likelihood factors", "iterated principal factors"};

// The message class is a global that the helpers here switch between prints, so each of them sets
// it anew.
void text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

void qmrk(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(s);
}

void result(const char* fmt, double v)
{
    out_msg_class = OUT_RESULT;
    out_print_text(fmt_format_number(fmt, v));
}

// The kind's matrix: "Ld", "L" (rotated) or "B" (scoring coefficients).
const char* kind_matrix(int kind)
{
    return kind == 1 ? "L" : kind == 2 ? "B" : "Ld";
}

}  // namespace

// "Ev" must be stored with at most p values; an absent or longer one comes back as RC_NO_MEMORY.
int factor_eigen_table(const factor_state* st)
{
    const int d = st->p;
    std::vector<double> ev((size_t)d);
    if (fac_read_matrix("Ev", ev.data(), d, 1, d, nullptr, nullptr)) return RC_NO_MEMORY;
    char buf[160];
    text("\n            (");
    text(kTitles[st->method]);
    text("; ");
    // A citerate of -1 leaves the phrase out, while 0 still prints as "0 iterations".
    if (st->citerate != -1) {
        std::snprintf(buf, sizeof buf, "%d iteration%s; ", st->citerate, st->citerate == 1 ? "" : "s");
        text(buf);
    }
    std::snprintf(buf, sizeof buf, "%d %s%s retained)\n", st->r, st->method == FAC_PC ? "component" : "factor",
                  st->r == 1 ? "" : "s");
    text(buf);
    char head[] = "Component    Eigenvalue     Difference    Proportion    Cumulative";
    // Both patches keep the length, 9 characters over "Component" and 10 over "Eigenvalue" at
    // offset 13, so the headings stay above their columns.
    if (st->method != FAC_PC) std::memcpy(head, "  Factor ", 9);
    if (st->method == FAC_ML) std::memcpy(head + 13, "Variance  ", 10);
    text(head);
    text("\n");
    qmrk("{hline 66}\n");
    // Eigenvalues count up to the first missing one. Their sum is the base of the proportions, and
    // n also limits the rows and the r(lambda) results.
    int n = 0;
    double total = 0;
    while (n < d && !is_missing(ev[(size_t)n])) total += ev[(size_t)n++];
    double cum = 0;
    for (int i = 0; i < n; i++) {
        int rc = poll_step();
        if (rc) return rc;
        // The last row has no successor, so its difference is missing. With 2, 1, 0.6, 0.4 the
        // total is 4: the first row shows 1, 0.5, 0.5 and the second 0.4, 0.25, 0.75.
        const double next = i + 1 < n ? ev[(size_t)i + 1] : MISSING_DOT;
        const double diff = is_missing(next) ? MISSING_DOT : ev[(size_t)i] - next;
        cum += ev[(size_t)i] / total;
        std::snprintf(buf, sizeof buf, "%6d   ", i + 1);
        out_msg_class = OUT_RESULT;
        out_print_text(buf);
        result("%12.5f", ev[(size_t)i]);
        text("    ");
        result("%12.5f", diff);
        text("     ");
        result("%7.4f", ev[(size_t)i] / total);
        text("        ");
        result("%7.4f", cum);
        out_newline();
    }
    for (int i = 0; i < n && i < kLambdaResults; i++) {
        std::snprintf(buf, sizeof buf, "lambda%d", i + 1);
        res_set_r_scalar(ev[(size_t)i], buf, RES_VISIBLE);
    }
    return g_break.pending;
}

// Prints columns first to end - 1. first == end is allowed: the kind's matrix is then not read and
// the uniquenesses stand alone.
int factor_loading_block(const factor_state* st, int kind, int first, int end, int uniq)
{
    const int d = st->p;
    const char* names = (const char*)nobj_find_quiet(FAC_NAMES, NK_EST_RESULT);
    if (!names) return RC_NO_MEMORY;
    const int ms = g_set.matsize;
    std::vector<double> m((size_t)d * ms);
    std::vector<double> psi((size_t)d, MISSING_DOT);
    int rows = 0, cols = 0;
    if (end > first && fac_read_matrix(kind_matrix(kind), m.data(), ms, d, ms, &rows, &cols)) return RC_NO_MEMORY;
    if (uniq && fac_read_matrix("Psi", psi.data(), d, 1, d, nullptr, nullptr)) return RC_NO_MEMORY;
    char buf[128];
    text("\n               ");
    if (st->method == FAC_PC && kind != 2)
        text("Eigenvectors");
    else if (kind == 1)
        text("Rotated Factor Loadings");
    else
        text(kind == 2 ? "Scoring Coefficients" : "Factor Loadings");
    text("\n");
    qmrk("    Variable {c |}");
    for (int c = first; c < end; c++) {
        std::snprintf(buf, sizeof buf, "%s%7d", c == first ? "" : "    ", c + 1);
        text(buf);
    }
    if (uniq) text(end > first ? "   Uniqueness" : " Uniqueness");
    text("\n");
    // A row of n columns takes one blank, 9 characters per column and 2 between neighbours, 11n -
    // 1 in all; three loadings plus the uniqueness give 43.
    std::snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", 11 * (end - first + (uniq ? 1 : 0)) - 1);
    qmrk(buf);
    for (int j = 0; j < d; j++) {
        int rc = poll_step();
        if (rc) return rc;
        std::snprintf(buf, sizeof buf, "%12s ", var_name_abbrev(names + (size_t)j * FAC_NAME_BYTES, 12));
        text(buf);
        qmrk("{c |} ");
        for (int c = first; c < end; c++) {
            if (c > first) text("  ");
            // A column beyond the stored matrix's width prints as missing.
            result("%9.5f", c < cols ? m[(size_t)j * ms + c] : MISSING_DOT);
        }
        if (uniq) {
            if (end > first) text("  ");
            result("%9.5f", psi[(size_t)j]);
        }
        out_newline();
    }
    return g_break.pending;
}

// The width comes from st->r, st->f or st->nscores, so these must be current. Eight factors with
// uniquenesses print as 1-6, then 7-8 with the uniquenesses; six print as a full block and then
// the uniquenesses alone.
int factor_loading_table(const factor_state* st, int kind)
{
    const int cols = kind == 0 ? st->r : kind == 1 ? st->f : st->nscores;
    const int uniq = kind != 2 && st->method != FAC_PC;
    int first = 0;
    int rc = 0;
    while (!rc && first < cols) {
        const int end = first + kBlockCols < cols ? first + kBlockCols : cols;
        // The block that reaches the last column carries the uniquenesses,
        // unless it is full: then they get a block of their own.
        const bool last = end == cols;
        const bool carry = last && uniq && end - first < kBlockCols;
        rc = factor_loading_block(st, kind, first, end, carry);
        if (!rc && last && uniq && !carry) rc = factor_loading_block(st, kind, end, end, 1);
        first = end;
    }
    // Without columns the loop does not run, yet the uniquenesses still need their block.
    if (!rc && cols == 0 && uniq) rc = factor_loading_block(st, kind, 0, 0, 1);
    if (!rc && g_parse_run.by_state != PARSE_BY_NONE) text("\n");
    return rc;
}

int factor_test_line(int k, int df, const char* word, double chi2)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "Test: %2d vs. %-4s factors.  Chi2(%4d) = ", k, word, df);
    text(buf);
    result("%7.2f", chi2);
    text(", Prob > chi2 = ");
    result("%7.4f", mathf_chi2tail(chi2, df));
    return out_newline();
}

// The r() results are set even when quiet; only the printing is skipped. With d = 6 and k = 2 the
// degrees of freedom are 12 and (16 - 2 - 6) / 2 = 4.
int factor_ml_tests(const factor_state* st, double ll, int quiet)
{
    const int d = st->p;
    const int k = st->r;
    const double N = st->N;
    if (!quiet) out_newline();
    const double chi2_0 = 2 * (ll - st->ll_0);
    const int df_0 = d * k;
    res_set_r_scalar(chi2_0, "chi2_0", RES_VISIBLE);
    res_set_r_scalar(df_0, "df_0", RES_VISIBLE);
    if (!quiet) factor_test_line(k, df_0, "no", chi2_0);
    // Bartlett's correction puts N - (2d + 5)/6 - 2k/3 in place of N: for N = 100, d = 6, k = 2
    // that is 95.83.
    const double chi2_1 = 2 * (-(N - (2.0 * d + 5) / 6 - 2.0 * k / 3) * ll / N);
    // (d - k)^2 and d + k are both even or both odd, so the halving is exact.
    const int df_1 = ((d - k) * (d - k) - k - d) / 2;
    res_set_r_scalar(chi2_1, "chi2_1", RES_VISIBLE);
    res_set_r_scalar(df_1, "df_1", RES_VISIBLE);
    if (!quiet) factor_test_line(k, df_1, "more", chi2_1);
    // d = 3 with k = 1 gives df_1 = 0, which brings up the note.
    if (!quiet && (df_1 < 1 || st->boundary)) {
        text("note: Above tests may not apply, see manual.");
        out_newline();
    }
    return g_break.pending;
}

// Earlier records are deleted first, so a later load cannot find an old one. The bytes are copied
// as they are, so factor_state must stay trivially copyable.
int factor_state_save(const factor_state* st)
{
    while (void* old = nobj_find_quiet(FAC_RECORD, NK_EST_RESULT)) nobj_free(old);
    return nobj_create_copy_untagged(FAC_RECORD, NK_EST_RESULT, 0, (int)sizeof *st, st) ? 0 : RC_NO_MEMORY;
}

// On false *st is untouched, so a caller that passed it uninitialised must not read it.
bool factor_state_load(factor_state* st)
{
    void* data = nobj_find_quiet(FAC_RECORD, NK_EST_RESULT);
    if (!data || nobj_head(data)->size < (int32_t)sizeof *st) return false;
    std::memcpy(st, data, sizeof *st);
    return true;
}
