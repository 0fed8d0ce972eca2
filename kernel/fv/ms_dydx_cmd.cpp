// Margins helpers over the current estimates' stripe: _ms_dydx_parse (the
// elements that dydx() and its relatives differentiate), _ms_balance (the
// multipliers that average factors as balanced) and margin (margins with
// the rest of the line).
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/ms_weights.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Splits a command's list into words, resolves each word against a matrix stripe and returns what
// was matched through r(). The derivative parser collects its selections in sets and then walks
// the stripe, so the output follows stripe order and not typing order. The balancing command turns
// the words into specifications, asks for one multiplier per column and scales the coefficients by
// them. Both clear r() only after their input has been accepted. The last command merely puts a
// command name before the rest of its line and runs that as text.
enum { DYDX_TEXT_BYTES = 128 };

// True when w is a leading part of full with at least min characters. With min 3, "_co" matches
// "_continuous" but "_c" does not; the length test refuses anything longer than the full word.
bool abbrev(const std::string& w, const char* full, size_t min)
{
    return w.size() >= min && w.size() <= std::strlen(full) && !std::strncmp(w.c_str(), full, w.size());
}

// Splits at blanks and tabs outside parentheses only, so "i(1 2).a b" gives "i(1 2).a" and "b". An
// unclosed parenthesis keeps the rest of the text in one word.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
        size_t j = i;
        int depth = 0;
        while (j < text.size() && (depth > 0 || (text[j] != ' ' && text[j] != '\t'))) {
            if (text[j] == '(') depth++;
            else if (text[j] == ')') depth--;
            j++;
        }
        // Trailing blanks leave j equal to i, and no empty word may reach the element parser.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Returns the code after printing, so a caller can return the call itself; a null prefix drops the
// first line.
int item_not_allowed(const char* prefix, const char* kind)
{
    out_msg_class = OUT_ERROR;
    if (prefix) out_printf("%s\n", prefix);
    out_printf("%s not allowed\n", kind);
    return RC_SYNTAX;
}

// lead is printed directly before the quoted word, so its text must bring its own trailing blank.
int not_in_covariates(const char* lead, const std::string& w)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s'%s' not found in list of covariates\n", lead, w.c_str());
    return RC_RESULTS_NOT_TRUE;
}

int ambiguous(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s ambiguous abbreviation\n", name);
    return RC_NOT_FOUND;
}

// An element of the stripe read as a stripe element, the error-term and
// interaction kinds refused with the caller's prefix line.
int read_item(const std::string& w, const char* prefix, stripe_spec* sp)
{
    // Both callers take whatever passes here as either a plain or a factor element, and read
    // vars[0] or factors[0] without a further test of the kind.
    int rc = stripe_spec_parse(nullptr, sp, 1210, 0, STRIPE_PARSE_ELEMENT, 1, w.c_str());
    if (rc) return rc;
    if (sp->kind == STRIPE_EMPTY) return item_not_allowed(prefix, "error terms");
    if (sp->kind == STRIPE_INTERACTION) return item_not_allowed(prefix, "levels of interactions");
    if (sp->kind == STRIPE_PRODUCT) return item_not_allowed(prefix, "levels of products");
    return 0;
}

}  // namespace

// Works in two passes: the words fill conts and levels, then the stripe's elements are written if
// they were selected. Because the selections are sets, a word typed twice changes nothing.
int fv_cmd_ms_dydx_parse(int)
{
    std::string list, opts;
    ms_split_line(&list, &opts, nullptr);
    int rc = ms_parse_options(opts);
    if (rc) return rc;
    const int ey = parse_opt_find(&g_tok, &g_parse, "ey", 2, 0) ? 1 : 0;
    const int ex = parse_opt_find(&g_tok, &g_parse, "ex", 2, 0) ? 1 : 0;
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_option_stripe(mname, &s))) return rc;
    // In this function ey and ex only choose the option name shown in messages: ey alone gives
    // "eydx()", both give "eyex()".
    const char* optname = ey ? (ex ? "eyex()" : "eydx()") : (ex ? "dyex()" : "dydx()");
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "invalid %s option;", optname);

    // Selections: continuous terms, and per factor term its selected levels.
    std::set<const stripe_term*> conts;
    // The number is a level's position within its term, from 0 to nlevels - 1, and not the level's
    // value.
    std::set<std::pair<const stripe_term*, int>> levels;
    auto all_levels = [&](const stripe_term* t) {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        for (int l = 0; l < f->nlevels; l++) levels.insert({t, l});
    };
    for (const std::string& w : words(list)) {
        // These words select whole kinds of terms and never reach the element parser. Terms that
        // are neither plain nor factor are passed over without an error.
        const bool every = w == "_all" || w == "*";
        const bool cont = abbrev(w, "_continuous", 3), fact = abbrev(w, "_factors", 3);
        if (every || cont || fact) {
            for (int k = 0; k < s->nterm; k++) {
                const stripe_term* t = s->slots[k].term;
                if (!t) continue;
                if (t->kind == STRIPE_PLAIN && (every || cont)) conts.insert(t);
                if (t->kind == STRIPE_FACTOR && (every || fact)) all_levels(t);
            }
            continue;
        }
        stripe_spec sp;
        if ((rc = read_item(w, prefix, &sp))) return rc;
        if (sp.kind == STRIPE_PLAIN) {
            // Factor terms are tried first, so a bare factor name selects all its levels; the
            // plain lookup runs only if no factor index came back. A result of -2 from either
            // means an ambiguous abbreviation.
            const int f = stripe_find_fterm(s, sp.vars[0].op, sp.vars[0].name, 1);
            const int t = f >= 0 ? -1 : stripe_find_term(s, sp.vars[0].op, sp.vars[0].name, 1);
            if (f == -2 || t == -2) return ambiguous(sp.vars[0].name);
            if (f >= 0) all_levels(s->slots[f].term);
            else if (t >= 0) conts.insert(s->slots[t].term);
            else return not_in_covariates("", w);
        } else {
            const int f = stripe_find_fterm(s, sp.factors[0].op, sp.factors[0].name, 1);
            if (f == -2) return ambiguous(sp.factors[0].name);
            // Turns the level's value into its position. An unknown factor and an unknown level
            // both end as -1 and give the same message.
            const int li = f >= 0 ? stripe_fterm_find_level((const stripe_fterm*)s->slots[f].term->detail,
                                                             sp.factors[0].level, -1)
                                  : -1;
            if (li < 0) return not_in_covariates("", w);
            levels.insert({s->slots[f].term, li});
        }
    }

    // The entries in stripe order: a factor's base level comes along with
    // any of its selected levels.
    std::string out;
    // Several elements may point to one plain term; this set lets it be written only once.
    std::set<const stripe_term*> written;
    char buf[DYDX_TEXT_BYTES];
    for (int i = 0; i < s->nel; i++) {
        const stripe_element* e = s->slots[i].el;
        const stripe_term* t = e ? e->term : nullptr;
        if (!t) continue;
        std::string entry;
        if (t->kind == STRIPE_PLAIN && conts.count(t) && !written.count(t)) {
            const stripe_pterm* p = (const stripe_pterm*)t->detail;
            // The constant is left out even when _all or _continuous has selected its term.
            if (!std::strcmp(p->name, "_cons")) continue;
            written.insert(t);
            entry = p->op && p->op[0] ? std::string(p->op) + "." + p->name : p->name;
        } else if (t->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            bool any = false;
            for (int l = 0; l < f->nlevels && !any; l++) any = levels.count({t, l}) > 0;
            // base is a level value, so it is compared with the value behind the element's
            // position; a negative base means there is none. With levels 1 2 3, base 1 and only 2
            // selected, the elements for 1 and 2 are written and 3 is skipped.
            const bool base = f->base >= 0 && f->levels[e->level] == f->base;
            if (!any || !(levels.count({t, e->level}) || base)) continue;
            int pos = 0;
            buf[0] = '\0';
            if (stripe_level_text(f, e->level, STRIPE_LEVEL_MARKS, buf, &pos, sizeof buf))
                return rc_message(RC_LIMIT);
            entry = buf;
        } else {
            continue;
        }
        if (!out.empty()) out += ' ';
        out += entry;
    }
    res_clear_r_force();
    // Selecting nothing is a success that leaves r() without a varlist.
    if (out.empty()) return 0;
    return ms_r_macro("varlist", out.c_str());
}

// Leaves the multipliers in r(mult) and their products with the coefficients in r(b), both as 1 by
// k rows that carry the estimates' stripe.
int fv_cmd_ms_balance(int)
{
    matrix_stripe* s;
    int rc = ms_est_stripe(&s);
    if (rc) return rc;
    // The lookup kind is a global setting. It is put back right after the lookup, before any
    // return, so that later lookups are not sent to the wrong place.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle b{};
    const bool hb = mat_lookup("_b", &b) != nullptr;
    mat_cur_kind = saved;
    if (!hb || b.cols <= 0) return rc_message(RC_NO_ESTIMATES);
    std::string list, opts;
    ms_split_line(&list, &opts, nullptr);
    if ((rc = ms_parse_options(opts))) return rc;
    const int strict = parse_opt_find(&g_tok, &g_parse, "strict", 6, 0) ? 1 : 0;
    const int reweight = parse_opt_find(&g_tok, &g_parse, "reweight", 3, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    if (strict && reweight) {
        ms_error("only one of strict or reweight is allowed\n");
        return RC_SYNTAX;
    }
    std::vector<fv_at_spec> specs;
    for (const std::string& w : words(list)) {
        stripe_spec sp;
        if ((rc = read_item(w, nullptr, &sp))) return rc;
        const stripe_part& part = sp.kind == STRIPE_FACTOR ? sp.factors[0] : sp.vars[0];
        const int f = stripe_find_fterm(s, part.op, part.name, 1);
        if (f == -2) return ambiguous(part.name);
        if (f < 0) return not_in_covariates("factor variable ", w);
        const stripe_fterm* ft = (const stripe_fterm*)s->slots[f].term->detail;
        fv_at_spec a{};
        // Operator and name are copied from the stripe and not from the word, so an abbreviated
        // factor is passed on in full.
        std::snprintf(a.op, sizeof a.op, "%s", ft->op ? ft->op : "");
        std::snprintf(a.name, sizeof a.name, "%s", ft->name);
        if (sp.kind == STRIPE_FACTOR) {
            if (stripe_fterm_find_level(ft, part.level, -1) < 0) return not_in_covariates("factor variable ", w);
            a.fixed = 1;
            a.level = part.level;
        }
        // A fixed level is checked in either mode but used only with reweight. Without it, a list
        // holding nothing but "2.a" leaves specs empty and ends in the error below.
        if (a.fixed && !reweight) continue;
        specs.push_back(a);
    }
    if (specs.empty()) return rc_message(RC_TOO_FEW_VARS);
    const int k = b.cols;
    // Filled with missing values so that a column the weight call did not set is caught by the
    // check after it.
    std::vector<double> mult((size_t)k, MISSING_DOT);
    if (!reweight) {
        rc = fv_stripe_at_weights(s, k, specs.data(), (int)specs.size(), 0, mult.data());
    } else {
        int unlisted = -1;
        rc = fv_stripe_balance(s, k, specs.data(), (int)specs.size(), 0, mult.data(), &unlisted);
        // This code from the balance call is given its own explanation; other codes are returned
        // without one.
        if (rc == RC_SYNTAX) {
            out_msg_class = OUT_ERROR;
            out_print_qmrk("{p}");
            out_print_text("all factor variables must be marked asbalanced, a margin, a by() variable, "
                           "or fixed in the at() option");
            out_print_qmrk("{p_end}\n");
            return RC_SYNTAX;
        }
    }
    if (rc) return rc;
    for (double m : mult)
        if (is_missing(m)) return RC_INTERNAL;
    std::vector<double> rb((size_t)k);
    for (int j = 0; j < k; j++) rb[(size_t)j] = mat_get(&b, 0, j) * mult[(size_t)j];
    res_clear_r_force();
    if ((rc = ms_r_matrix("mult", 1, k, mult.data(), s, 0))) return rc;
    return ms_r_matrix("b", 1, k, rb.data(), s, 0);
}

int fv_cmd_margin(int)
{
    // If a token was pushed back, the rest of the line starts at that token and not at the read
    // position; otherwise its word would be lost from the margins command.
    const char* rest = g_tok.pushed && g_tok.start ? g_tok.start : g_tok.pos;
    std::string line = std::string("margins ") + (rest ? rest : "");
    // The text is already copied into line, so the tokenizer can be moved to its end and the
    // pushed token dropped. Nothing of this line is then left to be read a second time.
    g_tok.pos = rest ? rest + std::strlen(rest) : g_tok.pos;
    g_tok.pushed = 0;
    return est_run_text(line.c_str());
}
