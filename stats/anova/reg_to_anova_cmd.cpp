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

// A variable of an option by unique abbreviation: its number, or minus the
// code after the lookup's message.
int lookup_var(const std::string& name) { return var_lookup_cur(0, name.c_str(), 1); }

// 0 when the variable is used as a factor in the design, 144 when only as a
// continuous variable, 147 when not in the model.
int check_repeated_var(const anova_design* d, int v)
{
    for (int i = 0; i < d->nvars; i++) {
        if (poll_step()) return RC_BREAK;
        if (d->vars[i] == v) return d->kinds[i] == 2 || d->kinds[i] == 3 ? 0 : rc_message(144);
    }
    return rc_message(147);
}

std::vector<std::string> words_of(const char* text)
{
    std::vector<std::string> w;
    std::string cur;
    for (const char* p = text;; p++) {
        if (!*p || *p == ' ') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
            if (!*p) break;
        } else {
            cur += *p;
        }
    }
    return w;
}

int read_repeated(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec, int aweight)
{
    char text[131];
    parse_opt_text(3, "repeated", &g_tok, ctx, text, sizeof text, 4);
    spec->count = 0;
    if (!text[0]) return 0;
    std::vector<int16_t> vars;
    for (const std::string& w : words_of(text)) {
        const int v = lookup_var(w);
        if (v < 0) return -v;
        int rc = check_repeated_var(d, v);
        if (rc) return rc;
        for (int16_t u : vars)
            if (u == v) return rc_message(141);
        vars.push_back((int16_t)v);
    }
    spec->count = (int)vars.size();
    for (int i = 0; i < spec->count; i++) spec->vars[i] = vars[(size_t)i];
    if (aweight) {
        out_qmrkf("{err}aweights not allowed with repeated() option\n");
        return RC_AWEIGHTED;
    }
    return 0;
}

// Splits a bse() term into variables and the operators # and |.
std::vector<std::string> term_tokens(const char* text)
{
    std::vector<std::string> t;
    std::string cur;
    for (const char* p = text;; p++) {
        if (!*p || *p == ' ' || *p == '#' || *p == '|') {
            if (!cur.empty()) t.push_back(cur);
            cur.clear();
            if (!*p) break;
            if (*p != ' ') t.push_back(std::string(1, *p));
        } else {
            cur += *p;
        }
    }
    return t;
}

int bse_invalid()
{
    out_qmrkf("{err}bse() option invalid\n");
    return RC_SYNTAX;
}

int read_bse_opts(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec)
{
    char text[296];
    parse_opt_text(3, "bse", &g_tok, ctx, text, sizeof text, 15);
    spec->bse = -1;
    if (text[0]) {
        if (spec->count < 1) {
            out_qmrkf("{err}bse() option allowed only with repeated() option\n");
            return RC_SYNTAX;
        }
        const std::vector<std::string> toks = term_tokens(text);
        int16_t vars[ANOVA_MAX_TERM_VARS];
        uint8_t kinds[ANOVA_MAX_TERM_VARS];
        int n = 0;
        bool over = false;
        for (size_t i = 0; i < toks.size(); i++) {
            const bool op = toks[i] == "#" || toks[i] == "|";
            if ((i % 2 == 1) != op) return bse_invalid();
            if (op) {
                if (i + 1 == toks.size()) return bse_invalid();
                continue;
            }
            std::string name = toks[i];
            uint8_t kind = 0;
            if (name.size() > 2 && name[1] == '.' && (std::tolower((unsigned char)name[0]) == 'i' ||
                                                       std::tolower((unsigned char)name[0]) == 'c')) {
                kind = std::tolower((unsigned char)name[0]) == 'c';
                name = name.substr(2);
            }
            const int v = lookup_var(name);
            if (v < 0) return -v;
            bool in_model = false;
            for (int k = 0; k < d->nvars; k++) in_model |= d->vars[k] == v;
            if (!in_model) return rc_message(147);
            if (n == ANOVA_MAX_TERM_VARS) over = true;
            else {
                vars[n] = (int16_t)v;
                kinds[n++] = kind;
            }
        }
        const design_ref r = design_ref_of(d);
        int pos = 0;
        for (int off = term_next(r, -1); off >= 0 && !over; off = term_next(r, off), pos++)
            if (anova_term_match(d, off, n, vars, kinds)) {
                spec->bse = pos;
                break;
            }
        if (spec->bse < 0) {
            out_qmrkf("{err}bse() term not found in model\n");
            return RC_SYNTAX;
        }
    }
    const struct { const char* name; int min; int* out; } vopts[] = {
        {"bseunit", 7, &spec->bseunit}, {"grouping", 5, &spec->grouping}};
    for (const auto& o : vopts) {
        char vt[33];
        parse_opt_text(o.min, o.name, &g_tok, ctx, vt, sizeof vt, 1);
        *o.out = -1;
        if (!vt[0]) continue;
        if (spec->count < 1) {
            out_qmrkf("{err}option %s() allowed only with option repeated()\n", o.name);
            return RC_SYNTAX;
        }
        const int v = lookup_var(vt);
        if (v < 0) return -v;
        *o.out = v;
    }
    return poll_step();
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
        if ((rc = read_repeated(ctx, d, &spec, aweight))) return rc;
        if ((rc = read_bse_opts(ctx, d, &spec))) return rc;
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
