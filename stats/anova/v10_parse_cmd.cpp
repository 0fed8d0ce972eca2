// Reading the version-10 model syntax shared by _anova10 and _manova10.
#include "stats/anova/v10_parse_cmd.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "stats/anova/anova.h"

namespace {

// Appends a version-10 record of n variables (dataset numbers) and operators.
template <class D>
int t_append(D* d, int n, const int* vars, const uint8_t* ops, bool after_slash)
{
    uint8_t* c = d->chain;
    // The chain is a run of records closed by a 4-byte zero that anova_chain_used counts, so end
    // is where that zero stands and the new record overwrites it.
    const int end = anova_chain_used(c) - 4;
    // The record and its closing zero take 18 + 3n bytes, and the test asks for at least that from
    // n = 1 up: for n = 2, 24 are written and 34 asked.
    if (end + 9 * n + 16 > d->chaincap - 1) return rc_message(146);
    // Record layout by offset: 0 length, 4 error link, 8 term number, 10 variable count, 13
    // continuous flag, 14 the two-byte positions in d->vars, then the operator bytes. For n = 2
    // the length is 20, with positions at 14 and 16 and operators at 18 and 19.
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
        // A new variable joins with kind 2, undecided until t_classify settles it. Records store
        // positions in d->vars, so its entries must not be reordered afterwards.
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
        // In a / b / c, reading b sets a's link to 1 and marks b as an error term; reading c finds
        // b directly before it and sets b's link to 2, while a keeps 1.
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
template <class D>
bool t_repeated_term(const D* d, int n, const int* vars)
{
    const design_ref r = design_ref_of(d);
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        if (term_nvars(d->chain, off) != n) continue;
        // Each earlier position can be matched once, so x*x is not taken for x*y, while x*y and
        // y|x do count as the same term.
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

// The term list from the tokenizer's position.
template <class D>
int t_read_terms(D* d, int* nread)
{
    *nread = 0;
    std::string t;
    int v = 0;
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
        if (v10_ends_model(t)) break;
        bool slash = false;
        if (t == "/") {
            slash = true;
            t = tok_next(&g_tok, PARSE_SEP_STD);
            // A slash with no term after it makes the last term an ordinary one again: in a / b /
            // the link of b goes from error back to residual, while a stays tested against b.
            if (v10_ends_model(t)) {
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
        if ((v = v10_var(t)) < 0) return -v;
        vars[n++] = v;
        for (;;) {
            // Nothing but the lack of an operator separates two terms, so any other token is put
            // back to start the next term or end the model.
            tok_save(&g_tok, &mark);
            const std::string op = tok_next(&g_tok, PARSE_SEP_STD);
            if (op != "*" && op != "|") {
                tok_restore(&g_tok, &mark);
                break;
            }
            if (n == ANOVA_MAX_TERM_VARS) return rc_message(145);
            // An operator is kept with the variable on its left, and the last variable's entry
            // stays 0: a*b|c gives cross, nest, 0.
            ops[n - 1] = op == "*" ? TERM_OP_CROSS : TERM_OP_NEST;
            if ((v = v10_var(tok_next(&g_tok, PARSE_SEP_STD))) < 0) return -v;
            vars[n++] = v;
        }
        if (t_repeated_term(d, n, vars)) return rc_message(141);
        int rc = t_append(d, n, vars, ops, slash);
        if (rc) return rc;
        (*nread)++;
    }
    return 0;
}


// category()/class() and continuous(): the kinds of the model's variables.
template <class D>
int t_classify(parse_ctx* ctx, D* d)
{
    char buf[1024];
    // Gives one kind to each name in a blank-separated list. The closing NUL also acts as a
    // separator, so the last word is not lost. Names must already be in the model, so t_read_terms
    // has to run first.
    auto mark = [&](const char* text, uint8_t kind) -> int {
        std::string w;
        for (const char* p = text;; p++) {
            if (*p && *p != ' ') {
                w += *p;
                continue;
            }
            if (!w.empty()) {
                const int v = v10_var(w);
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
    // Taken now because buf is reused for continuous() below.
    const bool have_cat = buf[0] != 0;
    int rc = mark(buf, 0);
    if (rc) return rc;
    parse_opt_text(4, "continuous", &g_tok, ctx, buf, sizeof buf, d->nvars);
    const bool have_cont = buf[0] != 0;
    if ((rc = mark(buf, 1))) return rc;
    // Variables named in neither option: with both options given this is an error, with only the
    // categorical list they become continuous (1), otherwise categorical (0). For a, b and x,
    // category(a b) makes x continuous.
    for (int k = 0; k < d->nvars; k++) {
        if (d->kinds[k] != 2) continue;
        if (have_cat && have_cont) return rc_message(143);
        d->kinds[k] = have_cat ? 1 : 0;
    }
    return 0;
}

// Marks terms with continuous variables, refuses a repeated categorical
// variable within a term, and ranks the terms by their number of variables.
template <class D>
int t_check_and_rank(D* d)
{
    const design_ref r = design_ref_of(d);
    std::vector<int> offs, counts;
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        const int n = term_nvars(d->chain, off);
        uint8_t cont = 0;
        for (int i = 0; i < n; i++) {
            const int p = term_var(d->chain, off, i);
            // Kinds must be settled by t_classify before this test: a continuous variable may
            // repeat within a term, as in x*x, a categorical one may not.
            if (d->kinds[p] == 1) cont = 1;
            else
                for (int j = i + 1; j < n; j++)
                    if (term_var(d->chain, off, j) == p) return rc_message(140);
        }
        d->chain[off + 13] = cont;
        offs.push_back(off);
        counts.push_back(n);
    }
    // An exchange sort that does not keep the order of equal terms: for counts 2, 2, 1 the third
    // term trades places with the first, and the ranks come out as 2, 1, 0. A stable sort would
    // number them differently.
    for (size_t j = 0; j < offs.size(); j++)
        for (size_t p = j + 1; p < offs.size(); p++)
            if (counts[p] < counts[j]) {
                std::swap(counts[p], counts[j]);
                std::swap(offs[p], offs[j]);
            }
    // Only the number at offset 8 changes; records keep their place in the chain, and links keep
    // the parse-order numbers set by t_append.
    for (size_t j = 0; j < offs.size(); j++) chain_put_i16(d->chain + offs[j] + 8, (int16_t)j);
    return 0;
}

}  // namespace

bool v10_ends_model(const std::string& t) { return t.empty() || path_is_reserved_word(t.c_str()) || t[0] == '['; }

int v10_var(const std::string& name) { return var_lookup_cur(0, name.c_str(), 1); }

int v10_read_terms(anova_design* d, int* nread) { return t_read_terms(d, nread); }
int v10_read_terms(manova_design* d, int* nread) { return t_read_terms(d, nread); }
int v10_classify(parse_ctx* ctx, anova_design* d) { return t_classify(ctx, d); }
int v10_classify(parse_ctx* ctx, manova_design* d) { return t_classify(ctx, d); }
int v10_check_and_rank(anova_design* d) { return t_check_and_rank(d); }
int v10_check_and_rank(manova_design* d) { return t_check_and_rank(d); }

int v10_name_columns(const std::vector<std::string>& equations, int per)
{
    // Any old stripe goes first. Two equations with per = 3 then give six columns, c1 to c3 under
    // the first name and again under the second.
    stripe_delete(STRIPE_EST, "colnames");
    const int total = (int)equations.size() * per;
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, total > 0 ? total : 1);
    if (!s) return rc_message(RC_NO_MEMORY);
    char name[16];
    for (const std::string& eq : equations)
        for (int i = 1; i <= per; i++) {
            std::snprintf(name, sizeof name, "c%d", i);
            if (stripe_append_element(s, name, eq.c_str(), 0, nullptr)) return rc_message(RC_NO_MEMORY);
        }
    return 0;
}
