// The `cox` command: with a varlist (time variable first, then covariates)
// it reads the options, checks their combinations, fits and displays;
// without one it redisplays the current Cox results.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/robust.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "stats/commands.h"
#include "stats/cox/cox.h"

namespace {

// The display switches, read in both modes.
struct cox_display_opts {
    int hr;      // hazard ratios
    int coef;    // table (and header) at all
    int header;  // header above the table
};

int fail(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text("\n");
    return rc;
}

int read_display(parse_ctx* ctx, cox_display_opts* d)
{
    d->hr = parse_opt_flag(&g_tok, ctx, "hr", 2, 0) == 1;
    d->coef = parse_opt_flag(&g_tok, ctx, "coef", 3, 1) != 0;
    d->header = parse_opt_flag(&g_tok, ctx, "header", 4, 1) != 0;
    return parse_opt_level("level", ctx, 1);
}

// A name option (lnf, gradient, hessian): 0 when absent or valid.
int read_name(parse_ctx* ctx, const char* opt, int min, char* out)
{
    parse_opt_text_short(min, opt, &g_tok, ctx, out, COX_NAME_BYTES);
    if (!out[0]) return 0;
    return name_check(out, 1) ? RC_SYNTAX : 0;
}

// A new double variable holding missing: its number, or minus a code.
int new_double_var(const char* name)
{
    return score_var_named(name);
}

// basesurv(), basehc(), basechazard(): one new variable each.
int read_baseline(parse_ctx* ctx, cox_request* req)
{
    struct base_opt {
        const char* name;
        int min;
        int* var;
    };
    const base_opt opts[] = {{"basesurv", 5, &req->basesurv_var},
                             {"basehc", 6, &req->basehc_var},
                             {"basechazard", 5, &req->basechazard_var}};
    for (const base_opt& o : opts) {
        char name[COX_NAME_BYTES + 1] = "";
        parse_opt_text_short(o.min, o.name, &g_tok, ctx, name, sizeof name);
        if (!name[0]) continue;
        const int v = new_double_var(name);
        if (v < 0) return -v;
        *o.var = v;
    }
    return 0;
}

// esr(), schoenfeld(), scaledsch(): k' new names, or stub* for stub1 ..
// stubk'. The variables are consecutive; the first one's number is kept.
int read_residual(parse_ctx* ctx, const char* opt, int k, int* first)
{
    std::vector<char> text((size_t)COX_NAME_BYTES * 1000);
    parse_opt_text(3, opt, &g_tok, ctx, text.data(), (int)text.size(), 1000);
    if (!text[0]) return 0;
    std::vector<std::string> names;
    std::string all = text.data();
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) names.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    const bool stub = names.size() == 1 && names[0].size() > 1 && names[0].back() == '*';
    if (stub) {
        const std::string base = names[0].substr(0, names[0].size() - 1);
        if (base.size() > COX_NAME_BYTES) names.clear();
        else {
            names.clear();
            for (int j = 1; j <= k; j++) names.push_back(base + std::to_string(j));
        }
    }
    if ((int)names.size() != k) {
        out_msg_class = OUT_ERROR;
        out_print_text(opt);
        out_print_text("() incorrectly specified\n");
        return RC_SYNTAX;
    }
    for (int j = 0; j < k; j++) {
        const int v = new_double_var(names[(size_t)j].c_str());
        if (v < 0) return -v;
        if (j == 0) *first = v;
    }
    return 0;
}

// The estimation options of a fit, with the checks made before the data
// are touched.
int read_fit(parse_ctx* ctx, ml_opts* opts, cox_request* req)
{
    const int breslow = parse_opt_flag(&g_tok, ctx, "breslow", 3, 0) == 1;
    const int efron = parse_opt_flag(&g_tok, ctx, "efron", 3, 0) == 1;
    const int exactp = parse_opt_flag(&g_tok, ctx, "exactp", 6, 0) == 1;
    const int exactm = parse_opt_flag(&g_tok, ctx, "exactm", 6, 0) == 1;
    if (breslow + efron + exactp + exactm > 1)
        return fail("must choose only one of: breslow, efron, exactp, exactm", RC_SYNTAX);
    req->ties = efron ? COX_EFRON : exactp ? COX_EXACTP : exactm ? COX_EXACTM : COX_BRESLOW;
    opts->log = 1;
    int rc = ml_opts_parse(opts, 3);
    if (rc) return rc;
    robust_req rr;
    std::memset(&rr, 0, sizeof rr);
    if ((rc = robust_opts_parse(ctx, &rr, 2, "mgale"))) return rc;
    req->robust = rr.robust;
    req->cluster_var = rr.cluster_var;
    req->mgale_var = rr.score_var;
    int32_t v[COX_MAX_TVC + 1];
    if (parse_opt_newvar(&g_tok, ctx, "dead", 1, v, 1) == 1) req->dead_var = v[0];
    if (parse_opt_newvar(&g_tok, ctx, "t0", 2, v, 1) == 1) req->t0_var = v[0];
    if (!req->t0_var) {
        if (parse_opt_newvar(&g_tok, ctx, "id", 1, v, 1) == 1) {
            req->id_var = v[0];
        } else if (parse_opt_newvar(&g_tok, ctx, "tvid", 1, v, 1) == 1) {
            req->id_var = v[0];
            req->id_is_tvid = 1;
        }
    }
    req->n_strata = parse_opt_newvar(&g_tok, ctx, "strata", 2, v, COX_MAX_STRATA);
    for (int i = 0; i < req->n_strata; i++) req->strata_vars[i] = v[i];
    req->n_tvc = parse_opt_newvar(&g_tok, ctx, "tvc", 3, v, COX_MAX_TVC);
    for (int i = 0; i < req->n_tvc; i++) req->tvc_vars[i] = v[i];
    parse_opt_text_short(4, "texp", &g_tok, ctx, req->texp, COX_TEXP_BYTES);
    if (req->texp[0] && req->n_tvc == 0)
        return fail("may not specify option texp() without option tvc()", RC_SYNTAX);
    double theta = MISSING_DOT;
    const int got = parse_opt_numbers(&g_tok, ctx, "theta", 5, &theta, 1, 1);
    if (got == 1 || parse_opt_last > 0) {
        if (got != 1 || !(theta > 0) || is_missing(theta))
            return fail("theta must be strictly positive and nonmissing", RC_SYNTAX);
        if (parse_opt_newvar(&g_tok, ctx, "gampen", 6, v, 1) != 1) {
            rc_invalid("gampen()");
            return RC_SYNTAX;
        }
        req->gampen_var = v[0];
    }
    req->theta = theta;
    parse_opt_text_short(7, "matfrom", &g_tok, ctx, req->matfrom, COX_NAME_BYTES);
    if (req->matfrom[0] && (rc = name_check(req->matfrom, 1))) return RC_SYNTAX;
    if ((rc = read_name(ctx, "lnf", 3, req->lnf_name)) || (rc = read_name(ctx, "gradient", 8, req->gradient_name)) ||
        (rc = read_name(ctx, "hessian", 7, req->hessian_name)))
        return rc;
    if (req->lnf_name[0] && (rc = res_scalar_set(req->lnf_name, MISSING_DOT))) return rc;
    req->eval_only = req->lnf_name[0] || req->gradient_name[0] || req->hessian_name[0];
    req->refine = parse_opt_flag(&g_tok, ctx, "refine", 3, 1) != 0;
    req->adjust = parse_opt_flag(&g_tok, ctx, "adjust", 3, 1) != 0;
    if ((rc = read_baseline(ctx, req))) return rc;
    req->n_resid = ctx->nvars - 1 + req->n_tvc;
    if (ctx->nvars > 1 || req->n_tvc > 0) {
        if ((rc = read_residual(ctx, "esr", req->n_resid, &req->esr_first)) ||
            (rc = read_residual(ctx, "schoenfeld", req->n_resid, &req->sch_first)) ||
            (rc = read_residual(ctx, "scaledsch", req->n_resid, &req->scaledsch_first)))
            return rc;
    }
    req->testb = parse_opt_flag(&g_tok, ctx, "TESTB", 5, 0) == 1;
    req->blank = parse_opt_flag(&g_tok, ctx, "blank", 5, 1) != 0;
    // The option variables outlive the command.
    ds_note_vars_added(ds_current->k);
    return 0;
}

// The combinations refused before the set-up.
int check_fit(parse_ctx* ctx, const cox_request* req)
{
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    if (req->ties == COX_EXACTP && weighted) return fail("weights not allowed with exactp option", RC_NOT_ALLOWED);
    if (req->ties == COX_EFRON && weighted) return fail("weights not allowed with efron option", RC_NOT_ALLOWED);
    if ((req->ties == COX_EXACTP || req->ties == COX_EXACTM) && req->robust) {
        char line[100];
        std::snprintf(line, sizeof line, "may not specify both exact%c %s", req->ties == COX_EXACTP ? 'p' : 'm',
                      weighted ? "option and pweights" : "and robust options");
        return fail(line, RC_NOT_ALLOWED);
    }
    if ((req->ties == COX_EXACTP || req->ties == COX_EXACTM) && req->n_tvc > 0) {
        char line[100];
        std::snprintf(line, sizeof line, "exact%c option not allowed with time varying covariates",
                      req->ties == COX_EXACTP ? 'p' : 'm');
        return fail(line, RC_NOT_ALLOWED);
    }
    if ((req->sch_first || req->scaledsch_first) && (req->ties == COX_EXACTP || req->ties == COX_EXACTM))
        return fail("schoenfeld residuals not available with exact options", RC_NOT_ALLOWED);
    if (req->robust && weighted && ctx->weight_type == WGT_IWEIGHT) {
        rc_message(RC_IWEIGHT_ROBUST);
        return RC_NOT_ALLOWED;
    }
    return 0;
}

int fit(parse_ctx* ctx, const cox_display_opts* d)
{
    ml_opts opts;
    ml_opts_init(&opts);
    cox_request req;
    std::memset(&req, 0, sizeof req);
    int rc = read_fit(ctx, &opts, &req);
    if (rc) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_FWEIGHT);
    if ((rc = check_fit(ctx, &req))) return rc;
    if (!opts.crittype_given) ml_crittype_robust(opts.crittype, req.robust);
    opts.ctx = ctx;
    opts.weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    rc = cox_fit(ctx, &opts, &req);
    if (rc || req.eval_only) {
        est_clear_all(0);
        return rc ? est_rc_filter(rc) : g_break.pending;
    }
    return cox_display(d->coef, d->hr, d->header);
}

}  // namespace

int stats_cmd_cox(int)
{
    parse_ctx* ctx = &g_parse;
    bool have_list = false;
    int rc = est_fit_line_parse(WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT, false, &have_list);
    if (rc) return rc;
    cox_display_opts d;
    if ((rc = read_display(ctx, &d))) return rc;
    if (have_list) return fit(ctx, &d);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return cox_display(d.coef, d.hr, d.header);
}
