// anovadef [, alt showorder]: what each column of the design matrix of the
// current anova or manova results stands for.
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"
#include "stats/anova/manova.h"

// Maps the kind of the current estimates to one of four design forms, parses a command line that
// allows options and nothing else, and hands form and flags to anovadef_run. The form is settled
// first, so without anova or manova results the command returns before r() is cleared or anything
// is parsed.
void anova_ctx_options_only(parse_ctx* ctx)
{
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
}

int anova_cmd_anovadef(int)
{
    int form;
    switch (est_kind()) {
    case EST_CLASS_ANOVA10: form = FORM_ANOVA10; break;
    case EST_CLASS_ANOVA_REG: form = FORM_YANOVA; break;
    case EST_CLASS_MANOVA10: form = FORM_MANOVA10; break;
    case EST_CLASS_MANOVA: form = FORM_ZMANOVA; break;
    default: return rc_message(RC_NO_ESTIMATES);
    }
    res_clear_r();
    est_legacy_clear();
    parse_ctx* ctx = &g_parse;
    anova_ctx_options_only(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // showorder is looked up only when alt is absent. With both typed, it stays unread and is left
    // for parse_opts_unused to judge.
    const bool alt = parse_opt_flag(&g_tok, ctx, "alt", 3, 0) == 1;
    const bool show = !alt && parse_opt_flag(&g_tok, ctx, "showorder", 7, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return anovadef_run(form, alt, show);
}
