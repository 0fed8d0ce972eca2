// _reg_to_anova: turns the current _regress results into anova results
// (with buildit) or redisplays the current anova results.
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

const int kEstCodeAnova10 = 2;  // estimation-kind code of version-10 anova results

void drop_e_macro(const char* name)
{
    if (void* p = nobj_find_quiet(name, NK_E_MACRO)) nobj_free(p);
}

int run(anova_design** out)
{
    int rc = res_esample_var();
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;

    const bool buildit = parse_opt_flag(&g_tok, ctx, "buildit", 7, 0) != 0;
    if (est_kind_code == kEstCodeAnova10) {
        out_qmrkf("{err}_reg_to_anova may not be called with pre Orvex 11 anova results\n");
        return RC_NO_ESTIMATES;
    }
    anova_design* d;
    anova_rm_spec spec;
    if (buildit) {
        if (est_kind_code != EST_CODE_REGRESS) {
            out_qmrkf("{err}_regress must be called before calling _reg_to_anova\n");
            return RC_NO_ESTIMATES;
        }
        d = yanova_design_new(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
    } else {
        if (est_kind_code != EST_CODE_ANOVA_REG) {
            out_qmrkf("{err}buildit option of _reg_to_anova required\n");
            return RC_SYNTAX;
        }
        d = yanova_design_load(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
    }
    *out = d;
    const int partial = parse_opt_flag(&g_tok, ctx, "partial", 1, 0);
    const int sequential = parse_opt_flag(&g_tok, ctx, "sequential", 2, 0);
    d->sstype = partial ? 1 : sequential ? 2 : 1;
    d->ymean = 0.0;
    d->dev = 1;
    if (buildit) {
        d->constant = (uint8_t)parse_opt_flag(&g_tok, ctx, "constant", 4, 1);
        if (!d->constant) d->dev = 0;
        char* mark = mem_scratch_mark();
        char* buf = mem_scratch_take();
        if (!buf) return RC_NO_MEMORY;
        int aweight = 0;
        rc = yanova_terms_from_regress(d, buf, g_scratch.block, &aweight);
        mem_scratch_release(mark);
        if (rc) return rc;
        if ((rc = anova_read_repeated(ctx, d, &spec, aweight))) return rc;
        if ((rc = anova_read_bse_opts(ctx, d, &spec))) return rc;
    }
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (buildit) {
        if (!yanova_design_save(d, d->ncells + (d->constant ? 1 : 0))) return rc_message(RC_NO_MEMORY);
        if (design_name_stripe("vns", d->vars, d->nvars)) return rc_message(RC_NO_MEMORY);
        if ((rc = anova_repeated_run(d, spec, ctx))) {
            est_clear_all(0);
            return rc;
        }
    }
    if ((rc = poll_step())) return rc;

    if (buildit) {
        if ((rc = anova_results(d, 0))) return rc;
        drop_e_macro("estat_cmd");
        res_set_e_macro("estat_cmd", "anova_estat", RES_VISIBLE);
        if ((rc = anova_post_varnames(d))) return rc;
        drop_e_macro("cmd");
        drop_e_macro("depvar");
        if ((rc = est_set_cmd_depvar("anova", d->depvar))) return rc;
        est_kind_code = EST_CODE_ANOVA_REG;
        est_set_op_labels(d->depname);
    }
    return anova_results(d, 1);
}

}  // namespace

int anova_cmd_reg_to_anova(int)
{
    anova_design* d = nullptr;
    int rc = run(&d);
    yanova_design_free(d);
    if (rc) est_clear_all(0);
    return rc;
}
