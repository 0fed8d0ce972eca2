// Stripe query commands: _msparse, _ms_parse_parts, _ms_eq_info,
// _ms_op_info, _ms_omit_info, _ms_empty_info, _ms_build_info and _msdebug.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// These commands report what a stripe holds: two parse the text of a single element, the others
// look up the stripe of a named matrix. The usual order is to read the line and its options,
// reject unused options, find the stripe, clear r() and post scalars and macros one by one,
// stopping at the first error. Options must all be looked up before parse_opts_unused runs. The
// kind of a term decides which structure its detail points to, so the code branches on kind before
// it casts. Two commands differ at the end: one hands the parsed sample on to stripe_build_info,
// and one prints dumps and posts nothing.
enum { ELEMENT_TEXT_BYTES = 4096, MSDEBUG_NAME_MAX = 33 };

// The temporary stripe of _msparse: the empty name, which no matrix has.
const char kTempStripe[] = "";

// A null pointer and an empty text both mean that there is no operator.
bool op_text(const char* op)
{
    return op && op[0];
}

// Whether some term of the stripe carries time-series operators.
bool stripe_has_ts(const matrix_stripe* s)
{
    for (int k = 0; k < s->nterm; k++) {
        // slots is indexed by term here, up to nterm, and not by element; several elements may
        // share one term.
        const stripe_term* t = s->slots[k].term;
        if (!t || !t->detail) continue;
        if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY) {
            if (op_text(((const stripe_pterm*)t->detail)->op)) return true;
        } else if (t->kind == STRIPE_FACTOR) {
            if (op_text(((const stripe_fterm*)t->detail)->op)) return true;
        } else {
            // What remains are interactions and products, whose factors and variables each carry
            // an operator of their own.
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            for (int m = 0; m < it->nfactors; m++)
                if (op_text(it->factors[m]->op)) return true;
            for (int m = 0; m < it->nvars; m++)
                if (op_text(it->vars[m]->op)) return true;
        }
    }
    return false;
}

// Posts a numbered macro: stem "op" and i = 2 give r(op2).
int set_indexed(const char* stem, int i, const char* text)
{
    char name[RES_NAME_BYTES];
    std::snprintf(name, sizeof name, "%s%d", stem, i);
    return ms_r_macro(name, text);
}

// The factor part's op text: level with its mark, then the operator text.
std::string factor_op(const stripe_spec& sp, int m)
{
    char buf[64];
    // The base mark wins over the omitted one: level 3 gives "3b" if base, even when also omitted,
    // "3o" if only omitted, and "3" otherwise. Omission of the whole element marks each of its
    // factors that is not a base.
    const char* mark = sp.base[m] ? "b" : (sp.factor_omitted[m] || sp.omitted) ? "o" : "";
    std::snprintf(buf, sizeof buf, "%d%s%s", (int)sp.factors[m].level, mark, sp.factors[m].op);
    return buf;
}

}  // namespace

int fv_cmd_msparse(int)
{
    std::string head, opts;
    int depth = 0;
    ms_split_line(&head, &opts, &depth);
    if (depth != 0) {
        ms_error("parentheses unbalanced\n");
        return RC_UNBALANCED;
    }
    int rc = ms_parse_options(opts);
    if (rc) return rc;
    const int noisily = parse_opt_find(&g_tok, &g_parse, "noisily", 3, 0) ? 1 : 0;
    const int debug = parse_opt_find(&g_tok, &g_parse, "debug", 5, 0) ? 1 : 0;
    const int eq = parse_opt_find(&g_tok, &g_parse, "eq", 2, 0) ? 1 : 0;
    const int ivar = parse_opt_find(&g_tok, &g_parse, "ivar", 2, 0) ? 1 : 0;
    const int full = parse_opt_find(&g_tok, &g_parse, "full", 2, 0) ? 1 : 0;
    const int reallyfull = parse_opt_find(&g_tok, &g_parse, "reallyfull", 2, 0) ? 1 : 0;
    const int quote = parse_opt_find(&g_tok, &g_parse, "quote", 2, 0) ? 1 : 0;
    const int bracket = parse_opt_find(&g_tok, &g_parse, "bracket", 2, 0) ? 1 : 0;
    const int omit = parse_opt_flag(&g_tok, &g_parse, "omit", 4, 1);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    // full and reallyfull count as one choice, so they may be given together, and reallyfull then
    // decides. eq with either of them makes 2 and is refused.
    if (eq + ivar + (full || reallyfull) > 1) {
        ms_error("only one of eq, ivar, or full is allowed\n");
        return RC_SYNTAX;
    }
    if (quote && bracket) {
        ms_error("only one of quote or bracket is allowed\n");
        return RC_SYNTAX;
    }
    // Without any of these options the form is 2, the same as with full.
    const int form = eq ? 0 : ivar ? 1 : reallyfull ? 3 : 2;
    const int quoting = bracket ? 1 : quote ? 2 : 0;

    stripe_spec spec;
    if ((rc = stripe_spec_parse(nullptr, &spec, 1210, 0, STRIPE_PARSE_ELEMENT, 1, head.c_str())))
        return rc;
    // The temporary stripe has a fixed name, so any left under it is deleted before the new one is
    // made. From here on s has to be freed on each way out.
    stripe_delete(STRIPE_USER_COLS, kTempStripe);
    matrix_stripe* s = stripe_new(kTempStripe, STRIPE_USER_COLS, 1);
    if (!s) return rc_message(RC_NO_MEMORY);
    if (stripe_append_spec(&spec, s)) {
        stripe_free(s);
        return rc_message(RC_NO_MEMORY);
    }
    // The dump finds the stripe by name and kind, so it must run while the temporary stripe still
    // exists.
    if (debug) {
        stripe_debug(kTempStripe, STRIPE_USER_COLS);
        out_newline();
    }
    std::vector<char> text(ELEMENT_TEXT_BYTES);
    // The return code is held back until the stripe is freed. The omitted flag is also read before
    // that, because it lives in the stripe's element.
    rc = stripe_element_text(s, 0, 0, omit, ELEMENT_TEXT_BYTES, form, quoting, text.data());
    // The equation form of an element without an equation is empty.
    if (!rc && form == 0 && !spec.eq[0]) text[0] = '\0';
    const int omitted = s->slots[0].el && s->slots[0].el->omitted ? 1 : 0;
    stripe_free(s);
    if (rc) return rc_message(rc);
    res_clear_r_force();
    if ((rc = ms_r_macro("stripe", text.data()))) return rc;
    if ((rc = ms_r_scalar("omit", omitted))) return rc;
    if (noisily || debug) ms_print_result_paragraph(text.data());
    return 0;
}

int fv_cmd_ms_parse_parts(int)
{
    std::string head, opts;
    ms_split_line(&head, &opts, nullptr);
    if (!opts.empty()) return rc_not_allowed("options");
    stripe_spec sp;
    int rc = stripe_spec_parse(nullptr, &sp, 1210, 0, STRIPE_PARSE_ELEMENT, 1, head.c_str());
    if (rc) return rc;
    res_clear_r_force();
    static const char* const kinds[] = {"variable", "error", "factor", "interaction", "product"};
    // kind indexes the table above, so the names there must stay in the order of the STRIPE_
    // constants. A value outside 0 to 4 is treated as 0.
    const int kind = sp.kind >= 0 && sp.kind <= 4 ? sp.kind : 0;
    if ((rc = ms_r_macro("type", kinds[kind]))) return rc;
    if (kind == STRIPE_PLAIN || kind == STRIPE_EMPTY) {
        // A single variable counts as omitted if either the element or the variable itself is
        // flagged.
        const bool om = sp.omitted || sp.var_omitted[0];
        if ((rc = ms_r_scalar("omit", om ? 1 : 0))) return rc;
        // op combines the omitted mark, the operator text and a closing "e" for the empty kind,
        // while ts_op holds the operator text alone. Either macro is posted only when it has text,
        // so a plain x sets neither.
        std::string op = std::string(om ? "o" : "") + sp.vars[0].op + (kind == STRIPE_EMPTY ? "e" : "");
        if (!op.empty() && (rc = ms_r_macro("op", op.c_str()))) return rc;
        if (sp.vars[0].op[0] && (rc = ms_r_macro("ts_op", sp.vars[0].op))) return rc;
        if ((rc = ms_r_macro("name", sp.vars[0].name))) return rc;
    } else if (kind == STRIPE_FACTOR) {
        const bool om = sp.omitted || sp.factor_omitted[0];
        if ((rc = ms_r_scalar("omit", om ? 1 : 0))) return rc;
        if ((rc = ms_r_scalar("base", sp.base[0] ? 1 : 0))) return rc;
        if ((rc = ms_r_scalar("level", sp.factors[0].level))) return rc;
        if ((rc = ms_r_macro("op", factor_op(sp, 0).c_str()))) return rc;
        if (sp.factors[0].op[0] && (rc = ms_r_macro("ts_op", sp.factors[0].op))) return rc;
        if ((rc = ms_r_macro("name", sp.factors[0].name))) return rc;
    } else {
        if ((rc = ms_r_scalar("omit", sp.omitted ? 1 : 0))) return rc;
        // k numbers the parts across both loops, factors first and then variables. For 1.a#2.b#c.x
        // the factors get 1 and 2, x gets 3, and k_names is 3. Only factors have base and level
        // scalars, so there is no level3 here.
        int k = 0;
        char name[RES_NAME_BYTES];
        for (int m = 0; m < sp.nfactors; m++) {
            ++k;
            std::snprintf(name, sizeof name, "base%d", k);
            if ((rc = ms_r_scalar(name, sp.base[m] ? 1 : 0))) return rc;
            std::snprintf(name, sizeof name, "level%d", k);
            if ((rc = ms_r_scalar(name, sp.factors[m].level))) return rc;
            if ((rc = set_indexed("op", k, factor_op(sp, m).c_str()))) return rc;
            if (sp.factors[m].op[0] && (rc = set_indexed("ts_op", k, sp.factors[m].op))) return rc;
            if ((rc = set_indexed("name", k, sp.factors[m].name))) return rc;
        }
        for (int m = 0; m < sp.nvars; m++) {
            ++k;
            // "o" follows the element's omitted byte: 1.a#co.x is not omitted.
            std::string op = std::string("c") + (sp.omitted ? "o" : "") + sp.vars[m].op +
                             (sp.var_empty[m] ? "e" : "");
            if ((rc = set_indexed("op", k, op.c_str()))) return rc;
            if (sp.vars[m].op[0] && (rc = set_indexed("ts_op", k, sp.vars[m].op))) return rc;
            if ((rc = set_indexed("name", k, sp.vars[m].name))) return rc;
        }
        if ((rc = ms_r_scalar("k_names", k))) return rc;
    }
    return g_break.pending;
}

int fv_cmd_ms_eq_info(int)
{
    int rc = parse_options_rest();
    if (rc) return rc;
    const int row = parse_opt_find(&g_tok, &g_parse, "row", 3, 0) ? 1 : 0;
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_find_stripe(mname, 0, row, &s))) return rc;
    res_clear_r_force();
    char name[RES_NAME_BYTES];
    // A stripe without equations is reported as a single one named "_" that holds all the
    // elements, so callers can loop from 1 to k_eq in either case.
    if (!stripe_has_eqs(s)) {
        if ((rc = ms_r_scalar("k_eq", 1)) || (rc = ms_r_scalar("k1", s->nel)) ||
            (rc = ms_r_macro("eq1", "_")))
            return rc;
        return 0;
    }
    if ((rc = ms_r_scalar("k_eq", s->neq))) return rc;
    for (int q = 0; q < s->neq; q++) {
        // slots[q].eq is the q-th equation. An absent one is reported with 0 elements, and an
        // absent or unnamed one is called "_".
        const stripe_equation* e = s->slots[q].eq;
        std::snprintf(name, sizeof name, "k%d", q + 1);
        if ((rc = ms_r_scalar(name, e ? e->count : 0))) return rc;
        if ((rc = set_indexed("eq", q + 1, e && e->name[0] ? e->name : "_"))) return rc;
    }
    return 0;
}

int fv_cmd_ms_op_info(int)
{
    std::string head, opts;
    ms_split_line(&head, &opts, nullptr);
    // There are no options here: whatever was split off is joined back on and becomes part of the
    // name to be checked and looked up.
    if (!opts.empty()) head += opts;
    if (head.empty()) return rc_required("matrix name");
    if (head.size() > MS_REF_NAME_MAX) return rc_invalid("matrix name");
    matrix_stripe* s;
    int rc = ms_ref_find_stripe(head.c_str(), 0, 0, &s);
    if (rc) return rc;
    res_clear_r_force();
    // A single omitted element is enough to set fvops, even in a stripe with no factor or
    // interaction term.
    const bool fv = s->nomitted > 0 || s->nfterm > 0 || s->niterm > 0;
    if ((rc = ms_r_scalar("fvops", fv ? 1 : 0))) return rc;
    return ms_r_scalar("tsops", stripe_has_ts(s) ? 1 : 0);
}

// Builds a row vector with 0 for an element that is kept and 1 for an omitted one. With code, a
// factor or an omitted interaction can instead get 2 for a base or 3 for a cell whose weight sum
// is zero in a known sample.
int fv_cmd_ms_omit_info(int)
{
    char mname[MS_REF_BYTES];
    int rc = ms_read_matrix_name(mname, MS_REF_NAME_MAX);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    const int row = parse_opt_find(&g_tok, &g_parse, "row", 3, 0) ? 1 : 0;
    const int constant = parse_opt_flag(&g_tok, &g_parse, "constant", 1, 1);
    const int code = parse_opt_find(&g_tok, &g_parse, "code", 4, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_find_stripe(mname, 0, row, &s))) return rc;
    std::vector<double> vals;
    const bool known = ms_sample_known(s);
    for (int i = 0; i < s->nel; i++) {
        const stripe_element* e = s->slots[i].el;
        const stripe_term* t = e ? e->term : nullptr;
        // Elements without a term are skipped, as is _cons when constant is off. The vector can
        // therefore be shorter than the stripe, and its positions need not match the element
        // numbers.
        if (!t) continue;
        double v = e->omitted ? 1 : 0;
        if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY) {
            const stripe_pterm* p = (const stripe_pterm*)t->detail;
            if (!constant && t->kind == STRIPE_PLAIN && p && !std::strcmp(p->name, "_cons"))
                continue;
        } else if (t->kind == STRIPE_FACTOR && code) {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            // level is an index into the term's arrays, not the level value itself. Without a
            // stored sum w is missing, which is not 0, so code 3 cannot arise.
            const double w = f->sumw && e->level < f->nlevels ? f->sumw[e->level] : MISSING_DOT;
            // The zero sum is tested first, so a base level with no weight in the sample gets 3,
            // not 2. A negative base means that the factor has none.
            if (w == 0 && known) v = 3;
            else if (f->base >= 0 && f->levels[e->level] == f->base) v = 2;
        } else if (t->kind == STRIPE_INTERACTION && e->omitted && code) {
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            // An omitted interaction without a cell table keeps the plain 1.
            if (it->cells) {
                const double w = it->sumw && e->level < it->ncells ? it->sumw[e->level] : MISSING_DOT;
                if (w == 0 && known) v = 3;
                else if (stripe_element_is_base(s, i)) v = 2;
            }
        }
        vals.push_back(v);
    }
    res_clear_r_force();
    // If no element was kept there is no matrix to post, and only k_omit is set.
    if (!vals.empty() && (rc = ms_r_matrix("omit", 1, (int)vals.size(), vals.data(), nullptr, 0)))
        return rc;
    // The count comes from the stripe, not from vals, so leaving out _cons does not change it.
    return ms_r_scalar("k_omit", s->nomitted);
}

int fv_cmd_ms_empty_info(int)
{
    matrix_stripe* s;
    int rc = ms_read_name_row_stripe(&s);
    if (rc) return rc;
    // One entry per element, so positions match the stripe. Elements other than factors and
    // interactions stay 0.
    std::vector<double> vals((size_t)s->nel, 0.0);
    int k = 0;
    for (int i = 0; i < s->nel; i++) {
        const stripe_term* t = s->slots[i].el ? s->slots[i].el->term : nullptr;
        if (!t || (t->kind != STRIPE_FACTOR && t->kind != STRIPE_INTERACTION)) continue;
        // A zero weight sum marks an empty cell only when the stripe's sample is known; otherwise
        // all entries stay 0 and k_empty is 0.
        if (ms_sample_known(s) && stripe_element_sumw(i, s) == 0) {
            vals[i] = 1;
            k++;
        }
    }
    res_clear_r_force();
    if (s->nel > 0 && (rc = ms_r_matrix("empty", 1, s->nel, vals.data(), nullptr, 0))) return rc;
    return ms_r_scalar("k_empty", k);
}

int fv_cmd_ms_build_info(int)
{
    char mname[MS_REF_BYTES];
    int rc = ms_read_matrix_name(mname, MS_REF_NAME_MAX);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    // Only the parts that make no sense for a sample are refused. The parsed sample and weight
    // stay in ctx, and stripe_build_info reads them from there, so nothing may parse another line
    // in between.
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    const int row = parse_opt_find(&g_tok, ctx, "row", 3, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_find_stripe(mname, 0, row, &s))) return rc;
    return stripe_build_info(ctx, s);
}

int fv_cmd_msdebug(int)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    char name[TOK_MAX + 1];
    // Each token is copied before the next tok_next call, so neither depends on the returned
    // pointer staying valid.
    std::snprintf(name, sizeof name, "%s", w);
    const char* l = tok_next(&g_tok, TOK_SEP_CMD);
    char letter[TOK_MAX + 1];
    std::snprintf(letter, sizeof letter, "%s", l);
    // Exactly two tokens are accepted, a name and a single letter; a third one is a syntax error.
    if (!name[0] || std::strlen(name) > MSDEBUG_NAME_MAX || std::strlen(letter) != 1 ||
        tok_next(&g_tok, TOK_SEP_CMD)[0])
        return rc_message(RC_SYNTAX);
    // Zero marks an unused entry and is skipped in the loop below. E sets one kind and replaces
    // the typed name with a fixed one; e, r and u set two, rows before columns.
    int kinds[2] = {0, 0};
    switch (letter[0]) {
    case 'E': kinds[0] = STRIPE_EST; std::snprintf(name, sizeof name, "colnames"); break;
    case 'e': kinds[0] = STRIPE_E_ROWS; kinds[1] = STRIPE_E_COLS; break;
    case 'r': kinds[0] = STRIPE_R_ROWS; kinds[1] = STRIPE_R_COLS; break;
    case 'u': kinds[0] = STRIPE_USER_ROWS; kinds[1] = STRIPE_USER_COLS; break;
    default: return rc_message(RC_SYNTAX);
    }
    out_msg_class = OUT_TEXT;
    for (int k : kinds) {
        if (!k) continue;
        // The object dump, then the header lines and the element dump; a
        // stripe that does not exist is said so by both and is no failure.
        int rc = stripe_memdebug(k, name);
        // Not found is let through so that the second dump still runs and, for a pair, the column
        // stripe is shown even if the row stripe does not exist.
        if (rc && rc != RC_NOT_FOUND) return rc;
        if ((rc = stripe_debug(name, k))) return rc;
        out_newline();
    }
    return g_break.pending;
}
