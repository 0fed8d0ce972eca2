// `_mlogit`: multinomial logistic regression; without a varlist it
// redisplays the current multinomial results.
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/output/output.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/commands.h"
#include "stats/logit/mlogit.h"

namespace {

// Parses the command line and then either fits a multinomial model or redisplays the current one.
// With a varlist, control passes to fit, which reads the remaining options, marks and prepares the
// sample and calls mlogit_fit; without one, the current estimation kind must be multinomial.
// Options are taken from one shared parse context, so the check for unused options has to follow
// the last option read on either path.
const int VERSION_BASECATEGORY = 1000;  // basecategory() is read below this

int fit(parse_ctx* ctx, int table, int rrr)
{
    ml_opts opts;
    ml_opts_init(&opts);
    double base = MISSING_DOT, v;
    if (kern_version < VERSION_BASECATEGORY && parse_opt_numbers(&g_tok, ctx, "basecategory", 1, &v, 1, 1) == 1)
        base = v;
    // Read after basecategory(), so its value wins when both are given; with neither, base stays
    // missing and the most frequent outcome is used.
    if (parse_opt_numbers(&g_tok, ctx, "baseoutcome", 1, &v, 1, 1) == 1) base = v;
    // robust, cluster(); pweights imply robust and weigh as aweights.
    int32_t cl = 0;
    const int cluster_var = parse_opt_newvar(&g_tok, ctx, "cluster", 2, &cl, 1) == 1 ? cl : 0;
    const bool pweighted = ctx->exp_given && ctx->weight_type == WGT_PWEIGHT;
    const int robust = parse_opt_flag(&g_tok, ctx, "robust", 2, 0) == 1 || cluster_var || pweighted;
    // The pweighted flag has to be taken before this, because afterwards weight_type no longer
    // tells the two weight types apart.
    if (pweighted) ctx->weight_type = WGT_AWEIGHT;
    int rc;
    char score[1651] = "";
    parse_opt_text_short(2, "score", &g_tok, ctx, score, sizeof score);
    if (score[0] && g_parse_run.by_state != PARSE_BY_NONE) {
        out_msg_class = OUT_ERROR;
        out_print_text("option score may not be combined with by\n");
        return RC_BY;
    }
    opts.log = 1;
    if ((rc = ml_opts_parse(&opts, 0))) return rc;
    if (!opts.crittype_given) ml_crittype_robust(opts.crittype, robust);
    mlogit_extras ex;
    ex.robust = robust;
    ex.cluster_var = cluster_var;
    // The extras point into the local buffers score and cns, which must stay alive until
    // mlogit_fit returns.
    ex.score_text = score;
    char cns[101] = "";
    parse_opt_text_short(1, "constraints", &g_tok, ctx, cns, sizeof cns);
    ex.cns_text = cns;
    opts.cons = parse_opt_flag(&g_tok, ctx, "constant", 1, 1) != 0;
    opts.collinear = parse_opt_flag(&g_tok, ctx, "collinear", 3, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_FWEIGHT);
    opts.ctx = ctx;
    opts.kind = MLOGIT_KIND;
    opts.weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    opts.nonfreq_weights = opts.weighted && ctx->weight_type_base != WGT_FWEIGHT;
    // Too few observations are reported after the outcomes are counted.
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 1, 0, cluster_var, 0, 0);
    // Reset before rc is looked at, so that an error return cannot leave the global switch on for
    // the next command.
    sample_allow_empty = 0;
    if (rc) return est_rc_filter(rc);
    if ((rc = est_sample_prepare(&opts, 1, nullptr, 1))) {
        est_clear_all(0);
        // Every negative code is turned into minus RC_NO_OBS; positive codes pass through
        // unchanged.
        return est_rc_filter(rc < 0 ? -RC_NO_OBS : rc);
    }
    if ((rc = mlogit_fit(ctx, &opts, base, &ex))) {
        est_clear_all(0);
        return est_rc_filter(rc);
    }
    return table ? mlogit_display(rrr) : g_break.pending;
}

}  // namespace

int stats_cmd_mlogit(int)
{
    parse_ctx* ctx = &g_parse;
    bool have_list = false;
    int rc = est_fit_line_parse(WGT_FWEIGHT | WGT_AWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT, false, &have_list);
    if (rc) return rc;
    // The display options are read before the branch because fitting and redisplaying both use
    // them.
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    const int table = parse_opt_flag(&g_tok, ctx, "table", 5, 1) != 0;
    const int rrr = parse_opt_flag(&g_tok, ctx, "rrr", 2, 0) == 1;
    if (have_list) return fit(ctx, table, rrr);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (est_kind_code != MLOGIT_KIND) return rc_message(RC_NO_ESTIMATES);
    return table ? mlogit_display(rrr) : g_break.pending;
}
