// `_ologit` and `_oprobit`: the ordered models' command, replay and display
// (header, coefficient table with the cut points as ancillary rows, the
// completely-determined note and the table of outcome probabilities).
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vlab.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "stats/commands.h"
#include "stats/logit/ologit.h"

namespace {

// Fits an ordered logit or probit model, or replays the last one, and prints the results.
// stats_cmd_ologit parses the line, runs the fit when a variable list is given, and in either case
// ends in ologit_display. The display takes no data from the fit directly: it reloads the stored
// ml options and the stored ologit_state, so a replay and a new fit print by the same path. Its
// return code carries non-convergence back, and g_ologit holds that across by groups.
const int OUT_QUIET_LEVEL = 3;

// The command's own state: whether a group of this command (under a by
// prefix, any group so far) stopped without converging.
struct ologit_cmd_state {
    int not_converged;  // a fit of this command did not converge
};
ologit_cmd_state g_ologit;

// Strings with directives such as {hline 13} or {c |} go through here, since result() uses the
// plain text printer.
void text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(s);
}

void result(const char* s)
{
    out_msg_class = OUT_RESULT;
    out_print_text(s);
}

// The table of outcome probabilities: one row per category with the event
// in terms of the cut points and the observed proportion.
void probability_table(const ml_opts* opts, const ologit_state* st)
{
    const int v = var_lookup_cur(opts->depname);
    vlab_block* lab = nullptr;
    // Variable numbers count from 1 and the arrays from 0. A variable that is not in the data, or
    // has no label name, leaves lab null.
    if (v >= 1 && v <= ds_current->k && ds_current->vlnames[v - 1][0]) lab = vlab_find(ds_current->vlnames[v - 1]);
    char buf[200];
    text("\n");
    std::snprintf(buf, sizeof buf, "%12s", var_name_abbrev(opts->depname, 12));
    text(buf);
    text(" {c |}      Probability            Observed\n");
    text("{hline 13}{c +}{hline 37}\n");
    const int K = st->n_cat;
    for (int i = 1; i <= K; i++) {
        const double val = st->values[i - 1];
        result(fmt_number_labeled(val, lab, "%12.0g"));
        text(" {c |}");
        std::string pr;
        if (K == 1) {
            pr = std::string(13, ' ') + "1";
        } else {
            // With K = 3 the rows read Pr(      xb+u<_cut1), Pr(_cut1<xb+u<_cut2) and
            // Pr(_cut2<xb+u). The six blanks stand in for "_cut1<", so xb+u lines up.
            pr = "Pr(";
            if (i > 1) pr += "_cut" + std::to_string(i - 1) + "<";
            else pr += "      ";
            pr += "xb+u";
            if (i < K) pr += "<_cut" + std::to_string(i);
            pr += ")";
        }
        // 3 blanks, 27 for the event and 7 for the proportion fill the 37 columns of the rule
        // above.
        std::snprintf(buf, sizeof buf, "   %-27s", pr.c_str());
        out_msg_class = OUT_TEXT;
        out_print_text(buf);
        std::snprintf(buf, sizeof buf, "%7.4f", st->props[i - 1]);
        result(buf);
        text("\n");
    }
}

}  // namespace

// Returns RC_NOT_CONVERGED, an output error or the pending Break. The convergence state is checked
// even when nothing is printed.
int ologit_display(int coef, int table, int odds)
{
    ml_opts opts;
    ml_opts_init(&opts);
    ml_record_load(&opts);
    ologit_state st;
    std::memset(&st, 0, sizeof st);
    // The record is looked up as "oprobit" for both models. It is copied as raw bytes, so
    // ologit_state must stay trivially copyable.
    if (void* rec = nobj_find_quiet("oprobit", NK_EST_RESULT)) std::memcpy(&st, rec, sizeof st);
    if (coef && out_threshold < OUT_QUIET_LEVEL) {
        int rc;
        const char* title = est_kind_code == OPROBIT_KIND ? "Ordered probit estimates" : "Ordered logit estimates";
        if ((rc = est_ml_header_top(title, &opts)) || (rc = est_ml_header_stats(&opts))) return rc;
        if (g_break.pending) return 1;
        est_vce_footnote();
        est_table_top();
        est_table_eq(opts.depname);
        if ((rc = est_table_row(odds ? "Odds Ratio" : "Coef."))) return rc;
        text("{hline 13}{c +}{hline 64}\n");
        // K categories have K - 1 cut points: 4 categories add 3 ancillary rows.
        if ((rc = est_table_all_rows(odds, st.n_cat - 1))) return rc;
        if ((rc = est_table_bottom())) return rc;
        double n_cd = 0;
        if (res_lookup_e("N_cd") == RES_FOUND_SCALAR) n_cd = res_found_as_number();
        if (n_cd > 0 && !is_missing(n_cd)) {
            char buf[40];
            text("Note: ");
            std::snprintf(buf, sizeof buf, "%d ", (int)n_cd);
            result(buf);
            text(n_cd == 1 ? "observation" : "observations");
            text(" completely determined.  Standard errors questionable.\n");
        }
        if (table) probability_table(&opts, &st);
    }
    // Checked after the output, so a fit that stopped early still shows its table.
    if (opts.state == ML_STATE_MAXITER || opts.state == ML_STATE_RIDGED) return RC_NOT_CONVERGED;
    return g_break.pending;
}

// logit nonzero selects the ordered logit, zero the ordered probit.
int stats_cmd_ologit(int logit)
{
    parse_ctx* ctx = &g_parse;
    bool have_list = false;
    int rc = est_fit_line_parse(WGT_FWEIGHT | WGT_AWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT, false, &have_list);
    if (rc) return rc;
    const bool by = g_parse_run.by_state != PARSE_BY_NONE;
    // Reset only outside by or at the first group, so that one group's failure lasts until the
    // last group.
    if (!by || g_parse_run.by_state == PARSE_BY_FIRST) g_ologit.not_converged = 0;
    // The display options are read before the branch because a replay takes them too.
    const int coef = parse_opt_flag(&g_tok, ctx, "coef", 3, 1) != 0;
    const int table = parse_opt_flag(&g_tok, ctx, "table", 1, 0) == 1;
    // The option is read only for the logit; for the probit it stays unread when parse_opts_unused
    // runs.
    const int odds = logit && parse_opt_flag(&g_tok, ctx, "or", 2, 0) == 1;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    if (have_list) {
        // robust, cluster(); pweights imply robust and weigh as aweights.
        int32_t cl = 0;
        const int cluster_var = parse_opt_newvar(&g_tok, ctx, "cluster", 2, &cl, 1) == 1 ? cl : 0;
        const bool pweighted = ctx->exp_given && ctx->weight_type == WGT_PWEIGHT;
        ologit_extras ex;
        ex.robust = parse_opt_flag(&g_tok, ctx, "robust", 1, 0) == 1 || cluster_var || pweighted;
        ex.cluster_var = cluster_var;
        // This must follow the setting of pweighted, which reads the weight type that is
        // overwritten here.
        if (pweighted) ctx->weight_type = WGT_AWEIGHT;
        char score[1651] = "";
        parse_opt_text_short(2, "score", &g_tok, ctx, score, sizeof score);
        ex.score_text = score;
        ml_opts opts;
        ml_opts_init(&opts);
        opts.log = 1;
        if ((rc = ml_opts_parse(&opts, 3))) return rc;
        if (!opts.crittype_given) ml_crittype_robust(opts.crittype, ex.robust);
        if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
        parse_weight_note(ctx, WGT_FWEIGHT);
        opts.ctx = ctx;
        opts.kind = logit ? OLOGIT_KIND : OPROBIT_KIND;
        // The cut points take the place of a constant: adding one would shift them all equally and
        // leave the likelihood unchanged.
        opts.cons = 0;
        opts.weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
        opts.nonfreq_weights = opts.weighted && ctx->weight_type_base != WGT_FWEIGHT;
        if ((rc = res_mark_sample(ctx, 1, 0, opts.offset, 0, cluster_var))) return est_rc_filter(rc);
        // With only the outcome there are no covariates to prepare, so the old estimates are just
        // cleared.
        if (ctx->nvars >= 2) {
            if ((rc = est_sample_prepare(&opts, 1, nullptr, 1))) return est_rc_filter(rc < 0 ? -RC_NO_OBS : rc);
        } else {
            est_clear_all(0);
        }
        if ((rc = ologit_fit(ctx, &opts, logit, &ex))) {
            // A failed fit leaves no estimates behind for a later replay.
            est_clear_all(0);
            return est_rc_filter(rc);
        }
    } else if ((rc = parse_opts_unused(&g_tok, ctx))) {
        return rc;
    }
    // A replay needs estimates of the same model: `_ologit` after `_oprobit` stops here.
    if (est_kind_code != (logit ? OLOGIT_KIND : OPROBIT_KIND)) return rc_message(RC_NO_ESTIMATES);
    rc = ologit_display(coef, table, odds);
    // Non-convergence is noted rather than returned, so the remaining by groups still run; the
    // code comes out at the last group, or at once without by.
    if (rc == RC_NOT_CONVERGED) g_ologit.not_converged = 1;
    else if (rc) return rc;
    if ((!by || g_parse_run.by_last_group) && g_ologit.not_converged) return RC_NOT_CONVERGED;
    return 0;
}
