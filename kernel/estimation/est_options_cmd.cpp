// The option readers that the estimation commands share: display options of
// the coefficient table, the common options of the ML estimators, and the
// robust, cluster() and score options.
#include "kernel/estimation/est_options_cmd.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    FORMAT_MAX = FV_LABEL_FMT_BYTES - 1,  // longest cformat(), sformat(), pformat()
    FORMAT_READ_BYTES = 1024,             // a format option's text as read, before that check
    CRITTYPE_READ = 512,                  // a longer crittype() argument is refused by the reader
    SCORE_NAME_MAX = 32                   // longest name of a score option
};

const char NO_ROBUST_PWEIGHTS[] = "may not specify norobust with pweights\n";

// Reads one number option; 1 when given (value in *out), 0 when absent.
int read_number(const char* name, int min, double* out)
{
    // A result other than exactly one number counts as absent, so callers use *out only after a
    // return of 1.
    return parse_opt_numbers(&g_tok, &g_parse, name, min, out, 1, 1) == 1 ? 1 : 0;
}

}  // namespace

// A return of 0 covers both a variable found and an option not given. The caller tells them apart
// by *var, which is zeroed first and filled only on success.
int est_opt_varname(const char* name, int min, int32_t* var)
{
    *var = 0;
    if (!parse_opt_find(&g_tok, &g_parse, name, min, 1)) return 0;
    // parse_opt_last counts from 1 and opt_marks from 0, so a value of 3 means opt_marks[2]. The
    // position is saved before the names are parsed because it is needed again afterwards.
    const int at = parse_opt_last - 1;
    int32_t found[2] = {0, 0};
    int count = 0;
    const int rc = parse_newvarnames(&g_tok, found, &count, 1);
    if (rc) return rc;
    // A count other than one prints no message here: the option's mark is set to OPT_MATCHED and
    // the function returns 0 with *var still 0.
    if (count != 1) {
        g_parse.opt_marks[at] = OPT_MATCHED;
        return 0;
    }
    *var = found[0];
    return 0;
}

// Fills *o from scratch, so fields whose options are absent never keep an earlier command's
// values. With formats 0 the three format texts simply stay empty.
int est_display_opts_parse(est_display_opts* o, parse_ctx* ctx, int explicit_defaults,
                           int formats)
{
    *o = est_display_opts{};
    struct flag_opt {
        const char* name;  // option word
        int min;           // minimum abbreviation
        uint8_t* flag;     // where its setting goes
        uint8_t dflt;      // value when not given, with explicit defaults
    };
    const flag_opt flags[] = {
        {"vsquish", 7, &o->vsquish, 0},         {"allbaselevels", 7, &o->allbaselevels, 0},
        {"baselevels", 4, &o->baselevels, 0},   {"emptycells", 5, &o->emptycells, 1},
        {"omitted", 4, &o->omitted, 1},         {"lstretch", 4, &o->lstretch, 1},
        {"coeflegend", 10, &o->coeflegend, 0},  {"selegend", 8, &o->selegend, 0},
    };
    for (const flag_opt& f : flags) {
        // The unset value is passed as the default so that an option not given can be told from
        // one switched off.
        int v = parse_opt_flag(&g_tok, ctx, f.name, f.min, COEF_ROWS_FLAG_UNSET);
        if (v == COEF_ROWS_FLAG_UNSET) {
            // vsquish and the legends default to off either way.
            const bool stays_unset = f.flag != &o->vsquish && f.flag != &o->coeflegend &&
                                     f.flag != &o->selegend;
            // For example, an absent emptycells becomes 1 with explicit defaults and stays unset
            // without them, whereas an absent vsquish becomes 0 in both cases.
            v = explicit_defaults ? f.dflt : (stays_unset ? COEF_ROWS_FLAG_UNSET : 0);
        }
        *f.flag = (uint8_t)v;
    }
    // allbaselevels implies baselevels and overrides whatever was read for it, which is why this
    // waits until the loop has filled both.
    if (o->allbaselevels == COEF_ROWS_FLAG_ON) o->baselevels = COEF_ROWS_FLAG_ON;
    if (o->coeflegend == COEF_ROWS_FLAG_ON && o->selegend == COEF_ROWS_FLAG_ON) {
        out_msg_class = OUT_ERROR;
        out_print_text("only one of coeflegend or selegend is allowed");
        out_newline();
        return RC_SYNTAX;
    }
    if (formats) {
        struct fmt_opt {
            const char* name;  // option word
            char* text;        // its field
        };
        const fmt_opt fmts[] = {{"cformat", o->cformat}, {"sformat", o->sformat},
                                {"pformat", o->pformat}};
        for (const fmt_opt& f : fmts) {
            // Read whole, so that a format longer than the field is taken and
            // left empty rather than refused; a text with blanks is no token.
            char text[FORMAT_READ_BYTES];
            parse_opt_text_short(2, f.name, &g_tok, ctx, text, (int)sizeof text);
            if (std::strchr(text, ' ') || (int)std::strlen(text) > FORMAT_MAX) text[0] = '\0';
            std::snprintf(f.text, FV_LABEL_FMT_BYTES, "%s", text);
        }
    }
    return 0;
}

// opts->log must be set by the caller beforehand, since it serves as the default below; the other
// fields handled here are overwritten. The first bad option returns at once and leaves the later
// fields as they were.
int ml_opts_parse(ml_opts* opts, int offset_min)
{
    int rc;
    // Without iterate() the limit comes from the session setting, and it goes through the same
    // range check as a typed value.
    opts->maxiter = parse_opt_int(&g_tok, &g_parse, "iterate", 4, g_set.maxiter);
    if ((rc = parse_check_int_range(opts->maxiter, "iterate", ML_MAXITER_LIMIT, 0))) return rc;

    double v = 0;
    // The default is stored first and replaced only by a value that passes ml_tolerance_check, so
    // a refused number never reaches the field. ltolerance and nrtolerance follow the same
    // pattern.
    opts->tolerance = ML_TOLERANCE_DEFAULT;
    opts->tolerance_given = 0;
    if (read_number("tolerance", 3, &v)) {
        if ((rc = ml_tolerance_check("tolerance", v, &opts->tolerance_given))) return rc;
        opts->tolerance = v;
    }
    opts->ltolerance = ML_LTOLERANCE_DEFAULT;
    opts->ltolerance_given = 0;
    if (read_number("ltolerance", 4, &v)) {
        if ((rc = ml_tolerance_check("ltolerance", v, &opts->ltolerance_given))) return rc;
        opts->ltolerance = v;
    }
    opts->nrtolerance = ML_NRTOLERANCE_DEFAULT;
    // nonrtolerance stores -1 in place of a tolerance, and nrtolerance() is then not looked up at
    // all.
    if (parse_opt_find(&g_tok, &g_parse, "nonrtolerance", 7, 0)) {
        opts->nrtolerance = -1;
    } else if (read_number("nrtolerance", 5, &v)) {
        if ((rc = ml_tolerance_check("nrtolerance", v, nullptr))) return rc;
        opts->nrtolerance = v;
    }

    opts->trace = parse_opt_find(&g_tok, &g_parse, "trace", 2, 0) ? 1 : 0;
    opts->log = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "log", 2, opts->log);
    // This must come after log is read: trace turns the log on even when the line or the caller
    // had switched it off.
    if (opts->trace) opts->log = 1;

    opts->offset = 0;
    // An offset_min of 0 or less means the calling estimator takes no offset option, so it is not
    // looked for and the field stays 0.
    if (offset_min > 0 && (rc = est_opt_varname("offset", offset_min, &opts->offset))) return rc;

    // crittype(): cut to the label's length; empty means the default label.
    std::strcpy(opts->crittype, ML_CRITTYPE_DEFAULT);
    opts->crittype_given = 0;
    char text[CRITTYPE_READ];
    // No work block: the scratch stack has printed its message.
    if (!parse_opt_text_short(8, "crittype", &g_tok, &g_parse, text, sizeof text)) return 9701;
    if (parse_opt_last && text[0]) {
        std::snprintf(opts->crittype, sizeof opts->crittype, "%.*s", (int)ML_CRITTYPE_MAX, text);
        opts->crittype_given = 1;
    }
    return 0;
}

int robust_opts_parse(parse_ctx* ctx, robust_req* req, int score_min, const char* score_name)
{
    // Pweights are turned into aweights in ctx further down, so a later by-group would no longer
    // see them. The first group therefore saves the type as typed and each replay puts it back
    // before robust_weight_kind looks at it. Without this, group 1 would be treated as pweighted
    // and group 2 as plain aweighted.
    if (g_parse_run.by_state == PARSE_BY_FIRST) g_robust.by_weight_type = ctx->weight_type;
    else if (g_parse_run.by_state == PARSE_BY_REPLAY) ctx->weight_type = g_robust.by_weight_type;

    req->pweighted = robust_weight_kind(ctx) == WGT_PWEIGHT;
    int32_t cl = 0;
    req->cluster_var = parse_opt_newvar(&g_tok, ctx, "cluster", 2, &cl, 1) == 1 ? cl : 0;

    // The default of 2 stands for not given, which keeps it apart from 0 (norobust) and 1
    // (robust).
    const int given = parse_opt_flag(&g_tok, ctx, "robust", 1, 2);
    if (given == 0 && req->pweighted) {
        out_msg_class = OUT_ERROR;
        out_print_text(NO_ROBUST_PWEIGHTS);
        return 403;
    }
    // When the option is absent, pweights alone decide: robust is 1 with them and 0 without.
    req->robust = given == 2 ? req->pweighted : (uint8_t)given;
    // A cluster variable forces robust, even over an explicit norobust.
    if (req->cluster_var) req->robust = 1;
    // From here on ctx says aweight, so code that needs to know about the pweights must ask
    // req->pweighted.
    if (req->pweighted && req->robust) ctx->weight_type = WGT_AWEIGHT;

    const int sv = robust_score_opt(ctx, score_name ? score_name : "score", score_min);
    // robust_score_opt returns errors as negative codes, leaving positive values for the score
    // variable and 0 for none; the sign is turned back here.
    if (sv < 0) return -sv;
    req->score_var = sv;
    req->score_given = sv != 0;
    return g_break.pending ? 1 : 0;
}

int robust_score_opt(parse_ctx* ctx, const char* name, int min)
{
    char buf[SCORE_NAME_MAX + 2];
    const char* got = parse_opt_text_short(min, name, &g_tok, ctx, buf, SCORE_NAME_MAX + 1);
    if (!got) return -RC_NO_MEMORY;
    // Under by, only the last group goes on to score_var_named. The option's text is read before
    // this test, so the earlier groups consume the option as well.
    if (g_parse_run.by_state != PARSE_BY_NONE && !g_parse_run.by_last_group) return 0;
    return score_var_named(buf);
}

// Prepares g_parse for an estimation command and parses its line. A line without variables is not
// an error outside by: it returns 0 with *have_list false, and the caller decides what that means.
int est_fit_line_parse(int weights, bool ts, bool* have_list, bool fv)
{
    const int VERSION_FV = 1100;  // factor-variable varlists from here on
    parse_ctx* ctx = &g_parse;
    *have_list = false;
    // r() and the legacy results are cleared before parsing, so they are gone even when the line
    // turns out to be invalid.
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    // Both conditions are needed for the value 1: with fv true but kern_version at 1000 the
    // element is still 3.
    ctx->fv_elem = fv && kern_version >= VERSION_FV ? 1 : 3;
    ctx->ts_elem = ts ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = weights;
    // All the element settings above must be in place before this call, which reads the line by
    // them.
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    *have_list = ctx->varlist_given && ctx->nvars > 0;
    if (g_parse_run.by_state != PARSE_BY_NONE) {
        // Under by, a line without variables is refused.
        if (!*have_list) return rc_message(RC_BY);
        parse_opts_clear(ctx);
    }
    return 0;
}
