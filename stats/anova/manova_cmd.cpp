// _manova: fits depvarlist = termlist [if] [in] [weight] [, noconstant],
// tests the model and its terms and prints the MANOVA table; with no model it
// redisplays the current manova results.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"
#include "stats/anova/manova.h"

namespace {

// The callers rely on "=" being among the reserved words, since they test for it after this
// function has stopped them. The "[" catches the start of a weight.
bool mv_ends_model(const char* tok)
{
    return path_is_reserved_word(tok) || tok[0] == '[';
}

// A replay takes options and nothing else, so the varlist, weight and factor-variable settings are
// turned off for it. A by prefix is refused in both cases.
void mv_setup_ctx(parse_ctx* ctx, bool replay)
{
    ctx->varlist_elem = replay ? ELEM_REFUSED : ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = replay ? ELEM_REFUSED : ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_REFUSED;
    ctx->fv_elem = replay ? ELEM_REFUSED : 1;
    ctx->fv_opt1 = replay ? 0 : 1;
    ctx->fv_opt2 = replay ? 0 : 1;  // the anova term list: "/" error marks and "|" nesting
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
}

// Reads the model. *replay is set when there is none.
int mv_parse(parse_ctx* ctx, manova_design** out, bool* replay)
{
    tok_state start;
    tok_save(&g_tok, &start);
    const std::string first = tok_next(&g_tok, PARSE_SEP_STD);
    if (first.empty() || mv_ends_model(first.c_str())) {
        if (first == "=") {
            out_qmrkf("{err}at least one dependent variable required\n");
            return RC_SYNTAX;
        }
        // The saved design is loaded only when the current results are from this command, as
        // recorded by mv_fit_new in est_kind_code.
        if (est_kind_code != EST_CODE_MANOVA) return rc_message(RC_NO_ESTIMATES);
        manova_design* d = zmanova_design_load(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = true;
        tok_restore(&g_tok, &start);
        mv_setup_ctx(ctx, true);
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        // A replay gets the same sstype and dev values as a new fit, so manova_table sees the same
        // settings in both cases.
        d->sstype = 1;
        d->dev = 0;
        return parse_opts_unused(&g_tok, ctx);
    }
    manova_design* d = zmanova_design_new(nullptr);
    if (!d) return rc_message(RC_OS_MEMORY);
    *out = d;
    *replay = false;
    // The line is scanned for "=" before any name is looked up, so a missing "=" is reported ahead
    // of an unknown variable.
    std::string t = first;
    while (!t.empty() && !mv_ends_model(t.c_str())) t = tok_next(&g_tok, PARSE_SEP_STD);
    if (t != "=") {
        out_qmrkf("{err}= required\n");
        return RC_SYNTAX;
    }
    // The dependent variables, up to the "=".
    tok_restore(&g_tok, &start);
    d->ndep = 0;
    d->nobs = 0;
    // The position is saved before each token is read, so searching forward from it finds the very
    // "=" just returned, past any blanks before it.
    const char* eq = nullptr;
    for (;;) {
        const char* pos = g_tok.pos;
        const std::string w = tok_next(&g_tok, PARSE_SEP_STD);
        if (w == "=") {
            eq = std::strchr(pos, '=');
            break;
        }
        const int v = var_index_or_error(w.c_str(), 1);
        // A negative result is an error code with its sign turned, and zero is reported as not
        // found; variable numbers start at 1.
        if (v <= 0) return v < 0 ? -v : RC_NOT_FOUND;
        if (d->ndep >= d->mcap) return rc_message(RC_MATSIZE);
        d->depvars[d->ndep] = (int16_t)v;
        d->ymeans[d->ndep] = 0.0;
        d->ndep++;
    }
    // The dependent variables and the terms become one varlist.
    if (eq) *const_cast<char*>(eq) = ' ';
    if (d->ndep == 0) {
        out_qmrkf("{err}at least one dependent variable required\n");
        return RC_SYNTAX;
    }
    // The tokenizer still stands just after the "=", so this looks at the first token of the term
    // list. A "/" there has no term before it.
    if (std::string(tok_next(&g_tok, PARSE_SEP_STD)) == "/") {
        out_qmrkf("{err}Invalid use of /\n");
        return RC_SYNTAX;
    }
    // The "=" has been blanked in the command buffer itself, so on rereading "y1 y2 = a b" the
    // parser sees the single varlist y1 y2 a b. Its first ndep variables are the dependent ones.
    tok_restore(&g_tok, &start);
    mv_setup_ctx(ctx, false);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    d->constant = (uint8_t)(parse_opt_flag(&g_tok, ctx, "constant", 4, 1) != 0);
    d->sstype = 1;
    d->dev = 0;
    return parse_opts_unused(&g_tok, ctx);
}

// Joins names with one blank and posts them as e(name).
int mv_post_names(const char* name, const std::vector<std::string>& names)
{
    // An empty list posts nothing and counts as success.
    if (names.empty()) return 0;
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return res_set_e_macro(name, s.c_str(), RES_VISIBLE);
}

// Fits, tests and posts in that order, with the term list taken from the varlist in ctx. That list
// therefore has to pass the factor-variable steps before manova_estimate reads it.
int mv_fit_new(parse_ctx* ctx, manova_design* d)
{
    int rc = 0;
    if (ctx->fv && (rc = fv_check_depvar(d->ndep, ctx->fv, nullptr, 0))) return rc;
    if ((rc = fv_varlist_revar(ctx))) return rc;
    // One matsize x matsize workspace serves both the fit and the tests, and is released on every
    // return.
    std::vector<double> W((size_t)g_set.matsize * g_set.matsize);
    rc = manova_estimate(d, ctx, W.data());
    if (!rc) rc = manova_estimate_tests(d, W.data());
    if (!rc) rc = manova_post_coefs(d);
    // If any of the three steps fails, the estimates are cleared so that no half-posted fit
    // remains.
    if (rc) {
        est_clear_all(0);
        return est_rc_filter(rc);
    }
    // These names can be gathered only after the fit, because mv_parse does not set nvars.
    std::vector<std::string> names;
    for (int i = 0; i < d->nvars; i++) names.push_back(manova_varname(i));
    if ((rc = mv_post_names("indepvars", names))) return rc;
    names.clear();
    for (int j = 0; j < d->ndep; j++) names.push_back(manova_depname(d, j));
    std::string deps;
    for (const auto& n : names) deps += (deps.empty() ? "" : " ") + n;
    est_post_weight(ctx);
    if ((rc = res_set_e_macro("properties", "b V", RES_VISIBLE))) return rc;
    if (matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames")) {
        // The stripe is processed with the estimation results as the current matrix kind. The old
        // kind is put back before rc is tested, so an error does not leave the switch in place.
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        rc = stripe_fv_design(cols);
        mat_cur_kind = saved;
        if (rc) return rc;
    }
    res_set_e_macro("estat_cmd", "manova_estat", RES_VISIBLE);
    res_set_e_macro("predict", "manova_p", RES_VISIBLE);
    if ((rc = est_set_cmd_depname("manova", deps.c_str()))) return rc;
    // Set once the command name has been posted, so that a later call without a model is accepted
    // as a replay.
    est_kind_code = EST_CODE_MANOVA;
    est_sample_flag = 1;
    est_set_op_labels(nullptr);
    return 0;
}

}  // namespace

int anova_cmd_manova(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    manova_design* d = nullptr;
    bool replay = false;
    rc = mv_parse(ctx, &d, &replay);
    if (!rc && !replay) rc = mv_fit_new(ctx, d);
    // The table is printed from the stored results, so a new fit and a replay share this step.
    if (!rc) rc = manova_table(d);
    if (!rc) rc = poll_step();
    // This cleanup and the release of the design run after errors as well. During a by run the
    // level owner is left alone.
    if (ctx->fv && g_parse_run.by_state == PARSE_BY_NONE) fv_clear_level_owner(ctx, fv_obj_level(ctx->fv));
    zmanova_design_free(d);
    return rc;
}
