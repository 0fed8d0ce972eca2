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
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings.h"
#include "kernel/base/alloc.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"

namespace {

struct a10_opts {
    anova_rm_spec rm;          // repeated-measures options
    bool show_anova = true;    // the ANOVA table
    bool show_regress = false; // the regression table
    bool detail = false;       // the factor-level listing
};

bool a10_ends_model(const std::string& t) { return t.empty() || path_is_reserved_word(t.c_str()) || t[0] == '['; }

// Appends a version-10 record of n variables (dataset numbers) and operators.
int a10_append(anova_design* d, int n, const int* vars, const uint8_t* ops, bool after_slash)
{
    uint8_t* c = d->chain;
    const int end = anova_chain_used(c) - 4;
    if (end + 9 * n + 16 > d->chaincap - 1) return rc_message(146);
    const int len = 14 + 3 * n;
    chain_put_i32(c + end, len);
    chain_put_i32(c + end + 4, TERM_LINK_RESIDUAL);
    chain_put_i16(c + end + 8, d->nterms);
    c[end + 10] = (uint8_t)n;
    chain_put_i16(c + end + 11, 0);
    c[end + 13] = 0;
    for (int i = 0; i < n; i++) {
        int pos = -1;
        for (int k = 0; k < d->nvars && pos < 0; k++)
            if (d->vars[k] == vars[i]) pos = k;
        if (pos < 0) {
            if (d->nvars >= d->cap) return rc_message(146);
            pos = d->nvars++;
            d->vars[pos] = (int16_t)vars[i];
            d->kinds[pos] = 2;
        }
        chain_put_i16(c + end + 14 + 2 * i, (int16_t)pos);
        c[end + 14 + 2 * n + i] = ops[i];
    }
    chain_put_i32(c + end + len, 0);
    d->nterms++;
    if (after_slash) {
        // Every untested term so far, and an error term right before this
        // one, is tested against it; it is an error term itself.
        const design_ref r = design_ref_of(d);
        const int p = d->nterms - 1;
        for (int off = term_next(r, -1); off >= 0 && off != end; off = term_next(r, off)) {
            const int link = term_link(c, off);
            if (link == TERM_LINK_RESIDUAL || (link == TERM_LINK_ERROR && term_next(r, off) == end))
                chain_put_i32(c + off + 4, p);
        }
        chain_put_i32(c + end + 4, TERM_LINK_ERROR);
    }
    return 0;
}

// The same variables as an earlier term (any order, operators ignored).
bool a10_repeated_term(const anova_design* d, int n, const int* vars)
{
    const design_ref r = design_ref_of(d);
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        if (term_nvars(d->chain, off) != n) continue;
        bool used[ANOVA_MAX_TERM_VARS] = {false};
        bool all = true;
        for (int i = 0; i < n && all; i++) {
            bool found = false;
            for (int j = 0; j < n && !found; j++)
                if (!used[j] && d->vars[term_var(d->chain, off, j)] == vars[i]) used[j] = found = true;
            all = found;
        }
        if (all) return true;
    }
    return false;
}

int a10_var(const std::string& name)
{
    const int v = var_lookup_cur(0, name.c_str(), 1);
    return v;
}

// Reads the term list from the argument start.
int a10_parse_terms(anova_design* d)
{
    d->nvars = d->nterms = d->ncells = 0;
    chain_put_i32(d->chain, 0);
    std::string t = tok_next(&g_tok, PARSE_SEP_STD);
    int v = a10_var(t);
    if (v < 0) return -v;
    d->depvar = (int16_t)v;
    std::snprintf(d->depname, sizeof d->depname, "%s", ds_current->names[v - 1]);
    tok_state mark;
    tok_save(&g_tok, &mark);
    if (tok_next(&g_tok, PARSE_SEP_STD) == std::string("/")) {
        out_qmrkf("{err}Invalid use of /\n");
        return RC_SYNTAX;
    }
    tok_restore(&g_tok, &mark);
    for (;;) {
        if (poll_step()) return RC_BREAK;
        t = tok_next(&g_tok, PARSE_SEP_STD);
        if (a10_ends_model(t)) break;
        bool slash = false;
        if (t == "/") {
            slash = true;
            t = tok_next(&g_tok, PARSE_SEP_STD);
            if (a10_ends_model(t)) {
                const design_ref r = design_ref_of(d);
                int lastoff = -1;
                for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) lastoff = off;
                if (lastoff >= 0) chain_put_i32(d->chain + lastoff + 4, TERM_LINK_RESIDUAL);
                break;
            }
        }
        int vars[ANOVA_MAX_TERM_VARS];
        uint8_t ops[ANOVA_MAX_TERM_VARS] = {0};
        int n = 0;
        if ((v = a10_var(t)) < 0) return -v;
        vars[n++] = v;
        for (;;) {
            tok_save(&g_tok, &mark);
            const std::string op = tok_next(&g_tok, PARSE_SEP_STD);
            if (op != "*" && op != "|") {
                tok_restore(&g_tok, &mark);
                break;
            }
            if (n == ANOVA_MAX_TERM_VARS) return rc_message(145);
            ops[n - 1] = op == "*" ? TERM_OP_CROSS : TERM_OP_NEST;
            if ((v = a10_var(tok_next(&g_tok, PARSE_SEP_STD))) < 0) return -v;
            vars[n++] = v;
        }
        if (a10_repeated_term(d, n, vars)) return rc_message(141);
        int rc = a10_append(d, n, vars, ops, slash);
        if (rc) return rc;
    }
    return 0;
}

// category()/class() and continuous(): the kinds of the model's variables.
int a10_classify(parse_ctx* ctx, anova_design* d)
{
    char buf[1024];
    auto mark = [&](const char* text, uint8_t kind) -> int {
        std::string w;
        for (const char* p = text;; p++) {
            if (*p && *p != ' ') {
                w += *p;
                continue;
            }
            if (!w.empty()) {
                const int v = a10_var(w);
                if (v < 0) return -v;
                int pos = -1;
                for (int k = 0; k < d->nvars && pos < 0; k++)
                    if (d->vars[k] == v) pos = k;
                if (pos < 0) return rc_message(142);
                if (d->kinds[pos] != 2 && d->kinds[pos] != kind) return rc_message(144);
                d->kinds[pos] = kind;
                w.clear();
            }
            if (!*p) break;
        }
        return 0;
    };
    parse_opt_text(2, "category", &g_tok, ctx, buf, sizeof buf, d->nvars);
    if (!buf[0]) parse_opt_text(2, "class", &g_tok, ctx, buf, sizeof buf, d->nvars);
    const bool have_cat = buf[0] != 0;
    int rc = mark(buf, 0);
    if (rc) return rc;
    parse_opt_text(4, "continuous", &g_tok, ctx, buf, sizeof buf, d->nvars);
    const bool have_cont = buf[0] != 0;
    if ((rc = mark(buf, 1))) return rc;
    for (int k = 0; k < d->nvars; k++) {
        if (d->kinds[k] != 2) continue;
        if (have_cat && have_cont) return rc_message(143);
        d->kinds[k] = have_cat ? 1 : 0;
    }
    return 0;
}

// Marks terms with continuous variables, refuses a repeated categorical
// variable within a term, and ranks the terms by their number of variables.
int a10_check_and_rank(anova_design* d)
{
    const design_ref r = design_ref_of(d);
    std::vector<int> offs, counts;
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        const int n = term_nvars(d->chain, off);
        uint8_t cont = 0;
        for (int i = 0; i < n; i++) {
            const int p = term_var(d->chain, off, i);
            if (d->kinds[p] == 1) cont = 1;
            else
                for (int j = i + 1; j < n; j++)
                    if (term_var(d->chain, off, j) == p) return rc_message(140);
        }
        d->chain[off + 13] = cont;
        offs.push_back(off);
        counts.push_back(n);
    }
    for (size_t j = 0; j < offs.size(); j++)
        for (size_t p = j + 1; p < offs.size(); p++)
            if (counts[p] < counts[j]) {
                std::swap(counts[p], counts[j]);
                std::swap(offs[p], offs[j]);
            }
    for (size_t j = 0; j < offs.size(); j++) chain_put_i16(d->chain + offs[j] + 8, (int16_t)j);
    return 0;
}

int a10_parse(parse_ctx* ctx, anova_design** out, a10_opts* o, bool* replay, std::string* cmdline)
{
    tok_state start;
    tok_save(&g_tok, &start);
    const std::string first = tok_next(&g_tok, PARSE_SEP_STD);
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_REFUSED;
    if (a10_ends_model(first)) {
        if (est_kind_code == EST_CODE_ANOVA_REG) {
            out_qmrkf("{err}_anova10 only replays an anova created under version control with version<11\n");
            return RC_NO_ESTIMATES;
        }
        if (est_kind_code != 2) return rc_message(RC_NO_ESTIMATES);
        anova_design* d = anova_design_load(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = true;
        tok_restore(&g_tok, &start);
        ctx->weight_elem = ELEM_REFUSED;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
    } else {
        anova_design* d = anova_design_new(nullptr);
        if (!d) return rc_message(RC_OS_MEMORY);
        *out = d;
        *replay = false;
        *cmdline = std::string("anova") + start.pos;
        const char* end = g_tok.pos;
        for (std::string t = first; !a10_ends_model(t); t = tok_next(&g_tok, PARSE_SEP_STD)) end = g_tok.pos;
        // The standard parser reads what follows the model.
        tok_restore(&g_tok, &start);
        while (g_tok.pos < end) tok_next(&g_tok, PARSE_SEP_STD);
        ctx->weight_elem = ELEM_OPTIONAL;
        ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
        int rc = parse_command_line(ctx, &g_tok);
        if (rc) return rc;
        tok_restore(&g_tok, &start);
        if ((rc = a10_parse_terms(d))) return rc;
        if ((rc = a10_classify(ctx, d))) return rc;
        if ((rc = a10_check_and_rank(d))) return rc;
        if ((rc = anova_read_repeated(ctx, d, &o->rm, ctx->weight_type == WGT_AWEIGHT))) return rc;
        if ((rc = anova_read_bse_opts(ctx, d, &o->rm))) return rc;
        d->wscale = 1;
        if (ctx->weight_type != WGT_NONE || ctx->exp_given) d->wscale = (uint8_t)parse_weight_scale(ctx, 2);
        d->constant = (uint8_t)(parse_opt_flag(&g_tok, ctx, "constant", 4, 1) != 0);
    }
    anova_design* d = *out;
    int rc = parse_opt_level("level", ctx, 1);
    if (rc) return rc;
    const int partial = parse_opt_flag(&g_tok, ctx, "partial", 1, -1);
    const int sequential = parse_opt_flag(&g_tok, ctx, "sequential", 2, 0);
    d->sstype = partial == 1 ? 1 : sequential == 1 ? 2 : 1;
    const int dev = parse_opt_flag(&g_tok, ctx, "dev", 3, 1);
    if (!*replay) d->dev = (uint8_t)(dev != 0);
    const bool output = parse_opt_flag(&g_tok, ctx, "output", 1, 1) != 0;
    o->show_regress = parse_opt_flag(&g_tok, ctx, "regress", 1, 0) == 1;
    o->show_anova = parse_opt_flag(&g_tok, ctx, "anova", 2, o->show_regress ? 0 : 1) == 1;
    o->detail = parse_opt_flag(&g_tok, ctx, "detail", 1, 0) == 1;
    if (!*replay) d->ymean = 0.0;
    if (!output) o->show_anova = o->show_regress = o->detail = false;
    return parse_opts_unused(&g_tok, ctx);
}

int a10_fit(parse_ctx* ctx, anova_design* d, const a10_opts& o)
{
    const size_t ms = (size_t)g_set.matsize;
    double* XX = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!XX) return rc_message(RC_OS_MEMORY);
    int rc = anova10_accumulate(d, ctx, XX);
    if (!rc) {
        anova10_levels(d);
        if (o.detail) rc = anova10_levels_list(d, false);
    }
    if (!rc) rc = anova10_order_columns(d, XX);
    if (!rc) rc = anova10_post(d, ctx, XX);
    mem_free(XX);
    return rc;
}

int a10_name_columns(int K)
{
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, K > 0 ? K : 1);
    if (!s) return rc_message(RC_NO_MEMORY);
    char name[16];
    for (int i = 1; i <= K; i++) {
        std::snprintf(name, sizeof name, "c%d", i);
        if (stripe_append_element(s, name, "", 0, nullptr)) return rc_message(RC_NO_MEMORY);
    }
    return 0;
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
        if (rc == 2000 || rc == 2001) rc = rc_message(rc);
        if (rc) return est_rc_filter(rc);
        const double ymean = d->ymean;
        if ((rc = anova10_regress_results(ymean, ctx))) return rc;
        if ((rc = anova_post_results(d))) return rc;
        if ((rc = anova_post_varnames(d))) return rc;
        if ((rc = anova_repeated_run(d, o.rm, ctx))) return rc;
        res_set_e_macro("properties", "b_nonames V_nonames", RES_VISIBLE);
        if ((rc = a10_name_columns(d->ncells + d->constant))) return rc;
        if ((rc = est_set_cmd_depvar("anova", d->depvar))) return rc;
        est_kind_code = 2;
        res_set_e_macro("cmdline", cmdline.c_str(), RES_VISIBLE);
    } else if (o.detail) {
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
    anova_design_free(d);
    if (rc) est_clear_all(0);
    return rc;
}
