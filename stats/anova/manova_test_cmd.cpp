// _manovatest and _manovatest10: tests after current and version-10 manova
// results. Forms:
//   _manovatest termlist [/ termlist] [, ytransform(matname)]
//   _manovatest, test(matname) [ytransform(matname)]
//   _manovatest, showorder
// The version-10 command reads terms crossed with "*" and the version-10
// design's names ("manova", basis "mL", constraint "mH", names "mvn").
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"
#include "stats/anova/manova.h"

namespace {

// Room for 32 characters and the terminator.
enum { kMatNameBytes = 33 };
const int kRcBasisNotSquare = 9332;  // the estimable-function basis is not square

// Switches the global matrix kind for one scope. The helpers below leave by several returns, and
// the destructor restores the kind on each of them.
struct mvt_kind_guard {
    int saved;
    explicit mvt_kind_guard(int kind) : saved(mat_cur_kind) { mat_cur_kind = kind; }
    ~mvt_kind_guard() { mat_cur_kind = saved; }
};

// Strips blanks in place, not tabs. For "  ab " a is 2 and n is 4, so two bytes move to the front;
// a string of blanks ends up empty. The ranges can overlap, hence memmove.
void trim(char* s)
{
    size_t a = 0, n = std::strlen(s);
    while (a < n && s[a] == ' ') a++;
    while (n > a && s[n - 1] == ' ') n--;
    std::memmove(s, s + a, n - a);
    s[n - a] = 0;
}

// A user matrix by name, checked for missing values, copied compact.
int user_matrix(const char* name, std::vector<double>* M, int* rows, int* cols)
{
    mvt_kind_guard g(NK_MATRIX);
    matrix_handle h;
    if (!mat_lookup(name, &h)) {
        out_qmrkf("{err}matrix ");
        return rc_not_found(name);
    }
    // The sizes and the copy are set only after this check passes, so on failure the caller's
    // outputs are untouched.
    if (const int rc = mat_check_missing(&h, 0, name)) return rc;
    *rows = h.rows;
    *cols = h.cols;
    // The cast comes first so that the product is formed in size_t and not in int.
    M->assign((size_t)h.rows * h.cols, 0.0);
    mat_to_array(&h, M->data());
    return 0;
}

// Replaces any matrix of the same name among the estimation results. M is row by row without gaps,
// so its stride is cols, and the last two arguments are the last row and column, not counts.
int store_internal(const char* name, const std::vector<double>& M, int rows, int cols)
{
    mvt_kind_guard g(NK_EST_RESULT);
    mat_drop_kind(NK_EST_RESULT, name);
    if (!mat_store(name, MAT_FULL, M.data(), cols, 0, 0, rows - 1, cols - 1)) return rc_message(RC_NO_MEMORY);
    return 0;
}

// Each row of the matrix is one combination of the dependent variables, so it needs ndep columns
// and no more rows than columns. With three dependent variables a 2 x 3 matrix is accepted and a 4
// x 3 one gives the conformability error. The stored copy is dropped by manovatest_form, also when
// a later step fails.
int setup_transform(const manova_design* d, const char* name)
{
    std::vector<double> A;
    int t = 0, p = 0;
    int rc = user_matrix(name, &A, &t, &p);
    if (rc) return rc;
    if (p != d->ndep || t > p) return rc_message(RC_CONFORM);
    if ((rc = store_internal("ytransform", A, t, p))) return rc;
    if (!stripe_find(STRIPE_EST, "_bn")) return rc_message(RC_NO_ESTIMATES);
    out_msg_class = OUT_TEXT;
    out_qmrkf("\n Transformation%s of the dependent variables\n", t >= 2 ? "s" : "");
    manovatest_row_paragraphs(A, t, p, [d](int j) { return std::string(manova_depname(d, j)); }, false);
    return 0;
}

// Stores the user's matrix under the hypothesis name of the form, in the place where a term test
// would have its rows. It needs one column per column of the estimable-function basis and at most
// that many rows.
int setup_constraint(const manova_design* d, const char* name)
{
    std::vector<double> C;
    int r = 0, k = 0;
    int rc = user_matrix(name, &C, &r, &k);
    if (rc) return rc;
    matrix_handle h;
    {
        // The guard covers the lookup alone; afterwards nothing but the handle's sizes is read.
        mvt_kind_guard g(NK_EST_RESULT);
        if (!mat_lookup(generator_matrix_name(d->form), &h)) return rc_message(RC_NO_ESTIMATES);
    }
    // The basis order is taken from its rows below, so this has to hold before the sizes are
    // compared.
    if (h.rows != h.cols) return kRcBasisNotSquare;
    if (k != h.rows || r > k) return rc_message(RC_CONFORM);
    if ((rc = store_internal(hypothesis_name(d->form), C, r, k))) return rc;
    out_msg_class = OUT_TEXT;
    out_qmrkf("\n Test constraint%s", r == 1 ? "\n" : "s\n");
    manovatest_row_paragraphs(C, r, k, [d](int j) { return manova_column_label(j, d); }, true);
    return 0;
}

// Splits off the term list by hand, loads the saved design, then parses the options and takes one
// of three routes: terms, showorder or test(). The design is handed to *out as soon as it is
// loaded, so that manovatest_form can free it whichever return is taken.
int run(int form, manova_design** out)
{
    const bool v10 = form == FORM_MANOVA10;
    if (est_kind() != (v10 ? EST_CLASS_MANOVA10 : EST_CLASS_MANOVA)) return rc_message(RC_NO_ESTIMATES);
    // The term lists run up to the first reserved word, which must be the
    // comma of the options: an equation ("a == b") is not a manova test.
    tok_state start;
    // The saved position marks where the term text begins; the loop advances g_tok but the text is
    // cut from the line itself.
    tok_save(&g_tok, &start);
    std::string head;
    for (;;) {
        const char* before = g_tok.pos;
        const std::string t = tok_next(&g_tok, PARSE_SEP_STD);
        if (t.empty()) {
            head.assign(start.pos, before);
            break;
        }
        if (path_is_reserved_word(t.c_str())) {
            if (t != ",") return rc_message(RC_SYNTAX);
            // Blanks may stand between the last term and the comma, so the comma is searched for
            // from the position before the token. "a b, ytransform(M)" gives the head "a b", and
            // the comma is pushed back for the option parser.
            head.assign(start.pos, (size_t)(std::strchr(before, ',') - start.pos));
            tok_unget(&g_tok);
            break;
        }
    }
    const bool terms = head.find_first_not_of(' ') != std::string::npos;
    const char* saved_name = anova_form_name(form);
    // Checked first and quietly, so that absent results are reported as no estimates; a null
    // design after this is reported as lack of memory.
    if (!nobj_find_quiet(saved_name, NK_EST_RESULT)) return rc_message(RC_NO_ESTIMATES);
    manova_design* d = manova_form_load(form, nullptr);
    if (!d) return rc_message(RC_OS_MEMORY);
    *out = d;
    parse_ctx* ctx = &g_parse;
    anova_ctx_options_only(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    char yname[kMatNameBytes] = "", tname[kMatNameBytes] = "";
    parse_opt_text_short(3, "ytransform", &g_tok, ctx, yname, kMatNameBytes);
    trim(yname);
    if (terms) {
        // The transformation has to be stored before manovatest_terms runs. In this route
        // showorder and test() are never read.
        if (yname[0] && (rc = setup_transform(d, yname))) return rc;
        if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
        const design_ref ref = design_ref_of(d);
        term_set* test = termset_new(ref);
        term_set* error = termset_new(ref);
        // If either set could not be allocated the memory error is reported; both sets reach the
        // free calls below on success and failure alike.
        rc = test && error ? termset_read_text(head.c_str(), test, error, ref, v10 ? "mvn" : "mvns", "manova")
                           : rc_message(RC_OS_MEMORY);
        if (!rc) rc = manovatest_terms(d, test, error);
        zmanova_terms_free(test);
        zmanova_terms_free(error);
        return rc;
    }
    if (parse_opt_flag(&g_tok, ctx, "showorder", 7, 0) == 1) {
        if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
        int q = 0;
        nobj_find(saved_name, NK_EST_RESULT, &q);
        return manova_show_order(d, q);
    }
    parse_opt_text_short(4, "test", &g_tok, ctx, tname, kMatNameBytes);
    trim(tname);
    // Without terms or showorder, test() is the one form left, so an empty name is a syntax error.
    if (!tname[0]) return rc_message(RC_SYNTAX);
    if (yname[0] && (rc = setup_transform(d, yname))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // The constraint is stored after the option check, just before the test that follows it.
    if ((rc = setup_constraint(d, tname))) return rc;
    return manovatest_matrix(d);
}

}  // namespace

namespace {

// Shared by both commands. The design must be freed by the function of the form that loaded it; d
// is still null here if run stopped before loading.
int manovatest_form(int form)
{
    res_clear_r();
    est_legacy_clear();
    manova_design* d = nullptr;
    const int rc = run(form, &d);
    if (form == FORM_MANOVA10) manova10_design_free(d);
    else zmanova_design_free(d);
    // A transformation never outlives the command.
    mat_drop_kind(NK_EST_RESULT, "ytransform");
    return rc;
}

}  // namespace

int anova_cmd_manovatest(int) { return manovatest_form(FORM_ZMANOVA); }

int anova_cmd_manovatest10(int) { return manovatest_form(FORM_MANOVA10); }
