// tabulate and oneway: reads the command line and the options of the table
// kind it asks for, and makes sure r() and the legacy result slots end up
// cleared whatever the outcome.
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/tabulate/commands.h"
#include "stats/tabulate/tabulate.h"

namespace {

// OPT_TEXT is the size in bytes of every text option buffer in this file, and name_opt passes it
// as the limit, so a buffer handed to name_opt must be at least that large.
enum { NAME_MAX_CHARS = 32, OPT_TEXT = 200 };

// The name rule of generate(), cgen() and matcell(): at most 32
// characters, letters, digits and underscores, not starting with a digit.
int check_new_name(const char* name)
{
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours
    // stay outside the range, as '@' turns into 0x60 and '[' into 0x7B. An empty name fails on n
    // >= 1, before the loop runs.
    const size_t n = strlen(name);
    bool ok = n >= 1 && n <= NAME_MAX_CHARS && (name[0] == '_' || ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z'));
    for (size_t i = 0; ok && i < n; i++) {
        const char ch = name[i];
        ok = ch == '_' || (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
    }
    return ok ? 0 : rc_invalid_name(name);
}

// Reads a one-word name option; null when absent. rc receives 198 for a bad name.
const char* name_opt(parse_ctx* ctx, const char* opt, int min, char* buf, int strict, int* rc)
{
    // The result points into the caller's buf, which must outlive the options structure. It is
    // returned for a bad name too, so callers test rc before using it. An error already in rc is
    // kept, and empty text counts as an absent option.
    parse_opt_text(min, opt, &g_tok, ctx, buf, OPT_TEXT, 1);
    if (!buf[0]) return nullptr;
    if (!*rc) *rc = strict ? check_new_name(buf) : name_check(buf, 1);
    return buf;
}

// subpop(varname): the variable, 0 when absent; anything but one numeric
// variable leaves the option unread so that it is reported as incorrectly
// specified.
int subpop_opt(parse_ctx* ctx)
{
    // Room for two variables lets a list such as subpop(a b) show up as n = 2 and be refused.
    // Types up to ST_STR_MAX are strings, those above it numeric.
    int32_t v[2] = {0, 0};
    const int n = parse_opt_newvar(&g_tok, ctx, "subpop", 3, v, 2);
    if (n == 1 && ds_current->types[v[0] - 1] > ST_STR_MAX) return v[0];
    // Clears the mark of the option read last (parse_opt_last counts from 1). No other option may
    // be read between the call above and this line, and parse_opts_unused has to run afterwards to
    // report it.
    if (n > 0) ctx->opt_marks[parse_opt_last - 1] &= (uint8_t)~OPT_TAKEN;
    return 0;
}

int oneway_table(parse_ctx* ctx, int* cleared)
{
    tab_oneway_opts o = {};
    char gen[OPT_TEXT], cgen[OPT_TEXT], mcell[OPT_TEXT], mrow[OPT_TEXT];
    int rc = 0;
    o.plot = parse_opt_flag(&g_tok, ctx, "plot", 1, 0) == 1;
    // Options that are on by default are tested with != 0 and pass 1 as the default, so only an
    // explicit negation turns them off.
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1) != 0;
    o.missing = parse_opt_flag(&g_tok, ctx, "missing", 1, 0) == 1;
    o.freq = parse_opt_flag(&g_tok, ctx, "freq", 1, 1) != 0;
    o.sort = parse_opt_flag(&g_tok, ctx, "sort", 4, 0) == 1;
    o.gen = name_opt(ctx, "generate", 1, gen, 1, &rc);
    o.cgen = name_opt(ctx, "cgen", 2, cgen, 1, &rc);
    if (rc) return rc;
    // New variables cannot be generated under by, so this is refused before the table runs.
    if ((o.gen || o.cgen) && g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
    o.subpop = subpop_opt(ctx);
    o.matcell = name_opt(ctx, "matcell", 7, mcell, 1, &rc);
    const int is_str = ds_current->types[ctx->vars[0] - 1] <= ST_STR_MAX;
    // For a string variable matrow() is left unread, and parse_opts_unused then refuses it.
    if (!is_str) o.matrow = name_opt(ctx, "matrow", 6, mrow, 0, &rc);
    if (rc) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return tab_oneway(ctx, &o, cleared);
}

int twoway_table(parse_ctx* ctx, int* cleared)
{
    tab_twoway_opts o = {};
    char mcell[OPT_TEXT], mrow[OPT_TEXT], mcol[OPT_TEXT];
    int rc = 0;
    o.key = -1;
    o.exact_mult = 1;
    // With analytic or importance weights the statistics options are not read at all, so
    // parse_opts_unused rejects them. The weight kind must already be settled, which dispatch does
    // before calling here.
    const int wk = tab_weight_kind(ctx);
    if (wk == WGT_NONE || wk == WGT_FWEIGHT) {
        // The value of all is the default of the statistics below, so a negated one stays off: all
        // with nochi2 gives every one but chi2. The exact test is not part of all and has to be
        // asked for.
        const int all = parse_opt_flag(&g_tok, ctx, "all", 1, 0) == 1;
        o.chi2 = parse_opt_flag(&g_tok, ctx, "chi2", 2, all) == 1;
        o.lrchi2 = parse_opt_flag(&g_tok, ctx, "lrchi2", 2, all) == 1;
        // exact or exact(#), the workspace multiplier of the r x c algorithm.
        const int mult = parse_opt_int(&g_tok, ctx, "exact", 1, -1);
        // A number means exact(#): exact(5) sets the multiplier to 5, exact(0) fails the 1 to 1000
        // range. The plain word exact is read as a flag and keeps the multiplier 1.
        if (mult != -1) {
            o.exact = 1;
            if ((rc = parse_check_int_range(mult, "exact()", 1000, 1))) return rc;
            o.exact_mult = mult;
        } else {
            o.exact = parse_opt_flag(&g_tok, ctx, "exact", 1, 0) == 1;
        }
        // Without exact, nolog stays unread and is reported as an unused option.
        if (o.exact) o.nolog = parse_opt_flag(&g_tok, ctx, "nolog", 4, 0) == 1;
        o.gamma = parse_opt_flag(&g_tok, ctx, "gamma", 1, all) == 1;
        o.taub = parse_opt_flag(&g_tok, ctx, "taub", 1, all) == 1;
        o.V = parse_opt_flag(&g_tok, ctx, "V", 1, all) == 1;
    }
    o.key = parse_opt_flag(&g_tok, ctx, "key", 3, -1);
    o.expected = parse_opt_flag(&g_tok, ctx, "expected", 3, 0) == 1;
    o.cchi2 = parse_opt_flag(&g_tok, ctx, "cchi2", 4, 0) == 1;
    o.clrchi2 = parse_opt_flag(&g_tok, ctx, "clrchi2", 3, 0) == 1;
    o.row = parse_opt_flag(&g_tok, ctx, "row", 1, 0) == 1;
    o.column = parse_opt_flag(&g_tok, ctx, "column", 2, 0) == 1;
    o.cell = parse_opt_flag(&g_tok, ctx, "cell", 2, 0) == 1;
    o.freq = parse_opt_flag(&g_tok, ctx, "freq", 1, 1) != 0;
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1) != 0;
    o.missing = parse_opt_flag(&g_tok, ctx, "missing", 1, 0) == 1;
    o.wrap = parse_opt_flag(&g_tok, ctx, "wrap", 1, 0) == 1;
    o.subpop = subpop_opt(ctx);
    o.matcell = name_opt(ctx, "matcell", 7, mcell, 1, &rc);
    // Row and column variables are tested apart: a string row variable rules out matrow() but
    // still allows matcol() for a numeric column variable.
    if (ds_current->types[ctx->vars[0] - 1] > ST_STR_MAX) o.matrow = name_opt(ctx, "matrow", 6, mrow, 0, &rc);
    if (ds_current->types[ctx->vars[1] - 1] > ST_STR_MAX) o.matcol = name_opt(ctx, "matcol", 6, mcol, 0, &rc);
    if (rc) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return tab_twoway(ctx, &o, cleared);
}

// tabulate ..., summarize() (summ the response) and oneway (summ empty).
int summary(parse_ctx* ctx, int oneway, const char* summ, int* cleared)
{
    tab_summary_opts o = {};
    if (oneway) {
        o.resp = ctx->vars[0];
        o.g1 = ctx->vars[1];
    } else {
        // A failed lookup comes back as a negated return code, which is turned positive here.
        const int v = var_lookup_cur(!g_set.varabbrev, summ, 1);
        if (v < 0) return -v;
        o.resp = v;
        o.g1 = ctx->vars[0];
        o.g2 = ctx->nvars > 1 ? ctx->vars[1] : 0;
    }
    if (ds_current->types[o.resp - 1] <= ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    // With two grouping variables these options stay unread and are refused below. For oneway the
    // anova table is on unless negated. Its g2 is 0 from the initialisation.
    if (!o.g2) {
        o.anova = parse_opt_flag(&g_tok, ctx, "anova", 1, oneway) == 1;
        o.bonferroni = parse_opt_flag(&g_tok, ctx, "bonferroni", 1, 0) == 1;
        o.scheffe = parse_opt_flag(&g_tok, ctx, "scheffe", 2, 0) == 1;
        o.sidak = parse_opt_flag(&g_tok, ctx, "sidak", 2, 0) == 1;
    }
    o.tabulate = parse_opt_flag(&g_tok, ctx, "tabulate", 1, !oneway) == 1;
    // -1 marks a statistic that was neither asked for nor negated; the step after parsing needs to
    // tell that apart from an explicit off.
    int means = parse_opt_flag(&g_tok, ctx, "means", 2, -1);
    int standard = parse_opt_flag(&g_tok, ctx, "standard", 2, -1);
    int freq = parse_opt_flag(&g_tok, ctx, "freq", 1, -1);
    const int obs = parse_opt_flag(&g_tok, ctx, "obs", 1, -1);
    o.wrap = parse_opt_flag(&g_tok, ctx, "wrap", 1, 0) == 1;
    o.missing = parse_opt_flag(&g_tok, ctx, "missing", 2, 0) == 1;
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1) != 0;
    int rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    // Unset statistics follow tabulate when none is set, else they show only
    // when none of the three was asked for.
    if (means == -1 && standard == -1 && freq == -1) {
        means = standard = freq = o.tabulate;
    } else {
        // Asking for means alone gives positive = 1 and turns the unset standard and freq off.
        // Giving only nofreq leaves positive at 0 and turns means and standard on.
        const int positive = means == 1 || standard == 1 || freq == 1;
        for (int* s : {&means, &standard, &freq})
            if (*s == -1) *s = !positive;
    }
    o.means = means == 1;
    o.standard = standard == 1;
    o.freq = freq == 1;
    // Whether a table is printed now depends on the resolved statistics: oneway with means prints
    // one even without tabulate, while negating all three suppresses it unless obs was given.
    o.tabulate = o.means || o.standard || o.freq || obs == 1;
    // A weight typed without its kind is settled first, so that it counts
    // as given for the Obs. column.
    parse_weight_note(ctx, WGT_AWEIGHT);
    o.obs = obs == 1 || (obs == -1 && o.tabulate && tab_weight_kind(ctx));
    return tab_summary(ctx, &o, cleared);
}

// A nonzero flag selects oneway, which needs a response and a group, hence two variables; tabulate
// accepts one or two.
int dispatch(int flag, int* cleared)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    ctx->by_elem = ELEM_OPTIONAL;
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars < 1 || (flag && ctx->nvars < 2)) return rc_message(RC_TOO_FEW_VARS);
    if (ctx->nvars > 2) return rc_message(RC_TOO_MANY_VARS);
    char summ[OPT_TEXT];
    if (!flag) parse_opt_text(1, "summarize", &g_tok, ctx, summ, OPT_TEXT, 1);
    // For oneway summ is never filled, so flag has to be tested first; summary does not look at
    // summ in that case either.
    if (flag || summ[0]) return summary(ctx, flag, summ, cleared);
    // Settles a weight typed without its kind as a frequency weight before twoway_table asks for
    // the kind. The summary path has returned by now and applies its own default, analytic
    // weights.
    parse_weight_note(ctx, WGT_FWEIGHT);
    return ctx->nvars == 1 ? oneway_table(ctx, cleared) : twoway_table(ctx, cleared);
}

}  // namespace

int tab_cmd_tabulate(int flag)
{
    int cleared = 0;
    const int rc = dispatch(flag, &cleared);
    // Covers the exits that never reach a table, such as a syntax error. When the table did its
    // own clearing, r() may already hold its results, and clearing again would lose them.
    if (!cleared) res_clear_r_all();
    return rc;
}
