// The tests a manova fit posts: the overall model, then every term of the
// design's chain against the residual or against its error term, each with
// its hypothesis SSCP, the four multivariate statistics, its degrees of
// freedom and the eigenvalues used.
#include "stats/anova/anova.h"
#include "stats/anova/manova.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/est_results.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/mv_sscp.h"
#include "stats/anova/mv_stats.h"

namespace {

void mv_paragraph(const char* text)
{
    out_qmrkf("{err}{p}\n%s\n{p_end}\n", text);
}

// Only prints; the caller chooses the return code.
void mv_term_failure(const std::string& term)
{
    out_qmrkf("{err}{p}\nfailure for model term %s\n{p_end}\n", term.c_str());
}

// Publishes a p x p SSCP in values kind ns with dependent-variable stripes.
int mv_publish(int ns, const manova_design* d, const char* name, const std::vector<double>& M, int dim)
{
    // The kind is restored before the result is looked at, so the failure return leaves the global
    // as it was.
    const int saved = mat_cur_kind;
    mat_cur_kind = ns;
    mat_drop_kind(ns, name);
    const bool ok = mat_store(name, MAT_PACKED, M.data(), dim, 0, 0, dim - 1, dim - 1) != nullptr;
    mat_cur_kind = saved;
    // A pending Break takes precedence over the memory error, since the store may have stopped
    // because of it.
    if (!ok) return g_break.pending ? 1 : RC_NO_MEMORY;
    int rc = manova_depvar_stripe(ns, d, name, MAT_COLS);
    if (!rc) rc = manova_depvar_stripe(ns, d, name, MAT_ROWS);
    return rc;
}

// Stores the c eigenvalues used as a 1 x c matrix with default names.
int mv_store_eigvals(int ns, const char* name, const std::vector<double>& eig, int c)
{
    // Needs c of at least 1: with 0 nothing is stored and the failure branch is taken, which is
    // why the term loop below rejects such a term before it gets here.
    const int saved = mat_cur_kind;
    mat_cur_kind = ns;
    mat_drop_kind(ns, name);
    matrix_handle h;
    const bool ok = c > 0 && mat_store(name, MAT_FULL, eig.data(), c, 0, 0, 0, c - 1) &&
                    mat_lookup(name, &h);
    int rc = 0;
    if (ok) rc = mat_post_default_names(&h, name, MAT_FULL, 1, c);
    mat_cur_kind = saved;
    if (!ok) {
        // A failure while posting to e() clears the estimates, so that a half-posted set of tests
        // does not remain.
        if (ns == NK_E_MATRIX) est_clear_all(0);
        return g_break.pending ? 1 : RC_NO_MEMORY;
    }
    return rc;
}

}  // namespace

// Joins the full names, unlike the abbreviated table labels. Nesting gives "a|b"; everything else
// counts as crossing and gives "a#b" for the current form and "a*b" for the other.
std::string manova_term_text(const manova_design* d, int off)
{
    const design_ref r = design_ref_of(d);
    const bool cur = r.current;
    std::string s;
    const int n = term_nvars(d->chain, off);
    for (int i = 0; i < n; i++) {
        s += manova_varname(term_var(d->chain, off, i));
        if (i + 1 < n) {
            const int op = term_op(d->chain, off, i, cur);
            s += op == TERM_OP_NEST ? "|" : cur ? "#" : "*";
        }
    }
    return s;
}

// Two different q meet here: f.q is the number of columns of L, while *q receives the rank of the
// hypothesis.
int mv_rows_sscp(const mv_fit& f, const std::vector<double>& L, int r, std::vector<double>* H, int* q,
                 std::vector<int>* dropped, double* W)
{
    return mv_hypothesis_sscp(L.data(), r, f.q, f.B.data(), f.p, f.xpxinv.data(), H, q, dropped, W);
}

// Has term_hypothesis build the rows of a term set, then copies them out of the stored hypothesis
// matrix. The copy matters because a test against an error term needs the rows of two terms, and
// both are read from the same matrix name.
int mv_termset_rows(const manova_design* d, const term_set* t, std::vector<double>* L, int* r, double* W)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    std::vector<int> A((size_t)g_set.matsize + 1);
    int nA = 0;
    const design_ref ref = design_ref_of(d);
    int rc = term_hypothesis(ref, t, &nA, A.data(), W);
    *r = 0;
    L->clear();
    matrix_handle h;
    // A matrix that is not there is no error: r stays 0 with a zero code, and callers must test
    // the row count.
    if (!rc && mat_lookup(hypothesis_name(d->form), &h)) {
        *r = h.rows;
        L->assign((size_t)h.rows * h.cols, 0.0);
        mat_to_array(&h, L->data());
    }
    mat_cur_kind = saved;
    return rc;
}

namespace {

// The rows of the term at off (a one-term set).
int mv_term_rows(const manova_design* d, int off, std::vector<double>* L, int* r, double* W)
{
    // The set is a temporary of this call and is freed whether or not the rows could be built.
    const design_ref ref = design_ref_of(d);
    term_set* t = termset_new(ref);
    if (!t) return rc_message(RC_OS_MEMORY);
    int rc = termset_from_term(off, t, ref);
    if (!rc) rc = mv_termset_rows(d, t, L, r, W);
    zmanova_terms_free(t);
    return rc;
}

// Statistics, df and eigenvalues of test # (suffix) into e().
int mv_post_test(const char* suffix, const std::vector<double>& eig, int c, int q, int rank, double ve, int df)
{
    // The suffix is "m" for the overall model or the term number. ve is the error degrees of
    // freedom: N - k for tests against the residual, the rank of the error term otherwise. A
    // negative df posts no df_ scalar; the overall test uses this because df_m is already set.
    char stat[40], aux[40], ev[40], dfn[40];
    std::snprintf(stat, sizeof stat, "stat_%s", suffix);
    std::snprintf(aux, sizeof aux, "aux_%s", suffix);
    std::snprintf(ev, sizeof ev, "eigvals_%s", suffix);
    std::snprintf(dfn, sizeof dfn, "df_%s", suffix);
    int rc = manova_stats(NK_E_MATRIX, stat, aux, eig.data(), c, q, rank, ve);
    if (rc) return rc;
    if (df >= 0) res_set_e_scalar(dfn, df, RES_VISIBLE);
    return mv_store_eigvals(NK_E_MATRIX, ev, eig, c);
}

}  // namespace

// Posts the scalars, then the overall test, then one result set per term, which manova_table reads
// back. W is scratch space shared by all the steps, with rows matsize apart, and it is overwritten
// by each of them; whatever has to survive is copied to H, E2 or eig.
int manova_estimate_tests(const manova_design* d, double* W)
{
    if (d->sstype != 1) return RC_INTERNAL_MV_SSTYPE;
    const int p = d->ndep;
    const int k = d->ncoef;
    const double N = d->nobs;
    res_set_e_scalar("N", N, RES_VISIBLE);
    res_set_e_scalar("k", k, RES_VISIBLE);
    res_set_e_scalar("rank", (double)k * p, RES_VISIBLE);
    res_set_e_scalar("df_m", k - d->constant, RES_VISIBLE);
    res_set_e_scalar("df_r", N - k, RES_VISIBLE);
    res_set_e_scalar("k_eq", p, RES_VISIBLE);
    // E needs more residual degrees of freedom than there are dependent variables. With N = 20 and
    // k = 6 there are 14, so 13 variables pass and 14 are refused.
    if (p >= N - k) {
        rc_message(RC_NOT_POSDEF);
        mv_paragraph("insufficient residual degrees of freedom for this multivariate model");
        return RC_NOT_POSDEF;
    }
    mv_fit f;
    int rc = mv_fit_load(&f, d->form);
    if (rc) return rc;
    std::vector<double> eig((size_t)p + 1, 0.0), H, E2;

    // The overall model: the nonzero rows of the estimable-function basis.
    std::vector<double> L;
    const int r = mv_overall_rows(f.basis.data(), f.q, f.q, &L);
    {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        const char* rows_name = hypothesis_name(d->form);
        // Dropped even when no row is left, so that the hypothesis of an earlier run cannot be
        // taken for this one.
        mat_drop_kind(NK_EST_RESULT, rows_name);
        if (r > 0 && !mat_store(rows_name, MAT_SPARSE, L.data(), f.q, 0, 0, r - 1, f.q - 1)) rc = RC_NO_MEMORY;
        mat_cur_kind = saved;
        if (rc) return rc;
    }
    int q = 0, c = 0, rank = 0;
    // With r = 0 the three steps are skipped, q stays 0 and the overall failure below is reported.
    if (r > 0) rc = mv_rows_sscp(f, L, r, &H, &q, nullptr, W);
    if (!rc && q > 0) rc = mv_publish(NK_E_MATRIX, d, "H_m", H, p);
    if (!rc && q > 0) rc = mv_sscp_eigen(f.E.data(), H.data(), p, q, eig.data(), &c, &rank, W,
                                         RC_INTERNAL_MV_EIGEN);
    // Collinear responses make E singular: the Cholesky factor then fails
    // after the rank of E + H has shown why.
    if (rc == RC_NOT_POSDEF && rank > 0 && rank < p) {
        mv_paragraph("dependent variables are collinear");
        return RC_NOT_POSDEF;
    }
    if (rc == RC_NOT_POSDEF || (!rc && q <= 0)) {
        mv_paragraph("failure for overall model");
        return RC_NOT_POSDEF;
    }
    if (rc) return rc;
    // Here the factorization went through although E + H is short of full rank by the eigenvalue
    // tolerance; the outcome is the same as above.
    if (rank < p) {
        rc_message(RC_NOT_POSDEF);
        mv_paragraph("dependent variables are collinear");
        return RC_NOT_POSDEF;
    }
    // The overall test takes its hypothesis degrees of freedom from the coefficient count less the
    // constant, whereas the term tests use the computed rank q.
    if ((rc = mv_post_test("m", eig, c, k - d->constant, rank, N - k, -1))) return rc;

    // Each term, in chain order.
    const design_ref ref = design_ref_of(d);
    // The count advances for error terms too, although they get no test, so numbers match chain
    // records.
    int num = 0;
    for (int off = term_next(ref, -1); off >= 0; off = term_next(ref, off)) {
        num++;
        if ((rc = poll_step())) return rc;
        const std::string text = manova_term_text(d, off);
        char name[40], suffix[16];
        std::snprintf(suffix, sizeof suffix, "%d", num);
        std::snprintf(name, sizeof name, "term_%d", num);
        if (!text.empty()) res_set_e_macro(name, text.c_str(), RES_VISIBLE);
        const int link = term_link(d->chain, off);
        std::snprintf(name, sizeof name, "H_%d", num);
        int rows = 0;
        // Reset for each term: the steps below are skipped when rows or q is 0, and values left
        // from the previous term would then pass the checks.
        q = c = rank = 0;
        if (link == TERM_LINK_RESIDUAL || link == TERM_LINK_ERROR) {
            rc = mv_term_rows(d, off, &L, &rows, W);
            if (!rc && rows > 0) rc = mv_rows_sscp(f, L, rows, &H, &q, nullptr, W);
            if (!rc && q > 0) rc = mv_publish(NK_E_MATRIX, d, name, H, p);
            // A pure error term gets its SSCP and its df, but no statistics. A rank of 0 is posted
            // as it is; the terms tested against it do the checking.
            if (link == TERM_LINK_ERROR) {
                if (rc) return rc;
                std::snprintf(name, sizeof name, "df_%d", num);
                res_set_e_scalar(name, q, RES_VISIBLE);
                continue;
            }
            if (!rc && q > 0)
                rc = mv_sscp_eigen(f.E.data(), H.data(), p, q, eig.data(), &c, &rank, W, RC_INTERNAL_MV_EIGEN);
            if (rc == RC_NOT_POSDEF || (!rc && (q <= 0 || c <= 0 || rank <= 0))) {
                mv_term_failure(text);
                return RC_NOT_POSDEF;
            }
            if (rc) return rc;
            if ((rc = mv_post_test(suffix, eig, c, q, rank, N - k, q))) return rc;
            continue;
        }
        // Against the error term at chain position link.
        const int eoff = term_at_position(ref, link);
        if (eoff < 0) return RC_INTERNAL_MV_COLS;
        std::snprintf(name, sizeof name, "errorterm_%d", num);
        const std::string etext = manova_term_text(d, eoff);
        if (!etext.empty()) res_set_e_macro(name, etext.c_str(), RES_VISIBLE);
        // Back to the SSCP name, because the buffer was used for the error term's macro.
        std::snprintf(name, sizeof name, "H_%d", num);
        int q2 = 0, rows2 = 0;
        std::vector<double> L2;
        rc = mv_term_rows(d, eoff, &L2, &rows2, W);
        // The rank of E2 cannot exceed its rows, so with fewer than p of them it would be singular
        // and could not be factored.
        if (!rc && rows2 < p) rc = rc_message(RC_NOT_POSDEF);
        if (!rc) rc = mv_rows_sscp(f, L2, rows2, &E2, &q2, nullptr, W);
        if (!rc && q2 == 0) rc = RC_NOT_POSDEF;
        // The error term is finished first: E2 is a vector of its own, so W and the stored
        // hypothesis are free for the tested term.
        if (!rc) rc = mv_term_rows(d, off, &L, &rows, W);
        if (!rc && rows > 0) rc = mv_rows_sscp(f, L, rows, &H, &q, nullptr, W);
        if (!rc && q > 0) rc = mv_publish(NK_E_MATRIX, d, name, H, p);
        if (!rc && q > 0)
            rc = mv_sscp_eigen(E2.data(), H.data(), p, q, eig.data(), &c, &rank, W, RC_INTERNAL_MV_EIGEN_ERRTERM);
        // The error term needs a rank above p: with two dependent variables a rank of 3 passes and
        // 2 is refused. When rc is still 0 at this point, the return below turns it into
        // RC_NOT_POSDEF.
        if (rc || q <= 0 || q2 <= p || c <= 0 || rank <= 0) {
            if (rc == RC_NOT_POSDEF || !rc) mv_term_failure(text);
            if (q2 <= p) mv_paragraph("insufficient denominator degrees of freedom");
            return rc ? rc : RC_NOT_POSDEF;
        }
        // The error degrees of freedom are the rank of the error term here, not N - k.
        if ((rc = mv_post_test(suffix, eig, c, q, rank, q2, q))) return rc;
    }
    poll_step();
    return g_break.pending;
}
