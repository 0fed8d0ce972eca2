// Tests of model terms after anova: the term lists typed after the test
// command (tested terms, optionally "/" and error terms) read into term sets,
// and their partial test printed as a one-block ANOVA table with the results
// left in r() and the legacy values.
#include "stats/anova/anova.h"

#include "kernel/base/version.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tokens of a test text: words and the one-character operators.
std::vector<std::string> tokens_of(const char* text)
{
    std::vector<std::string> out;
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == '\t') {
            p++;
            continue;
        }
        // The loop condition has ruled out the terminating zero, which strchr would otherwise find
        // in the operator string. "a*b / c" becomes a, *, b, /, c, with or without blanks around
        // the operators.
        if (std::strchr("/#*|,=%", *p)) {
            out.emplace_back(1, *p++);
            continue;
        }
        const char* s = p;
        while (*p && !std::strchr(" \t/#*|,=%", *p)) p++;
        out.emplace_back(s, (size_t)(p - s));
    }
    return out;
}

bool reserved(const std::string& t)
{
    return t == "with" || t == "using" || t == "if" || t == "in" || t == "%" || t == "=" || t == ",";
}

bool terminator(const std::vector<std::string>& tk, size_t i)
{
    // The bounds test comes first, so callers may ask about an index past the last token.
    return i >= tk.size() || tk[i] == "/" || reserved(tk[i]);
}

// Position of a variable in the design's variable stripe ("vns" anova,
// "mvns" manova): exact name, else a unique abbreviation; minus 111 after
// its message, which names the kind of model ("anova" or "manova").
int lookup(const char* name, const char* stripe, const char* what)
{
    const matrix_stripe* s = stripe_find(STRIPE_EST, stripe);
    const size_t len = std::strlen(name);
    int found = -1, count = 0;
    // A missing stripe skips the loop and ends as not found. i counts slots that are not plain
    // variables too, so the result is a stripe index and not a count of variables.
    for (int i = 0; s && i < s->nel; i++) {
        const stripe_term* t = s->slots[i].el ? s->slots[i].el->term : nullptr;
        if (!t || t->kind != STRIPE_PLAIN) continue;
        const char* vn = ((const stripe_pterm*)t->detail)->name;
        // An exact name wins at once, even after abbreviations have matched: "age" finds age
        // although ageold came earlier and was counted.
        if (std::strcmp(vn, name) == 0) return i;
        if (std::strncmp(vn, name, len) == 0) {
            found = i;
            count++;
        }
    }
    if (count == 1) return found;
    if (count > 1) return -rc_phrase_message(name, RC_PH_AMBIGUOUS, RC_NOT_FOUND);
    out_qmrkf("{err}%s variable %s not found\n", what, name);
    return -RC_NOT_FOUND;
}

// Reads the terms from tk[*i] up to a terminator into t, then completes and
// resolves the set against the design.
int read_terms(const std::vector<std::string>& tk, size_t* i, term_set* t, const design_ref& d,
               const char* stripe = "vns", const char* what = "anova")
{
    // An empty list is a syntax error, so callers for which no terms is valid must not call this.
    if (terminator(tk, *i)) return rc_message(RC_SYNTAX);
    int n = 0;
    t->nterms = 0;
    while (!terminator(tk, *i)) {
        // One pass of the inner loop reads one variable, and it repeats while an operator follows;
        // n runs on across terms. "a*b c" gives three entries, operators cross, none, none, and
        // ends 2 and 3.
        for (;;) {
            std::string w = tk[(*i)++];
            uint8_t cont = 0;
            // Only current designs take prefixes, and the length test leaves a bare "c." to be
            // looked up as a name. "c.age" is looked up as age with flag 1, "i.age" and plain
            // "age" with flag 0.
            if (d.current && w.size() > 2 && (w.compare(0, 2, "i.") == 0 || w.compare(0, 2, "c.") == 0)) {
                cont = w[0] == 'c';
                w = w.substr(2);
            }
            const int pos = lookup(w.c_str(), stripe, what);
            // lookup has already shown its message, so only the sign of the code is turned back.
            if (pos < 0) return -pos;
            if (n >= t->cap) return rc_message(RC_MATSIZE);
            t->entries[n] = (int16_t)pos;
            if (t->cflags) t->cflags[n] = cont;
            t->ops[n] = TERM_OP_NONE;
            n++;
            // Version-10 terms are crossed with "*", current ones with "#".
            const char* cross = d.current ? "#" : "*";
            if (*i < tk.size() && (tk[*i] == cross || tk[*i] == "|")) {
                t->ops[n - 1] = tk[*i] == cross ? TERM_OP_CROSS : TERM_OP_NEST;
                (*i)++;
                // An operator must be followed by another variable, so "a*" and "a* / b" both stop
                // here.
                if (terminator(tk, *i)) return rc_message(RC_SYNTAX);
                continue;
            }
            break;
        }
        t->ends[t->nterms++] = n;
    }
    // The order matters: termset_finish fills the sorted slices that termset_resolve searches
    // with.
    int rc = termset_finish(t);
    if (!rc) rc = termset_resolve(t, d);
    // termset_resolve returns the code for an unknown term without a message, so it is shown here;
    // other codes pass through as they are.
    return rc == RC_TERM_NOT_IN_MODEL ? rc_message(rc) : rc;
}

}  // namespace

// Lays out all terms of the set, separated by blanks, and returns the length of the longest line,
// from which the caller sets the table width.
int termset_label(const std::function<std::string(int)>& var_name, const term_set* t,
                  char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES])
{
    for (int i = 0; i < ANOVA_LABEL_LINES; i++) lines[i][0] = 0;
    const int N = t->nterms > 0 ? t->ends[t->nterms - 1] : 0;
    int line = 0, term = 0;
    bool full = false;
    for (int v = 0; v < N && !full; v++) {
        while (term < t->nterms && v >= t->ends[term]) term++;
        const bool last_of_term = v + 1 == t->ends[term];
        std::string name = var_name_abbrev(var_name(t->entries[v]).c_str(), 11);
        std::string follow;
        // A set with cflags belongs to a current design, which crosses with "#"; without them the
        // sign is "*".
        if (!last_of_term) follow = t->ops[v] == TERM_OP_NEST ? "|" : t->cflags ? "#" : "*";
        else if (v + 1 < N) follow = " ";
        const int len = (int)std::strlen(lines[line]);
        // The operator counts toward the 24 columns but the blank between terms does not. After 13
        // characters an 11-character name fits if it ends its term, but wraps if an operator
        // follows.
        if (len + (int)name.size() + (last_of_term ? 0 : 1) > 24) {
            // The separating blank is dropped when a term ends the line, so it does not add to the
            // measured length.
            if (len > 0 && lines[line][len - 1] == ' ') lines[line][len - 1] = 0;
            if (line + 1 >= ANOVA_LABEL_LINES) {
                std::snprintf(lines[ANOVA_LABEL_LINES - 1], ANOVA_LABEL_BYTES, "etc.");
                full = true;
                break;
            }
            line++;
        }
        std::string add = name + follow;
        std::strncat(lines[line], add.c_str(), ANOVA_LABEL_BYTES - 1 - std::strlen(lines[line]));
    }
    int longest = 0;
    for (int i = 0; i < ANOVA_LABEL_LINES; i++)
        if ((int)std::strlen(lines[i]) > longest) longest = (int)std::strlen(lines[i]);
    return longest;
}

namespace {

int set_label(const anova_design* d, const term_set* t, char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES])
{
    return termset_label([d](int pos) { return anova_var_name(d, pos); }, t, lines);
}

// ss, df (and F against mse) of a set's partial hypothesis.
int set_test(const anova_design* d, const term_set* t, double mse, double* ss, double* F, int* df)
{
    // W holds matsize squared doubles and A one more than matsize, as in anova_symbolic; both
    // serve term_hypothesis only, which is why W can go before the sum of squares is computed.
    const int ms = g_set.matsize;
    std::vector<int> A((size_t)ms + 1);
    double* W = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!W) return rc_message(RC_OS_MEMORY);
    // The matrix kind is switched for both calls and put back whether or not they succeed. The
    // return on failed allocation comes before the switch.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    int nA = 0;
    int rc = term_hypothesis(design_ref_of(d), t, &nA, A.data(), W);
    mem_free(W);
    if (!rc) rc = hypothesis_wald_ss(d->form, ss, F, df, mse);
    mat_cur_kind = saved;
    // Without at least one degree of freedom and a positive mean square, F is reported as missing.
    if (!rc && !(*df >= 1 && mse > 0)) *F = MISSING_DOT;
    return rc;
}

}  // namespace

int anova_test_terms(const anova_design* d, const term_set* test, const term_set* error)
{
    // An empty set succeeds with nothing printed and the earlier r() results left in place.
    if (test->nterms == 0) return 0;
    const regress_record* rp = est_regress();
    if (!rp) return rc_message(RC_NO_ESTIMATES);
    const regress_record reg = *rp;
    const double mse = reg.df_r > 0 ? reg.rss / reg.df_r : 0.0;
    double ss, F;
    int df;
    int rc = set_test(d, test, mse, &ss, &F, &df);
    if (rc) return rc;
    // The residual is the denominator unless error terms were given.
    double ssden = reg.rss, dfden = reg.df_r;
    const bool has_error = error->nterms > 0;
    if (has_error) {
        double Fe;
        int dfe;
        if ((rc = set_test(d, error, mse, &ssden, &Fe, &dfe))) return rc;
        dfden = dfe;
        // The F that set_test formed against the residual is replaced by the ratio of mean
        // squares. With ss = 60 on 2 df and an error of 40 on 8 df, F is 30 / 5 = 6. A zero or
        // missing part gives a missing F.
        F = df != 0 && dfden != 0 && ssden != 0 && !is_missing(ssden) && !is_missing(ss)
                ? (ss / df) / (ssden / dfden)
                : MISSING_DOT;
    }
    char tl[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES], el[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    int L = set_label(d, test, tl);
    // Lengths under 11 become 10, so the rule is at least 11 wide, the same minimum as in
    // anova_label_width.
    if (L < 11) L = 10;
    if (has_error) {
        const int Le = set_label(d, error, el);
        if (Le > L) L = Le;
    } else {
        for (auto& l : el) l[0] = 0;
        std::snprintf(el[0], ANOVA_LABEL_BYTES, "Residual");
    }
    if ((rc = poll_step())) return rc;
    // The 1 selects the "Partial SS" heading whatever type the design itself has, since these are
    // partial tests.
    anova_table_header(1, L + 1);
    if (g_break.pending) return RC_BREAK;
    anova_table_row(tl, df, dfden, ss, F);
    anova_table_row(el, dfden, 0, ssden, MISSING_DOT);
    res_legacy[2] = ss;
    res_legacy[3] = df;
    res_legacy[4] = ssden;
    res_legacy[5] = dfden;
    res_legacy[6] = F;
    // rss and df_r carry the denominator actually used, which is the error terms' when they were
    // given and the residual's otherwise.
    const struct { const char* name; double v; } posts[] = {
        {"ss", ss}, {"df", (double)df}, {"rss", ssden}, {"df_r", dfden}, {"F", F}};
    for (auto& p : posts) {
        res_drop_r_scalar(p.name);
        res_set_r_scalar(p.v, p.name, RES_VISIBLE);
    }
    return poll_step();
}

// Reads "terms" or "terms / error terms". Without a "/" the error set is not touched, so the
// caller must pass it in already empty.
int termset_read_text(const char* text, term_set* test, term_set* error, const design_ref& d,
                      const char* stripe, const char* what)
{
    std::vector<std::string> tk = tokens_of(text);
    if (tk.empty() || tk[0] == "/") return rc_message(RC_SYNTAX);
    size_t i = 0;
    int rc = read_terms(tk, &i, test, d, stripe, what);
    if (!rc && i < tk.size() && tk[i] == "/") {
        i++;
        rc = read_terms(tk, &i, error, d, stripe, what);
    }
    // Anything left over, such as a reserved word or a second "/", is a syntax error.
    if (!rc && i < tk.size()) rc = rc_message(RC_SYNTAX);
    return rc;
}

namespace {

const int kVersionSlash = 600;     // the "/" separator of error terms from version 6.00 on
const size_t kErrorOptMax = 99;    // longest text of the older error() option

// The options after the comma of a test text: symbolic and, before version
// 6.00, error(text). 0 or 198 after its message.
int test_options(const char* opts, bool* symbolic, bool* has_error_opt, std::string* error_text)
{
    const char* p = opts;
    for (;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) return 0;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '(') p++;
        const std::string word(s, (size_t)(p - s));
        const bool paren = *p == '(';
        // Any leading part of the word will do, so "s" and "sym" both count; followed by a
        // parenthesis it falls through to the rejection below.
        if (!paren && !word.empty() && word.size() <= 8 && std::strncmp("symbolic", word.c_str(), word.size()) == 0) {
            *symbolic = true;
            continue;
        }
        if (paren && kern_version < kVersionSlash && !word.empty() && word.size() <= 5 &&
            std::strncmp("error", word.c_str(), word.size()) == 0) {
            // The text ends at the first closing parenthesis, so it cannot contain one itself. For
            // "error(a*b)" it is "a*b".
            const char* close = std::strchr(p, ')');
            if (!close || (size_t)(close - p - 1) > kErrorOptMax)
            {
                out_qmrkf("{err}option error() incorrectly specified\n");
                return RC_SYNTAX;
            }
            error_text->assign(p + 1, (size_t)(close - p - 1));
            *has_error_opt = true;
            p = close + 1;
            continue;
        }
        if (paren) {
            const char* close = std::strchr(p, ')');
            p = close ? close + 1 : p + std::strlen(p);
        }
        return rc_phrase_message(("option " + word).c_str(), RC_PH_NOT_ALLOWED, RC_SYNTAX);
    }
}

}  // namespace

int anova_test_text(const char* text, bool* no_terms, int form)
{
    *no_terms = false;
    // The options after the comma; the term lists before it.
    const char* comma = std::strchr(text, ',');
    // Cutting at the first comma means the token list itself never holds one.
    const std::string list = comma ? std::string(text, (size_t)(comma - text)) : std::string(text);
    std::vector<std::string> tk = tokens_of(list.c_str());
    if (!tk.empty() && tk[0] == "/") return rc_message(RC_SYNTAX);
    size_t end = 0;
    while (end < tk.size() && !reserved(tk[end])) end++;
    // Past this point end equals the number of tokens, as a reserved word anywhere in the list has
    // been refused.
    if (end < tk.size()) return rc_message(RC_SYNTAX);
    bool symbolic = false, has_error_opt = false;
    std::string error_text;
    if (comma) {
        const int rc = test_options(comma + 1, &symbolic, &has_error_opt, &error_text);
        if (rc) return rc;
    }
    // Where the error terms start: after "/" from version 6.00 on; before
    // that the separator is no separator and the error terms come from error().
    const bool old_rules = kern_version < kVersionSlash;
    // slash equal to end means that no separator was found.
    size_t slash = 0;
    while (!old_rules && slash < end && tk[slash] != "/") slash++;
    const bool has_error = old_rules ? has_error_opt : slash < end;
    if (old_rules) slash = end;
    // The symbolic form shows one hypothesis and has no place for error terms.
    if (symbolic && has_error) return rc_message(RC_SYNTAX);
    if (end == 0 && has_error) return rc_message(RC_SYNTAX);
    // With nothing typed, the flag tells the caller so and the return is 0. Symbolic without terms
    // goes on, because anova_symbolic then shows the estimable-function basis.
    if (end == 0 && !symbolic) {
        *no_terms = true;
        return 0;
    }
    // From here on the design and both sets belong to this function, so errors are carried in rc
    // to the common release at the end instead of returning at once.
    anova_design* d = anova_form_load(form, nullptr);
    if (!d) return rc_message(RC_NO_ESTIMATES);
    const char* stripe = anova_stripe_name(d);
    const design_ref r = design_ref_of(d);
    term_set* test = termset_new(r);
    term_set* error = termset_new(r);
    int rc = 0;
    if (!test || !error) rc = rc_message(RC_OS_MEMORY);
    size_t i = 0;
    std::vector<std::string> head(tk.begin(), tk.begin() + (long)end);
    // Skipped when no terms were typed, since read_terms would refuse an empty list.
    if (!rc && end > 0) rc = read_terms(head, &i, test, r, stripe);
    if (!rc && has_error && old_rules) {
        // read_terms stops at a "/", so under the older rules one in the list is left over and
        // refused here.
        if (i < head.size()) rc = rc_message(RC_SYNTAX);
        const std::vector<std::string> etk = tokens_of(error_text.c_str());
        size_t j = 0;
        if (!rc) rc = read_terms(etk, &j, error, r, stripe);
        if (!rc && j < etk.size()) rc = rc_message(RC_SYNTAX);
    } else if (!rc && has_error) {
        // The first call stopped at the separator; the error terms start one token later.
        i = slash + 1;
        rc = read_terms(head, &i, error, r, stripe);
        if (!rc && i < head.size()) rc = rc_message(RC_SYNTAX);
    } else if (!rc && i < head.size()) {
        rc = rc_message(RC_SYNTAX);
    }
    if (!rc) rc = symbolic ? anova_symbolic(d, test) : anova_test_terms(d, test, error);
    anova_terms_free(test);
    anova_terms_free(error);
    anova_design_free(d);
    return rc;
}
