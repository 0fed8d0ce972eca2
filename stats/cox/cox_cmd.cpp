// The `cox` command: with a varlist (time variable first, then covariates)
// it reads the options, checks their combinations, fits and displays;
// without one it redisplays the current Cox results.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/fv.h"
#include "kernel/estimation/robust.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "stats/commands.h"
#include "stats/cox/cox.h"

namespace {

// Reads the display switches first and then splits: with a varlist, fit gathers the options into a
// zeroed cox_request, checks their combinations, calls cox_fit and displays; without one,
// cox_display shows the results already held. The readers share g_tok and the parse context, so an
// option has to be read before parse_opts_unused runs on its path. Failures travel upward as
// nonzero return codes, and a zero variable number in the request means that the option was not
// given.
const int VERSION_BASEHC = 700;  // basehazard() is basehc() before this version

// The display switches, read in both modes.
struct cox_display_opts {
    int hr;      // hazard ratios
    int coef;    // table (and header) at all
    int header;  // header above the table
};

// Returns the rc it was given, so that a caller can print the message and leave in one statement.
int fail(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text("\n");
    return rc;
}

// hr must be asked for, while coef and header stay on unless turned off. The result is the code of
// the level option, so a level that is refused ends the command before any fit.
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
    // Whatever nonzero code name_check gives, the caller sees RC_SYNTAX.
    return name_check(out, 1) ? RC_SYNTAX : 0;
}

// basesurv(), basehc() (basehazard() before version 7 when basehc() is
// absent), basechazard(): one new variable each.
int read_baseline(parse_ctx* ctx, cox_request* req)
{
    struct base_opt {
        const char* name;
        int min;
        int* var;
    };
    const base_opt opts[] = {{"basesurv", 5, &req->basesurv_var},
                             {"basehc", 6, &req->basehc_var},
                             {"basehazard", 5, &req->basehc_var},
                             {"basechazard", 5, &req->basechazard_var}};
    for (const base_opt& o : opts) {
        // Two rows share basehc_var. Once basehc() has filled it, the basehazard row is passed
        // over and its text stays unread.
        if (o.var == &req->basehc_var && *o.var) continue;
        // At version 699 the old spelling is still tried; from 700 on it is left unread.
        if (!std::strcmp(o.name, "basehazard") && kern_version >= VERSION_BASEHC) continue;
        char name[COX_NAME_BYTES + 1] = "";
        parse_opt_text_short(o.min, o.name, &g_tok, ctx, name, sizeof name);
        if (!name[0]) continue;
        const int v = cox_option_var(name);
        // cox_option_var gives a variable number or minus an error code, so the sign is turned
        // back here.
        if (v < 0) return -v;
        *o.var = v;
    }
    return 0;
}

// The text of esr(), schoenfeld() or scaledsch().
std::string residual_text(parse_ctx* ctx, const char* opt)
{
    // Room for 1000 names of 33 bytes, 33,000 in all, kept on the heap. The vector starts zeroed,
    // so the returned string is empty when nothing is written into it.
    std::vector<char> text((size_t)COX_NAME_BYTES * 1000);
    parse_opt_text(3, opt, &g_tok, ctx, text.data(), (int)text.size(), 1000);
    return text.data();
}

// A strata() or tvc() list: how many variables into v, 0 when absent;
// a list that fails returns the code of the varlist reader.
int read_varlist(parse_ctx* ctx, const char* opt, int min, int32_t* v, int limit, int* count)
{
    *count = 0;
    if (!parse_opt_find(&g_tok, ctx, opt, min, 1)) return 0;
    return parse_newvarnames(&g_tok, v, count, limit);
}

// The estimation options of a fit, with the checks made before the data
// are touched.
int read_fit(parse_ctx* ctx, ml_opts* opts, cox_request* req, cox_resid_texts* late)
{
    const int breslow = parse_opt_flag(&g_tok, ctx, "breslow", 3, 0) == 1;
    const int efron = parse_opt_flag(&g_tok, ctx, "efron", 3, 0) == 1;
    const int exactp = parse_opt_flag(&g_tok, ctx, "exactp", 6, 0) == 1;
    const int exactm = parse_opt_flag(&g_tok, ctx, "exactm", 6, 0) == 1;
    // Each flag is 0 or 1, so the sum counts the methods named: efron with exactp gives 2 and is
    // refused, and a sum of 0 falls through to Breslow below.
    if (breslow + efron + exactp + exactm > 1)
        return fail("must choose only one of: breslow, efron, exactp, exactm", RC_SYNTAX);
    req->ties = efron ? COX_EFRON : exactp ? COX_EXACTP : exactm ? COX_EXACTM : COX_BRESLOW;
    opts->log = 1;
    int rc = ml_opts_parse(opts, 3);
    if (rc) return rc;
    // mgale() is read here, so that every by-group fills the same variable.
    char mgale[COX_NAME_BYTES + 1] = "";
    parse_opt_text_short(2, "mgale", &g_tok, ctx, mgale, sizeof mgale);
    robust_req rr;
    std::memset(&rr, 0, sizeof rr);
    if ((rc = robust_opts_parse(ctx, &rr, 2, "mgale"))) return rc;
    req->robust = rr.robust;
    req->cluster_var = rr.cluster_var;
    if (mgale[0]) {
        const int v = cox_option_var(mgale);
        // A negative result is minus the code of the variable store, not a variable number.
        if (v < 0) return -v;
        req->mgale_var = v;
    }
    // One scratch array serves the single-variable options and the lists. Its 101 slots cover the
    // largest limit passed, 100, and each result must be copied out before the next read
    // overwrites it.
    int32_t v[COX_MAX_TVC + 1];
    if (parse_opt_newvar(&g_tok, ctx, "dead", 1, v, 1) == 1) req->dead_var = v[0];
    if (parse_opt_newvar(&g_tok, ctx, "t0", 2, v, 1) == 1) req->t0_var = v[0];
    // t0() takes precedence: when it is given, id() and tvid() are not read at all. Without it
    // id() is tried first, and tvid() only when id() yields no variable.
    if (!req->t0_var) {
        if (parse_opt_newvar(&g_tok, ctx, "id", 1, v, 1) == 1) {
            req->id_var = v[0];
        } else if (parse_opt_newvar(&g_tok, ctx, "tvid", 1, v, 1) == 1) {
            req->id_var = v[0];
            req->id_is_tvid = 1;
        }
    }
    if ((rc = read_varlist(ctx, "strata", 2, v, COX_MAX_STRATA, &req->n_strata))) return rc;
    for (int i = 0; i < req->n_strata; i++) req->strata_vars[i] = v[i];
    if ((rc = read_varlist(ctx, "tvc", 3, v, COX_MAX_TVC, &req->n_tvc))) return rc;
    for (int i = 0; i < req->n_tvc; i++) req->tvc_vars[i] = v[i];
    parse_opt_text_short(4, "texp", &g_tok, ctx, req->texp, COX_TEXP_BYTES);
    // This test needs n_tvc, so tvc() has to be read before it.
    if (req->texp[0] && req->n_tvc == 0)
        return fail("may not specify option texp() without option tvc()", RC_SYNTAX);
    double theta = MISSING_DOT;
    const int got = parse_opt_numbers(&g_tok, ctx, "theta", 5, &theta, 1, 1);
    if (got == 1 || parse_opt_last > 0) {
        // Written as !(theta > 0), the test refuses zero, negative values and a NaN alike; missing
        // values are refused by the separate is_missing test.
        if (got != 1 || !(theta > 0) || is_missing(theta))
            return fail("theta must be strictly positive and nonmissing", RC_SYNTAX);
        // Any number of variables is read, so that a list of several is
        // refused by the one message below.
        if (parse_opt_newvar(&g_tok, ctx, "gampen", 6, v, COX_MAX_TVC) != 1) {
            rc_invalid("gampen()");
            return RC_SYNTAX;
        }
        req->gampen_var = v[0];
    }
    req->theta = theta;
    parse_opt_text_short(7, "matfrom", &g_tok, ctx, req->matfrom, COX_NAME_BYTES);
    if (req->matfrom[0]) {
        // The starting values must name an existing user matrix.
        matrix_handle h;
        // mat_name_check takes no kind argument; the kind to look for is set through this global
        // beforehand.
        mat_cur_kind = NK_MATRIX;
        if ((rc = mat_name_check(req->matfrom, &h))) return rc;
    }
    if ((rc = read_name(ctx, "lnf", 3, req->lnf_name)) || (rc = read_name(ctx, "gradient", 8, req->gradient_name)) ||
        (rc = read_name(ctx, "hessian", 7, req->hessian_name)))
        return rc;
    // Setting the scalar now makes a name that cannot be stored fail before the fit, and a later
    // failure in the option reading leaves missing there instead of an older value.
    if (req->lnf_name[0] && (rc = res_scalar_set(req->lnf_name, MISSING_DOT))) return rc;
    req->eval_only = req->lnf_name[0] || req->gradient_name[0] || req->hessian_name[0];
    req->refine = parse_opt_flag(&g_tok, ctx, "refine", 3, 1) != 0;
    req->adjust = parse_opt_flag(&g_tok, ctx, "adjust", 3, 1) != 0;
    if ((rc = read_baseline(ctx, req))) return rc;
    // nvars counts the time variable too, so a value above 1 means at least one covariate. With
    // neither covariates nor tvc() variables the residual options are not read.
    if (ctx->nvars > 1 || req->n_tvc > 0) {
        late->esr = residual_text(ctx, "esr");
        late->schoenfeld = residual_text(ctx, "schoenfeld");
        late->scaledsch = residual_text(ctx, "scaledsch");
    }
    // Factor-variable covariates have their columns only once expanded
    // over the sample: their residual variables are made by the fit.
    if (!ctx->fv || !fv_varlist_has_factors(ctx->fv)) {
        // The time variable is taken off: a varlist of 4 with 2 tvc() variables gives 3 + 2 = 5
        // variables per residual option.
        req->n_resid = ctx->nvars - 1 + req->n_tvc;
        if ((rc = cox_resid_vars("esr", late->esr, req->n_resid, &req->esr_first)) ||
            (rc = cox_resid_vars("schoenfeld", late->schoenfeld, req->n_resid, &req->sch_first)) ||
            (rc = cox_resid_vars("scaledsch", late->scaledsch, req->n_resid, &req->scaledsch_first)))
            return rc;
        *late = cox_resid_texts();
    }
    req->testb = parse_opt_flag(&g_tok, ctx, "TESTB", 5, 0) == 1;
    req->blank = parse_opt_flag(&g_tok, ctx, "blank", 5, 1) != 0;
    // The option variables outlive the command.
    ds_note_vars_added(ds_current->k);
    return 0;
}

// The combinations refused before the set-up.
int check_fit(parse_ctx* ctx, const cox_request* req, const cox_resid_texts* late)
{
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    // Only exactp and efron are refused with weights here; Breslow and exactm pass on.
    if (req->ties == COX_EXACTP && weighted) return fail("weights not allowed with exactp option", RC_NOT_ALLOWED);
    if (req->ties == COX_EFRON && weighted) return fail("weights not allowed with efron option", RC_NOT_ALLOWED);
    if ((req->ties == COX_EXACTP || req->ties == COX_EXACTM) && req->robust) {
        char line[100];
        // exactp with weights has already returned above, so the wording with pweights can only
        // appear with exactm.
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
    // A request shows up either as variable numbers already made or as texts still waiting in
    // late. Both forms must be tested, or a model with factor covariates would get past the check
    // below.
    const bool schoenfeld =
        req->sch_first || req->scaledsch_first || !late->schoenfeld.empty() || !late->scaledsch.empty();
    if (schoenfeld && (req->ties == COX_EXACTP || req->ties == COX_EXACTM))
        return fail("schoenfeld residuals not available with exact options", RC_NOT_ALLOWED);
    if (req->robust && weighted && ctx->weight_type == WGT_IWEIGHT) {
        rc_message(RC_IWEIGHT_ROBUST);
        return RC_NOT_ALLOWED;
    }
    return 0;
}

// Carries one fit from option reading to display. read_fit must come first, because the
// unused-option check, the combination checks and the criterion text all depend on what it has
// read.
int fit(parse_ctx* ctx, const cox_display_opts* d)
{
    ml_opts opts;
    ml_opts_init(&opts);
    cox_request req;
    // read_fit writes most fields only when their option is given, so the zeros stand for absent
    // options. read_baseline also relies on basehc_var starting at 0.
    std::memset(&req, 0, sizeof req);
    cox_resid_texts late;
    int rc = est_fit_columns_begin(ctx);
    if (rc) return rc;
    if ((rc = read_fit(ctx, &opts, &req, &late))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_FWEIGHT);
    if ((rc = check_fit(ctx, &req, &late))) return rc;
    // A crittype given by the user is kept as it is; otherwise the text is adjusted according to
    // req.robust.
    if (!opts.crittype_given) ml_crittype_robust(opts.crittype, req.robust);
    opts.ctx = ctx;
    opts.weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    const bool deferred = !late.esr.empty() || !late.schoenfeld.empty() || !late.scaledsch.empty();
    rc = cox_fit(ctx, &opts, &req, deferred ? &late : nullptr);
    // An evaluation-only run is cleared like a failed one: it leaves no estimates and shows no
    // table, and its return value is just the pending Break code.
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
    int rc = est_fit_line_parse(WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT, false, &have_list, true);
    if (rc) return rc;
    cox_display_opts d;
    // Read before the split, so that hr, coef, header and level are already used up when either
    // path checks for unused options.
    if ((rc = read_display(ctx, &d))) return rc;
    if (have_list) return fit(ctx, &d);
    // Only the display options have been read here, so a fit option such as efron without a
    // varlist is left over.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return cox_display(d.coef, d.hr, d.header);
}
