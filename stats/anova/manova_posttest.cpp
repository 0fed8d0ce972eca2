// Tests after manova: a list of model terms (optionally against error
// terms) or a constraint matrix over the design columns, each optionally on
// transformed responses, computed from the fit in e() and shown as a
// one-block MANOVA table with the results left in r().
#include "stats/anova/anova.h"
#include "stats/anova/manova.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/manova_table_rows.h"
#include "stats/anova/mv_sscp.h"
#include "stats/anova/mv_stats.h"

namespace {

const char kFootnote[] = "  e = exact, a = approximate, u = upper bound on F\n";

// A t x t result A M A' of the compact p x p M.
std::vector<double> mvt_transform(const std::vector<double>& A, int t, int p, const std::vector<double>& M)
{
    std::vector<double> out((size_t)t * t);
    manova_axat(A.data(), t, p, p, M.data(), p, out.data(), t);
    return out;
}

// Stores a d x d matrix in r() with response names when d is p.
int mvt_store_r(const manova_design* d, const char* name, const std::vector<double>& M, int dim)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_R_MATRIX;
    // Announces that r() now holds matrices; the kind is switched by hand here, so it has to be
    // restored before the single return.
    r_state_flags |= RES_R_OBJECTS;
    mat_drop_kind(NK_R_MATRIX, name);
    matrix_handle h;
    const bool ok = mat_store(name, MAT_PACKED, M.data(), dim, 0, 0, dim - 1, dim - 1) && mat_lookup(name, &h);
    int rc = ok ? 0 : (g_break.pending ? 1 : RC_NO_MEMORY);
    // Response names fit only a result with one row per response; a transformed 2 x 2 result from
    // 3 responses goes without them.
    if (!rc && dim == d->ndep) {
        rc = manova_depvar_stripe(NK_R_MATRIX, d, name, MAT_COLS);
        if (!rc) rc = manova_depvar_stripe(NK_R_MATRIX, d, name, MAT_ROWS);
    }
    mat_cur_kind = saved;
    return rc;
}

// Stores the first c entries of eig as a 1 x c row; the vector may be longer. A failed store
// empties r() altogether, so that no partial set of test results remains.
int mvt_store_eigvals(const std::vector<double>& eig, int c)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_R_MATRIX;
    mat_drop_kind(NK_R_MATRIX, "eigvals");
    matrix_handle h;
    const bool ok = c > 0 && mat_store("eigvals", MAT_FULL, eig.data(), c, 0, 0, 0, c - 1) &&
                    mat_lookup("eigvals", &h);
    int rc = ok ? mat_post_default_names(&h, "eigvals", MAT_FULL, 1, c) : 0;
    mat_cur_kind = saved;
    if (!ok) {
        res_clear_r();
        return g_break.pending ? 1 : RC_NO_MEMORY;
    }
    return rc;
}

void mvt_post_scalars(int q, int df_r)
{
    res_drop_r_scalar("df");
    res_set_r_scalar(q, "df", RES_VISIBLE);
    res_drop_r_scalar("df_r");
    res_set_r_scalar(df_r, "df_r", RES_VISIBLE);
}

// The optional transformation "ytransform" (t x p) of the internal namespace.
bool mvt_transformation(std::vector<double>* A, int* t)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    // When there is no usable matrix, *t is left alone, so the caller's starting value of p
    // stands.
    const bool have = mat_lookup("ytransform", &h) && h.rows > 0 && h.cols > 0;
    if (have) {
        *t = h.rows;
        A->assign((size_t)h.rows * h.cols, 0.0);
        mat_to_array(&h, A->data());
    }
    mat_cur_kind = saved;
    return have;
}

// Display of a one-block table: the tested block, the error row, rules.
int mvt_display(int width, const char* const tested[MV_LABEL_LINES], int q, const char* const error[MV_LABEL_LINES],
                int df_err)
{
    // The rows are read back from "stat" in r(), so manova_stats must have run first.
    if (const int rc = poll_step()) return rc;
    if (manova_table_header(width)) return 1;
    manova_table_row("stat", NK_R_MATRIX, tested, q, true);
    manova_table_subrule();
    manova_table_row(nullptr, NK_R_MATRIX, error, df_err, false);
    manova_table_bottom(width);
    out_msg_class = OUT_TEXT;
    out_print_qmrk("                         ");
    out_print_qmrk(kFootnote);
    return 0;
}

}  // namespace

// Runs a test of contrast rows L (r x q) against the residual or, with L2,
// against the error rows L2; list_dropped prints the dependent rows of L.
// tested/error label the display (error null: "Residual").
int manovatest_run(const manova_design* d, const std::vector<double>& L, int r, const std::vector<double>* L2,
                   int r2, bool list_dropped, const char* const tested[MV_LABEL_LINES],
                   const char* const error[MV_LABEL_LINES], int width)
{
    // Works in a fixed order: load the fit, build E and H, transform them, take the eigenvalues,
    // store the statistics, display. A failure on the way can leave part of the results in r().
    mv_fit f;
    int rc = mv_fit_load(&f, d->form);
    if (rc) return rc;
    const int p = f.p;
    if (p * f.q > g_set.matsize) return rc_message(RC_MATSIZE);
    std::vector<double> W((size_t)g_set.matsize * g_set.matsize), A;
    int t = p;
    const bool transform = mvt_transformation(&A, &t);
    // The transformation needs one column per response, or its product with the p x p matrices
    // would read past its end.
    if (transform && (int)A.size() != t * p) return RC_INTERNAL_MV_TRANSFORM;
    const int dim = transform ? t : p;
    // Emptied before the first store below, since H, E, the statistics and the eigenvalues are
    // added to r() one after another.
    res_clear_r();
    const int df_res = (int)res_e_scalar_value("df_r");
    std::vector<double> H, E, eig((size_t)dim + 1, 0.0);
    std::vector<int> dropped;
    int q = 0, q2 = 0, c = 0, rank = 0;
    if (L2) {
        // Too few error rows, or none independent: the paragraph below says why.
        if (r2 < dim) rc = rc_message(RC_NOT_POSDEF);
        if (!rc) rc = mv_rows_sscp(f, *L2, r2, &E, &q2, nullptr, W.data());
        if (!rc && q2 == 0) rc = RC_NOT_POSDEF;
    } else {
        E = f.E;
    }
    // Without hypothesis rows q stays 0 and the checks below turn that into an error. With error
    // terms a failure is held back so that the paragraph can still be printed.
    if (!rc && r > 0) rc = mv_rows_sscp(f, L, r, &H, &q, list_dropped ? &dropped : nullptr, W.data());
    if (rc && !L2) return rc;
    for (int i : dropped) {
        out_msg_class = OUT_TEXT;
        out_qmrkf(" Constraint %d dropped\n", i + 1);
    }
    // H and E are carried over together, as A H A' and A E A', because the eigenvalues compare
    // them and both must have size dim.
    if (!rc && q > 0 && transform) {
        H = mvt_transform(A, t, p, H);
        E = mvt_transform(A, t, p, E);
    }
    if (!rc && q > 0) rc = mvt_store_r(d, "H", H, dim);
    if (!rc && q > 0)
        rc = mv_sscp_eigen(E.data(), H.data(), dim, q, eig.data(), &c, &rank, W.data(),
                           L2 ? RC_INTERNAL_MV_EIGEN_ERRTERM : RC_INTERNAL_MV_EIGEN);
    if (L2) {
        // The error degrees of freedom must exceed the number of responses tested: with dim = 3,
        // q2 = 3 is refused and q2 = 4 goes on. A code already in rc is returned without a second
        // message.
        if (rc || q < 1 || q2 <= dim || c < 1 || rank < 1) {
            if (q2 <= dim) out_qmrkf("{err}{p}\ninsufficient denominator degrees of freedom\n{p_end}\n");
            return rc ? rc : rc_message(RC_NOT_POSDEF);
        }
    } else {
        if (rc) return rc;
        // With list_dropped the code is returned without a message.
        if (q <= 0 || c <= 0 || rank <= 0) return list_dropped ? RC_NOT_POSDEF : rc_message(RC_NOT_POSDEF);
    }
    const int ve = L2 ? q2 : df_res;
    if ((rc = mvt_store_r(d, "E", E, dim))) return rc;
    // Leaves "stat" in r(), which the display below reads.
    if ((rc = manova_stats(NK_R_MATRIX, "stat", "aux", eig.data(), c, q, rank, ve))) return rc;
    const char* resid[MV_LABEL_LINES] = {"Residual", "", "", ""};
    if ((rc = mvt_display(width, tested, q, error ? error : resid, ve))) return rc;
    if ((rc = mvt_store_eigvals(eig, c))) return rc;
    mvt_post_scalars(q, ve);
    poll_step();
    return g_break.pending;
}

int manovatest_terms(const manova_design* d, const term_set* test, const term_set* error)
{
    // An empty list of terms counts as success and shows nothing.
    if (test->nterms == 0) return 0;
    std::vector<double> W((size_t)g_set.matsize * g_set.matsize), L, L2;
    int r = 0, r2 = 0, rc = 0;
    const bool has_error = error->nterms > 0;
    if (has_error && (rc = mv_termset_rows(d, error, &L2, &r2, W.data()))) return rc;
    if ((rc = mv_termset_rows(d, test, &L, &r, W.data()))) return rc;
    char tl[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES], el[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    auto name = [](int pos) { return std::string(manova_varname(pos)); };
    int width = termset_label(name, test, tl);
    if (has_error) width = std::max(width, termset_label(name, error, el));
    // The label column is at least 11 wide: a longest label of 14 gives 15, one of 6 gives 11.
    width = std::max(width, 10) + 1;
    const char* tp[MV_LABEL_LINES] = {tl[0], tl[1], tl[2], tl[3]};
    // Without error terms el is never filled; the pointers are harmless because ep is then not
    // passed on.
    const char* ep[MV_LABEL_LINES] = {el[0], el[1], el[2], el[3]};
    return manovatest_run(d, L, r, has_error ? &L2 : nullptr, r2, false, tp, has_error ? ep : nullptr, width);
}

int manovatest_matrix(const manova_design* d)
{
    std::vector<double> L;
    int r = 0;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    // If the constraint matrix is absent r stays 0, and manovatest_run ends with RC_NOT_POSDEF.
    if (mat_lookup(hypothesis_name(d->form), &h)) {
        r = h.rows;
        L.assign((size_t)h.rows * h.cols, 0.0);
        mat_to_array(&h, L.data());
    }
    mat_cur_kind = saved;
    const char* tested[MV_LABEL_LINES] = {"manovatest", "", "", ""};
    return manovatest_run(d, L, r, nullptr, 0, true, tested, nullptr, 11);
}

// Writes each row as a sum over its nonzero columns: 1, -1, 0, 2 over a, b, c, d reads a - b +
// 2*d, followed by = 0 for a constraint. A row of zeros shows just its number and that ending.
void manovatest_row_paragraphs(const std::vector<double>& M, int rows, int cols,
                               const std::function<std::string(int)>& col_name, bool constraint)
{
    char buf[64], num[FMT_RESULT_BYTES];
    for (int i = 0; i < rows; i++) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{p 1 8}\n");
        // Pads after the number so that the rows line up: (5) gets 3 spaces, (12) gets 2 and (100)
        // gets 1.
        std::snprintf(buf, sizeof buf, "(%d){space %d}", i + 1, i + 1 < 10 ? 3 : i + 1 < 100 ? 2 : 1);
        out_print_qmrk(buf);
        bool first = true;
        out_msg_class = OUT_RESULT;
        for (int j = 0; j < cols; j++) {
            const double c = M[(size_t)i * cols + j];
            if (c == 0) continue;
            std::string s;
            // The first term shows its sign through the number itself, so -0.5 needs no separate
            // minus. Later terms print the sign as an operator and then the absolute value, which
            // avoids a double minus. A coefficient of 1 or -1 is left out.
            if (first) {
                if (c == -1) s = " - ";
                else if (c == 1) s = " ";
                else s = std::string(fmt_number_to_buffer("%9.0g", c, num)) + "*";
            } else if (c > 0) {
                s = " + ";
                if (c != 1) s += std::string(fmt_number_to_buffer("%9.0g", c, num)) + "*";
            } else {
                s = " - ";
                if (c != -1) s += std::string(fmt_number_to_buffer("%9.0g", -c, num)) + "*";
            }
            first = false;
            out_print_qmrk((s + col_name(j)).c_str());
        }
        out_print_qmrk(constraint ? " = 0{p_end}\n" : "{p_end}\n");
    }
    // Leaves the global message class at text rather than at the caller's former value.
    out_msg_class = OUT_TEXT;
}
