// _manova10: manova as it behaved under version control below 11:
//   _manova10 depvars = term [term ...] [if] [in] [weight] [, options]
// with the old term syntax (a, a*b, b|a, "/" before an error term). Fits the
// model, tests it and its terms, posts the results with coefficients named
// c1, c2, ... per equation; with no model it replays the last version-10
// manova.
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"
#include "stats/anova/manova.h"
#include "stats/anova/v10_parse_cmd.h"
#include "kernel/estimation/est_hooks.h"

namespace {

const int kEstCodeManova10 = 25;  // estimation-kind code of version-10 manova results

struct m10_opts {
    bool show_manova = true;  // the MANOVA table
    bool detail = false;      // the factor-level listing
};

// The callers also test ":" on its own because they count on v10_ends_model to stop at "=" but not
// at ":".
bool m10_equals(const std::string& t) { return t == "=" || t == ":"; }

int m10_need_depvar()
{
    out_qmrkf("{err}at least one dependent variable required\n");
    return RC_SYNTAX;
}

// The dependent variables up to "=" (or ":"), then the terms.
int m10_read_model(manova_design* d)
{
    // The counts and the head of the chain are cleared before reading, since ndep doubles as the
    // next free slot in depvars.
    d->nvars = d->nterms = d->ncells = 0;
    d->ndep = 0;
    chain_put_i32(d->chain, 0);
    for (std::string t = tok_next(&g_tok, PARSE_SEP_STD); !m10_equals(t); t = tok_next(&g_tok, PARSE_SEP_STD)) {
        if (v10_ends_model(t)) break;
        const int v = v10_var(t);
        // A negative result carries the error code with its sign turned, so it is negated back
        // before being returned.
        if (v < 0) return -v;
        if (d->ndep >= d->mcap) return rc_message(RC_MATSIZE);
        d->depvars[d->ndep] = (int16_t)v;
        d->ymeans[d->ndep] = 0.0;
        d->ndep++;
    }
    if (d->ndep == 0) return m10_need_depvar();
    int nread = 0;
    int rc = v10_read_terms(d, &nread);
    if (rc) return rc;
    if (nread == 0) {
        out_qmrkf("{err}at least one independent variable required\n");
        return RC_SYNTAX;
    }
    return 0;
}

// Reads the line in passes: a scan finds where the model ends, the standard parser takes what
// follows, and then the model itself is read from the start. The design goes into *out as soon as
// it exists, so the caller can free it even when a later step fails.
int m10_parse(parse_ctx* ctx, manova_design** out, m10_opts* o, bool* replay, std::string* cmdline)
{
    tok_state start;
    tok_save(&g_tok, &start);
    const std::string first = tok_next(&g_tok, PARSE_SEP_STD);
    // The standard parser must refuse a varlist here, because the old term syntax is read by
    // m10_read_model and the v10 routines instead.
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    if (v10_ends_model(first) || first == ":") {
        if (m10_equals(first)) return m10_need_depvar();
        // A replay needs the current results to be those of a version-10 manova, which m10_fit
        // marks with this same code.
        if (est_kind_code != kEstCodeManova10) return rc_message(RC_NO_ESTIMATES);
        manova_design* d = manova10_design_load(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = true;
        // The first token may be the comma before the options, so the tokenizer goes back for the
        // standard parser to see it.
        tok_restore(&g_tok, &start);
        ctx->weight_elem = ELEM_REFUSED;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        // Every by-group reads the options afresh.
        if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    } else {
        manova_design* d = manova10_design_new(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = false;
        *cmdline = std::string("manova") + start.pos;
        // This scan looks only for the "=" and resolves no names, so a missing "=" is reported
        // before any unknown variable.
        std::string t = first;
        while (!v10_ends_model(t) && t != ":") t = tok_next(&g_tok, PARSE_SEP_STD);
        if (!m10_equals(t)) {
            out_qmrkf("{err}= required\n");
            return RC_SYNTAX;
        }
        // The loop reads one token ahead and moves end only past tokens that belong to the model.
        // For "y1 y2 = a b, detail" end stops after b, and the standard parser starts at the
        // comma.
        const char* end = g_tok.pos;
        for (t = tok_next(&g_tok, PARSE_SEP_STD); !v10_ends_model(t); t = tok_next(&g_tok, PARSE_SEP_STD))
            end = g_tok.pos;
        // The standard parser reads what follows the model.
        tok_restore(&g_tok, &start);
        while (g_tok.pos < end) tok_next(&g_tok, PARSE_SEP_STD);
        ctx->weight_elem = ELEM_OPTIONAL;
        ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        // Every by-group reads the options afresh.
        if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
        // The options and weight are now held in ctx, so the tokenizer can return to the start and
        // read the model.
        tok_restore(&g_tok, &start);
        if ((rc = m10_read_model(d))) return rc;
        if ((rc = v10_classify(ctx, d))) return rc;
        if ((rc = v10_check_and_rank(d))) return rc;
        d->wscale = 1;
        // The scale stays 1 unless a weight or an expression was given.
        if (ctx->weight_type != WGT_NONE || ctx->exp_given) d->wscale = (uint8_t)parse_weight_scale(ctx, 2);
        d->constant = (uint8_t)(parse_opt_flag(&g_tok, ctx, "constant", 4, 1) != 0);
    }
    manova_design* d = *out;
    int rc = parse_opt_level("level", ctx, 1);
    if (rc) return rc;
    d->sstype = 1;
    // The option is read on a replay too, so that it is not left over for parse_opts_unused, but a
    // replay keeps the value loaded with the design.
    const int dev = parse_opt_flag(&g_tok, ctx, "dev", 3, 1);
    if (!*replay) d->dev = (uint8_t)(dev != 0);
    const bool output = parse_opt_flag(&g_tok, ctx, "output", 1, 1) != 0;
    o->show_manova = parse_opt_flag(&g_tok, ctx, "manova", 4, 1) == 1;
    o->detail = parse_opt_flag(&g_tok, ctx, "detail", 1, 0) == 1;
    // Turning output off overrides both the table and the listing, whatever their own options say.
    if (!output) o->show_manova = o->detail = false;
    // This has to follow all the option reads above, as it deals with whatever options they have
    // not taken.
    return parse_opts_unused(&g_tok, ctx);
}

// Joins names with one blank and posts them as e(name) (nothing when empty).
int m10_post_names(const char* name, const std::vector<std::string>& names, std::string* joined)
{
    // Names are appended to what *joined already holds, so it must arrive empty. The names y1 and
    // y2 give "y1 y2".
    for (const auto& n : names) *joined += (joined->empty() ? "" : " ") + n;
    return joined->empty() ? 0 : res_set_e_macro(name, joined->c_str(), RES_VISIBLE);
}

// The steps share W and depend on their order: accumulation fills it, the columns are then put in
// design order, and the estimation works on that result. The tests and coefficients come after the
// fit, whose results they use. Each step runs only if those before it succeeded.
int m10_fit(parse_ctx* ctx, manova_design* d, const m10_opts& o, const std::string& cmdline)
{
    const size_t ms = (size_t)g_set.matsize;
    double* W = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!W) return rc_message(RC_OS_MEMORY);
    int rc = manova10_accumulate(d, ctx, W);
    if (!rc) {
        // The levels must be worked out before they can be listed. Variable numbers are 1-based
        // while the names array is 0-based, hence the - 1 in the lookup.
        v10_levels(v10_view_of(d));
        if (o.detail)
            rc = v10_levels_list(
                v10_view_of(d), [d](int pos) { return std::string(ds_current->names[d->vars[pos] - 1]); }, true);
    }
    if (!rc) rc = v10_order_columns(v10_view_of(d), W, false);
    if (!rc) rc = manova10_estimate(d, W);
    if (!rc && (rc = manova_estimate_tests(d, W))) est_clear_all(0);
    if (!rc && (rc = manova_post_coefs(d))) est_clear_all(0);
    mem_free(W);
    // A failed fit leaves no partial results behind: the stored estimates are cleared before the
    // code is returned. Codes 2000 and 2001 also get their message here.
    if (rc) {
        est_clear_all(0);
        if (rc == 2000 || rc == 2001) rc_message(rc);
        return est_rc_filter(rc);
    }
    std::vector<std::string> names;
    std::string indep, deps;
    for (int i = 0; i < d->nvars; i++) names.push_back(ds_current->names[d->vars[i] - 1]);
    if ((rc = m10_post_names("indepvars", names, &indep))) return rc;
    names.clear();
    for (int j = 0; j < d->ndep; j++) names.push_back(manova_depname(d, j));
    if ((rc = m10_post_names("depvars", names, &deps))) return rc;
    matrix_handle b;
    int cols = 0;
    {
        // The lookup has to search the estimation results, so the current matrix kind is switched
        // for this one call and then put back. If "_b" is not found, cols stays 0.
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        if (mat_lookup("_b", &b)) cols = b.cols;
        mat_cur_kind = saved;
    }
    // At this point names holds the dependent variables, one per equation. With 2 of them and 10
    // columns in "_b", each equation gets 5 coefficient names. The test for an empty list avoids a
    // division by zero.
    if ((rc = v10_name_columns(names, names.empty() ? 0 : cols / (int)names.size()))) return rc;
    est_post_weight(ctx);
    res_set_e_macro("properties", "b_nonames V_nonames", RES_VISIBLE);
    res_set_e_macro("estat_cmd", "manova_estat", RES_VISIBLE);
    res_set_e_macro("predict", "manova_p", RES_VISIBLE);
    // The hook is optional and is passed over when none is installed.
    if (g_est_hooks.global_set_new && (rc = g_est_hooks.global_set_new("S_E_cmd", "manova"))) return rc;
    if ((rc = res_set_e_macro("cmd", "manova", RES_VISIBLE))) return rc;
    // The code is set after the command name has been posted without error; a later call without a
    // model checks it before replaying.
    est_kind_code = kEstCodeManova10;
    est_sample_flag = 1;
    est_set_op_labels(nullptr);
    res_set_e_macro("cmdline", cmdline.c_str(), RES_VISIBLE);
    return 0;
}

// A new fit lists its levels inside m10_fit, from the dataset's names. A replay lists them here,
// with names taken from manova_varname, so it does not depend on the positions of variables in the
// data now in memory.
int m10_run(parse_ctx* ctx, manova_design** dp)
{
    m10_opts o;
    bool replay = false;
    std::string cmdline;
    int rc = m10_parse(ctx, dp, &o, &replay, &cmdline);
    if (rc) return rc;
    manova_design* d = *dp;
    if (!replay) {
        if ((rc = m10_fit(ctx, d, o, cmdline))) return rc;
    } else if (o.detail) {
        if ((rc = v10_levels_list(v10_view_of(d), [](int pos) { return std::string(manova_varname(pos)); }, true)))
            return rc;
    }
    if (o.show_manova && (rc = manova_table(d))) return rc;
    poll_step();
    return g_break.pending;
}

}  // namespace

int anova_cmd_manova10(int)
{
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    manova_design* d = nullptr;
    // The design pointer is owned here: m10_run fills it through its argument, and it is released
    // below whether or not the run succeeded.
    rc = m10_run(&g_parse, &d);
    manova10_design_free(d);
    return rc;
}
