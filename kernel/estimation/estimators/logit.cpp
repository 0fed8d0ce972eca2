// The binary-outcome fit of a parsed command through the sample preparation
// and the maximizer, its posting, and the display with the outcome table.
// The `_logit` / `_probit` command is in logit_cmd.cpp.
#include "kernel/estimation/estimators/logit.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/base/alloc.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_table.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Text-class output; rules and bars ({hline}, {c |}) go as directives.
void text(const char* s)
{
    coef_text_directives(s);
}

// The counts go through here and the labels through text(), so the two kinds of output stay
// distinct.
void result(const char* s)
{
    coef_result(s);
}

// One count row of the comparison table, and its weighted row when asked.
void tab_row(const char* label, int a, int b)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%12s ", label);
    text(buf);
    text("{c |}");
    std::snprintf(buf, sizeof buf, " %10d  %10d ", a, b);
    result(buf);
    text("{c |}");
    std::snprintf(buf, sizeof buf, " %10d\n", a + b);
    result(buf);
}

// The weighted counts in the display format %10.0g (all the digits that fit).
void tab_wrow(double a, double b)
{
    text("   (wgt) | ");
    coef_number("%10.0g", a);
    result("  ");
    coef_number("%10.0g", b);
    text(" {c |} ");
    coef_number("%10.0g", a + b);
    text("\n");
}

// The segments match the row formats: a 12-wide label and a space make 13, two 10-wide counts with
// their four spaces make 24, and the total with its leading space makes 11. A change to a width in
// tab_row must be repeated here.
void tab_rule()
{
    text("{hline 13}{c +}{hline 24}{c +}{hline 11}\n");
}

// Cells are indexed [outcome][predicted class], as binml_eval filled them. The predicted class is
// 1 when the linear index is at least 0, which is the same as a probability of at least .5 for
// both models.
void comparison_table(const ml_opts* o)
{
    text("\n    Comparison of Outcomes and Probabilities\n\n");
    text("     Outcome {c |}    Pr < .5    Pr >= .5 {c |}      Total\n");
    tab_rule();
    int c[2][2];
    // With frequency weights the summed weights are themselves the counts: an observation of
    // weight 3 adds 3 to its cell here, but only 1 to tab.
    const bool freq = o->weighted && !o->nonfreq_weights;
    for (int y = 0; y < 2; y++)
        for (int p = 0; p < 2; p++) c[y][p] = freq ? (int)o->wtab[y][p] : o->tab[y][p];
    // Other weights do not count observations, so the plain counts stay in the main rows and the
    // weighted sums get rows of their own.
    const bool wrows = o->weighted && o->nonfreq_weights;
    tab_row("Failure", c[0][0], c[0][1]);
    if (wrows) {
        tab_wrow(o->wtab[0][0], o->wtab[0][1]);
        text("         {c |}                        {c |}\n");
    }
    tab_row("Success", c[1][0], c[1][1]);
    if (wrows) tab_wrow(o->wtab[1][0], o->wtab[1][1]);
    tab_rule();
    tab_row("Total", c[0][0] + c[1][0], c[0][1] + c[1][1]);
    text("\n");
}

}  // namespace

int binml_run(ml_opts* opts, robust_req* req, int* fitted)
{
    parse_ctx* ctx = opts->ctx;
    *fitted = 0;
    int rc;
    if ((rc = est_fit_columns_begin(ctx))) return rc;
    // An error code goes through est_rc_filter, and *fitted is still 0 here. When the filter gives
    // 0, the caller therefore sees success without results and displays nothing.
    rc = res_mark_sample(ctx, 1, RES_OUTCOME_ASK, opts->offset, req->cluster_var, 0);
    if (rc) return est_rc_filter(rc);
    std::vector<int> pivots;
    if ((rc = est_fit_columns_expand(ctx, opts->cons, &pivots))) return rc;
    // The robust variance is computed from the scores, so a work variable must hold them when no
    // score variable was named.
    if (req->robust && !req->score_var && (rc = robust_score_workvar(req, 1))) return rc;
    if ((rc = est_sample_prepare(opts, 1, pivots.empty() ? nullptr : pivots.data(), 1)))
        return est_rc_filter(rc);
    // A criterion name given by the user is kept; otherwise it follows the robust request.
    if (!opts->crittype_given) ml_crittype_robust(opts->crittype, req->robust);
    est_fit_depop(ctx, opts->depop, (int)sizeof opts->depop);

    const size_t m = (size_t)g_set.matsize;
    // The buffers are sized by matsize and not by the number of coefficients, because binml_fit
    // addresses row i of H at i * matsize.
    double* b = (double*)mem_alloc(sizeof(double) * m);
    double* g = (double*)mem_alloc(sizeof(double) * m);
    double* H = (double*)mem_alloc(sizeof(double) * m * m);
    if (!b || !g || !H) {
        mem_free(b);
        mem_free(g);
        mem_free(H);
        est_clear_all(0);
        return rc_message(RC_OS_MEMORY);
    }
    rc = binml_fit(opts, req, b, g, H);
    // The buffers are released before the code is tested, so success and failure share one
    // release; binml_fit has stored its own matrices from them by then.
    mem_free(b);
    mem_free(g);
    mem_free(H);
    if (rc) {
        // A failing fit may already have stored its coefficients, so the results are cleared
        // rather than left half posted.
        est_clear_all(0);
        return rc;
    }
    if (req->score_given && req->score_var) {
        // The named score variable outlives the command.
        if (ds_kept_vars < req->score_var) ds_kept_vars = req->score_var;
        est_post_scorevars(req->score_var, 1);
    }
    // The second posting runs only if the first succeeded, and *fitted is set after both, so an
    // error here also suppresses the display.
    if ((rc = rules_post(1)) || (rc = mns_post(1))) return rc;
    *fitted = 1;
    return 0;
}

int binml_display(int grouped, int coef, int tabulate, int odds, int alttitle)
{
    (void)alttitle;
    if (est_kind_code != ML_KIND_PROBIT && est_kind_code != ML_KIND_LOGIT)
        return rc_message(RC_NO_ESTIMATES);
    ml_opts o;
    if (!ml_record_load(&o)) return rc_message(RC_NO_ESTIMATES);
    // On replay the record can come from an earlier fit, made while matsize was larger.
    if (o.n > g_set.matsize) return rc_message(RC_MATSIZE);
    // This comes before the test of the output level, so the legacy results are set even when
    // nothing is shown.
    est_set_legacy_results();
    if (out_threshold >= OUT_ERROR) return g_break.pending;
    if (coef) {
        char title[64];
        std::snprintf(title, sizeof title, "%s%s",
                      o.kind == ML_KIND_LOGIT ? "Logistic regression" : "Probit regression",
                      grouped ? " for grouped data" : "");
        int rc = est_ml_header_top(title, &o);
        if (!rc) rc = est_ml_header_stats(&o);
        if (rc) return rc;
        est_vce_footnote();
        est_table_top();
        char dep[ML_DEPOP_BYTES + 40];
        // An operated outcome is shown with its prefix: depop "L" and depname "y" give "L.y".
        if (o.depop[0]) std::snprintf(dep, sizeof dep, "%s.%s", o.depop, o.depname);
        else std::snprintf(dep, sizeof dep, "%s", o.depname);
        est_table_eq(dep);
        if ((rc = est_table_row(odds ? "Odds Ratio" : "Coef."))) return rc;
        text("{hline 13}{c +}{hline 64}\n");
        if ((rc = est_table_all_rows(odds, 0))) return rc;
        if ((rc = est_table_bottom())) return rc;
        // Either count alone brings up the note, and each has its own plural: counts of 1 and 3
        // give "1 failure and 3 successes".
        if (o.n_cdf + o.n_cds > 0) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "Note: %ld failure%s and %ld success%s completely determined.\n",
                          (long)o.n_cdf, o.n_cdf == 1 ? "" : "s", (long)o.n_cds,
                          o.n_cds == 1 ? "" : "es");
            text(buf);
        }
    }
    // The table does not depend on coef, so it can be shown without the coefficients.
    if (tabulate) comparison_table(&o);
    return g_break.pending;
}
