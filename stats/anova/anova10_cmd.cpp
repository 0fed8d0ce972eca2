// _anova10: anova as it behaved under version control below 11. Reads the
// old term syntax (a, a*b, b|a, "/" before an error term), classifies the
// variables, fits the model and posts the results; with no model it
// replays the last version-10 anova.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/alloc.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"
#include "stats/anova/v10_parse_cmd.h"

namespace {

// The defaults hold only until a10_parse, which sets all three flags again from the command; rm is
// filled only when a model is given, not on replay.
struct a10_opts {
    anova_rm_spec rm;          // repeated-measures options
    bool show_anova = true;    // the ANOVA table
    bool show_regress = false; // the regression table
    bool detail = false;       // the factor-level listing
};

// The dependent variable and the terms, from the argument start.
int a10_read_model(anova_design* d)
{
    d->nvars = d->nterms = d->ncells = 0;
    // A zero length word at the front makes the chain empty, so the terms read next start from
    // nothing.
    chain_put_i32(d->chain, 0);
    // v10_var hands back either a negated return code or a variable number counted from 1, which
    // is why the name is looked up at v - 1.
    const int v = v10_var(tok_next(&g_tok, PARSE_SEP_STD));
    if (v < 0) return -v;
    d->depvar = (int16_t)v;
    std::snprintf(d->depname, sizeof d->depname, "%s", ds_current->names[v - 1]);
    int n = 0;
    return v10_read_terms(d, &n);
}

int a10_parse(parse_ctx* ctx, anova_design** out, a10_opts* o, bool* replay, std::string* cmdline)
{
    // The argument start is needed again later: the standard parser is positioned from it, and the
    // model is then read from it a second time.
    tok_state start;
    tok_save(&g_tok, &start);
    const std::string first = tok_next(&g_tok, PARSE_SEP_STD);
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    if (v10_ends_model(first)) {
        if (est_kind_code == EST_CODE_ANOVA_REG) {
            out_qmrkf("{err}_anova10 only replays an anova created under version control with version<11\n");
            return RC_NO_ESTIMATES;
        }
        // Code 2 is the value a10_run sets after a successful fit, so a replay goes ahead only on
        // results of this command.
        if (est_kind_code != 2) return rc_message(RC_NO_ESTIMATES);
        anova_design* d = anova_design_load(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = true;
        // The first token has already been taken, so the tokenizer goes back before the standard
        // parser reads the options. Weights are refused because a replay fits nothing.
        tok_restore(&g_tok, &start);
        ctx->weight_elem = ELEM_REFUSED;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        // Every by-group reads the options afresh.
        if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    } else {
        anova_design* d = anova_design_new(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = false;
        *cmdline = std::string("anova") + start.pos;
        // end trails the loop by one token. For "y a b, detail" it stops just after b, because the
        // comma ends the model before end is moved again. The restored tokenizer is then walked
        // forward to that point.
        const char* end = g_tok.pos;
        for (std::string t = first; !v10_ends_model(t); t = tok_next(&g_tok, PARSE_SEP_STD)) end = g_tok.pos;
        // The standard parser reads what follows the model.
        tok_restore(&g_tok, &start);
        while (g_tok.pos < end) tok_next(&g_tok, PARSE_SEP_STD);
        ctx->weight_elem = ELEM_OPTIONAL;
        ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        // Every by-group reads the options afresh.
        if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
        // The model proper is read only now, because classification and the steps after it take
        // ctx, which the standard parser has just filled.
        tok_restore(&g_tok, &start);
        if ((rc = a10_read_model(d))) return rc;
        if ((rc = v10_classify(ctx, d))) return rc;
        if ((rc = v10_check_and_rank(d))) return rc;
        if ((rc = anova_read_repeated(ctx, d, &o->rm, ctx->weight_type == WGT_AWEIGHT))) return rc;
        if ((rc = anova_read_bse_opts(ctx, d, &o->rm))) return rc;
        // A nonzero scale flag makes v10_accumulate rescale the weights to mean 1. The option is
        // consulted only when a weight was given; otherwise the flag is not used.
        d->wscale = 1;
        if (ctx->weight_type != WGT_NONE || ctx->exp_given) d->wscale = (uint8_t)parse_weight_scale(ctx, 2);
        d->constant = (uint8_t)(parse_opt_flag(&g_tok, ctx, "constant", 4, 1) != 0);
    }
    anova_design* d = *out;
    int rc = parse_opt_level("level", ctx, 1);
    if (rc) return rc;
    // The default of -1 tells an absent partial from one switched off. Type 2 needs sequential
    // without partial; if both are given partial wins, and with neither the type is 1.
    const int partial = parse_opt_flag(&g_tok, ctx, "partial", 1, -1);
    const int sequential = parse_opt_flag(&g_tok, ctx, "sequential", 2, 0);
    d->sstype = partial == 1 ? 1 : sequential == 1 ? 2 : 1;
    // The option is read on replay too, but the loaded design keeps the setting it was fitted
    // with.
    const int dev = parse_opt_flag(&g_tok, ctx, "dev", 3, 1);
    if (!*replay) d->dev = (uint8_t)(dev != 0);
    const bool output = parse_opt_flag(&g_tok, ctx, "output", 1, 1) != 0;
    o->show_regress = parse_opt_flag(&g_tok, ctx, "regress", 1, 0) == 1;
    // Asking for the regression table turns the default of the ANOVA table off, so showing both
    // takes both options.
    o->show_anova = parse_opt_flag(&g_tok, ctx, "anova", 2, o->show_regress ? 0 : 1) == 1;
    o->detail = parse_opt_flag(&g_tok, ctx, "detail", 1, 0) == 1;
    if (!*replay) d->ymean = 0.0;
    // Switching output off overrides every display option, yet the fit and the posting of results
    // still take place.
    if (!output) o->show_anova = o->show_regress = o->detail = false;
    return parse_opts_unused(&g_tok, ctx);
}

int a10_fit(parse_ctx* ctx, anova_design* d, const a10_opts& o)
{
    // The work array is matsize by matsize whatever the model needs, as the number of cells is
    // unknown before the data are read. A matsize of 400 takes 1.28 million bytes.
    const size_t ms = (size_t)g_set.matsize;
    double* XX = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!XX) return rc_message(RC_OS_MEMORY);
    int rc = anova10_accumulate(d, ctx, XX);
    if (!rc) {
        // Level numbers must exist before the listing, which prints them, and before the columns
        // are ordered, which follows the cell order set here.
        anova10_levels(d);
        if (o.detail) rc = anova10_levels_list(d, false);
    }
    if (!rc) rc = anova10_order_columns(d, XX);
    if (!rc) rc = anova10_post(d, ctx, XX);
    // Each step above runs only while rc is 0, so every path after the allocation comes through
    // this one release.
    mem_free(XX);
    return rc;
}

int a10_run(parse_ctx* ctx, anova_design** dp)
{
    a10_opts o;
    bool replay = false;
    std::string cmdline;
    int rc = a10_parse(ctx, dp, &o, &replay, &cmdline);
    if (rc) return rc;
    anova_design* d = *dp;
    if (!replay) {
        rc = a10_fit(ctx, d, o);
        if (rc) {
            // A failed fit leaves no results; the standard message of 2000
            // hands back 0, so the code itself goes on.
            est_clear_all(0);
            // The accumulation returns these two codes without printing anything, so the message
            // is issued here.
            if (rc == RC_NO_OBS || rc == RC_FEW_OBS) rc_message(rc);
            return est_rc_filter(rc);
        }
        // The fit has replaced the earlier results: a failure from here on
        // leaves none rather than half of the new ones.
        const double ymean = d->ymean;
        // The order matters: the regression statistics come from the matrices anova10_post stored,
        // and the later calls build on them. The chain stops at the first nonzero code, which rc
        // then holds.
        if ((rc = anova10_regress_results(ymean, ctx)) || (rc = anova_post_results(d)) ||
            (rc = anova_post_varnames(d)) || (rc = anova_repeated_run(d, o.rm, ctx))) {
            est_clear_all(0);
            return rc;
        }
        res_set_e_macro("properties", "b_nonames V_nonames", RES_VISIBLE);
        if ((rc = v10_name_columns({""}, d->ncells + d->constant)) ||
            (rc = est_set_cmd_depvar("anova", d->depvar))) {
            est_clear_all(0);
            return rc;
        }
        // This is the code the replay branch of a10_parse asks for, set once the calls that can
        // fail are done.
        est_kind_code = 2;
        est_sample_flag = 1;
        res_set_e_macro("cmdline", cmdline.c_str(), RES_VISIBLE);
    } else if (o.detail) {
        // A new fit has already listed its levels in a10_fit. On replay the names come from the
        // stored results, since the data in memory may have changed.
        if ((rc = anova10_levels_list(d, true))) return rc;
    }
    if (o.show_regress && (rc = regress_display(ctx, 0, 1, nullptr))) return rc;
    if (o.show_anova) return anova_results(d, 1);
    return 0;
}

}  // namespace

int anova_cmd_anova10(int)
{
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    anova_design* d = nullptr;
    rc = a10_run(&g_parse, &d);
    // a10_parse hands the design over as soon as it is made, so this release also covers a parse
    // or fit that failed later.
    anova_design_free(d);
    return rc;
}
